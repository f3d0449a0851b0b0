// What the operator is told after a wait for a database server ended early,
// on a clock the test advances: a commit whose answer never came may have
// been saved, so it is said as unknown, never as undone; an error raised by
// a timer during the wait (a call refused because the session waits) is
// shown once the wait is over, never as a message box inside it, where it
// would take no input.
#include "ErpTestSupport.h"
#include "core/ManualClock.h"
#include "core/ScriptedAnswers.h"
#include "core/WaitScript.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrWorkerCall.h"
#include "platform/PlatformState.h"
#include "support/PgProxy.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

namespace {

class DBWaitOutcome : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (IsSkipped())
            return;
        PlatformState.MakeDBWait = MakeServedDBWait;
        CoreState.TimerClock = Clock;
        InteractiveMode = true;
    }
    void OpenThrough(const PgProxy& Proxy)
    {
        Conn->Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        Conn->Params().SetValue(QStringLiteral("Port"), QString::number(Proxy.Port()));
        OpenCompany();
    }
    // Past the notice's delay, Renunt of the progress window.
    void PressRenunt()
    {
        Clock->Advance(TServerWait::NoticeDelayMs);
        ASSERT_NE(ProgressWindow(), nullptr);
        ProgressWindow()->oBtCancel->click();
    }

    TStateGuard Platform{PlatformState};
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
};

// The server took the COMMIT and its answer was lost: the rows are saved,
// and the operator must not be told the request was undone (saving again
// would write them twice). The same for the bound passing.
TEST_F(DBWaitOutcome, ACommitWhoseAnswerNeverCameIsSaidAsUnknown)
{
    for (const bool renunt : {true, false}) {
        SCOPED_TRACE(renunt ? "Renunt" : "the bound");
        const QString value = renunt ? QStringLiteral("renunt") : QStringLiteral("limita");
        TTavrSQLConnection direct;
        SetTestDbParams(direct, TestLogin::Erp);
        direct.SetAdmin(QStringLiteral("DEMO"));
        direct.SkipCreateTemps = true;
        direct.Open();
        TestDbAdmin(QStringLiteral("CREATE TABLE IF NOT EXISTS public.zq_saved_rows (v text); "
                                   "GRANT ALL ON public.zq_saved_rows TO %1")
                        .arg(TestDb(TestLogin::Erp).User));

        PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("COMMIT")});
        ASSERT_NE(proxy.Port(), 0);
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn, TestLogin::Erp);
        OpenThrough(proxy);
        WaitScript script(*Clock);
        // Once the server has saved the row (its answer never comes).
        const auto saved = [&] {
            try {
                TestDbAdmin(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM public.zq_saved_rows WHERE v = "
                                           "'%1') THEN RAISE EXCEPTION 'not yet'; END IF; END $$")
                                .arg(value));
                return true;
            } catch (const std::exception&) {
                return false;
            }
        };
        script.Then([&] { return proxy.Triggered() && ServerWaiting() && saved(); },
                    [&] {
                        if (renunt)
                            PressRenunt();
                        else
                            Clock->Advance(120 * 1000);
                    });
        Conn->StartTransaction();
        Conn->ExecSQL(QStringLiteral("INSERT INTO public.zq_saved_rows VALUES (:V)"), {value});
        QString text, state;
        try {
            Conn->Commit();
            ADD_FAILURE() << "the commit ended without an error";
        } catch (const EDBEngineError& e) {
            text = DBErrorText(e);
            state = e.SQLState();
        }
        EXPECT_TRUE(script.Done());
        // The server did save the row.
        EXPECT_EQ(direct.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM public.zq_saved_rows WHERE v = :V"), {value})
                      .toLongLong(),
                  1);
        EXPECT_EQ(state, QStringLiteral("08007"));
        EXPECT_TRUE(text.contains(QStringLiteral("Nu se stie daca tranzactia a fost salvata"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("cererea a fost anulata"))) << text.toStdString();
        // The next statement opens a new session and reads the saved row.
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM public.zq_saved_rows WHERE v = :V"), {value})
                      .toLongLong(),
                  1);
        EXPECT_EQ(Conn->TransactionLevel(), 0);
        CurrentSQLConnection = nullptr;
    }
}

// Renunt inside a transaction the program opened: the work is undone at the
// server, the caller's rollback is quiet, and the next statement runs in a
// new session outside any transaction.
TEST_F(DBWaitOutcome, RenuntInsideATransactionLeavesTheConnectionUsable)
{
    TestDbAdmin(QStringLiteral("CREATE TABLE IF NOT EXISTS public.zq_tx_given_up (v text); "
                               "GRANT ALL ON public.zq_tx_given_up TO %1")
                    .arg(TestDb(TestLogin::Erp).User));

    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("zq_tx_second")});
    OpenThrough(proxy);
    WaitScript script(*Clock);
    script.Then([&] { return proxy.Triggered() && ServerWaiting(); }, [&] { PressRenunt(); });
    Conn->StartTransaction();
    Conn->StartTransaction(); // a savepoint, as nested work makes
    Conn->ExecSQL(QStringLiteral("INSERT INTO public.zq_tx_given_up VALUES ('inainte')"));
    TDBWaitFailure failure = TDBWaitFailure::None;
    try {
        Conn->ExecSQL(QStringLiteral("INSERT INTO public.zq_tx_given_up SELECT 'zq_tx_second'"));
    } catch (const EDBEngineError& e) {
        failure = e.WaitFailure();
        // The callers undo both levels, as they do after any error.
        EXPECT_NO_THROW(Conn->Rollback());
        EXPECT_NO_THROW(Conn->Rollback());
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(failure, TDBWaitFailure::Cancelled);
    EXPECT_EQ(Conn->TransactionLevel(), 0);
    // A new session; nothing of the old one was kept.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM public.zq_tx_given_up")).toLongLong(), 0);
    CurrentSQLConnection = nullptr;
}

// A timer served during the wait reaches the waiting session and is refused
// as busy: the global handler's message waits for the wait's end, then shows.
TEST_F(DBWaitOutcome, AnErrorOfATimerDuringTheWaitIsShownAfterIt)
{
    InstallGlobalExceptionHandler();
    PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("SEARCH_PATH")});
    WaitScript script(*Clock);
    bool fired = false, insideWait = false, afterWait = false;
    QString shown;
    script.Then([&] { return proxy.Triggered() && ServerWaiting(); },
                [&] {
                    QTimer::singleShot(0, [&] {
                        fired = true;
                        Conn->ExecSQLScalar(QStringLiteral("SELECT 1"));
                    });
                });
    script.Then([&] { return fired; },
                [&] {
                    // Had the handler opened its box inside the wait, this
                    // step would run from within the box's own loop.
                    if (auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget())) {
                        insideWait = true;
                        static_cast<QDialog*>(box)->reject();
                    }
                    PressRenunt();
                });
    script.Then([&] { return !ServerWaiting() && qobject_cast<TMessageForm*>(QApplication::activeModalWidget()); },
                [&] {
                    auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
                    afterWait = true;
                    shown = box->CurrentMess;
                    static_cast<QDialog*>(box)->reject();
                });
    try {
        OpenThrough(proxy);
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::Cancelled);
    }
    while (!script.Done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(insideWait) << "a message box opened inside the wait";
    EXPECT_TRUE(afterWait);
    EXPECT_TRUE(shown.contains(QStringLiteral("Conexiunea este ocupata"))) << shown.toStdString();
    CurrentSQLConnection = nullptr;
}

// A wait with a bound of its own (a web service's call, say) serves a timer
// that runs a statement on a database gone silent; the outer wait ends for
// good, by its bound or by the operator's Renunt on its notice, and gives
// the statement up. The operator hears of it once, from the outer wait's
// caller: the statement's failure reaches the global handler and shows no
// second message (which would call a time-out a cancel, or tell of the one
// Renunt twice). The same for a connect on its worker (work with a Renunt
// of its own) and for a statement run on a worker; and the same inside a
// call on a worker, whose own Renunt asks its work to give itself up and
// gives up what runs inside its wait before that wait counts as ended. Only
// the give-up goes unsaid: a failure of its own that another session meets
// in the same wait after the bound or Renunt (its answer past the size
// bound, its link broken) is said. Inside a call on a worker a statement
// begun after its Renunt is given up as it begins, unless what it meets is
// there at once: there the link breaks before the statement, as a server
// that broke it while the operator waited.
TEST_F(DBWaitOutcome, AStatementGivenUpByTheWaitAroundItShowsNoSecondMessage)
{
    InstallGlobalExceptionHandler();
    // The inner work: a statement on a server gone silent, a connect to a
    // server that never answers, or that statement run on a worker.
    enum class Inner { Statement, Connect, Worker };
    const struct {
        const char* What;
        bool Bound; // the outer wait ends at its bound, else by Renunt
        Inner Work;
        // Then another session, through a server that misbehaves so, fails
        // of its own (Silent: no other session).
        PgProxy::Mode Own;
        const char* Said; // the one message shown, or none
        // The outer wait is a call on a worker, given up by its own Renunt.
        bool OnWorker = false;
    } cases[] = {
        {"the outer wait's bound", true, Inner::Statement, PgProxy::Mode::Silent, nullptr},
        {"Renunt of the outer wait", false, Inner::Statement, PgProxy::Mode::Silent, nullptr},
        {"the outer wait's bound, given up in a connect", true, Inner::Connect, PgProxy::Mode::Silent, nullptr},
        {"Renunt of the outer wait, given up in a connect", false, Inner::Connect, PgProxy::Mode::Silent, nullptr},
        {"the outer wait's bound, given up on a worker", true, Inner::Worker, PgProxy::Mode::Silent, nullptr},
        {"Renunt of the outer wait, given up on a worker", false, Inner::Worker, PgProxy::Mode::Silent, nullptr},
        {"Renunt of the outer wait, then another session's link broken", false, Inner::Statement,
         PgProxy::Mode::Close, "Legatura cu serverul PostgreSQL s-a intrerupt"},
        {"the outer wait's bound, then another session's answer too large", true, Inner::Statement,
         PgProxy::Mode::Huge, "depaseste"},
        {"the outer wait's bound, then another session's link broken", true, Inner::Statement, PgProxy::Mode::Close,
         "Legatura cu serverul PostgreSQL s-a intrerupt"},
        {"Renunt of a call on a worker", false, Inner::Statement, PgProxy::Mode::Silent, nullptr, true},
        {"Renunt of a call on a worker, given up in a connect", false, Inner::Connect, PgProxy::Mode::Silent, nullptr,
         true},
        {"Renunt of a call on a worker, given up on a worker", false, Inner::Worker, PgProxy::Mode::Silent, nullptr,
         true},
        {"Renunt of a call on a worker, then another session's link broken", false, Inner::Statement,
         PgProxy::Mode::Close, "Legatura cu serverul PostgreSQL s-a intrerupt", true},
    };
    SilentServer silent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("zq_inner_bound")});
        OpenThrough(proxy);
        const bool own = c.Own != PgProxy::Mode::Silent;
        PgProxy failing({c.Own, QStringLiteral("zq_own_failure")});
        TDBConnection other;
        SetProxyDbParams(other, failing.Port());
        other.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
        other.Open();
        TTavrSQLConnection connecting;
        SetProxyDbParams(connecting, silent.Port(), TestLogin::Erp);
        std::optional<SilentWorkerCall> worker;
        if (c.OnWorker)
            worker.emplace();
        std::optional<EDBEngineError> inner;
        // Every box the global handler opens is noted and closed.
        std::optional<ScriptedAnswers> boxes(std::in_place, QStringList());
        {
            WaitScript script(*Clock);
            // The inner work waits: its statement reached the server, or
            // its connect's wait runs inside the outer one.
            script.Then(
                [&] {
                    if (worker && !worker->Waiting())
                        return false;
                    switch (c.Work) {
                    case Inner::Connect: return CoreState.ServerWaits >= 2;
                    case Inner::Worker: return proxy.Triggered() && CoreState.ServerWaits >= 2;
                    case Inner::Statement: break;
                    }
                    return proxy.Triggered() && ServerWaiting();
                },
                        [&] {
                            if (c.Bound) {
                                Clock->Advance(5000);
                            } else {
                                Clock->Advance(TServerWait::NoticeDelayMs);
                                ASSERT_NE(ProgressWindow(), nullptr);
                                ProgressWindow()->oBtCancel->click();
                            }
                        });
            const QObject scope;
            QTimer::singleShot(0, &scope, [&] {
                try {
                    const QString statement = QStringLiteral("SELECT 1 AS zq_inner_bound");
                    switch (c.Work) {
                    case Inner::Connect: connecting.Open(); break;
                    case Inner::Statement: Conn->ExecSQLScalar(statement); break;
                    case Inner::Worker:
                        RunOnWorker(*Conn, [&] { Conn->ExecSQLScalar(statement); }, DBWaitCaption,
                                    QStringLiteral("Astept serverul..."));
                        break;
                    }
                } catch (const EDBEngineError& e) {
                    inner = e;
                    if (!own)
                        throw;
                }
                // The link breaks before the statement: broken only when the
                // proxy's thread got to the statement, it would be met only
                // if a busy machine let that thread run within the driver's
                // first moment of the wait, past which the statement is
                // given up as it begins.
                if (c.OnWorker) {
                    EXPECT_TRUE(failing.Cut());
                }
                other.ExecSQLScalar(QStringLiteral("SELECT 1 AS zq_own_failure"));
            });
            if (worker) {
                worker->RunUntilRenunt();
            } else {
                TServerWait outer(QStringLiteral("ZevuRavoda"), QStringLiteral("Astept serviciul..."), true, 5000);
                EXPECT_EQ(outer.Run(), c.Bound ? TServerWait::TimedOut : TServerWait::Cancelled);
            }
        }
        // What the waits held comes up from the event loop, before this.
        ServeQueued();
        const QStringList shown = boxes->Texts;
        boxes.reset();
        ASSERT_TRUE(inner.has_value());
        if (c.Work == Inner::Connect) {
            EXPECT_EQ(inner->ConnectFailure(), TDBConnectFailure::Cancelled) << inner->Message().toStdString();
            EXPECT_FALSE(connecting.Connected());
        } else {
            EXPECT_EQ(inner->WaitFailure(), TDBWaitFailure::Cancelled) << inner->Message().toStdString();
            EXPECT_FALSE(Conn->Connected());
        }
        if (!c.Said) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(shown[0].contains(QLatin1String(c.Said))) << shown[0].toStdString();
        }
        // The next row opens through a proxy of its own.
        Conn->Close();
    }
    CurrentSQLConnection = nullptr;
}

// A call on a worker given up by its Renunt whose work does not end at once
// (a step that no longer waits for a server, or a server whose answer
// comes just then), with a statement of another session run by a timer
// inside its wait, on a server gone silent. Begun before Renunt, the
// statement is given up with the call and says nothing of its own, its
// words left to the call's caller; begun after Renunt, it is given up as it
// begins, never running to its own bound while the Renunt shown does
// nothing. When the call's end is known: a call that tells of its give-up
// covers the statement's; one whose work came through anyway, or failed of
// its own, tells of no give-up, and the statement's is said then, once.
TEST_F(DBWaitOutcome, AStatementGivenUpInsideACallOnAWorkerIsNeverLostNorHeld)
{
    InstallGlobalExceptionHandler();
    OpenCompany();
    enum class End { Through, OwnFailure, GivenUp };
    const struct {
        const char* What;
        bool AfterRenunt; // the statement begins after Renunt
        End Work;
        bool Said; // the statement's give-up is said once, after the call
    } cases[] = {
        {"begun before Renunt, the work comes through", false, End::Through, true},
        {"begun before Renunt, the work fails of its own", false, End::OwnFailure, true},
        {"begun after Renunt, the work comes through", true, End::Through, true},
        {"begun after Renunt, the work fails of its own", true, End::OwnFailure, true},
        {"begun after Renunt, the work then given up", true, End::GivenUp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("zq_inside_worker")});
        TDBConnection other;
        SetProxyDbParams(other, proxy.Port());
        other.Open();
        std::atomic<bool> released{false};
        std::optional<EDBEngineError> inner;
        bool innerEnded = false;
        const QObject scope;
        const auto runInner = [&] {
            QTimer::singleShot(0, &scope, [&] {
                const AtScopeEnd ended([&] { innerEnded = true; });
                try {
                    other.ExecSQLScalar(QStringLiteral("SELECT 1 AS zq_inside_worker"));
                } catch (const EDBEngineError& e) {
                    inner = e;
                    throw;
                }
            });
        };
        std::optional<ScriptedAnswers> boxes(std::in_place, QStringList());
        {
            WaitScript script(*Clock);
            script.Then(
                [&] { return c.AfterRenunt ? ServerWaiting() : proxy.Triggered() && CoreState.ServerWaits >= 2; },
                [&] { PressRenunt(); });
            if (c.AfterRenunt) {
                script.Then([] { return true; }, runInner);
                script.Then([&] { return innerEnded || (proxy.Triggered() && CoreState.ServerWaits >= 2); },
                            [&] {
                                EXPECT_TRUE(innerEnded) << "a wait begun after Renunt ran on to its bound";
                                if (!innerEnded)
                                    Clock->Advance(3600 * 1000);
                            });
            } else {
                runInner();
            }
            script.Then([&] { return innerEnded; }, [&] { released = true; });
            try {
                RunOnWorker(
                    *Conn,
                    [&] {
                        while (!released)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        switch (c.Work) {
                        case End::Through: break;
                        case End::OwnFailure: throw Exception(QStringLiteral("zq_own_failure"));
                        case End::GivenUp: Conn->ExecSQLScalar(QStringLiteral("SELECT 1")); break;
                        }
                    },
                    DBWaitCaption, QStringLiteral("Astept serverul..."));
                EXPECT_EQ(c.Work, End::Through);
            } catch (const EDBEngineError& e) {
                EXPECT_EQ(c.Work, End::GivenUp);
                EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::Cancelled) << e.Message().toStdString();
            } catch (const Exception& e) {
                EXPECT_EQ(c.Work, End::OwnFailure);
                EXPECT_EQ(e.Message(), QStringLiteral("zq_own_failure"));
            }
            EXPECT_TRUE(script.Done());
        }
        // What the waits held comes up from the event loop, before this.
        ServeQueued();
        const QStringList shown = boxes->Texts;
        boxes.reset();
        ASSERT_TRUE(inner.has_value());
        EXPECT_EQ(inner->WaitFailure(), TDBWaitFailure::Cancelled) << inner->Message().toStdString();
        if (c.Said) {
            ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(shown[0].contains(QStringLiteral("Ai oprit asteptarea"))) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
        }
        // The next row starts on a healthy session.
        Conn->Close();
        OpenCompany();
    }
    CurrentSQLConnection = nullptr;
}

// The change log a save writes (WritePassModifLog), run by a timer inside
// a wait, on a session whose server goes silent at the write: given up with
// that wait (its bound, its Renunt), the write says nothing of its own, the
// wait's caller says it; a failure of its own (the link broken) is said
// once, after the wait, never in a box inside it, where the box would take
// no input. The rows stay for the next save either way.
TEST_F(DBWaitOutcome, AChangeLogWrittenInsideAWaitSaysOnlyItsOwnFailureAfterIt)
{
    InstallGlobalExceptionHandler();
    enum class End { Bound, Renunt, OwnFailure };
    const struct {
        const char* What;
        End How;
    } cases[] = {
        {"the wait's bound", End::Bound},
        {"Renunt of the wait", End::Renunt},
        {"the link broken at the write", End::OwnFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const bool own = c.How == End::OwnFailure;
        PgProxy proxy({own ? PgProxy::Mode::Close : PgProxy::Mode::Silent, QStringLiteral("Pass_MODIF")});
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn, TestLogin::Erp);
        OpenThrough(proxy);
        TMemTable log;
        MakeChangeLog(log);
        ChangeLogTable = &log;
        bool written = false, insideWait = false;
        std::optional<ScriptedAnswers> boxes(std::in_place, QStringList());
        boxes->OnShown = [&](TMessageForm*, int) { insideWait = insideWait || ServerWaiting(); };
        {
            TServerWait outer(QStringLiteral("ZevuRavoda"), QStringLiteral("Astept serviciul..."), true, 5000);
            WaitScript script(*Clock);
            if (!own)
                script.Then([&] { return proxy.Triggered() && CoreState.ServerWaits >= 2; },
                            [&] {
                                if (c.How == End::Bound)
                                    Clock->Advance(5000);
                                else
                                    PressRenunt();
                            });
            const QObject scope;
            QTimer::singleShot(0, &scope, [&] {
                WritePassModifLog(QStringLiteral("ABC"), 1);
                written = true;
                outer.Finish(); // the work the wait was for ended meanwhile
            });
            const TServerWait::TEnd end = outer.Run();
            EXPECT_EQ(end, c.How == End::Bound    ? TServerWait::TimedOut
                           : c.How == End::Renunt ? TServerWait::Cancelled
                                                  : TServerWait::Done);
            EXPECT_TRUE(script.Done());
        }
        // What the waits held comes up from the event loop, before this.
        ServeQueued([&] { return !own || !boxes->Texts.isEmpty(); });
        const QStringList shown = boxes->Texts;
        boxes.reset();
        EXPECT_TRUE(written);
        EXPECT_FALSE(insideWait) << "a message box opened inside the wait";
        if (own) {
            ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(shown[0].contains(QStringLiteral("Eroare la salvare NotifyModif pentru tabela \"ABC\"")))
                << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
        }
        EXPECT_EQ(log.RecordCount(), 3);
        ChangeLogTable = nullptr;
        CurrentSQLConnection = nullptr;
    }
}

// A statement that rightly takes longer (or reads more) than the default
// bounds: the installation raises them in DBParams.ini, as it chooses the
// link's encryption there, and the failure's words say where. A bound past
// what the waits' millisecond timers count is cut to the most they count,
// never wrapped to no bound at all.
TEST_F(DBWaitOutcome, TheBoundsOfAWaitAreRaisedInDBParamsAndStayBounds)
{
    const struct {
        const char* Ini;
        int Seconds;
        qint64 Bytes;
    } cases[] = {
        {"[POSTGRESQL]\r\nCOMMANDTIMEOUT=600\r\nMAXANSWERMB=2048\r\n", 600, qint64(2048) * 1024 * 1024},
        {"[POSTGRESQL]\r\nCOMMANDTIMEOUT=3000000\r\n", std::numeric_limits<int>::max() / 1000,
         qint64(DefaultMaxAnswerMB) * 1024 * 1024},
    };
    TempExeFolder exe;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ini);
        exe.Write(QStringLiteral("DBParams.ini"), c.Ini);
        Conn = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*Conn, TestLogin::Erp);
        OpenCompany();
        EXPECT_EQ(CommandTimeoutSeconds(Conn->Params()), c.Seconds);
        EXPECT_EQ(MaxAnswerBytes(Conn->Params()), c.Bytes);
        CurrentSQLConnection = nullptr;
    }
    // What the operator reads names the setting.
    const struct {
        TDBWaitFailure Failure;
        const char* Setting;
    } words[] = {{TDBWaitFailure::NoAnswer, "COMMANDTIMEOUT (secunde) in DBParams.ini"},
                 {TDBWaitFailure::TooLarge, "MAXANSWERMB (megaocteti) in DBParams.ini"}};
    for (const auto& w : words) {
        EDBEngineError e(QStringLiteral("detaliu"), QStringLiteral("57014"));
        e.SetWaitFailure(w.Failure, {QStringLiteral("h:5432"), QString(), QString(), 120}, 512 * 1024 * 1024);
        EXPECT_TRUE(DBErrorText(e).contains(QLatin1String(w.Setting))) << DBErrorText(e).toStdString();
    }
}

} // namespace
