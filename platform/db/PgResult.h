#pragma once
// The one owner of libpq results: a result is freed when its owner goes.
#include <libpq-fe.h>
#include <memory>

struct TPgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TPgResult = std::unique_ptr<PGresult, TPgResultFree>;
