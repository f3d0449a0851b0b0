// The data layer's waits for a database server on the user interface
// thread, on a clock the test advances: a server that takes the login and
// then goes silent at the session's set-up (SET SEARCH_PATH) keeps the
// windows served; past a second the progress window names the server and the
// bound at once, in Romanian; Renunt gives the statement up, the bound ends
// it, and either is said in Romanian before its detail; a call that reaches
// the session from a timer meanwhile is refused as busy; a server that drips
// its answer keeps the windows served too. Work lent to a worker (the
// connect, a long procedure) is given up by Renunt as well. A refresh shows
// no rows while it waits for the new ones.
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
#include "platform/db/DbConnectionParams.h"
#include "support/PgProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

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
    // Opens Q in a transaction (where the server makes each batch when it is
    // asked for: a cursor held past its commit would be made whole at once)
    // and expects the read to end at the bound in the silent server's words;
    // PastIt says what a read that went on shows. Rolls back what is left.
    void ExpectTheOpenEndsAtTheBound(TDataSet& Q, const char* PastIt)
    {
        Conn->StartTransaction();
        try {
            Q.Open();
            ADD_FAILURE() << PastIt << ": " << Q.RecordCount() << " rows";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::NoAnswer) << e.Message().toStdString();
            EXPECT_TRUE(DBErrorText(e).contains(QStringLiteral("nu a raspuns in 120 secunde")))
                << DBErrorText(e).toStdString();
        }
        if (Conn->Connected())
            Conn->Rollback();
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
    QString early, notice, busy, closeBusy;
    bool connectedAfterClose = false;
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
        // So is a timer's close: it would free the session under the
        // waiting statement.
        try {
            Conn->Close();
        } catch (const EDBEngineError& e) {
            closeBusy = e.SQLState();
        }
        connectedAfterClose = Conn->Connected();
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
    EXPECT_EQ(closeBusy, QStringLiteral("55006"));
    EXPECT_TRUE(connectedAfterClose);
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

// A timer that hands a pooled connection back, or empties the pool, while a
// statement on that connection waits for the server (in the event loop, or a
// procedure on a worker) is refused as busy: the connection stays in the
// pool, whole, and its statement still ends by Renunt.
TEST_F(DBWait, APooledConnectionWaitingForTheServerIsNotFreedByATimer)
{
    const struct {
        const char* What;
        std::function<void(TConnectionInstance*)> Free;
    } frees[] = {
        {"handed back", [](TConnectionInstance* c) { ConnectionPool().ReleaseConection(c); }},
        {"the pool emptied", [](TConnectionInstance*) { ConnectionPool().Emptylist(); }},
    };
    const struct {
        const char* What;
        QString Trigger;
        std::function<void(TConnectionInstance*)> Run;
    } statements[] = {
        {"a command in the event loop", QStringLiteral("zq_cale_pool"),
         [](TConnectionInstance* c) { c->ExecuteDirect(QStringLiteral("SELECT 1 AS zq_cale_pool")); }},
        {"a procedure on a worker", QStringLiteral("ZQTEST_ASTEAPTA"),
         [](TConnectionInstance* c) {
             TTavrDBStoredProc p;
             p.SetSqlConnection(c);
             p.SetProcName(QStringLiteral("pkg_zqtest.asteapta"));
             p.Params()[1].SetAsInteger(4244);
             p.RunOnThread = true;
             p.ExecProc();
         }},
    };
    const AtScopeEnd pool([] { ConnectionPool().Emptylist(); });
    for (const auto& statement : statements)
        for (const auto& path : frees) {
            SCOPED_TRACE(std::string(statement.What) + ", " + path.What);
            PgProxy proxy({PgProxy::Mode::Silent, statement.Trigger});
            Conn = std::make_unique<TTavrSQLConnection>();
            SetTestDbParams(*Conn, TestLogin::Erp);
            OpenThrough(proxy);
            TConnectionInstance* pooled = ConnectionPool().GetaFreeConnection(false);
            const int before = ConnectionPool().Count();
            QString refused;
            int after = -1;
            WaitScript script(*Clock);
            script.Then(Waiting(proxy), [&] {
                try {
                    path.Free(pooled);
                } catch (const EDBEngineError& e) {
                    refused = e.SQLState();
                }
                after = ConnectionPool().Count();
                Clock->Advance(1000);
                ASSERT_NE(ProgressWindow(), nullptr);
                ProgressWindow()->oBtCancel->click();
            });
            Failure = TDBWaitFailure::None;
            try {
                statement.Run(pooled);
            } catch (const EDBEngineError& e) {
                Failure = e.WaitFailure();
            }
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(refused, QStringLiteral("55006"));
            EXPECT_EQ(after, before);
            EXPECT_EQ(Failure, TDBWaitFailure::Cancelled);
            // Once the wait ended the connection is handed back as ever.
            ConnectionPool().ReleaseConection(pooled);
            EXPECT_EQ(ConnectionPool().Count(), before - 1);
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

// A wait inside another: a timer the outer wait (a web service's call, say)
// served runs a statement on a server gone silent. The outer wait's Renunt
// gives the inner exchange up at once (cancelled at the server, the session
// closed), not once its own bound passed.
TEST_F(DBWait, RenuntOfAnOuterWaitGivesUpTheExchangeInsideIt)
{
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("zq_inner_wait")});
    OpenThrough(proxy);
    TServerWait outer(QStringLiteral("ZevuRavoda"), QStringLiteral("Astept serviciul..."), true);
    WaitScript script(*Clock);
    script.Then(Waiting(proxy), [&] {
        Clock->Advance(1000);
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_EQ(ProgressWindow()->Mesaj->text(), QStringLiteral("Astept serviciul..."));
        ProgressWindow()->oBtCancel->click();
    });
    // Had the inner exchange gone on, its own bound ends it.
    script.Then([] { return true; }, [&] { Clock->Advance(120 * 1000); });
    std::optional<TDBWaitFailure> inner;
    const QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        try {
            Conn->ExecSQLScalar(QStringLiteral("SELECT 1 AS zq_inner_wait"));
            inner = TDBWaitFailure::None;
        } catch (const EDBEngineError& e) {
            inner = e.WaitFailure();
        }
    });
    EXPECT_EQ(outer.Run(), TServerWait::Cancelled);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(*inner, TDBWaitFailure::Cancelled);
    EXPECT_FALSE(Conn->Connected());
}

// A session of the ERP login that holds advisory locks a statement of the
// test's waits on, one for each point of the read the test holds, and lets
// them go one at a time: the statement's rows stop at each until the test
// moves the clock on.
class HeldRead {
public:
    explicit HeldRead(int Points)
    {
        SetTestDbParams(FHolder, TestLogin::Erp);
        FHolder.Open();
        FBase = FHolder.ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() * 10;
        for (int k = 0; k < Points; ++k)
            FHolder.ExecSQLScalar(QStringLiteral("SELECT 1 FROM pg_advisory_lock(:K)"), {FBase + k});
    }
    // Rows 1 .. Rows; the row at the middle of each span of Span rows waits
    // for its point.
    QString Sql(int Rows, int Span) const
    {
        return QStringLiteral("SELECT g, CASE WHEN g % %1 = %2 THEN (SELECT 1 FROM pg_advisory_lock(%3 + g / %1)) "
                              "END AS w FROM generate_series(1, %4) g")
            .arg(Span)
            .arg(Span / 2)
            .arg(FBase)
            .arg(Rows);
    }
    // The statement waits at point K.
    bool Held(int K)
    {
        return FHolder
                   .ExecSQLScalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT "
                                                 "granted AND objid = :K"),
                                  {FBase + K})
                   .toInt() > 0;
    }
    void Release(int K) { FHolder.ExecSQLScalar(QStringLiteral("SELECT pg_advisory_unlock(:K)"), {FBase + K}); }
    // The key of point K, for a statement that waits for it by itself.
    int Key(int K) const { return int(FBase + K); }
    // The server ends the session of backend Pid, as an administrator would.
    void EndSession(const QVariant& Pid)
    {
        FHolder.ExecSQLScalar(QStringLiteral("SELECT pg_terminate_backend(:P)"), {Pid});
    }

private:
    TTavrSQLConnection FHolder;
    qint64 FBase = 0;
};

// A large read comes batch by batch, each batch the answer to a statement
// of its own (through a server cursor), or row by row (a read on demand);
// the bound the notice names ("cel mult 120 secunde") holds for the read as
// a whole, as the operator is told: the read of an open, and the rest of a
// read on demand taken at once, as a table's open takes it. The server holds
// each point until the test, having moved the clock 70 s on, lets it go: no
// point comes near the bound, and the read ends at 120 s, in its second held
// point, said as the time-out. Only the wait of the part of the read a point
// falls in moves the clock: the server runs ahead of the reader (row by row,
// on demand, it reaches the next point while the first rows are still being
// read), and a read given up leaves its rows running on the server until the
// request to stop them comes.
TEST_F(DBWait, ALargeReadEndsAtTheBoundItsNoticeNamesHoweverManyBatchesItTakes)
{
    OpenCompany();
    for (const bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "the rest of a read on demand" : "the read of an open");
        if (!Conn->Connected())
            OpenCompany();
        HeldRead read(4);
        QString notice;
        const qint64 start = Clock->Now();
        int released = 0;
        bool rest = !onDemand; // the rest of the read is under way
        WaitScript script(*Clock);
        for (int k = 0; k < 4; ++k)
            script.Then([&, k] { return rest && ServerWaiting() && Conn->Connected() && read.Held(k); },
                        [&, k] {
                            ++released;
                            Clock->Advance(70 * 1000);
                            if (ProgressWindow())
                                notice = ProgressWindow()->Mesaj->text();
                            read.Release(k);
                        });
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        if (onDemand) {
            q.FetchOptions().Mode = fmOnDemand;
            q.FetchOptions().RowsetSize = 10;
            // The table takes the rest at once once its first rows are read.
            q.AfterOpen = [&](TDataSet*) { rest = true; };
        }
        q.SetSQL(read.Sql(20000, 5000));
        ExpectTheOpenEndsAtTheBound(q, "the read went on past the bound");
        EXPECT_EQ(released, 2);
        EXPECT_TRUE(notice.contains(QStringLiteral("cel mult 120 secunde"))) << notice.toStdString();
        EXPECT_EQ(Clock->Now() - start, 140 * 1000);
        EXPECT_FALSE(Conn->Connected());
    }
}

// A read on demand takes its rows a rowset at a time, as the reader asks for
// them: each rowset is a wait of its own, with the whole bound, and the time
// the reader spends between two rowsets is not the server's. Three rowsets,
// each held 70 s, with 100 s between them, all come. Each point is let go
// in the wait of the rowset it falls in (the server runs ahead).
TEST_F(DBWait, EachRowsetReadOnDemandHasTheWholeBound)
{
    OpenCompany();
    HeldRead read(3);
    int rowset = 0;
    WaitScript script(*Clock);
    for (int k = 0; k < 3; ++k)
        script.Then([&, k] { return rowset == k && ServerWaiting() && read.Held(k); },
                    [&, k] {
                        Clock->Advance(70 * 1000);
                        read.Release(k);
                    });
    TDBQuery q;
    q.SetConnection(Conn.get());
    q.FetchOptions().Mode = fmOnDemand;
    q.FetchOptions().RowsetSize = 5000;
    q.SetSQL(read.Sql(20000, 5000));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5000);
    for (const int rows : {10000, 15000}) {
        Clock->Advance(100 * 1000);
        ++rowset;
        EXPECT_TRUE(q.FetchNext());
        EXPECT_EQ(q.RecordCount(), rows);
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Clock->Now(), (3 * 70 + 2 * 100) * 1000);
    EXPECT_TRUE(Conn->Connected());
    q.Close();
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
}


// The rest of a read on demand, taken right after its first rows as a
// table's open takes it, is the rest of that one read: it has what the
// first rows left of the bound the notice names, not the bound anew. The
// first rows wait 70 s at their point; the open's handler then takes 100 s
// (the program's, not the server's); the rest is given up 50 s into its
// wait, at 120 s of waiting in all, said as the time-out.
TEST_F(DBWait, TheRestOfAReadOnDemandHasWhatItsFirstRowsLeftOfTheBound)
{
    OpenCompany();
    HeldRead read(3);
    const qint64 start = Clock->Now();
    bool rest = false;
    int releasedInRest = 0;
    QString notice;
    WaitScript script(*Clock);
    script.Then([&] { return ServerWaiting() && read.Held(0); },
                [&] {
                    Clock->Advance(70 * 1000);
                    read.Release(0);
                });
    script.Then([&] { return rest && ServerWaiting() && Conn->Connected() && read.Held(1); },
                [&] {
                    ++releasedInRest;
                    Clock->Advance(50 * 1000);
                    if (ProgressWindow())
                        notice = ProgressWindow()->Mesaj->text();
                    read.Release(1);
                });
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    q.FetchOptions().Mode = fmOnDemand;
    q.FetchOptions().RowsetSize = 5000;
    q.AfterOpen = [&](TDataSet*) {
        Clock->Advance(100 * 1000);
        rest = true;
    };
    q.SetSQL(read.Sql(15000, 5000));
    ExpectTheOpenEndsAtTheBound(q, "the rest of the read had the bound anew");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(releasedInRest, 1);
    EXPECT_TRUE(notice.contains(QStringLiteral("cel mult 120 secunde"))) << notice.toStdString();
    EXPECT_EQ(Clock->Now() - start, (70 + 100 + 50) * 1000);
    EXPECT_FALSE(Conn->Connected());
}

// A session the server ended is opened again by the next statement: the
// new session's set-up and that statement are one call, with the one bound
// the wait's notice names. A set-up step (the connection's own, after the
// connect) held 70 s and the statement held after it end at 120 s of the
// call, said once, as the time-out; the set-up ran once.
TEST_F(DBWait, AReopenedSessionsSetUpAndItsStatementShareOneBound)
{
    OpenCompany();
    HeldRead read(2);
    {
        TTavrSQLConnection other;
        SetTestDbParams(other, TestLogin::Erp);
        other.Open();
        const QVariant pid = Conn->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()"));
        other.ExecSQLScalar(QStringLiteral("SELECT pg_terminate_backend(:P)"), {pid});
    }
    // The statement that finds the session gone fails; the next one opens a new one.
    EXPECT_THROW(Conn->ExecSQLScalar(QStringLiteral("SELECT 1")), EDBEngineError);
    int setUps = 0;
    Conn->AfterConnect = [&](TDBConnection* c) {
        ++setUps;
        c->ExecSQLScalar(read.Sql(1, 2)); // waits at point 0
    };
    const qint64 start = Clock->Now();
    QString notice;
    WaitScript script(*Clock);
    script.Then([&] { return ServerWaiting() && read.Held(0); },
                [&] {
                    Clock->Advance(70 * 1000);
                    read.Release(0);
                });
    script.Then([&] { return ServerWaiting() && read.Held(1); },
                [&] {
                    Clock->Advance(50 * 1000);
                    if (ProgressWindow())
                        notice = ProgressWindow()->Mesaj->text();
                    read.Release(1);
                });
    int failures = 0;
    try {
        Conn->ExecSQLScalar(read.Sql(3, 2)); // waits at point 1
    } catch (const EDBEngineError& e) {
        ++failures;
        EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::NoAnswer) << e.Message().toStdString();
        EXPECT_TRUE(DBErrorText(e).startsWith(QStringLiteral("Serverul %1 nu a raspuns in 120 secunde")
                                                  .arg(ServerAddress(Conn->Params()))))
            << DBErrorText(e).toStdString();
    }
    EXPECT_EQ(failures, 1) << "the reopened session's statement had a bound of its own";
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(notice,
              QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult 120 secunde...")
                  .arg(ServerAddress(Conn->Params())));
    EXPECT_EQ(Clock->Now() - start, (70 + 50) * 1000);
    EXPECT_FALSE(Conn->Connected());
    Conn->AfterConnect = nullptr;
}

// A first open's set-up is one exchange with the one bound its notice
// names, as a reopen's is: a step of the connection's own (after the
// connect) held 70 s, then the company's SET SEARCH_PATH on a server gone
// silent, end at 120 s of the open, said once as the time-out.
TEST_F(DBWait, AFirstOpensSetUpStepsShareOneBound)
{
    HeldRead read(1);
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("SEARCH_PATH")});
    ASSERT_NE(proxy.Port(), 0);
    int setUps = 0;
    Conn->AfterConnect = [&](TDBConnection* c) {
        ++setUps;
        c->ExecSQLScalar(read.Sql(1, 2)); // waits at point 0
    };
    const qint64 start = Clock->Now();
    bool before = false, ended = false;
    WaitScript script(*Clock);
    script.Then([&] { return ServerWaiting() && read.Held(0); },
                [&] {
                    Clock->Advance(70 * 1000);
                    read.Release(0);
                });
    script.Then(Waiting(proxy), [&] {
        // Each wait's first few ms, spent blocked before its window, are real
        // time: the bound is met within them.
        Clock->Advance(50 * 1000 - 100);
        before = ServerWaiting() && !ServerWaitGivenUp();
        Clock->Advance(100);
        ended = ServerWaitGivenUp();
        if (!ended) // the step had a bound of its own: end it to show the fault, not hang
            Clock->Advance(3600 * 1000);
    });
    const QString text = OpenFailure(proxy);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(before) << "the set-up ended before the bound";
    EXPECT_TRUE(ended) << "the company's set-up step had a bound of its own";
    EXPECT_EQ(Failure, TDBWaitFailure::NoAnswer);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Serverul %1 nu a raspuns in 120 secunde").arg(Where(proxy))))
        << text.toStdString();
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(Clock->Now() - start, 120 * 1000);
    EXPECT_FALSE(Conn->Connected());
    Conn->AfterConnect = nullptr;
}

// A call to the database on either thread, the user interface's or a
// worker's (a long procedure): a server that goes silent is waited for at
// most the bound (a worker's on the steady clock) and given up by Renunt; a
// link broken mid-call, or a session the server itself ends mid-call, ends
// the call at once. Each is said in Romanian, the session is closed, and the
// next call opens a new one that works.
TEST_F(DBWait, ACallOnEitherThreadIsBoundedSaidAndGivenUp)
{
    enum class End { Renunt, Bound, LinkBroken, SessionEnded };
    const struct {
        const char* What;
        bool Worker;
        End How;
    } cases[] = {
        {"Renunt", false, End::Renunt},
        {"the bound", false, End::Bound},
        {"the link broken mid-call", false, End::LinkBroken},
        {"the session ended by the server mid-call", false, End::SessionEnded},
        {"Renunt, on a worker", true, End::Renunt},
        {"the bound, on a worker", true, End::Bound},
        {"the link broken mid-call, on a worker", true, End::LinkBroken},
        {"the session ended by the server mid-call, on a worker", true, End::SessionEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        HeldRead held(1);
        PgProxy proxy({c.How == End::LinkBroken ? PgProxy::Mode::Close : PgProxy::Mode::Silent,
                       c.How == End::SessionEnded ? QStringLiteral("zq_never_sent") : QStringLiteral("ZQTEST_ASTEAPTA")});
        ASSERT_NE(proxy.Port(), 0);
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn, TestLogin::Erp);
        // A worker waits on the steady clock: a short bound, asserted from below only.
        if (c.Worker && c.How == End::Bound)
            Conn->Params().SetValue(QStringLiteral("CommandTimeout"), QStringLiteral("2"));
        OpenThrough(proxy);
        const QVariant pid = Conn->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()"));
        const QString where = Where(proxy);
        WaitScript script(*Clock);
        if (c.How == End::Renunt)
            script.Then(Waiting(proxy), [&] {
                Clock->Advance(TServerWait::NoticeDelayMs);
                ASSERT_NE(ProgressWindow(), nullptr);
                ProgressWindow()->oBtCancel->click();
            });
        if (c.How == End::Bound && !c.Worker)
            script.Then(Waiting(proxy), [&] { Clock->Advance(120 * 1000); });
        if (c.How == End::SessionEnded)
            script.Then([&] { return ServerWaiting() && held.Held(0); }, [&] { held.EndSession(pid); });
        TTavrDBStoredProc proc;
        proc.SetSqlConnection(Conn.get());
        proc.SetProcName(QStringLiteral("pkg_zqtest.asteapta"));
        proc.Params()[1].SetAsInteger(held.Key(0));
        proc.RunOnThread = c.Worker;
        const qint64 start = Clock->Now();
        QElapsedTimer real;
        real.start();
        QString said;
        std::optional<EDBEngineError> failure;
        try {
            proc.ExecProc();
        } catch (const EDBEngineError& e) {
            failure = e;
            said = DBErrorText(e);
        }
        EXPECT_TRUE(script.Done());
        ASSERT_TRUE(failure.has_value()) << "the call ended without an error";
        switch (c.How) {
        case End::Renunt:
            EXPECT_EQ(failure->WaitFailure(), TDBWaitFailure::Cancelled);
            EXPECT_TRUE(said.startsWith(QStringLiteral("Ai oprit asteptarea raspunsului de la serverul %1.").arg(where)))
                << said.toStdString();
            EXPECT_EQ(Clock->Now() - start, TServerWait::NoticeDelayMs);
            break;
        case End::Bound:
            EXPECT_EQ(failure->WaitFailure(), TDBWaitFailure::NoAnswer);
            EXPECT_TRUE(said.startsWith(
                QStringLiteral("Serverul %1 nu a raspuns in %2 secunde").arg(where).arg(c.Worker ? 2 : 120)))
                << said.toStdString();
            if (c.Worker)
                EXPECT_GE(real.elapsed(), 2000);
            else
                EXPECT_EQ(Clock->Now() - start, 120 * 1000);
            break;
        case End::LinkBroken:
        case End::SessionEnded:
            EXPECT_EQ(failure->SQLState(), QStringLiteral("08006")) << failure->Message().toStdString();
            EXPECT_TRUE(said.startsWith(QStringLiteral("Legatura cu serverul PostgreSQL s-a intrerupt")))
                << said.toStdString();
            EXPECT_EQ(Clock->Now() - start, 0) << "the call waited on after the session was gone";
            break;
        }
        EXPECT_FALSE(Conn->Connected());
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42) << "the next session";
        CurrentSQLConnection = nullptr;
    }
}

} // namespace

// A refresh waits for its rows in the event loop, where a grid paints: the
// query and every cursor over its records show none meanwhile, never the
// places of the records read before over a store being filled anew; then
// the rows read, the query on the record it stood on.
TEST_F(DBWait, ARefreshWaitingForItsRowsShowsNoneMeanwhile)
{
    OpenCompany();
    TTavrSQLConnection holder;
    SetTestDbParams(holder, TestLogin::Erp);
    holder.Open();
    const qint64 key = holder.ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() * 10 + 9;
    TDBQuery q;
    q.SetConnection(Conn.get());
    // Row 6000, in the second batch, waits while the holder keeps the key.
    q.SetSQL(QStringLiteral("SELECT g, 'n' || g AS name, CASE WHEN g = 6000 THEN "
                            "(SELECT 1 FROM pg_advisory_xact_lock(%1)) END AS w FROM generate_series(1, 8000) g")
                 .arg(key));
    q.Open();
    q.Last();
    TMemTable clone;
    clone.CloneCursor(&q);
    ASSERT_EQ(clone.RecordCount(), 8000);
    holder.ExecSQLScalar(QStringLiteral("SELECT 1 FROM pg_advisory_lock(:K)"), {key});
    struct TSeen {
        int Count = -1;
        bool Eof = false;
        QVariant Name;
    } query, second;
    const auto look = [](TDataSet& ds, TSeen& seen) {
        seen.Count = ds.RecordCount();
        seen.Eof = ds.Eof();
        seen.Name = ds.FieldByName(QStringLiteral("name"))->Value();
    };
    WaitScript script(*Clock);
    script.Then(
        [&] {
            return ServerWaiting() &&
                   holder.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                                       "AND NOT granted AND objid = :K"),
                                        {key})
                           .toInt() > 0;
        },
        [&] {
            look(q, query);
            look(clone, second);
            holder.ExecSQLScalar(QStringLiteral("SELECT pg_advisory_unlock(:K)"), {key});
        });
    q.Refresh();
    EXPECT_TRUE(script.Done());
    for (const TSeen* seen : {&query, &second}) {
        EXPECT_EQ(seen->Count, 0);
        EXPECT_TRUE(seen->Eof);
        EXPECT_TRUE(seen->Name.isNull());
    }
    EXPECT_EQ(q.RecordCount(), 8000);
    EXPECT_EQ(q.RecNo(), 8000);
    EXPECT_EQ(q.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("n8000"));
    EXPECT_EQ(clone.RecordCount(), 8000);
}
