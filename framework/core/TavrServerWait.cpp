#include "framework/core/TavrServerWait.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TimerClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QThread>

namespace {
// Lets through only what ProgressMayReceive allows.
class TWaitGate : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override { return !ProgressMayReceive(Watched, Event); }
};
} // namespace

TServerWait::TServerWait(QString Caption, QString Notice, bool MayCancel)
    : FCaption(std::move(Caption)), FNotice(std::move(Notice)), FMayCancel(MayCancel),
      FLoop(std::make_unique<QEventLoop>())
{
    ++CoreState.ServerWaits;
    if (!FNotice.isEmpty())
        FNoticeTimer = TimerClock().Start(NoticeDelayMs, [this] { ShowNotice(); });
}

TServerWait::~TServerWait()
{
    TimerClock().Stop(FNoticeTimer);
    TimerClock().Stop(FTimeoutTimer);
    if (FShown)
        DoneProgress();
    --CoreState.ServerWaits;
}

TServerWait::TEnd TServerWait::Run(int TimeoutMs)
{
    if (!FEnded) {
        if (TimeoutMs > 0)
            FTimeoutTimer = TimerClock().Start(TimeoutMs, [this] { End(TimedOut); });
        TWaitGate gate;
        QCoreApplication::instance()->installEventFilter(&gate);
        FLoop->exec();
        QCoreApplication::instance()->removeEventFilter(&gate);
    }
    TimerClock().Stop(FTimeoutTimer);
    FTimeoutTimer = 0;
    return FEnd;
}

void TServerWait::Finish()
{
    if (QThread::currentThread() == FLoop->thread())
        End(Done);
    else
        QMetaObject::invokeMethod(
            FLoop.get(), [this] { End(Done); }, Qt::QueuedConnection);
}

void TServerWait::End(TEnd How)
{
    if (FEnded)
        return;
    FEnded = true;
    FEnd = How;
    FLoop->quit();
}

void TServerWait::ShowNotice()
{
    TimerClock().Stop(FNoticeTimer);
    FNoticeTimer = 0;
    // A long loop's progress window keeps its own text.
    if (FEnded || ProgressWindow())
        return;
    InitProgress(nullptr, nullptr, nullptr, FCaption, FMayCancel);
    StartProgress(FNotice, 0, 0, FCaption);
    TTavrProgres* window = ProgressWindow();
    FShown = window != nullptr;
    if (FShown && FMayCancel)
        QObject::connect(window->oBtCancel, &QPushButton::clicked, FLoop.get(), [this] { End(Cancelled); });
}

bool ServerWaiting() { return CoreState.ServerWaits > 0; }
