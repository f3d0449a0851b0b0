#include "framework/data/TavrWorkerCall.h"
#include "framework/core/TavrServerWait.h"
#include "framework/data/TavrDBErrorText.h"
#include "platform/db/DbConnection.h"

#include <exception>
#include <latch>
#include <thread>

void RunOnWorker(TDBConnection& conn, const std::function<void()>& work, const QString& Caption, const QString& Notice)
{
    std::exception_ptr failure;
    // The work's own waits are bounded (the connect's login time-out, each
    // exchange's command time-out): the wait for the worker needs none.
    TServerWait wait(Caption, Notice, true);
    wait.OnCancel = [&conn] { conn.CancelWork(); };
    std::latch lent(1);
    std::thread worker([&] {
        lent.wait();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        wait.Finish();
    });
    conn.LendTo(worker.get_id());
    lent.count_down();
    wait.Run();
    worker.join();
    conn.LendTo(std::thread::id());
    if (!failure)
        return;
    // The work ended with the give-up, which the caller tells of: what
    // another session given up inside the wait left unsaid goes with it.
    // Work that came through after Renunt, or failed of its own, leaves it
    // to be said as the wait ends (nothing given up goes unsaid).
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        if (DBWaitGivenUpError(e))
            wait.GiveUpSaid();
        throw;
    }
}
