#pragma once
// A client of a local stream socket (AF_UNIX) that connects, writes and
// closes, waiting no longer than it is told. Plain POSIX calls, so that the
// program needs no network library to hand an order to a local agent.
#include <QByteArray>
#include <QString>
#include <functional>

class TLocalSocketClient {
public:
    // Why the last call failed.
    enum TError { leNone, leNoServer, lePathTooLong, leTimedOut, leWriteFailed };

    // Milliseconds on a clock that only runs forward; it is read only once a
    // wait begins, so a call that needs no wait leaves it untouched.
    explicit TLocalSocketClient(std::function<qint64()> clock);
    ~TLocalSocketClient();
    TLocalSocketClient(const TLocalSocketClient&) = delete;
    TLocalSocketClient& operator=(const TLocalSocketClient&) = delete;

    // The socket file of a server name, as local servers name theirs: a path
    // that starts with '/' as it stands, any other name under QDir::tempPath().
    static QString SocketPath(const QString& serverName);
    // The longest socket path, in bytes of the file-name encoding.
    static int MaxPathBytes();

    // Connects to the server, retrying while its queue of connections is full
    // until timeoutMs have passed.
    bool Connect(const QString& serverName, int timeoutMs);
    // Writes every byte, waiting up to timeoutMs for room. A peer that has
    // gone fails the call; it never raises SIGPIPE.
    bool Write(const QByteArray& bytes, int timeoutMs);
    void Close();

    TError Error = leNone;
    // The system's reason of the last failure (errno), 0 when there is none.
    int SystemError = 0;
    // The socket path of the last Connect.
    QString Path;

private:
    class TDeadline;
    bool Fail(TError error, int systemError);
    bool Wait(TDeadline& deadline, short events);

    std::function<qint64()> FClock;
    int FFd = -1;
};
