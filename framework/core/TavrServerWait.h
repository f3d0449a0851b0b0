#pragma once
// A wait for a server, on the user interface thread: the windows go on
// painting, input reaches none of them but the progress window's Renunt,
// and no timer of the program opens a window of its own meanwhile
// (ServerWaiting: the guided tour, the idle dialog). Past a
// second the progress window says what is awaited (which server, for how
// long at most); with a wait that may be given up, its Renunt ends it.
// Every timer of the wait runs on TimerClock().
#include <QString>
#include <memory>

class QEventLoop;

class TServerWait {
public:
    // Notice: what the progress window, under Caption, says past the first
    // second (nothing when empty). MayCancel: it shows Renunt, which ends
    // the wait.
    TServerWait(QString Caption, QString Notice, bool MayCancel);
    ~TServerWait();
    TServerWait(const TServerWait&) = delete;
    TServerWait& operator=(const TServerWait&) = delete;

    enum TEnd { Done, TimedOut, Cancelled };
    // Runs the thread's events until Finish, the time-out (none when 0 or
    // less) or Renunt; answers which came first.
    TEnd Run(int TimeoutMs);
    // The awaited work ended; safe from any thread while the wait lives.
    void Finish();

    static constexpr int NoticeDelayMs = 1000;

private:
    void ShowNotice();
    void End(TEnd How);

    const QString FCaption, FNotice;
    const bool FMayCancel;
    std::unique_ptr<QEventLoop> FLoop;
    TEnd FEnd = Done;
    bool FEnded = false;
    bool FShown = false;
    int FNoticeTimer = 0;
    int FTimeoutTimer = 0;
};

// Whether a wait for a server is under way on the user interface thread.
bool ServerWaiting();
