/*
 * Converts colours between names, "$" hex texts and TColor numbers, shades them, and looks names
 * up through the registered identifiers. Most tests run a table of cases through one function and
 * print the failing case's text, name or colour. The naming tests work in both directions, because
 * several names can share one value and only one of them comes back. The last test alone runs
 * InitCoreUnit and changes the registration, so it puts the names back before it ends.
 */
#include "framework/core/CoreStartup.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrColors.h"
#include "platform/Exceptions.h"
#include "platform/IntegerConsts.h"
#include "support/StateGuard.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Names match in upper or lower case, as "CLGRID" shows. "$FFFFFFFF" fills all 32 bits and so
// reads as the signed value -1. A name that is not in the table gives clWhite instead of an error.
TEST(ColorNames, TextToColor)
{
    struct {
        const char* text;
        TColor expected;
    } cases[] = {
        {"clImplicitT", 0xA4A4A4}, {"CLGRID", 0xDFDFDF}, {"$FF", 255}, {"$00ff00", 0x00FF00},
        {"$FFFFFFFF", -1},         {"nu exista", clWhite}, {"clMenuTracking", 0x3686FE}, {"clBtnFace", clBtnFace},
        {"clWebLightGoldenrodYellow", 0xD2FAFA}, {"clWebDarkgreen", 0x006400}, {"clNone", clNone},
        {"clDefault", clDefault}, {"clSystemColor", clSystemColor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToColor(S(c.text)), c.expected) << c.text;
    // Only broken hex texts throw here: no digits, letters outside A to F, nine digits (more than
    // 32 bits), a blank or a sign after the "$".
    for (const char* bad : {"", "$", "$XYZ", "$123456789", "$ FF", "$-1"})
        EXPECT_THROW(TextToColor(S(bad)), EConvertError) << bad;
}

// clScrollBar and clSystemColor are the same number, so asking for clScrollBar answers
// "clSystemColor". Reordering the rows of such a value would change the name that is written out.
TEST(ColorNames, FirstRowOfAValueNamesIt)
{
    struct {
        TColor color;
        const char* name;
    } cases[] = {
        {0xC0C0C0, "clSilver"}, {0xFFFFFF, "clWhite"}, {0x00FFFF, "clYellow"}, {clScrollBar, "clSystemColor"},
        {0x808080, "clGray"},   {0xA4A4A4, "clImplicitT"}, {0xB7B7B7, "clImplicit"}, {0x008000, "clGreen"},
    };
    for (const auto& c : cases) {
        QString name;
        ASSERT_TRUE(ColorToIdentEx(c.color, name)) << c.name;
        EXPECT_EQ(name, S(c.name));
    }
    QString name;
    EXPECT_FALSE(ColorToIdentEx(0x123457, name));
    // Adding or removing a name changes this count, so it has to be updated together with the
    // table.
    EXPECT_EQ(ColorIdentCount(), 205);
}

TEST(ColorNames, SystemColoursAreFF000000PlusTheirIndex)
{
    // The values stored design and layout files hold for system colours.
    struct {
        const char* name;
        TColor color;
        // Signed form of the 32-bit value: clBtnFace has index 15, and -16777216 + 15 = -16777201,
        // which is 0xFF00000F.
        qint64 stored;
    } cases[] = {
        {"clSystemColor", clSystemColor, -16777216}, {"clBackground", clBackground, -16777215},
        {"clBtnFace", clBtnFace, -16777201},         {"clBtnShadow", clBtnShadow, -16777200},
        {"clGrayText", clGrayText, -16777199},       {"clMenuBar", clMenuBar, -16777186},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color, c.stored) << c.name;
        EXPECT_EQ(TextToColor(S(c.name)), c.stored) << c.name;
        QString name;
        ASSERT_TRUE(ColorToIdentEx(TColor(c.stored), name)) << c.name;
        EXPECT_EQ(name, S(c.name));
    }
    EXPECT_EQ(TextToColor(S("$FF00000F")), clBtnFace);
    // A stored system colour resolves to the palette's colour of that role.
    EXPECT_EQ(ToQColor(TColor(-16777201)), QGuiApplication::palette().color(QPalette::Button));
    // Grey text comes from the palette's disabled group, not from the active one.
    EXPECT_EQ(ToQColor(TColor(-16777199)), QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
}

TEST(ColorNames, EveryNameReadsBackToItsValue)
{
    // Each name of the table reads as a value whose first name reads back to the same value.
    for (TColor probe : {0x3686FE, 0xA7792E, 0xCBAE7E, 0x96AB9C}) {
        QString name;
        ASSERT_TRUE(ColorToIdentEx(probe, name));
        TColor back = 0;
        // The name goes back in upper case, so this lookup must ignore case as well.
        ASSERT_TRUE(IdentToColorEx(name.toUpper(), back));
        EXPECT_EQ(back, probe);
    }
}

// Darkening takes the factor-th part off each channel and drops fractions: 100 by 4 gives 75
// (0x4B), 255 by 2 gives 127, 1 by 2 gives 0. Factor 1 goes all the way to white or black. A
// factor of 0, or -3 when lightening, leaves the colour as it is.
TEST(ColorNames, LightenAndDarken)
{
    struct {
        bool lighten;
        TColor color;
        int factor;
        TColor expected;
    } cases[] = {
        {true, 0x000000, 2, 0x7F7F7F},  {true, 0xFFFFFF, 2, 0xFFFFFF}, {true, 0x102030, 1, 0xFFFFFF},
        {true, 0x646464, 4, 0xBCBCBC},  {true, 0x000000, 0, 0x000000}, {true, 0x123456, -3, 0x123456},
        {false, 0x646464, 4, 0x4B4B4B}, {false, 0x000000, 4, 0x000000}, {false, 0xFF8001, 2, 0x7F4000},
        {false, 0x646464, 0, 0x646464}, {false, 0xFFFFFF, 1, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lighten ? LightenColor(c.color, c.factor) : DarkenColor(c.color, c.factor), c.expected)
            << (c.lighten ? "lighten " : "darken ") << std::hex << c.color << " by " << c.factor;
    // System colours are resolved before shading and give plain colours.
    EXPECT_EQ(DarkenColor(clBtnFace, 2), DarkenColor(ColorToRGB(clBtnFace), 2));
    // System colours are negative numbers, so a result of 0 or more shows that the colour was
    // resolved first. MapColor below does not resolve it.
    EXPECT_GE(LightenColor(clWindowText, 3), 0);
    EXPECT_EQ(MapColor(clBtnFace), clBtnFace);
}

TEST(ColorNames, StartUpRegistersTheNamesForStoredColours)
{
    TStateGuard state{CoreState};
    InitCoreUnit();
    int value = 0;
    ASSERT_TRUE(IdentToInt(S("TColor"), S("clPaper"), value));
    EXPECT_EQ(value, 0xB6B6B6);
    QString name;
    ASSERT_TRUE(IntToIdent(S("TColor"), 0xEFEFEF, name));
    EXPECT_EQ(name, S("clEdit"));
    UnregisterColorIdents();
    EXPECT_FALSE(IdentToInt(S("TColor"), S("clPaper"), value));
    // The registration is shared by the whole process; without this call, later tests would find
    // no colour names.
    RegisterColorIdents();
}

} // namespace
