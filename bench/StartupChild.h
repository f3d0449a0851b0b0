#pragma once
// Shared by the child programs whose start-up the benchmarks measure: the
// child ends its event loop after its window's first paint and prints its
// peak resident memory in KiB as the last line of its output.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

class TQuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FDone) {
            FDone = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FDone = false;
};

// The peak of the program's own memory (VmHWM): getrusage's peak also counts
// the forked copy of the benchmark from before the program started.
inline void PrintPeakMemory()
{
    long peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(status);
    }
    if (peak <= 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        peak = usage.ru_maxrss;
    }
    std::printf("%ld\n", peak);
}
