// The read guard on real loopback sockets: what it says of a read is what
// happened to the socket, before and after it stopped watching; a socket it
// no longer watches, or one the system does not count, is never cut.
#include "platform/db/PgReadGuard.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A connected TCP pair on the loopback address: Reader is the end a guard
// watches, Writer the server's end.
class TcpPair {
public:
    TcpPair()
    {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = listener >= 0 &&
                               bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                               listen(listener, 1) == 0 &&
                               getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        Reader = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listening && Reader >= 0 &&
            connect(Reader, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            Writer = accept(listener, nullptr, nullptr);
        if (listener >= 0)
            close(listener);
        if (Writer < 0)
            throw std::runtime_error("cannot connect on the loopback address");
    }
    ~TcpPair()
    {
        close(Reader);
        close(Writer);
    }
    TcpPair(const TcpPair&) = delete;
    TcpPair& operator=(const TcpPair&) = delete;

    // Sends Bytes and returns once the reader's system received them (or
    // the reader was cut meanwhile).
    void Send(int Bytes) const
    {
        const qint64 before = SocketBytesIn(Reader);
        const std::string data(size_t(Bytes), 'x');
        ASSERT_EQ(write(Writer, data.data(), data.size()), Bytes);
        while (!Cut() && SocketBytesIn(Reader) < before + Bytes) {
            pollfd p{Reader, POLLIN, 0};
            poll(&p, 1, 1000);
        }
    }
    // A cut socket is no longer a TCP socket: the system counts nothing on it.
    bool Cut() const { return SocketBytesIn(Reader) < 0; }
    // Waits until the guard's thread cut the reader: a state, not a time.
    void AwaitCut() const
    {
        for (int i = 0; i < 60000 && !Cut(); ++i) {
            pollfd p{Reader, 0, 0};
            poll(&p, 1, 1);
        }
    }

    int Reader = -1;
    int Writer = -1;
};

// Returns once the guard's thread looked at every watched read at least
// once more: a read past its bound, watched from now on, was cut.
void AwaitGuardLook()
{
    const TcpPair mark;
    mark.Send(1);
    const TPgReadGuard guard(PgSocketId(mark.Reader), SocketBytesIn(mark.Reader) - 1);
    mark.AwaitCut();
    ASSERT_TRUE(mark.Cut());
}

} // namespace

// Past its bound while watched, the socket is cut and End says so, again
// when asked twice; the library's next read there ends at once.
TEST(PgReadGuard, AReadPastItsBoundIsCutAndEndSaysSo)
{
    const TcpPair pair;
    TPgReadGuard guard(PgSocketId(pair.Reader), SocketBytesIn(pair.Reader) + 10);
    pair.Send(100);
    pair.AwaitCut();
    ASSERT_TRUE(pair.Cut());
    EXPECT_TRUE(guard.End());
    EXPECT_TRUE(guard.End());
    char byte = 0;
    EXPECT_EQ(read(pair.Reader, &byte, 1), 0);
}

// End's answer is final: bytes past the bound that arrive after it (the
// system goes on receiving once the library's read returned) never cut the
// socket, whose verdict said it was whole; the session reads on.
TEST(PgReadGuard, ASocketNoLongerWatchedIsNeverCut)
{
    const TcpPair pair;
    TPgReadGuard guard(PgSocketId(pair.Reader), SocketBytesIn(pair.Reader) + 10);
    EXPECT_FALSE(guard.End());
    pair.Send(100);
    AwaitGuardLook();
    EXPECT_FALSE(pair.Cut());
    EXPECT_FALSE(guard.End());
    char bytes[100];
    EXPECT_EQ(read(pair.Reader, bytes, sizeof bytes), 100);
}

// A socket the system does not count (a local one)
// has no watch: nothing is cut, End says so, the destructor after End is
// harmless.
TEST(PgReadGuard, ASocketTheSystemDoesNotCountIsNotWatched)
{
    int pair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_EQ(PgSocketId(pair[0]).Socket, -1);
    TPgReadGuard guard(PgSocketId(pair[0]), -1);
    ASSERT_EQ(write(pair[1], "abc", 3), 3);
    AwaitGuardLook();
    EXPECT_FALSE(guard.End());
    char bytes[3];
    EXPECT_EQ(read(pair[0], bytes, sizeof bytes), 3);
    close(pair[0]);
    close(pair[1]);
}

// Reads watched at once on several threads, each ending at its own moment,
// many while the guard's thread asks the system about them: a read is cut
// exactly when its verdict says so, whether it passed its bound while
// watched, had passed it already when it ended, or stayed under it; one that
// ended is never cut afterwards, though its socket goes past the bound.
TEST(PgReadGuard, ReadsWatchedAtOnceOnSeveralThreadsAreCutExactlyWhenTheirVerdictSaysSo)
{
    enum TCase { PastWhileWatched, PastWhenItEnds, Under, Cases };
    static const char* const what[] = {"past its bound while watched", "past it when it ends", "under it"};
    constexpr int Threads = 8;
    constexpr int Rounds = 12;
    constexpr int PairsARound = 9;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int round = 0; round < Rounds; ++round) {
                std::vector<std::unique_ptr<TcpPair>> pairs;
                std::vector<bool> verdicts;
                for (int i = 0; i < PairsARound; ++i) {
                    const TcpPair& pair = *pairs.emplace_back(std::make_unique<TcpPair>());
                    const TCase c = TCase(i % Cases);
                    // Ends spread over the guard's looks, a millisecond apart.
                    const auto spread = std::chrono::microseconds((t * 389 + round * 211 + i * 97) % 1500);
                    bool verdict = false;
                    if (c == PastWhileWatched) {
                        TPgReadGuard guard(PgSocketId(pair.Reader), SocketBytesIn(pair.Reader) + 10);
                        pair.Send(100);
                        pair.AwaitCut();
                        verdict = guard.End();
                        EXPECT_TRUE(verdict);
                    } else if (c == PastWhenItEnds) {
                        pair.Send(100);
                        TPgReadGuard guard(PgSocketId(pair.Reader), SocketBytesIn(pair.Reader) - 50);
                        std::this_thread::sleep_for(spread);
                        verdict = guard.End();
                    } else {
                        TPgReadGuard guard(PgSocketId(pair.Reader), SocketBytesIn(pair.Reader) + 1000);
                        pair.Send(100);
                        std::this_thread::sleep_for(spread);
                        verdict = guard.End();
                        EXPECT_FALSE(verdict);
                        pair.Send(2000);
                    }
                    EXPECT_EQ(pair.Cut(), verdict) << what[c];
                    verdicts.push_back(verdict);
                }
                AwaitGuardLook();
                for (int i = 0; i < PairsARound; ++i)
                    EXPECT_EQ(pairs[size_t(i)]->Cut(), verdicts[size_t(i)]) << what[i % Cases] << ", after a look";
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}
