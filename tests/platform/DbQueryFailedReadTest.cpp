// A query whose read of its rows fails part way: a refresh (a row's error in
// the rows read at once, the session lost) or the next rowset of a read on
// demand. Whatever failed, the query stays open and consistent with what it
// holds, every cursor over its records and the grid on it agree, the error
// reaches the caller, and the next read that succeeds shows the right rows.
#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/grid/DBGrids.h"

#include <QImage>

namespace {

enum class TFailure { RowError, SessionLost };

struct TFailCase {
    const char* What;
    TFetchMode Mode;
    int Rows;      // in the table
    int FailingId; // the row whose read fails
    TFailure Failure;
    bool InFetch; // in the next rowset after a refresh that read the first; else in the refresh
    bool ChangeView; // the query shows its records by their change status
    // The rows shown after the failure: a failed refresh shows none; a
    // failed rowset keeps the rows read before it.
    int Shown;
};

constexpr int kRowset = 5;

class DbQueryFailedRead : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (IsSkipped())
            return;
        // The query reads on a session of its own, which a case may end;
        // the rows change through the fixture's.
        Reader = std::make_unique<TDBConnection>();
        SetTestDbParams(*Reader);
        Reader->Open();
    }
    void TearDown() override
    {
        Query.reset();
        Reader.reset();
        PgTest::TearDown();
    }

    void MakeTable(int rows)
    {
        Conn->ExecSQL(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, name text NOT NULL, x int NOT NULL); "
                                     "INSERT INTO t SELECT i, 'n' || i, 1 FROM generate_series(1, %1) i")
                          .arg(rows));
    }
    // x = 0 fails the row's division; x < 0 ends the reading session at it.
    void SetX(int id, int x) { Conn->ExecSQL(QStringLiteral("UPDATE t SET x = %1 WHERE id = %2").arg(x).arg(id)); }

    void OpenQuery(TFetchMode mode)
    {
        Query = std::make_unique<TDBQuery>();
        Query->SetConnection(Reader.get());
        Query->FetchOptions().Mode = mode;
        Query->FetchOptions().RowsetSize = kRowset;
        // Named by schema: a session opened again has no search path of the test's.
        // The session ends while its row is made (the sleep meets the
        // end at once), so that row never comes.
        Query->SetSQL(QStringLiteral("SELECT id, name, 10 / x AS q, "
                                     "CASE WHEN x < 0 THEN pg_terminate_backend(pg_backend_pid())::int "
                                     "+ length(pg_sleep(60)::text) END AS ended "
                                     "FROM %1.t ORDER BY id")
                          .arg(Schema));
        // The rows are made as they are read, in the order of the key:
        // sorted, each row's division would be made before the first is sent.
        Reader->ExecSQL(QStringLiteral("SET enable_sort = off"));
        Query->Open();
    }

    std::unique_ptr<TDBConnection> Reader;
    std::unique_ptr<TDBQuery> Query;
};

// Every record a dataset shows, read field by field: the rows of the table
// from id 1 on, in order, as the query reads them with x = 1.
void ExpectTheRows(TDataSet& ds, int count, const char* who)
{
    SCOPED_TRACE(who);
    ASSERT_EQ(ds.RecordCount(), count);
    ds.First();
    EXPECT_EQ(ds.Eof(), count == 0);
    EXPECT_EQ(ds.RecNo(), count == 0 ? 0 : 1);
    int id = 0;
    for (; !ds.Eof(); ds.Next()) {
        ++id;
        ASSERT_LE(id, count);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("id"))->AsInteger(), id);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("n%1").arg(id));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("q"))->AsInteger(), 10);
        EXPECT_TRUE(ds.FieldByName(QStringLiteral("ended"))->IsNull());
    }
    EXPECT_EQ(id, count);
}

// The rows the grid's window holds, and its painting, which reads every
// field of each.
void ExpectTheGrid(TCustomDBGrid& grid, int count, const QString& shot)
{
    EXPECT_EQ(grid.DataLink()->RecordCount(), qMin(count, grid.DataLink()->BufferCount()));
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image);
    if (!shot.isEmpty()) {
        EXPECT_TRUE(image.save(ArtifactFile(shot)));
    }
}

} // namespace

TEST_F(DbQueryFailedRead, TheQueryStaysConsistentAndTheNextReadShowsTheRows)
{
    const TFailCase cases[] = {
        // The rows read at once after the first: the first row of a read on
        // demand, the first batch of the server's cursor (5,000 rows).
        {"a row's error in the first rowset", fmOnDemand, 20, 3, TFailure::RowError, false, false, 0},
        {"a row's error in a later batch", fmAll, 6000, 5500, TFailure::RowError, false, false, 0},
        {"the session lost in the first rowset", fmOnDemand, 20, 4, TFailure::SessionLost, false, false, 0},
        {"the session lost in a later batch", fmAll, 6000, 5500, TFailure::SessionLost, false, false, 0},
        {"a row's error in a later rowset", fmOnDemand, 20, 8, TFailure::RowError, true, false, 7},
        {"the session lost in a later rowset", fmOnDemand, 20, 8, TFailure::SessionLost, true, false, 7},
        {"a row's error under the change filter", fmOnDemand, 20, 3, TFailure::RowError, false, true, 0},
        {"a later rowset's error under the change filter", fmOnDemand, 20, 8, TFailure::RowError, true, true, 7},
    };
    for (const TFailCase& c : cases) {
        SCOPED_TRACE(c.What);
        Conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t"));
        MakeTable(c.Rows);
        OpenQuery(c.Mode);
        if (c.ChangeView)
            Query->SetFilterChanges(TUpdateRecordTypes(rtModified | rtInserted | rtUnmodified | rtDeleted));
        const int first = c.Mode == fmOnDemand ? kRowset : c.Rows;
        ASSERT_EQ(Query->RecordCount(), first);

        // A second cursor over the records, on a row further on, and a grid.
        TMemTable clone;
        clone.CloneCursor(Query.get());
        clone.Last();
        TDataSource source;
        source.SetDataSet(Query.get());
        TCustomDBGrid grid;
        grid.resize(360, 200);
        grid.SetDataSource(&source);
        grid.show();
        Query->Last();

        QStringList events;
        Query->BeforeRefresh = [&](TDataSet*) { events << QStringLiteral("BeforeRefresh"); };
        Query->AfterRefresh = [&](TDataSet*) { events << QStringLiteral("AfterRefresh"); };

        SetX(c.FailingId, c.Failure == TFailure::RowError ? 0 : -1);
        QString state;
        try {
            if (c.InFetch) {
                Query->Refresh();
                ASSERT_EQ(Query->RecordCount(), first);
                while (Query->FetchNext()) {
                }
            } else {
                Query->Refresh();
            }
            ADD_FAILURE() << "the read succeeded";
        } catch (const EDBEngineError& e) {
            state = e.SQLState();
        }
        if (c.Failure == TFailure::RowError)
            EXPECT_EQ(state, QStringLiteral("22012")); // division by zero
        else
            EXPECT_FALSE(state.isEmpty());
        EXPECT_EQ(events.join(QLatin1Char(' ')),
                  c.InFetch ? QStringLiteral("BeforeRefresh AfterRefresh") : QStringLiteral("BeforeRefresh"));

        ASSERT_TRUE(Query->Active());
        const int shown = Query->RecordCount();
        EXPECT_EQ(shown, c.Shown);
        // The cursor stands on a record shown, or on none.
        EXPECT_EQ(Query->Eof(), shown == 0);
        EXPECT_GE(Query->RecNo(), shown == 0 ? 0 : 1);
        EXPECT_LE(Query->RecNo(), shown);
        EXPECT_TRUE(Query->SourceEOF());
        EXPECT_FALSE(Query->FetchNext());
        // What the operator sees after a row's error on demand: no rows
        // after a refresh, the rows read before it after a rowset.
        const bool shoot = c.Failure == TFailure::RowError && c.Mode == fmOnDemand && !c.ChangeView;
        const QString shot = c.InFetch ? QStringLiteral("dbquery_failed_rowset.png")
                                       : QStringLiteral("dbquery_failed_refresh.png");
        ExpectTheGrid(grid, shown, shoot ? shot : QString());
        EXPECT_EQ(clone.RecordCount(), shown);
        ExpectTheRows(clone, shown, "the second cursor");
        ExpectTheRows(*Query, shown, "the query");

        // Mended, the rows read again are the table's, in every cursor.
        SetX(c.FailingId, 1);
        Query->Refresh();
        Query->FetchAll();
        ExpectTheRows(*Query, c.Rows, "the query read again");
        ExpectTheRows(clone, c.Rows, "the second cursor read again");
        ExpectTheGrid(grid, c.Rows, QString());
        Query->Close();
    }
}

// A successful refresh that reads fewer rows than before, and the rowsets
// read after it, reach every cursor over the records: one left with its
// view of the old rows would name records that are gone or are other rows.
TEST_F(DbQueryFailedRead, EveryCursorOverTheRecordsFollowsARefreshAndTheRowsetsAfterIt)
{
    MakeTable(13);
    OpenQuery(fmOnDemand);
    Query->FetchAll();
    TMemTable clone;
    clone.CloneCursor(Query.get());
    clone.Last();
    ASSERT_EQ(clone.RecordCount(), 13);
    Conn->ExecSQL(QStringLiteral("DELETE FROM t WHERE id > 11"));
    Query->Refresh();
    ExpectTheRows(clone, kRowset, "after the refresh");
    EXPECT_TRUE(Query->FetchNext());
    ExpectTheRows(clone, 2 * kRowset, "after a rowset");
    Query->FetchAll();
    ExpectTheRows(clone, 11, "after the rest");
}

// A second cursor editing a record when the query would read its rows
// again: the rows read anew take the records' numbers in their order, so the
// edit, posted by its record's number, would land on another row (its key
// with it, written to the server by ApplyUpdates) or, after a read that
// failed, past the records. The refresh is refused before a row goes, and
// the edit posts onto its own row.
TEST_F(DbQueryFailedRead, ARefreshUnderAnotherCursorsEditIsRefusedAndTheEditKeepsItsRow)
{
    const struct {
        const char* What;
        const char* Meanwhile; // on another session before the refresh
        const char* Written;   // the table's rows after the edit is applied
    } cases[] = {
        {"the rows before the edited one gone", "DELETE FROM t WHERE id <= 2", "3n3,4edited,5n5,6n6"},
        {"a row that fails the read", "UPDATE t SET x = 0 WHERE id = 5", "1n1,2n2,3n3,4edited,5n5,6n6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t"));
        MakeTable(6);
        OpenQuery(fmAll);
        Query->SetCachedUpdates(true);
        Query->UpdateOptions().UpdateTableName = Schema + QStringLiteral(".t");
        Query->UpdateOptions().KeyFields = QStringLiteral("id");
        TMemTable clone;
        clone.CloneCursor(Query.get());
        clone.SetRecNo(4);
        clone.Edit();
        clone.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("edited"));
        Conn->ExecSQL(QString::fromLatin1(c.Meanwhile));

        EXPECT_THROW(Query->Refresh(), EDatabaseError);
        EXPECT_EQ(clone.State(), dsEdit);
        ASSERT_EQ(Query->RecordCount(), 6);
        clone.Post();
        EXPECT_EQ(Query->ApplyUpdates(), 0);
        Query->CommitUpdates();
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT string_agg(id || name, ',' ORDER BY id) FROM t")).toString(),
                  QString::fromLatin1(c.Written));
        Query->Close();
    }
}

// Changes made after a rowset failed, to the rows read before it, are
// written once each and the session takes the next statements: the failed
// read leaves no statement or transaction of its own open on it.
TEST_F(DbQueryFailedRead, ChangesToTheRowsReadBeforeAFailedRowsetAreAppliedOnce)
{
    MakeTable(20);
    SetX(8, 0); // before the statement, whose rows are of the table as it was then
    OpenQuery(fmOnDemand);
    Query->SetCachedUpdates(true);
    Query->UpdateOptions().UpdateTableName = Schema + QStringLiteral(".t");
    Query->UpdateOptions().KeyFields = QStringLiteral("id");
    EXPECT_THROW(
        {
            while (Query->FetchNext()) {
            }
        },
        EDBEngineError);
    ASSERT_EQ(Query->RecordCount(), 7);
    EXPECT_FALSE(Reader->InTransaction());
    Query->SetRecNo(2);
    Query->Edit();
    Query->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("edited"));
    Query->Post();
    Query->SetRecNo(3);
    Query->Delete();
    EXPECT_EQ(Query->ApplyUpdates(), 0);
    Query->CommitUpdates();
    EXPECT_EQ(Query->ApplyUpdates(), 0);
    EXPECT_EQ(Count(QStringLiteral("t")), 19);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT name FROM t WHERE id = 2")).toString(), QStringLiteral("edited"));

    SetX(8, 1);
    Query->Refresh();
    Query->FetchAll();
    ASSERT_EQ(Query->RecordCount(), 19);
    Query->SetRecNo(2);
    EXPECT_EQ(Query->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("edited"));
    EXPECT_EQ(Query->FieldByName(QStringLiteral("q"))->AsInteger(), 10);
    Query->Next();
    EXPECT_EQ(Query->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
}

// Cursors over the records with views of their own, one sorted on the name
// (as text: n10 before n2), one filtered by a handler, follow the rowsets
// read on demand, the rows of one that failed part way, and the refresh
// after it.
TEST_F(DbQueryFailedRead, SortedAndFilteredCursorsFollowEveryRowsetAndAFailedOne)
{
    MakeTable(20);
    SetX(18, 0); // before the statement, whose rows are of the table as it was then
    OpenQuery(fmOnDemand);
    TMemTable sorted;
    sorted.CloneCursor(Query.get());
    sorted.SetIndexFieldNames(QStringLiteral("name"));
    TMemTable odd;
    odd.CloneCursor(Query.get());
    odd.SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName(QStringLiteral("id"))->AsInteger() % 2 == 1; });
    odd.SetFiltered(true);
    const auto expect = [&](int rows) {
        QStringList names, seen;
        for (int id = 1; id <= rows; ++id)
            names << QStringLiteral("n%1").arg(id);
        names.sort();
        for (sorted.First(); !sorted.Eof(); sorted.Next())
            seen << sorted.FieldByName(QStringLiteral("name"))->AsString();
        EXPECT_EQ(seen, names);
        QList<int> ids, oddIds;
        for (int id = 1; id <= rows; id += 2)
            oddIds << id;
        for (odd.First(); !odd.Eof(); odd.Next())
            ids << odd.FieldByName(QStringLiteral("id"))->AsInteger();
        EXPECT_EQ(ids, oddIds);
    };
    {
        SCOPED_TRACE("the first rowset");
        expect(kRowset);
    }
    EXPECT_TRUE(Query->FetchNext());
    {
        SCOPED_TRACE("a rowset read");
        expect(2 * kRowset);
    }
    EXPECT_THROW(
        {
            while (Query->FetchNext()) {
            }
        },
        EDBEngineError);
    {
        SCOPED_TRACE("the rows before the failed one");
        expect(17);
    }
    SetX(18, 1);
    Query->Refresh();
    Query->FetchAll();
    {
        SCOPED_TRACE("read again");
        expect(20);
    }
}

// A refresh refused at its statement, before any row comes (its table gone
// on PostgreSQL; on SQLite, which reads every row with the statement, a
// row's error too): nothing was let go, so the query stays on the record it
// stood on, the rows and a second cursor as they were.
TEST_F(DbQueryFailedRead, ARefreshRefusedAtItsStatementKeepsTheRowsShown)
{
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    sqlite.ExecSQL(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, name text NOT NULL, x int NOT NULL)"));
    sqlite.ExecSQL(QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 6) "
                                  "INSERT INTO t SELECT i, 'n' || i, 1 FROM g"));
    MakeTable(6);
    const struct {
        const char* What;
        TDBConnection* Reads;
        QString Sql;
        TDBConnection* Breaks;
        const char* Break;
    } cases[] = {
        {"PostgreSQL, the table gone", Reader.get(),
         QStringLiteral("SELECT id, name, 10 / x AS q, NULL::int AS ended FROM %1.t ORDER BY id").arg(Schema),
         Conn.get(), "ALTER TABLE t RENAME TO t_gone"},
        {"SQLite, a row's error", &sqlite,
         QStringLiteral("SELECT id, name, 10 * abs(x) AS q, NULL AS ended FROM t ORDER BY id"), &sqlite,
         "UPDATE t SET x = -9223372036854775807 - 1 WHERE id = 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDBQuery q;
        q.SetConnection(c.Reads);
        q.SetSQL(c.Sql);
        q.Open();
        TMemTable clone;
        clone.CloneCursor(&q);
        clone.Last();
        q.SetRecNo(4);
        QStringList events;
        q.BeforeRefresh = [&](TDataSet*) { events << QStringLiteral("BeforeRefresh"); };
        q.AfterRefresh = [&](TDataSet*) { events << QStringLiteral("AfterRefresh"); };
        c.Breaks->ExecSQL(QString::fromLatin1(c.Break));

        EXPECT_THROW(q.Refresh(), EDatabaseError);
        EXPECT_EQ(events, QStringList({QStringLiteral("BeforeRefresh")}));
        EXPECT_EQ(q.RecNo(), 4);
        EXPECT_EQ(q.FieldByName(QStringLiteral("id"))->AsInteger(), 4);
        EXPECT_EQ(clone.RecNo(), 6);
        ExpectTheRows(q, 6, "the query");
        ExpectTheRows(clone, 6, "the second cursor");
    }
}
