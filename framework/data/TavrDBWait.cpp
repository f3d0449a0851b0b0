#include "framework/data/TavrDBWait.h"

#include "framework/core/TavrServerWait.h"
#include "framework/core/TimerClock.h"
#include "framework/data/TavrDBErrorText.h"
#include "platform/GuardedConnect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <poll.h>

namespace {

// The part of an exchange the user interface thread may spend blocked: the
// answer of a healthy server comes within it, and the windows do not show it.
constexpr int BlockedMs = 20;

class TServedDBWait : public TDBWait {
public:
    TServedDBWait(const TDBWaitTarget& Target, TDBCancel& Cancel) : FTarget(Target), FCancel(Cancel) {}

    TDBWaitEnd Wait(int Socket, bool Write) override
    {
        if (FCancel.Cancelled())
            return TDBWaitEnd::Cancelled;
        if (!FWait) {
            // The notice names the read's whole bound; the wait has what is left of it.
            if (Left() <= 0)
                return TDBWaitEnd::TimedOut;
            if (FBlockedMs < BlockedMs && Blocked(Socket, Write))
                return TDBWaitEnd::Ready;
            FWait = std::make_unique<TServerWait>(DBWaitCaption, DBWaitNotice(FTarget), true,
                                                  int(qMax<qint64>(1, Left())));
            FWaitStart = TimerClock().Now();
        }
        Watch(Socket, Write);
        switch (FWait->Run()) {
        case TServerWait::Done: return TDBWaitEnd::Ready;
        case TServerWait::TimedOut: return TDBWaitEnd::TimedOut;
        case TServerWait::Cancelled: break;
        }
        return TDBWaitEnd::Cancelled;
    }

    qint64 SpentMs() const override
    {
        return FTarget.SpentMs + FBlockedMs + (FWait ? TimerClock().Now() - FWaitStart : 0);
    }

private:
    qint64 Left() const { return FTarget.Seconds * 1000LL - FTarget.SpentMs - FBlockedMs; }

    // Waits in poll() for what is left of the blocked part; true when the socket is ready.
    bool Blocked(int Socket, bool Write)
    {
        QElapsedTimer spent;
        spent.start();
        pollfd p{Socket, short(POLLIN | (Write ? POLLOUT : 0)), 0};
        const int ready = poll(&p, 1, BlockedMs - FBlockedMs);
        FBlockedMs += int(spent.elapsed()) + 1;
        return ready != 0;
    }

    // The socket's readiness ends the wait's step.
    void Watch(int Socket, bool Write)
    {
        if (!FRead || FRead->socket() != Socket) {
            FRead = std::make_unique<QSocketNotifier>(Socket, QSocketNotifier::Read);
            ConnectGuarded(FRead.get(), &QSocketNotifier::activated, FRead.get(), [this] { FWait->Finish(); });
            FWrite = std::make_unique<QSocketNotifier>(Socket, QSocketNotifier::Write);
            ConnectGuarded(FWrite.get(), &QSocketNotifier::activated, FWrite.get(), [this] { FWait->Finish(); });
        }
        FWrite->setEnabled(Write);
    }

    const TDBWaitTarget FTarget;
    TDBCancel& FCancel;
    int FBlockedMs = 0;
    std::unique_ptr<TServerWait> FWait;
    qint64 FWaitStart = 0; // on TimerClock
    std::unique_ptr<QSocketNotifier> FRead, FWrite;
};

} // namespace

QString DBWaitNotice(const TDBWaitTarget& Target)
{
    return QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult %2 secunde...")
        .arg(Target.Server)
        .arg(Target.Seconds);
}

bool LeftToGivenUpWait(const std::exception& e, std::function<void()> Say)
{
    return DBWaitGivenUpError(e) && LeftToServerWait(std::move(Say));
}

std::unique_ptr<TDBWait> MakeServedDBWait(const TDBWaitTarget& Target, TDBCancel& Cancel)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return PlainDBWait(Target, Cancel);
    return std::make_unique<TServedDBWait>(Target, Cancel);
}
