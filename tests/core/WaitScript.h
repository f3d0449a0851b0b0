#pragma once
// Steps a test takes inside a wait for a server, on a clock it advances.
#include "core/ManualClock.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// Steps a test takes inside a wait: each runs, on a short real timer, once
// its condition holds (never nested in the waiting code). A fault must show
// as a failure, not a hang: a step that does not come within a while of real
// time after the one before, or a wait for a server still under way that
// long after the last step, fails the test and ends the wait: by its Renunt
// where one shows, else (or when Renunt did not end it) by its bound on the
// test's clock. A step whose condition holds when the script looks again
// runs, however long the thread was held before.
class WaitScript {
public:
    // Far beyond any load: a busy 2-core machine under the sanitizers.
    static constexpr qint64 StuckMs = 120000;

    explicit WaitScript(TManualClock& Clock, qint64 Stuck = StuckMs) : FClock(Clock), FStuck(Stuck)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FSpent.start();
        FTimer.start(5);
    }
    // A script that is stuck when Overdue says so, not after a while of real
    // time: a test of what the script does with a stuck wait, where a busy
    // machine must not decide when that is.
    WaitScript(TManualClock& Clock, std::function<bool()> Overdue) : WaitScript(Clock)
    {
        FOverdue = std::move(Overdue);
    }
    void Then(std::function<bool()> When, std::function<void()> Do)
    {
        FSteps.emplace_back(std::move(When), std::move(Do));
    }
    bool Done() const { return FSteps.empty(); }

private:
    void Tick()
    {
        if (FBusy)
            return;
        if (FEnding) {
            EndStuckWait();
            return;
        }
        if (FSteps.empty()) {
            if (!ServerWaiting()) {
                FSpent.restart();
                return;
            }
            if (Overdue())
                Stuck("a wait for a server went on after the script's last step");
            return;
        }
        if (FSteps.front().first()) {
            FBusy = true;
            const auto step = std::move(FSteps.front().second);
            FSteps.erase(FSteps.begin());
            step();
            FBusy = false;
            FSpent.restart();
            return;
        }
        if (Overdue())
            Stuck("a step of the wait never came: " + std::to_string(FSteps.size()) + " left");
    }
    void Stuck(const std::string& Why)
    {
        ADD_FAILURE() << Why;
        FSteps.clear();
        FEnding = true;
        EndStuckWait();
    }
    bool Overdue() const { return FOverdue ? FOverdue() : FSpent.elapsed() > FStuck; }
    // Every wait still under way is ended: by Renunt where it shows; the
    // clock passes every bound only if the wait Renunt was pressed on still
    // runs a look later (or none shows Renunt). The clock moves from a
    // queued call, never from this timer's handler: what its ticks run may
    // wait for a server in turn (a timer served while a notice shows), and
    // this timer, whose handler would not have returned, could not end that
    // wait. It moves only if, when that call comes, the window Renunt was
    // pressed on still shows (or none was pressed) and a wait still runs:
    // an hour moved after Renunt ended the wait would reach the test's next
    // step. (The wait's end serves events while it still counts as under
    // way, and a look may fall there on a busy machine; a press that came
    // before the window's Renunt was connected still leaves the window.)
    void EndStuckWait()
    {
        if (!ServerWaiting()) {
            Pressed(nullptr); // a later stuck wait gets its Renunt first
            return;
        }
        if (FRenuntPressed && !FPressedOn) {
            // The wait Renunt ended is ending: one that still goes on
            // (around it, with no Renunt of its own) is stuck anew.
            Pressed(nullptr);
            FEnding = false;
            FSpent.restart();
            return;
        }
        TTavrProgres* window = ProgressWindow();
        const bool renunt = window && window->oBtCancel->isVisible();
        if (renunt)
            window->oBtCancel->click();
        if (renunt && !FRenuntPressed) {
            Pressed(window);
            return;
        }
        if (FAdvanceQueued)
            return;
        FAdvanceQueued = true;
        QMetaObject::invokeMethod(
            &FTimer,
            [this] {
                FAdvanceQueued = false;
                if (ServerWaiting() && (!FRenuntPressed || FPressedOn))
                    FClock.Advance(3600 * 1000);
            },
            Qt::QueuedConnection);
    }
    void Pressed(TTavrProgres* On)
    {
        FRenuntPressed = On != nullptr;
        FPressedOn = On;
    }

    TManualClock& FClock;
    const qint64 FStuck;
    QTimer FTimer;
    QElapsedTimer FSpent;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> FSteps;
    bool FBusy = false;
    bool FEnding = false;        // the script failed: what still waits is ended
    bool FAdvanceQueued = false; // a move of the clock waits in the queue
    bool FRenuntPressed = false; // Renunt was pressed on the waits under way
    QPointer<TTavrProgres> FPressedOn; // the window it was pressed on, while it shows
    std::function<bool()> FOverdue;    // when the script is stuck, if not by real time
};

// Serves the event loop until what was queued before this has run (and
// Until holds, when given): what the waits held comes up from it.
inline void ServeQueued(const std::function<bool()>& Until = nullptr)
{
    bool after = false;
    QTimer::singleShot(0, [&] { after = true; });
    while (!after || (Until && !Until()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
