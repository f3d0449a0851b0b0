// Start-up of a program whose window is the framework's main window (kind
// mService, its title strip, a menu bar and 20 buttons), as a whole process
// until the window has painted, against a bare Qt program that shows a
// QMainWindow of the same size with the same menu and buttons (a program
// linked with Qt Widgets alone), the two started alternately in one run on
// the offscreen platform. Reports the wall times, the peak resident memory of
// each and the ratios.
#include "BenchSupport.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

namespace {
struct TRun {
    double Seconds = 0;
    double PeakKiB = 0;
};

TRun StartOnce(const char* Program)
{
    QProcess child;
    child.setProgram(QString::fromLocal8Bit(Program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    child.start();
    child.waitForFinished(60000);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    run.PeakKiB = lines.isEmpty() ? 0 : lines.last().trimmed().toDouble();
    return run;
}

void Startup_MainWindowAgainstBareQMainWindow(benchmark::State& state)
{
    const char* bareProgram = ZQ_BARE_MAINWINDOW_CHILD;
    const char* mainProgram = ZQ_MAINWND_STARTUP_CHILD;
    StartOnce(bareProgram); // the programs' files in the page cache
    StartOnce(mainProgram);
    TRun bare, main;
    for (auto _ : state) {
        const TRun b = StartOnce(bareProgram);
        const TRun m = StartOnce(mainProgram);
        bare.Seconds += b.Seconds;
        bare.PeakKiB = std::max(bare.PeakKiB, b.PeakKiB);
        main.Seconds += m.Seconds;
        main.PeakKiB = std::max(main.PeakKiB, m.PeakKiB);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = 1000 * bare.Seconds / n;
    state.counters["mainwnd_ms"] = 1000 * main.Seconds / n;
    state.counters["time_mainwnd_over_bare"] = bare.Seconds > 0 ? main.Seconds / bare.Seconds : 0;
    state.counters["bare_peak_KiB"] = bare.PeakKiB;
    state.counters["mainwnd_peak_KiB"] = main.PeakKiB;
    state.counters["memory_mainwnd_over_bare"] = bare.PeakKiB > 0 ? main.PeakKiB / bare.PeakKiB : 0;
}
} // namespace

BENCHMARK(Startup_MainWindowAgainstBareQMainWindow)->Iterations(BenchSize(20))->Unit(benchmark::kMillisecond);
