/*
 * Accepts TCP connections on the loopback, opens a matching one to the target for each, and passes
 * the bytes on after a fixed delay. One thread accepts; each link then has two pipes, one for each
 * direction, and each pipe has a reader and a writer thread joined by a queue. The end of a stream
 * travels through the same queue as the data, so it arrives in order and equally late. Tearing
 * down relies on shutting the sockets down first, which wakes the blocked threads so that they can
 * be joined.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Without this, the kernel may hold small pieces back to merge them, adding waits of its own to
// the chosen delay.
void NoDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Tries the first IPv4 address found and returns -1 on failure. On success the descriptor belongs
// to the caller.
int ConnectTo(const std::string& host, uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!ok) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    NoDelay(fd);
    return fd;
}

// One direction of a link: a reader stamps each piece with the time it may
// leave, a writer sends it then.
class Pipe {
public:
    Pipe(int from, int to, std::chrono::microseconds delay) : FFrom(from), FTo(to), FDelay(delay)
    {
        // The threads use the lock, the condition and the queue at once, so they are started in
        // the body, when all members exist.
        FReader = std::thread([this] { Read(); });
        FWriter = std::thread([this] { Write(); });
    }
    // The reader ends only when recv reports an end or an error. The owner must shut the sockets
    // down first, or this join waits for as long as the connection stays open.
    ~Pipe()
    {
        FReader.join();
        FWriter.join();
    }

private:
    struct Piece {
        Clock::time_point Due;
        std::string Bytes; // empty: the other side closed
    };

    void Read()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(FFrom, buffer, sizeof buffer, 0);
            // An end and an error both become an empty piece, due after the delay like any other.
            Push({Clock::now() + FDelay, n > 0 ? std::string(buffer, size_t(n)) : std::string()});
            if (n <= 0)
                return;
        }
    }

    void Push(Piece piece)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FQueue.push_back(std::move(piece));
        FReady.notify_one();
    }

    void Write()
    {
        for (;;) {
            Piece piece;
            {
                std::unique_lock<std::mutex> lock(FLock);
                // The lock is held only to take a piece, not during the sleep, so the reader goes
                // on stamping arrivals. With a delay of 5 ms, pieces read at 0, 1 and 2 ms leave
                // at about 5, 6 and 7 ms, not 5, 10 and 15.
                FReady.wait(lock, [this] { return !FQueue.empty(); });
                piece = std::move(FQueue.front());
                FQueue.pop_front();
            }
            std::this_thread::sleep_until(piece.Due);
            if (piece.Bytes.empty()) {
                // Closes just this direction; the opposite pipe can still deliver an answer.
                shutdown(FTo, SHUT_WR);
                return;
            }
            size_t sent = 0;
            while (sent < piece.Bytes.size()) {
                // send may take only part of the piece, hence the loop. MSG_NOSIGNAL turns a
                // closed receiver into an error instead of a signal that would end the program.
                const ssize_t n = send(FTo, piece.Bytes.data() + sent, piece.Bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    // The receiver is gone: keep taking pieces until the reader ends.
                    sent = piece.Bytes.size();
                    break;
                }
                sent += size_t(n);
            }
        }
    }

    // Borrowed from the link, which closes them.
    int FFrom, FTo;
    std::chrono::microseconds FDelay;
    std::mutex FLock;
    std::condition_variable FReady;
    std::deque<Piece> FQueue;
    std::thread FReader, FWriter;
};

} // namespace

struct TDelayProxy::Link {
    int Client, Server;
    std::unique_ptr<Pipe> Up, Down;
    Link(int client, int server, std::chrono::microseconds delay)
        : Client(client), Server(server), Up(std::make_unique<Pipe>(client, server, delay)),
          Down(std::make_unique<Pipe>(server, client, delay))
    {
    }
    ~Link()
    {
        // The order matters: shutdown wakes both readers, resetting the pipes joins their threads,
        // and only then are the descriptors closed, so no thread uses a number the system may have
        // given out again.
        shutdown(Client, SHUT_RDWR);
        shutdown(Server, SHUT_RDWR);
        Up.reset();
        Down.reset();
        close(Client);
        close(Server);
    }
};

TDelayProxy::TDelayProxy(std::string host, uint16_t port, std::chrono::microseconds delay)
    : FHost(std::move(host)), FTargetPort(port), FDelay(delay)
{
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0, which makes the system pick a free one; getsockname then reads it
    // back into the same structure.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(FListener, 16) != 0 || getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the delaying proxy cannot listen");
    FPort = ntohs(address.sin_port);
    FAcceptor = std::thread([this] { Accept(); });
}

TDelayProxy::~TDelayProxy()
{
    // Set before the shutdown that wakes accept, so the acceptor sees it. Once that thread is
    // joined, no further link can be added.
    FStopping = true;
    shutdown(FListener, SHUT_RDWR);
    FAcceptor.join();
    close(FListener);
    std::lock_guard<std::mutex> lock(FLinksLock);
    FLinks.clear();
}

void TDelayProxy::Accept()
{
    for (;;) {
        const int client = accept(FListener, nullptr, nullptr);
        if (client < 0 || FStopping) {
            if (client >= 0)
                close(client);
            return;
        }
        NoDelay(client);
        const int server = ConnectTo(FHost, FTargetPort);
        if (server < 0) {
            close(client);
            continue;
        }
        // A link stays in the list until the proxy is destroyed, even when both its ends have
        // closed.
        std::lock_guard<std::mutex> lock(FLinksLock);
        FLinks.push_back(std::make_unique<Link>(client, server, FDelay));
    }
}
