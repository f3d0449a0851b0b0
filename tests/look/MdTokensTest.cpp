/*
 * Checks the design tokens from their table to the painters that draw with them. The tokens are
 * globals, reached both by name and through the pointer in their table row, so a change made one
 * way shows in the other. The expected table is the yardstick for defaults and ranges. Later tests
 * write small ini files to a temporary folder, load them and look at the globals. Tests change
 * tokens without putting them back and rely on the fixture's state guard for that.
 */
#include "framework/look/MdPainters.h"
#include "framework/look/MdSoft.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrButtonFaces.h"
#include "MdTestSupport.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using MdTokensTest = MdTokenDefaults;

struct TokenDefault {
    const char* Key;
    int Default, Lo, Hi;
};
// Rows stand in the order of the real table, because the tests pair the two by index. A token
// added or moved there needs the same change here.
const TokenDefault kExpected[] = {
    {"RAD_FIELD", 4, 0, 24},         {"RAD_PANEL", 8, 0, 24},         {"RAD_BTN", 6, 0, 24},
    {"RAD_BTN_SMALL", 4, 0, 24},     {"RAD_TAB", 8, 0, 24},           {"RAD_WINDOW", 8, 0, 24},
    {"FRAME_NEUTRAL", 34, 0, 100},   {"FRAME_HOVER", 55, 0, 100},     {"FRAME_FOCUS", 78, 0, 100},
    {"FRAME_DISABLED", 18, 0, 100},  {"FRAME_PANEL", 24, 0, 100},     {"FRAME_PANEL_LOWERED", 62, 0, 100},
    {"BTN_GHOST_NORMAL", 6, 0, 100}, {"BTN_GHOST_HOVER", 11, 0, 100}, {"BTN_GHOST_DOWN", 18, 0, 100},
    {"BTN_GHOST_DISABLED", 3, 0, 100}, {"BTN_GHOST_EDGE", 22, 0, 100}, {"BTN_HOVER_ON_DARK", 12, 0, 100},
    {"BTN_HOVER_ON_LIGHT", 6, 0, 100}, {"BTN_DOWN", 14, 0, 100},      {"BTN_DISABLED", 60, 0, 100},
    {"BTN_EDGE", 30, 0, 100},        {"BTN_FOCUS", 55, 0, 100},       {"BTN_STYLE", 0, 0, 6},
    {"BTN_SUNKEN", 180, 0, 180},     {"TAB_INACTIVE", 40, 0, 100},    {"TAB_HOT", 75, 0, 100},
    {"TAB_DISABLED", 20, 0, 100},    {"TAB_EDGE", 55, 0, 100},        {"TAB_ACTIVE_EDGE", 85, 0, 100},
    {"TAB_PAGE_EDGE", 70, 0, 100},
};

TEST_F(MdTokensTest, TableHoldsEveryTokenInOrderWithItsRangeAndDefault)
{
    MdInitTokens();
    const std::vector<TMdTokDef>& table = MdTokenTable();
    // Must stop the test on a mismatch: the loop runs over the real table and would read past the
    // end of the expected rows if that table were longer.
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Key, QLatin1String(kExpected[i].Key));
        EXPECT_EQ(table[i].Lo, kExpected[i].Lo) << kExpected[i].Key;
        EXPECT_EQ(table[i].Hi, kExpected[i].Hi) << kExpected[i].Key;
        // P points at the live global, so this compares the current value and holds only while
        // nothing in the test has changed a token.
        EXPECT_EQ(*table[i].P, kExpected[i].Default) << kExpected[i].Key;
        EXPECT_FALSE(table[i].Info.isEmpty());
    }
    MdInitTokens(); // a second call adds nothing
    EXPECT_EQ(MdTokenTable().size(), std::size(kExpected));
}

TEST_F(MdTokensTest, DefaultsRestoreEveryTokenButLeaveTheme)
{
    MdInitTokens();
    // One above the range can't be a default, while Hi itself can: BTN_SUNKEN has 180 for both.
    // RAD_BTN, for instance, goes to 25 and must come back as 6.
    for (const TMdTokDef& row : MdTokenTable())
        *row.P = row.Hi + 1;
    // THEME has no row in the table, so the loop above doesn't touch it.
    THEME = 1;
    MdDefaultTokens();
    for (size_t i = 0; i < std::size(kExpected); ++i)
        EXPECT_EQ(*MdTokenTable()[i].P, kExpected[i].Default) << kExpected[i].Key;
    EXPECT_EQ(THEME, 1);
}

// Codes -1 to -6 give the radius tokens in table order, so -3 yields RAD_BTN's 6. Zero and above
// is the radius itself, without the tokens' limit of 24, and a code below -6 gives 0.
TEST_F(MdTokensTest, RadiusCodes)
{
    struct {
        int Code, Radius;
    } cases[] = {{-1, 4}, {-2, 8}, {-3, 6}, {-4, 4}, {-5, 8}, {-6, 8}, {5, 5}, {0, 0}, {-7, 0}, {-20, 0}, {40, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(MdRadius(c.Code), c.Radius) << c.Code;
    // The code is resolved at each call, so a changed token takes effect at once.
    RAD_BTN = 13;
    EXPECT_EQ(MdRadius(-3), 13);
}

TEST_F(MdTokensTest, SoftThemeOnlyForOne)
{
    // Only the first element names its type; the list's type is deduced from it and the bare
    // braces follow.
    for (auto [theme, soft] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        THEME = theme;
        EXPECT_EQ(MdIsSoftTheme(), soft) << theme;
    }
}
// Out-of-range numbers go to the nearer limit: 99 becomes 24 and -3 becomes 0. The file also shows
// that keys match in any case, blanks around key and value are dropped, and $10 is read as
// hexadecimal 16.
TEST_F(MdTokensTest, LoadClampsEveryValueToItsRange)
{
    TempExeFolder dir;
    dir.Write("tokens.ini", "[TOKENS]\r\nRAD_BTN=99\r\nrad_field=-3\r\nBTN_SUNKEN=250\r\nBTN_STYLE=7\r\n"
                            "TAB_HOT = 12 \r\nTAB_EDGE=$10\r\nTAB_INACTIVE=abc\r\nBTN_EDGE=\r\n"
                            "[OTHER]\r\nRAD_PANEL=1\r\n");
    BTN_EDGE = 77; // a blank value leaves the current value, not the default
    ASSERT_TRUE(MdLoadTokens(dir.File("tokens.ini")));
    EXPECT_EQ(RAD_BTN, 24);
    EXPECT_EQ(RAD_FIELD, 0);
    EXPECT_EQ(BTN_SUNKEN, 180);
    EXPECT_EQ(BTN_STYLE, 6);
    EXPECT_EQ(TAB_HOT, 12);
    EXPECT_EQ(TAB_EDGE, 16);
    EXPECT_EQ(TAB_INACTIVE, 40); // not a number
    EXPECT_EQ(BTN_EDGE, 77);
    EXPECT_EQ(RAD_PANEL, 8);     // other sections are not read
    EXPECT_EQ(MdRadius(-3), 24);
    EXPECT_EQ(MdTokenTable().size(), std::size(kExpected));
}

// THEME is not clamped like the tokens; a bad value keeps the current one. The starting values
// make a clamp visible: 2 would turn 0 into 1, and -1 would turn 1 into 0.
TEST_F(MdTokensTest, LoadTakesThemeOnlyWhenZeroOrOne)
{
    TempExeFolder dir;
    struct {
        const char* Value;
        int Before, After;
    } cases[] = {{"1", 0, 1}, {"0", 1, 0}, {"2", 0, 0}, {"-1", 1, 1}, {"x", 1, 1}, {"", 0, 0}};
    for (const auto& c : cases) {
        dir.Write("t.ini", QByteArray("[TOKENS]\nTHEME=") + c.Value + "\n");
        THEME = c.Before;
        ASSERT_TRUE(MdLoadTokens(dir.File("t.ini")));
        EXPECT_EQ(THEME, c.After) << c.Value;
    }
    THEME = 0;
    dir.Write("t.ini", "[TOKENS]\nTHEME=1\n");
    MdLoadTokens(dir.File("t.ini"));
    EXPECT_TRUE(MdIsSoftTheme());
}

// THEME=1 read from the token file hands each painter to its soft
// counterpart: what the painter draws is what the soft routine draws, and a
// file with THEME=0 gives the flat look back.
TEST_F(MdTokensTest, AThemeOfOneFromTheFileHandsEveryPainterToTheSoftLook)
{
    const TColor back = clWhite, face = RGB(40, 90, 200);
    using Draw = std::function<void(QPainter&)>;
    // Both calls of a pair use the same rectangle and colours, as whole images are compared. The
    // radii needn't agree: a panel asked for 8 is expected to match a soft one of 12.
    const struct {
        const char* Painter;
        Draw Framework, Soft;
    } cases[] = {
        {"button", [&](QPainter& p) { MdDrawButton(p, QRect(2, 2, 40, 30), back, face, 0, true, -1, -3, false); },
         [&](QPainter& p) { MdSoftButton(p, QRect(2, 2, 40, 30), back, face, 0, true, MdRadius(-3)); }},
        {"tab", [&](QPainter& p) { MdDrawTab(p, QRect(2, 2, 40, 30), 31, back, face, clBlack, true, false, true, true, -5, 0); },
         [&](QPainter& p) { MdSoftTab(p, QRect(2, 2, 40, 30), 31, back, true, false, true); }},
        {"panel", [&](QPainter& p) { MdDrawPanel(p, QRect(2, 2, 40, 30), back, face, clBlack, 8, MdAllCorners); },
         [&](QPainter& p) { MdSoftPanel(p, QRect(2, 2, 40, 30), back, face, 12, MdAllCorners); }},
        {"check box", [&](QPainter& p) { PaintCheckGlyph(p, QRect(2, 2, 20, 20), clWhite, face, back, 3, 1, clBlack, false); },
         [&](QPainter& p) { MdSoftCheck(p, QRect(2, 2, 20, 20), back, face, true, false, 1, clBlack, false); }},
        {"rounded box", [&](QPainter& p) { PaintRoundBox(p, QRect(2, 2, 40, 20), face, back, 6, true, 0); },
         [&](QPainter& p) { MdSoftPill(p, QRect(2, 2, 40, 20), face, back, 6); }},
    };
    TempExeFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Painter);
        // Drawn by calling the soft routine directly, as the reference for both themes. A painter
        // that ignored THEME would fail one of the two comparisons below.
        const QImage soft = Paint(50, 40, back, c.Soft);
        dir.Write("t.ini", "[TOKENS]\nTHEME=1\n");
        ASSERT_TRUE(MdLoadTokens(dir.File("t.ini")));
        EXPECT_EQ(Paint(50, 40, back, c.Framework), soft);
        dir.Write("t.ini", "[TOKENS]\nTHEME=0\n");
        ASSERT_TRUE(MdLoadTokens(dir.File("t.ini")));
        EXPECT_NE(Paint(50, 40, back, c.Framework), soft);
    }
}

TEST_F(MdTokensTest, LoadOfAnEmptySectionOrNoFileChangesNothing)
{
    TempExeFolder dir;
    // Differs from the default of 8, so a load that reset the tokens would show.
    RAD_TAB = 3;
    THEME = 1;
    dir.Write("empty.ini", "[TOKENS]\n");
    EXPECT_TRUE(MdLoadTokens(dir.File("empty.ini")));
    EXPECT_EQ(RAD_TAB, 3);
    EXPECT_EQ(THEME, 1);
    EXPECT_FALSE(MdLoadTokens(QString()));
    EXPECT_FALSE(MdLoadTokens(dir.File("missing.ini")));
    EXPECT_FALSE(MdLoadTokens(dir.Path())); // a folder is not a token file
    EXPECT_EQ(RAD_TAB, 3);
}

// Outside Windows a backslash is an ordinary file-name character, so the file is found only if the
// loader converts the separators.
TEST_F(MdTokensTest, LoadAcceptsBackslashesInTheName)
{
    TempExeFolder dir;
    dir.Write("ZQE/ZQEDesign.ini", "[TOKENS]\nRAD_TAB=11\n");
    EXPECT_TRUE(MdLoadTokens(dir.Path() + "\\ZQE\\ZQEDesign.ini"));
    EXPECT_EQ(RAD_TAB, 11);
}
} // namespace
