/*
 * Checks the general helpers: month lengths and names, number and text conversion, unique
 * component names, the Oracle to PostgreSQL hook and the named timers. The plain conversions are
 * driven by tables of inputs and expected results, so a new case is one more row. The last tests
 * depend on state outside the routine: widgets that are alive, objects owned by the application,
 * and the translator and counter held in global state. There the order of creating, setting and
 * checking is part of the test.
 */
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrUtils.h"
#include "platform/Exceptions.h"
#include "support/StateGuard.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(UtilsTest, CalendarHelpers)
{
    struct Case { int month, year, days; };
    // A century is a leap year only when 400 divides it, so 2000 has 29 days in February and 1900
    // has 28. A month outside 1 to 12 gives 0 days, not an error.
    const Case cases[] = {
        {2, 2000, 29}, {2, 1900, 28}, {2, 2024, 29}, {2, 2023, 28}, {1, 2023, 31}, {4, 2023, 30},
        {12, 2023, 31}, {11, 2023, 30}, {0, 2023, 0}, {13, 2023, 0}, {-1, 2023, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonthOf(c.month, c.year), c.days) << c.month << "/" << c.year;
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2100));
    // The name arrays are indexed by month number, so 11 is November and slot 0 stands for no
    // month.
    EXPECT_EQ(MonthNames[11], QStringLiteral("Noiembrie"));
    EXPECT_EQ(ShortMonthNames[11], QStringLiteral("Nov"));
    EXPECT_EQ(ShortMonthNames[0], QStringLiteral("??"));
}

TEST(UtilsTest, NumberAndTextRoutines)
{
    struct Pad { int value, width; char pad; const char* expected; };
    // The width is a minimum: 1234 in width 3 stays whole. The sign counts towards it, so -5 in
    // width 4 gets two spaces.
    const Pad pads[] = {
        {7, 3, '0', "007"}, {1234, 3, '0', "1234"}, {-5, 4, ' ', "  -5"}, {0, 0, '0', "0"}, {12, 2, '*', "12"},
    };
    for (const Pad& p : pads)
        EXPECT_EQ(IntToStrPad(p.value, p.width, QLatin1Char(p.pad)), QString::fromUtf8(p.expected)) << p.expected;

    EXPECT_EQ(RemoveChar(QLatin1Char('.'), QStringLiteral("1.234.567")), QStringLiteral("1234567"));
    EXPECT_EQ(RemoveChar(QLatin1Char('x'), QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(IntMin(3, -4), -4);
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(FloatMin(2.5, 2.25), 2.25);
    EXPECT_EQ(FloatMax(2.5, 2.25), 2.5);

    struct Conv { const char* text; int value; };
    // A leading $ means hexadecimal, and spaces around the number are accepted. $7FFFFFFF is
    // 2147483647, the largest 32-bit int.
    const Conv good[] = {{"42", 42}, {" -17 ", -17}, {"$FF", 255}, {"$7FFFFFFF", 2147483647}};
    for (const Conv& c : good)
        EXPECT_EQ(TextToInt(QString::fromUtf8(c.text)), c.value) << c.text;
    // Text that is not wholly a number raises an error and never yields a partial value; the last
    // entry has only digits but does not fit an int.
    for (const char* bad : {"", "12a", "$", "1.5", "99999999999"})
        EXPECT_THROW(TextToInt(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(UtilsTest, UniqueComponentNames)
{
    const QString name = QStringLiteral("frmUtilsTestUnique");
    EXPECT_EQ(UniqueComponentName(name), name);
    auto first = std::make_unique<QWidget>();
    first->setObjectName(name.toUpper());  // names compare without regard to case
    EXPECT_EQ(UniqueComponentName(name), name + QStringLiteral("_1"));
    auto second = std::make_unique<QWidget>();
    // With both the plain name and _1 taken, the search must go on to _2. Both widgets have to
    // stay alive until the check, since the names in use are those of existing objects.
    second->setObjectName(name + QStringLiteral("_1"));
    EXPECT_EQ(UniqueComponentName(name), name + QStringLiteral("_2"));

    QObject module(qApp);  // an object owned by the application counts too
    module.setObjectName(QStringLiteral("dmUtilsTest"));
    EXPECT_EQ(UniqueComponentName(QStringLiteral("dmUtilsTest")), QStringLiteral("dmUtilsTest_1"));
}

TEST(UtilsTest, OracleToPostgresFallsBackToTheOracleText)
{
    const QString sql = QStringLiteral("select sysdate from dual");
    EXPECT_EQ(OracleToPostgres(sql), sql);
    TStateGuard state{CoreState};
    // The translator reports success by its return value; on false the caller gets its own text
    // back, as "bad sql" shows below.
    OracleToPostgresTranslator = [](const QString& s, QString& result) {
        if (s.contains(QStringLiteral("bad")))
            return false;
        result = QStringLiteral("select CURRENT_TIMESTAMP");
        return true;
    };
    EXPECT_EQ(OracleToPostgres(sql), QStringLiteral("select CURRENT_TIMESTAMP"));
    EXPECT_EQ(OracleToPostgres(QStringLiteral("bad sql")), QStringLiteral("bad sql"));
}

TEST(UtilsTest, NamedTimersNeedTheCounterObject)
{
    StartTimeContor(QStringLiteral("DrawB"));  // no counter object: nothing happens
    StopTimeContor(QStringLiteral("DrawB"));
    // Declared outside the block so that it outlives the time ProcContor points to it, and its
    // items can be read afterwards.
    TProcTimeContor contor;
    {
        TStateGuard state{CoreState};
        ProcContor = &contor;
        StartTimeContor(QStringLiteral("DrawB"));
        StopTimeContor(QStringLiteral("DrawB"));
    }
    ASSERT_TRUE(contor.Items.contains(QStringLiteral("DrawB")));
    // Only the pair made while the counter was set is counted; the pair at the top of the test
    // left no trace.
    EXPECT_EQ(contor.Items[QStringLiteral("DrawB")].Apeluri, 1);
}
