#include "framework/core/TavrServerWait.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TimerClock.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Runs Act from the event loop once Box is gone (hidden or freed).
class TAfterBox : public QObject {
public:
    TAfterBox(QWidget* Box, std::function<void()> Act) : FAct(std::move(Act))
    {
        Box->installEventFilter(this);
        connect(Box, &QObject::destroyed, this, [this] { Gone(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide)
            Gone();
        return false;
    }

private:
    void Gone()
    {
        if (!FAct)
            return;
        QMetaObject::invokeMethod(qApp, std::exchange(FAct, nullptr), Qt::QueuedConnection);
        deleteLater();
    }

    std::function<void()> FAct;
};

// Asks again what the window system asked during the waits. A box still
// open then (the call's own message, read after its wait) blocks the
// windows, and the window system's own request would be refused while it
// shows: asked once it is answered, never over it (a close that ended the
// program would take the message away unread).
void AskAgain(const QPointer<QObject>& Target, QEvent::Type Type)
{
    if (!Target)
        return;
    if (QWidget* box = QApplication::activeModalWidget(); box && box != Target) {
        new TAfterBox(box, [Target, Type] { AfterServerWaits([Target, Type] { AskAgain(Target, Type); }); });
        return;
    }
    if (Type != QEvent::Close)
        QCoreApplication::postEvent(Target, new QEvent(Type));
    else if (auto* window = qobject_cast<QWindow*>(Target.data()))
        window->close();
    else if (auto* widget = qobject_cast<QWidget*>(Target.data()))
        widget->close();
}
} // namespace

// Lets through only what ProgressMayReceive allows, and holds back what the
// window system asks that would open a window, to ask it again after the wait.
class TServerWaitGate : public QObject {
public:
    ~TServerWaitGate() override
    {
        if (FInstalled)
            qApp->removeEventFilter(this);
    }

    void Install()
    {
        if (FInstalled)
            return;
        FInstalled = true;
        qApp->installEventFilter(this);
    }

    // Takes the gate away and asks again what it held, once the waits are
    // over (AfterServerWaits): after what they held before, so that a
    // failure held for their end is said before a close it may end the
    // program with.
    void Open()
    {
        if (FInstalled)
            qApp->removeEventFilter(this);
        FInstalled = false;
        for (const THeld& held : std::exchange(FHeld, {}))
            AfterServerWaits([target = held.Target, type = held.Type] { AskAgain(target, type); });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Held(Watched, Event))
            return true;
        return !ProgressMayReceive(Watched, Event);
    }

private:
    struct THeld {
        QPointer<QObject> Target;
        QEvent::Type Type;
    };

    // A window of the wait's own: the progress window.
    static bool Own(QObject* Target)
    {
        const TTavrProgres* progress = ProgressWindow();
        return progress && (Target == progress || Target == progress->windowHandle());
    }

    bool Held(QObject* Watched, QEvent* Event)
    {
        const QEvent::Type type = Event->type();
        const bool window =
            Watched->isWindowType() || (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow());
        const bool held = (type == QEvent::Close && window && !Own(Watched)) ||
                          (type == QEvent::ThemeChange && window) || (type == QEvent::Quit && Watched == qApp);
        if (!held)
            return false;
        // Refused for now: a close answered "accepted" would hide the window.
        Event->ignore();
        for (const THeld& h : FHeld)
            if (h.Target == Watched && h.Type == type)
                return true;
        FHeld.push_back({Watched, type});
        return true;
    }

    bool FInstalled = false;
    std::vector<THeld> FHeld;
};

namespace {
// What AfterServerWaits holds until the last wait ends: this unit's own, and
// empty whenever no wait is under way.
std::vector<std::function<void()>>& Deferred()
{
    static std::vector<std::function<void()>> acts;
    return acts;
}
// The waits whose event loop runs, the innermost last: a wait runs inside
// another when a timer served by the outer one waits for a server in turn.
std::vector<TServerWait*>& Running()
{
    static std::vector<TServerWait*> waits;
    return waits;
}

// What the waits held, from the event loop, one act after the other: an act
// that opens a box is answered before the next comes up (a held close would
// otherwise end the program under a failure's box still to be read). What is
// left is held again, in its order, if a wait runs when it comes up: the
// call that ended the waits may begin the next before the event loop idles
// (the next statement, the next batch of a read), and a window opened inside
// that wait would take no input while the wait could not return.
// An act that fails goes to the application's handler of errors, as it
// would from a call of its own; the acts after it still come.
void RunHeld(std::vector<std::function<void()>> Acts)
{
    for (auto act = Acts.begin(); act != Acts.end(); ++act) {
        if (ServerWaiting()) {
            Deferred().insert(Deferred().begin(), std::make_move_iterator(act), std::make_move_iterator(Acts.end()));
            return;
        }
        try {
            (*act)();
        } catch (...) {
            std::vector<std::function<void()>> rest(std::make_move_iterator(act + 1), std::make_move_iterator(Acts.end()));
            QMetaObject::invokeMethod(
                qApp, [rest = std::move(rest)]() mutable { RunHeld(std::move(rest)); }, Qt::QueuedConnection);
            throw;
        }
    }
}
} // namespace

TServerWait::TServerWait(QString Caption, QString Notice, bool MayCancel, int TimeoutMs)
    : FCaption(std::move(Caption)), FNotice(std::move(Notice)), FMayCancel(MayCancel),
      FGate(std::make_unique<TServerWaitGate>()), FLoop(std::make_unique<QEventLoop>())
{
    ++CoreState.ServerWaits;
    if (!FNotice.isEmpty())
        FNoticeTimer = TimerClock().Start(NoticeDelayMs, [this] { ShowNotice(); });
    if (TimeoutMs > 0)
        FTimeoutTimer = TimerClock().Start(TimeoutMs, [this] {
            TimerClock().Stop(FTimeoutTimer);
            FTimeoutTimer = 0;
            End(TimedOut);
        });
}

TServerWait::~TServerWait()
{
    TimerClock().Stop(FNoticeTimer);
    TimerClock().Stop(FTimeoutTimer);
    if (FShown)
        DoneProgress();
    // Its work came through though given up, and its caller tells of no
    // give-up: what the work inside it left to that caller is said now.
    if (!FEnded)
        for (std::function<void()>& say : std::exchange(FUnsaid, {}))
            AfterServerWaits(std::move(say));
    // What is still queued is served with the gate on: input typed or
    // clicked during the wait is dropped, not delivered to the window that
    // the call returns to.
    if (FRan)
        QCoreApplication::processEvents();
    FGate->Open();
    if (--CoreState.ServerWaits > 0)
        return;
    QMetaObject::invokeMethod(
        qApp, [acts = std::exchange(Deferred(), {})]() mutable { RunHeld(std::move(acts)); }, Qt::QueuedConnection);
}

TServerWait::TEnd TServerWait::Run()
{
    // Begun inside a wait whose work gives itself up (a timer that wait
    // serves after its Renunt, a call on a worker's): given up at once, else
    // it would run to its own bound, holding the wait around it, while the
    // Renunt shown would do nothing. (A wait that ended for good serves no
    // timer: its loop is returning.)
    if (!GivenUp() && std::any_of(Running().begin(), Running().end(),
                                  [](const TServerWait* w) { return w->FCancelAsked && !w->FEnded; }))
        CancelPressed();
    if (FEnded)
        return FEnd;
    if (!FStepDone) {
        FRan = true;
        FGate->Install();
        Running().push_back(this);
        FLoop->exec();
        std::erase(Running(), this);
    }
    FStepDone = false;
    return FEnded ? FEnd : Done;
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
    if (How == Done)
        FStepDone = true;
    else {
        FEnded = true;
        FEnd = How;
        GiveUpNested();
    }
    FLoop->quit();
}

void TServerWait::CancelPressed()
{
    // The work is asked to give itself up once.
    if (FEnded || FCancelAsked)
        return;
    FCancelAsked = true;
    if (OnCancel) {
        GiveUpNested();
        OnCancel();
    } else {
        End(Cancelled);
    }
}

void TServerWait::GiveUpNested()
{
    // This wait's loop ends only once the loops running inside it returned:
    // their work is given up now (its exchange cancelled at the server),
    // the innermost first, else Renunt or the bound would act only when
    // the inner wait's own bound passed.
    const std::vector<TServerWait*>& running = Running();
    const auto self = std::find(running.begin(), running.end(), this);
    if (self == running.end())
        return;
    const std::vector<TServerWait*> nested(self + 1, running.end());
    for (auto inner = nested.rbegin(); inner != nested.rend(); ++inner)
        if (std::find(Running().begin(), Running().end(), *inner) != Running().end())
            (*inner)->CancelPressed();
}

void TServerWait::ShowNotice()
{
    TimerClock().Stop(FNoticeTimer);
    FNoticeTimer = 0;
    // A long loop's progress window keeps its own text.
    if (FEnded || ProgressWindow())
        return;
    InitWaitProgress(FCaption, FNotice, FMayCancel);
    TTavrProgres* window = ProgressWindow();
    FShown = window != nullptr;
    if (FShown && FMayCancel)
        ConnectGuarded(window->oBtCancel, &QPushButton::clicked, FLoop.get(), [this] { CancelPressed(); });
}

bool ServerWaiting() { return CoreState.ServerWaits > 0; }

bool ServerWaitGivenUp()
{
    return std::any_of(Running().begin(), Running().end(), [](const TServerWait* w) { return w->GivenUp(); });
}

bool LeftToServerWait(std::function<void()> Say)
{
    const auto outer =
        std::find_if(Running().begin(), Running().end(), [](const TServerWait* w) { return w->GivenUp(); });
    if (outer == Running().end())
        return false;
    (*outer)->FUnsaid.push_back(std::move(Say));
    return true;
}

void AfterServerWaits(std::function<void()> Act)
{
    if (ServerWaiting())
        Deferred().push_back(std::move(Act));
    else
        Act();
}
