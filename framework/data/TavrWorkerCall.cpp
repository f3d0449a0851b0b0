#include "framework/data/TavrWorkerCall.h"
#include "framework/core/TavrServerWait.h"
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
    if (failure)
        std::rethrow_exception(failure);
}
