#pragma once
// A local (AF_UNIX) server socket the test drives by hand: a queue of one
// connection that can be filled, connections taken when the test says, or
// a socket that is bound but listens to no one (an agent that died).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class TRawListener {
public:
    explicit TRawListener(const QString& path, bool listening = true) : FPath(QFile::encodeName(path))
    {
        if (size_t(FPath.size()) >= sizeof(sockaddr_un::sun_path))
            return;
        const sockaddr_un address = Address();
        FFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        FOk = FFd >= 0 && ::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              (!listening || ::listen(FFd, 0) == 0);
    }
    ~TRawListener()
    {
        for (int fd : FOpen)
            ::close(fd);
        if (FFd >= 0)
            ::close(FFd);
        if (FOk)
            ::unlink(FPath.constData());
    }
    TRawListener(const TRawListener&) = delete;
    TRawListener& operator=(const TRawListener&) = delete;

    bool Ok() const { return FOk; }
    // Takes the next waiting connection without blocking; -1 when none waits.
    int Accept()
    {
        const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            FOpen.push_back(fd);
        return fd;
    }
    // Queues a connection of its own, so that the next one finds the queue full.
    bool FillQueue()
    {
        if (!FOk)
            return false;
        const sockaddr_un address = Address();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        FOpen.push_back(fd);
        return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Everything a connection sent before it closed.
    static QByteArray ReadAll(int fd)
    {
        QByteArray bytes;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }
    void CloseConnection(int fd)
    {
        std::erase(FOpen, fd);
        ::close(fd);
    }

private:
    sockaddr_un Address() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, FPath.constData(), size_t(FPath.size()));
        return address;
    }

    QByteArray FPath;
    int FFd = -1;
    bool FOk = false;
    std::vector<int> FOpen;
};
