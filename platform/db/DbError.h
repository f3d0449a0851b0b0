#pragma once
// Errors of the database drivers. The message keeps the server's own text
// ("ERROR:  ..." with its DETAIL and HINT lines) so that the global exception
// handler can find the server messages it knows; SQLSTATE and the bare
// primary message ride along for code that reacts to one error.
#include "platform/dataset/DataSetTypes.h"

class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(QString message, QString sqlState = QString(), QString serverMessage = QString())
        : EDatabaseError(std::move(message)), FSQLState(std::move(sqlState)), FServerMessage(std::move(serverMessage))
    {
    }
    // Five-character SQLSTATE of a server error ("23505"); empty for errors
    // found on the client side.
    const QString& SQLState() const { return FSQLState; }
    // The server's primary message alone, without severity or detail lines.
    const QString& ServerMessage() const { return FServerMessage; }

private:
    QString FSQLState;
    QString FServerMessage;
};
