#pragma once
// Shared by the benchmark programs.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {
class State;
}

class TDBConnection;

// The workload size: full unless ZQ_BENCH_SIZE=tiny, when every benchmark
// runs on a small fraction so that the test run only checks it still works.
long BenchSize(long full);

// Freed memory stays with the program for reuse (no trimming, no mmap for
// large blocks), so that a side that frees and allocates again between runs
// does not pay the system's page faults where the other keeps its buffers:
// on a virtual machine those faults outweigh most of what is measured.
// Called before the first benchmark runs, it holds for every side alike.
void KeepFreedMemory();

// Runs the program with the whole heap in huge pages (glibc's
// glibc.malloc.hugetlb=1, which is read only as a program starts: the
// program starts itself again so), unless ZQ_BENCH_PAGES=small runs it
// without huge pages or GLIBC_TUNABLES already says: for a program where one
// side's memory asks for huge pages, so that every side has them.
// Called before the first benchmark runs.
void UseHugePagesForTheHeap();

// The CPU time of the calling thread, in seconds: what a side spends on its
// own work, which other programs on a busy machine do not stretch as they
// stretch wall time.
double ThreadCpuSeconds();

// Whether the test server is known (scripts/bench.sh starts one and sets ZQ_TEST_PG*).
bool ServerKnown();
// The server's parameters on a connection, and as a libpq connection string.
void SetServerParams(TDBConnection& conn);
QByteArray ServerConnInfo();

// Names a pair of benchmarks whose time ratio (ours / reference) the
// program prints after the run, with its min, median and max over the
// repetitions (--benchmark_repetitions), pairing each side's runs in the
// order they ran: names without the time type
// ("BM_GridOpen<TCustomDBGrid>/1000"). Both sides must keep the same clock
// (real, manual or CPU time, of the thread or the process): a pair that
// does not is printed as such, without a ratio. A pair with a side that did
// not run is left out. Goal, when above 0, is the ratio the pair is to stay
// at or under; it is printed beside the ratio.
void ReportRatio(const std::string& Name, const std::string& Ours, const std::string& Reference, double Goal = 0);
// The same ratio of the two sides' wall times, whichever clock they keep:
// where a server works for the side, its work is the user's wait too.
void ReportWallRatio(const std::string& Name, const std::string& Ours, const std::string& Reference, double Goal = 0);
// Names a set of pairs (ours, reference) timed on many inputs: the program
// prints, at each repetition, the median of the pairs' ratios and the
// largest (the worst input), each with its min, median and max over the
// repetitions, against the goal both are to stay at or under.
void ReportRatiosOfInputs(const std::string& Name, const std::vector<std::pair<std::string, std::string>>& Pairs,
                          double Goal);
// Names a ratio that one benchmark times side by side and reports as its
// counter; printed as ReportRatio's, over the counter's repetitions.
void ReportCounter(const std::string& Name, const std::string& Benchmark, const std::string& Counter, double Goal = 0);

// Starts Bare (with BareArguments) and then Program (with Arguments), each
// on the offscreen platform until it ends, once for every iteration of the
// benchmark, and reports their mean wall times, their peak resident memory
// (printed by each child on its last line, KiB) and the ratios, under "bare"
// and Name.
void CompareStartups(benchmark::State& State, const QString& Bare, const QString& Program, const QStringList& Arguments,
                     const char* Name, const QStringList& BareArguments = {});
