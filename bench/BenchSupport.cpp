#include "BenchSupport.h"

#include "platform/Application.h"
#include "platform/db/DbConnection.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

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

// Benchmarks that touch Qt need an application object, as the program has.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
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
