#include "platform/db/PgReadGuard.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

qint64 SocketBytesIn(int Socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(Socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return -1;
    return qint64(info.tcpi_bytes_received);
}

TPgSocketId PgSocketId(int Socket)
{
    struct stat identity {};
    if (SocketBytesIn(Socket) < 0 || fstat(Socket, &identity) != 0)
        return {};
    return {Socket, quint64(identity.st_dev), quint64(identity.st_ino)};
}

struct TPgReadGuard::TWatch {
    int Socket;
    qint64 Limit;
    // Which socket it is: a number the library closed and the system gave
    // to another file is never cut.
    quint64 Device;
    quint64 Inode;
    bool Cut = false;

    bool Same() const
    {
        struct stat now {};
        return fstat(Socket, &now) == 0 && quint64(now.st_dev) == Device && quint64(now.st_ino) == Inode;
    }
};

namespace {

// The guard's thread and the reads it watches: started at the first guarded
// read, stopped when the process ends.
class TGuardThread {
public:
    TGuardThread()
    {
        // One end of a pair whose other end is closed: a read there ends at once.
        int pair[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            close(pair[1]);
            FEnded = pair[0];
        }
        FThread = std::thread([this] { Run(); });
    }
    ~TGuardThread()
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FWake.notify_one();
        FThread.join();
        if (FEnded >= 0)
            close(FEnded);
    }
    TGuardThread(const TGuardThread&) = delete;
    TGuardThread& operator=(const TGuardThread&) = delete;

    // Wakes the thread only when it sleeps for good: a fetch reads many
    // times a millisecond, and waking it at each read cost more than the
    // reads' own work.
    void Add(TPgReadGuard::TWatch* Watch)
    {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FWatches.push_back(Watch);
            wake = FIdle;
        }
        if (wake)
            FWake.notify_one();
    }
    // Once it returns, the watch is no longer cut: its Cut is final.
    void Remove(TPgReadGuard::TWatch* Watch)
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FWatches.erase(std::find(FWatches.begin(), FWatches.end(), Watch));
    }

private:
    // Looks at the reads every millisecond, and goes on looking for a while
    // after the last one ended, when the next one is likely near. It holds
    // the lock only to copy the watches and to cut: a read that begins or
    // ends while the system is asked would otherwise wait on the lock, and a
    // fetch begins and ends reads thousands of times a second.
    void Run()
    {
        constexpr int LingerTicks = 50;
        std::unique_lock<std::mutex> lock(FLock);
        int emptyTicks = 0;
        std::vector<TPgReadGuard::TWatch> looked;
        for (;;) {
            if (FWatches.empty() && emptyTicks >= LingerTicks) {
                FIdle = true;
                FWake.wait(lock, [this] { return FStop || !FWatches.empty(); });
                FIdle = false;
            }
            if (FStop)
                return;
            emptyTicks = FWatches.empty() ? emptyTicks + 1 : 0;
            // Copies: a watch's figure is asked of the system with the lock
            // let go, and one past its bound again under the lock, since the
            // read it watched may have ended meanwhile.
            looked.clear();
            for (const TPgReadGuard::TWatch* w : FWatches)
                looked.push_back(*w);
            lock.unlock();
            const bool over = std::any_of(looked.begin(), looked.end(), [](const TPgReadGuard::TWatch& w) {
                return !w.Cut && SocketBytesIn(w.Socket) > w.Limit;
            });
            lock.lock();
            if (over)
                for (TPgReadGuard::TWatch* w : FWatches)
                    if (!w->Cut && FEnded >= 0 && SocketBytesIn(w->Socket) > w->Limit && w->Same()) {
                        // Atomic: the library's read goes on in a socket at its end.
                        dup2(FEnded, w->Socket);
                        w->Cut = true;
                    }
            FWake.wait_for(lock, std::chrono::milliseconds(1), [this] { return FStop; });
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::vector<TPgReadGuard::TWatch*> FWatches;
    int FEnded = -1;
    bool FStop = false;
    bool FIdle = false; // sleeping until a read is watched
    std::thread FThread;
};

TGuardThread& Guard()
{
    static TGuardThread guard;
    return guard;
}

} // namespace

TPgReadGuard::TPgReadGuard(const TPgSocketId& Socket, qint64 Limit)
{
    if (Socket.Socket < 0)
        return;
    FWatch = std::make_unique<TWatch>(TWatch{Socket.Socket, Limit, Socket.Device, Socket.Inode});
    Guard().Add(FWatch.get());
}

TPgReadGuard::~TPgReadGuard() { End(); }

bool TPgReadGuard::End()
{
    if (!FWatch)
        return FCut;
    Guard().Remove(FWatch.get());
    FCut = FWatch->Cut;
    FWatch.reset();
    return FCut;
}
