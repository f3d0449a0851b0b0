#pragma once
// A wait for a server, on the user interface thread: the windows go on
// painting, input reaches none of them but the progress window's Renunt,
// and no timer of the program opens a window of its own meanwhile
// (ServerWaiting: the guided tour, the idle dialog). Past a second the
// progress window says what is awaited (which server, for how long at most);
// with a wait that may be given up, its Renunt ends it.
//
// What the window system asks meanwhile that would open a window (closing a
// window, which asks whether to save; the end of the session, which closes
// them all; a change of theme) is held back and asked again once the waits
// are over, from the event loop, after the call that waited has returned and
// after what was held for their end (AfterServerWaits) has been said.
// Input that came during the wait never reaches a window, also what was
// still queued when the wait ended.
//
// A wait that ends for good (Renunt, its bound) first gives up the waits
// running inside it (a timer it served waited for a server in turn); a wait
// begun inside one whose Renunt asked its work to give itself up (which
// still serves timers until that work ends) is given up as it begins.
//
// Every timer of the wait runs on TimerClock().
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class TServerWaitGate;

class TServerWait {
public:
    // Notice: what the progress window, under Caption, says past the first
    // second (nothing when empty). MayCancel: it shows Renunt. TimeoutMs:
    // the bound of the whole wait, however many times it runs (none when 0
    // or less).
    TServerWait(QString Caption, QString Notice, bool MayCancel, int TimeoutMs = 0);
    ~TServerWait();
    TServerWait(const TServerWait&) = delete;
    TServerWait& operator=(const TServerWait&) = delete;

    enum TEnd { Done, TimedOut, Cancelled };
    // Runs the thread's events until Finish, the time-out or Renunt; answers
    // which came first. After Finish it may run again (a wait of several
    // steps); once it timed out or was given up it answers so at once.
    TEnd Run();
    // The awaited work (or its step) ended; safe from any thread while the
    // wait lives.
    void Finish();
    // With it set, Renunt calls it instead of ending the wait: the work
    // gives itself up and then ends the wait (Finish).
    std::function<void()> OnCancel;

    static constexpr int NoticeDelayMs = 1000;
    // It timed out or was given up (and its loop may still be returning),
    // or the work it awaits was asked to give itself up (OnCancel): what
    // runs inside it is given up for good either way.
    bool GivenUp() const { return FEnded || FCancelAsked; }
    // Its caller tells of the give-up (the work ended with the give-up's
    // error): what the work inside it left unsaid goes with that. Without
    // it, what was left unsaid is said as the wait ends, unless the wait
    // itself ended for good (Run answered so, and its caller says that).
    void GiveUpSaid() { FUnsaid.clear(); }

private:
    void ShowNotice();
    void End(TEnd How);
    void CancelPressed();
    // Gives up the waits running inside this one.
    void GiveUpNested();
    friend bool LeftToServerWait(std::function<void()> Say);

    const QString FCaption, FNotice;
    const bool FMayCancel;
    std::unique_ptr<TServerWaitGate> FGate;
    std::unique_ptr<QEventLoop> FLoop;
    TEnd FEnd = Done;
    bool FEnded = false;    // timed out or given up: for good
    bool FStepDone = false; // Finish came for the step under way (or before it ran)
    bool FRan = false;
    bool FShown = false;
    bool FCancelAsked = false; // Renunt came, or a wait it runs inside ended
    int FNoticeTimer = 0;
    int FTimeoutTimer = 0;
    // What work given up inside it would have said (LeftToServerWait).
    std::vector<std::function<void()>> FUnsaid;
};

// Whether a wait for a server is under way on the user interface thread.
bool ServerWaiting();
// Whether a wait whose loop runs ended for good (Renunt or its bound), or
// its Renunt asked the work it awaits to give itself up: the work inside it
// that it gave up fails as given up, but it is the wait's own caller's to
// say, once, whichever ended it.
bool ServerWaitGivenUp();
// With a wait given up running (ServerWaitGivenUp), work that failed as given
// up leaves the saying to that wait's caller, and answers true: Say (what
// the work would have said) is held by the outermost wait given up, and
// runs after the waits only if that wait's work came through after all (a
// call on a worker whose work ended well after its Renunt), when its caller
// tells of no give-up and the failure would otherwise go unsaid. False,
// with nothing held, when no wait around is given up.
bool LeftToServerWait(std::function<void()> Say);
// Runs Act now, or, while a wait for a server is under way, from the event
// loop once the last one has ended, after the acts held before it have run
// (a box they open answered): a window opened inside a wait would take no
// input, and the wait could never end.
void AfterServerWaits(std::function<void()> Act);
