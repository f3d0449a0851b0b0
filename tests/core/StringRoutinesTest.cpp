/*
 * Pins down the small string helpers by tables and single calls. CutBetween both returns the piece
 * between two delimiters and changes the text passed to it, so its cases check the two outcomes
 * side by side.
 */
#include "framework/core/TavrStrings.h"
#include "platform/RangeError.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(StringRoutines, CutBetween)
{
    // An empty start cuts from the beginning and an empty end cuts to the end; with both empty
    // nothing is cut. Only the first match counts: "key=value=x" yields "value=x" and leaves
    // "key".
    struct {
        const char* text;
        const char* start;
        const char* end;
        const char* result;
        const char* left;
    } cases[] = {
        {"a,b,c", "", ",", "a", "b,c"},
        {"abc", "", ",", "", "abc"},
        {"x[in]y[z]", "[", "]", "in", "xy[z]"},
        {"x[in", "[", "]", "in", "in"}, // no end: the rest, and the text becomes the rest
        {"no start", "[", "]", "", "no start"},
        {"key=value=x", "=", "", "value=x", "key"},
        {"nokey", "=", "", "", "nokey"},
        {"<<a>>", "<<", ">>", "a", ""},
        {"", "[", "]", "", ""},
        {"abc", "", "", "", "abc"},
        {"A[b]", "[", "]", "b", "A"},
        {"xY", "y", "", "", "xY"}, // delimiters are matched with case
    };
    for (const auto& c : cases) {
        QString text = S(c.text);
        EXPECT_EQ(CutBetween(text, S(c.start), S(c.end)), S(c.result)) << c.text << " " << c.start << " " << c.end;
        EXPECT_EQ(text, S(c.left)) << c.text << " " << c.start << " " << c.end;
    }
}

TEST(StringRoutines, TrimPadStrip)
{
    EXPECT_EQ(TrimBoth(S(" \t\r\n a b \x01 ")), S("a b"));
    EXPECT_EQ(TrimBoth(S("\u00A0a\u00A0")), S("\u00A0a\u00A0")); // only blanks and control characters go
    EXPECT_EQ(TrimBoth(QString()), QString());

    EXPECT_EQ(PadLeftInt(7, 3, QLatin1Char('0')), S("007"));
    EXPECT_EQ(PadLeftInt(1234, 3, QLatin1Char('0')), S("1234"));
    EXPECT_EQ(PadLeftInt(-5, 4, QLatin1Char(' ')), S("  -5"));
    EXPECT_EQ(PadLeftInt(0, 0, QLatin1Char('x')), S("0"));

    EXPECT_EQ(StripChar(QLatin1Char('.'), S("1.234.567")), S("1234567"));
    EXPECT_EQ(StripChar(QLatin1Char('a'), QString(255, QLatin1Char('a'))), QString());
    // The length is what is refused, not the content: 255 characters pass, while 256 throw
    // although the character to strip does not occur.
    EXPECT_THROW(StripChar(QLatin1Char('a'), QString(256, QLatin1Char('b'))), ERangeError);
}

} // namespace
