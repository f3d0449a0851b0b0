#pragma once
// A timer clock the test advances by hand: ticks fire in time order (timers
// due at the same moment in the order they were started), each at its
// exact moment, however long the test really takes.
#include "framework/core/TimerClock.h"

#include <QtGlobal>
#include <algorithm>
#include <map>

class TManualClock : public TTimerClock {
public:
    int Start(int IntervalMs, std::function<void()> Tick) override
    {
        const int id = ++FLastId;
        FTimers[id] = {IntervalMs, FNow + IntervalMs, std::move(Tick)};
        return id;
    }
    void Stop(int Id) override { FTimers.erase(Id); }

    qint64 Now() const override { return FNow; }
    int Running() const { return int(FTimers.size()); }

    void Advance(qint64 Ms)
    {
        const qint64 until = FNow + Ms;
        for (;;) {
            auto next = FTimers.end();
            for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
                if (it->second.Due <= until && (next == FTimers.end() || it->second.Due < next->second.Due))
                    next = it;
            if (next == FTimers.end())
                break;
            FNow = next->second.Due;
            next->second.Due += next->second.Interval;
            const auto tick = next->second.Tick; // the tick may stop its own timer
            tick();
        }
        // A tick may have moved the clock on itself (a wait it ran ended by
        // a later move): time never goes back.
        FNow = std::max(FNow, until);
    }

private:
    struct TTimer {
        int Interval = 0;
        qint64 Due = 0;
        std::function<void()> Tick;
    };
    int FLastId = 0;
    qint64 FNow = 0;
    std::map<int, TTimer> FTimers;
};
