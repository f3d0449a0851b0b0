#include "platform/db/PgConnect.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <climits>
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

PGconn* PgConnect(const QList<QPair<QByteArray, QByteArray>>& Options, const TDBConnectTarget& Target)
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
            QStringLiteral("Cannot connect to the PostgreSQL server %1: out of memory").arg(Target.Server),
            QStringLiteral("08001"));
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);

    // The connect runs step by step, so that the wait is bounded as a whole
    // and the stage it failed at is known.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(Target.WaitSeconds);
    ConnStatusType stage = CONNECTION_NEEDED;
    bool timedOut = false;
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = poll(&p, 1, int(std::min<long long>(left, INT_MAX)));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        stage = PQstatus(conn);
        state = PQconnectPoll(conn);
    }
    if (state == PGRES_POLLING_OK) {
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
        return conn;
    }

    const TPgReason reason =
        timedOut ? TPgReason{QStringLiteral("timeout expired"), QString()} : PgConnectReason(PQerrorMessage(conn));
    const TDBConnectFailure failure = timedOut
                                          ? TDBConnectFailure::NoAnswer
                                          : FailureOf(reason.SQLState, stage, PQconnectionNeedsPassword(conn) != 0);
    PQfinish(conn);
    // The operator learns which server kept the program waiting, and how long it waited.
    const QString why =
        timedOut ? QStringLiteral("no answer within %1 seconds (%2)").arg(Target.WaitSeconds).arg(reason.Text)
                 : reason.Text;
    EDBEngineError error(QStringLiteral("Cannot connect to the PostgreSQL server %1: %2").arg(Target.Server, why),
                         reason.SQLState.isEmpty() ? QStringLiteral("08001") : reason.SQLState, reason.Text);
    error.SetConnectFailure(failure, Target);
    throw error;
}
