#include "framework/core/FormatSettings.h"
#include "framework/core/TavrDateTexts.h"

#include "support/ProgramFormats.h"

#include <gtest/gtest.h>

using CompleteDateTextTest = ProgramFormatsTest;

TEST_F(CompleteDateTextTest, CompletesTypedDates)
{
    struct Case { const char* typed; int year, month; const char* expected; };
    const Case cases[] = {
        {"15.  .    ", 2026, 3, "15.03.2026"},     // month and year from the arguments
        {"15.4.", 2026, 3, "15.04.2026"},          // one-digit month padded
        {"15.04.2024", 2026, 3, "15.04.2024"},     // complete date unchanged
        {"  15.04.2024  ", 2026, 3, "15.04.2024"}, // trimmed
        {"5.11.", 2026, 12, "5.11.2026"},          // the day is not padded
        {"15..", 2026, 12, "15.12.2026"},          // two-digit month argument
        {"15.04.26", 2026, 3, "15.04.26"},         // a typed short year is kept
        {"15.4", 2026, 3, "15.04.2026"},           // no second separator: the rest is the month
        {"15", 2026, 3, "15.03.2026"},             // no separator: the text is the day
        {"15.04.2024 10:30", 2026, 3, "15.04.2024 10:30"}, // typed year before a time part kept
        {"15.  .     10:30", 2026, 3, "15.03.2026 10:30"}, // missing parts before a time part
        {"15.04.20   10:30", 2026, 3, "15.04.20 10:30"},
        {" .  .    ", 2026, 3, ""},                // separators and blanks only
        {"", 2026, 3, ""},
        {".04.2024", 2026, 3, ".04.2024"},         // starts with the separator: left alone
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.typed);
        CompleteDateText(text, c.year, c.month);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << '"' << c.typed << '"';
    }
}

TEST_F(CompleteDateTextTest, TextStartingWithTheSeparatorKeepsItsBlanks)
{
    QString text = QStringLiteral("  .04.2024 ");
    CompleteDateText(text, 2026, 3);
    EXPECT_EQ(text, QStringLiteral("  .04.2024 "));
}

TEST_F(CompleteDateTextTest, FollowsTheDateSeparatorOfTheFormatSettings)
{
    FormatSettings().DateSeparator = QLatin1Char('/');
    QString text = QStringLiteral("7/3/");
    CompleteDateText(text, 2025, 1);
    EXPECT_EQ(text, QStringLiteral("7/03/2025"));
}

TEST_F(CompleteDateTextTest, ATypedDayBringsTheMonthAndYearOfABlankMask)
{
    struct Case {
        const char* shown;
        bool completed;
        const char* expected;
    };
    const Case cases[] = {
        {"0 .  .    ", true, "0 .07.2025"}, // the first digit is enough
        {"05.  .    ", true, "05.07.2025"},
        {"05.  .       :  ", true, "05.07.2025 00:00"}, // a blank time part becomes midnight
        {"05.  .     10:30", true, "05.07.2025 10:30"}, // a typed time stays
        {"  .  .    ", false, "  .  .    "},            // nothing typed yet
        {"05.1 .    ", false, "05.1 .    "},            // the month has begun
        {"05.  .2 ", false, "05.  .2 "},                // shorter than a date
        {"05.07.2024", false, "05.07.2024"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.shown);
        EXPECT_EQ(CompleteTypedMonthYear(text, 2025, 7), c.completed) << '"' << c.shown << '"';
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << '"' << c.shown << '"';
    }
}
