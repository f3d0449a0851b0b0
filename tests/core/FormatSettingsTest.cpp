/*
 * Writes and reads dates and numbers by the program's own format settings: day first with dots, a
 * decimal comma and "." between thousands. The fixture supplies those settings. The number and
 * mask checks are plain functions, because two tests call them: one under the usual locale and one
 * where the C library itself uses a comma. Both must give the same texts.
 */
#include "framework/core/FormatSettings.h"
#include "platform/Exceptions.h"

#include "support/ProgramFormats.h"

#include <gtest/gtest.h>

using FormatSettingsTest = ProgramFormatsTest;

// "mm" is the month unless it follows an hour, so "yyyymmdd" gives 03 and "hh:mm" gives 05; "nn"
// is minutes everywhere. Day and month have one digit here so that padding shows: "dd" gives 07,
// "d" gives 7.
TEST_F(FormatSettingsTest, DateTimeTokens)
{
    const QDateTime v(QDate(2026, 3, 7), QTime(14, 5, 9, 42));
    struct Case { const char* format; const char* expected; };
    const Case cases[] = {
        {"dd/mm/yyyy", "07.03.2026"},
        {"d/m/yy", "7.3.26"},
        {"hh:nn:ss", "14:05:09"},
        {"hh:mm", "14:05"},                 // "mm" right after an hour is minutes
        {"yyyymmdd_hhnnss", "20260307_140509"},
        {"dd.mm.yyyy hh:nn", "07.03.2026 14:05"},
        {"h:nn am/pm", "2:05 pm"},
        {"'Data' dd", "Data 07"},
        {"zzz", "042"},
        {"ddddd", "07.03.2026"},
        {"mmm mmmm ddd", "Mar March Sat"},
        {"c", "07.03.2026 14:05:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.expected)) << c.format;
}

TEST_F(FormatSettingsTest, DateParsingFollowsTheShortDateOrder)
{
    // An invalid QDate marks a text that must be refused, so one column holds both the result and
    // the expected success.
    struct Case { const char* text; QDate expected; };
    const Case cases[] = {
        {"07.03.2026", QDate(2026, 3, 7)},
        {"7/3/2026", QDate(2026, 3, 7)},
        {" 31.12.1999 ", QDate(1999, 12, 31)},
        {"29.02.2024", QDate(2024, 2, 29)},
        {"29.02.2023", QDate()},
        {"32.01.2026", QDate()},
        {"aa.01.2026", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        QDate d;
        const bool ok = TryStrToDate(QString::fromUtf8(c.text), d);
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        if (ok) {
            EXPECT_EQ(d, c.expected) << c.text;
        }
    }
    // The throwing form refuses the same dates as the Try form; April has only 30 days.
    EXPECT_THROW(StrToDate(QStringLiteral("31.04.2026")), EConvertError);
    QDateTime dt;
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("07.03.2026 14:05"), dt));
    EXPECT_EQ(dt, QDateTime(QDate(2026, 3, 7), QTime(14, 5)));
}

namespace {

void ExpectNumbersWithTheProgramSeparators()
{
    EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatToStr(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(FloatToStr(-0.0), QStringLiteral("0")); // "-0" would read back as 0
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E+20"));
    EXPECT_EQ(FloatToStr(-1.5e-7), QStringLiteral("-1,5E-07"));
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3")); // 15 significant digits
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1234,25")), 1234.25);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("+1,5E3")), 1500);
    // Too small a number quietly becomes 0, while one too large for a double, 1E400 below, is
    // refused.
    EXPECT_EQ(StrToFloat(QStringLiteral("1E-400")), 0.0);
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1234.25"), v)); // "." is the thousand separator here
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("12a"), v));
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1E400"), v));
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("+-1"), v));
    // The value does not fit 32 bits, so the default comes back instead of a cut-off number.
    EXPECT_EQ(StrToIntDef(QStringLiteral("99999999999"), -1), -1);
    // This is 2^53 + 1, which a double cannot hold, so the text must not be read by way of
    // floating point.
    EXPECT_EQ(StrToInt64(QStringLiteral("9007199254740993")), 9007199254740993LL);
}

// In the mask "," and "." have fixed roles, and the output uses the program's separators. The
// sections are for positive, negative and zero values: -3.456 takes the second and loses its minus
// sign, giving "(3,46)". -0.004 rounds to zero and shows no sign. 2.675 is stored slightly below
// its written value, so the decimal digits have to be rounded, not the binary number. 1e20 is
// beyond 64-bit integers.
void ExpectFormatFloatMasks()
{
    struct Case { const char* format; double value; const char* expected; };
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -0.004, "0,00"},
        {"#,##0.00", -12.5, "-12,50"},
        {"#,##0.###", 1234.5, "1.234,5"},
        {"#,##0", 1234.5, "1.235"},
        {"0.000", 3.25, "3,250"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2.0, "2"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"0.00;(0.00);zero", -3.456, "(3,46)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00", 2.675, "2,68"}, // half rounds away from zero
        {"0.00E+00", 12345, "1,23E+04"},
        {"0 'lei'", 15, "15 lei"},
        {"0", 1e20, "100000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
}

} // namespace

TEST_F(FormatSettingsTest, NumbersUseTheProgramSeparators) { ExpectNumbersWithTheProgramSeparators(); }

TEST_F(FormatSettingsTest, FormatFloatMasks) { ExpectFormatFloatMasks(); }

// The same on the desktop the users run, where the C library's locale
// writes and reads a decimal comma: the program's separators decide alone.
using RomanianDesktopFormats = ProgramFormatsTest;

TEST_F(RomanianDesktopFormats, NumbersAndMasksReadAndWriteAsInTheCLocale)
{
    // Ends the test if this fails, since the checks below would then say nothing about a locale
    // with a decimal comma.
    ASSERT_TRUE(OnRomanianDesktop());
    ExpectNumbersWithTheProgramSeparators();
    ExpectFormatFloatMasks();
}
