#pragma once
// Shared by the benchmark programs.
#include <QByteArray>

class TDBConnection;

// The workload size: full unless ZQ_BENCH_SIZE=tiny, when every benchmark
// runs on a small fraction so that the test run only checks it still works.
long BenchSize(long full);

// Whether the test server is known (scripts/bench.sh starts one and sets ZQ_TEST_PG*).
bool ServerKnown();
// The server's parameters on a connection, and as a libpq connection string.
void SetServerParams(TDBConnection& conn);
QByteArray ServerConnInfo();
