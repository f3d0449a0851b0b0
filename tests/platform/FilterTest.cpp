/*
 * Checks which records a filter lets through, whether it is given as text, as an OnFilterRecord
 * handler or as both. The typed tests run once per connector over the same small table and mostly
 * compare the IDs that stay visible. Other tests drive TFilterExpression alone, where construction
 * parses the text, Bind resolves field names and Evaluate reads values. The last test covers
 * calculated fields, for which the filter must work out each candidate's values without disturbing
 * the row on show.
 */
#include "DataSetConnectors.h"

#include "platform/dataset/FilterExpression.h"

#include <gtest/gtest.h>
#include <limits>

template <typename C>
class Filter : public DataSetSuite<C> {
protected:
    // The rows are picked for their edges: record 3 has only an ID and an amount, record 4 lacks
    // an amount, and DT is at noon in record 1 but at midnight in record 2. The CODE of record 1
    // is too large for a double to hold exactly, so telling it from 9000000000000000000 takes an
    // integer comparison.
    std::unique_ptr<TMemTable> FilterTable()
    {
        const QDateTime noon(QDate(2024, 2, 29), QTime(12, 0));
        return this->Connector.Opened(
            QStringLiteral("Filter"),
            {{"ID", ftInteger}, {"NAME", ftString, 30}, {"AMOUNT", ftFloat}, {"D", ftDate}, {"DT", ftDateTime},
             {"FLAG", ftBoolean}, {"CODE", ftLargeint}},
            {{1, "Ana & Co", 5.0, QDate(2024, 2, 29), noon, true, qint64(9000000000000000001)},
             {2, "BOGDAN", 15.5, QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), false, qint64(2)},
             {3, QVariant(), 50.0, QVariant(), QVariant(), QVariant(), QVariant()},
             {4, "it's", QVariant(), QDate(2023, 12, 31), QVariant(), true, qint64(4)},
             {5, "ana", -1.25, QDate(2024, 1, 15), QVariant(), false, qint64(5)}});
    }
};
TYPED_TEST_SUITE(Filter, TDataSetConnectors, TConnectorNames);

// Text compares by case unless options say otherwise: LIKE '%a%' finds "Ana & Co" and "ana" but
// not "BOGDAN". A trailing asterisk in an equality matches a prefix, so 'BOG*' finds BOGDAN.
// SUBSTR counts from one, so three characters from position 2 of BOGDAN are OGD. AND binds tighter
// than OR: in the case without parentheses ID = 1 passes alone, while ID = 2 also needs the name.
TYPED_TEST(Filter, ExpressionsSelectTheExpectedRecords)
{
    struct TCase {
        const char* filter;
        // Expected IDs in table order, parted by spaces; an empty string means that no record
        // passes.
        const char* ids;
    };
    // A comparison with null is unknown, and NOT keeps it unknown: NOT (AMOUNT > 5) gives 1 and 5
    // but not 4, whose amount is null. Dividing by zero gives null instead of an error, so that
    // case passes every record. A date that does not exist, such as 31.02.2024, matches nothing.
    // DT equals a bare date only at midnight, so record 1, at noon, needs trunc.
    const TCase cases[] = {
        // comparisons, with NULL never matching
        {"ID = 2", "2"},
        {"ID <> 2", "1 3 4 5"},
        {"ID != 2", "1 3 4 5"},
        {"AMOUNT > 5", "2 3"},
        {"AMOUNT >= 5", "1 2 3"},
        {"AMOUNT < 5", "5"},
        {"AMOUNT <= 5.0", "1 5"},
        {"NAME = 'BOGDAN'", "2"},
        {"NAME = 'it''s'", "4"},
        {"CODE = 9000000000000000001", "1"},
        {"CODE > 9000000000000000000", "1"},
        // text functions and operators
        {"UPPER(NAME) = 'ANA'", "5"},
        {"LOWER(NAME) LIKE 'ana%'", "1 5"},
        {"NAME LIKE '%a%'", "1 5"},
        {"NAME LIKE 'B_GDAN'", "2"},
        {"NAME NOT LIKE '%a%'", "2 4"},
        {"NAME LIKE '%!%%' ESCAPE '!'", ""},
        {"UPPER(NAME) like '%ANA '||to_char(chr(38))||' CO%'", "1"},
        {"NAME || 'x' = 'anax'", "5"},
        {"LENGTH(NAME) = 4", "4"},
        {"SUBSTR(NAME, 2, 3) = 'OGD'", "2"},
        {"TRIM('  ana ') = NAME", "5"},
        {"NAME = 'BOG*'", "2"},
        {"NAME IN ('ana', 'BOGDAN')", "2 5"},
        {"NAME NOT IN ('ana', 'BOGDAN')", "1 4"},
        // NULL handling
        {"NAME IS NULL", "3"},
        {"NAME IS NOT NULL", "1 2 4 5"},
        {"NVL(AMOUNT, 0) = 0", "4"},
        {"COALESCE(AMOUNT, NVL(ID, 0)) = 4", "4"},
        {"NOT (AMOUNT > 5)", "1 5"},
        {"AMOUNT > 5 OR AMOUNT IS NULL", "2 3 4"},
        {"ID IN (1, NULL)", "1"},
        // numbers: arithmetic, BETWEEN, LIKE on the number's text
        {"AMOUNT BETWEEN 5 AND 15.5", "1 2"},
        {"AMOUNT NOT BETWEEN 5 AND 15.5", "3 5"},
        {"AMOUNT * 2 + 1 = 32", "2"},
        {"-AMOUNT = 1.25", "5"},
        {"AMOUNT / 0 IS NULL", "1 2 3 4 5"},
        {"AMOUNT LIKE '%5%'", "1 2 3 5"},
        {"ID = '3'", "3"},
        // dates: literals in the process-wide format, TO_DATE, TRUNC, parts
        {"D = '02/29/2024'", "1"},
        {"D > '02/29/2024'", "2"},
        {"D BETWEEN to_date('1.1.2024', 'dd.mm.yyyy') AND to_date('29.02.2024', 'dd.mm.yyyy')", "1 5"},
        {"trunc(DT) = to_date('29.02.2024', 'dd.mm.yyyy')", "1"},
        {"DT = to_date('29.02.2024', 'dd.mm.yyyy')", ""},
        {"DT between to_timestamp('01.03.2024 00:00:00','dd.mm.yyyy hh24:mi:ss') and to_timestamp('01.03.2024 23:59:59','dd.mm.yyyy hh24:mi:ss')", "2"},
        {"YEAR(D) = 2024 AND MONTH(D) = 3", "2"},
        {"DAY(D) = 31", "4"},
        {"D + 1 = to_date('01.03.2024', 'dd.mm.yyyy')", "1"},
        {"TO_CHAR(D, 'yyyy-mm-dd') = '2024-01-15'", "5"},
        {"D < SYSDATE", "1 2 4 5"},
        {"D = to_date('31.02.2024', 'dd.mm.yyyy')", ""},
        // booleans and grouping
        {"FLAG = TRUE", "1 4"},
        {"FLAG", "1 4"},
        {"NOT FLAG", "2 5"},
        {"ID = 1 OR ID = 2 AND NAME = 'x'", "1"},
        {"(ID = 1 OR ID = 2) AND NAME = 'BOGDAN'", "2"},
        {"[NAME] = 'ana' and \"ID\" = 5", "5"},
        // what the grid's filter row writes
        {"NAME is not null and (UPPER(NAME) like '%AN%')", "1 2 5"},
        {"NAME is null or (NAME is not null and (UPPER(NAME) = 'ANA'))", "3 5"},
        {"AMOUNT is not null and (NVL(AMOUNT,0)>=5 AND NVL(AMOUNT,0)<20)", "1 2"},
        {"D is not null and (trunc(D) >= to_date('1.2.2024', 'dd.mm.yyyy') AND trunc(D) <= to_date('29.2.2024', 'dd.mm.yyyy'))", "1"},
        {"D is not null and (NOT(trunc(D) = to_date('29.02.2024', 'dd.mm.yyyy')))", "2 4 5"},
        {"ID is not null and (ID LIKE '%5%' OR ID BETWEEN 1 AND 2)", "1 2 5"},
    };
    auto t = this->FilterTable();  // filters change no record: one table serves every case
    // With filtering already on, each SetFilter below must select anew at once.
    t->SetFiltered(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.filter);
        t->SetFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(Names(*t, "ID"), c.ids);
        // Splitting an empty string still gives one part, so the case with no records needs its
        // own zero.
        EXPECT_EQ(t->RecordCount(), c.ids[0] ? int(QString(c.ids).split(' ').size()) : 0);
    }
}

TYPED_TEST(Filter, OptionsChangeTextComparison)
{
    auto t = this->FilterTable();
    t->SetFilter("NAME = 'ANA'");
    t->SetFiltered(true);
    EXPECT_EQ(Names(*t, "ID"), "");
    t->SetFilterOptions(foCaseInsensitive);
    // Only "ana" equals 'ANA' once case is ignored; "Ana & Co" is longer. The new option takes
    // effect without setting the filter again.
    EXPECT_EQ(Names(*t, "ID"), "5");
    t->SetFilter("NAME = 'an*'");
    EXPECT_EQ(Names(*t, "ID"), "1 5");
    // Without partial comparison the asterisk is an ordinary character, and no name is literally
    // "an*".
    t->SetFilterOptions({foCaseInsensitive, foNoPartialCompare});
    EXPECT_EQ(Names(*t, "ID"), "");
}

TEST(FilterExpression, BadExpressionsAreRefusedWithThePosition)
{
    // The constructor alone must refuse these, before any Bind, so none of them depends on which
    // fields a table has. The last one holds a number beyond the range of a double.
    const char* bad[] = {
        "ID =", "ID = = 2", "(ID = 2", "ID = 2)", "NAME = 'open", "UNKNOWNFN(ID) = 1", "UPPER() = 'A'",
        "ID IS 5", "ID NOT 5", "ID BETWEEN 1", "#", "[NAME = 1", "ID IN ()", "AND", "1e999 = ID",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TFilterExpression(QString::fromUtf8(text), {}), EDatabaseError);
    }
    try {
        TFilterExpression("ID = 2 AND", {});
    } catch (const EDatabaseError& e) {
        // The text has ten characters and positions count from one, so 11 is just past the end,
        // where the operand after AND is missing.
        EXPECT_TRUE(e.Message().contains("position 11")) << e.Message().toStdString();
    }
    // Nesting and length stay within bounds instead of exhausting the stack.
    EXPECT_THROW(TFilterExpression(QString(5000, '(') + "1" + QString(5000, ')'), {}), EDatabaseError);
    // This makes 3001 comparisons without a single parenthesis, so a limit that counted only
    // parentheses would let it through.
    QString chain = QStringLiteral("ID = 1");
    for (int i = 0; i < 3000; ++i)
        chain += QStringLiteral(" OR ID = 1");
    EXPECT_THROW(TFilterExpression(chain, {}), EDatabaseError);
}

TYPED_TEST(Filter, AnUnknownFieldOrBadTextKeepsTheOldFilter)
{
    auto t = this->FilterTable();
    t->SetFilter("ID > 3");
    t->SetFiltered(true);
    // This text is well formed and fails only because the table has no such field; the next one
    // fails as syntax. Both must leave the old filter stored and in force.
    EXPECT_THROW(t->SetFilter("NOFIELD = 1"), EDatabaseError);
    EXPECT_THROW(t->SetFilter("ID >"), EDatabaseError);
    EXPECT_EQ(t->Filter(), "ID > 3");
    EXPECT_EQ(Names(*t, "ID"), "4 5");
}

TYPED_TEST(Filter, OnFilterRecordJoinsTheExpressionAndSeesTheCandidate)
{
    auto t = this->FilterTable();
    std::vector<int> seen;
    // The candidate is read through the dataset itself, which is in dsFilter state only while the
    // handler runs; the test expects dsBrowse again afterwards.
    t->SetOnFilterRecord([&seen](TDataSet* ds, bool& accept) {
        EXPECT_EQ(ds->State(), dsFilter);
        seen.push_back(ds->FieldByName("ID")->AsInteger());
        accept = ds->FieldByName("ID")->AsInteger() % 2 == 1;
    });
    t->SetFilter("ID > 1");
    t->SetFiltered(true);
    // Compared before anything else touches the table, so the list shows exactly one call for each
    // record from the switch-on.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5})) << "the handler runs only for records the text lets through";
    EXPECT_EQ(Names(*t, "ID"), "3 5");
    EXPECT_EQ(t->State(), dsBrowse);
    // Without the text the handler judges all five records, so ID 1 comes back.
    t->SetFilter("");
    EXPECT_EQ(Names(*t, "ID"), "1 3 5");
    t->SetOnFilterRecord(nullptr);
    EXPECT_EQ(Names(*t, "ID"), "1 2 3 4 5");
}

TYPED_TEST(Filter, RecNoAndRecordCountFollowTheFilter)
{
    auto t = this->FilterTable();
    t->SetFilter("ID >= 3");
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 3);
    // Record numbers count within the view: number 1 is ID 3, and a number past the end stops at
    // the last record.
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 3);
    t->SetRecNo(3);
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 5);
    t->SetRecNo(99);
    EXPECT_EQ(t->RecNo(), 3);

    // An edit that leaves the filter takes the record out of the view.
    t->SetRecNo(2);
    // The second visible record is ID 4; with ID 1 it fails ID >= 3.
    t->Edit();
    t->FieldByName("ID")->SetAsInteger(1);
    t->Post();
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(Names(*t, "ID"), "3 5");
    // A new record that passes shows up.
    AddPerson(*t, 7, "new");
    EXPECT_EQ(t->RecordCount(), 3);
    t->SetFiltered(false);
    // Five records and the new one: the edited record left the view but was never deleted.
    EXPECT_EQ(t->RecordCount(), 6);
}

TYPED_TEST(Filter, AFailingHandlerDuringAPostAddsNothing)
{
    auto t = this->FilterTable();
    bool fail = false;
    // The flag is captured by reference, so one handler works while filtering is switched on and
    // the record is begun, then fails just for the first Post.
    t->SetOnFilterRecord([&fail](TDataSet*, bool&) {
        if (fail)
            throw EDatabaseError("handler failed");
    });
    t->SetFiltered(true);
    t->Append();
    t->FieldByName("ID")->SetAsInteger(6);
    fail = true;
    EXPECT_THROW(t->Post(), EDatabaseError);
    // The dataset must stay in insert state with the typed value, so that the second Post can
    // finish the same record.
    EXPECT_EQ(t->State(), dsInsert);
    fail = false;
    t->Post();
    t->SetFiltered(false);
    // A single 6 shows that the failed Post left nothing behind; filtering is off so that a stray
    // record would be seen.
    EXPECT_EQ(Names(*t, "ID"), "1 2 3 4 5 6");
}

// A float's NaN, as a PostgreSQL float8 holds it, orders as the server
// orders it: after every number, equal to itself.
TEST(FilterExpression, NaNFollowsEveryNumberAndEqualsItself)
{
    // Plain C++ comparisons with NaN are false, except for !=, so the order tested here cannot
    // come from the built-in operators alone.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* text;
        bool withNaN;    // the field holds NaN
        bool withNumber; // the field holds 5.5
    };
    const TCase cases[] = {
        {"F > 0", true, true},      {"F >= 1000000", true, false}, {"F < 10", false, true},
        {"F = 5.5", false, true},   {"F <> 5.5", true, false},   {"F = G", true, false},
        {"F BETWEEN 0 AND 10", false, true}, {"G > F", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TFilterExpression e(QString::fromLatin1(c.text), {});
        // Bind turns field names into indexes, F into 0 and G into 1, with -1 for an unknown name;
        // Evaluate hands those indexes to its reader.
        e.Bind([](const QString& name) { return name == QLatin1String("F") ? 0 : name == QLatin1String("G") ? 1 : -1; });
        // Here F and G both hold NaN, which is why F = G is true.
        EXPECT_EQ(e.Evaluate([&](int) { return QVariant(nan); }), c.withNaN);
        // Only F becomes a number and G stays NaN, so G > F is true and F = G is false.
        EXPECT_EQ(e.Evaluate([&](int i) { return QVariant(i == 0 ? 5.5 : nan); }), c.withNumber);
    }
}

namespace {

// ID, NAME, QTY and PRICE stored, TOTAL (QTY times PRICE) calculated, on
// a memory table of its own or a cursor to clone with.
void AddOrderFields(TMemTable& t)
{
    const auto add = [&t](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(&t);
        return f;
    };
    add(new TIntegerField(&t), "ID");
    add(new TStringField(&t), "NAME", 10);
    add(new TIntegerField(&t), "QTY");
    add(new TFloatField(&t), "PRICE");
    add(new TFloatField(&t), "TOTAL")->SetFieldKind(fkCalculated);
    // The handler works on the dataset it is passed and captures nothing, so a clone given these
    // fields calculates its own totals.
    t.OnCalcFields = [](TDataSet* d) {
        d->FieldByName("TOTAL")->SetAsFloat(d->FieldByName("QTY")->AsInteger() * d->FieldByName("PRICE")->AsFloat());
    };
}

// Each row gives values for the four stored fields in the order they were added; TOTAL is left to
// the calculation.
void AddOrders(TDataSet& t)
{
    t.AppendRecord({1, "a", 2, 10.0});  // 20
    t.AppendRecord({2, "b", 5, 30.0});  // 150
    t.AppendRecord({3, "c", 1, 500.0}); // 500
    t.AppendRecord({4, "d", 10, 5.0});  // 50
    t.AppendRecord({5, "e", 4, 40.0});  // 160
}

// The limit is strict: the totals 150, 500 and 160 pass, while 20 and 50 do not.
void AcceptTotalsOver100(TDataSet& t)
{
    t.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("TOTAL")->AsFloat() > 100; });
}

} // namespace

// A filter that weighs a calculated field sees the value the record shows
// (read as null, every total was 0 and no record passed), on every way a
// memory table filters: set while open, set before its records came,
// after a refresh, an edit that takes a record out, and a
// clone's own filter over the same records. The row the cursor stands on
// still shows its own values after the filter weighed the others.
TEST(Filter, OnFilterRecordReadsCalculatedFieldsAsTheRecordShowsThem)
{
    struct TCase {
        const char* what;
        // Gets an open table with all five orders and the cursor on ID 3, and returns the names
        // left visible.
        std::function<std::string(TMemTable&)> run;
        const char* names;
    };
    const TCase cases[] = {
        {"set while open",
         [](TMemTable& t) {
             AcceptTotalsOver100(t);
             t.SetFiltered(true);
             return Names(t);
         },
         "b c e"},
        {"set before the records came",
         [](TMemTable& t) {
             // The table is emptied first so that each order meets the filter as it is appended.
             t.EmptyDataSet();
             AcceptTotalsOver100(t);
             t.SetFiltered(true);
             AddOrders(t);
             return Names(t);
         },
         "b c e"},
        {"refreshed",
         [](TMemTable& t) {
             AcceptTotalsOver100(t);
             t.SetFiltered(true);
             t.Refresh();
             return Names(t);
         },
         "b c e"},
        {"an edit takes a record out",
         [](TMemTable& t) {
             AcceptTotalsOver100(t);
             t.SetFiltered(true);
             EXPECT_TRUE(t.Locate("ID", 2));
             t.Edit();
             // Order b falls from 5 * 30 = 150 to 1 * 30 = 30, so posting takes it out of the
             // view.
             t.FieldByName("QTY")->SetAsInteger(1);
             t.Post();
             return Names(t);
         },
         "c e"},
        {"a clone's filter",
         [](TMemTable& t) {
             TMemTable clone;
             // The clone needs its own fields and calculation, set up before it joins the records
             // of t.
             AddOrderFields(clone);
             clone.CloneCursor(&t);
             AcceptTotalsOver100(clone);
             clone.SetFiltered(true);
             EXPECT_EQ(Names(t), "a b c d e") << "the table's own view is not filtered";
             return Names(clone);
         },
         "b c e"},
        {"a clone that keeps the table's filter",
         [](TMemTable& t) {
             AcceptTotalsOver100(t);
             t.SetFiltered(true);
             TMemTable clone;
             AddOrderFields(clone);
             // No handler or filter is set on the clone here, so what it hides comes from the
             // settings of t, taken over by this call.
             clone.CloneCursor(&t, true, true);
             return Names(clone);
         },
         "b c e"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemTable t;
        AddOrderFields(t);
        t.Open();
        AddOrders(t);
        // The cursor is put on c, whose total is 1 * 500, so that a calculated row is on show
        // before the filter is set.
        ASSERT_TRUE(t.Locate("ID", 3));
        EXPECT_DOUBLE_EQ(t.FieldByName("TOTAL")->AsFloat(), 500);
        EXPECT_EQ(c.run(t), c.names);
        // The filter weighed other records: the one shown keeps its total.
        if (t.Locate("ID", 2)) {
            EXPECT_DOUBLE_EQ(t.FieldByName("TOTAL")->AsFloat(), 150);
        }
        // The first visible row differs between cases (a, b or c), so its total is worked out from
        // its own quantity and price.
        t.First();
        EXPECT_DOUBLE_EQ(t.FieldByName("TOTAL")->AsFloat(),
                         t.FieldByName("QTY")->AsInteger() * t.FieldByName("PRICE")->AsFloat());
    }
}
