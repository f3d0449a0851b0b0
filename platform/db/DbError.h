#pragma once
// Errors of the database drivers. The message keeps the server's own text
// ("ERROR:  ..." with its DETAIL and HINT lines) so that the global exception
// handler can find the server messages it knows; SQLSTATE and the bare
// primary message ride along for code that reacts to one error.
#include "platform/dataset/DataSetTypes.h"

// What kept a connection from opening, known whatever language the server
// and the client library write their messages in: no server reached at the
// address, a server that took the connection and did not answer in time, a
// server that took it and closed it before the session opened, a refused
// login, no such database, no right to connect to it, no encrypted link where
// one was demanded, the operator gave the wait up (Renunt), or something else.
enum class TDBConnectFailure {
    None,
    Unreachable,
    NoAnswer,
    Dropped,
    Login,
    NoDatabase,
    NoRights,
    Tls,
    Cancelled,
    Other
};

// Why the answer to a statement was not read to its end: the server did not
// answer it whole within the exchange's bound, the operator gave the wait up
// (Renunt), or the answer passed the bound of its size. The session is then
// closed: the next use outside a transaction opens a new one.
enum class TDBWaitFailure { None, NoAnswer, Cancelled, TooLarge };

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

    // A wait for an answer that ended early says why, with the server, the
    // bound in seconds (in ConnectTarget) and the bound of the answer's size.
    void SetWaitFailure(TDBWaitFailure failure, TDBConnectTarget target, qint64 maxAnswerBytes)
    {
        FWaitFailure = failure;
        FTarget = std::move(target);
        FMaxAnswerBytes = maxAnswerBytes;
    }
    TDBWaitFailure WaitFailure() const { return FWaitFailure; }
    qint64 MaxAnswerBytes() const { return FMaxAnswerBytes; }

private:
    QString FSQLState;
    QString FServerMessage;
    TDBConnectFailure FConnectFailure = TDBConnectFailure::None;
    TDBWaitFailure FWaitFailure = TDBWaitFailure::None;
    TDBConnectTarget FTarget;
    qint64 FMaxAnswerBytes = 0;
};

// Whether an error ended the session under the call (a wait that was given
// up): work that would go on after it goes on in no session; it stops, and
// the error goes to the caller.
inline bool EndedTheSession(const std::exception& e)
{
    const auto* db = dynamic_cast<const EDBEngineError*>(&e);
    return db && db->WaitFailure() != TDBWaitFailure::None;
}

// Whether the session is gone under the call: a wait given up, or a link
// that broke (SQLSTATE class 08). Work that would go on after it would go on
// in a new session, or in none; it stops, and the error goes to the caller.
inline bool SessionGone(const std::exception& e)
{
    const auto* db = dynamic_cast<const EDBEngineError*>(&e);
    return EndedTheSession(e) || (db && db->SQLState().startsWith(QLatin1String("08")));
}
