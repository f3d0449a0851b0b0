#pragma once
// Opt-in profiler of the drawing code. "Defaults.Ini" [Perf] Enabled switches
// it on at start-up. Code under measurement takes a stamp with PerfStart and
// hands it back with the name of its measuring point; each point keeps its
// count, total and maximum. Ctrl+F11 starts a new measuring window, Ctrl+F12
// appends the 80 costliest points to "zqe_perf.txt" in the temporary folder.
// While off, PerfStart returns 0 after one test and PerfStop returns at once,
// so measuring points can stay in painting code.
#include "framework/core/CoreSwitches.h"

#include <QObject>
#include <QString>
#include <QTimer>

struct TPerfRec;

// Set once at start-up by PerfInit.
inline bool& PerfEnabled = CoreSwitches.PerfEnabled;

// The counter now (never 0).
qint64 PerfCounter();
// Ticks of the counter per second.
qint64 PerfFrequency();

inline qint64 PerfStart() { return PerfEnabled ? PerfCounter() : 0; }
// Adds the time since Start to the point Key; nothing while off or for a Start of 0.
void PerfStop(const QString& Key, qint64 Start);
// PerfStop with the key Prefix + the class name of Obj, or Prefix + "?" without one.
void PerfStopClass(const QString& Prefix, const QObject* Obj, qint64 Start);
// Forgets every point and starts a new measuring window.
void PerfReset();
// Appends the report to the file PerfReportFile() and starts a new window.
void PerfDump();
QString PerfReportFile();
// The point of that key (zeros when it has none); TPerfRec is in CoreState.h.
TPerfRec PerfPoint(const QString& Key);

// Reads the switch and, when on, starts measuring and polling the keys;
// called once at start-up (InitCoreUnit).
void PerfInit();

// Watches Ctrl+F11 and Ctrl+F12 every 150 ms; a chord fires once when it goes down.
class TPerfPoller : public QObject {
    Q_OBJECT
public:
    explicit TPerfPoller(QObject* parent);
    // One tick with the given key states: Ctrl+F11 resets, Ctrl+F12 dumps.
    void Poll(bool CtrlDown, bool F11Down, bool F12Down);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer FTimer;
    bool FPrev11 = false;
    bool FPrev12 = false;
    // Function keys seen down by the application and not yet released.
    bool FF11Down = false;
    bool FF12Down = false;
};
