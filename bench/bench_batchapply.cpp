// A document's new lines written to its working table by the batch apply of
// the framework table, side by side with the same rows inserted through
// plain libpq: one prepared multi-row INSERT in one transaction.
#include "BenchSupport.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/dataset/Field.h"

#include <QByteArrayList>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

// 2500 lines at full size, 10 at the tiny one.
int Lines() { return int(BenchSize(2500)); }

// The line a benchmark writes, by its number.
struct TLine {
    QByteArray Values[6];
};
TLine LineValues(int i)
{
    return {{QByteArray::number(-i), "1", QByteArray::number(i + 2), "Articolul " + QByteArray::number(i),
             QByteArray::number(i % 97) + ".5", QByteArray::number(i % 13) + ".25"}};
}

// Document 1 of the fixture, edited on a session with its working tables.
struct TDocument {
    // Declared first, so it is destroyed last: the tables that work through the connection go
    // before it.
    TTavrSQLConnection Conn;
    TTavrDBMasterTable Master;
    TTavrDBDetailTable Lines;

    TDocument()
    {
        IsPostgreSQL = true;
        SetServerParams(Conn);
        Conn.SetAdmin(QStringLiteral("DEMO"));
        Conn.Open();
        // A global pointer to a member of this object, which the destructor clears so that it does
        // not outlive the connection. Two documents at the same time would overwrite each other's.
        CurrentSQLConnection = &Conn;
        Master.SetConnection(&Conn);
        Master.SetTableName(QStringLiteral("TMP_ZQDOC"));
        Master.SetPackageName(QStringLiteral("PKG_ZQDOC"));
        Master.UpdateOptions().KeyFields = QStringLiteral("coddoc");
        // Without a view the master loads no record: the lines start empty.
        Lines.SetTableName(QStringLiteral("TMP_ZQDOC_LINII"));
        Lines.UpdateOptions().KeyFields = QStringLiteral("codlinie");
        // Lines gets no connection of its own here, only its master.
        Lines.SetMasterTable(&Master);
        Master.Open();
        Master.SkipLockRecord = true;
    }
    ~TDocument() { CurrentSQLConnection = nullptr; }

    void AppendLines(int count)
    {
        Lines.DisableControls();
        for (int i = 1; i <= count; ++i) {
            const TLine line = LineValues(i);
            Lines.Append();
            // Starts at 1: the first value, the negative number, is written only by the libpq
            // side, and field 0 is not set here.
            for (int f = 1; f < 6; ++f)
                Lines.Fields()[f]->SetAsString(QString::fromLatin1(line.Values[f]));
            Lines.Post();
        }
        Lines.EnableControls();
    }
};

// Only NetUpdateRecord is on the clock. Entering the edit, appending the lines, checking and
// emptying the table all happen while timing is paused.
void BM_BatchApplyOfNewLines(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    TDocument doc;
    const int count = Lines();
    for (auto _ : state) {
        state.PauseTiming();
        doc.Master.NetEdit();
        doc.AppendLines(count);
        state.ResumeTiming();
        doc.Lines.NetUpdateRecord();
        state.PauseTiming();
        // Counts the rows on the server itself, so a batch that wrote too few or too many is not
        // reported as a valid time.
        if (doc.Conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_zqdoc_linii")).toInt() != count)
            state.SkipWithError("the lines did not arrive");
        // Each iteration must start from an empty table, or the next count would include these
        // rows.
        doc.Conn.ExecSQL(QStringLiteral("DELETE FROM pg_temp.tmp_zqdoc_linii"));
        doc.Master.NetCancel();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BatchApplyOfNewLines)->Unit(benchmark::kMillisecond);

// The reference side: building the statement, preparing it and converting the values stay outside
// the loop, so the time covers the transaction alone.
void BM_LibpqMultiRowInsert(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    PGconn* conn = PQconnectdb(ServerConnInfo().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq needs PQfinish even for a connection that failed, to free the object.
        PQfinish(conn);
        return state.SkipWithError("cannot connect");
    }
    // The temporary table takes the columns of the real one and disappears with the session.
    PQclear(PQexec(conn, "CREATE TEMP TABLE tmp_zqdoc_linii (LIKE demo.zqdoc_linii)"));
    const int count = Lines();
    QByteArray sql = "INSERT INTO tmp_zqdoc_linii VALUES ";
    for (int r = 0; r < count; ++r) {
        sql += r ? ",(" : "(";
        for (int c = 0; c < 6; ++c)
            sql += (c ? ",$" : "$") + QByteArray::number(r * 6 + c + 1);
        sql += ')';
    }
    PQclear(PQprepare(conn, "lines", sql.constData(), count * 6, nullptr));
    std::vector<TLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(LineValues(i));
    // These pointers lead into the byte arrays held by lines, which must therefore stay unchanged
    // until the last execution.
    std::vector<const char*> values;
    for (const TLine& line : lines)
        for (const QByteArray& v : line.Values)
            values.push_back(v.constData());
    for (auto _ : state) {
        PQclear(PQexec(conn, "BEGIN"));
        // Null lengths and formats mean that the values are sent as zero-terminated text.
        PGresult* r = PQexecPrepared(conn, "lines", count * 6, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
        PQclear(PQexec(conn, "COMMIT"));
        state.PauseTiming();
        PQclear(PQexec(conn, "DELETE FROM tmp_zqdoc_linii"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    PQfinish(conn);
}
BENCHMARK(BM_LibpqMultiRowInsert)->Unit(benchmark::kMillisecond);

} // namespace
