#pragma once
// Steps a test takes inside a wait for a server, on a clock it advances.
#include "core/ManualClock.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"

#include <QElapsedTimer>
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
// long after the last step, fails the test and ends the wait by its bound on
// the test's clock; a wait with no bound of its own (a worker's) is then
// given up by its Renunt.
class WaitScript {
public:
    // Far beyond any load: a busy 2-core machine under the sanitizers.
    static constexpr qint64 StuckMs = 120000;

    explicit WaitScript(TManualClock& Clock) : FClock(Clock)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FSpent.start();
        FTimer.start(5);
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
        if (FSteps.empty()) {
            if (!ServerWaiting()) {
                FSpent.restart();
                return;
            }
            if (FSpent.elapsed() > StuckMs)
                EndStuckWait("a wait for a server went on after the script's last step");
            return;
        }
        if (FSpent.elapsed() > StuckMs) {
            EndStuckWait("a step of the wait never came: " + std::to_string(FSteps.size()) + " left");
            return;
        }
        if (!FSteps.front().first())
            return;
        FBusy = true;
        const auto step = std::move(FSteps.front().second);
        FSteps.erase(FSteps.begin());
        step();
        FBusy = false;
        FSpent.restart();
    }
    void EndStuckWait(const std::string& Why)
    {
        if (!FEnding) {
            ADD_FAILURE() << Why;
            FSteps.clear();
            FEnding = true;
            FClock.Advance(3600 * 1000);
        } else if (ProgressWindow() && ProgressWindow()->oBtCancel->isVisible()) {
            ProgressWindow()->oBtCancel->click();
        }
    }

    TManualClock& FClock;
    QTimer FTimer;
    QElapsedTimer FSpent;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> FSteps;
    bool FBusy = false;
    bool FEnding = false; // the bound was forced: what still waits is given up by Renunt
};
