// Start-up of a program whose window is the framework's main window (kind
// mService, its title strip, a menu bar and 20 buttons), as a whole process
// until the window has painted, against a bare Qt program that shows a
// QMainWindow of the same size with the same menu and buttons (a program
// linked with Qt Widgets alone), the two started alternately in one run on
// the offscreen platform. Reports the wall times, the peak resident memory of
// each and the ratios.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace {
const bool RatiosNamed = [] {
    ReportCounter("main window start-up time / bare QMainWindow", "Startup_MainWindowAgainstBareQMainWindow",
                  "time_mainwnd_over_bare", 2.0);
    ReportCounter("main window start-up peak memory / bare QMainWindow", "Startup_MainWindowAgainstBareQMainWindow",
                  "memory_mainwnd_over_bare", 1.5);
    return true;
}();

void Startup_MainWindowAgainstBareQMainWindow(benchmark::State& state)
{
    CompareStartups(state, QStringLiteral(ZQ_BARE_MAINWINDOW_CHILD), QStringLiteral(ZQ_MAINWND_STARTUP_CHILD), {},
                    "mainwnd");
}
} // namespace

BENCHMARK(Startup_MainWindowAgainstBareQMainWindow)->Iterations(BenchSize(20))->Unit(benchmark::kMillisecond);
