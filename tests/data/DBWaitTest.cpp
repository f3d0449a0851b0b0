// The data layer's waits for a database server on the user interface
// thread, on a clock the test advances: a server that takes the login and
// then goes silent at the session's set-up (SET SEARCH_PATH) keeps the
// windows served; past a second the progress window names the server and the
// bound at once, in Romanian; Renunt gives the statement up, the bound ends
// it, and either is said in Romanian before its detail; a call that reaches
// the session from a timer meanwhile is refused as busy; a server that drips
// its answer keeps the windows served too. Work lent to a worker (the
// connect, a long procedure) is given up by Renunt as well.
#include "ErpTestSupport.h"
#include "core/ManualClock.h"
#include "core/WaitScript.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "framework/data/TavrConnectionPool.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBWait.h"
#include "platform/PlatformState.h"
#include "support/PgProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

class DBWait : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        PlatformState.MakeDBWait = MakeServedDBWait;
        CoreState.TimerClock = Clock;
        InteractiveMode = true;
        QObject::connect(&Served, &QTimer::timeout, [this] { ++Ticks; });
        Served.start(0);
    }
    void TearDown() override
    {
        Served.stop();
        ErpTest::TearDown();
    }

    // Conn through the proxy, opened on the demo company.
    void OpenThrough(const PgProxy& Proxy)
    {
        Conn->Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        Conn->Params().SetValue(QStringLiteral("Port"), QString::number(Proxy.Port()));
        OpenCompany();
    }
    QString Where(const PgProxy& Proxy) const { return QStringLiteral("127.0.0.1:%1").arg(Proxy.Port()); }
    // The wait is under way and waits in the event loop.
    std::function<bool()> Waiting(const PgProxy& Proxy)
    {
        return [&Proxy] { return Proxy.Triggered() && ServerWaiting(); };
    }
    // What the open raised, in the operator's words.
    QString OpenFailure(const PgProxy& Proxy)
    {
        try {
            OpenThrough(Proxy);
        } catch (const EDBEngineError& e) {
            Failure = e.WaitFailure();
            return DBErrorText(e);
        }
        return QString();
    }

    TStateGuard Platform{PlatformState};
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    QTimer Served;
    int Ticks = 0;
    TDBWaitFailure Failure = TDBWaitFailure::None;
};

TEST_F(DBWait, ASilentSetUpIsServedNamedAndGivenUpByRenunt)
{
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("SEARCH_PATH")});
    ASSERT_NE(proxy.Port(), 0);
    WaitScript script(*Clock);
    QString early, notice, busy;
    int ticksInWait = 0;
    script.Then(Waiting(proxy), [&] {
        ticksInWait = Ticks;
        Clock->Advance(999);
        early = ProgressWindow() ? ProgressWindow()->Mesaj->text() : QString();
        Clock->Advance(1);
        ASSERT_NE(ProgressWindow(), nullptr);
        notice = ProgressWindow()->Mesaj->text();
        // A timer's call to the waiting session is refused, not mixed in.
        try {
            Conn->ExecSQLScalar(QStringLiteral("SELECT 1"));
        } catch (const EDBEngineError& e) {
            busy = e.SQLState();
        }
    });
    script.Then([&] { return Ticks > ticksInWait + 3; },
                [&] {
                    QPushButton* renunt = ProgressWindow()->oBtCancel;
                    ASSERT_TRUE(renunt->isVisible());
                    renunt->click();
                });
    const QString text = OpenFailure(proxy);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(early.isEmpty()) << early.toStdString();
    EXPECT_EQ(
        notice,
        QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult 120 secunde...").arg(Where(proxy)));
    EXPECT_EQ(busy, QStringLiteral("55006"));
    EXPECT_EQ(Failure, TDBWaitFailure::Cancelled);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Ai oprit asteptarea raspunsului de la serverul %1.\r\n\r\n").arg(Where(proxy))))
        << text.toStdString();
    EXPECT_FALSE(Conn->Connected());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(DBWait, ASilentSetUpEndsAtTheBound)
{
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("SEARCH_PATH")});
    WaitScript script(*Clock);
    bool before = false;
    script.Then(Waiting(proxy), [&] {
        Clock->Advance(119999);
        before = ProgressWindow() != nullptr && ServerWaiting();
        Clock->Advance(1);
    });
    const QString text = OpenFailure(proxy);
    EXPECT_TRUE(before) << "the wait ended before its bound";
    EXPECT_EQ(Failure, TDBWaitFailure::NoAnswer);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Serverul %1 nu a raspuns in 120 secunde la cererea trimisa.").arg(Where(proxy))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nServerul PostgreSQL %1 nu a raspuns in 120 secunde; cererea "
                                             "a fost anulata si sesiunea inchisa.")
                                  .arg(Where(proxy))))
        << text.toStdString();
}

// Every path of the data layer to its server, over a session that goes
// silent at that path's statement: the wait is served and names the
// server; Renunt gives the statement up and says so. A code's text, which
// swallows its errors by design, comes back empty.
TEST_F(DBWait, EveryPathOfTheDataLayerIsServedAndGivenUp)
{
    QString text = QStringLiteral("nimic");
    const struct {
        const char* What;
        QString Trigger;
        std::function<void()> Run;
    } paths[] = {
        {"a query", QStringLiteral("zq_cale_query"),
         [&] {
             TTavrDBSQLTable q;
             q.SetConnection(Conn.get());
             q.SetSQL(QStringLiteral("SELECT 1 AS zq_cale_query"));
             q.Open();
         }},
        {"a direct command", QStringLiteral("zq_cale_direct"),
         [&] { Conn->ExecuteDirect(QStringLiteral("SELECT 1 AS zq_cale_direct")); }},
        {"a stored procedure", QStringLiteral("ZQTEST_ASTEAPTA"),
         [&] {
             TTavrDBStoredProc p;
             p.SetSqlConnection(Conn.get());
             p.SetProcName(QStringLiteral("pkg_zqtest.asteapta"));
             p.Params()[1].SetAsInteger(4243);
             p.ExecProc();
         }},
        {"a code's text", QStringLiteral("DODECODE"),
         [&] { text = GetTextFromServer(QStringLiteral("zqtest_pers"), QStringLiteral("codpers"), QStringLiteral("Nume"), 1,
                                        QStringLiteral(";"), false); }},
        {"a pooled connection's set-up", QStringLiteral(", RAVUVIVIV"),
         [&] { ConnectionPool().GetaFreeConnection(false); }},
    };
    const AtScopeEnd pool([] { ConnectionPool().Emptylist(); });
    for (const auto& path : paths) {
        SCOPED_TRACE(path.What);
        PgProxy proxy({PgProxy::Mode::Silent, path.Trigger});
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn, TestLogin::Erp);
        OpenThrough(proxy);
        QString notice;
        WaitScript script(*Clock);
        script.Then(Waiting(proxy), [&] {
            Clock->Advance(1000);
            ASSERT_NE(ProgressWindow(), nullptr);
            notice = ProgressWindow()->Mesaj->text();
            ProgressWindow()->oBtCancel->click();
        });
        Failure = TDBWaitFailure::None;
        try {
            path.Run();
        } catch (const EDBEngineError& e) {
            Failure = e.WaitFailure();
        }
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(notice, QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult 120 secunde...")
                              .arg(Where(proxy)));
        if (QLatin1String(path.What) == QLatin1String("a code's text"))
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        else
            EXPECT_EQ(Failure, TDBWaitFailure::Cancelled);
        CurrentSQLConnection = nullptr;
    }
}

// A server that drips its answer byte by byte: the windows are served all
// along, and the answer, once whole, is taken.
TEST_F(DBWait, ADrippingServerKeepsTheWindowsServed)
{
    PgProxy proxy({PgProxy::Mode::Drip, QStringLiteral("SEARCH_PATH"), 1, 2});
    QElapsedTimer real;
    real.start();
    OpenThrough(proxy);
    EXPECT_TRUE(Conn->Connected());
    EXPECT_GT(proxy.BytesSentAfter(), 10);
    // Served at least once for every few drops of the answer.
    EXPECT_GT(Ticks, proxy.BytesSentAfter() / 4);
}

// A connect to a server that never answers runs on a worker: Renunt gives
// it up at once, as the first statement's wait would be.
TEST_F(DBWait, RenuntGivesUpAConnectOnItsWorkerThread)
{
    SilentServer silent;
    Conn->Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    Conn->Params().SetValue(QStringLiteral("Port"), QString::number(silent.Port()));
    Conn->Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("600"));
    WaitScript script(*Clock);
    script.Then([] { return ServerWaiting(); },
                [&] {
                    Clock->Advance(1000);
                    ASSERT_NE(ProgressWindow(), nullptr);
                    EXPECT_TRUE(ProgressWindow()->Mesaj->text().startsWith(
                        QStringLiteral("Conectare la serverul 127.0.0.1:%1").arg(silent.Port())));
                    ProgressWindow()->oBtCancel->click();
                });
    try {
        OpenCompany();
        ADD_FAILURE() << "the connect ended without an error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::Cancelled) << e.Message().toStdString();
        EXPECT_TRUE(DBErrorText(e).startsWith(
            QStringLiteral("Ai oprit conectarea la serverul 127.0.0.1:%1 inainte sa raspunda.").arg(silent.Port())));
    }
}

// A long procedure on a worker thread against a server gone silent: Renunt
// cancels it there, and the error comes back with its kind.
TEST_F(DBWait, RenuntGivesUpAProcedureOnItsWorkerThread)
{
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("ZQTEST_ASTEAPTA")});
    OpenThrough(proxy);
    TTavrDBStoredProc proc;
    proc.SetSqlConnection(Conn.get());
    proc.SetProcName(QStringLiteral("pkg_zqtest.asteapta"));
    proc.Params()[1].SetAsInteger(4242);
    proc.RunOnThread = true;
    WaitScript script(*Clock);
    script.Then(Waiting(proxy), [&] {
        Clock->Advance(1000);
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_EQ(ProgressWindow()->Mesaj->text(),
                  QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult 120 secunde...")
                      .arg(Where(proxy)));
        ProgressWindow()->oBtCancel->click();
    });
    try {
        proc.ExecProc();
        ADD_FAILURE() << "the procedure ended without an error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::Cancelled) << e.Message().toStdString();
    }
    EXPECT_FALSE(Conn->Connected());
}

} // namespace
