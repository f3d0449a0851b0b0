#pragma once
// Repeating timers on a clock that can be replaced: the program runs them on
// Qt's timers; a test installs a clock it advances by hand
// (CoreState.TimerClock), so schedules are checked without waiting.
#include <QtGlobal>
#include <functional>
#include <memory>

class TTimerClock {
public:
    virtual ~TTimerClock() = default;
    // Calls Tick every IntervalMs until stopped; the id is above 0. A tick
    // may stop or start timers, its own included.
    virtual int Start(int IntervalMs, std::function<void()> Tick) = 0;
    // Stopping an unknown or stopped id does nothing.
    virtual void Stop(int Id) = 0;
    // Milliseconds on this clock, from a start of its own: the time between
    // two readings.
    virtual qint64 Now() const = 0;
};

// The clock in force: the installed one, else Qt's timers.
TTimerClock& TimerClock();
