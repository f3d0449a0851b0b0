// The local socket client: it finds a server where local servers put theirs,
// tells a missing or dead server from a busy one, waits on its clock and
// never dies of SIGPIPE when the peer goes.
#include "RawListener.h"
#include "tools/orapg/LocalSocketClient.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A clock that moves on StepMs at every read, doing what the test asks at
// a given read.
struct TStepClock {
    qint64 StepMs = 500;
    int Reads = 0;
    std::function<void(int read)> OnRead = [](int) {};

    std::function<qint64()> Fn()
    {
        return [this] {
            ++Reads;
            OnRead(Reads);
            return qint64(Reads) * StepMs;
        };
    }
};

// SIGPIPE as a process gets it by default (it ends the process), for the
// life of the guard.
struct TDefaultSigpipe {
    TDefaultSigpipe() { FSaved = std::signal(SIGPIPE, SIG_DFL); }
    ~TDefaultSigpipe() { std::signal(SIGPIPE, FSaved); }
    void (*FSaved)(int);
};

QString UniqueName() { return QStringLiteral("zq-socket-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Every kind of name resolves to the file a local server listens on, and
// the client reaches that server.
TEST(LocalSocketClientTest, NamesResolveAsLocalServersResolveThem)
{
    QTemporaryDir dir; // under the temporary folder
    ASSERT_TRUE(dir.isValid());
    const QString relativeDir = QDir(QDir::tempPath()).relativeFilePath(dir.path());
    const QString bare = UniqueName();
    const QString names[] = {
        bare,                                     // in the temporary folder
        dir.path() + QStringLiteral("/absolut"),  // as it stands
        relativeDir + QStringLiteral("/relativ"), // below the temporary folder
    };
    for (const QString& name : names) {
        QLocalServer server;
        ASSERT_TRUE(server.listen(name)) << name.toStdString() << server.errorString().toStdString();
        EXPECT_EQ(TLocalSocketClient::SocketPath(name), server.fullServerName()) << name.toStdString();

        TStepClock clock;
        TLocalSocketClient client(clock.Fn());
        ASSERT_TRUE(client.Connect(name, 2000)) << name.toStdString() << client.SystemError;
        EXPECT_TRUE(client.Write("getInput 7\n", 2000));
        client.Close();
        ASSERT_TRUE(server.waitForNewConnection(120000));
        QLocalSocket* peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
        if (peer->bytesAvailable() == 0)
            peer->waitForReadyRead(120000);
        EXPECT_EQ(peer->readAll(), QByteArray("getInput 7\n"));
        // Nothing had to wait.
        EXPECT_EQ(clock.Reads, 0);
    }
}

// No server, a socket file left by a server that died, or something else
// at the path: no server, told at once.
TEST(LocalSocketClientTest, NoServerIsToldAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/agent");
    struct TCase {
        const char* What;
        std::function<void()> Make;
    };
    std::unique_ptr<TRawListener> dead;
    const TCase cases[] = {
        {"nothing", [] {}},
        {"dead socket", [&] { dead = std::make_unique<TRawListener>(path, false); }},
        {"plain file",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    for (const TCase& c : cases) {
        c.Make();
        TStepClock clock;
        TLocalSocketClient client(clock.Fn());
        EXPECT_FALSE(client.Connect(path, 2000)) << c.What;
        EXPECT_EQ(client.Error, TLocalSocketClient::leNoServer) << c.What;
        EXPECT_EQ(clock.Reads, 0) << c.What;
        EXPECT_FALSE(client.Write("x", 2000)) << c.What;
        dead.reset();
        QFile::remove(path);
        QDir().rmdir(path);
    }
}

// A server whose queue is full is waited for, on the clock: the client
// gets in once a place frees, and gives up once two seconds have passed.
TEST(LocalSocketClientTest, ABusyServerIsWaitedForOnTheClock)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/agent");
    for (const bool freed : {false, true}) {
        TRawListener server(path);
        ASSERT_TRUE(server.Ok());
        ASSERT_TRUE(server.FillQueue());
        TStepClock clock;
        clock.OnRead = [&](int read) {
            if (freed && read == 3)
                server.Accept();
        };
        TLocalSocketClient client(clock.Fn());
        if (freed) {
            ASSERT_TRUE(client.Connect(path, 2000)) << client.SystemError;
            EXPECT_EQ(clock.Reads, 3);
            ASSERT_TRUE(client.Write("getInput 9\n", 2000));
            client.Close();
            const int peer = server.Accept();
            ASSERT_GE(peer, 0);
            EXPECT_EQ(TRawListener::ReadAll(peer), QByteArray("getInput 9\n"));
        } else {
            EXPECT_FALSE(client.Connect(path, 2000));
            EXPECT_EQ(client.Error, TLocalSocketClient::leTimedOut);
            // Reads at 500 (the start), 1000, 1500, 2000, 2500: gone when 2000 have passed.
            EXPECT_EQ(clock.Reads, 5);
        }
    }
}

// A peer that goes while the client writes fails the write with the
// system's reason, at once, and the process lives on; a peer that takes
// nothing lets the write run out of time.
TEST(LocalSocketClientTest, APeerThatGoesOrStallsEndsTheWrite)
{
    TDefaultSigpipe sigpipe;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/agent");
    // More than any socket buffer holds.
    const QByteArray big(8 << 20, 'x');
    struct TCase {
        const char* What;
        QByteArray Bytes;
        int CloseAtRead; // 0: the peer is closed before the write; -1: never
        TLocalSocketClient::TError Error;
        int Reads;
    };
    const TCase cases[] = {
        {"closed before", "getInput 1\n", 0, TLocalSocketClient::leWriteFailed, 0},
        {"closed while writing", big, 2, TLocalSocketClient::leWriteFailed, 2},
        {"never reads", big, -1, TLocalSocketClient::leTimedOut, 5},
    };
    for (const TCase& c : cases) {
        TRawListener server(path);
        ASSERT_TRUE(server.Ok());
        TStepClock clock;
        TLocalSocketClient client(clock.Fn());
        ASSERT_TRUE(client.Connect(path, 2000)) << c.What;
        const int peer = server.Accept();
        ASSERT_GE(peer, 0) << c.What;
        if (c.CloseAtRead == 0)
            server.CloseConnection(peer);
        clock.OnRead = [&](int read) {
            if (read == c.CloseAtRead)
                server.CloseConnection(peer);
        };
        EXPECT_FALSE(client.Write(c.Bytes, 2000)) << c.What;
        EXPECT_EQ(client.Error, c.Error) << c.What;
        if (c.Error == TLocalSocketClient::leWriteFailed) {
            EXPECT_TRUE(client.SystemError == EPIPE || client.SystemError == ECONNRESET)
                << c.What << client.SystemError;
        }
        EXPECT_EQ(clock.Reads, c.Reads) << c.What;
    }
}

// A path longer than a socket address holds is refused whole, not cut to a
// shorter one; the longest that fits works.
TEST(LocalSocketClientTest, TheLongestPathFitsALongerOneIsRefused)
{
    QTemporaryDir dir;
    const int room = TLocalSocketClient::MaxPathBytes() - int(QFile::encodeName(dir.path()).size()) - 1;
    ASSERT_GT(room, 1);
    const QString fits = dir.path() + QLatin1Char('/') + QString(room, QLatin1Char('a'));
    ASSERT_EQ(QFile::encodeName(fits).size(), TLocalSocketClient::MaxPathBytes());
    TRawListener server(fits);
    ASSERT_TRUE(server.Ok());
    TStepClock clock;
    TLocalSocketClient client(clock.Fn());
    EXPECT_TRUE(client.Connect(fits, 2000)) << client.SystemError;

    // One byte more: the cut path would reach the server above.
    const QString longer = fits + QLatin1Char('b');
    EXPECT_FALSE(client.Connect(longer, 2000));
    EXPECT_EQ(client.Error, TLocalSocketClient::lePathTooLong);
    EXPECT_EQ(client.Path, longer);
}

} // namespace
