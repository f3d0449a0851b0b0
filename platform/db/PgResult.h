#pragma once
// The one owner of libpq results: a result is freed when its owner goes.
#include <libpq-fe.h>
#include <memory>

struct TPgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TPgResult = std::unique_ptr<PGresult, TPgResultFree>;

// The library's own reads of a result's values, for a loop over every value
// of many rows: the forwarders of the same names look at their target on
// every call, which cost a fetch of small rows a few percent of its time.
struct TPgValueReads {
    char* (*GetValue)(const PGresult*, int, int);
    int (*GetLength)(const PGresult*, int, int);
    int (*GetIsNull)(const PGresult*, int, int);
};
const TPgValueReads& PgValueReads();
