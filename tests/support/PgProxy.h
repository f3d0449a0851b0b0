#pragma once
// A PostgreSQL server that misbehaves: a TCP proxy on the loopback address
// in front of the test server, which forwards both ways until the client
// sends a statement whose text holds the trigger (any letter case; an empty
// trigger: as soon as the login is done; with Occurrence n, at the n-th
// segment of the client's pipeline that holds it), and from that statement on:
//   Silent - forwards nothing more to the client (a server, proxy or
//            firewall that stopped answering after the login);
//   Drip   - forwards the server's answers one byte every DripMs;
//   Huge   - answers the statement itself, and every one after it, with
//            rows of one text column, RowBytes each, HugeBytes in all, made
//            as they are sent (a command too);
//   Shape  - answers the statement itself with one row of one text column
//            ("?column?" = "x"), whatever it asked for;
//   Close  - closes the client's connection instead of sending the statement
//            on (a server or firewall that broke the link after the login);
//   Fewer  - sends the segment holding the statement to the server, passes
//            on the server's answer to the segment's first statement only
//            and then says the segment ended (ready for a query, in a
//            transaction): a server that answers fewer statements than it
//            was sent. Later segments go through as they are.
//   Flood  - as soon as the head of a statement holding the trigger came
//            (its text, while its values or the rest of it are still on
//            their way), reads nothing more from the client and sends it
//            rows of one text column, RowBytes each, HugeBytes in all; a
//            COPY first hears that the server is ready for its rows, and
//            the rows (without their description) begin once the copy's
//            began to come. A server that floods while the client still
//            sends.
//   Deaf   - as Flood, but sends nothing: from the head on it reads nothing
//            more and says nothing, and holds the link (a server that
//            stopped reading while a large statement or copy goes out).
//   HangUp - as Flood, but closes the link there (a server gone while the
//            client still sends).
// Three more act on the connect itself, before any statement:
//   Drop      - closes each connection as soon as it is accepted (a server,
//               or a firewall in front of one, that takes the connection and
//               hangs up);
//   BrokenTls - answers a request for TLS with "S" (it will negotiate) and
//               closes the connection there (a server whose TLS is broken);
//   Tls       - answers a request for TLS with "S", negotiates it with the
//               test certificate (self-signed, for localhost and 127.0.0.1;
//               TestServerCertificate) and forwards the session decrypted.
// With BrokenTls and Tls a connection that does not ask for TLS goes through
// to the server as it is; asking for TLS sets Triggered.
// Shape answers every later statement of the session alike (a command with
// its tag, a read with its one row). A connection that carries a
// cancel request is forwarded to the server as it is, so that a cancel sent
// through the proxy reaches the server; with HoldCancels it is taken and
// never answered nor closed (a peer that keeps the canceller waiting). It runs in threads of its own, so it
// answers while the client under test waits.
#include <QString>
#include <atomic>
#include <memory>

class PgProxy {
public:
    enum class Mode { Silent, Drip, Huge, Shape, Close, Fewer, Flood, Deaf, HangUp, Drop, BrokenTls, Tls };
    struct Behaviour {
        Mode How = Mode::Silent;
        QString Trigger;
        int Occurrence = 1;
        int DripMs = 50;
        qint64 RowBytes = 1024;
        qint64 HugeBytes = qint64(1) << 30;
        bool HoldCancels = false;
    };

    explicit PgProxy(Behaviour behaviour);
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    // 0 when the proxy could not listen.
    int Port() const { return FPort; }
    // Whether a statement set the misbehaviour off, and the bytes the
    // proxy sent to clients after it.
    bool Triggered() const { return FTriggered; }
    qint64 BytesSentAfter() const { return FSentAfter; }
    // The cancel requests that reached the proxy.
    int CancelRequests() const { return FCancels; }
    // Breaks the link of every client connected now, whatever the mode (a
    // server or firewall that broke it at a moment the test picks, not when
    // the proxy's threads get to a statement), and returns once each
    // client's side has it: what a client sends or reads after this meets
    // the broken link at once. False when a client's side had not taken it
    // after two minutes: also a client that reads nothing while the proxy
    // still has bytes for it (Huge, Flood: its window full), whose side
    // takes the end only behind them.
    bool Cut();

private:
    struct State;
    std::unique_ptr<State> FState;
    int FPort = 0;
    std::atomic<bool> FTriggered{false};
    std::atomic<qint64> FSentAfter{0};
    std::atomic<int> FCancels{0};
};
