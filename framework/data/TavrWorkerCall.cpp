#include "framework/data/TavrWorkerCall.h"
#include "platform/db/DbConnection.h"

#include <QEventLoop>
#include <exception>
#include <latch>
#include <thread>

void RunOnWorker(TDBConnection& conn, const std::function<void()>& work)
{
    std::exception_ptr failure;
    QEventLoop wait;
    std::latch lent(1);
    std::thread worker([&] {
        lent.wait();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    conn.LendTo(worker.get_id());
    lent.count_down();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    conn.LendTo(std::thread::id());
    if (failure)
        std::rethrow_exception(failure);
}
