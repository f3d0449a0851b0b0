/*
 * Waits for a server socket under one time bound that another thread can cut short. Cancel raises
 * a flag and signals an event descriptor; the wait polls that descriptor together with the socket
 * and checks the flag on each turn. MakeDBWait prefers the wait installed in PlatformState and
 * otherwise builds the plain one.
 */
#include "platform/db/DbWait.h"

#include "platform/PlatformState.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

// The event is non-blocking so that Reset can read it without hanging when nothing was signalled.
TDBCancel::TDBCancel()
    : FEvent(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

TDBCancel::~TDBCancel()
{
    if (FEvent >= 0)
        close(FEvent);
}

void TDBCancel::Cancel()
{
    // The flag goes up before the signal, so a wait woken by the event already finds it set.
    FCancelled = true;
    if (FEvent >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(FEvent, &one, sizeof one);
    }
}

void TDBCancel::Reset()
{
    FCancelled = false;
    if (FEvent >= 0) {
        // One read sets the event's counter back to zero, however many times Cancel added to it.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(FEvent, &count, sizeof count);
    }
}

namespace {

class TPlainDBWait : public TDBWait {
public:
    // The deadline is fixed here for all later Wait calls: a bound of 30 seconds with 12000 ms
    // already spent leaves 18 seconds.
    TPlainDBWait(const TDBWaitTarget& target, TDBCancel& cancel)
        : FCancel(cancel), FStart(Clock::now()), FSpentBefore(target.SpentMs),
          FDeadline(FStart + std::chrono::seconds(target.Seconds) - std::chrono::milliseconds(target.SpentMs))
    {
    }

    qint64 SpentMs() const override
    {
        return FSpentBefore + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - FStart).count();
    }

    TDBWaitEnd Wait(int socket, bool write) override
    {
        for (;;) {
            if (FCancel.Cancelled())
                return TDBWaitEnd::Cancelled;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - Clock::now()).count();
            if (left <= 0)
                return TDBWaitEnd::TimedOut;
            // Input is watched even while waiting to write, so Ready can also mean that data has
            // arrived.
            pollfd p[2] = {{socket, short(POLLIN | (write ? POLLOUT : 0)), 0}, {FCancel.WakeSocket(), POLLIN, 0}};
            // The timeout is capped at what poll can take; the loop then goes on with the time
            // left. After an interrupting signal it does the same.
            const int ready = poll(p, FCancel.WakeSocket() >= 0 ? 2 : 1, int(std::min<long long>(left, INT_MAX)));
            if (ready < 0 && errno != EINTR)
                return TDBWaitEnd::Ready; // the socket's own call says what is wrong
            if (ready > 0 && p[0].revents != 0 && !FCancel.Cancelled())
                return TDBWaitEnd::Ready;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    TDBCancel& FCancel;
    const Clock::time_point FStart;
    const qint64 FSpentBefore;
    const Clock::time_point FDeadline;
};

} // namespace

std::unique_ptr<TDBWait> PlainDBWait(const TDBWaitTarget& target, TDBCancel& cancel)
{
    return std::make_unique<TPlainDBWait>(target, cancel);
}

std::unique_ptr<TDBWait> MakeDBWait(const TDBWaitTarget& target, TDBCancel& cancel)
{
    if (PlatformState.MakeDBWait)
        return PlatformState.MakeDBWait(target, cancel);
    return PlainDBWait(target, cancel);
}
