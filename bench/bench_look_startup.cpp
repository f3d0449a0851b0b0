// Start-up of a process that runs the look unit's initialiser (after the
// core unit's, as the program does) against one that only makes the
// application object: the same child program in both modes, showing
// nothing, started alternately in one run. Reports both times and look / bare.
#include "BenchSupport.h"

#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
const bool RatiosNamed = [] {
    ReportCounter("look unit start-up / bare application", "Startup_LookAgainstBare", "look_over_bare", 1.2);
    return true;
}();

// Seconds of one start of the child in the given mode.
double StartOnce(const char* mode)
{
    QProcess child;
    child.setProgram(QStringLiteral(ZQ_STARTUP_CHILD));
    child.setArguments({QString::fromLatin1(mode)});
    const auto start = std::chrono::steady_clock::now();
    child.start();
    child.waitForFinished(60000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Startup_LookAgainstBare(benchmark::State& state)
{
    StartOnce("bare"); // the program's files in the page cache
    StartOnce("look");
    double bare = 0, look = 0;
    for (auto _ : state) {
        bare += StartOnce("bare");
        look += StartOnce("look");
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["look_ms"] = 1000 * look / n;
    state.counters["look_over_bare"] = bare > 0 ? look / bare : 0;
}
} // namespace

BENCHMARK(Startup_LookAgainstBare)->Iterations(BenchSize(40))->Unit(benchmark::kMillisecond);
