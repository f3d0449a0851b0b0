// Long runs of cached inserts are copied into their table: the rows must
// arrive as statements would have written them, a failing row must still be
// found and reconciled on its own with nothing half-applied, and tables that
// COPY would treat differently from INSERT must keep getting statements.
#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QDateTime>

namespace {

class DbCopyApply : public PgTest {
protected:
    // The statements that inserted into a table, as their first word ("COPY", "INSERT").
    void NoteInserts(const QString& table)
    {
        Conn->ExecSQL(
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS inserts_seen (tbl text, how text);"
                "CREATE OR REPLACE FUNCTION note_insert() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "INSERT INTO inserts_seen VALUES (TG_TABLE_NAME, upper(split_part(ltrim(current_query()), ' ', 1))); "
                "RETURN NULL; END $$;"
                "CREATE TRIGGER note AFTER INSERT ON %1 FOR EACH STATEMENT EXECUTE FUNCTION note_insert()")
                .arg(table));
    }
    QString InsertsSeen()
    {
        return Conn
            ->ExecSQLScalar(QStringLiteral("SELECT string_agg(DISTINCT (tbl || ':' || how) COLLATE \"C\", ' ' "
                                           "ORDER BY (tbl || ':' || how) COLLATE \"C\") FROM inserts_seen"))
            .toString();
    }
    std::unique_ptr<TDBQuery> Cached(const QString& select, const QString& table, const QString& keys)
    {
        auto q = std::make_unique<TDBQuery>();
        q->SetConnection(Conn.get());
        q->SetSQL(select);
        q->SetCachedUpdates(true);
        q->UpdateOptions().UpdateTableName = table;
        q->UpdateOptions().KeyFields = keys;
        q->Open();
        return q;
    }
};

// Record i of the values test: texts with everything COPY escapes, Romanian
// letters and a character outside the BMP, nulls in turn in every column,
// dates before year 1 and after 9999, extreme doubles.
QVariantList ValueRow(int i)
{
    static const QString texts[] = {
        QStringLiteral("tab\there"),
        QStringLiteral("line\nnext"),
        QStringLiteral("cr\rx"),
        QStringLiteral("back\\slash"),
        QStringLiteral("\\N"),
        QStringLiteral("\\."),
        QStringLiteral("Știință ăîâșț"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80 end"),
        QString(),
        QStringLiteral("end\\"),
    };
    static const double floats[] = {0.1, -1e300, 5e-324, 1e21, 1234.5678e-10, -0.5, 3};
    static const QDate dates[] = {QDate(2024, 2, 29), QDate(-44, 3, 15), QDate(10974, 3, 1), QDate(1, 1, 1)};
    const QDateTime stamps[] = {
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(-1, 12, 31), QTime(23, 59)),
        QDateTime(QDate(2026, 3, 29), QTime(3, 30)), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1))};
    QVariantList row{i,
                     texts[i % 10],
                     QStringLiteral("vc %1").arg(i),
                     (i % 2 ? -1 : 1) * (i * 1234.5678 + 0.0001),
                     floats[i % 7],
                     qlonglong(9007199254740993LL) * (i % 3 - 1),
                     i % 2 == 0,
                     dates[i % 4],
                     QTime(i % 24, i % 60, i % 60, i % 1000),
                     stamps[i % 4],
                     stamps[(i + 1) % 4],
                     QByteArray("\0\1\\\t\n'\xff", 7) + QByteArray::number(i)};
    // Every column but the key is null in turn.
    const int nullColumn = 1 + i % 13;
    if (nullColumn < row.size())
        row[nullColumn] = QVariant();
    return row;
}

} // namespace

// The same records go to one table by COPY (one run of 250) and to another
// by statements (runs of 50): both tables end up holding the same rows.
TEST_F(DbCopyApply, CopiedRowsEqualRowsInsertedByStatements)
{
    const QString columns = QStringLiteral(
        "(id int PRIMARY KEY, \"Den Text\" text, vc varchar(40), num numeric(18,4), fl double precision, big bigint, "
        "ok boolean, d date, t time, ts timestamp, tstz timestamptz, b bytea)");
    Conn->ExecSQL(QStringLiteral("CREATE TABLE \"Copied Rows\" %1; CREATE TABLE by_statements %1").arg(columns));
    NoteInserts(QStringLiteral("\"Copied Rows\""));
    NoteInserts(QStringLiteral("by_statements"));
    // A German session: what COPY reads must not depend on the date style.
    UseRomanianSession();
    const int rows = 250;
    auto copied = Cached(QStringLiteral("SELECT * FROM \"Copied Rows\""), Schema + QStringLiteral(".\"Copied Rows\""),
                         QStringLiteral("id"));
    for (int i = 1; i <= rows; ++i)
        copied->AppendRecord(ValueRow(i));
    ASSERT_EQ(copied->ApplyUpdates(), 0);
    copied->CommitUpdates();

    auto statements =
        Cached(QStringLiteral("SELECT * FROM by_statements"), QStringLiteral("by_statements"), QStringLiteral("id"));
    for (int i = 1; i <= rows; ++i) {
        statements->AppendRecord(ValueRow(i));
        if (i % 50 == 0) {
            ASSERT_EQ(statements->ApplyUpdates(), 0);
            statements->CommitUpdates();
        }
    }
    EXPECT_EQ(InsertsSeen(), QStringLiteral("Copied Rows:COPY by_statements:INSERT"));
    EXPECT_EQ(Count(QStringLiteral("\"Copied Rows\"")), rows);
    EXPECT_EQ(Count(QStringLiteral("(SELECT * FROM \"Copied Rows\" EXCEPT SELECT * FROM by_statements) x")), 0);
    EXPECT_EQ(Count(QStringLiteral("(SELECT * FROM by_statements EXCEPT SELECT * FROM \"Copied Rows\") x")), 0);
    // Spot checks against the server's own reading of the texts.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT \"Den Text\" FROM \"Copied Rows\" WHERE id = 10")).toString(),
              QStringLiteral("tab\there"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT \"Den Text\" FROM \"Copied Rows\" WHERE id = 4")).toString(),
              QStringLiteral("\\N"));
    EXPECT_EQ(
        Conn->ExecSQLScalar(QStringLiteral("SELECT encode(b, 'hex') FROM \"Copied Rows\" WHERE id = 3")).toString(),
        QStringLiteral("00015c090a27ff33"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT d::text FROM \"Copied Rows\" WHERE id = 5")).toString(),
              QStringLiteral("15.03.0044 BC"));
}

// One bad record among 300 copied ones: the copy fails as a whole, the apply
// goes on change by change and the handler meets exactly that record. In a
// transaction of its own nothing stays; inside the caller's the good records
// wait for the caller, with no trace of the failed copy.
TEST_F(DbCopyApply, AFailingRecordOfACopiedRunIsReconciledAlone)
{
    struct Case {
        const char* Name;
        bool CallersTransaction;
        int BadKey;        // the record that fails
        QVariant BadValue; // its value, breaking the check or repeating a key on the server
    } cases[] = {
        {"check, own transaction", false, 137, -1},
        {"check, caller's transaction", true, 1, -1},
        {"existing key, own transaction", false, 300, 5},
        {"existing key, caller's transaction", true, 150, 5},
    };
    Conn->ExecSQL(
        QStringLiteral("CREATE TABLE lines (id int PRIMARY KEY, den text, qty numeric(12,2) CHECK (qty >= 0))"));
    NoteInserts(QStringLiteral("lines"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Conn->ExecSQL(
            QStringLiteral("TRUNCATE lines; TRUNCATE inserts_seen; INSERT INTO lines VALUES (100000, 'old', 1)"));
        auto q =
            Cached(QStringLiteral("SELECT * FROM lines WHERE false"), QStringLiteral("lines"), QStringLiteral("id"));
        for (int i = 1; i <= 300; ++i) {
            const bool bad = i == c.BadKey;
            const bool keyClash = bad && c.BadValue.toInt() > 0;
            q->AppendRecord(
                {keyClash ? 100000 : i, QStringLiteral("line %1").arg(i), bad && !keyClash ? c.BadValue : QVariant(i)});
        }
        QStringList failed;
        q->OnReconcileError = [&](TDataSet* ds, const EDatabaseError& e, TUpdateStatus kind, TReconcileAction&) {
            failed.append(ds->FieldByName(QStringLiteral("den"))->AsString() + QLatin1Char('/') +
                          QString::number(int(kind)) + QLatin1Char('/') +
                          dynamic_cast<const EDBEngineError&>(e).SQLState());
        };
        if (c.CallersTransaction)
            Conn->StartTransaction();
        EXPECT_EQ(q->ApplyUpdates(), 1);
        const QString want = QStringLiteral("line %1/%2/%3")
                                 .arg(c.BadKey)
                                 .arg(int(usInserted))
                                 .arg(c.BadValue.toInt() > 0 ? QStringLiteral("23505") : QStringLiteral("23514"));
        EXPECT_EQ(failed, QStringList{want});
        EXPECT_EQ(q->ChangeCount(), 300);
        EXPECT_EQ(Conn->InTransaction(), c.CallersTransaction);
        EXPECT_EQ(Count(QStringLiteral("lines")), c.CallersTransaction ? 300 : 1);
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM lines WHERE den = 'line %1'").arg(c.BadKey))
                      .toInt(),
                  0);
        if (c.CallersTransaction)
            Conn->Rollback();
        EXPECT_EQ(Count(QStringLiteral("lines")), 1);

        // Mended, the run is copied in full.
        ASSERT_TRUE(q->Locate(QStringLiteral("den"), QStringLiteral("line %1").arg(c.BadKey)));
        q->Edit();
        q->FieldByName(QStringLiteral("id"))->SetAsInteger(c.BadKey);
        q->FieldByName(QStringLiteral("qty"))->SetAsInteger(0);
        q->Post();
        Conn->ExecSQL(QStringLiteral("TRUNCATE inserts_seen"));
        EXPECT_EQ(q->ApplyUpdates(), 0);
        EXPECT_EQ(Count(QStringLiteral("lines")), 301);
        EXPECT_EQ(InsertsSeen(), QStringLiteral("lines:COPY"));
    }
}

// Changes keep their order around a copied run: a deleted row's key comes
// back in a new record, and an edited row is written before the inserts.
TEST_F(DbCopyApply, ChangesBeforeACopiedRunComeFirst)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE items (id int PRIMARY KEY, den text UNIQUE);"
                                 "INSERT INTO items VALUES (1, 'unu'), (2, 'doi')"));
    auto q = Cached(QStringLiteral("SELECT * FROM items ORDER BY id"), QStringLiteral("items"), QStringLiteral("id"));
    ASSERT_TRUE(q->Locate(QStringLiteral("id"), 1));
    q->Delete();
    ASSERT_TRUE(q->Locate(QStringLiteral("id"), 2));
    q->Edit();
    q->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("doi vechi"));
    q->Post();
    q->AppendRecord({1, QStringLiteral("unu nou")});
    q->AppendRecord({3, QStringLiteral("doi")}); // the name the edit freed
    for (int i = 4; i < 400; ++i)
        q->AppendRecord({i, QStringLiteral("item %1").arg(i)});
    EXPECT_EQ(q->ApplyUpdates(), 0);
    EXPECT_EQ(Count(QStringLiteral("items")), 399);
    EXPECT_EQ(Conn->ExecSQLScalar(
                      QStringLiteral("SELECT string_agg(id || '=' || den, ' ' ORDER BY id) FROM items WHERE id <= 3"))
                  .toString(),
              QStringLiteral("1=unu nou 2=doi vechi 3=doi"));
}

// COPY skips rules and cannot write through a view or past row security:
// such targets keep getting INSERT statements, with what those do.
TEST_F(DbCopyApply, TargetsCopyWouldTreatDifferentlyGetStatements)
{
    Conn->ExecSQL(
        QStringLiteral("CREATE TABLE base (id int PRIMARY KEY, den text);"
                       "CREATE TABLE base_log (id int);"
                       "CREATE TABLE ruled (id int PRIMARY KEY, den text);"
                       "CREATE RULE log_insert AS ON INSERT TO ruled DO ALSO INSERT INTO base_log VALUES (NEW.id);"
                       "CREATE VIEW base_view AS SELECT id, den FROM base;"
                       "CREATE TABLE guarded (id int PRIMARY KEY, den text);"
                       "ALTER TABLE guarded ENABLE ROW LEVEL SECURITY"));
    struct Case {
        const char* Table;
        const char* Check; // a count that must equal the rows
    } cases[] = {
        {"ruled", "SELECT count(*) FROM base_log"},
        {"base_view", "SELECT count(*) FROM base"},
        {"guarded", "SELECT count(*) FROM guarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table);
        Conn->ExecSQL(QStringLiteral("TRUNCATE base, base_log"));
        auto q = Cached(QStringLiteral("SELECT id, den FROM base WHERE false"), QLatin1String(c.Table),
                        QStringLiteral("id"));
        for (int i = 1; i <= 250; ++i)
            q->AppendRecord({i, QStringLiteral("r %1").arg(i)});
        EXPECT_EQ(q->ApplyUpdates(), 0);
        EXPECT_EQ(Conn->ExecSQLScalar(QLatin1String(c.Check)).toInt(), 250);
    }
}
