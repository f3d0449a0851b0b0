/*
 * Hands each cancel request to a detached thread, at most one per server name, so that the caller
 * does not sit through PQcancel. A caller that finds the thread running parks its request in Next;
 * the thread takes it up after its current one and ends once none is parked. One mutex guards the
 * whole map.
 */
#include "platform/db/PgCancel.h"

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using TRequest = std::unique_ptr<PGcancel, decltype(&PQfreeCancel)>;

struct TServerRequests {
    bool Running = false;
    TRequest Next{nullptr, PQfreeCancel};
};

struct TAllRequests {
    std::mutex Lock;
    std::map<QString, TServerRequests> ByServer; // one small entry per server ever given up on
};

// Never destroyed: a thread still held by a server at exit uses it.
TAllRequests& All()
{
    static auto* all = new TAllRequests;
    return *all;
}

} // namespace

void PgAskServerToCancel(const QString& server, pg_cancel* request)
{
    TRequest next(request, PQfreeCancel);
    TAllRequests& all = All();
    {
        const std::lock_guard<std::mutex> lock(all.Lock);
        TServerRequests& requests = all.ByServer[server];
        if (requests.Running) {
            requests.Next = std::move(next);
            return;
        }
        requests.Running = true;
    }
    std::thread([&all, server, request = std::move(next)]() mutable {
        for (;;) {
            char error[256];
            PQcancel(request.get(), error, int(sizeof error));
            // Taking the parked request and clearing Running share one lock, so a caller either
            // sees Running and has its request picked up, or starts a new thread.
            const std::lock_guard<std::mutex> lock(all.Lock);
            TServerRequests& requests = all.ByServer[server];
            request = std::exchange(requests.Next, TRequest(nullptr, PQfreeCancel));
            if (!request) {
                requests.Running = false;
                return;
            }
        }
    }).detach();
}
