/*
 * Provides main for the benchmark programs, along with shared helpers for workload size, heap
 * settings, server parameters and the start-up time of child programs. Ratios are registered by
 * benchmark name in one list that lives for the whole run. main prepares the environment and the
 * application object, then runs the benchmarks through a console reporter that stores each
 * repetition's times under the benchmark's name. At the end the reporter looks the registered
 * names up in what it stored and prints the ratios, so a registration must come before that point.
 */
#include "BenchSupport.h"

#include "platform/Application.h"
#include "platform/db/DbConnection.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <map>
#include <ostream>
#include <vector>
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

long BenchSize(long full)
{
    const char* size = std::getenv("ZQ_BENCH_SIZE");
    // The tiny size is a thousandth, but at least 10: 50000 becomes 50, while 2500 would give 2
    // and becomes 10.
    if (size && std::strcmp(size, "tiny") == 0)
        return full / 1000 > 10 ? full / 1000 : 10;
    return full;
}

double ThreadCpuSeconds()
{
    timespec now{};
    // This clock counts only while the calling thread runs, so two readings must come from the
    // same thread for their difference to mean anything.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Up to 256 MiB of free memory may stay at the top of the heap before glibc gives it back to
    // the system.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

namespace {
// The flag is read at the start of main, so it has to be set by a static initializer. Being local
// to a function, it exists as soon as such an initializer asks for it, whatever the order of the
// source files.
bool& HugePagesForTheHeap()
{
    static bool wanted = false;
    return wanted;
}

// Starts the program again with the heap in huge pages when it asked for
// them and runs without (see UseHugePagesForTheHeap).
void StartWithHugePagesIfAsked(char** argv)
{
    // The variable set below is inherited by the restarted program, so this test also ends the
    // cycle: the second pass finds it and returns.
    if (!HugePagesForTheHeap() || std::getenv("GLIBC_TUNABLES"))
        return;
    if (const char* pages = std::getenv("ZQ_BENCH_PAGES"); pages && std::strcmp(pages, "small") == 0)
        return;
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    // /proc/self/exe names the running binary itself, so the restart does not depend on argv[0] or
    // the search path. On success execv does not return.
    execv("/proc/self/exe", argv);
    // Not started again: the run goes on as it is, on the pages it has.
    std::perror("bench: starting with huge pages");
}
} // namespace

void UseHugePagesForTheHeap() { HugePagesForTheHeap() = true; }

// The port alone decides, and a variable set to an empty text counts as not set.
bool ServerKnown() { return !qEnvironmentVariableIsEmpty("ZQ_TEST_PGPORT"); }

void SetServerParams(TDBConnection& conn)
{
    conn.SetDriverName(QStringLiteral("PG"));
    // Only the host has a default. The other values are empty when their variables are not set, so
    // callers check ServerKnown first.
    conn.Params().SetValue(QStringLiteral("Server"), qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")));
    conn.Params().SetValue(QStringLiteral("Port"), qEnvironmentVariable("ZQ_TEST_PGPORT"));
    conn.Params().SetValue(QStringLiteral("Database"), qEnvironmentVariable("ZQ_TEST_PGDATABASE"));
    conn.Params().SetValue(QStringLiteral("User_Name"), qEnvironmentVariable("ZQ_TEST_PGUSER"));
    conn.Params().SetValue(QStringLiteral("Password"), qEnvironmentVariable("ZQ_TEST_PGPASSWORD"));
}

QByteArray ServerConnInfo()
{
    // All the values go into one arg call, which fills the places in a single pass: a password
    // containing "%1" is not expanded again.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")), qEnvironmentVariable("ZQ_TEST_PGPORT"),
             qEnvironmentVariable("ZQ_TEST_PGDATABASE"), qEnvironmentVariable("ZQ_TEST_PGUSER"),
             qEnvironmentVariable("ZQ_TEST_PGPASSWORD"))
        .toUtf8();
}

namespace {
// A ratio to print: of two benchmarks' times, or one benchmark's counter.
struct TRatio {
    // A time ratio fills Ours and Reference; a counter's entry has its benchmark in Ours and
    // leaves Reference empty. A non-empty Counter is what tells the two apart.
    std::string Name, Ours, Reference, Counter;
    double Goal = 0;
    // Of the sides' wall times, whichever clock they keep.
    bool Wall = false;
    // A ratio over many pairs: the median pair's (0.5) or the worst's (1).
    std::vector<std::pair<std::string, std::string>> Pairs;
    // Read only when Pairs is not empty.
    double Quantile = 0;
};

// A static inside a function, so that registrations made during static initialization find the
// list built. Its order is the order of printing.
std::vector<TRatio>& Ratios()
{
    static std::vector<TRatio> ratios;
    return ratios;
}

// The program's name, for the summary.
std::string& ProgramName()
{
    static std::string name;
    return name;
}

// The console's report, then the named ratios, repetition by repetition;
// the ratios also go to the file ZQ_BENCH_SUMMARY names (appended, one a
// line: program, name, min, median, max, goal), for scripts/bench.sh's table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            // Aggregates such as mean and median arrive here as runs too. Counted as repetitions
            // they would distort the figures, so only real iterations that ended without an error
            // are kept.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The key is built from function name and arguments, without the time type, because
            // the ratios are registered with names of that form.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // Manual time is kept as real time.
            const std::string& type = run.run_name.time_type;
            // A search rather than a comparison, since the time type can be a compound such as
            // "process_time/real_time".
            const bool real =
                type.find("real_time") != std::string::npos || type.find("manual_time") != std::string::npos;
            TTimes& times = FTimes[name];
            times.Clock = type;
            // The adjusted times are per iteration, in the benchmark's own unit. Converted to
            // seconds, sides with different units can be divided: 2 ms over 500 us is 0.002 /
            // 0.0005 = 4.
            times.Seconds.push_back(real ? run.GetAdjustedRealTime() * Scale(run.time_unit)
                                         : run.GetAdjustedCPUTime() * Scale(run.time_unit));
            times.WallSeconds.push_back(run.GetAdjustedRealTime() * Scale(run.time_unit));
            for (const auto& [counter, value] : run.counters)
                times.Counters[counter].push_back(value.value);
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        // Stays null when no file is named or it cannot be opened; the ratios then go to the
        // console alone.
        FILE* summary = nullptr;
        if (const char* file = std::getenv("ZQ_BENCH_SUMMARY"); file && *file)
            summary = std::fopen(file, "a");
        bool header = false;
        for (const TRatio& ratio : Ratios()) {
            std::vector<double> values;
            // There are three outcomes: a text is printed in place of the figures, no text and no
            // values means that something did not run and the entry is left out, and otherwise
            // there are values to sum up.
            const char* problem = Values(ratio, values);
            if (!problem && values.empty())
                continue;
            if (!header)
                out << "\nRatios, ours / reference (min median max over the repetitions, goal):\n";
            header = true;
            char line[256];
            if (problem) {
                std::snprintf(line, sizeof line, "%-52s %s\n", ratio.Name.c_str(), problem);
                out << line;
                continue;
            }
            std::sort(values.begin(), values.end());
            const size_t n = values.size();
            // With an even count the median is the mean of the middle two: 0.9, 1.0, 1.2, 1.5
            // gives (1.0 + 1.2) / 2 = 1.1.
            const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
            const std::string min = Fixed(values.front(), 3), mid = Fixed(median, 3), max = Fixed(values.back(), 3);
            std::string goal;
            // The unrounded median is held against the goal, so 1.0004 against a goal of 1 prints
            // as 1.000 and still counts as missed.
            if (ratio.Goal > 0)
                goal = "  <= " + Fixed(ratio.Goal, 2) + (median <= ratio.Goal ? "" : "  missed");
            std::snprintf(line, sizeof line, "%-52s %7s %7s %7s%s\n", ratio.Name.c_str(), min.c_str(), mid.c_str(),
                          max.c_str(), goal.c_str());
            out << line;
            // Only entries with values get this far, so a pair with a problem has no line in the
            // file. An entry without a goal is written with 0.00.
            if (summary)
                std::fprintf(summary, "%s\t%s\t%s\t%s\t%s\t%s\n", ProgramName().c_str(), ratio.Name.c_str(),
                             min.c_str(), mid.c_str(), max.c_str(), Fixed(ratio.Goal, 2).c_str());
        }
        if (summary)
            std::fclose(summary);
        benchmark::ConsoleReporter::Finalize();
    }

private:
    // The vectors grow by one entry for each kept run, so an index stands for the same repetition
    // in Seconds and WallSeconds.
    struct TTimes {
        std::string Clock;
        std::vector<double> Seconds;
        std::vector<double> WallSeconds;
        std::map<std::string, std::vector<double>> Counters;
    };

    // A ratio's value at every repetition; a text when it has none to give.
    const char* Values(const TRatio& ratio, std::vector<double>& values) const
    {
        // A set of pairs has neither Ours nor Reference of its own and must be handled before the
        // lookups below.
        if (!ratio.Pairs.empty())
            return PairsValues(ratio, values);
        const auto ours = FTimes.find(ratio.Ours);
        if (ours == FTimes.end())
            return nullptr;
        if (!ratio.Counter.empty()) {
            const auto counter = ours->second.Counters.find(ratio.Counter);
            // A counter is already a ratio and is taken as it is, with no reference. If the
            // benchmark never set it, the values stay empty and the entry is left out.
            if (counter != ours->second.Counters.end())
                values = counter->second;
            return nullptr;
        }
        const auto ref = FTimes.find(ratio.Reference);
        if (ref == FTimes.end())
            return nullptr;
        // CPU time divided by wall time would mean nothing. Wall ratios skip the test because wall
        // times are stored for every kept run.
        if (!ratio.Wall && ours->second.Clock != ref->second.Clock)
            return "no ratio: the two sides keep different clocks";
        const std::vector<double>& a = ratio.Wall ? ours->second.WallSeconds : ours->second.Seconds;
        const std::vector<double>& b = ratio.Wall ? ref->second.WallSeconds : ref->second.Seconds;
        // Repetitions are paired by index up to the shorter side: with 5 runs against 3, three
        // ratios come out. A reference time of zero is passed over, as it cannot be divided by.
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (b[i] > 0)
                values.push_back(a[i] / b[i]);
        return nullptr;
    }

    // At each repetition, the ratios of the pairs that ran, sorted, and the
    // one at the quantile.
    const char* PairsValues(const TRatio& ratio, std::vector<double>& values) const
    {
        std::vector<std::vector<double>> pairs;
        size_t repetitions = SIZE_MAX;
        for (const auto& [ours, reference] : ratio.Pairs) {
            std::vector<double> v;
            // Each pair is worked out by Values as an ordinary time ratio. The temporary has no
            // Pairs of its own, which keeps the two methods from calling each other without end.
            // One pair with differing clocks stops the whole set.
            if (const char* problem = Values({ratio.Name, ours, reference, {}, 0, ratio.Wall, {}, 0}, v))
                return problem;
            if (v.empty())
                continue;
            // Cut to the shortest pair, so that v[r] below exists in each of them.
            repetitions = std::min(repetitions, v.size());
            pairs.push_back(std::move(v));
        }
        if (pairs.empty())
            return nullptr;
        for (size_t r = 0; r < repetitions; ++r) {
            std::vector<double> at;
            for (const std::vector<double>& v : pairs)
                at.push_back(v[r]);
            std::sort(at.begin(), at.end());
            const size_t n = at.size();
            // From the sorted ratios 0.8, 1.1 and 1.4 the worst is 1.4 and the median 1.1. A
            // quantile below 1 is treated as the median, whatever its value.
            values.push_back(ratio.Quantile >= 1 ? at.back()
                             : n % 2             ? at[n / 2]
                                                 : (at[n / 2 - 1] + at[n / 2]) / 2);
        }
        return nullptr;
    }

    // A number with that many decimals, whatever the C locale (the
    // application object sets the user's).
    static std::string Fixed(double value, int decimals)
    {
        return QByteArray::number(value, 'f', decimals).toStdString();
    }

    // Gives the seconds in one unit; the return after the switch serves a value outside the four
    // cases.
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        case benchmark::kSecond: return 1;
        }
        return 1;
    }

    // Runs whose names differ only in the time type end up in the same entry.
    std::map<std::string, TTimes> FTimes;
};
} // namespace

void ReportRatio(const std::string& Name, const std::string& Ours, const std::string& Reference, double Goal)
{
    Ratios().push_back({Name, Ours, Reference, {}, Goal, false, {}, 0});
}

void ReportWallRatio(const std::string& Name, const std::string& Ours, const std::string& Reference, double Goal)
{
    Ratios().push_back({Name, Ours, Reference, {}, Goal, true, {}, 0});
}

void ReportRatiosOfInputs(const std::string& Name, const std::vector<std::pair<std::string, std::string>>& Pairs,
                          double Goal)
{
    // One call makes two entries over the same pairs, both held to the same goal.
    Ratios().push_back({Name + ", median input", {}, {}, {}, Goal, false, Pairs, 0.5});
    Ratios().push_back({Name + ", worst input", {}, {}, {}, Goal, false, Pairs, 1});
}

void ReportCounter(const std::string& Name, const std::string& Benchmark, const std::string& Counter, double Goal)
{
    Ratios().push_back({Name, Benchmark, {}, Counter, Goal, false, {}, 0});
}

// Benchmarks that touch Qt need an application object, as the program has.
int main(int argc, char** argv)
{
    // ZQ_BENCH_PAGES=small: no huge pages anywhere in the program, so that
    // sides whose memory asks for them and sides whose memory does not are
    // compared on the same pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1
    // gives the whole heap huge pages instead).
    if (const char* pages = std::getenv("ZQ_BENCH_PAGES"); pages && std::strcmp(pages, "small") == 0)
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    // This comes before any object is built, since a successful restart replaces the process and
    // main begins again from the top.
    StartWithHugePagesIfAsked(argv);
    // Qt reads the variable as the application object is constructed, so the default must be in
    // place before that. A platform chosen by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    // The application object took the desktop's locale; the flags and the
    // printed figures are read by scripts, so numbers keep the C form.
    std::setlocale(LC_NUMERIC, "C");
    ProgramName() = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    // Another output format asked for keeps its own reporter, without the ratios.
    bool console = true;
    // The scan comes before Initialize, which removes the flags it recognizes from argv. The
    // prefix is 19 characters long, so argv[i] + 19 is the format's name.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 && std::strcmp(argv[i] + 19, "console") != 0)
            console = false;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        TRatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color
                                                       : benchmark::ConsoleReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

namespace {
struct TChildRun {
    double Seconds = 0;
    double PeakKiB = 0;
};

TChildRun RunChildOnce(const QString& Program, const QStringList& Arguments)
{
    QProcess child;
    child.setProgram(Program);
    child.setArguments(Arguments);
    // setProcessEnvironment replaces the child's whole environment, hence the start from a copy of
    // this program's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    child.start();
    // The wait ends after 60 seconds at the latest. A child still running then is killed when the
    // QProcess goes out of scope, and its time reads as about 60 seconds.
    child.waitForFinished(60000);
    TChildRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Trimming first keeps the closing newline from producing an empty last line. A last line that
    // is not a number gives a peak of 0.
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    run.PeakKiB = lines.isEmpty() ? 0 : lines.last().trimmed().toDouble();
    return run;
}
} // namespace

void CompareStartups(benchmark::State& State, const QString& Bare, const QString& Program, const QStringList& Arguments,
                     const char* Name, const QStringList& BareArguments)
{
    // These first runs are not counted.
    RunChildOnce(Bare, BareArguments); // the programs' files in the page cache
    RunChildOnce(Program, Arguments);
    TChildRun bare, tested;
    // Both programs run once in each iteration, so a slow spell of the machine tends to fall on
    // both. Times are added up for a mean; of the memory peaks the largest is kept.
    for (auto _ : State) {
        const TChildRun b = RunChildOnce(Bare, BareArguments);
        const TChildRun t = RunChildOnce(Program, Arguments);
        bare.Seconds += b.Seconds;
        bare.PeakKiB = std::max(bare.PeakKiB, b.PeakKiB);
        tested.Seconds += t.Seconds;
        tested.PeakKiB = std::max(tested.PeakKiB, t.PeakKiB);
    }
    const double n = double(State.iterations());
    const std::string name(Name);
    State.counters["bare_ms"] = 1000 * bare.Seconds / n;
    State.counters[name + "_ms"] = 1000 * tested.Seconds / n;
    // The name is put into the counter's key: "app" gives "time_app_over_bare", the form to
    // register with ReportCounter. The iteration count cancels out, so the sums are divided
    // directly.
    State.counters["time_" + name + "_over_bare"] = bare.Seconds > 0 ? tested.Seconds / bare.Seconds : 0;
    State.counters["bare_peak_KiB"] = bare.PeakKiB;
    State.counters[name + "_peak_KiB"] = tested.PeakKiB;
    State.counters["memory_" + name + "_over_bare"] = bare.PeakKiB > 0 ? tested.PeakKiB / bare.PeakKiB : 0;
}
