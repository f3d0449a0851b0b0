// The database layer against the test server, side by side with the plain
// way of doing the same: reading a result into a query dataset against a
// bare libpq loop, applying cached inserts against COPY, and local SQL over a
// memory table against a native SQLite table.
#include "BenchSupport.h"
#include "platform/db/DbQuery.h"
#include "platform/db/LocalSql.h"
#include "platform/db/PgResult.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDate>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

// One session for the whole run, with the benchmark's tables.
TDBConnection& Session()
{
    static std::unique_ptr<TDBConnection> conn;
    if (!conn) {
        conn = std::make_unique<TDBConnection>();
        SetServerParams(*conn);
        conn->Open();
        const long rows = BenchSize(1000000);
        conn->ExecSQL(QStringLiteral(
            "DROP SCHEMA IF EXISTS zq_bench_db CASCADE; CREATE SCHEMA zq_bench_db;"
            "CREATE TABLE zq_bench_db.fetch_rows (i int, t text, n numeric(12,2), ts timestamp);"
            "CREATE TABLE zq_bench_db.apply_rows (i int PRIMARY KEY, t text, n numeric(12,2), ts timestamp);"));
        conn->ExecSQL(QStringLiteral("INSERT INTO zq_bench_db.fetch_rows SELECT g, 'articolul ' || g, g * 1.25, "
                                     "timestamp '2020-01-01' + g * interval '1 second' FROM generate_series(1, %1) g")
                          .arg(rows));
        conn->ExecSQL(QStringLiteral("ANALYZE zq_bench_db.fetch_rows"));
    }
    return *conn;
}

const char* const FetchSql = "SELECT i, t, n, ts FROM zq_bench_db.fetch_rows";

void BM_FetchIntoQueryDataset(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDBConnection& conn = Session();
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetSQL(QLatin1String(FetchSql));
    long rows = 0;
    for (auto _ : state) {
        q.Open();
        rows = q.RecordCount();
        q.Close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FetchIntoQueryDataset)->Unit(benchmark::kMillisecond);

void BM_FetchPlainLibpq(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    long rows = 0;
    for (auto _ : state) {
        const TPgResult result(PQexec(conn, FetchSql));
        const PGresult* r = result.get();
        rows = PQntuples(r);
        const int cols = PQnfields(r);
        size_t bytes = 0;
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < cols; ++c)
                bytes += size_t(PQgetvalue(r, i, c)[0]);
        }
        benchmark::DoNotOptimize(bytes);
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FetchPlainLibpq)->Unit(benchmark::kMillisecond);

QVariantList ApplyRow(int i)
{
    return {i, QStringLiteral("articolul %1").arg(i), i * 1.25, QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i)};
}

void BM_ApplyCachedInserts(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDBConnection& conn = Session();
    const int rows = int(BenchSize(10000));
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM zq_bench_db.apply_rows WHERE false"));
    q.SetCachedUpdates(true);
    q.UpdateOptions().UpdateTableName = QStringLiteral("zq_bench_db.apply_rows");
    q.UpdateOptions().KeyFields = QStringLiteral("i");
    for (auto _ : state) {
        state.PauseTiming();
        conn.ExecSQL(QStringLiteral("TRUNCATE zq_bench_db.apply_rows"));
        q.Open();
        for (int i = 0; i < rows; ++i)
            q.AppendRecord(ApplyRow(i));
        state.ResumeTiming();
        if (q.ApplyUpdates() != 0)
            state.SkipWithError("the apply failed");
        q.CommitUpdates();
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ApplyCachedInserts)->Unit(benchmark::kMillisecond);

void BM_CopySameRows(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    const int rows = int(BenchSize(10000));
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    for (auto _ : state) {
        state.PauseTiming();
        TPgResult(PQexec(conn, "TRUNCATE zq_bench_db.apply_rows"));
        state.ResumeTiming();
        TPgResult(PQexec(conn, "COPY zq_bench_db.apply_rows FROM STDIN"));
        QByteArray lines;
        for (int i = 0; i < rows; ++i) {
            const QVariantList v = ApplyRow(i);
            lines += QByteArray::number(v[0].toInt()) + '\t' + v[1].toString().toUtf8() + '\t' +
                     QByteArray::number(v[2].toDouble(), 'f', 2) + '\t' +
                     v[3].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + '\n';
        }
        PQputCopyData(conn, lines.constData(), int(lines.size()));
        PQputCopyEnd(conn, nullptr);
        TPgResult(PQgetResult(conn));
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CopySameRows)->Unit(benchmark::kMillisecond);

// --- local SQL ----------------------------------------------------------------------------

struct LocalData {
    TDBConnection Conn;
    TLocalSQL Local;
    TMemTable Table;
    LocalData()
    {
        const int rows = int(BenchSize(100000));
        Conn.SetDriverName(QStringLiteral("SQLite"));
        Conn.Open();
        Table.setObjectName(QStringLiteral("M"));
        Table.FieldDefs().Add(QStringLiteral("i"), ftInteger);
        Table.FieldDefs().Add(QStringLiteral("den"), ftWideString, 40);
        TFieldDef& v = Table.FieldDefs().Add(QStringLiteral("v"), ftFMTBcd, 2);
        v.Precision = 15;
        Table.FieldDefs().Add(QStringLiteral("d"), ftDate);
        Table.CreateDataSet();
        Conn.ExecSQL(QStringLiteral("CREATE TABLE n (i INT4, den VARCHAR(40), v NUMERIC(15,2), d DATE)"));
        QList<TDBBindValues> batch;
        for (int i = 0; i < rows; ++i) {
            // A scrambled order so that sorting has work to do.
            const int k = int((qint64(i) * 7919) % rows);
            const QVariantList values{k, QStringLiteral("den %1").arg(k % 977), k * 0.5, QDate(2020, 1, 1).addDays(k % 1000)};
            Table.AppendRecord(values);
            batch.append(TDBConnection::BindValues(values));
        }
        Conn.Driver()->ExecuteBatch(QStringLiteral("INSERT INTO n VALUES (?1, ?2, ?3, ?4)"), batch);
        Local.SetConnection(&Conn);
        Local.SetActive(true);
        Local.AddDataSet(&Table);
    }
};

LocalData& Local()
{
    static LocalData data;
    return data;
}

void RunLocal(benchmark::State& state, const QString& table)
{
    LocalData& data = Local();
    TDBQuery q;
    q.SetConnection(&data.Conn);
    q.SetSQL(QStringLiteral("SELECT i, den, v, d FROM %1 ORDER BY den, i").arg(table));
    long rows = 0;
    for (auto _ : state) {
        q.Open();
        rows = q.RecordCount();
        q.Close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_LocalSqlOverMemTable(benchmark::State& state) { RunLocal(state, QStringLiteral("M")); }
BENCHMARK(BM_LocalSqlOverMemTable)->Unit(benchmark::kMillisecond);

void BM_LocalSqlOverNativeTable(benchmark::State& state) { RunLocal(state, QStringLiteral("n")); }
BENCHMARK(BM_LocalSqlOverNativeTable)->Unit(benchmark::kMillisecond);

} // namespace
