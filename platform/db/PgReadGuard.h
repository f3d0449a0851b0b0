#pragma once
// The bound of what the client library reads in one go from a session's
// socket. libpq reads a long message (a row, a description) for as long as
// the server goes on sending it, in one call, into a buffer as large as the
// message says it is: no bound checked between its calls can stop that call.
// While a read runs under a guard, a thread of the guard's watches how much
// the system has received on the socket and, past the bound, puts in its
// place (dup2) a socket that is already at its end: the library's next read
// there ends, the session fails, and what it held is freed with it. A call
// that sends goes under a guard too: when the socket cannot take what it
// sends at once, the library reads what the server sent meanwhile.
#include <QtGlobal>
#include <memory>

// A TCP socket as a guard watches it: its number and which file it is,
// taken once for the many reads of an exchange (asking the system at every
// read cost a fetch a sixth of its time).
struct TPgSocketId {
    int Socket = -1; // -1: not a socket the system counts (not TCP)
    quint64 Device = 0;
    quint64 Inode = 0;
};
TPgSocketId PgSocketId(int Socket);

class TPgReadGuard {
public:
    // Watches the socket while the guard lives: cut once the system
    // received more than Limit bytes on it in all (TCP_INFO). A socket the
    // system does not count (not TCP) is not watched.
    TPgReadGuard(const TPgSocketId& Socket, qint64 Limit);
    ~TPgReadGuard();
    TPgReadGuard(const TPgReadGuard&) = delete;
    TPgReadGuard& operator=(const TPgReadGuard&) = delete;

    // Stops watching and says whether the socket was cut. Asked while the
    // watch goes on, the answer could come before a cut of the same read
    // (the system goes on receiving after the library's read returned):
    // the cut socket would then end the session as a broken link.
    bool End();

private:
public:
    struct TWatch;

private:
    std::unique_ptr<TWatch> FWatch; // none once ended
    bool FCut = false;
};

// The bytes the system received on a TCP socket so far; -1 on another socket.
qint64 SocketBytesIn(int Socket);
