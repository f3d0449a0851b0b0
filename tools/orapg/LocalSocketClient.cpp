#include "tools/orapg/LocalSocketClient.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The end of one wait, on the client's clock; the clock is first read when
// the wait begins.
class TLocalSocketClient::TDeadline {
public:
    TDeadline(const std::function<qint64()>& clock, int ms) : FClock(clock), FMs(ms) {}
    // The milliseconds left, 0 once the time is up.
    qint64 Left()
    {
        const qint64 now = FClock();
        if (!FStarted) {
            FStarted = true;
            FStart = now;
        }
        return std::max<qint64>(0, FMs - (now - FStart));
    }

private:
    const std::function<qint64()>& FClock;
    qint64 FMs;
    bool FStarted = false;
    qint64 FStart = 0;
};

TLocalSocketClient::TLocalSocketClient(std::function<qint64()> clock) : FClock(std::move(clock)) {}

TLocalSocketClient::~TLocalSocketClient() { Close(); }

QString TLocalSocketClient::SocketPath(const QString& serverName)
{
    return serverName.startsWith(QLatin1Char('/')) ? serverName : QDir::tempPath() + QLatin1Char('/') + serverName;
}

int TLocalSocketClient::MaxPathBytes() { return int(sizeof(sockaddr_un::sun_path)) - 1; }

bool TLocalSocketClient::Fail(TError error, int systemError)
{
    Close();
    Error = error;
    SystemError = systemError;
    return false;
}

// Waits one short step for the events (none: only the step), so that the
// clock, not the system's timer, says when the time is up. False once it is.
bool TLocalSocketClient::Wait(TDeadline& deadline, short events)
{
    const qint64 left = deadline.Left();
    if (left == 0)
        return false;
    const int step = int(std::min<qint64>(left, 10));
    pollfd watched{FFd, events, 0};
    ::poll(events != 0 ? &watched : nullptr, events != 0 ? 1 : 0, step);
    return true;
}

bool TLocalSocketClient::Connect(const QString& serverName, int timeoutMs)
{
    Close();
    Error = leNone;
    SystemError = 0;
    Path = SocketPath(serverName);
    const QByteArray path = QFile::encodeName(Path);
    // A longer path would be cut short and name another file.
    if (path.size() > MaxPathBytes())
        return Fail(lePathTooLong, ENAMETOOLONG);
    if (path.contains('\0'))
        return Fail(leNoServer, EINVAL);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        return Fail(leNoServer, errno);
    TDeadline deadline(FClock, timeoutMs);
    for (;;) {
        if (::connect(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        const int error = errno;
        switch (error) {
        case EISCONN: return true;
        case EINTR: break;
        // The server's queue of connections is full: the socket stays
        // unconnected, so it is tried again after a step.
        case EAGAIN:
            if (!Wait(deadline, 0))
                return Fail(leTimedOut, error);
            break;
        case EINPROGRESS:
        case EALREADY:
            if (!Wait(deadline, POLLOUT))
                return Fail(leTimedOut, error);
            break;
        default: return Fail(leNoServer, error);
        }
    }
}

bool TLocalSocketClient::Write(const QByteArray& bytes, int timeoutMs)
{
    if (FFd < 0)
        return Fail(leWriteFailed, ENOTCONN);
    TDeadline deadline(FClock, timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(FFd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR)
            continue;
        if (error != EAGAIN)
            return Fail(leWriteFailed, error);
        if (!Wait(deadline, POLLOUT))
            return Fail(leTimedOut, error);
    }
    return true;
}

void TLocalSocketClient::Close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}
