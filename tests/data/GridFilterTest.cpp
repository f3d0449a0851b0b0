// The grid filter's conditions per dialect, the keys a filter cell takes,
// and every PostgreSQL condition checked by the server's planner.
#include "ErpTestSupport.h"
#include "framework/core/CoreState.h"
#include "support/ProgramFormats.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrGridFilter.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
// The rows drive two tests. One compares the composed condition with the expected text in both
// dialects; the other puts each nonempty PostgreSQL condition into an EXPLAIN on the server. A new
// row must therefore also plan against the column the server test picks for its kind.
struct FilterCase {
    const char* text;
    int kind;
    const char* pg;     // PostgreSQL form (empty: no condition)
    const char* oracle; // Oracle form; nullptr: the same as the PostgreSQL form
    // Kept last, with a default, so that the rows can leave it out. The server test overwrites it
    // with the name of a real column.
    const char* field = "F";
};

// Each further term wraps what was built before it, so "A;B" becomes ((A) OR B). A bare number is
// searched as text, so "5" also finds 15 and 250, while "=5" compares the value. An unreadable
// term after a good one is dropped, as in "1;X", which keeps only the 1. A filter with nothing
// usable gives an empty condition, as "10/5" does with its bounds reversed.
const FilterCase Cases[] = {
    // Text.
    {"ABC", fvText, "F is not null and (UPPER(F::text) like '%ABC%' escape '!')",
     "F is not null and (UPPER(F) like '%ABC%' escape '!')"},
    {"=ABC", fvText, "F is not null and (UPPER(F::text) = 'ABC')", "F is not null and (UPPER(F) = 'ABC')"},
    {"ABC/", fvText, "F is not null and (UPPER(F::text) like 'ABC%' escape '!')",
     "F is not null and (UPPER(F) like 'ABC%' escape '!')"},
    {"/ABC", fvText, "F is not null and (UPPER(F::text) like '%ABC' escape '!')",
     "F is not null and (UPPER(F) like '%ABC' escape '!')"},
    // A text range begins with its low part, as the grid reads it.
    {"A/C", fvText, "F is not null and (UPPER(F::text) like 'A%' escape '!')",
     "F is not null and (UPPER(F) like 'A%' escape '!')"},
    {"!ABC", fvText, "F is not null and (NOT(UPPER(F::text) like '%ABC%' escape '!'))",
     "F is not null and (NOT(UPPER(F) like '%ABC%' escape '!'))"},
    // "%", "_" and the escape itself are letters.
    {"5%_!", fvText, "F is not null and (UPPER(F::text) like '%5!%!_!!%' escape '!')",
     "F is not null and (UPPER(F) like '%5!%!_!!%' escape '!')"},
    // Quotes stay quotes, written twice inside the literal.
    {"O'B'C", fvText, "F is not null and (UPPER(F::text) like '%O''B''C%' escape '!')",
     "F is not null and (UPPER(F) like '%O''B''C%' escape '!')"},
    {"A\"B", fvText, "F is not null and (UPPER(F::text) like '%A\"B%' escape '!')",
     "F is not null and (UPPER(F) like '%A\"B%' escape '!')"},
    {"A;B", fvText,
     "F is not null and ((UPPER(F::text) like '%A%' escape '!') OR UPPER(F::text) like '%B%' escape '!')",
     "F is not null and ((UPPER(F) like '%A%' escape '!') OR UPPER(F) like '%B%' escape '!')"},
    // Left to right: (A or B) and C.
    {"=A;=B&=C", fvText,
     "F is not null and (((UPPER(F::text) = 'A') OR UPPER(F::text) = 'B') AND UPPER(F::text) = 'C')",
     "F is not null and (((UPPER(F) = 'A') OR UPPER(F) = 'B') AND UPPER(F) = 'C')"},
    // Numbers.
    {"5;7", fvNumber, "F is not null and ((F::VARCHAR LIKE '%5%') OR F::VARCHAR LIKE '%7%')",
     "F is not null and ((F LIKE '%5%') OR F LIKE '%7%')"},
    {"5&<10", fvNumber, "F is not null and ((F::VARCHAR LIKE '%5%') AND COALESCE(F,0)<10)",
     "F is not null and ((F LIKE '%5%') AND COALESCE(F,0)<10)"},
    {"=5", fvNumber, "F is not null and (F=5)", nullptr},
    {">=2,5", fvNumber, "F is not null and (COALESCE(F,0)>=2.5)", nullptr},
    {"<>3", fvNumber, "F is not null and (F<>3)", nullptr},
    {"2/8", fvNumber, "F is not null and (F>=2 AND F<=8)", "F is not null and (F BETWEEN 2 AND 8)"},
    {"2/", fvNumber, "F is not null and (F>=2)", nullptr},
    {"/8", fvNumber, "F is not null and (F<=8)", nullptr},
    {"10/5", fvNumber, "", nullptr},
    {"1;X", fvNumber, "F is not null and (F::VARCHAR LIKE '%1%')", "F is not null and (F LIKE '%1%')"},
    {"/1 DROP TABLE X", fvNumber, "", nullptr},
    {"!5", fvNumber, "F is not null and (NOT(F::VARCHAR LIKE '%5%'))", "F is not null and (NOT(F LIKE '%5%'))"},
    // Null markers.
    {"?", fvNumber, "F is  null ", nullptr},
    {"!?", fvText, "F is not null ", nullptr},
    {"?;5", fvNumber, "F is null or (F is not null and (F::VARCHAR LIKE '%5%'))",
     "F is null or (F is not null and (F LIKE '%5%'))"},
    {"!?;5", fvNumber, "F is not null ", nullptr},
    // A character after "?" that is no separator begins the first term
    // (dropped with the separator it was taken for, "?5" looked for nothing).
    {"?5", fvNumber, "F is null or (F is not null and (F::VARCHAR LIKE '%5%'))",
     "F is null or (F is not null and (F LIKE '%5%'))"},
    {"?&5", fvNumber, "F is null or (F is not null and (F::VARCHAR LIKE '%5%'))",
     "F is null or (F is not null and (F LIKE '%5%'))"},
    // Yes/no: the value compared with 1 and 0 as it is (only a boolean
    // column is cast, AYesNoTermCastsOnlyABooleanColumn).
    {"DA", fvYesNo, "F is not null and (COALESCE(F,0)=1)", nullptr},
    {"NU", fvYesNo, "F is not null and (COALESCE(F,0)=0)", nullptr},
    {"D/", fvYesNo, "F is not null and (F>=1)", nullptr},
    // Dates.
    {"2024", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')>=to_date('01.01.2024', 'dd.mm.yyyy') AND "
     "to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')<=to_date('31.12.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) BETWEEN to_date('01.01.2024', 'dd.mm.yyyy') AND to_date('31.12.2024', 'dd.mm.yyyy'))"},
    {"02.2024", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')>=to_date('01.02.2024', 'dd.mm.yyyy') AND "
     "to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY')<=to_date('29.02.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) BETWEEN to_date('01.02.2024', 'dd.mm.yyyy') AND to_date('29.02.2024', 'dd.mm.yyyy'))"},
    {"5.3.24", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY') = to_date('05.03.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) = to_date('05.03.2024', 'dd.mm.yyyy'))"},
    {">=1.3.2024", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY') >= to_date('1.3.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) >= to_date('1.3.2024', 'dd.mm.yyyy'))"},
    {"3.2024/", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY') >= to_date('01.03.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) >= to_date('01.03.2024', 'dd.mm.yyyy'))"},
    {"/2.2024", fvDate,
     "F is not null and (to_date(To_Char(F, 'DD.MM.YYYY'),'DD.MM.YYYY') <= to_date('29.02.2024', 'dd.mm.yyyy'))",
     "F is not null and (trunc(F) <= to_date('29.02.2024', 'dd.mm.yyyy'))"},
    {"31.12.2024/1.1.2024", fvDate, "", nullptr},
    {"31.02.2024", fvDate, "", nullptr},
    {"5.0.2024", fvDate, "", nullptr},
    {"ABC", fvDate, "", nullptr},
    // The user's own SQL, which must keep to itself.
    {"@cod=1", fvNumber, "F is not null and (cod=1)", nullptr},
    {"@DEN LIKE 'A;B%'", fvText, "F is not null and (DEN LIKE 'A;B%')", nullptr},
    {"@1=1; DROP TABLE X", fvText, "", nullptr},
    {"@1=1) OR (1=1", fvText, "", nullptr},
    {"@'abc", fvText, "", nullptr},
    {"@1=1 -- x", fvText, "", nullptr},
    {"@E'\\'' = x", fvText, "", nullptr},
    {"@$$;$$ = x", fvText, "", nullptr},
};

QString Compose(const FilterCase& c, bool pg, bool fireDAC = false, const QStringList* picks = nullptr)
{
    // The composer reads the dialect from this global, which stays set after the return. Tests
    // that call ComposeColumnFilter directly, or through ComposeOn, have to set it themselves.
    IsPostgreSQL = pg;
    QString condition, description;
    // No column is passed here, so the kind alone decides the form of the term. ComposeOn is the
    // variant that also passes the column.
    ComposeColumnFilter(condition, QStringLiteral("Titlu"), QString::fromUtf8(c.field), QString::fromUtf8(c.text), c.kind,
                        description, picks, fireDAC);
    // The two outputs must be empty together: a refused filter may not be described to the user,
    // and an applied one may not go untold.
    EXPECT_EQ(condition.isEmpty(), description.isEmpty()) << c.text;
    return condition;
}

class GridFilterTest : public ::testing::Test {
private:
    // Declared before FFormats, so it is built first and destroyed last, and the formats object
    // lives wholly within the guard's lifetime. Googletest builds a new fixture for each test.
    TStateGuard FState{CoreState, DataState};
    TProgramFormats FFormats;
};
} // namespace

TEST_F(GridFilterTest, ConditionsPerDialect)
{
    // Each row is composed three times: for PostgreSQL, for Oracle, and for PostgreSQL again to
    // check that the condition is self-contained. Refused rows reach that last check too, so it
    // must accept an empty text.
    for (const FilterCase& c : Cases) {
        EXPECT_EQ(Compose(c, true), QString::fromUtf8(c.pg)) << "PostgreSQL: " << c.text;
        EXPECT_EQ(Compose(c, false), QString::fromUtf8(c.oracle ? c.oracle : c.pg)) << "Oracle: " << c.text;
        // Whatever the user typed, the condition keeps to itself.
        EXPECT_TRUE(IsSelfContainedSqlExpression(Compose(c, true))) << c.text;
    }
}

TEST_F(GridFilterTest, LocalFilterSyntaxAndDescriptions)
{
    // The dataset's own filter: NVL and the Oracle forms.
    EXPECT_EQ(Compose({">5", fvNumber, "", nullptr}, true, true), QStringLiteral("F is not null and (NVL(F,0)>5)"));
    // PostgreSQL is selected here as well, yet the ::text cast that "A/C" gets in the table above
    // is gone: the local filter's syntax takes precedence over the dialect.
    EXPECT_EQ(Compose({"A/C", fvText, "", nullptr}, true, true),
              QStringLiteral("F is not null and (UPPER(F) like 'A%' escape '!')"));

    IsPostgreSQL = true;
    QString condition, description;
    ComposeColumnFilter(condition, QStringLiteral("Denumire"), QStringLiteral("DEN"), QStringLiteral("ABC;!=X"), fvText,
                        description, nullptr, false);
    // The separators are told as words, ";" as "sau" and "&" as "si". A leading "!" shows as NU on
    // this text term, but as "<>" before the operator on the number term below, where "!<3" reads
    // "<>  < 3".
    EXPECT_EQ(description, QStringLiteral(" $5@9 Denumire~=~@11 $1 'contine ABC $5$5 sau $1NU =X $5"));
    ComposeColumnFilter(condition, QStringLiteral("Cant"), QStringLiteral("CANT"), QStringLiteral("!<3&2/8"), fvNumber,
                        description, nullptr, false);
    EXPECT_EQ(description, QStringLiteral(" $5@9 Cant~=~@11 $1<>  < 3 $5$5 si $1 2..8 $5"));
    // A text range says what it selects: the rows that begin with its low part.
    ComposeColumnFilter(condition, QStringLiteral("Denumire"), QStringLiteral("DEN"), QStringLiteral("A/C"), fvText,
                        description, nullptr, false);
    EXPECT_EQ(description, QStringLiteral(" $5@9 Denumire~=~@11 $1 'incepe cu A $5"));
    ComposeColumnFilter(condition, QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("@A=1"), fvText, description,
                        nullptr, false);
    // For the user's own SQL the description holds only the text after "@", without the column
    // title that the other descriptions carry.
    EXPECT_EQ(description, QStringLiteral("@11 $1A=1"));
}

TEST_F(GridFilterTest, PickLists)
{
    // These items carry no code, so their positions count: Activ is 1, Inactiv 2 and Blocat 3. The
    // lists below write the code before "==", and then it replaces the position.
    const QStringList items = {QStringLiteral("Activ"), QStringLiteral("Inactiv"), QStringLiteral("Blocat")};
    const QStringList yesNo = {QStringLiteral("0==Nu"), QStringLiteral("1==Da")};
    const QStringList coded = {QStringLiteral("5==Activ"), QStringLiteral("9==Inactiv")};
    // A term names the stored code: the item's own, else its position from 1,
    // as the grid shows the values.
    EXPECT_EQ(Compose({"=INACTIV", fvText, "", nullptr}, true, false, &items),
              QStringLiteral("F is not null and (F=2)"));
    // "ACTIV" occurs in both "Activ" and "Inactiv" when case is ignored, yet the term must give a
    // single code, here that of the earlier item.
    EXPECT_EQ(Compose({"ACTIV", fvText, "", nullptr}, true, false, &items), QStringLiteral("F is not null and (F=1)"));
    // "LOC" is found inside "Blocat", the third item, hence 3. The yes/no kind keeps its COALESCE
    // form around the code.
    EXPECT_EQ(Compose({"LOC", fvYesNo, "", nullptr}, true, false, &items),
              QStringLiteral("F is not null and (COALESCE(F,0)=3)"));
    EXPECT_EQ(Compose({"INACT", fvText, "", nullptr}, true, false, &coded), QStringLiteral("F is not null and (F=9)"));
    // No item is named 5, but a stored code is accepted in place of the name. The next check shows
    // that the raw list entry "5==Activ" is not a name, so it selects no row.
    EXPECT_EQ(Compose({"=5", fvText, "", nullptr}, true, false, &coded), QStringLiteral("F is not null and (F=5)"));
    EXPECT_EQ(Compose({"=5==ACTIV", fvText, "", nullptr}, true, false, &coded),
              QStringLiteral("F is not null and (1=0)"));
    // A name no item has is in no row, as the grid's own filter reads it.
    EXPECT_EQ(Compose({"ZZZ", fvText, "", nullptr}, true, false, &items), QStringLiteral("F is not null and (1=0)"));
    // The range separator keeps its meaning on the code.
    EXPECT_EQ(Compose({"ACT/", fvText, "", nullptr}, true, false, &items), QStringLiteral("F is not null and (F>=1)"));
    // The kind is text, yet the list with codes 0 and 1 gives the COALESCE form of a yes/no term,
    // where the other lists under this kind gave a plain F=code.
    EXPECT_EQ(Compose({"DA", fvText, "", nullptr}, true, false, &yesNo),
              QStringLiteral("F is not null and (COALESCE(F,0)=1)"));
}

// The columns a term is composed for, as the server gives them.
std::unique_ptr<TMemTable> ServerColumns()
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("B"), ftBoolean);
    t->FieldDefs().Add(QStringLiteral("L"), ftLargeint);
    t->FieldDefs().Add(QStringLiteral("N"), ftFMTBcd, 4).Precision = 18;
    t->FieldDefs().Add(QStringLiteral("F"), ftFloat).Precision = 15;
    // W has the same field type as F, but its precision of 30 is more than a double can hold,
    // while the 15 digits of F fit in one.
    t->FieldDefs().Add(QStringLiteral("W"), ftFloat, 2).Precision = 30;
    t->FieldDefs().Add(QStringLiteral("T"), ftWideString, 20);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    t->FieldDefs().Add(QStringLiteral("H"), ftTime);
    // Opened only once all definitions are in place, because the tests look the fields up by name
    // in the open table. They keep the returned table in a local for as long as they use those
    // fields.
    t->Open();
    return t;
}

// Passes the column itself, so that its data type can shape or refuse the term. The name in the
// condition comes from the same field and so cannot disagree with the type. The dialect must be
// set beforehand.
QString ComposeOn(const TField* field, const char* text, int kind, bool fireDAC = false)
{
    QString condition, description;
    ComposeColumnFilter(condition, QStringLiteral("Titlu"), field->FieldName(), QString::fromUtf8(text), kind,
                        description, nullptr, fireDAC, field);
    return condition;
}

// A yes/no term reads a boolean column as its whole number and compares
// every other column as it is: a cast to a whole number would make the
// server refuse the whole list for one bigint past int, one NaN.
TEST_F(GridFilterTest, AYesNoTermCastsOnlyABooleanColumn)
{
    IsPostgreSQL = true;
    auto t = ServerColumns();
    struct TCase {
        const char* Field;
        const char* Text;
        int Kind;
        const char* Pg;
    };
    // A boolean searched as text needs both casts, B::int::VARCHAR: PostgreSQL turns true directly
    // into 'true', in which '%1%' finds nothing. The bound 9007199254740992 is 2 to the power 53
    // and must reach the SQL digit for digit.
    const TCase cases[] = {
        {"B", "DA", fvYesNo, "B is not null and (COALESCE(B::int,0)=1)"},
        {"B", "N/", fvYesNo, "B is not null and (B::int>=0)"},
        {"L", "DA", fvYesNo, "L is not null and (COALESCE(L,0)=1)"},
        {"N", "!D&!N", fvYesNo, "N is not null and ((NOT(COALESCE(N,0)=1)) AND NOT(COALESCE(N,0)=0))"},
        {"F", "?;DA", fvYesNo, "F is null or (F is not null and (COALESCE(F,0)=1))"},
        {"W", "=1", fvYesNo, "W is not null and (COALESCE(W,0)=0)"},
        // A boolean under a number's kind is its whole number too.
        {"B", ">0", fvNumber, "B is not null and (COALESCE(B::int,0)>0)"},
        {"B", "1", fvNumber, "B is not null and (B::int::VARCHAR LIKE '%1%')"},
        {"L", ">9007199254740992", fvNumber, "L is not null and (COALESCE(L,0)>9007199254740992)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ComposeOn(t->FieldByName(QString::fromLatin1(c.Field)), c.Text, c.Kind), QString::fromUtf8(c.Pg))
            << c.Field << " " << c.Text;
    // The local filter's syntax and Oracle cast nothing.
    EXPECT_EQ(ComposeOn(t->FieldByName(QStringLiteral("B")), "DA", fvYesNo, true),
              QStringLiteral("B is not null and (NVL(B,0)=1)"));
    // Switched only now, so the check above ran with PostgreSQL still selected and shows that the
    // local syntax drops the cast even then.
    IsPostgreSQL = false;
    EXPECT_EQ(ComposeOn(t->FieldByName(QStringLiteral("B")), "DA", fvYesNo),
              QStringLiteral("B is not null and (COALESCE(B,0)=1)"));
}

// A term a column cannot take is told and adds nothing: a number or a yes/no
// on a text, a date on a number or on a time of day, and on a float column
// a number no double holds (the server would refuse it there).
TEST_F(GridFilterTest, TermsAColumnCannotTakeAreRefusedAndTold)
{
    IsPostgreSQL = true;
    // The warnings a refused term brings, counted in the message holder.
    InteractiveMode = true;
    QuietAnswers = true;
    ShowMsgHolder();
    // An ASSERT, because the lines below dereference the holder; an EXPECT would let the test run
    // on into a null pointer.
    ASSERT_NE(MsgHolder(), nullptr);
    MsgHolder()->MsgMemo->clear();
    // Counts how often the warning's opening words occur in the whole memo. Messages pile up
    // there, so the loop compares the count before and after each term instead of expecting a
    // fixed number.
    const auto t = [] { return int(MsgHolder()->MsgMemo->toPlainText().count(QStringLiteral("Eroare in condit"))); };
    auto columns = ServerColumns();
    struct TCase {
        const char* Field;
        const char* Text;
        int Kind;
        bool Refused;
    };
    // The smallest positive double is about 4.9E-324, so F refuses 1E-400 as a value or a range
    // bound, but takes it without an operator, where it is only searched as text. The decimal
    // column N takes it either way. On L the limit is the number of decimal places: 0,01E-16382
    // needs 16384 and is refused, 1E-16383 needs 16383 and passes.
    const TCase cases[] = {
        {"T", "5", fvNumber, true},
        {"T", "DA", fvYesNo, true},
        {"T", "2024", fvDate, true},
        {"T", "AB", fvText, false},
        {"L", "2024", fvDate, true},
        {"H", "31.3.2024", fvDate, true},
        {"H", "10:30", fvText, false},
        {"D", "2024", fvDate, false},
        {"F", "=1E-400", fvNumber, true},
        {"F", "1E-400", fvNumber, false},
        {"F", "0/1E-400", fvNumber, true},
        {"F", "=1E-300", fvNumber, false},
        {"N", "=1E-400", fvNumber, false},
        {"L", "=0,01E-16382", fvNumber, true},
        {"L", "=1E-16383", fvNumber, false},
        // Beyond a double's range a number does not read on any column.
        {"L", ">1E400", fvNumber, true},
    };
    for (const TCase& c : cases) {
        // Taken before composing, since the warning appears during the call. A refused term must
        // both leave the condition empty and add a warning; an accepted one must do neither.
        const int before = t();
        const QString condition = ComposeOn(columns->FieldByName(QString::fromLatin1(c.Field)), c.Text, c.Kind);
        EXPECT_EQ(condition.isEmpty(), c.Refused) << c.Field << " " << c.Text << " " << condition.toStdString();
        EXPECT_EQ(t() > before, c.Refused) << c.Field << " " << c.Text;
    }
    MsgHolder()->close();
}

// A number is read exactly as the server reads the literal, whatever its
// length or form, and numbers order exactly.
TEST_F(GridFilterTest, NumbersAreReadAndOrderedExactly)
{
    // A number is its digits times ten to the exponent, with the sign apart and no zeros at either
    // end of the digits. "-12.50" is 1250 times 10^-2, which shortens to 125 and -1. Zero has no
    // digits, exponent 0 and no sign, so "-0" and "0.000" read alike.
    struct TRead {
        const char* Sql;
        bool Read;
        bool Negative;
        const char* Digits;
        int Exponent;
    };
    const TRead reads[] = {
        {"5", true, false, "5", 0},
        {"-12.50", true, true, "125", -1},
        {".5", true, false, "5", -1},
        {"5.", true, false, "5", 0},
        {"1e3", true, false, "1", 3},
        {"1E+14", true, false, "1", 14},
        {"100", true, false, "1", 2},
        {"-0", true, false, "", 0},
        {"0.000", true, false, "", 0},
        {"+0.0010", true, false, "1", -3},
        {"9007199254740993", true, false, "9007199254740993", 0},
        {"1.5e-3", true, false, "15", -4},
        {"1e", false, false, "", 0},
        {"e5", false, false, "", 0},
        {"1,5", false, false, "", 0},
        {"0x10", false, false, "", 0},
        {"1_000", false, false, "", 0},
        {"", false, false, "", 0},
        {"-", false, false, "", 0},
        {"1e99999999999", false, false, "", 0},
    };
    for (const TRead& r : reads) {
        // Declared inside the loop so that no digits of the previous number can make a failed read
        // look right.
        TFilterDecimal d;
        EXPECT_EQ(ReadFilterDecimal(QString::fromLatin1(r.Sql), d), r.Read) << r.Sql;
        // The output is compared only after a successful read; what a refused text leaves in it is
        // not part of the contract tested here.
        if (!r.Read)
            continue;
        EXPECT_EQ(d.Negative, r.Negative) << r.Sql;
        EXPECT_EQ(QByteArray(d.Digits.constData(), d.Digits.size()), QByteArray(r.Digits)) << r.Sql;
        EXPECT_EQ(d.Exponent, r.Exponent) << r.Sql;
    }
    // Gives -1, 0 or 1 as the first number is smaller, equal or larger. Both texts must be
    // readable, or the comparison would run on unread values.
    const auto order = [](const char* a, const char* b) {
        TFilterDecimal x, y;
        EXPECT_TRUE(ReadFilterDecimal(QString::fromLatin1(a), x) && ReadFilterDecimal(QString::fromLatin1(b), y));
        return CompareFilterDecimals(x, y);
    };
    // As doubles these two would be equal, since 2^53 + 1 has no double of its own; only a
    // comparison by digits tells them apart.
    EXPECT_EQ(order("9007199254740993", "9007199254740992"), 1);
    EXPECT_EQ(order("1E14", "99999999999999.9999"), 1);
    EXPECT_EQ(order("0.0001", "0.00010000000000000000001"), -1);
    EXPECT_EQ(order("-5", "-4.99999999999999999999"), -1);
    EXPECT_EQ(order("100", "1e2"), 0);
    EXPECT_EQ(order("-0", "0.0"), 0);
    EXPECT_EQ(order("-1", "0"), -1);
    // The digits of 123 begin those of 1234, so the magnitude has to decide. In the next check the
    // magnitudes are equal and the digits decide: 12 beats 1199999 although it is shorter.
    EXPECT_EQ(order("123", "1234"), -1);
    EXPECT_EQ(order("0.12", "0.1199999"), 1);
}

TEST_F(GridFilterTest, KeysAFilterCellTakes)
{
    // A result of 0 means the key is swallowed. A point typed in a number cell turns into the
    // decimal comma, while a date cell keeps it as its separator. The control keys 8 (Backspace)
    // and 27 (Escape) pass through, and a kind that is not known, such as 7, takes no digit.
    struct Case { int kind; char16_t key; char16_t result; };
    const Case cases[] = {
        {fvText, u'a', u'a'},   {fvText, u'%', 0},      {fvText, u'~', 0},      {fvText, u'}', u'}'},
        {fvText, 8, 8},         {fvText, u'ă', 0},      {fvText, u'Ș', 0},      {fvText, u'ț', 0},
        {fvText, u'ş', 0},      {fvText, u'î', 0},      {fvText, u'é', 0},      {fvYesNo, u'D', u'D'},
        {fvNumber, u'.', u','}, {fvNumber, u',', u','}, {fvNumber, u'7', u'7'}, {fvNumber, u'@', u'@'},
        {fvNumber, u'a', 0},    {fvNumber, u'?', 0},    {fvNumber, 0, 0},       {fvDate, u'.', u'.'},
        {fvDate, u'/', u'/'},   {fvDate, u',', 0},      {fvDate, 27, 27},       {7, u'1', 0},
    };
    for (const Case& c : cases) {
        // FilterFieldKey changes the key in place, so it works on a copy and the table row stays
        // constant.
        QChar key(c.key);
        FilterFieldKey(c.kind, key);
        EXPECT_EQ(key.unicode(), c.result) << c.kind << " " << int(c.key);
    }
}

TEST_F(GridFilterTest, NumericHelpers)
{
    struct Case { double value; int decimals; double expected; };
    // Halves round away from zero, so -2.5 gives -3. The value 1.005 is stored as slightly less
    // than that, so multiplying by 100 and rounding could give 1.00; the expected 1.01 follows the
    // decimal number as written.
    const Case cases[] = {{2.345, 2, 2.35}, {-2.345, 2, -2.35}, {1e-11, 2, 0}, {2.5, 0, 3}, {-2.5, 0, -3}, {1.005, 2, 1.01}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(CalcResultText(3), QStringLiteral("3"));
    EXPECT_EQ(CalcResultText(2.5), QStringLiteral("2,5"));

    bool error = false, mulDiv = false;
    EvaluateExpression(QStringLiteral("1+1"), error, mulDiv);
    EXPECT_TRUE(error); // no evaluator installed
    CalcExpressionHook = [](const QString&, bool& e, bool& m) {
        e = false;
        m = true;
        return 2.5;
    };
    EXPECT_EQ(EvaluateExpression(QStringLiteral("10/4"), error, mulDiv), 2.5);
    EXPECT_FALSE(error);
    EXPECT_TRUE(mulDiv);
    // The hook is global. Left installed, it would serve later tests too, and the check above that
    // needs no evaluator would fail if this test were repeated in the same process.
    CalcExpressionHook = nullptr;
}

using GridFilterServerTest = CompanyTest;

TEST_F(GridFilterServerTest, EveryPostgreSQLConditionPassesThePlanner)
{
    // This fixture derives from CompanyTest and not from GridFilterTest, so it has to create the
    // formats itself.
    const TProgramFormats formats;
    // Indexed by the filter kind, so the order must follow the numeric values of the fv constants:
    // text, number, date, yes/no.
    const char* columns[] = {"den", "cant", "data", "activ"};
    for (const FilterCase& c : Cases) {
        // A copy, because the shared table is constant and its placeholder column F does not exist
        // on the server.
        FilterCase onColumn = c;
        onColumn.field = columns[c.kind];
        const QString condition = Compose(onColumn, true);
        // A refused filter has no condition, and the statement would end in a bare WHERE.
        if (condition.isEmpty())
            continue;
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        // EXPLAIN makes the server parse and plan the condition without running it, which is
        // enough to bring out an unknown operator or a type mismatch.
        q.SetSQL(QStringLiteral("EXPLAIN SELECT * FROM demo.zq_filtru WHERE ") + condition);
        EXPECT_NO_THROW(q.Open()) << qPrintable(condition);
    }
    // And a few give the rows a user expects.
    struct RowsCase { const char* text; int kind; const char* codes; };
    // The expected codes imply the data: row 1 is dated 5.3.2024, row 2 falls in February 2024,
    // row 3 has neither quantity nor date, and row 4 has a date outside 2024.
    const RowsCase rows[] = {
        {"O'B", fvText, "2"},        {"SAIBA", fvText, "4"},    {"?", fvNumber, "3"},
        {"2/8", fvNumber, "2,4"},    {"02.2024", fvDate, "2"},  {"2024", fvDate, "1,2"},
        {"DA", fvYesNo, "1,4"},      {"!?", fvDate, "1,2,4"},   {"5.3.24", fvDate, "1"},
    };
    for (const RowsCase& r : rows) {
        const QString condition = Compose({r.text, r.kind, "", nullptr, columns[r.kind]}, true);
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        // The aggregate always returns one row, so the first field can be read even when nothing
        // matches. Its ORDER BY keeps the list of codes the same from run to run.
        q.SetSQL(QStringLiteral("SELECT string_agg(cod::text, ',' ORDER BY cod) FROM demo.zq_filtru WHERE ") + condition);
        q.Open();
        EXPECT_EQ(q.Fields()[0]->AsString(), QString::fromUtf8(r.codes)) << r.text;
    }
}

TEST_F(GridFilterServerTest, TheServerRunsOneStatementOnly)
{
    // Even a condition that slipped past the check could not start a second
    // statement: queries go through the extended protocol.
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    // Both statements are valid on their own, so the error can only come from sending them
    // together.
    q.SetSQL(QStringLiteral("SELECT * FROM demo.zq_filtru WHERE 1=1; DELETE FROM demo.zq_filtru"));
    EXPECT_THROW(q.Open(), EDatabaseError);
    // The exception alone would not show that the DELETE had no effect, so the table is counted
    // and must still hold its four rows.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM demo.zq_filtru")).toInt(), 4);
}
