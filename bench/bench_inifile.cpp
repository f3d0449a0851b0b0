// The INI reader against QSettings' INI reader on the same file: a file of
// about 1 MB holding 105,000 keys (105 sections of 1,000), opened and every
// key read once, each run in a fresh child process. Goals: ours takes at
// most three times as long as QSettings (printed after the run) and needs
// at most four times the file's size in memory at its peak (peak_over_file
// of Ini_1_Ours <= 4). A peak is the highest resident size
// of the child, less that of a child making the same look-ups in a missing
// file: the key names made and the library code paged in are the loop's, not
// the reader's. Beside it, held_over_file counts only what the loaded
// reader keeps on the heap (allocator statistics before and after loading),
// with no process overhead to subtract (held_over_file).
//
// Beside it, every section of a file of many small sections (100,000
// sections of one key, and a tenth of that) listed with its keys and values,
// ours against QSettings' groups: the time per section stays the same as the
// file grows (sections_per_second_ours of both sizes alike).
#include "BenchSupport.h"

#include "platform/MemIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#if defined(__has_feature)
#define ZQ_HAS_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define ZQ_HAS_ADDRESS_SANITIZER 0
#endif
#if defined(__SANITIZE_ADDRESS__) || ZQ_HAS_ADDRESS_SANITIZER
// AddressSanitizer's allocator statistics. Declared here: GCC's runtime has
// the function but GCC ships no header for it (clang's does).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKeysPerSection = 1000;

long Sections() { return BenchSize(105000) / kKeysPerSection > 0 ? BenchSize(105000) / kKeysPerSection : 1; }

QString SectionName(long s) { return QStringLiteral("s%1").arg(s, 3, 10, QLatin1Char('0')); }
QString KeyName(int k) { return QStringLiteral("k%1").arg(k, 3, 10, QLatin1Char('0')); }

// The file, written once: "[s000]", then "k000=000" ... with CRLF line ends.
const QString& IniPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench.ini"));
        QByteArray text;
        for (long s = 0; s < Sections(); ++s) {
            text += '[' + SectionName(s).toLatin1() + "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k)
                text += KeyName(k).toLatin1() + '=' + QByteArray::number(k).rightJustified(3, '0') + "\r\n";
        }
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }();
    return path;
}

qint64 FileSize() { return QFileInfo(IniPath()).size(); }

// Sum of every value read, so the reads cannot be left out.
long ReadAllOurs(const QString& path)
{
    const TMemIniFile ini(path);
    long sum = 0;
    for (long s = 0; s < Sections(); ++s) {
        const QString section = SectionName(s);
        for (int k = 0; k < kKeysPerSection; ++k)
            sum += ini.ReadString(section, KeyName(k), QString()).size();
    }
    return sum;
}

long ReadAllQSettings(const QString& path)
{
    const QSettings ini(path, QSettings::IniFormat);
    long sum = 0;
    for (long s = 0; s < Sections(); ++s) {
        const QString prefix = SectionName(s) + QLatin1Char('/');
        for (int k = 0; k < kKeysPerSection; ++k)
            sum += ini.value(prefix + KeyName(k)).toString().size();
    }
    return sum;
}

// What one run in a child process of its own cost: its time, and the
// highest resident size of that process. A fresh process for every run keeps
// QSettings from answering out of the file it parsed before.
struct TRun {
    double Seconds = 0;
    long PeakBytes = 0;
};

// expected < 0: the sum is not checked.
TRun RunInChild(long (*readAll)(const QString&), const QString& path, long expected)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        const long sum = readAll(path);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (expected >= 0 && sum != expected)
            seconds = -1;
        (void)!::write(pipeFds[1], &seconds, sizeof seconds);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    TRun run;
    if (::read(pipeFds[0], &run.Seconds, sizeof run.Seconds) != sizeof run.Seconds)
        run.Seconds = -1;
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.PeakBytes = usage.ru_maxrss * 1024L;
    return run;
}

const bool RatiosNamed = [] {
    ReportRatio("INI read of every key / QSettings", "Ini_1_Ours", "Ini_2_QSettings", 3.0);
    ReportCounter("INI peak memory / file size", "Ini_1_Ours", "peak_over_file", 4.0);
    ReportCounter("INI heap held / file size", "Ini_3_OursHeld", "held_over_file", 4.0);
    return true;
}();

void Read(benchmark::State& state, long (*readAll)(const QString&))
{
    const long expected = 3L * Sections() * kKeysPerSection;
    // The file is made here, before any child: a child that made it would
    // count the making in its time and peak, and leave its folder behind.
    const qint64 fileSize = FileSize();
    const long base = RunInChild(readAll, IniPath() + QStringLiteral(".missing"), -1).PeakBytes;
    long peak = 0;
    for (auto _ : state) {
        const TRun run = RunInChild(readAll, IniPath(), expected);
        if (run.Seconds < 0) {
            state.SkipWithError("a value was not read");
            break;
        }
        state.SetIterationTime(run.Seconds);
        peak = std::max(peak, run.PeakBytes - base);
    }
    state.counters["file_bytes"] = double(fileSize);
    state.counters["peak_over_file"] = double(peak) / double(fileSize);
    state.SetItemsProcessed(state.iterations() * Sections() * kKeysPerSection);
}

// Heap bytes in use, small blocks and mapped ones alike. Under
// AddressSanitizer its own allocator serves every block and the C library's
// figures never move: the sanitizer's are asked instead.
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || ZQ_HAS_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

void Ini_1_Ours(benchmark::State& state) { Read(state, &ReadAllOurs); }

void Ini_3_OursHeld(benchmark::State& state)
{
    const qint64 fileSize = FileSize();
    double held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        const TMemIniFile ini(IniPath());
        held = double(HeapInUse() - before);
        benchmark::DoNotOptimize(ini.SectionExists(SectionName(0)));
    }
    state.counters["held_over_file"] = held / double(fileSize);
}
void Ini_2_QSettings(benchmark::State& state) { Read(state, &ReadAllQSettings); }

// A file of that many sections, each holding one key: "[s0]", "k=0" ...
QString ManySectionsPath(long sections)
{
    static QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("sections%1.ini").arg(sections));
    if (QFileInfo::exists(p))
        return p;
    QByteArray text;
    for (long s = 0; s < sections; ++s)
        text += "[s" + QByteArray::number(s) + "]\r\nk=" + QByteArray::number(s) + "\r\n";
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(p));
    return p;
}

long ManySections(benchmark::State& state) { return std::max(1L, BenchSize(100000) / long(state.range(0))); }

void Sections_Ours(benchmark::State& state)
{
    const long sections = ManySections(state);
    const QString path = ManySectionsPath(sections);
    for (auto _ : state) {
        const TMemIniFile ini(path);
        long values = 0;
        for (const QString& section : ini.ReadSections())
            values += ini.ReadSectionValues(section).size();
        if (values != sections)
            state.SkipWithError("a section was not read");
    }
    state.counters["sections_per_second_ours"] =
        benchmark::Counter(double(sections), benchmark::Counter::kIsIterationInvariantRate);
}

void Sections_QSettings(benchmark::State& state)
{
    const long sections = ManySections(state);
    const QString path = ManySectionsPath(sections);
    for (auto _ : state) {
        QSettings ini(path, QSettings::IniFormat);
        long values = 0;
        for (const QString& section : ini.childGroups()) {
            ini.beginGroup(section);
            for (const QString& key : ini.childKeys())
                values += ini.value(key).toString().isEmpty() ? 0 : 1;
            ini.endGroup();
        }
        if (values != sections)
            state.SkipWithError("a section was not read");
    }
    state.counters["sections_per_second_qsettings"] =
        benchmark::Counter(double(sections), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(Ini_1_Ours)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Ini_2_QSettings)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Ini_3_OursHeld)->Iterations(3)->Unit(benchmark::kMillisecond);
// The argument divides the full size: 10 is a tenth of the sections, 1 all of them.
BENCHMARK(Sections_Ours)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Sections_QSettings)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);
