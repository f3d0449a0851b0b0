// A wait for a server on the user interface thread, on a clock the test
// advances: its notice shows its own text from the first paint; what the
// window system asks meanwhile that would open a window (a close, the end
// of the session, a change of theme) is held back and asked again after the
// wait, from the event loop; input still queued when the wait ends is
// dropped; a wait of several steps keeps one bound; Renunt with a handler
// lets the work end itself; what is held for the end of the waits never
// runs inside a later one. The tests' script of a wait fails a stuck wait
// and ends it, never hangs.
#include "ManualClock.h"
#include "PostedClick.h"
#include "WaitScript.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// A window that counts the requests to close it and refuses them (so that
// the end of the session never ends the test program).
class RefusingWindow : public QWidget {
public:
    int Closes = 0;
    int Themes = 0;

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        ++Closes;
        Event->ignore();
    }
    bool event(QEvent* Event) override
    {
        Themes += Event->type() == QEvent::ThemeChange;
        return QWidget::event(Event);
    }
};

// The texts the progress window's message showed whenever it was painted,
// from the window's first paint on.
class PaintedTexts : public QObject {
public:
    PaintedTexts() { qApp->installEventFilter(this); }
    ~PaintedTexts() override { qApp->removeEventFilter(this); }
    QStringList Texts;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && ProgressWindow() && Watched == ProgressWindow()->Mesaj)
            Texts << ProgressWindow()->Mesaj->text();
        return false;
    }
};

class ServerWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InteractiveMode = true;
        CoreState.TimerClock = Clock;
    }
    // Runs the wait with During called from its event loop first.
    TServerWait::TEnd RunWith(TServerWait& Wait, const std::function<void()>& During)
    {
        QTimer::singleShot(0, During);
        return Wait.Run();
    }

    TStateGuard State{CoreState};
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
};

} // namespace

TEST_F(ServerWaitTest, TheNoticeShowsItsOwnTextFromTheFirstPaint)
{
    const QString notice = QStringLiteral("Astept raspunsul de la Serviciu (h:1), cel mult 5 secunde...");
    TServerWait wait(QStringLiteral("Serviciu"), notice, true, 5000);
    QStringList painted;
    RunWith(wait, [&] {
        const PaintedTexts texts;
        Clock->Advance(TServerWait::NoticeDelayMs);
        ASSERT_NE(ProgressWindow(), nullptr);
        ProgressWindow()->Mesaj->repaint();
        QCoreApplication::processEvents();
        painted = texts.Texts;
        EXPECT_EQ(ProgressWindow()->Mesaj->text(), notice);
        wait.Finish();
    });
    EXPECT_FALSE(painted.isEmpty());
    for (const QString& text : painted)
        EXPECT_EQ(text, notice);
}

TEST_F(ServerWaitTest, WindowSystemRequestsAreHeldAndAskedAgainAfterTheWait)
{
    RefusingWindow window;
    window.show();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    bool closed = true, ended = true;
    {
        TServerWait wait(QStringLiteral("Serviciu"), QString(), true, 5000);
        RunWith(wait, [&] {
            closed = handle->close();
            QCoreApplication::postEvent(handle, new QEvent(QEvent::ThemeChange));
            QEvent quit(QEvent::Quit); // the end of the session, as the window system sends it
            QCoreApplication::sendEvent(qApp, &quit);
            ended = quit.isAccepted();
            QCoreApplication::processEvents();
            EXPECT_EQ(window.Closes, 0) << "the close reached the window inside the wait";
            EXPECT_EQ(window.Themes, 0);
            wait.Finish();
        });
        EXPECT_EQ(window.Closes, 0);
    }
    EXPECT_FALSE(closed);
    EXPECT_FALSE(ended);
    // Not from the code that waited: from the event loop, after it.
    EXPECT_EQ(window.Closes, 0);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window.Closes, 2) << "the close and the session's end each ask the window";
    EXPECT_EQ(window.Themes, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ServerWaitTest, InputQueuedWhenTheWaitEndsIsDropped)
{
    QPushButton other(QStringLiteral("Salveaza"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    {
        TServerWait wait(QStringLiteral("Serviciu"), QStringLiteral("Astept..."), true, 5000);
        RunWith(wait, [&] {
            PostClick(&other); // served in the wait: dropped
            QCoreApplication::processEvents();
            Clock->Advance(TServerWait::NoticeDelayMs);
            PostClick(&other); // still queued as the wait ends
            wait.Finish();
        });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ProgressWindow(), nullptr);
    PostClick(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1) << "after the wait the window takes input again";
}

// A wait of several steps (an exchange's reads): each Finish ends a step,
// one before its Run ends it at once, and the bound counts from the start
// over all of them; past it every Run answers so at once.
TEST_F(ServerWaitTest, AWaitOfSeveralStepsKeepsOneBound)
{
    TServerWait wait(QStringLiteral("Serviciu"), QString(), true, 3000);
    wait.Finish();
    EXPECT_EQ(wait.Run(), TServerWait::Done);
    EXPECT_EQ(RunWith(wait,
                      [&] {
                          Clock->Advance(2000);
                          wait.Finish();
                      }),
              TServerWait::Done);
    EXPECT_EQ(RunWith(wait,
                      [&] {
                          Clock->Advance(999);
                          wait.Finish();
                      }),
              TServerWait::Done);
    EXPECT_EQ(RunWith(wait, [&] { Clock->Advance(1); }), TServerWait::TimedOut);
    EXPECT_EQ(wait.Run(), TServerWait::TimedOut);
    wait.Finish();
    EXPECT_EQ(wait.Run(), TServerWait::TimedOut);
}

// Renunt with a handler: the handler gives the work up, and the wait lasts
// until the work says it ended.
TEST_F(ServerWaitTest, RenuntWithAHandlerWaitsForTheWorkToEnd)
{
    TServerWait wait(QStringLiteral("Serviciu"), QStringLiteral("Astept..."), true);
    int cancels = 0;
    wait.OnCancel = [&] { ++cancels; };
    const TServerWait::TEnd end = RunWith(wait, [&] {
        Clock->Advance(TServerWait::NoticeDelayMs);
        ASSERT_NE(ProgressWindow(), nullptr);
        ProgressWindow()->oBtCancel->click();
        EXPECT_EQ(cancels, 1);
        QTimer::singleShot(0, [&] { wait.Finish(); });
    });
    EXPECT_EQ(end, TServerWait::Done);
    EXPECT_EQ(cancels, 1);
}

// A wait inside another (a timer the outer wait served waits for a server in
// turn): the outer wait's Renunt, and its bound, give the inner wait up at
// once, its handler first where it has one, and then end the outer one; the
// inner wait's own bound (a minute here) never comes into it.
TEST_F(ServerWaitTest, RenuntOrTheBoundOfAWaitGivesUpTheWaitsInsideIt)
{
    for (const bool renunt : {true, false}) {
        for (const bool handler : {false, true}) {
            SCOPED_TRACE(std::string(renunt ? "Renunt" : "the bound") + (handler ? ", a handler" : ""));
            const QObject scope;
            TServerWait outer(QStringLiteral("Serviciu"), QStringLiteral("Astept serviciul..."), true, 5000);
            std::optional<TServerWait::TEnd> inner;
            int cancels = 0;
            const TServerWait::TEnd end = RunWith(outer, [&] {
                TServerWait nested(QStringLiteral("Baza"), QStringLiteral("Astept baza..."), true, 60000);
                if (handler)
                    nested.OnCancel = [&] {
                        ++cancels;
                        nested.Finish(); // the work ended at once
                    };
                inner = RunWith(nested, [&] {
                    Clock->Advance(TServerWait::NoticeDelayMs);
                    ASSERT_NE(ProgressWindow(), nullptr);
                    if (renunt)
                        ProgressWindow()->oBtCancel->click();
                    else
                        Clock->Advance(4000);
                    // Had the inner wait gone on, its own bound ends it.
                    QTimer::singleShot(0, &scope, [&] { Clock->Advance(60000); });
                });
            });
            ASSERT_TRUE(inner.has_value());
            EXPECT_EQ(*inner, handler ? TServerWait::Done : TServerWait::Cancelled);
            EXPECT_EQ(cancels, handler ? 1 : 0);
            EXPECT_EQ(end, renunt ? TServerWait::Cancelled : TServerWait::TimedOut);
        }
    }
}

// A call whose Renunt asks its work to give itself up (a call on a worker)
// serves a timer that waits for a server in turn after that Renunt: the
// inner wait is given up as it begins, its handler called at once where it
// has one, never running to its own bound (a minute here) while the Renunt
// shown does nothing. What work given up inside a wait leaves to that
// wait's caller (LeftToServerWait) goes with the give-up the caller tells
// of, or with the wait's own end for good, and is said after the waits when
// the wait's work came through after all: never lost, never said twice.
TEST_F(ServerWaitTest, AWaitGivenUpGivesUpWhatBeginsInsideItAndKeepsWhatItsWorkLeftUnsaid)
{
    enum class End { CameThrough, GiveUpSaid, RenuntEnded };
    const struct {
        const char* What;
        bool InnerHandler;
        End Outer;
        int Said; // how often what the inner work left unsaid is said
    } cases[] = {
        {"the work came through", false, End::CameThrough, 1},
        {"the work came through, the inner wait with a handler", true, End::CameThrough, 1},
        {"the caller tells of the give-up", false, End::GiveUpSaid, 0},
        {"Renunt ended the wait, no handler", false, End::RenuntEnded, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QObject scope;
        int said = 0, innerCancels = 0;
        bool left = false;
        std::optional<TServerWait::TEnd> inner;
        EXPECT_FALSE(LeftToServerWait([&] { ++said; })) << "no wait given up runs";
        {
            TServerWait outer(QStringLiteral("Baza"), QStringLiteral("Astept baza..."), true);
            if (c.Outer != End::RenuntEnded)
                outer.OnCancel = [] {}; // the work gives itself up in its own time
            // The inner work: a timer's wait for a server, then what it
            // leaves unsaid as given up.
            const auto innerWork = [&] {
                TServerWait nested(QStringLiteral("Serviciu"), QStringLiteral("Astept serviciul..."), true, 60000);
                if (c.InnerHandler)
                    nested.OnCancel = [&] {
                        ++innerCancels;
                        nested.Finish();
                    };
                // Had the inner wait gone on, its own bound ends it.
                QTimer::singleShot(0, &scope, [&] { Clock->Advance(60000); });
                inner = nested.Run();
                left = LeftToServerWait([&] { ++said; });
            };
            const TServerWait::TEnd end = RunWith(outer, [&] {
                Clock->Advance(TServerWait::NoticeDelayMs);
                ASSERT_NE(ProgressWindow(), nullptr);
                if (c.Outer == End::RenuntEnded) {
                    // The inner wait runs when Renunt comes.
                    QTimer::singleShot(0, &scope, [&] { ProgressWindow()->oBtCancel->click(); });
                    innerWork();
                    return;
                }
                ProgressWindow()->oBtCancel->click();
                QTimer::singleShot(0, &scope, [&] {
                    innerWork();
                    outer.Finish(); // the work ended
                });
            });
            if (c.Outer == End::GiveUpSaid)
                outer.GiveUpSaid();
            EXPECT_EQ(end, c.Outer == End::RenuntEnded ? TServerWait::Cancelled : TServerWait::Done);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(inner.has_value());
        EXPECT_EQ(*inner, c.InnerHandler ? TServerWait::Done : TServerWait::Cancelled);
        EXPECT_EQ(innerCancels, c.InnerHandler ? 1 : 0);
        EXPECT_TRUE(left);
        EXPECT_EQ(said, c.Said);
    }
}

// What is held for the end of the waits (the global exception handler's
// message for an error a timer raised) comes up from the event loop; when
// the call that ended one wait has begun the next by then (the next
// statement, the next batch of a read), it is held again, never run inside
// that wait, where a window it opens would take no input.
TEST_F(ServerWaitTest, AnActHeldForTheWaitsIsHeldAgainByAWaitBegunBeforeItRuns)
{
    int runs = 0;
    bool inWait = false;
    {
        TServerWait first(QStringLiteral("Baza"), QStringLiteral("Astept baza..."), true, 5000);
        RunWith(first, [&] {
            AfterServerWaits([&] {
                ++runs;
                inWait = ServerWaiting();
            });
            first.Finish();
        });
    }
    {
        TServerWait next(QStringLiteral("Baza"), QStringLiteral("Astept baza..."), true, 5000);
        EXPECT_EQ(RunWith(next, [&] { next.Finish(); }), TServerWait::Done);
        EXPECT_EQ(runs, 0);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(inWait);
}

namespace {
// A window that takes a close and notes what was under way when it came.
class ClosingWindow : public QWidget {
public:
    std::function<void()> OnClose;

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        OnClose();
        QWidget::closeEvent(Event);
    }
};
} // namespace

// Two failures held for the end of the waits (a timer's error, a change
// log's) and a close the operator asked for during the wait: each failure's
// box comes up and is answered before the next comes, and the close is
// asked only after both: a window closed while a box still waited to be
// read may end the program, the failure never said.
TEST_F(ServerWaitTest, FailuresHeldForTheWaitsAreSaidOneByOneBeforeAHeldCloseIsAsked)
{
    ClosingWindow window;
    window.show();
    QStringList order;
    QString open; // the box on the screen
    window.OnClose = [&] { order << (open.isEmpty() ? QStringLiteral("close") : QStringLiteral("close over ") + open); };
    const auto box = [&](const QString& Name) {
        return [&, Name] {
            order << (open.isEmpty() ? Name : Name + QStringLiteral(" over ") + open);
            const QString under = std::exchange(open, Name);
            // The box's own loop, until the operator reads it.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            open = under;
        };
    };
    {
        TServerWait wait(QStringLiteral("Serviciu"), QString(), true, 5000);
        RunWith(wait, [&] {
            AfterServerWaits(box(QStringLiteral("first")));
            window.windowHandle()->close();
            AfterServerWaits(box(QStringLiteral("second")));
            QCoreApplication::processEvents();
            wait.Finish();
        });
    }
    EXPECT_TRUE(order.isEmpty()) << "said or asked inside the call that waited";
    for (int i = 0; i < 5 && window.isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("close")}))
        << order.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(window.isVisible());
}

// An act held for the end of the waits that fails (an error its box met,
// an abort) goes to the application's handler of errors, and the acts held
// after it still come: the next failure is said, the held close is asked.
TEST_F(ServerWaitTest, AHeldActThatFailsLeavesTheActsAfterItToCome)
{
    ClosingWindow window;
    window.show();
    QStringList order;
    window.OnClose = [&] { order << QStringLiteral("close"); };
    const TApplication::ExceptionHandler before = PlatformState.ExceptionHandler;
    TApplication::SetOnException([&](const std::exception& e) { order << QString::fromUtf8(e.what()); });
    {
        TServerWait wait(QStringLiteral("Serviciu"), QString(), true, 5000);
        RunWith(wait, [&] {
            AfterServerWaits([] { throw Exception(QStringLiteral("first failed")); });
            window.windowHandle()->close();
            AfterServerWaits([&] { order << QStringLiteral("second"); });
            wait.Finish();
        });
    }
    for (int i = 0; i < 5 && window.isVisible(); ++i)
        QCoreApplication::processEvents();
    TApplication::SetOnException(before);
    EXPECT_EQ(order, (QStringList{QStringLiteral("first failed"), QStringLiteral("second"), QStringLiteral("close")}))
        << order.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(window.isVisible());
}

// The tests' script of a wait turns a fault into a failure, never a hang: a
// step that never comes ends the wait by its bound on the clock, also when
// that move of the clock runs a timer that waits for a server in turn (a
// wait with no Renunt here, so only the clock can end the two).
TEST_F(ServerWaitTest, AScriptWhoseStepNeverComesFailsAndEndsTheWaitsInsideTheForcedBound)
{
    TServerWait outer(QStringLiteral("Serviciu"), QStringLiteral("Astept serviciul..."), false, 5000);
    TServerWait* nested = nullptr;
    std::optional<TServerWait::TEnd> inner;
    int timer = 0;
    timer = Clock->Start(TServerWait::NoticeDelayMs, [&] {
        Clock->Stop(timer);
        TServerWait wait(QStringLiteral("Baza"), QStringLiteral("Astept baza..."), false, 60000);
        nested = &wait;
        inner = wait.Run();
        nested = nullptr;
    });
    // Had the script left the inner wait hanging, the test ends it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the script left a wait hanging";
        if (nested)
            nested->Finish();
    });
    guard.start(int(WaitScript::StuckMs));
    std::optional<TServerWait::TEnd> end;
    EXPECT_NONFATAL_FAILURE(
        {
            WaitScript script(*Clock, 50);
            script.Then([] { return false; }, [] {});
            end = outer.Run();
        },
        "a step of the wait never came");
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, TServerWait::TimedOut);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(*inner, TServerWait::Cancelled);
}

// A step whose condition holds when the script looks again runs, however
// long the thread was held before (a read that blocked it past the
// script's while): only a step that is not due fails the test.
TEST_F(ServerWaitTest, AScriptStepDueAfterTheThreadWasHeldRuns)
{
    TServerWait wait(QStringLiteral("Serviciu"), QString(), false, 5000);
    std::optional<WaitScript> script;
    bool ready = false, ran = false;
    QTimer::singleShot(0, [&] {
        script.emplace(*Clock, 50);
        script->Then([&] { return ready; },
                     [&] {
                         ran = true;
                         wait.Finish();
                     });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ready = true;
    });
    EXPECT_EQ(wait.Run(), TServerWait::Done);
    EXPECT_TRUE(ran);
}

namespace {
// The thread held (a busy machine) when the progress window gets Type.
class HeldAt : public QObject {
public:
    explicit HeldAt(QEvent::Type Type) : FType(Type) { qApp->installEventFilter(this); }
    ~HeldAt() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // (A window that goes is no longer ProgressWindow() by then.)
        if (Event->type() == FType && dynamic_cast<TTavrProgres*>(Watched))
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return false;
    }

private:
    const QEvent::Type FType;
};
} // namespace

// A stuck wait that shows Renunt is ended by it, and the test's clock stays
// where it was: an hour moved on after the wait had ended would reach the
// test's next step (its times, the timers of the window it goes on with).
// Also on a busy machine: the thread held as the progress window shows
// (before its Renunt is connected) or as it goes (the wait's end serves
// events while the wait still counts as under way). The script is stuck
// once the wait's loop runs, not after a while of real time.
TEST_F(ServerWaitTest, AScriptEndsAStuckWaitByItsRenuntAndLeavesTheClockAlone)
{
    const struct {
        const char* What;
        std::optional<QEvent::Type> Held;
    } cases[] = {
        {"the thread never held", std::nullopt},
        {"held as the window shows", QEvent::Show},
        {"held as the window goes", QEvent::Hide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::optional<HeldAt> hold;
        if (c.Held)
            hold.emplace(*c.Held);
        std::optional<TServerWait::TEnd> end;
        qint64 shown = -1;
        bool waiting = false;
        EXPECT_NONFATAL_FAILURE(
            {
                WaitScript script(*Clock, [&] { return waiting; });
                script.Then([] { return false; }, [] {});
                {
                    TServerWait wait(QStringLiteral("Serviciu"), QStringLiteral("Astept serviciul..."), true, 5000);
                    Clock->Advance(TServerWait::NoticeDelayMs); // the notice, with its Renunt
                    shown = Clock->Now();
                    QTimer::singleShot(0, [&] { waiting = true; }); // from the wait's own loop
                    end = wait.Run();
                    waiting = false;
                }
                // The test's next step, the script still there.
                ServeQueued();
            },
            "a step of the wait never came");
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end, TServerWait::Cancelled);
        EXPECT_EQ(Clock->Now(), shown) << "the clock moved on after the wait had ended";
    }
}
