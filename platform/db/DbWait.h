#pragma once
// How a database driver waits for its server. Every wait of one exchange (a
// statement sent and its answer read, the rows of a cursor fetched) goes
// through one TDBWait, bounded as a whole: a server that takes the statement
// and then goes silent, or drips its answer, holds the program no longer
// than the bound, and the wait is given up at once when the operator asks
// (Renunt) or another thread cancels the connection's work.
//
// The layers above install the wait of the user interface thread
// (PlatformState.MakeDBWait), which keeps the windows served meanwhile; any
// other thread, and a program without that layer, waits with PlainDBWait.
#include <QString>
#include <atomic>
#include <memory>

// What an exchange waits for, as a notice and an error name it.
struct TDBWaitTarget {
    QString Server;  // "host:port"
    int Seconds = 0; // the bound of the exchange
    // Of the bound, what an earlier part of the same read already spent
    // waiting: the exchange has only the rest.
    qint64 SpentMs = 0;
};

enum class TDBWaitEnd { Ready, TimedOut, Cancelled };

// Gives up the waits of a connection's work from any thread: a wait under
// way ends at once, and every later one of the work ends before it starts,
// until Reset.
class TDBCancel {
public:
    TDBCancel();
    ~TDBCancel();
    TDBCancel(const TDBCancel&) = delete;
    TDBCancel& operator=(const TDBCancel&) = delete;

    void Cancel();
    void Reset();
    bool Cancelled() const { return FCancelled; }
    // Readable once cancelled; a wait watches it beside its server's socket.
    int WakeSocket() const { return FEvent; }

private:
    std::atomic<bool> FCancelled{false};
    int FEvent = -1;
};

class TDBWait {
public:
    TDBWait() = default;
    TDBWait(const TDBWait&) = delete;
    TDBWait& operator=(const TDBWait&) = delete;
    virtual ~TDBWait() = default;
    // Until the socket can be read (or written, with write), the exchange's
    // bound passed, or the wait was given up. Once it ended so, it answers
    // the same at once.
    virtual TDBWaitEnd Wait(int socket, bool write) = 0;
    // Of the bound, what is spent so far (what the target said was spent
    // before included).
    virtual qint64 SpentMs() const = 0;
};

// The wait of one exchange: the installed one (PlatformState.MakeDBWait),
// else PlainDBWait.
std::unique_ptr<TDBWait> MakeDBWait(const TDBWaitTarget& target, TDBCancel& cancel);
// poll() on the socket and on the cancel's wake socket, up to the bound on
// the steady clock, counted from when the wait is made (less what the target
// says was spent before).
std::unique_ptr<TDBWait> PlainDBWait(const TDBWaitTarget& target, TDBCancel& cancel);
