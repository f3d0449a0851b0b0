#pragma once
// Errors of the database drivers. The message keeps the server's own text
// ("ERROR:  ..." with its DETAIL and HINT lines) so that the global exception
// handler can find the server messages it knows; SQLSTATE and the bare
// primary message ride along for code that reacts to one error.
#include "platform/dataset/DataSetTypes.h"

// What kept a connection from opening, known whatever language the server
// and the client library write their messages in: no server reached at the
// address, a server that took the connection and did not answer in time, a
// refused login, no such database, no right to connect to it, no encrypted
// link where one was demanded, or something else.
enum class TDBConnectFailure { None, Unreachable, NoAnswer, Login, NoDatabase, NoRights, Tls, Other };

// Where a failed connection went: "host:port", the database, the login and
// the seconds it waited at most for an answer.
struct TDBConnectTarget {
    QString Server;
    QString Database;
    QString User;
    int WaitSeconds = 0;
};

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

    // A failed connect says what kept it from opening and where it went.
    void SetConnectFailure(TDBConnectFailure failure, TDBConnectTarget target)
    {
        FConnectFailure = failure;
        FTarget = std::move(target);
    }
    TDBConnectFailure ConnectFailure() const { return FConnectFailure; }
    const TDBConnectTarget& ConnectTarget() const { return FTarget; }

private:
    QString FSQLState;
    QString FServerMessage;
    TDBConnectFailure FConnectFailure = TDBConnectFailure::None;
    TDBConnectTarget FTarget;
};
