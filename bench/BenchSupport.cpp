#include "BenchSupport.h"

#include "platform/Application.h"
#include "platform/db/DbConnection.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

long BenchSize(long full)
{
    const char* size = std::getenv("ZQ_BENCH_SIZE");
    if (size && std::strcmp(size, "tiny") == 0)
        return full / 1000 > 10 ? full / 1000 : 10;
    return full;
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
