#include "BenchSupport.h"

#include "platform/Application.h"
#include "platform/db/DbConnection.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <vector>
#include <malloc.h>
#include <unistd.h>

long BenchSize(long full)
{
    const char* size = std::getenv("ZQ_BENCH_SIZE");
    if (size && std::strcmp(size, "tiny") == 0)
        return full / 1000 > 10 ? full / 1000 : 10;
    return full;
}

void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

bool ServerKnown() { return !qEnvironmentVariableIsEmpty("ZQ_TEST_PGPORT"); }

void SetServerParams(TDBConnection& conn)
{
    conn.SetDriverName(QStringLiteral("PG"));
    conn.Params().SetValue(QStringLiteral("Server"), qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")));
    conn.Params().SetValue(QStringLiteral("Port"), qEnvironmentVariable("ZQ_TEST_PGPORT"));
    conn.Params().SetValue(QStringLiteral("Database"), qEnvironmentVariable("ZQ_TEST_PGDATABASE"));
    conn.Params().SetValue(QStringLiteral("User_Name"), qEnvironmentVariable("ZQ_TEST_PGUSER"));
    conn.Params().SetValue(QStringLiteral("Password"), qEnvironmentVariable("ZQ_TEST_PGPASSWORD"));
}

QByteArray ServerConnInfo()
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")), qEnvironmentVariable("ZQ_TEST_PGPORT"),
             qEnvironmentVariable("ZQ_TEST_PGDATABASE"), qEnvironmentVariable("ZQ_TEST_PGUSER"),
             qEnvironmentVariable("ZQ_TEST_PGPASSWORD"))
        .toUtf8();
}

namespace {
struct TRatioPair {
    std::string Name, Ours, Reference;
};

std::vector<TRatioPair>& RatioPairs()
{
    static std::vector<TRatioPair> pairs;
    return pairs;
}

// The console's report, then the ratios of the named pairs, repetition by
// repetition.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const bool real = run.run_name.time_type.find("real_time") != std::string::npos;
            FTimes[name].push_back(real ? run.GetAdjustedRealTime() * Scale(run.time_unit)
                                        : run.GetAdjustedCPUTime() * Scale(run.time_unit));
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        bool header = false;
        for (const TRatioPair& pair : RatioPairs()) {
            const auto ours = FTimes.find(pair.Ours), ref = FTimes.find(pair.Reference);
            if (ours == FTimes.end() || ref == FTimes.end())
                continue;
            std::vector<double> ratios;
            for (size_t i = 0; i < std::min(ours->second.size(), ref->second.size()); ++i)
                if (ref->second[i] > 0)
                    ratios.push_back(ours->second[i] / ref->second[i]);
            if (ratios.empty())
                continue;
            std::sort(ratios.begin(), ratios.end());
            const size_t n = ratios.size();
            const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
            if (!header)
                out << "\nRatios, ours / reference (min median max over " << n << " repetitions):\n";
            header = true;
            char line[256];
            std::snprintf(line, sizeof line, "%-48s %7.3f %7.3f %7.3f\n", pair.Name.c_str(), ratios.front(), median,
                          ratios.back());
            out << line;
        }
        benchmark::ConsoleReporter::Finalize();
    }

private:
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

    std::map<std::string, std::vector<double>> FTimes;
};
} // namespace

void ReportRatio(const std::string& Name, const std::string& Ours, const std::string& Reference)
{
    RatioPairs().push_back({Name, Ours, Reference});
}

// Benchmarks that touch Qt need an application object, as the program has.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    // Another output format asked for keeps its own reporter, without the ratios.
    bool console = true;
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    child.start();
    child.waitForFinished(60000);
    TChildRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    run.PeakKiB = lines.isEmpty() ? 0 : lines.last().trimmed().toDouble();
    return run;
}
} // namespace

void CompareStartups(benchmark::State& State, const QString& Bare, const QString& Program, const QStringList& Arguments,
                     const char* Name)
{
    RunChildOnce(Bare, {}); // the programs' files in the page cache
    RunChildOnce(Program, Arguments);
    TChildRun bare, tested;
    for (auto _ : State) {
        const TChildRun b = RunChildOnce(Bare, {});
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
    State.counters["time_" + name + "_over_bare"] = bare.Seconds > 0 ? tested.Seconds / bare.Seconds : 0;
    State.counters["bare_peak_KiB"] = bare.PeakKiB;
    State.counters[name + "_peak_KiB"] = tested.PeakKiB;
    State.counters["memory_" + name + "_over_bare"] = bare.PeakKiB > 0 ? tested.PeakKiB / bare.PeakKiB : 0;
}
