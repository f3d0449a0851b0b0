#include "PgProxy.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QSslSocket>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

quint32 BigEndian32(const char* p)
{
    quint32 v;
    memcpy(&v, p, 4);
    return ntohl(v);
}

void Put32(QByteArray& out, quint32 v)
{
    v = htonl(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void Put16(QByteArray& out, quint16 v)
{
    v = htons(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}

// One message of the protocol: its type and its whole bytes.
QByteArray Message(char type, const QByteArray& body)
{
    QByteArray m(1, type);
    Put32(m, quint32(body.size() + 4));
    return m + body;
}

QByteArray RowDescription()
{
    QByteArray body;
    Put16(body, 1);
    body += QByteArray("?column?") + '\0';
    Put32(body, 0);
    Put16(body, 0);
    Put32(body, 25); // text
    Put16(body, quint16(-1));
    Put32(body, quint32(-1));
    Put16(body, 0); // text format
    return Message('T', body);
}

QByteArray HugeDescription()
{
    QByteArray body;
    Put16(body, 32767);
    const QByteArray name = QByteArray(1000, 'c') + '\0';
    for (int i = 0; i < 32767; ++i) {
        body += name;
        Put32(body, 0);
        Put16(body, 0);
        Put32(body, 25);
        Put16(body, quint16(-1));
        Put32(body, quint32(-1));
        Put16(body, 0);
    }
    return Message('T', body);
}

QByteArray DataRowHead(qint64 bytes)
{
    QByteArray body;
    Put16(body, 1);
    Put32(body, quint32(bytes));
    QByteArray m(1, 'D');
    Put32(m, quint32(bytes + 4 + 2 + 4));
    return m + body;
}

QByteArray CommandComplete(const QByteArray& tag) { return Message('C', tag + '\0'); }

// Reads the typed messages of a buffer: the complete ones are taken out.
QByteArrayList TakeMessages(QByteArray& buffer)
{
    QByteArrayList messages;
    qsizetype at = 0;
    while (buffer.size() - at >= 5) {
        const quint32 length = BigEndian32(buffer.constData() + at + 1);
        if (buffer.size() - at < qsizetype(length) + 1)
            break;
        messages << buffer.mid(at, length + 1);
        at += length + 1;
    }
    buffer.remove(0, at);
    return messages;
}

// A statement's text, from a Parse ('P') or simple Query ('Q') message.
QByteArray StatementText(const QByteArray& message)
{
    const char* body = message.constData() + 5;
    if (message.at(0) == 'Q')
        return QByteArray(body);
    return QByteArray(body + strlen(body) + 1); // after the statement's name
}

// The head of the first statement in a buffer of the client's messages,
// complete or still coming, whose text (as far as it came) holds the
// trigger; a null text when none does. Only a text's start is looked at: a
// statement still coming is looked at again at each part.
QByteArray HeadHolding(const QByteArray& buffer, const QByteArray& trigger)
{
    for (qsizetype at = 0; buffer.size() - at >= 5;) {
        const qsizetype length = BigEndian32(buffer.constData() + at + 1);
        const char type = buffer.at(at);
        if (type == 'P' || type == 'Q') {
            QByteArray text = buffer.mid(at + 5, std::min<qsizetype>(length - 4, 4096));
            if (type == 'P')
                text.remove(0, text.indexOf('\0') + 1); // the statement's name
            text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
            if (text.toUpper().contains(trigger))
                return text;
        }
        at += length + 1;
    }
    return {};
}

bool ReadsRows(const QByteArray& sql)
{
    const QByteArray word = sql.trimmed().left(6).toUpper();
    return word.startsWith("SELECT") || word.startsWith("FETCH") || word.startsWith("VALUES") ||
           word.startsWith("WITH");
}

QByteArray Tag(const QByteArray& sql)
{
    const QByteArray trimmed = sql.trimmed().toUpper();
    const QByteArray word = trimmed.left(trimmed.indexOf(' ') < 0 ? trimmed.size() : trimmed.indexOf(' '));
    if (word == "DECLARE")
        return "DECLARE CURSOR";
    if (word == "CLOSE")
        return "CLOSE CURSOR";
    return word.isEmpty() ? QByteArray("EMPTY") : word;
}

} // namespace

struct PgProxy::State {
    Behaviour How;
    PgProxy* Owner;
    int Listener = -1;
    int Stop = -1; // eventfd: the proxy is going
    std::mutex Lock;
    std::vector<std::thread> Threads;
    std::vector<int> Clients; // the clients' sockets still open (Cut), under Lock

    // Writes all of bytes to a nonblocking socket; false when it closed or the proxy stops.
    bool WriteAll(int fd, const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n > 0) {
                data += n;
                size -= n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return false;
            pollfd p[2] = {{fd, POLLOUT, 0}, {Stop, POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno != EINTR)
                return false;
            if (p[1].revents)
                return false;
            if (p[0].revents & (POLLERR | POLLHUP))
                return false;
        }
        return true;
    }
    bool WriteAll(int fd, const QByteArray& bytes) { return WriteAll(fd, bytes.constData(), bytes.size()); }

    // The answer of the proxy to one client message once it answers for the server.
    bool Answer(int client, const QByteArray& message, QByteArray& statement)
    {
        switch (message.at(0)) {
        case 'P': statement = StatementText(message); return WriteAll(client, Message('1', {}));
        case 'B': return WriteAll(client, Message('2', {}));
        case 'D': {
            QByteArray answer;
            if (message.size() > 5 && message.at(5) == 'S') {
                QByteArray none;
                Put16(none, 0);
                answer = Message('t', none);
                // A huge description: as many columns as the protocol
                // takes, each with a long name.
                if (How.How == Mode::Huge)
                    return WriteAll(client, answer + HugeDescription());
            }
            answer += HasRows(statement) ? RowDescription() : Message('n', {});
            return WriteAll(client, answer);
        }
        case 'E': return Rows(client, statement);
        case 'C': return WriteAll(client, Message('3', {}));
        case 'S': return WriteAll(client, Message('Z', "I"));
        case 'Q':
            statement = StatementText(message);
            if (HasRows(statement) && !WriteAll(client, RowDescription()))
                return false;
            return Rows(client, statement) && WriteAll(client, Message('Z', "I"));
        case 'X': return false;
        default: return true; // a flush and the rest: nothing to say
        }
    }

    // Whether the proxy answers the statement with rows.
    bool HasRows(const QByteArray& statement) const
    {
        return How.How == Mode::Huge || How.How == Mode::Flood || ReadsRows(statement);
    }

    // Flood, Deaf and HangUp: what the server does with a statement it
    // never reads to its end. A COPY first hears that the server is ready
    // for its rows (text rows, no columns named), and the server acts once
    // the rows began to come.
    bool Misbehave(int client, const QByteArray& statement)
    {
        if (Tag(statement) == "COPY") {
            QByteArray ready(1, '\0');
            Put16(ready, 0);
            if (!WriteAll(client, Message('G', ready)))
                return false;
            pollfd p[2] = {{client, POLLIN, 0}, {Stop, POLLIN, 0}};
            char rows[1024];
            if (poll(p, 2, -1) <= 0 || p[1].revents || recv(client, rows, sizeof rows, 0) <= 0)
                return false;
        }
        switch (How.How) {
        case Mode::Flood:
            // A row straight away: the library makes room for the whole of
            // it as soon as it sees its head.
            return (Tag(statement) == "COPY" || WriteAll(client, RowDescription())) && Rows(client, statement);
        case Mode::Deaf: {
            pollfd p{Stop, POLLIN, 0};
            while (poll(&p, 1, -1) < 0 && errno == EINTR) {
            }
            return false;
        }
        default: return false; // HangUp
        }
    }

    bool Rows(int client, const QByteArray& statement)
    {
        if (!HasRows(statement))
            return WriteAll(client, CommandComplete(Tag(statement)));
        qint64 rows = 0;
        if (How.How == Mode::Shape) {
            if (!WriteAll(client, DataRowHead(1) + 'x'))
                return false;
            rows = 1;
        } else {
            static const QByteArray filler(64 * 1024, 'z');
            for (qint64 sent = 0; sent < How.HugeBytes; ++rows) {
                const qint64 bytes = std::min(How.RowBytes, How.HugeBytes - sent);
                if (!WriteAll(client, DataRowHead(bytes)))
                    return false;
                for (qint64 left = bytes; left > 0;) {
                    const qint64 n = std::min<qint64>(left, filler.size());
                    if (!WriteAll(client, filler.constData(), n))
                        return false;
                    left -= n;
                    Owner->FSentAfter += n;
                }
                sent += bytes;
            }
        }
        return WriteAll(client, CommandComplete("SELECT " + QByteArray::number(rows)));
    }

    bool Stopping() const
    {
        pollfd p{Stop, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

    // A session whose client asked for TLS: negotiated with the test
    // certificate, then forwarded decrypted both ways.
    void TlsSession(int client, int server)
    {
        QSslSocket tls;
        const TestCertificate& certificate = TestServerCertificate();
        tls.setLocalCertificate(certificate.Certificate);
        tls.setPrivateKey(certificate.Key);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // The socket object closes the descriptor it was given: a copy.
        if (!tls.setSocketDescriptor(dup(client)))
            return;
        tls.startServerEncryption();
        if (!tls.waitForEncrypted(60000))
            return;
        char buffer[64 * 1024];
        while (!Stopping() && tls.state() == QAbstractSocket::ConnectedState) {
            if (tls.bytesAvailable() > 0 || tls.waitForReadyRead(5)) {
                if (!WriteAll(server, tls.readAll()))
                    return;
            }
            pollfd p{server, POLLIN, 0};
            while (poll(&p, 1, 0) > 0) {
                const ssize_t n = recv(server, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                tls.write(buffer, n);
                tls.flush();
            }
            if (tls.bytesToWrite() > 0)
                tls.waitForBytesWritten(5);
        }
    }

    // Whether the session misbehaves from the login on when no trigger is set:
    // the modes of the connect pass a session that got through as it is.
    bool ActsAfterLogin() const { return How.How != Mode::BrokenTls && How.How != Mode::Tls; }

    // One client's session, until either side ends it or the proxy stops.
    void Serve(int client)
    {
        if (How.How == Mode::Drop) {
            Owner->FTriggered = true;
            Closed(client);
            return;
        }
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        Session(client, server);
        close(server);
        Closed(client);
    }

    // Under the lock, so that Cut never looks at a number the system gave
    // to another file meanwhile.
    void Closed(int client)
    {
        std::lock_guard<std::mutex> lock(Lock);
        std::erase(Clients, client);
        close(client);
    }

    void Session(int client, int server)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(TestDb().Port.toInt()));
        inet_pton(AF_INET, TestDb().Host.toLatin1().constData(), &to.sin_addr);
        if (connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            return;
        SetNonBlocking(client);
        SetNonBlocking(server);

        QByteArray fromClient, fromServer, statement;
        bool started = false, loggedIn = false, triggered = false, oneByte = false, serverGone = false;
        int pendingSyncs = 0;
        // Fewer: the server's answers of the segment still to come, and whether its first statement's came.
        int unanswered = 0;
        bool firstAnswered = true;
        QByteArrayList held; // a segment of the client's pipeline, up to its sync
        const QByteArray trigger = How.Trigger.toUpper().toUtf8();
        int seen = 0; // segments that held the trigger
        const bool answers = How.How == Mode::Huge || How.How == Mode::Shape;
        auto startMisbehaving = [&] {
            triggered = true;
            Owner->FTriggered = true;
        };
        using Clock = std::chrono::steady_clock;
        Clock::time_point nextDrip = Clock::now();
        char buffer[64 * 1024];
        for (;;) {
            const bool dripping = triggered && How.How == Mode::Drip && !fromServer.isEmpty();
            const int timeout =
                dripping
                    ? int(std::max<qint64>(
                          0, std::chrono::duration_cast<std::chrono::milliseconds>(nextDrip - Clock::now()).count()))
                    : -1;
            pollfd p[3] = {{client, POLLIN, 0}, {serverGone ? -1 : server, POLLIN, 0}, {Stop, POLLIN, 0}};
            if (poll(p, 3, timeout) < 0 && errno != EINTR)
                return;
            if (p[2].revents)
                return;
            if (p[0].revents) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                fromClient.append(buffer, n);
                // The client's first messages have no type: a request for
                // TLS or GSS (the server answers one byte) or a cancel, then
                // the startup message.
                while (!started && fromClient.size() >= 8) {
                    const quint32 length = BigEndian32(fromClient.constData());
                    if (fromClient.size() < qsizetype(length))
                        break;
                    const quint32 code = BigEndian32(fromClient.constData() + 4);
                    if (code == 80877102) {
                        ++Owner->FCancels;
                        if (How.HoldCancels) {
                            pollfd h[2] = {{client, POLLIN, 0}, {Stop, POLLIN, 0}};
                            while (poll(h, 2, -1) < 0 && errno == EINTR) {
                            }
                            return;
                        }
                    }
                    if (code == 80877103 && !ActsAfterLogin()) {
                        Owner->FTriggered = true;
                        if (!WriteAll(client, "S", 1) || How.How == Mode::BrokenTls)
                            return;
                        TlsSession(client, server);
                        return;
                    }
                    if (!WriteAll(server, fromClient.left(length)))
                        return;
                    oneByte = code == 80877103 || code == 80877104;
                    started = !oneByte && code != 80877102;
                    fromClient.remove(0, length);
                }
                const bool atHead = How.How == Mode::Flood || How.How == Mode::Deaf || How.How == Mode::HangUp;
                if (started && loggedIn && !triggered && atHead && !trigger.isEmpty()) {
                    const QByteArray head = HeadHolding(fromClient, trigger);
                    if (!head.isNull()) {
                        startMisbehaving();
                        Misbehave(client, head);
                        return;
                    }
                }
                if (started)
                    for (const QByteArray& m : TakeMessages(fromClient)) {
                        if (triggered && answers) {
                            if (!Answer(client, m, statement))
                                return;
                            continue;
                        }
                        if (!loggedIn || triggered) {
                            if (!WriteAll(server, m))
                                return;
                            continue;
                        }
                        // A segment (up to a sync, or a flush the client waits on) goes on,
                        // or is answered here, as a whole.
                        held << m;
                        if (!QByteArray("SQXcfH").contains(m.at(0)))
                            continue;
                        bool holds = false;
                        for (const QByteArray& h : held)
                            holds = holds || ((h.at(0) == 'P' || h.at(0) == 'Q') && !trigger.isEmpty() &&
                                              StatementText(h).toUpper().contains(trigger));
                        const bool fire = holds && ++seen >= How.Occurrence;
                        if (fire && answers) {
                            // The server's answers to what went before come first.
                            while (pendingSyncs > 0) {
                                pollfd s[2] = {{server, POLLIN, 0}, {Stop, POLLIN, 0}};
                                if (poll(s, 2, -1) <= 0 || s[1].revents)
                                    return;
                                const ssize_t got = recv(server, buffer, sizeof buffer, 0);
                                if (got <= 0)
                                    return;
                                fromServer.append(buffer, got);
                                for (const QByteArray& answer : TakeMessages(fromServer)) {
                                    pendingSyncs -= answer.at(0) == 'Z';
                                    if (!WriteAll(client, answer))
                                        return;
                                }
                            }
                            startMisbehaving();
                            for (const QByteArray& h : held)
                                if (!Answer(client, h, statement))
                                    return;
                            held.clear();
                            continue;
                        }
                        if (fire)
                            startMisbehaving();
                        if (fire && How.How == Mode::Close)
                            return;
                        if (fire && How.How == Mode::Fewer) {
                            // Every statement ends its answer with one of these; a sync adds its own.
                            for (const QByteArray& h : held)
                                unanswered += h.at(0) == 'E' || h.at(0) == 'S';
                            firstAnswered = false;
                        }
                        for (const QByteArray& h : held) {
                            pendingSyncs += h.at(0) == 'S' || h.at(0) == 'Q';
                            if (!WriteAll(server, h))
                                return;
                        }
                        held.clear();
                    }
            }
            if (p[1].revents) {
                const ssize_t n = recv(server, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    // A silent server's session may end: the client keeps waiting.
                    if (!triggered || How.How != Mode::Silent)
                        return;
                    serverGone = true;
                    continue;
                }
                fromServer.append(buffer, n);
                if (oneByte) {
                    if (!WriteAll(client, fromServer.left(1)))
                        return;
                    fromServer.remove(0, 1);
                    oneByte = false;
                }
                if (!triggered) {
                    QByteArrayList messages = TakeMessages(fromServer);
                    for (qsizetype i = 0; i < messages.size(); ++i) {
                        const QByteArray& m = messages[i];
                        if (!WriteAll(client, m))
                            return;
                        if (m.at(0) != 'Z')
                            continue;
                        if (loggedIn) {
                            --pendingSyncs;
                            continue;
                        }
                        loggedIn = true;
                        if (trigger.isEmpty() && ActsAfterLogin()) {
                            // Nothing after the login's answer goes out as it came.
                            startMisbehaving();
                            if (How.How == Mode::Close)
                                return;
                            fromServer.prepend(messages.mid(i + 1).join());
                            break;
                        }
                    }
                }
                if (triggered && How.How == Mode::Silent)
                    fromServer.clear();
                if (triggered && How.How == Mode::Fewer)
                    for (const QByteArray& m : TakeMessages(fromServer)) {
                        const bool ends = QByteArray("CEIsZ").contains(m.at(0));
                        if (unanswered == 0 || !firstAnswered) {
                            firstAnswered = firstAnswered || ends;
                            pendingSyncs -= m.at(0) == 'Z';
                            if (!WriteAll(client, m))
                                return;
                        }
                        if (!ends || unanswered == 0)
                            continue;
                        // After an error the server skips to the sync: nothing more comes for the segment.
                        unanswered = m.at(0) == 'E' ? 0 : unanswered - 1;
                        if (unanswered == 0 && !WriteAll(client, Message('Z', "T")))
                            return;
                    }
            }
            if (triggered && How.How == Mode::Drip && !fromServer.isEmpty() && Clock::now() >= nextDrip) {
                if (!WriteAll(client, fromServer.left(1)))
                    return;
                fromServer.remove(0, 1);
                ++Owner->FSentAfter;
                nextDrip = Clock::now() + std::chrono::milliseconds(How.DripMs);
            }
        }
    }

    void Listen()
    {
        for (;;) {
            pollfd p[2] = {{Listener, POLLIN, 0}, {Stop, POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno != EINTR)
                return;
            if (p[1].revents)
                return;
            const int client = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::lock_guard<std::mutex> lock(Lock);
            Clients.push_back(client);
            Threads.emplace_back([this, client] { Serve(client); });
        }
    }
};

PgProxy::PgProxy(Behaviour behaviour) : FState(std::make_unique<State>())
{
    FState->How = std::move(behaviour);
    FState->Owner = this;
    FState->Stop = eventfd(0, EFD_CLOEXEC);
    FState->Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(FState->Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FState->Listener, 16) != 0 ||
        getsockname(FState->Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    FPort = ntohs(address.sin_port);
    std::lock_guard<std::mutex> lock(FState->Lock);
    FState->Threads.emplace_back([state = FState.get()] { state->Listen(); });
}

bool PgProxy::Cut()
{
    std::lock_guard<std::mutex> lock(FState->Lock);
    for (const int client : FState->Clients)
        shutdown(client, SHUT_RDWR);
    // The client's side took the end once it acknowledged it: the session
    // threads, which close their sockets under the lock, wait till then. A
    // far bound: the acknowledgement may be put off a little (a delayed
    // one), and a busy machine puts off the rest.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (const int client : FState->Clients)
        for (;;) {
            tcp_info info{};
            socklen_t size = sizeof info;
            if (getsockopt(client, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
                return false;
            const int state = info.tcpi_state;
            if (state != TCP_FIN_WAIT1 && state != TCP_LAST_ACK && state != TCP_CLOSING)
                break;
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    return true;
}

PgProxy::~PgProxy()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(FState->Stop, &one, sizeof one);
    // The listener thread adds no thread once it saw the stop: join them
    // all, the listener first.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(FState->Lock);
        threads.swap(FState->Threads);
    }
    for (std::thread& t : threads)
        t.join();
    for (std::thread& t : FState->Threads)
        t.join();
    close(FState->Listener);
    close(FState->Stop);
}
