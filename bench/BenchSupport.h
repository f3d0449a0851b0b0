#pragma once
// Shared by the benchmark programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace benchmark {
class State;
}

class TDBConnection;

// The workload size: full unless ZQ_BENCH_SIZE=tiny, when every benchmark
// runs on a small fraction so that the test run only checks it still works.
long BenchSize(long full);

// Whether the test server is known (scripts/bench.sh starts one and sets ZQ_TEST_PG*).
bool ServerKnown();
// The server's parameters on a connection, and as a libpq connection string.
void SetServerParams(TDBConnection& conn);
QByteArray ServerConnInfo();

// Starts Bare and then Program, each on the offscreen platform until it
// ends, once for every iteration of the benchmark, and reports their mean
// wall times, their peak resident memory (printed by each child on its last
// line, KiB) and the ratios, under "bare" and Name.
void CompareStartups(benchmark::State& State, const QString& Bare, const QString& Program, const QStringList& Arguments,
                     const char* Name);
