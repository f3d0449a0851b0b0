/*
 * Checks the progress window that accompanies a long loop: InitProgress opens it and disables the
 * caller's controls, StartProgress sets the range, StepProgress counts and reports whether to go
 * on, and DoneProgress closes it and restores the controls. The window is shared, so the calls
 * work on whatever ProgressWindow returns. During the loop input is held back except for the
 * window's own cancel button, which the tests check with clicks queued as real ones would be.
 */
#include "ModalScript.h"
#include "PostedClick.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrProgres.h"
#include "support/StateGuard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString TitleOf(TTavrProgres* w) { return w->TitleCaption->text(); }

class ProgressTest : public ::testing::Test {
protected:
    // Outside interactive mode no window is created, and most tests here need one.
    void SetUp() override { InteractiveMode = true; }
    // Closes a window that a test left open, then carries out deletions put off with deleteLater,
    // so that the next test starts without it.
    void TearDown() override
    {
        DoneProgress();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TStateGuard state{CoreState};
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

} // namespace

TEST_F(ProgressTest, CaptionsCarryTheCountAndTheMaximum)
{
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Traduc"), true);
    TTavrProgres* w = ProgressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(TitleOf(w), QStringLiteral("Traduc"));

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* text;
        const char* title;
    };
    // The steps share one window and run in order, each building on the count and title left by
    // the one before. A blank title keeps the old one, and texts are trimmed.
    const Step steps[] = {
        {"maximum 2: no count", [] { StartProgress(QStringLiteral(" Formulare "), 0, 2, QStringLiteral(" ")); },
         "Formulare", "Traduc"},
        {"maximum 10", [] { StartProgress(QStringLiteral("Formulare"), 0, 10, QStringLiteral("Lexicon")); },
         "Formulare(10)", "Lexicon"},
        {"step 1", [] { StepProgress(QStringLiteral("Unu")); }, "Unu(1/10)", "Lexicon"},
        {"step 2", [] { StepProgress(QStringLiteral("Doi")); }, "Doi(2/10)", "Lexicon"},
        {"step 3", [] { StepProgress(QStringLiteral("Trei")); }, "Trei(3/10)", "Lexicon"},
        {"step 4", [] { StepProgress(QStringLiteral(" Patru")); }, "Patru(4/10)", "Lexicon"},
        {"blank text keeps the text, counts on", [] { StepProgress(QStringLiteral(" ")); }, "Formulare(5/10)",
         "Lexicon"},
        {"no range keeps the gauge", [] { StartProgress(QStringLiteral("Gata"), -1, 2, QStringLiteral(" ")); }, "Gata",
         "Lexicon"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(w->Mesaj->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(TitleOf(w), QString::fromUtf8(s.title));
    }
    // The last start had -1 as its minimum, so the gauge still shows 5 of 10 from the steps before
    // it.
    EXPECT_EQ(w->gauge->MaxValue, 10);
    EXPECT_EQ(w->gauge->Progress, 5);
}

TEST_F(ProgressTest, ControlsGetTheirEnabledBackAndCancelStopsTheLoop)
{
    struct Case {
        const char* what;
        bool cancel;
    };
    // Both rounds must end alike; cancelling only moves the return of the controls to an earlier
    // moment.
    for (const Case& c : {Case{"done", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.what);
        QWidget enabled, disabled;
        disabled.setEnabled(false);
        // One control is already disabled when passed in. It has to stay so afterwards, which
        // means the earlier state is remembered and not simply set to enabled.
        InitProgress(&enabled, &disabled, nullptr, QStringLiteral("Lucru"), true);
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_TRUE(ProgressWindow()->isEnabled());
        EXPECT_TRUE(ProgressWindow()->oBtCancel->isEnabled());
        EXPECT_FALSE(enabled.isEnabled());
        StartProgress(QStringLiteral("Pas"), 0, 10, QStringLiteral(" "));
        EXPECT_TRUE(StepProgress(QStringLiteral("Pas")));
        if (c.cancel) {
            ProgressWindow()->oBtCancel->click();
            EXPECT_TRUE(enabled.isEnabled()); // at once, before DoneProgress
            EXPECT_FALSE(disabled.isEnabled());
            // The false result is how the loop learns that it should stop.
            EXPECT_FALSE(StepProgress(QStringLiteral("Pas")));
            EXPECT_NE(ProgressWindow(), nullptr); // the window stays until DoneProgress
        }
        DoneProgress();
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_TRUE(enabled.isEnabled());
        EXPECT_FALSE(disabled.isEnabled());
        // With no window there is nothing to go on with, so the answer is the same as after a
        // cancel.
        EXPECT_FALSE(StepProgress(QStringLiteral("Pas")));
    }
}

TEST_F(ProgressTest, NothingIsCreatedInTestModeOrOutsideAnInteractiveProgram)
{
    struct Case {
        const char* what;
        bool interactive, testMode;
    };
    const Case cases[] = {{"test mode", true, true}, {"not interactive", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractiveMode = c.interactive;
        TestMode = c.testMode;
        QWidget control;
        InitProgress(&control, nullptr, nullptr, QStringLiteral("Lucru"), true);
        StartProgress(QStringLiteral("Pas"), 0, 10, QStringLiteral(" "));
        EXPECT_EQ(ProgressWindow(), nullptr);
        // A control disabled without a window would have nothing to enable it again.
        EXPECT_TRUE(control.isEnabled());
        EXPECT_FALSE(StepProgress(QStringLiteral("Pas")));
    }
}

TEST_F(ProgressTest, SecondInitDoesNothing)
{
    QWidget first, second;
    InitProgress(&first, nullptr, nullptr, QStringLiteral("Unu"), true);
    TTavrProgres* w = ProgressWindow();
    // Asks for no cancel button, another title and another control; all three must be ignored
    // while the first window is open.
    InitProgress(&second, nullptr, nullptr, QStringLiteral("Doi"), false);
    EXPECT_EQ(ProgressWindow(), w);
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(TitleOf(w), QStringLiteral("Unu"));
    // Asks about the button in relation to its window, so the result does not depend on the window
    // being on screen.
    EXPECT_TRUE(w->oBtCancel->isVisibleTo(w));
}

TEST_F(ProgressTest, WhileTheCallerWorksOnlyPaintAndItsOwnCancelGetThrough)
{
    QPushButton other(QStringLiteral("Alt buton"));
    other.show();
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Lucru"), true);
    TTavrProgres* w = ProgressWindow();
    ASSERT_NE(w, nullptr);
    StartProgress(QStringLiteral("Pas"), 0, 10, QStringLiteral(" "));
    PaintCounter paints;
    // Watches the label alone, so paints of other parts of the window do not count.
    w->Mesaj->installEventFilter(&paints);

    PostClick(&other);
    PostClick(w->TavrNiceButton1); // the window's other buttons wait too
    // This call processes events, and both clicks are already queued, so a missing filter would
    // deliver them here.
    EXPECT_TRUE(StepProgress(QStringLiteral("Pas nou")));
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(HolderActive);
    EXPECT_GT(paints.Paints, 0); // the new text was painted
    EXPECT_FALSE(w->CancelPressed);

    PostClick(w->oBtCancel);
    // Still true because the answer reflects the state before this call processes the click; the
    // next call returns false.
    EXPECT_TRUE(StepProgress(QStringLiteral("Pas"))); // the click is seen while it processes
    EXPECT_TRUE(w->CancelPressed);
    EXPECT_FALSE(StepProgress(QStringLiteral("Pas")));
    // A click made while the loop ran, still queued as it ends, is dropped:
    // delivered after the loop it would act on what the loop left.
    PostClick(&other);
    DoneProgress();
    QCoreApplication::processEvents();
    // Events are processed after the window closed, so a click that was merely held back would
    // arrive here.
    EXPECT_EQ(otherClicks, 0);

    // Once the window is gone the program takes input again.
    PostClick(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(ProgressTest, StartWithoutInitWarnsAndStillWorks)
{
    // Must be in place before StartProgress, which brings up a modal dialog that the script has to
    // accept.
    ModalScript script({[](QWidget* w) { static_cast<QDialog*>(w)->accept(); }});
    StartProgress(QStringLiteral("Pas"), 0, 10, QStringLiteral("Fara init"));
    EXPECT_EQ(script.Seen, QStringList{QStringLiteral("FaraInitProgress")});
    // The warning does not stop the work: a window is made all the same and counts as usual.
    ASSERT_NE(ProgressWindow(), nullptr);
    EXPECT_EQ(ProgressWindow()->Mesaj->text(), QStringLiteral("Pas(10)"));
    EXPECT_TRUE(StepProgress(QStringLiteral("Pas")));
}

TEST_F(ProgressTest, WindowDiesWithTheControlThatOwnsIt)
{
    auto owner = std::make_unique<QWidget>();
    InitProgress(owner.get(), nullptr, nullptr, QStringLiteral("Lucru"), true);
    ASSERT_NE(ProgressWindow(), nullptr);
    owner.reset();
    // Carries out deletions put off to the event loop, which does not run in this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer must be cleared when the window dies from outside, or the step below would use a
    // deleted window.
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(StepProgress(QStringLiteral("Pas")));
}
