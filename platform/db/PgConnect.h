#pragma once
// Opening a PostgreSQL session within a bounded wait, and what kept one from
// opening, told by the stage the connect had reached, by the server's
// SQLSTATE and by what the server did on the socket (answered a request for
// TLS, closed the connection) rather than by the words of a message, which
// the server and the client library write in their own languages.
#include "platform/db/DbError.h"
#include "platform/db/DbWait.h"

#include <QByteArray>
#include <QList>
#include <QPair>

typedef struct pg_conn PGconn;

// The reason libpq gives for a failed connect, as a plain message: the
// server's errors come written in full (PQERRORS_VERBOSE), which puts the
// SQLSTATE after the severity ("FATAL:  28P01: ...") in every language; the
// code is taken out of the text into SQLState, and the server's source
// location dropped.
struct TPgReason {
    QString Text;
    QString SQLState;
};
TPgReason PgConnectReason(const char* Message);

// Opens a session with libpq's options (keyword, value), waiting at most
// Target.WaitSeconds for the server, or until Cancel is given. Raises an
// EDBEngineError that names the server and says what kept the session from
// opening (ConnectFailure).
PGconn* PgConnect(const QList<QPair<QByteArray, QByteArray>>& Options, const TDBConnectTarget& Target,
                  TDBCancel& Cancel);
