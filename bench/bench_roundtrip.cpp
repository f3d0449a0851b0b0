// Round trips to a distant server: the test server behind a proxy that
// delays every piece of data by 5 ms each way (bench/delay_proxy;
// ZQ_BENCH_DELAY_MS sets another delay). Opening a small query through
// the database layer against the same query through plain libpq, and the
// editor's warehouse pick-list (2,006 active warehouses through the
// framework query, with and without the trace window open) against the same
// read through plain libpq.
#include "BenchSupport.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgResult.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const bool RatiosNamed = [] {
    ReportRatio("query open / libpq", "BM_QueryOpen", "BM_QueryOpenPlainLibpq", 1.5);
    ReportRatio("warehouse fetch / libpq", "BM_WarehouseFetch", "BM_WarehouseFetchPlainLibpq", 1.3);
    ReportRatio("warehouse fetch, trace window open / libpq", "BM_WarehouseFetchTraceWindowOpen",
                "BM_WarehouseFetchPlainLibpq");
    return true;
}();

// Every open takes fresh pages for the record store's text otherwise (the
// record store's own memory use is measured in bench_memtable).
const bool AllocatorHeld = [] {
    KeepFreedMemory();
    return true;
}();

const char* const WarehouseSql =
    "SELECT CODGEST, DEN_GEST, SIMBOL FROM NGEST WHERE COALESCE(INACTIV, 0) = 0 ORDER BY DEN_GEST";
const char* const SmallSql = "SELECT codgest, den_gest, simbol FROM zqbench.ngest WHERE codgest = $1";

// The benchmark's company schema, made once on the server itself.
void MakeSchema()
{
    static bool made = false;
    if (made)
        return;
    TDBConnection conn;
    SetServerParams(conn);
    conn.Open();
    // 2,006 active warehouses among 2,100 (the inactive ones are left out by the pick-list).
    conn.ExecSQL(QStringLiteral(
        "DROP SCHEMA IF EXISTS zqbench CASCADE; CREATE SCHEMA zqbench;"
        "CREATE TABLE zqbench.ngest (codgest integer PRIMARY KEY, den_gest varchar(60) NOT NULL, simbol varchar(10), "
        "inactiv smallint);"
        "INSERT INTO zqbench.ngest SELECT g, 'Gestiunea ' || to_char(g, 'FM0000') || ' ' || md5(g::text), "
        "'G' || g, CASE WHEN g > 2006 THEN 1 ELSE 0 END FROM generate_series(1, 2100) g;"
        "ANALYZE zqbench.ngest;"));
    made = true;
}

// The proxy in front of the test server, a program of its own (delay_proxy,
// beside this one) for the whole run; its port.
quint16 ProxyPort()
{
    // Its standard input closing at the end of the run ends it.
    struct Proxy {
        QProcess Process;
        quint16 Port = 0;
        ~Proxy()
        {
            Process.closeWriteChannel();
            Process.waitForFinished(5000);
        }
    };
    static Proxy proxy;
    if (proxy.Process.state() == QProcess::NotRunning) {
        proxy.Process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/delay_proxy"),
                            {qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")),
                             qEnvironmentVariable("ZQ_TEST_PGPORT"), qEnvironmentVariable("ZQ_BENCH_DELAY_MS", QStringLiteral("5"))});
        proxy.Port = proxy.Process.waitForStarted() && proxy.Process.waitForReadyRead()
                         ? quint16(proxy.Process.readLine().trimmed().toUInt())
                         : 0;
    }
    return proxy.Port;
}

void SetProxiedParams(TDBConnection& conn)
{
    SetServerParams(conn);
    conn.Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conn.Params().SetValue(QStringLiteral("Port"), QString::number(ProxyPort()));
}

PGconn* PlainSession()
{
    const QByteArray info = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4")
                                .arg(QString::number(ProxyPort()), qEnvironmentVariable("ZQ_TEST_PGDATABASE"),
                                     qEnvironmentVariable("ZQ_TEST_PGUSER"), qEnvironmentVariable("ZQ_TEST_PGPASSWORD"))
                                .toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    const TPgResult path(PQexec(conn, "SET search_path TO public, zqbench"));
    return conn;
}

bool Prepare(benchmark::State& state)
{
    if (!ServerKnown()) {
        state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
        return false;
    }
    MakeSchema();
    if (ProxyPort() == 0) {
        state.SkipWithError("the delaying proxy (delay_proxy) did not start");
        return false;
    }
    return true;
}

void BM_QueryOpen(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    TDBConnection conn;
    SetProxiedParams(conn);
    conn.Open();
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetSQL(QStringLiteral("SELECT codgest, den_gest, simbol FROM zqbench.ngest WHERE codgest = :c"));
    int code = 0;
    for (auto _ : state) {
        q.ParamByName(QStringLiteral("c")).SetAsInteger(1 + code++ % 2000);
        q.Open();
        benchmark::DoNotOptimize(q.Fields()[1]->AsString());
        q.Close();
    }
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueryOpenPlainLibpq(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    PGconn* conn = PlainSession();
    int code = 0;
    for (auto _ : state) {
        const QByteArray value = QByteArray::number(1 + code++ % 2000);
        const char* values[] = {value.constData()};
        const TPgResult r(PQexecParams(conn, SmallSql, 1, nullptr, values, nullptr, nullptr, 0));
        benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(r.get(), 0, 1)));
    }
    PQfinish(conn);
}
BENCHMARK(BM_QueryOpenPlainLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's pick-list read: the framework query on the ERP connection.
void WarehouseFetch(benchmark::State& state, bool traceWindow)
{
    if (!Prepare(state))
        return;
    IsPostgreSQL = true;
    QTemporaryDir store; // the trace window keeps its files here
    ConfigFolderPrefix = store.path() + QLatin1Char('/');
    TTavrSQLConnection conn;
    SetProxiedParams(conn);
    conn.SetAdmin(QStringLiteral("ZQBENCH"));
    conn.SkipCreateTemps = true;
    conn.SkipGetDateSkema = true;
    conn.Open();
    if (traceWindow) {
        TestMode = true;
        HolderAutoSave = false; // no saved lines beside the program
        ShowMsgHolder();
    }
    long rows = 0;
    for (auto _ : state) {
        TTavrDBSQLTable q;
        q.SetConnection(&conn);
        q.SetSQL(QLatin1String(WarehouseSql));
        q.Open();
        rows = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            benchmark::DoNotOptimize(q.Fields()[1]->AsString());
            ++rows;
        }
        q.Close();
    }
    if (traceWindow) {
        MsgHolder()->close();
        TestMode = false;
    }
    ConfigFolderPrefix.clear();
    if (rows != 2006)
        state.SkipWithError("the pick-list did not read 2,006 warehouses");
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_WarehouseFetch(benchmark::State& state) { WarehouseFetch(state, false); }
BENCHMARK(BM_WarehouseFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WarehouseFetchTraceWindowOpen(benchmark::State& state) { WarehouseFetch(state, true); }
BENCHMARK(BM_WarehouseFetchTraceWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WarehouseFetchPlainLibpq(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    PGconn* conn = PlainSession();
    long rows = 0;
    for (auto _ : state) {
        const TPgResult r(PQexec(conn, WarehouseSql));
        rows = PQntuples(r.get());
        for (int i = 0; i < rows; ++i)
            benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(r.get(), i, 1), PQgetlength(r.get(), i, 1)));
    }
    PQfinish(conn);
    if (rows != 2006)
        state.SkipWithError("the read did not give 2,006 warehouses");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_WarehouseFetchPlainLibpq)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
