#include "support/StateGuard.h"

#include "framework/core/FormatSettings.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <gtest/gtest.h>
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
    if (!c.Compile(cell.toUpper(), dataType, picks))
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
            EXPECT_TRUE(got.startsWith(QLatin1String("error: Eroare in conditia")))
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
