/*
 * Runs the clock window's repaint timer, formats elapsed time and takes the wait indicator down.
 * HideClock does nothing while the indicator is suspended; in mode 0 it removes the clock window,
 * in other modes the wait cursor, and then restores the controls' saved enabled state.
 */
#include "framework/forms/TavrClock.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TimerClock.h"
#include "framework/forms/FormsState.h"

#include <QApplication>

namespace {
void RestoreEnabled(const TClockSavedControls& Saved)
{
    for (const TClockSavedControl& s : Saved)
        if (s.Control && s.Control->isEnabled() != s.Enabled)
            s.Control->setEnabled(s.Enabled);
}
} // namespace

TTavrClockForm::TTavrClockForm(QWidget* Parent) : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint)
{
    Started.start();
}

TTavrClockForm::~TTavrClockForm() { StopTimer(); }

void TTavrClockForm::StartTimer(int IntervalMs)
{
    // Stops a running timer first, as its handle is about to be overwritten.
    StopTimer();
    FTimer = TimerClock().Start(IntervalMs, [this] { update(); });
}

void TTavrClockForm::StopTimer()
{
    if (FTimer)
        TimerClock().Stop(FTimer);
    FTimer = 0;
}

QString ClockElapsedText(qint64 Ms)
{
    // Minutes are not carried into hours: 3723045 ms gives "62:03:045".
    const qint64 minutes = Ms / 60000;
    const qint64 seconds = Ms / 1000 % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(Ms % 1000, 3, 10, QLatin1Char('0'));
}

void HideClock()
{
    TWaitIndicatorState& wait = FormsState.Wait;
    if (wait.Suspended)
        return;
    if (wait.Mode == 0) {
        if (!wait.ClockForm)
            return;
        TTavrClockForm* clock = wait.ClockForm;
        // Cleared before events are processed, so a nested call finds no clock and returns.
        wait.ClockForm = nullptr;
        clock->StopTimer();
        // Copied because the form is deleted before the list is used.
        const TClockSavedControls saved = clock->SavedControls;
        clock->hide();
        TraceMsg(QStringLiteral("HideClock -"),
                 QStringLiteral(" Elapsed time=") + ClockElapsedText(clock->Started.elapsed()));
        delete clock;
        // Clicks queued during the wait are delivered here, while the controls are still disabled.
        QApplication::processEvents();
        RestoreEnabled(saved);
        QApplication::processEvents();
        return;
    }
    if (!CoreState.HourGlassShown)
        return;
    // The cursor the indicator put over the saved one goes.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    CoreState.HourGlassShown = false;
    RestoreEnabled(wait.SavedControls);
    QApplication::processEvents();
}

void InitClockCursors()
{
    CoreState.HourGlassCursor = Qt::BusyCursor;
    CoreState.SQLWaitCursor = Qt::BusyCursor;
}
