/*
 * Supplies the default clock, built on Qt timers, and picks between it and an installed one. Start
 * files each timer under a fresh id, which Stop uses to find and retire it.
 */
#include "framework/core/TimerClock.h"

#include "framework/core/CoreState.h"
#include "platform/GuardedConnect.h"

#include <QElapsedTimer>
#include <QTimer>
#include <map>

namespace {

class TQtTimerClock : public TTimerClock {
public:
    int Start(int IntervalMs, std::function<void()> Tick) override
    {
        const int id = ++FLastId;
        auto* timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(IntervalMs);
        ConnectGuarded(timer, &QTimer::timeout, timer, [tick = std::move(Tick)] { tick(); });
        FTimers[id].reset(timer);
        timer->start();
        return id;
    }

    void Stop(int Id) override
    {
        const auto it = FTimers.find(Id);
        if (it == FTimers.end())
            return;
        // The timer may be the one whose tick is running.
        it->second->stop();
        // Deleting the timer at once could destroy it, and the closure being run, in the middle of
        // its own tick. Ownership therefore leaves the map and deletion waits for the event loop.
        it->second.release()->deleteLater();
        FTimers.erase(it);
    }

    qint64 Now() const override { return FStarted.elapsed(); }

private:
    QElapsedTimer FStarted = Started();
    static QElapsedTimer Started()
    {
        QElapsedTimer t;
        t.start();
        return t;
    }
    int FLastId = 0;
    std::map<int, std::unique_ptr<QTimer>> FTimers;
};

} // namespace

TTimerClock& TimerClock()
{
    // Checked on each call, so a newly installed clock takes effect at once; an id is valid only
    // on the clock that issued it.
    if (CoreState.TimerClock)
        return *CoreState.TimerClock;
    static TQtTimerClock clock;
    return clock;
}
