#include "support/StateGuard.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/StrUtils.h"
#include "support/TimeZoneScope.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// One field F of the given type with one record per value (an invalid
// QVariant is null).
std::unique_ptr<TMemTable> Values(TFieldType type, const QVariantList& values)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("F"), type, type == ftString ? 30 : 0);
    t->Open();
    for (const QVariant& v : values)
        t->AppendRecord({v});
    return t;
}

// The records (numbered from 0) the cell lets through, or "error: ...".
QString Passing(TMemTable& t, const QString& cell, int dataType, const QStringList* picks = nullptr)
{
    TTavrFilterCell c;
    if (!c.Compile(UpperCaseByLetter(cell), dataType, picks, &t))
        return QStringLiteral("error: ") + c.ErrMessage;
    QStringList rows;
    t.First();
    for (int i = 0; !t.Eof(); ++i, t.Next())
        if (c.Matches(t.FieldByName(QStringLiteral("F"))))
            rows << QString::number(i);
    return rows.join(QLatin1Char(','));
}

struct TCase {
    const char* Cell;
    const char* Rows; // "!" starts an error
};

void Check(TMemTable& t, int dataType, std::initializer_list<TCase> cases, const QStringList* picks = nullptr)
{
    for (const TCase& c : cases) {
        const QString got = Passing(t, QString::fromUtf8(c.Cell), dataType, picks);
        if (c.Rows[0] == '!') {
            EXPECT_TRUE(got.startsWith(QLatin1String("error: Eroare in conditi")))
                << c.Cell << " -> " << got.toStdString();
        } else {
            EXPECT_EQ(got, QString::fromLatin1(c.Rows)) << c.Cell;
        }
    }
}

class GridFilterMatch : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFormats(); }
    TStateGuard FState{FormatSettings()};
};

// The same on PostgreSQL, whose condition the matcher follows.
class GridFilterMatchPg : public GridFilterMatch {
protected:
    void SetUp() override
    {
        GridFilterMatch::SetUp();
        IsPostgreSQL = true;
    }
    TStateGuard FCore{CoreState};
};

// F as the server's column of that type describes it.
std::unique_ptr<TMemTable> Declared(TFieldType type, int size, int precision, const QVariantList& values)
{
    auto t = std::make_unique<TMemTable>();
    TFieldDef& def = t->FieldDefs().Add(QStringLiteral("F"), type, size);
    def.Precision = precision;
    t->Open();
    for (const QVariant& v : values)
        t->AppendRecord({v});
    return t;
}

} // namespace

TEST_F(GridFilterMatch, TextTerms)
{
    auto t =
        Values(ftString, {QStringLiteral("AB"), QStringLiteral("xaby"), QStringLiteral("CD"), QStringLiteral("ABCD"),
                          QStringLiteral(" CD"), QStringLiteral("A!B"), QStringLiteral("ștefan"), QVariant()});
    Check(*t, 0,
          {
              {"ab;cd", "0,1,2,3,4"},
              {"ab&cd", "3"},
              // Left to right, no precedence.
              {"a;b&c", "3"},
              {"a&b;c", "0,1,2,3,4,5"},
              // Blanks belong to the terms.
              {"ab; cd", "0,1,3,4"},
              {"!ab", "2,4,5,6"},
              {"!=ab", "1,2,3,4,5,6"},
              {"=ab", "0"},
              {"a!b", "5"},
              {"ab/", "0,3"},
              {"ab/zz", "0,3"},
              {"/cd", "2,3,4"},
              {"ab;", "0,1,3"},
              {";;", "0,1,2,3,4,5,6,7"},
              {"!", "0,1,2,3,4,5,6,7"},
              {";ab", "0,1,2,3,4,5,6,7"},
              {"ab;;cd", "0,1,3"},
              // Null markers, as on the server.
              {"?", "7"},
              {"!?", "0,1,2,3,4,5,6"},
              {"?;ab", "0,1,3,7"},
              // A character after "?" that is no separator begins the first term.
              {"?ab", "0,1,3,7"},
              {"?&ab", "0,1,3,7"},
              // Romanian letters are searched in either case.
              {"ște", "6"},
              {"ȘTEFAN", "6"},
          });
}

TEST_F(GridFilterMatch, NumberTerms)
{
    auto t = Values(ftFloat, {5.0, 15.0, 50.0, 2.5, 10.0, 7.0, QVariant()});
    Check(*t, 1,
          {
              {"5", "0,1,2,3"}, // the text holds a 5
              {"=5", "0"},
              {">=5", "0,1,2,4,5"},
              {">5", "1,2,4,5"},
              {"<=5", "0,3"},
              {"<5", "3"},
              {"5/10", "0,4,5"},
              {"5/", "0,1,2,4,5"},
              {"/5", "0,3"},
              {"<>5", "1,2,3,4,5"},
              {"!=5", "1,2,3,4,5"},
              {"=2,5", "3"},
              {"5;7", "0,1,2,3,5"},
              {"?", "6"},
              {"?;=5", "0,6"},
              {"!?", "0,1,2,3,4,5"},
              // A term that does not read is the user's to mend, never "all rows".
              {"10/5", "!"},
              {"abc", "!"},
              {"!abc", "!"},
              {"5/x", "!"},
          });
}

TEST_F(GridFilterMatch, DateTerms)
{
    auto t =
        Values(ftDateTime,
               {QDateTime(QDate(2024, 2, 29), QTime(23, 59)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
                QDateTime(QDate(2024, 1, 15), QTime(12, 0)), QDateTime(QDate(2024, 3, 31), QTime(18, 0)),
                QDateTime(QDate(2023, 12, 31), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(10, 0)), QVariant()});
    Check(*t, 2,
          {
              {"2024", "0,1,2,3,5"},
              // A month or a year reaches the end of its last day.
              {"2.2024", "0,1,5"},
              {"1.2024/3.2024", "0,1,2,3,5"},
              {"/2.2024", "0,1,2,4,5"},
              {"2.2024/", "0,1,3,5"},
              // A day is every time of that day, and comparisons are of
              // whole days, as on the server.
              {"1.2.2024", "1,5"},
              {"1.2.24", "1,5"},
              {">1.2.2024", "0,3"},
              {">=1.2.2024", "0,1,3,5"},
              {"<1.2.2024", "2,4"},
              {"<=1.2.2024", "1,2,4,5"},
              {"<>1.2.2024", "0,2,3,4"},
              // An operator needs a whole date: the year.
              {">2024", "0,1,2,3,5"},
              {"?", "6"},
              {"99999", "!"},
              {"31.2.2024", "!"},
              {"1.2024/12.2023", "!"},
              {"a.b", "!"},
          });
}

TEST_F(GridFilterMatch, YesNoAndPickLists)
{
    auto yesNo = Values(ftInteger, {1, 0, 1, QVariant()});
    Check(*yesNo, 3, {{"D", "0,2"}, {"DA", "0,2"}, {"N", "1"}, {"NU", "1"}, {"X", "1"}, {"!D", "1"}, {"?;D", "0,2,3"}});

    auto codes = Values(ftInteger, {1, 2, 3, QVariant()});
    const QStringList items = {QStringLiteral("Activ"), QStringLiteral("Inactiv"), QStringLiteral("Blocat")};
    // The first item that holds the text names the code; an exact term names
    // an item by its text or its code.
    Check(*codes, 0, {{"activ", "0"}, {"=inactiv", "1"}, {"loc", "2"}, {"=2", "1"}, {"zzz", ""}, {"!activ", "1,2"}},
          &items);
    const QStringList yn = {QStringLiteral("0==Nu"), QStringLiteral("1==Da")};
    Check(*codes, 0, {{"da", "0"}}, &yn);

    auto coded = Values(ftInteger, {5, 9, 7});
    const QStringList own = {QStringLiteral("5==Activ"), QStringLiteral("9==Inactiv")};
    Check(*coded, 0, {{"inact", "1"}, {"=5", "0"}, {"=activ", "0"}}, &own);
}

// A kind the language does not know sets no condition, on the server as here.
TEST_F(GridFilterMatch, UnknownKindsDoNotFilter)
{
    auto t = Values(ftInteger, {1, 2});
    EXPECT_EQ(Passing(*t, QStringLiteral("x"), 4), QStringLiteral("0,1"));
    EXPECT_EQ(Passing(*t, QString(), 4), QStringLiteral("0,1"));
    TTavrFilterCell cell;
    ASSERT_TRUE(cell.Compile(QStringLiteral("X"), 4, nullptr));
    EXPECT_TRUE(cell.IsEmpty());
}

// A plain number is looked for in the value as the server writes it: a
// float's shortest digits without an exponent below 1e15, a numeric's
// declared decimals, an unbounded numeric's shortest digits.
TEST_F(GridFilterMatchPg, NumbersAreLookedForAsTheServerWritesThem)
{
    auto dbl = Declared(ftFloat, 0, 15, {1000000.0, 100.0, 1e15, 0.00001, 100000.0, 2.5});
    Check(*dbl, 1, {{"100", "0,1,4"}, {"15", "2"}, {"05", "3"}, {"0,0001", ""}, {"2,5", "5"}, {"=1000000", "0"}});
    auto wide = Declared(ftFloat, 2, 20, {100.0, 1000000.0, 2.5, 0.1});
    Check(*wide, 1, {{"100", "0,1"}, {"2,50", "2"}, {",00", "0,1"}, {"0,10", "3"}});
    auto free = Declared(ftFloat, 0, 0, {1000000.0, 0.00001, 100.0, -1.5});
    Check(*free, 1, {{"100", "0,2"}, {"0,0000", "1"}, {"-1,5", "3"}});
    auto whole = Declared(ftFMTBcd, 0, 12, {1000000, 20});
    Check(*whole, 1, {{"100", "0"}, {"2", "1"}});
}

// A char(n) value is compared without its pad blanks, as its cast to text
// gives it to the server's UPPER.
TEST_F(GridFilterMatchPg, FixedCharValuesLoseTheirPadBlanks)
{
    auto t = Declared(ftFixedChar, 4, 0,
                      {QStringLiteral("AB  "), QStringLiteral("    "), QStringLiteral("A B "), QVariant()});
    Check(*t, 0, {{"=ab", "0"}, {" ", "2"}, {"b/", ""}, {"/b", "0,2"}, {"=", "0,1,2,3"}});
}

// Each letter is upper-cased alone, as the server's upper() does: ß and the
// ligature ﬁ stay, so SS and FI find only the values written so.
TEST_F(GridFilterMatch, LettersAreUpperCasedOneByOneAsTheServerDoes)
{
    auto t = Values(ftString, {QStringLiteral("Straße"), QStringLiteral("ﬁnal"), QStringLiteral("strasse fi"),
                               QString::fromUtf8("\xF0\x90\x90\xA8")}); // Deseret small long i
    Check(*t, 0,
          {{"SS", "2"},
           {"STRASSE", "2"},
           {"FI", "2"},
           {"=STRAßE", "0"},
           {"straße", "0"},
           {"ß", "0"},
           {"ẞ", ""},
           {"ﬁ", "1"},
           {"ﬁnal", "1"}});
    TTavrFilterCell cell;
    ASSERT_TRUE(cell.Compile(QString::fromUtf8("\xF0\x90\x90\x80"), 0, nullptr)); // its capital
    t->Last();
    EXPECT_TRUE(cell.Matches(t->FieldByName(QStringLiteral("F"))));
}

// The filter upper-cases every record's value into one buffer: it gives
// what the returning form gives, whatever the buffer held before (a longer
// text, a shorter one), and a copy taken of an earlier result keeps it.
TEST(UpperCaseByLetterInto, GivesWhatTheReturningFormGivesAndLeavesCopiesAlone)
{
    const struct {
        const char* Text;
        const char* Upper;
    } cases[] = {
        {"", ""},
        {"abc xyz 09 @[`{", "ABC XYZ 09 @[`{"},
        {"Straße ﬁnal", "STRAßE ﬁNAL"},
        {"șțăîâ", "ȘȚĂÎÂ"},
        {"\xF0\x90\x90\xA8x", "\xF0\x90\x90\x80X"}, // a Deseret pair, then ASCII
    };
    QString buffer = QStringLiteral("a text longer than every case");
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const QString kept = buffer;
        const QString keptText(buffer.constData(), buffer.size());
        UpperCaseByLetter(text, buffer);
        EXPECT_EQ(buffer, UpperCaseByLetter(text)) << c.Text;
        EXPECT_EQ(buffer, QString::fromUtf8(c.Upper)) << c.Text;
        EXPECT_EQ(kept, keptText) << c.Text;
    }
    // A surrogate without its pair stays as it is.
    const QChar lone[] = {QLatin1Char('a'), QChar(0xD800), QLatin1Char('b')};
    const QChar loneUpper[] = {QLatin1Char('A'), QChar(0xD800), QLatin1Char('B')};
    UpperCaseByLetter(QStringView(lone, 3), buffer);
    EXPECT_EQ(buffer, QString(loneUpper, 3));
    EXPECT_EQ(UpperCaseByLetter(QString(lone, 3)), QString(loneUpper, 3));
}

// A day without its month is no date: the user is told, as the server
// tells it, and nothing is filtered (a range of eleven months before).
TEST_F(GridFilterMatch, ADayWithoutItsMonthIsAnError)
{
    auto t = Values(ftDate, {QDate(2024, 1, 5), QDate(2024, 6, 5), QDate(2023, 5, 5)});
    Check(*t, 2,
          {{"5.0.2024", "!"},
           {"5.0.2024;2024", "!"},
           {"2024;5.0.2024", "!"},
           {">5.0.2024", "!"},
           {"0.2024", "0,1"},
           {"5.0.2024/2024", "!"}});
    EXPECT_EQ(Passing(*t, QStringLiteral("5.0.2024"), 2), QStringLiteral("error: Eroare in conditia 5.0.2024!"));
}

// "@": the condition itself, over the record's fields, read by the
// datasets' own filter language; what that language cannot read is said so.
TEST_F(GridFilterMatch, RawConditionsAreEvaluatedOverTheRecord)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("F"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("G"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    t->Open();
    t->AppendRecord({QStringLiteral("A"), 1, QDate(2024, 3, 1)});
    t->AppendRecord({QStringLiteral("B"), 2, QDate(2024, 2, 1)});
    t->AppendRecord({QVariant(), 1, QDate(2024, 4, 1)});
    t->AppendRecord({QStringLiteral("C"), 3, QVariant()});
    for (int kind : {0, 1, 2, 3, 7})
        Check(*t, kind,
              {{"@g=1", "0"},
               {"@g in (1, 3) or f = 'B'", "0,1,3"},
               {"?@g>1", "1,3"},
               {"@d >= to_date('01.03.2024', 'dd.mm.yyyy')", "0"},
               {"@not (g = 2)", "0,3"},
               {"@", "0,1,2,3"},
               {"@h=1", "!"},
               {"@g=", "!"},
               {"@g=1;--", "!"}});
    EXPECT_EQ(Passing(*t, QStringLiteral("@h=1"), 0), QStringLiteral("error: Eroare in conditia @H=1!"));
    EXPECT_EQ(Passing(*t, QStringLiteral("@g=1) or (1=1"), 0), QStringLiteral("error: Eroare in conditie!"));
}

// A yes/no term on a boolean field: D keeps the true values, anything else
// the false ones, and with "/" the values from that one up.
TEST_F(GridFilterMatchPg, YesNoTermsOnABooleanField)
{
    auto t = Values(ftBoolean, {true, false, QVariant()});
    Check(*t, 3, {{"D", "0"}, {"DA", "0"}, {"N", "1"}, {"NU", "1"}, {"D/", "0"}, {"N/", "0,1"}, {"!D", "1"}, {"?;D", "0,2"}});
}

// "@" conditions the server would read otherwise are refused: a value
// that is no condition, a constant the server compares otherwise than the
// records' language (a date written in the program's form, a number with a
// decimal comma, a text against a number), a LIKE over a char(n); an ISO
// date reads alike.
TEST_F(GridFilterMatchPg, RawConditionsTheServerReadsOtherwiseAreRefused)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("F"), ftFixedChar, 8);
    t->FieldDefs().Add(QStringLiteral("G"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    t->FieldDefs().Add(QStringLiteral("B"), ftBoolean);
    t->Open();
    t->AppendRecord({QStringLiteral("AB      "), 1, QDate(2024, 6, 1), true});
    t->AppendRecord({QStringLiteral("ABC     "), 2, QDate(2024, 7, 1), false});
    Check(*t, 0,
          {{"@f='AB'", "0"},
           // The server's LIKE keeps a char(n)'s pad blanks ('AB      '
           // is not like 'AB'): refused, as a text with trailing blanks.
           {"@f like 'AB'", "!"},
           {"@f = 'AB '", "!"},
           {"@d > '2024-06-01'", "1"},
           {"@d >= '2024-06-01'", "0,1"},
           {"@d >= '2024-06-01 10:00'", "!"},
           {"@g = '2'", "1"},
           {"@g between 1 and 1.5", "0"},
           {"@g between 1 and '1.5'", "!"},
           {"@b", "0"},
           {"@not b or g = 1", "0,1"},
           {"@g", "!"},
           {"@g + 1", "!"},
           {"@f", "!"},
           {"@upper(f)", "!"},
           {"@g = 1 and g", "!"},
           {"@d > '01.06.2024'", "!"},
           {"@d > 20240601", "!"},
           {"@g = '1,5'", "!"},
           {"@f = 1", "!"},
           {"@b = 1", "!"},
           {"@g in (1, 'x')", "!"}});
}

// On a Romanian desktop's time zone a timestamp of the hour the spring
// skips is kept and found like any other: it is a wall clock.
TEST_F(GridFilterMatch, ATimestampInTheSkippedHourIsFoundInTheRomanianTimeZone)
{
    const TimeZoneScope zone(RomanianTimeZone);
    const QDateTime skipped(QDate(2024, 3, 31), QTime(3, 30));
    ASSERT_FALSE(skipped.isValid()); // no such local time
    auto t = Values(ftDateTime, {skipped, QDateTime(QDate(2024, 3, 31), QTime(4, 0)), QDateTime(QDate(1999, 1, 1), QTime(0, 0))});
    t->First();
    EXPECT_EQ(t->FieldByName(QStringLiteral("F"))->AsDateTime().time(), QTime(3, 30));
    EXPECT_EQ(t->FieldByName(QStringLiteral("F"))->DisplayText(), QStringLiteral("31.03.2024 03:30:00"));
    Check(*t, 2,
          {{"2024", "0,1"},
           {"3.2024", "0,1"},
           {"31.3.2024", "0,1"},
           {">=1.1.2000", "0,1"},
           {"<1.4.2024", "0,1,2"},
           {"<>31.3.2024", "2"},
           {"@f >= '2024-03-31 03:15'", "0,1"},
           {"@f < '2024-03-31 03:45'", "0,2"}});
}

// A null date, time or date-time handed to a date column is kept as null:
// "?" finds it and a date term passes it by. Days at the ends of what the
// store keeps, and before 1 AD, are compared as days. A date and a
// date-time column answer alike; the Romanian pass runs this too.
TEST_F(GridFilterMatch, NullAndFarDatesInDateColumns)
{
    const QVariantList values{QDate(),
                              QDate(1, 1, 1),
                              QDate(9999, 12, 31),
                              QDate(-44, 3, 15),
                              QDate::fromJulianDay(std::numeric_limits<qint32>::max()),
                              QDateTime(),
                              QDate(2026, 10, 25),
                              QTime()};
    for (const TFieldType type : {ftDate, ftDateTime}) {
        SCOPED_TRACE(type == ftDate ? "date" : "date-time");
        auto t = Values(type, values);
        Check(*t, 2,
              {{"?", "0,5,7"},
               {"<1.1.1900", "1,3"},
               {">30.12.9999", "2,4"},
               {"31.12.9999", "2"},
               {"25.10.2026", "6"},
               {"<>25.10.2026", "1,2,3,4"},
               {"10.2026/", "2,4,6"}});
    }
}
