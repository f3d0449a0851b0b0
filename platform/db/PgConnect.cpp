#include "platform/db/PgConnect.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <memory>
#include <sys/socket.h>
#include <vector>

namespace {

// What the server did on the connection, looked at on the socket before each
// step of the connect, as the client library is about to read it: whether
// it answered a request for an encrypted link ("S" it will negotiate TLS,
// "N" it has none), and whether it closed the connection. The client
// library's own words for these differ by its version and language.
class TPeerWatch {
public:
    void BeforeStep(ConnStatusType Stage, int Socket)
    {
        // A new attempt (the library tries the next address, or again without
        // TLS, or with it, on a new connection, which may get the same
        // descriptor) starts from nothing.
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            length = 0;
        const QByteArray attempt = QByteArray::number(Socket) + ':' +
                                   QByteArray(reinterpret_cast<const char*>(&local), int(length));
        if (Stage == CONNECTION_NEEDED || Stage == CONNECTION_STARTED || attempt != FAttempt) {
            FAttempt = attempt;
            FEnded = false;
            FAnswerSeen = false;
            FTlsAnswered = false;
        }
        if (Stage == CONNECTION_NEEDED || Stage == CONNECTION_STARTED)
            return;
        char first = 0;
        const ssize_t n = recv(Socket, &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && (errno == ECONNRESET || errno == EPIPE)))
            FEnded = true;
        // Only the first byte after the request is its answer: what follows an
        // "S" is the negotiation itself. Once past this stage the answer no
        // longer tells why the connect failed.
        if (Stage != CONNECTION_SSL_STARTUP) {
            FAnswerSeen = false;
            FTlsAnswered = false;
        } else if (n > 0 && !FAnswerSeen) {
            FAnswerSeen = true;
            FTlsAnswered = first == 'S' || first == 'N';
        }
    }
    // The server answered the request for TLS, and the connect stopped at
    // the negotiation: it has none where one was demanded, or the
    // negotiation failed (a certificate that cannot be verified, ...).
    bool TlsAnswered() const { return FTlsAnswered; }
    // The server closed the connection (or reset it) before the session opened.
    bool Ended() const { return FEnded; }

private:
    QByteArray FAttempt; // the descriptor and the local address of the connection watched
    bool FEnded = false;
    bool FAnswerSeen = false;
    bool FTlsAnswered = false;
};

// What kept the session from opening: the server's SQLSTATE when it
// refused it, else the stage the connect had reached when it failed and what
// the server did meanwhile. The stage alone does not tell a failed TLS
// negotiation: with the usual modes (prefer, require, verify-...) the
// library asks for TLS first, and a server that accepts the connection and
// closes it at once fails at that stage too, whatever mode was set.
TDBConnectFailure FailureOf(const QString& SQLState, ConnStatusType Stage, bool NeedsPassword, const TPeerWatch& Peer)
{
    if (SQLState.startsWith(QLatin1String("28")) || NeedsPassword)
        return TDBConnectFailure::Login;
    if (SQLState == QLatin1String("3D000"))
        return TDBConnectFailure::NoDatabase;
    if (SQLState == QLatin1String("42501"))
        return TDBConnectFailure::NoRights;
    if (!SQLState.isEmpty())
        return TDBConnectFailure::Other;
    if (Stage == CONNECTION_NEEDED || Stage == CONNECTION_STARTED)
        return TDBConnectFailure::Unreachable;
    if (Stage == CONNECTION_SSL_STARTUP && Peer.TlsAnswered())
        return TDBConnectFailure::Tls;
    if (Peer.Ended())
        return TDBConnectFailure::Dropped;
    return TDBConnectFailure::Other;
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
    TPeerWatch peer;
    TDBWaitEnd end = TDBWaitEnd::Ready;
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        end = wait->Wait(PQsocket(conn), state == PGRES_POLLING_WRITING);
        if (end != TDBWaitEnd::Ready)
            break;
        stage = PQstatus(conn);
        peer.BeforeStep(stage, PQsocket(conn));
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
                                          : FailureOf(reason.SQLState, stage, PQconnectionNeedsPassword(conn) != 0, peer);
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
