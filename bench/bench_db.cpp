// The database layer against the test server, side by side with the plain
// way of doing the same: reading a result of 10,000, 100,000 and 1,000,000
// rows into a query dataset against plain C reading the same rows in
// binary, through a cursor in batches and with one PQexecParams of the
// whole result, decoding every value into structs (and the whole table
// into a sorted view, on demand against whole, and through COPY in
// binary); against a bare libpq loop over the text result, which decodes
// and keeps nothing (a figure, not a goal); applying cached inserts against
// COPY (building its lines while timed, and from lines made ready before)
// in wall time, the server's work included, which is what the operator
// waits for (the client's CPU would leave out most of what COPY costs); a
// batch of single-row updates against the same statements pipelined
// through bare libpq; local SQL over a memory table against a native
// SQLite table, both through the query dataset and as bare sqlite3_step
// loops.
//
// Every fetch is timed twice: reading a statement read before (after one
// untimed read), and reading a statement never read before in the process
// (a new comment in its text every time, on every side).
//
// Buffers are reused on both sides so the allocator does not decide the
// result: on the plain side the structs rows are decoded into are kept from
// run to run (their texts keep their room) and ready COPY lines are made
// once; the program keeps the memory it frees (KeepFreedMemory), so a
// dataset opened again reuses its pages instead of faulting in fresh ones.
// Each fetch counts the whole program's CPU (a helper thread would count
// too); both cursors ask for rows in batches of the same size.
#include "BenchSupport.h"
#include "platform/db/DbDriver.h"
#include "platform/db/DbQuery.h"
#include "platform/db/LocalSql.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/PgResult.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDate>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

const bool AllocatorHeld = [] {
    KeepFreedMemory();
    return true;
}();

// Rows of the table every fetch reads from.
long FetchRows() { return BenchSize(1000000); }

// The fetches read the first rows of it: small results, where what a
// statement costs once weighs most, to the whole table.
std::vector<long> FetchSizes() { return {BenchSize(10000), BenchSize(100000), FetchRows()}; }

// A benchmark's name at a size ("BM_FetchPlainLibpq/10000").
std::string AtSize(const char* name, long rows)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(name)).arg(rows).toStdString();
}

const bool RatiosNamed = [] {
    for (const long rows : FetchSizes()) {
        const std::string ours = AtSize("BM_FetchIntoQueryDataset", rows);
        const std::string first = AtSize("BM_FetchIntoQueryDatasetFirstRead", rows);
        const std::string of = AtSize("fetch", rows);
        ReportRatio(of + " / plain C cursor", ours, AtSize("BM_FetchBinaryCursorPlainC", rows), 1.3);
        ReportRatio(of + " / plain C PQexecParams", ours, AtSize("BM_FetchBinaryExecPlainC", rows), 1.3);
        ReportWallRatio(of + " / plain C PQexecParams, wall", ours, AtSize("BM_FetchBinaryExecPlainC", rows), 1.3);
        ReportRatio(of + ", first read / plain C cursor", first, AtSize("BM_FetchBinaryCursorPlainCFirstRead", rows),
                    1.3);
        ReportWallRatio(of + ", first read / plain C cursor, wall", first,
                        AtSize("BM_FetchBinaryCursorPlainCFirstRead", rows), 1.3);
        ReportRatio(of + ", first read / plain C PQexecParams", first,
                    AtSize("BM_FetchBinaryExecPlainCFirstRead", rows), 1.3);
        ReportRatio(of + " / libpq text loop", ours, AtSize("BM_FetchPlainLibpq", rows));
    }
    const std::string cursor = AtSize("BM_FetchBinaryCursorPlainC", FetchRows());
    ReportRatio("fetch sorted whole / plain C cursor", AtSize("BM_FetchSortedWhole", FetchRows()), cursor);
    ReportRatio("fetch sorted on demand / plain C cursor", AtSize("BM_FetchSortedOnDemand", FetchRows()), cursor);
    ReportRatio("apply / COPY", "BM_ApplyCachedInserts", "BM_CopySameRows");
    ReportRatio("apply / COPY of ready lines", "BM_ApplyCachedInserts", "BM_CopyReadyRows", 1.5);
    ReportRatio("batch of updates / libpq", "BM_BatchOfUpdates", "BM_BatchOfUpdatesPlainLibpq", 3.0);
    ReportRatio("local SQL / native table", "BM_LocalSqlOverMemTable", "BM_LocalSqlOverNativeTable");
    ReportRatio("bare step / native table", "BM_BareStepOverMemTable", "BM_BareStepOverNativeTable", 1.3);
    return true;
}();

// One session for the whole run, with the benchmark's tables.
TDBConnection& Session()
{
    static std::unique_ptr<TDBConnection> conn;
    if (!conn) {
        conn = std::make_unique<TDBConnection>();
        SetServerParams(*conn);
        conn->Open();
        const long rows = FetchRows();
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

// The statement reading the benchmark's number of rows.
QByteArray FetchSql(const benchmark::State& state)
{
    return "SELECT i, t, n, ts FROM zq_bench_db.fetch_rows LIMIT " + QByteArray::number(qint64(state.range(0)));
}

// The same, never read before in the process.
QByteArray FirstFetchSql(const benchmark::State& state)
{
    static qint64 written = 0;
    return FetchSql(state) + " /* " + QByteArray::number(++written) + " */";
}

// Times readAll(sql) (which answers the rows it read): with firstRead a
// statement never read before every time, else the same one. One untimed
// read goes first either way, so that every side has touched its memory
// before the clock runs. A side that read fewer rows than asked for is no
// result.
template <typename F>
void TimeFetch(benchmark::State& state, bool firstRead, F&& readAll)
{
    long rows = readAll(firstRead ? FirstFetchSql(state) : FetchSql(state));
    for (auto _ : state)
        rows = readAll(firstRead ? FirstFetchSql(state) : FetchSql(state));
    if (rows != state.range(0))
        return state.SkipWithError("not every row was read");
    state.SetItemsProcessed(state.iterations() * rows);
}

// Each fetch at every size, or at the whole table's alone.
void AtEverySize(benchmark::internal::Benchmark* b)
{
    for (const long rows : FetchSizes())
        b->Arg(rows);
}
void AtWholeTable(benchmark::internal::Benchmark* b) { b->Arg(FetchRows()); }

// Reads the rows into a query dataset, whole or on demand in rowsets of the
// wire's batch size, into a view sorted on the index fields given.
void RunFetch(benchmark::State& state, const QString& indexFieldNames, bool onDemand, bool firstRead = false)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDBConnection& conn = Session();
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetIndexFieldNames(indexFieldNames);
    if (onDemand) {
        q.FetchOptions().Mode = fmOnDemand;
        q.FetchOptions().RowsetSize = 5000;
    }
    TimeFetch(state, firstRead, [&](const QByteArray& sql) {
        q.SetSQL(QString::fromLatin1(sql));
        q.Open();
        while (q.FetchNext()) {
        }
        const long rows = q.RecordCount();
        q.Close();
        return rows;
    });
}

void BM_FetchIntoQueryDataset(benchmark::State& state) { RunFetch(state, QString(), false); }
BENCHMARK(BM_FetchIntoQueryDataset)->Apply(AtEverySize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FetchIntoQueryDatasetFirstRead(benchmark::State& state) { RunFetch(state, QString(), false, true); }
BENCHMARK(BM_FetchIntoQueryDatasetFirstRead)
    ->Apply(AtEverySize)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The same rows in a view sorted on the text, read whole and read on demand:
// reading on demand must not cost more than the rowsets' own trips.
void BM_FetchSortedWhole(benchmark::State& state) { RunFetch(state, QStringLiteral("t"), false); }
BENCHMARK(BM_FetchSortedWhole)->Apply(AtWholeTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FetchSortedOnDemand(benchmark::State& state) { RunFetch(state, QStringLiteral("t"), true); }
BENCHMARK(BM_FetchSortedOnDemand)->Apply(AtWholeTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FetchPlainLibpq(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    TimeFetch(state, false, [&](const QByteArray& sql) {
        const TPgResult result(PQexec(conn, sql.constData()));
        const PGresult* r = result.get();
        const long rows = PQntuples(r);
        const int cols = PQnfields(r);
        const TPgValueReads& pq = PgValueReads(); // the library's own, as below
        size_t bytes = 0;
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < cols; ++c)
                bytes += size_t(pq.GetValue(r, i, c)[0]);
        }
        benchmark::DoNotOptimize(bytes);
        return rows;
    });
    PQfinish(conn);
}
BENCHMARK(BM_FetchPlainLibpq)->Apply(AtEverySize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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
BENCHMARK(BM_ApplyCachedInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_CopySameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- plain C reading the same rows in binary -------------------------------------------------

// A fetched row as a C program keeps it: the numeric as hundredths, the
// timestamp as microseconds from 2000-01-01.
struct TFetchedRow {
    qint32 I;
    std::string T;
    qint64 N;
    qint64 Ts;
};

quint32 Be32(const char* p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

quint16 Be16(const char* p)
{
    quint16 v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}

// numeric(12,2) in binary: digit count, weight, sign, scale, base-10000 digits.
qint64 NumericHundredths(const char* p)
{
    const int count = Be16(p), weight = qint16(Be16(p + 2)), sign = Be16(p + 4);
    qint64 value = 0;
    // Digits from weight down to -1 (two decimals fit one base-10000 digit).
    for (int w = weight, k = 0; w >= -1; --w, ++k)
        value = value * 10000 + (k < count ? Be16(p + 8 + 2 * k) : 0);
    value /= 100;
    return sign == 0x4000 ? -value : value;
}

void DecodeRow(TFetchedRow& row, const char* const* values, const int* lengths)
{
    row.I = qint32(Be32(values[0]));
    row.T.assign(values[1], size_t(lengths[1]));
    row.N = NumericHundredths(values[2]);
    row.Ts = qint64((quint64(Be32(values[3])) << 32) | Be32(values[3] + 4));
}

std::vector<TFetchedRow>& FetchedRows()
{
    static std::vector<TFetchedRow> rows(static_cast<size_t>(FetchRows()));
    return rows;
}

// Decodes a binary result's rows into the structs from rows[count] on. In
// this program PQgetvalue and PQgetlength are the platform's forwarders,
// which look at their target on every call; the dataset's reader calls the
// library's own, and so does plain C here, or the reference would pay a cost
// ours does not.
void DecodeResult(const PGresult* r, std::vector<TFetchedRow>& rows, long& count)
{
    const TPgValueReads& pq = PgValueReads();
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
        const char* values[4];
        int lengths[4];
        for (int c = 0; c < 4; ++c) {
            values[c] = pq.GetValue(r, i, c);
            lengths[c] = pq.GetLength(r, i, c);
        }
        DecodeRow(rows[size_t(count++)], values, lengths);
    }
}

// Plain C reading the rows in binary with read(conn, sql, rows, count),
// which decodes them into the structs from rows[count] on.
template <typename Read>
void RunPlainBinaryFetch(benchmark::State& state, bool firstRead, Read read)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    std::vector<TFetchedRow>& rows = FetchedRows();
    TimeFetch(state, firstRead, [&](const QByteArray& sql) {
        long count = 0;
        read(conn, sql, rows, count);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
        return count;
    });
    PQfinish(conn);
}

// Through a binary cursor in batches of the dataset's size.
void RunBinaryCursor(benchmark::State& state, bool firstRead)
{
    RunPlainBinaryFetch(state, firstRead,
                        [](PGconn* conn, const QByteArray& sql, std::vector<TFetchedRow>& rows, long& count) {
                            TPgResult(PQexec(conn, "BEGIN"));
                            TPgResult(PQexec(conn, ("DECLARE c BINARY CURSOR FOR " + sql).constData()));
                            for (;;) {
                                const TPgResult result(
                                    PQexecParams(conn, "FETCH 5000 FROM c", 0, nullptr, nullptr, nullptr, nullptr, 1));
                                DecodeResult(result.get(), rows, count);
                                if (PQntuples(result.get()) == 0)
                                    break;
                            }
                            TPgResult(PQexec(conn, "COMMIT"));
                        });
}

void BM_FetchBinaryCursorPlainC(benchmark::State& state) { RunBinaryCursor(state, false); }
BENCHMARK(BM_FetchBinaryCursorPlainC)->Apply(AtEverySize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FetchBinaryCursorPlainCFirstRead(benchmark::State& state) { RunBinaryCursor(state, true); }
BENCHMARK(BM_FetchBinaryCursorPlainCFirstRead)
    ->Apply(AtEverySize)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The whole result at once, with one PQexecParams.
void RunBinaryExec(benchmark::State& state, bool firstRead)
{
    RunPlainBinaryFetch(
        state, firstRead, [](PGconn* conn, const QByteArray& sql, std::vector<TFetchedRow>& rows, long& count) {
            const TPgResult result(PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1));
            DecodeResult(result.get(), rows, count);
        });
}

void BM_FetchBinaryExecPlainC(benchmark::State& state) { RunBinaryExec(state, false); }
BENCHMARK(BM_FetchBinaryExecPlainC)->Apply(AtEverySize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FetchBinaryExecPlainCFirstRead(benchmark::State& state) { RunBinaryExec(state, true); }
BENCHMARK(BM_FetchBinaryExecPlainCFirstRead)
    ->Apply(AtEverySize)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_FetchCopyBinaryPlainC(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    std::vector<TFetchedRow>& rows = FetchedRows();
    TimeFetch(state, false, [&](const QByteArray& sql) {
        long count = 0;
        TPgResult(PQexec(conn, ("COPY (" + sql + ") TO STDOUT (FORMAT binary)").constData()));
        bool header = true;
        char* data = nullptr;
        int length = 0;
        while ((length = PQgetCopyData(conn, &data, 0)) > 0) {
            // Each message holds one tuple; the first also the 19-byte header.
            const char* p = data + (header ? 19 : 0);
            header = false;
            if (p + 2 <= data + length && qint16(Be16(p)) == 4) {
                p += 2;
                const char* values[4];
                int lengths[4];
                for (int c = 0; c < 4; ++c) {
                    lengths[c] = int(Be32(p));
                    values[c] = p + 4;
                    p += 4 + lengths[c];
                }
                DecodeRow(rows[size_t(count++)], values, lengths);
            }
            PQfreemem(data);
        }
        TPgResult(PQgetResult(conn));
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
        return count;
    });
    PQfinish(conn);
}
BENCHMARK(BM_FetchCopyBinaryPlainC)->Apply(AtWholeTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// COPY from lines made before the clock starts: what applying costs the server.
void BM_CopyReadyRows(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    const int rows = int(BenchSize(10000));
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    QByteArray lines;
    for (int i = 0; i < rows; ++i) {
        const QVariantList v = ApplyRow(i);
        lines += QByteArray::number(v[0].toInt()) + '\t' + v[1].toString().toUtf8() + '\t' +
                 QByteArray::number(v[2].toDouble(), 'f', 2) + '\t' +
                 v[3].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + '\n';
    }
    for (auto _ : state) {
        state.PauseTiming();
        TPgResult(PQexec(conn, "TRUNCATE zq_bench_db.apply_rows"));
        state.ResumeTiming();
        TPgResult(PQexec(conn, "COPY zq_bench_db.apply_rows FROM STDIN"));
        PQputCopyData(conn, lines.constData(), int(lines.size()));
        PQputCopyEnd(conn, nullptr);
        TPgResult(PQgetResult(conn));
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CopyReadyRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- a batch of single-row statements --------------------------------------------------

int BatchRows() { return int(BenchSize(10000)); }

void FillApplyRows(TDBConnection& conn)
{
    conn.ExecSQL(QStringLiteral("TRUNCATE zq_bench_db.apply_rows; INSERT INTO zq_bench_db.apply_rows "
                                "SELECT g, 'articolul ' || g, g, timestamp '2020-01-01' FROM generate_series(0, %1) g")
                     .arg(BatchRows() - 1));
}

// The values are ready on both sides before the clock starts.
void BM_BatchOfUpdates(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDBConnection& conn = Session();
    QList<TDBBindValues> rows;
    for (int i = 0; i < BatchRows(); ++i)
        rows.append(TDBConnection::BindValues({i * 0.5, i}));
    for (auto _ : state) {
        state.PauseTiming();
        FillApplyRows(conn);
        state.ResumeTiming();
        if (conn.Driver()->ExecuteBatch(QStringLiteral("UPDATE zq_bench_db.apply_rows SET n = $1 WHERE i = $2"), rows) !=
            BatchRows())
            state.SkipWithError("rows were missed");
    }
    state.SetItemsProcessed(state.iterations() * BatchRows());
}
BENCHMARK(BM_BatchOfUpdates)->Unit(benchmark::kMillisecond);

// Every statement queued in pipeline mode, one sync, then the answers.
void BM_BatchOfUpdatesPlainLibpq(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDBConnection& session = Session();
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    std::vector<QByteArray> values;
    for (int i = 0; i < BatchRows(); ++i) {
        values.push_back(QByteArray::number(i * 0.5));
        values.push_back(QByteArray::number(i));
    }
    for (auto _ : state) {
        state.PauseTiming();
        FillApplyRows(session);
        state.ResumeTiming();
        PQenterPipelineMode(conn);
        PQsendPrepare(conn, "", "UPDATE zq_bench_db.apply_rows SET n = $1 WHERE i = $2", 2, nullptr);
        for (int i = 0; i < BatchRows(); ++i) {
            const char* params[2] = {values[size_t(2 * i)].constData(), values[size_t(2 * i + 1)].constData()};
            PQsendQueryPrepared(conn, "", 2, params, nullptr, nullptr, 0);
        }
        PQpipelineSync(conn);
        long touched = 0;
        for (bool synced = false; !synced;) {
            PGresult* r = PQgetResult(conn);
            if (!r)
                continue;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC)
                synced = true;
            else if (PQresultStatus(r) == PGRES_COMMAND_OK)
                touched += atol(PQcmdTuples(r));
            PQclear(r);
        }
        PQexitPipelineMode(conn);
        if (touched != BatchRows())
            state.SkipWithError("rows were missed");
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * BatchRows());
}
BENCHMARK(BM_BatchOfUpdatesPlainLibpq)->Unit(benchmark::kMillisecond);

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

// The same statement as a bare sqlite3_step loop reading every column, so
// only SQLite and the table's own reading are timed.
void RunBareLocal(benchmark::State& state, const char* table)
{
    LocalData& data = Local();
    sqlite3* db = static_cast<TSqliteDriver*>(data.Conn.Driver())->Handle();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT i, den, v, d FROM ") + table + " ORDER BY den, i";
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    long rows = 0;
    for (auto _ : state) {
        rows = 0;
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int(stmt, 0) + sqlite3_column_bytes(stmt, 1) + qint64(sqlite3_column_double(stmt, 2)) +
                   sqlite3_column_bytes(stmt, 3);
            ++rows;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_BareStepOverMemTable(benchmark::State& state) { RunBareLocal(state, "M"); }
BENCHMARK(BM_BareStepOverMemTable)->Unit(benchmark::kMillisecond);

void BM_BareStepOverNativeTable(benchmark::State& state) { RunBareLocal(state, "n"); }
BENCHMARK(BM_BareStepOverNativeTable)->Unit(benchmark::kMillisecond);

} // namespace
