// Every field type the data layer makes of a server's column, crossed with
// every form of the filter language: each column reads its cells by the
// kind its type gives (FilterKindOf), and a cell keeps the same rows in a
// grid's filter row and in a search form's, locally and through the SQL
// each composes, on values at the types' limits: past the int range and
// 2^53, 18 decimals, NaN and the infinities, the hours a change of time
// skips or repeats (the Romanian pass runs in Europe/Bucharest), trailing
// blanks, backslashes. Types the server never gives (a BCD number, a
// currency, a word, ...) are checked on a copy of the rows; the types of
// the program's SQLite sessions on SQLite itself.
#include "FilterSidesSupport.h"

#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/MemTable.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One column of each type a server's column becomes, with the field type
// the data layer gives it.
struct TTypedColumn {
    const char* Name;
    const char* SqlType;
    TFieldType FieldType;
};

const TTypedColumn TypedColumns[] = {
    {"si", "smallint", ftSmallint},
    {"i", "integer", ftInteger},
    {"bi", "bigint", ftLargeint},
    {"n", "numeric(18,4)", ftFMTBcd},
    {"n6", "numeric(6,2)", ftFMTBcd},
    {"nd", "numeric(18,18)", ftFMTBcd},
    {"nw", "numeric(30,10)", ftFloat},
    {"nu", "numeric", ftFloat},
    {"n19", "numeric(19,0)", ftFloat},
    {"nz", "numeric(25,0)", ftFloat},
    {"r", "real", ftFloat},
    {"f", "double precision", ftFloat},
    {"bo", "boolean", ftBoolean},
    {"d", "date", ftDate},
    {"tm", "time", ftTime},
    {"ts", "timestamp", ftDateTime},
    {"tz", "timestamptz", ftDateTime},
    {"ch", "char(8)", ftFixedChar},
    {"v", "varchar(20)", ftWideString},
    {"t", "text", ftWideMemo},
    {"u", "uuid", ftWideString},
    {"j", "jsonb", ftWideMemo},
    {"b", "bytea", ftBlob},
    // Whole numbers rounded to hundreds, up to 7 digits.
    {"nh", "numeric(5,-2)", ftFMTBcd},
};

// Rows at the types' limits; the timestamptz values are instants around
// the Romanian changes of time (2024-03-31 01:00Z skips 03:00-04:00 local,
// 2024-10-27 01:00Z repeats 03:00-04:00).
const char* const Rows = R"(
INSERT INTO zq_types VALUES
  (1, 32767, 2147483647, 2147483648, 99999999999999.9999, 9999.99, 0.999999999999999999, 12345.6789, 0.1, 1234567890123450000, 1230000000000000000000000, 'NaN', 0.1,
   true, '2024-03-31', '03:30', '2024-03-31 03:30', '2024-03-31 00:30+00', 'AB', 'AB  ', 'a\b',
   'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{"a": 1}', '\x41420a', 12300),
  (2, -32768, -2147483648, -2147483649, -99999999999999.9999, -9999.99, 0.000000000000000001, 'NaN', 'NaN', -1234567890123450000, 1000000000000000000000000, 'Infinity', 'NaN',
   false, '2024-10-27', '23:59:59.999', '2024-10-27 03:30', '2024-10-27 00:30+00', ' A', 'AB', 'a\%b',
   'b0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12', '[1, 2]', '\x00ff', -9999900),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 0, 0, 9007199254740993, 0.0001, 0, 0.123456789012345678, 100000000000000, 'Infinity', 0, 'NaN', 'Infinity', '-Infinity',
   true, '2024-03-30', '00:00:00.5', '2024-03-31 04:00', '2024-10-27 01:30+00', 'AB  ', '', '50%_',
   NULL, '"ß"', '\x', 0),
  (5, 5, -5, 9007199254740992, -12.5, 12.5, 0.5, -0.5, 1e-5, 5, -5, 3.4e38, 1e15,
   false, '1999-12-31', '12:00', '2024-03-31 02:59:59.999', '2024-03-31 01:00+00', 'a\', 'ab', 'ß',
   NULL, '"ẞ"', '\x5c', 500),
  (6, 15, 1, -9223372036854775808, 12.5, -0.01, 0, 0.0000000001, -0.5, 1000000000000000000, 0, -0.0, 9007199254740993,
   true, '2024-02-29', '00:00', '2024-10-27 04:00', '2024-10-27 02:00+00', 'ș  ț', 'ș', 'Ștefan',
   NULL, '1', '\x31', 100),
  (7, 1, 2147483646, 9223372036854775807, 5, 5, 0.000000000000000005, 5, 5, 9000000000000000000, 123450000000000000000000, 5, 5,
   NULL, '2024-03-31', '10:30:15', '2024-03-31 23:59:59', '2024-03-30 22:00+00', 'AB C', 'AB C', 'AB',
   NULL, 'null', NULL, 9999900))";

QString CreateTable()
{
    QString sql = QStringLiteral("CREATE TEMP TABLE zq_types (cod integer PRIMARY KEY");
    for (const TTypedColumn& c : TypedColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(c.Name), QLatin1String(c.SqlType));
    return sql + QStringLiteral(");");
}

QStringList Strings(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The forms of the decision table, by the kind that reads them. Numbers
// at the types' limits: past int, past 2^53, a bigint's ends, 18 digits
// and more, exponents, below and beyond a double; and what is no number.
const QStringList NumberForms =
    Strings({"5", "=5", ">5", ">=0", "<0", "<>0", "0/10", "/0", "5/", "-5", "=-5", "-0", "=-0", "1", "=1"}) +
    // An exponent looked for in the digits: SQLite writes "1.0e+15", and
    // its LIKE ignores the case of the "e".
    Strings({"0E+15", "0E-05", "0E+"}) +
    Strings({"=2147483647", ">2147483647", "=2147483648", "<-2147483648", "=-2147483649", "=9007199254740993",
             ">9007199254740992", "=9007199254740992", ">=9223372036854775807", "=-9223372036854775808",
             "9223372036854775808"}) +
    Strings({"=99999999999999,9999",
             ">99999999999999,9998",
             "<=-99999999999999,9999",
             "=1E14",
             ">=1E14",
             "=1e-4",
             "=0,0001",
             "=0,00010000000000000000001",
             ">0,0001000000000000000000001",
             "=0,999999999999999999",
             "<0,9999999999999999999",
             ">0,999999999999999998",
             "=0,000000000000000001",
             "0,1",
             "=0,1",
             "=0,10000000000000000000",
             "=0,5",
             "=9999,99",
             "1234567,891",
             "=,5",
             "=12,50"}) +
    Strings({"1E-400", "=1E-400", ">1E-400", "<1E400", "1E-5", "=1E-5", "=1E15", "=3,4E38", ">=3,4E38", "NAN", "INF",
             "1E", "ABC", "10/5", "5/X", "0,1/0,5", "12,5/", "/-0,5", "1E1000/1E1001"}) +
    // A numeric of 19 digits and more, held as a double: its value's own
    // digits, never the binary double's tail.
    Strings({"0000", "84", "=1234567890123450000", ">=1E24", "=1,23E24", "1234"}) +
    // Forty digits and more: read exactly, never through an overflow or a
    // rounding, on every column and server.
    Strings({"=1234567890123456789012345678901234567890", ">-1234567890123456789012345678901234567890",
             "<1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890",
             "-1234567890123456789012345678901234567890/1234567890123456789012345678901234567890",
             "=1230000000000000000000000,0000000000000000000000000000000000000001",
             ">=0,0000000000000000000000000000000000000001", "=-9223372036854775808,0000000000000000000000000001",
             "<=9223372036854775807,00000000000000000000000000000000000001"});
const QStringList DateForms =
    Strings({"2024", "3.2024", "31.3.2024", "27.10.2024", ">30.3.2024", ">=31.3.2024", "<1.4.2024", "<>31.3.2024",
             "30.3.2024/31.3.2024", "/31.3.2024", "31.3.2024/", "10.2024", "1999", "29.2.2024", "31.2.2024", "5.0.2024",
             "99999", ">2024", "<=27.10.2024"});
const QStringList YesNoForms = Strings({"D", "DA", "N", "NU", "D/", "N/", "X", "/D", "=1", "?;DA", "!D&!N"});
const QStringList TextForms =
    Strings({"AB",   "=AB",   "AB ",          "=AB ", " ",    "= ", "=",    "AB/",   "/B",       "\\",
             "A\\",  "\\%",   "=A\\%B",       "%",    "_",    "ß",  "ẞ",    "Ș",     "ȘTEFAN",   "\\X41",
             "=\\X", "03:30", "23:59:59,999", ":15",  "TRUE", "1",  "NULL", "\"ß\"", "A0EEBC99", "{\"A\": 1}"}) +
    // Dates, time stamps and instants as the sessions write them (the zone's
    // name of an instant in the hour an autumn repeats is left open by the
    // wall clock the records keep: the decision table says so).
    Strings({"31.03.2024", ".10.2024 03", "UTC", ":30:00", "=31.03.2024", "31.12.1999/", "/59,999"});

// "@" conditions over the typed columns: what the server and the records'
// language read alike, and what they would not (refused).
const QStringList RawForms = Strings({
    "@bi = 9007199254740993",
    "@bi > 9007199254740992",
    "@bi > 9007199254740992.5",
    "@bi < -2147483648",
    "@i > 2147483646.9999999999999999",
    "@i >= -5",
    "@si between -1 and 5.5",
    "@n = 99999999999999.9999",
    "@n6 = 9999.99",
    "@n6 > -0.5",
    "@nw > 0",
    "@f = 0.1",
    "@f > 1e14",
    "@r = 0.1",
    "@r > 0.1",
    "@r < 3.5e38",
    "@t like 'a\\%'",
    "@t like 'a\\\\%'",
    "@t like 'a!%' escape '!'",
    "@t like '%!%%' escape '!'",
    "@t like 'a!' escape '!'",
    "@t like 'a%' escape 'xy'",
    "@t like 'a%' escape ''",
    "@t like '%\\%%'",
    "@t like 5",
    "@i like '2%'",
    "@upper(t) like 'A%'",
    "@ch = 'AB  '",
    "@ch = 'AB'",
    "@ch in ('AB', ' A')",
    "@ch like 'AB%'",
    "@ch > 'AB'",
    "@v = 'AB  '",
    "@v like 'AB %'",
    "@v = ch",
    "@tz >= '2024-03-31 03:30'",
    "@tz < '2024-03-31 03:30'",
    "@tz >= '2024-10-27 03:30'",
    "@tz = '2024-10-27 03:30'",
    "@tz > '2024-10-27 04:30'",
    "@tz > '2024-03-31'",
    "@tz > ts",
    "@ts = tz",
    "@d < tz",
    "@ts >= '2024-03-31 03:30'",
    "@ts < '2024-10-27 03:30'",
    "@d = '2024-03-31'",
    "@bo",
    "@not bo",
    "@bo = true",
    "@tm > '10:00'",
    "@b = 'x'",
});

// The same over the columns of the program's SQLite sessions, on SQLite
// itself: whole numbers at their ends, decimals and floats SQLite keeps as
// doubles, its yes/no as 0 and 1, dates and time stamps as their text,
// LIKE with and without a letter A to Z (SQLite's ignores their case),
// backslashes, a char(n)'s blanks (SQLite keeps them as stored), bytes.
const QStringList LiteRawForms = Strings({
    "@si = 5",
    "@si between -1 and 5.5",
    "@i >= -5",
    "@i > 2147483646.5",
    "@i in (0, 10, 2147483647)",
    "@bi = 9007199254740993",
    "@bi > 9007199254740992",
    "@bi > 9007199254740992.5",
    "@bi < -9007199254740992",
    "@bi = 9223372036854775807",
    "@n = 99999999999999.9999",
    "@n > 0.5",
    "@n < 0",
    "@nz > 1e23",
    "@nz = 5",
    "@f = 0.1",
    "@f > 1e14",
    "@f < 0",
    "@r = 5",
    "@r > 0.5",
    "@bo",
    "@not bo",
    "@bo = 1",
    "@bo = true",
    "@d = '2024-03-31'",
    "@d > '2024-03-30'",
    "@d between '2024-01-01' and '2024-12-31'",
    "@ts >= '2024-03-31 03:30'",
    "@ts < '2024-10-27'",
    "@t = 'AB'",
    "@t like '%5'",
    "@t like 'ab%'",
    "@t like 'a\\%'",
    "@t like '%!%%' escape '!'",
    "@t like '%ß%'",
    "@t like 5",
    "@v like '50!%%' escape '!'",
    "@v = 'ß'",
    "@ch = 'AB'",
    "@ch = 'AB '",
    "@ch like 'A%'",
    "@ch in ('AB', 'A B')",
    "@b = 'x'",
    "@i like '2%'",
    "@cod in (1, 2, 15)",
    "@not (cod = 1 or cod = 2)",
});

QList<TColumnCase> Columns(const QStringList& own, int kind, std::initializer_list<const char*> names)
{
    QList<TColumnCase> columns;
    for (const char* name : names)
        columns.append({name, kind, {}, own});
    return columns;
}

class FilterFieldTypesServerTest : public FilterSidesTest {
protected:
    void SetUp() override
    {
        FilterSidesTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(CreateTable() + QString::fromUtf8(Rows));
        Typed.SetConnection(Conn.get());
        Typed.SetSQL(QStringLiteral("SELECT * FROM zq_types ORDER BY cod"));
        Typed.Open();
    }

    // Every form of each kind alone (and negated), the column's own kind's
    // first forms combined with ";", "&" and the null markers; the "@"
    // conditions once, in the text column's cell (they name their fields).
    void CompareAll(TDataSet& data, std::initializer_list<const char*> names, TCount& count)
    {
        const auto add = [&](const TCount& c) {
            count.Compared += c.Compared;
            count.Errors += c.Errors;
        };
        for (const char* name : names) {
            const int kind = FilterKindOf(data.FieldByName(QString::fromLatin1(name))->DataType());
            const QStringList& own = kind == fvNumber  ? NumberForms
                                     : kind == fvDate  ? DateForms
                                     : kind == fvYesNo ? YesNoForms
                                                       : TextForms;
            QStringList alone;
            for (const QStringList* forms : {&NumberForms, &DateForms, &YesNoForms, &TextForms})
                for (const QString& form : *forms)
                    alone << form << QLatin1Char('!') + form;
            const QStringList raw = qstrcmp(name, "t") == 0 ? RawForms : QStringList();
            add(Compare(data, QStringLiteral("zq_types"), {{name, -1, {}, alone}}, raw, false));
            add(Compare(data, QStringLiteral("zq_types"), {{name, -1, {}, own}}, {}));
        }
    }

    // One small table on SQLite and as a temporary table on PostgreSQL, the
    // same rows, each opened as the data of `body` with that server in use.
    void OnBothServers(const QString& table, const QString& liteColumns, const QString& pgColumns, const QString& rows,
                       const std::function<void(bool onSqlite, TTavrDBSQLTable& data)>& body)
    {
        TTavrSQLConnection lite;
        lite.SetDriverName(QStringLiteral("SQLite"));
        lite.Open();
        lite.ExecSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, liteColumns));
        lite.ExecSQL(rows);
        Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE %1 (%2);").arg(table, pgColumns) + rows);
        for (TTavrSQLConnection* server : {&lite, Conn.get()}) {
            const bool onSqlite = server == &lite;
            SCOPED_TRACE(onSqlite ? "SQLite" : "PostgreSQL");
            IsPostgreSQL = !onSqlite;
            UseServer(server);
            TTavrDBSQLTable data;
            data.SetConnection(server);
            data.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY cod").arg(table));
            data.Open();
            body(onSqlite, data);
        }
        UseServer(nullptr);
    }

    TTavrDBSQLTable Typed;
};

} // namespace

// The data layer gives each server type its field type, and each field type
// the kind a user expects of it.
TEST_F(FilterFieldTypesServerTest, EachServerTypeHasItsFieldTypeAndItsKind)
{
    for (const TTypedColumn& c : TypedColumns) {
        const TField* field = Typed.FieldByName(QString::fromLatin1(c.Name));
        EXPECT_EQ(field->DataType(), c.FieldType) << c.Name;
    }
    EXPECT_EQ(Typed.FieldByName(QStringLiteral("tz"))->Precision(), InstantPrecision);
    EXPECT_NE(Typed.FieldByName(QStringLiteral("ts"))->Precision(), InstantPrecision);
    struct TKind {
        TFieldType Type;
        int Kind;
    };
    const TKind kinds[] = {
        {ftSmallint, fvNumber}, {ftInteger, fvNumber}, {ftWord, fvNumber},     {ftLargeint, fvNumber},
        {ftAutoInc, fvNumber},  {ftFloat, fvNumber},   {ftCurrency, fvNumber}, {ftBCD, fvNumber},
        {ftFMTBcd, fvNumber},   {ftDate, fvDate},      {ftDateTime, fvDate},   {ftTimeStamp, fvDate},
        {ftBoolean, fvYesNo},   {ftTime, fvText},      {ftString, fvText},     {ftWideString, fvText},
        {ftFixedChar, fvText},  {ftMemo, fvText},      {ftWideMemo, fvText},   {ftBlob, fvText},
        {ftBytes, fvText},      {ftGraphic, fvText},   {ftUnknown, fvText},
    };
    for (const TKind& k : kinds)
        EXPECT_EQ(FilterKindOf(k.Type), k.Kind) << int(k.Type);
}

// Every server type with the kind its field type gives, every form.
TEST_F(FilterFieldTypesServerTest, EveryTypeAndFormSelectsTheSameRowsOnEverySide)
{
    TCount count;
    CompareAll(Typed, {"si", "i", "bi", "n",  "n6", "nd", "nw", "nu", "n19", "nz", "r", "f",
                       "bo", "d", "tm", "ts", "tz", "ch", "v",  "t",  "u",   "j",  "b",  "nh"},
               count);
    EXPECT_GT(count.Compared, 5000);
    EXPECT_GT(count.Errors, 1000);
}

// A column shown as yes/no over any number keeps its rows on the server
// too: only a boolean is cast; a wide number, NaN and the infinities are
// compared as they are. A column shown as text over a number, a boolean, a
// time of day, bytes, a date or a time stamp reads the text the server
// writes of it.
TEST_F(FilterFieldTypesServerTest, YesNoAndTextColumnsOverOtherTypes)
{
    TCount count;
    const auto add = [&](const TCount& c) {
        count.Compared += c.Compared;
        count.Errors += c.Errors;
    };
    add(Compare(
        Typed, QStringLiteral("zq_types"),
        Columns(YesNoForms, fvYesNo, {"si", "i", "bi", "n", "n6", "nd", "nw", "nu", "n19", "nz", "r", "f", "bo"}), {}));
    add(Compare(Typed, QStringLiteral("zq_types"),
                Columns(TextForms + NumberForms.mid(0, 20), fvText,
                        {"i", "bi", "n", "nu", "n19", "nz", "r", "f", "bo", "tm", "b", "d", "ts", "tz"}),
                {}, false));
    EXPECT_GT(count.Compared, 1500);
}

// The types the server never gives, on a copy of the rows: a BCD number, a
// currency, a word, an auto-increment, a string, a memo and a time stamp
// read as their server twins.
TEST_F(FilterFieldTypesServerTest, TypesOnlyTheProgramMakesReadAsTheirServerTwins)
{
    struct TTwin {
        const char* Name;
        TFieldType Type;
        int Size, Precision;
    };
    // The program sets a BCD number through a double: the copy's have at
    // most 15 digits (numeric(6,2)).
    const TTwin twins[] = {{"n6", ftBCD, 2, 6},      {"f", ftCurrency, 0, 0}, {"si", ftWord, 0, 0},
                           {"i", ftAutoInc, 0, 0},   {"v", ftString, 20, 0},  {"t", ftMemo, 0, 0},
                           {"ts", ftTimeStamp, 0, 0}};
    TMemTable copy;
    copy.FieldDefs().Add(QStringLiteral("cod"), ftInteger);
    for (const TTwin& t : twins)
        copy.FieldDefs().Add(QString::fromLatin1(t.Name), t.Type, t.Size).Precision = t.Precision;
    copy.Open();
    // A word holds no negative number and a currency no NaN: those rows
    // are left out of the copy and of the server's answer alike.
    Conn->ExecSQL(
        QStringLiteral("DELETE FROM zq_types WHERE si < 0 OR f = 'NaN' OR f = 'Infinity' OR f = '-Infinity'"));
    Typed.Close();
    Typed.Open();
    for (Typed.First(); !Typed.Eof(); Typed.Next()) {
        QVariantList values{Typed.FieldByName(QStringLiteral("cod"))->Value()};
        for (const TTwin& t : twins)
            values << Typed.FieldByName(QString::fromLatin1(t.Name))->Value();
        copy.AppendRecord(values);
    }
    TCount count;
    CompareAll(copy, {"n6", "f", "si", "i", "v", "t", "ts"}, count);
    EXPECT_GT(count.Compared, 1000);
}

// The program's SQLite sessions (in-memory lists, local SQL): every type an
// SQLite column is declared with becomes its field type and kind, and every
// form keeps on the records the rows the condition each filter row composes
// selects in SQLite, in a grid's filter row and a search form's alike: the
// condition is SQLite's own (date(), no trunc() or to_date()); whole numbers
// compare exactly with the double SQLite reads a literal with a fraction or
// an exponent as; decimals and floats, which SQLite keeps as doubles (or as
// whole numbers where they are one), compare as doubles, and contain a
// number in the text SQLite writes of their double ("5.0", "1.0e+15"). The
// "@" conditions over every column likewise, or refused on every side.
TEST_F(FilterFieldTypesServerTest, EveryTypeAndFormSelectsTheSameRowsOnSQLite)
{
    TTavrSQLConnection lite;
    lite.SetDriverName(QStringLiteral("SQLite"));
    lite.Open();
    lite.ExecSQL(QStringLiteral("CREATE TABLE zq_lite (cod INTEGER PRIMARY KEY, si SMALLINT, i INT4, bi BIGINT, "
                                "n NUMERIC(18,4), nz NUMERIC(25,0), f DOUBLE PRECISION, r REAL, bo BOOLEAN, d DATE, "
                                "ts TIMESTAMP, t TEXT, v VARCHAR(20), ch CHAR(4), b BLOB)"));
    lite.ExecSQL(QString::fromUtf8(R"(INSERT INTO zq_lite VALUES
  (1, 5, 2147483647, 9007199254740993, 12.5, 1230000000000000000000000, 0.1, 0.5, 1, '2024-03-31', '2024-03-31 03:30',
   'AB', 'ab', 'AB', x'4142'),
  (2, -5, -2147483648, -9223372036854775808, -0.0001, -5, 1e15, -2.5, 0, '2024-02-29', '2024-10-27 03:30:00.5',
   'Straße', 'a', 'A B', x'00'),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 0, 0, 9007199254740992, 99999999999999.9999, 0, 5, 5, 1, '1999-12-31', '2024-03-30 23:59:59', '', '50%_',
   '', x''),
  (5, 15, 10, 1, 5, 5, -0.5, 100, 0, '2024-03-30', '2024-03-31 00:00', 'ab;5', 'AB', 'ab', x'35'),
  (6, 1, 1, 9223372036854775807, 0.999999999999999999, 9007199254740993, 9e999, 1e-5, 1, '2024-10-27',
   '2024-03-31 23:59:59.999', 'a\', 'ß', 'Ș', x'5c'),
  (7, -1, 2147483646, 2147483648, -99999999999999.9999, 1234567890123450001, -9e999, 3.4e38, 0, '2024-03-31',
   '2024-10-27 00:00', 'Ștefan', 'ẞ', 'AB C', NULL),
  (8, 0, -1, -9007199254740993, 0.0001, 1e24, 1234567.891, -0.0, 1, '2000-01-01', '1999-12-31 12:00', NULL, NULL,
   NULL, NULL))"));
    TTavrDBSQLTable rows;
    rows.SetConnection(&lite);
    rows.SetSQL(QStringLiteral("SELECT * FROM zq_lite ORDER BY cod"));
    rows.Open();
    // The field types SQLite's declared types become.
    const std::pair<const char*, TFieldType> types[] = {
        {"si", ftSmallint},  {"i", ftInteger},    {"bi", ftLargeint},   {"n", ftFMTBcd}, {"nz", ftFloat},
        {"f", ftFloat},      {"r", ftFloat},      {"bo", ftBoolean},    {"d", ftDate},   {"ts", ftDateTime},
        {"t", ftWideString}, {"v", ftWideString}, {"ch", ftWideString}, {"b", ftBlob}};
    for (const auto& [name, type] : types)
        EXPECT_EQ(rows.FieldByName(QString::fromLatin1(name))->DataType(), type) << name;

    // The program's dialect on a session that is no PostgreSQL one.
    IsPostgreSQL = false;
    UseServer(&lite);
    TCount count;
    const auto add = [&](const TCount& c) {
        count.Compared += c.Compared;
        count.Errors += c.Errors;
    };
    const std::pair<const char*, const QStringList*> columns[] = {
        {"si", &NumberForms}, {"i", &NumberForms}, {"bi", &NumberForms}, {"n", &NumberForms}, {"nz", &NumberForms},
        {"f", &NumberForms},  {"r", &NumberForms}, {"bo", &YesNoForms},  {"d", &DateForms},   {"ts", &DateForms},
        {"t", &TextForms},    {"v", &TextForms},   {"ch", &TextForms},   {"b", &TextForms}};
    for (const auto& [name, forms] : columns) {
        const QStringList raw = qstrcmp(name, "t") == 0 ? LiteRawForms : QStringList();
        add(Compare(rows, QStringLiteral("zq_lite"), {{name, -1, {}, *forms}}, raw, false));
        add(Compare(rows, QStringLiteral("zq_lite"), {{name, -1, {}, forms->mid(0, 8)}}, {}));
    }
    EXPECT_GT(count.Compared, 1500);
    // Each "@" form is read alike on every side, or refused where the
    // records' language would read it otherwise than SQLite: a fraction
    // against a bigint, anything against a decimal SQLite holds as a double,
    // a boolean against a number, a LIKE with a letter A to Z or a
    // backslash, a pattern that is no text, a LIKE or a text over what holds
    // no text.
    const QStringList refused = Strings({"@bi > 9007199254740992.5", "@n = 99999999999999.9999", "@n > 0.5", "@n < 0",
                                         "@nz > 1e23", "@nz = 5", "@bo = 1", "@t like 'ab%'", "@t like 'a\\%'",
                                         "@t like 5", "@ch like 'A%'", "@b = 'x'", "@i like '2%'"});
    for (const QString& form : LiteRawForms) {
        const TCount one =
            Compare(rows, QStringLiteral("zq_lite"), {{"t", -1, {}, Strings({"AB", "ab"})}}, {form}, false);
        EXPECT_EQ(one.Errors, refused.contains(form) ? 1 : 0) << form.toStdString();
    }
}

// Romanian letters (and the old cedilla forms) in either case: a cell finds
// them whatever case they were typed or stored in, on SQLite as on
// PostgreSQL and on the records alike: each letter is upper-cased alone on
// every side, where SQLite's own upper() folds only A to Z. Its "@"
// conditions too: an upper() over a column, a LIKE; on SQLite a LIKE whose
// pattern holds a letter A to Z is refused, its LIKE ignoring their case
// where the records' language minds it.
TEST_F(FilterFieldTypesServerTest, RomanianLettersFoldAlikeOnSQLiteAndPostgreSQL)
{
    const QString rows = QString::fromUtf8(R"(INSERT INTO zq_ro VALUES
  (1, 'ștefan'), (2, 'ȘTEFAN'), (3, 'Ştefan'), (4, 'ţară'), (5, 'ĂÎÂ'), (6, 'ăîâ'), (7, 'ab'), (8, 'AB'),
  (9, 'straße'), (10, NULL), (11, 'Țară mică'))");
    const QStringList forms = Strings({"ș", "Ș", "ștefan", "=ștefan", "=ȘTEFAN", "ș/", "/ară", "ă", "=ăîâ", "Â", "ţ",
                                       "Ț", "ş", "ară/", "!ș", "mică", "ß", "ab"});
    const QStringList raw = Strings({"@upper(t) like 'Ș%'", "@upper(t) = 'ĂÎÂ'", "@t like 'ș%'", "@t like 'a%'",
                                     "@t like 'A%'", "@t like '%Ă%'", "@upper(t) like '%ARĂ%'", "@t = 'ab'"});
    OnBothServers(
        QStringLiteral("zq_ro"), QStringLiteral("cod INTEGER PRIMARY KEY, t TEXT"),
        QStringLiteral("cod integer PRIMARY KEY, t text"), rows, [&](bool onSqlite, TTavrDBSQLTable& data) {
            const TCount alone = Compare(data, QStringLiteral("zq_ro"), {{"t", -1, {}, forms}}, raw, false);
            const TCount combined = Compare(data, QStringLiteral("zq_ro"), {{"t", -1, {}, forms.mid(0, 6)}}, {});
            // "@t like 'a%'", "@t like 'A%'", "@upper(t) like '%ARĂ%'".
            EXPECT_EQ(alone.Errors, onSqlite ? 3 : 0);
            EXPECT_GT(alone.Compared + alone.Errors + combined.Compared, 100);
            // What the letters find, the same on both servers.
            EXPECT_EQ(OnServer(QStringLiteral("UPPER(t) like '%Ș%' escape '!'"), QStringLiteral("zq_ro")),
                      QStringLiteral("1,2"));
            EXPECT_EQ(OnServer(QStringLiteral("UPPER(t) = 'ĂÎÂ'"), QStringLiteral("zq_ro")), QStringLiteral("5,6"));
        });
}

// A time of day, on SQLite (which keeps the text it was given, "10:30") as
// on PostgreSQL: its column reads its cells as the text the server writes
// of it, the same rows on every side; as a date it would read nothing (no
// date is a time of day), which every side tells alike.
TEST_F(FilterFieldTypesServerTest, ATimeOfDayReadsAsItsTextOnSQLiteAndPostgreSQL)
{
    const QString rows = QStringLiteral("INSERT INTO zq_tm VALUES (1, '10:30'), (2, '03:30:15'), (3, '23:59:59.999'), "
                                        "(4, '00:00'), (5, NULL), (6, '10:30:00'), (7, '12:00:00')");
    // As a user types them: a time, a part of one, an exact one, the
    // operators and ranges a number or a date would take, the null marker.
    const QStringList forms =
        Strings({"10:30", "=10:30", "=10:30:00", ":59", "03:30:15", "23:59:59,999", "23:59:59.999", ">10:00",
                 "10:00/12:00", "10:/", "/12", "?", "!10:30", "10:30;00:00", "00", "="});
    OnBothServers(
        QStringLiteral("zq_tm"), QStringLiteral("cod INTEGER PRIMARY KEY, tm TIME"),
        QStringLiteral("cod integer PRIMARY KEY, tm time"), rows, [&](bool, TTavrDBSQLTable& data) {
            ASSERT_EQ(data.FieldByName(QStringLiteral("tm"))->DataType(), ftTime);
            ASSERT_EQ(FilterKindOf(ftTime), fvText);
            const TCount asText = Compare(data, QStringLiteral("zq_tm"), {{"tm", -1, {}, forms}}, {}, false);
            EXPECT_EQ(asText.Errors, 0);
            Compare(data, QStringLiteral("zq_tm"), {{"tm", -1, {}, forms.mid(0, 6)}}, {});
            const TCount asDate = Compare(data, QStringLiteral("zq_tm"), {{"tm", fvDate, {}, DateForms}}, {}, false);
            EXPECT_EQ(asDate.Compared, 0);
        });
}
