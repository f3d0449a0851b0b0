#pragma once
// Steps a test takes inside a wait for a server, on a clock it advances.
#include "core/ManualClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// Steps a test takes inside a wait: each runs, on a short real timer, once
// its condition holds (never nested in the waiting code). A script that is
// not done in a minute of real time fails, and ends the wait by its bound
// on the test's clock, so that a fault shows as a failure, not a hang.
class WaitScript {
public:
    explicit WaitScript(TManualClock& Clock) : FClock(Clock)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FBusy || FSteps.empty())
                return;
            if (FSpent.elapsed() > 60000) {
                ADD_FAILURE() << "a step of the wait never came: " << FSteps.size() << " left";
                FSteps.clear();
                FClock.Advance(3600 * 1000);
                return;
            }
            if (!FSteps.front().first())
                return;
            FBusy = true;
            const auto step = std::move(FSteps.front().second);
            FSteps.erase(FSteps.begin());
            step();
            FBusy = false;
        });
        FSpent.start();
        FTimer.start(5);
    }
    void Then(std::function<bool()> When, std::function<void()> Do)
    {
        FSteps.emplace_back(std::move(When), std::move(Do));
    }
    bool Done() const { return FSteps.empty(); }

private:
    TManualClock& FClock;
    QTimer FTimer;
    QElapsedTimer FSpent;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> FSteps;
    bool FBusy = false;
};
