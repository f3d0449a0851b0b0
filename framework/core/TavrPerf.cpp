/*
 * Adds up elapsed time under named points and writes the sums out as a text table. The stamp from
 * PerfStart comes back through PerfStop, which adds the difference to a record in
 * CoreState.PerfPoints; PerfDump sorts a copy of those records and ends in PerfReset, so a report
 * covers only the time since the last dump or reset. PerfInit has to run first, because it reads
 * the switch that recording depends on. TPerfPoller turns key states into calls of PerfReset and
 * PerfDump.
 */
#include "framework/core/TavrPerf.h"

#include "framework/core/CoreState.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/GuardedConnect.h"
#include "platform/MemIniFile.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

constexpr int ReportPoints = 80;

// The counter's origin: the first reading in the run.
const QElapsedTimer& Clock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

QString Number(const QString& format, double value, int width)
{
    return FormatFloat(format, value).rightJustified(width, QLatin1Char(' '));
}

} // namespace

// The added 1 keeps a first reading of 0 ns from looking like the 0 that PerfStop ignores; it
// cancels out when two readings are subtracted.
qint64 PerfCounter() { return Clock().nsecsElapsed() + 1; }

qint64 PerfFrequency() { return 1000000000; }

void PerfStop(const QString& Key, qint64 Start)
{
    // A stamp taken while measuring was off is 0; subtracting it would charge the point with the
    // whole run so far.
    if (!PerfEnabled || Start == 0)
        return;
    const qint64 elapsed = PerfCounter() - Start;
    TPerfRec& point = CoreState.PerfPoints[Key];
    ++point.Count;
    point.Ticks += elapsed;
    point.Max = std::max(point.Max, elapsed);
}

void PerfStopClass(const QString& Prefix, const QObject* Obj, qint64 Start)
{
    // Tested here as well as in PerfStop, so that no key is built while measuring is off.
    if (!PerfEnabled || Start == 0)
        return;
    PerfStop(Prefix + (Obj ? QString::fromLatin1(Obj->metaObject()->className()) : QStringLiteral("?")), Start);
}

void PerfReset()
{
    if (!PerfEnabled)
        return;
    CoreState.PerfPoints.clear();
    CoreState.PerfWindowStart = PerfCounter();
}

QString PerfReportFile() { return QDir(QDir::tempPath()).filePath(QStringLiteral("zqe_perf.txt")); }

TPerfRec PerfPoint(const QString& Key) { return CoreState.PerfPoints.value(Key); }

void PerfDump()
{
    if (!PerfEnabled)
        return;
    const qint64 now = PerfCounter();
    const double freq = double(PerfFrequency());
    std::vector<std::pair<QString, TPerfRec>> points(CoreState.PerfPoints.constKeyValueBegin(),
                                                     CoreState.PerfPoints.constKeyValueEnd());
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.second.Ticks > b.second.Ticks; });

    QStringList lines;
    lines << QStringLiteral("==== ") + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), QDateTime::currentDateTime())
                 + QStringLiteral("  fereastra de masurare: ")
                 + FormatFloat(QStringLiteral("0.0"), double(now - CoreState.PerfWindowStart) * 1000 / freq)
                 + QStringLiteral(" ms  (") + QCoreApplication::applicationFilePath() + QStringLiteral(") ====");
    // The widths 58, 9, 12, 11 and 10 are repeated in the rows below and must change together. A
    // key over 58 characters is not cut and pushes its row to the right.
    lines << QStringLiteral("punct masurat").leftJustified(58) + QLatin1Char(' ')
                 + QStringLiteral("apeluri").rightJustified(9) + QLatin1Char(' ')
                 + QStringLiteral("total ms").rightJustified(12) + QLatin1Char(' ')
                 + QStringLiteral("mediu us").rightJustified(11) + QLatin1Char(' ')
                 + QStringLiteral("max ms").rightJustified(10);
    const size_t shown = std::min(points.size(), size_t(ReportPoints));
    for (size_t i = 0; i < shown; ++i) {
        const auto& [key, p] = points[i];
        // Count 4, Ticks 6000000 and Max 3000000 give 6.0 ms in total, 1500.0 us on average and
        // 3.00 ms at most. PerfStop counts a record as it creates it, so the division does not
        // meet a Count of 0.
        lines << key.leftJustified(58) + QLatin1Char(' ') + QString::number(p.Count).rightJustified(9) + QLatin1Char(' ')
                     + Number(QStringLiteral("0.0"), double(p.Ticks) * 1000 / freq, 12) + QLatin1Char(' ')
                     + Number(QStringLiteral("0.0"), double(p.Ticks) * 1000000 / freq / double(p.Count), 11)
                     + QLatin1Char(' ') + Number(QStringLiteral("0.00"), double(p.Max) * 1000 / freq, 10);
    }
    lines << QString();

    // The report is ANSI text, like the other programs' files.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes;
    if (!EncodeCp1250(text, bytes))
        bytes = text.toUtf8();
    QFile file(PerfReportFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
    PerfReset();
}

void PerfInit()
{
    // A repeated call starts over: the former poller goes first, so that one chord does not act
    // twice.
    delete CoreState.PerfPoller;
    CoreState.PerfPoints.clear();
    PerfEnabled = false;
    // A file that fails to read leaves profiling off instead of stopping the start-up.
    try {
        const TMemIniFile ini(ExeFile(QStringLiteral("Defaults.Ini")));
        PerfEnabled = StrToBoolDef(Trim(ini.ReadString(QStringLiteral("Perf"), QStringLiteral("Enabled"), QStringLiteral("0"))), false);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("PerfInit"));
        PerfEnabled = false;
    }
    if (!PerfEnabled)
        return;
    CoreState.PerfWindowStart = PerfCounter();
    // The keys can only be watched in a program with windows.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        CoreState.PerfPoller = new TPerfPoller(QCoreApplication::instance());
}

TPerfPoller::TPerfPoller(QObject* parent)
    : QObject(parent)
{
    FTimer.setInterval(150);
    ConnectGuarded(&FTimer, &QTimer::timeout, this, [this] {
        const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        Poll(ctrl, FF11Down, FF12Down);
    });
    FTimer.start();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

// Compares each chord with its state at the previous tick: Ctrl+F11 seen as up, down, down, up
// resets once, at the second tick.
void TPerfPoller::Poll(bool CtrlDown, bool F11Down, bool F12Down)
{
    const bool chord11 = CtrlDown && F11Down;
    const bool chord12 = CtrlDown && F12Down;
    if (chord11 && !FPrev11)
        PerfReset();
    if (chord12 && !FPrev12)
        PerfDump();
    FPrev11 = chord11;
    FPrev12 = chord12;
}

bool TPerfPoller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        // Auto-repeat can send releases for a key that is still held; those are skipped, or a held
        // chord would fire again.
        if (down || !key->isAutoRepeat()) {
            if (key->key() == Qt::Key_F11)
                FF11Down = down;
            else if (key->key() == Qt::Key_F12)
                FF12Down = down;
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // Releases made in another application do not arrive here, so the keys would seem held on
        // return.
        FF11Down = FF12Down = false;
    }
    return QObject::eventFilter(watched, event);
}
