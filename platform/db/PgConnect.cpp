#include "platform/db/PgConnect.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <vector>

namespace {

// What kept the session from opening: the server's SQLSTATE when it
// refused it, else the stage the connect had reached when it failed.
TDBConnectFailure FailureOf(const QString& SQLState, ConnStatusType Stage, bool NeedsPassword)
{
    if (SQLState.startsWith(QLatin1String("28")) || NeedsPassword)
        return TDBConnectFailure::Login;
    if (SQLState == QLatin1String("3D000"))
        return TDBConnectFailure::NoDatabase;
    if (SQLState == QLatin1String("42501"))
        return TDBConnectFailure::NoRights;
    if (!SQLState.isEmpty())
        return TDBConnectFailure::Other;
    switch (Stage) {
    case CONNECTION_NEEDED:
    case CONNECTION_STARTED: return TDBConnectFailure::Unreachable;
    case CONNECTION_SSL_STARTUP: return TDBConnectFailure::Tls;
    default: return TDBConnectFailure::Other;
    }
}

} // namespace

TPgReason PgConnectReason(const char* Message)
{
    static const QRegularExpression location(QStringLiteral("^[^:]+:\\s+\\w+, [\\w.-]+\\.c:\\d+$"));
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(Message ? Message : "").split(QLatin1Char('\n')))
        if (!location.match(line.trimmed()).hasMatch())
            lines << line;
    TPgReason reason{lines.join(QLatin1Char('\n')).trimmed(), QString()};
    if (const QRegularExpressionMatch m = code.match(reason.Text); m.hasMatch()) {
        reason.SQLState = m.captured(1);
        reason.Text.remove(m.capturedStart(1), m.capturedLength(1) + 2);
    }
    return reason;
}

PGconn* PgConnect(const QList<QPair<QByteArray, QByteArray>>& Options, const TDBConnectTarget& Target,
                  TDBCancel& Cancel)
{
    std::vector<const char*> k, v;
    for (const auto& o : Options) {
        k.push_back(o.first.constData());
        v.push_back(o.second.constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn)
        throw EDBEngineError(
            QStringLiteral("Nu ma pot conecta la serverul PostgreSQL %1: memoria nu ajunge").arg(Target.Server),
            QStringLiteral("08001"));
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);

    // The connect runs step by step, so that the wait is bounded as a whole,
    // may be given up, and the stage it failed at is known. The connect
    // always waits on the steady clock, whichever thread runs it: its bound
    // is the client library's own connect_timeout too.
    const std::unique_ptr<TDBWait> wait = PlainDBWait({Target.Server, Target.WaitSeconds}, Cancel);
    ConnStatusType stage = CONNECTION_NEEDED;
    TDBWaitEnd end = TDBWaitEnd::Ready;
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        end = wait->Wait(PQsocket(conn), state == PGRES_POLLING_WRITING);
        if (end != TDBWaitEnd::Ready)
            break;
        stage = PQstatus(conn);
        state = PQconnectPoll(conn);
    }
    if (state == PGRES_POLLING_OK) {
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
        return conn;
    }

    const bool timedOut = end == TDBWaitEnd::TimedOut, cancelled = end == TDBWaitEnd::Cancelled;
    const TPgReason reason = timedOut || cancelled ? TPgReason() : PgConnectReason(PQerrorMessage(conn));
    const TDBConnectFailure failure = timedOut ? TDBConnectFailure::NoAnswer
                                      : cancelled
                                          ? TDBConnectFailure::Cancelled
                                          : FailureOf(reason.SQLState, stage, PQconnectionNeedsPassword(conn) != 0);
    PQfinish(conn);
    // The operator learns which server kept the program waiting, and how long it waited.
    const QString why = timedOut    ? QStringLiteral("niciun raspuns in %1 secunde").arg(Target.WaitSeconds)
                        : cancelled ? QStringLiteral("ai oprit asteptarea")
                                    : reason.Text;
    EDBEngineError error(QStringLiteral("Nu ma pot conecta la serverul PostgreSQL %1: %2").arg(Target.Server, why),
                         reason.SQLState.isEmpty() ? QStringLiteral("08001") : reason.SQLState, reason.Text);
    error.SetConnectFailure(failure, Target);
    throw error;
}
