/*
 * Puts in-memory datasets behind SQL and checks what a query sees of them. The fixture gives one
 * SQLite connection to both a TLocalSQL, which holds the list of datasets and their table names,
 * and a TDBQuery, so a dataset added to the first can be selected from by the second. Data goes
 * from the dataset's fields through SQL into the query's fields, and Rows() turns it into text
 * that a test compares. A dataset has to be open when it is added, and its later state matters
 * too: edits, filters, closing and freeing show in the next statement.
 */
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldRegistry.h"
#include "platform/dataset/MemTable.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// gtest makes a new object of this class for each test, so a test may filter Doc or close Gest
// without touching the next one.
class LocalSql : public ::testing::Test {
protected:
    // Builds both tables but adds neither to Local; a test adds the ones it needs, under the name
    // it wants.
    void SetUp() override
    {
        Conn.SetDriverName(QStringLiteral("SQLite"));
        Local.SetConnection(&Conn);
        // Activated while its list is still empty: datasets added later become tables at once,
        // with no second activation.
        Local.SetActive(true);
        Query.SetConnection(&Conn);

        // The object name serves as the table name when AddDataSet is called without one, so the
        // SQL below can say FROM Gest.
        Gest.setObjectName(QStringLiteral("Gest"));
        Gest.FieldDefs().Add(QStringLiteral("CodGest"), ftInteger);
        Gest.FieldDefs().Add(QStringLiteral("Den_Gest"), ftWideString, 40);
        Gest.CreateDataSet();
        Gest.AppendRecord({1, QStringLiteral("Depozit")});
        // The null name is what the NVL test replaces with its fallback text.
        Gest.AppendRecord({2, QVariant()});
        Gest.AppendRecord({3, QStringLiteral("Magazin")});

        Doc.setObjectName(QStringLiteral("Doc"));
        Doc.FieldDefs().Add(QStringLiteral("CodDoc"), ftLargeint);
        Doc.FieldDefs().Add(QStringLiteral("CodGest"), ftInteger);
        // Add returns the definition itself, so the precision can still be set on it before
        // CreateDataSet uses the definitions.
        TFieldDef& value = Doc.FieldDefs().Add(QStringLiteral("Valoare"), ftFMTBcd, 2);
        value.Precision = 15;
        Doc.FieldDefs().Add(QStringLiteral("Data"), ftDate);
        Doc.CreateDataSet();
        // The rows are chosen for the join: 10 and 12 point to Gest 1 and 11 to Gest 3, while 13
        // points to 9, which Gest does not have. Row 12 has a null value and a date before 2026,
        // row 13 a null date.
        Doc.AppendRecord({qlonglong(10), 1, 100.25, QDate(2026, 1, 31)});
        Doc.AppendRecord({qlonglong(11), 3, 5.5, QDate(2026, 2, 1)});
        Doc.AppendRecord({qlonglong(12), 1, QVariant(), QDate(2025, 12, 31)});
        Doc.AppendRecord({qlonglong(13), 9, 1, QVariant()});
    }

    // Runs the statement and gives one string per row, its cells joined by "|" and a null shown as
    // "null". The query stays open afterwards, so a test can go on to look at the fields of the
    // result. An error from Open passes through to the caller, which the EXPECT_THROW checks rely
    // on.
    QStringList Rows(const QString& sql)
    {
        // Closes the result of the previous call first, as a test calls Rows several times on the
        // one query.
        Query.Close();
        Query.SetSQL(sql);
        Query.Open();
        QStringList rows;
        for (Query.First(); !Query.Eof(); Query.Next()) {
            QStringList cells;
            for (TField* f : Query.Fields())
                cells.append(f->IsNull() ? QStringLiteral("null") : f->Value().toString());
            rows.append(cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    // Members are destroyed in reverse order: the tables go first, then Query and Local, and the
    // connection they both use goes last.
    TDBConnection Conn;
    TLocalSQL Local;
    TDBQuery Query;
    TMemTable Gest, Doc;
};

} // namespace

TEST_F(LocalSql, JoinsTwoMemoryTables)
{
    Local.AddDataSet(&Gest);
    Local.AddDataSet(&Doc);
    // An inner join drops document 13, which has no match, and the date condition drops 12, of
    // 2025. The two left come by falling value, 100.25 before 5.5.
    EXPECT_EQ(Rows(QStringLiteral("SELECT d.CodDoc, g.Den_Gest, d.Valoare, d.Data FROM Doc d "
                                  "JOIN Gest g ON g.CodGest = d.CodGest WHERE d.Data >= '2026-01-01' ORDER BY d.Valoare DESC")),
              (QStringList{QStringLiteral("10|Depozit|100.25|2026-01-31"), QStringLiteral("11|Magazin|5.5|2026-02-01")}));
    // Columns keep the types of the dataset fields.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("CodDoc"))->DataType(), ftLargeint);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Den_Gest"))->DataType(), ftWideString);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Den_Gest"))->Size(), 40);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Valoare"))->DataType(), ftFMTBcd);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Data"))->DataType(), ftDate);
    // Rows left the cursor past the last row; First brings it back to document 10, whose date is
    // checked.
    Query.First();
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Data"))->Value().toDate(), QDate(2026, 1, 31));

    // Aggregates and the cursor's own filter.
    Doc.SetFilter(QStringLiteral("CodGest = 1"));
    // With the filter on, SQL sees documents 10 and 12 only. The count is 2, while sum skips the
    // null value of 12 and gives 100.25.
    Doc.SetFiltered(true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) AS n, sum(Valoare) AS s FROM Doc")), QStringList{QStringLiteral("2|100.25")});
}

TEST_F(LocalSql, DatesReachSqlAsIsoTextAcrossTheYearsTheyCanHave)
{
    TMemTable days;
    days.setObjectName(QStringLiteral("Zile"));
    days.FieldDefs().Add(QStringLiteral("Zi"), ftDate);
    days.CreateDataSet();
    // The edges of the format: years of one and three digits are padded to four, year 10000 takes
    // five, and QDate's year -44 becomes 44 with "BC" after the day.
    const QVariant dates[] = {QDate(1, 1, 1),      QDate(999, 3, 4),    QDate(2024, 2, 29), QDate(9999, 12, 31),
                              QDate(10000, 1, 1),  QDate(-44, 3, 15),   QVariant()};
    for (const QVariant& d : dates)
        days.AppendRecord({d});
    Local.AddDataSet(&days);
    // Joining to an empty text makes the result a text column, so the cell shows the characters
    // SQL was given, not a date turned back into text. A null joined to text stays null.
    EXPECT_EQ(Rows(QStringLiteral("SELECT '' || Zi AS t FROM Zile")),
              (QStringList{QStringLiteral("0001-01-01"), QStringLiteral("0999-03-04"), QStringLiteral("2024-02-29"),
                           QStringLiteral("9999-12-31"), QStringLiteral("10000-01-01"), QStringLiteral("0044-03-15 BC"),
                           QStringLiteral("null")}));
}

TEST_F(LocalSql, NvlTakesTheFirstValueThatIsNotNull)
{
    Local.AddDataSet(&Gest);
    Local.AddDataSet(&Doc);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CodGest, NVL(Den_Gest, 'fara nume') AS den FROM Gest ORDER BY CodGest")),
              (QStringList{QStringLiteral("1|Depozit"), QStringLiteral("2|fara nume"), QStringLiteral("3|Magazin")}));
    // Rewritten COALESCE calls may carry more than two arguments.
    EXPECT_EQ(Rows(QStringLiteral("SELECT nvl(NULL, Valoare, -1) AS v FROM Doc ORDER BY CodDoc")),
              (QStringList{QStringLiteral("100.25"), QStringLiteral("5.5"), QStringLiteral("-1"), QStringLiteral("1")}));
    // With nothing but nulls the result is null, and the function works in a statement without any
    // table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NVL(NULL, NULL) AS v")), QStringList{QStringLiteral("null")});
}

TEST_F(LocalSql, TheDataSetListCanBeRefilledBetweenStatements)
{
    // The second argument names the table in place of the object name.
    Local.AddDataSet(&Gest, QStringLiteral("T"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM T")), QStringList{QStringLiteral("3")});
    Local.ClearDataSets();
    EXPECT_EQ(Local.DataSetCount(), 0);
    // With the list cleared, T is an unknown table and the statement fails; the earlier success
    // leaves nothing behind.
    EXPECT_THROW(Rows(QStringLiteral("SELECT count(*) FROM T")), EDBEngineError);
    Local.AddDataSet(&Doc, QStringLiteral("T"));
    // Doc has four rows and Gest three, so 4 shows that the name now leads to the new dataset.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM T")), QStringList{QStringLiteral("4")});
    // The same name again: the later dataset takes the table.
    Local.AddDataSet(&Gest, QStringLiteral("t"));
    // "t" and "T" are one table name, so the entry is replaced and the count stays 1.
    EXPECT_EQ(Local.DataSetCount(), 1);
    // Tells the two datasets apart: the largest CodGest is 3 in Gest but 9 in Doc.
    EXPECT_EQ(Rows(QStringLiteral("SELECT max(CodGest) FROM T")), QStringList{QStringLiteral("3")});
    // Rows added after registration are seen: the table reads the dataset live.
    Gest.AppendRecord({4, QStringLiteral("Nou")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM T")), QStringList{QStringLiteral("4")});
    // Deactivating drops the tables; activating brings them back.
    Local.SetActive(false);
    EXPECT_THROW(Rows(QStringLiteral("SELECT count(*) FROM T")), EDBEngineError);
    // Deactivating kept the list, so T returns without another AddDataSet, still with the row
    // added above.
    Local.SetActive(true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM T")), QStringList{QStringLiteral("4")});
}

TEST_F(LocalSql, ClosedOrFreedDataSetsGiveAClearError)
{
    // Held by pointer so that the test can free the dataset while it is still on Local's list.
    auto temp = std::make_unique<TMemTable>();
    temp->setObjectName(QStringLiteral("Temp"));
    temp->FieldDefs().Add(QStringLiteral("A"), ftInteger);
    temp->CreateDataSet();
    temp->AppendRecord({1});
    Local.AddDataSet(temp.get());
    Local.AddDataSet(&Gest);

    // Closed after it was added, so the error can only come when the statement runs.
    Gest.Close();
    try {
        Rows(QStringLiteral("SELECT * FROM Gest"));
        // Reached only when no exception came, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Dataset 'Gest' used as table \"Gest\" is closed"))) << qPrintable(e.Message());
    }
    // Frees the dataset without taking it off the list. The message must still give its name,
    // which can no longer be asked of the object.
    temp.reset();
    try {
        Rows(QStringLiteral("SELECT * FROM Temp"));
        ADD_FAILURE() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("Dataset 'Temp' used as table \"Temp\" no longer exists"))) << qPrintable(e.Message());
    }
    // The connection and the other tables carry on.
    Gest.Open();
    // Gest can be queried again without being added again. The count is 0 because closing the
    // table dropped its rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Gest")), QStringList{QStringLiteral("0")});
    // A closed dataset cannot be registered at all.
    Doc.Close();
    EXPECT_THROW(Local.AddDataSet(&Doc), EDBEngineError);
}

// Each kind of field reaches SQL as its value's own SQL type, a null as
// null, whether read as the records keep it or through its value: a
// calculated field, and the row being inserted, which no record holds yet.
TEST_F(LocalSql, EveryKindOfFieldReachesSqlAsItsValue)
{
    TMemTable t;
    t.setObjectName(QStringLiteral("T"));
    // One column of the table: how to make its field, what to store, and what SQL must show for
    // it. The value of "big" is 2 to the power 40, past 32 bits, so a narrowing on the way would
    // show.
    struct TColumnCase {
        const char* name;
        TFieldType type;
        int size;
        QVariant value;
        const char* expected;  // typeof, then the value as SQL text
    } columns[] = {{"i", ftInteger, 0, -7, "integer:-7"},
                   {"big", ftLargeint, 0, qint64(1) << 40, "integer:1099511627776"},
                   {"b", ftBoolean, 0, true, "integer:1"},
                   {"f", ftFloat, 0, 2.5, "real:2.5"},
                   {"n", ftFMTBcd, 2, 3.25, "real:3.25"},
                   {"n0", ftFMTBcd, 0, 12, "integer:12"},
                   {"d", ftDate, 0, QDate(2024, 2, 29), "text:2024-02-29"},
                   {"s", ftString, 20, QString::fromUtf8("Ștefan"), "text:Ștefan"},
                   {"e", ftString, 20, QString(), "text:"},
                   {"m", ftWideMemo, 0, QStringLiteral("memo"), "text:memo"},
                   {"bl", ftBlob, 0, QByteArray("\x01\xFF", 2), "blob:01FF"},
                   {"t", ftTime, 0, QTime(13, 5, 7), "text:13:05:07.000"}};
    // Fields of their own, so that a calculated one can be among them.
    for (const TColumnCase& c : columns) {
        TField* f = CreateDefaultField(c.type, &t);
        f->SetFieldName(QLatin1String(c.name));
        f->SetSize(c.size);
        f->SetPrecision(c.type == ftFMTBcd ? 15 : 0);
        // Joins the table last, once name, size and precision are set.
        f->SetDataSet(&t);
    }
    TField* calc = CreateDefaultField(ftString, &t);
    calc->SetFieldName(QStringLiteral("calc"));
    calc->SetSize(30);
    calc->SetFieldKind(fkCalculated);
    calc->SetDataSet(&t);
    // Runs for the row of nulls as well, so both result rows end in "text:calculat".
    t.OnCalcFields = [](TDataSet* d) { d->FieldByName(QStringLiteral("calc"))->SetAsString(QStringLiteral("calculat")); };
    // Open and not CreateDataSet, as the fields here are ready objects and no definitions were
    // added.
    t.Open();
    QVariantList values, nulls;
    for (const TColumnCase& c : columns) {
        values.append(c.value);
        nulls.append(QVariant());
    }
    // The lists have no entry for calc, the last field, whose value comes from the handler.
    t.AppendRecord(values);
    t.AppendRecord(nulls);
    Local.AddDataSet(&t);
    // Each column becomes one expression in the order of the table above: typeof(i) || ':' || i
    // gives "integer:-7". The blob goes through hex, as its bytes 01 FF are not text. For a null
    // the joining makes the whole cell null.
    QStringList shown;
    for (const TColumnCase& c : columns)
        shown.append(QStringLiteral("typeof(%1) || ':' || %2").arg(QLatin1String(c.name), c.type == ftBlob ? QStringLiteral("hex(bl)") : QLatin1String(c.name)));
    shown.append(QStringLiteral("typeof(calc) || ':' || calc"));
    const QStringList rows = Rows(QStringLiteral("SELECT %1 FROM T").arg(shown.join(QStringLiteral(", "))));
    // Stops here on a wrong count, since rows[0] and rows[1] are read next.
    ASSERT_EQ(rows.size(), 2);
    QStringList expected, expectedNulls;
    for (const TColumnCase& c : columns) {
        expected.append(QString::fromUtf8(c.expected));
        // hex() of a null is the empty text, not a null.
        expectedNulls.append(c.type == ftBlob ? QStringLiteral("null:") : QStringLiteral("null"));
    }
    EXPECT_EQ(rows[0].toStdString(), (expected + QStringList{QStringLiteral("text:calculat")}).join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(rows[1].toStdString(), (expectedNulls + QStringList{QStringLiteral("text:calculat")}).join(QLatin1Char('|')).toStdString());
    // A row being inserted is a row of the table too, read from its buffer.
    t.Append();
    // The new row is filled in but not posted, so its values exist only in the edit buffer.
    t.FieldByName(QStringLiteral("i"))->SetAsInteger(5);
    t.FieldByName(QStringLiteral("s"))->SetAsString(QStringLiteral("nou"));
    // The condition leaves out the row of nulls; the order puts the stored -7 before the 5 still
    // being inserted.
    EXPECT_EQ(Rows(QStringLiteral("SELECT i, s FROM T WHERE i IS NOT NULL ORDER BY i")),
              (QStringList{QStringLiteral("-7|Ștefan"), QStringLiteral("5|nou")}));
    t.Cancel();
}

// A text beginning with U+FEFF keeps that character both ways: a memory
// table's text reaches SQL whole, and a text SQL makes comes back whole.
TEST_F(LocalSql, ATextBeginningWithAByteOrderMarkKeepsItsFirstCharacter)
{
    const QString mark(QChar(0xFEFF));
    TMemTable t;
    t.setObjectName(QStringLiteral("T"));
    t.FieldDefs().Add(QStringLiteral("s"), ftString, 20);
    t.CreateDataSet();
    t.AppendRecord({mark + QString::fromUtf8("măr")});
    Local.AddDataSet(&t);
    // Length 4 counts the mark and the three letters of "măr"; 65279 is 0xFEFF, so the first
    // character is the mark.
    EXPECT_EQ(Rows(QStringLiteral("SELECT s, length(s), unicode(s) FROM T")),
              QStringList{mark + QString::fromUtf8("măr|4|65279")});
    // The way back alone: SQL makes the text and no dataset is read.
    EXPECT_EQ(Rows(QStringLiteral("SELECT char(65279) || 'a'")), QStringList{mark + QStringLiteral("a")});
}
