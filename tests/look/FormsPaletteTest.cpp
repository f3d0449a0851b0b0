/*
 * Checks the nine-cell colour palette loaded from the design file and two helpers that derive
 * colours from a base colour. Loading starts from a built-in table and lays the file's readable
 * cells over it, so a missing file or a bad value leaves the initial colour. Cells are addressed
 * by column and then row, counted from 1. The helpers are tested on plain colour numbers and need
 * neither a file nor saved state.
 */
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/TavrColors.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrTitle.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
TColor Grey(int n) { return RGB(n, n, n); }

// The palette as the start-up loaded it, put back to the initial table after.
class FormsPaletteLoad : public ::testing::Test {
protected:
    TStateGuard State{LookState};
    TempExeFolder Exe;
};
} // namespace

TEST_F(FormsPaletteLoad, WithoutTheFileThePaletteIsTheInitialTable)
{
    // A changed cell, so the check fails if loading without a file leaves the palette as it was.
    FormsPaletteCell(2, 3) = 1;
    LoadFormsPalette();
    const TColor expected[3][3] = {{8437480, 11056031, 6844400}, {8421504, 9082263, 9807016}, {11111256, 11644033, 12371089}};
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            EXPECT_EQ(FormsPaletteCell(x, y), expected[x - 1][y - 1]) << x << "." << y;
}

TEST_F(FormsPaletteLoad, StoredCellsOverrideTheirInitialColours)
{
    // The file and section names are in another case than in the next test and are found all the
    // same. The $ prefix marks a hexadecimal value, so cell 2.2 is 65280.
    Exe.Write(QStringLiteral("Design.Ini"), "[zqe_forms_palette]\r\n1.3=255\r\n3.1=abc\r\n2.2=$00FF00\r\n");
    LoadFormsPalette();
    EXPECT_EQ(FormsPaletteCell(1, 3), 255);              // column 1, row 3: bottom-left
    EXPECT_EQ(FormsPaletteCell(3, 1), 11111256);         // not a number: the default
    EXPECT_EQ(FormsPaletteCell(2, 2), 0x00FF00);         // the centre cell loads like the others
    EXPECT_EQ(FormsPaletteCell(3, 3), 12371089);
    EXPECT_EQ(FormsPaletteCell(1, 1), 8437480);
}

TEST_F(FormsPaletteLoad, ReadFromTheExecutableFolderWhateverTheCurrentFolder)
{
    Exe.Write(QStringLiteral("DESIGN.INI"), "[ZQE_FORMS_PALETTE]\r\n1.1=4259584\r\n");
    // The current folder holds another palette file, which must not be read.
    QTemporaryDir elsewhere;
    const QString old = QDir::currentPath();
    {
        // The block closes the file at its end, so the text is on disk before the load.
        QFile f(elsewhere.filePath(QStringLiteral("DESIGN.INI")));
        f.open(QIODevice::WriteOnly);
        f.write("[ZQE_FORMS_PALETTE]\r\n1.1=1\r\n");
    }
    QDir::setCurrent(elsewhere.path());
    LoadFormsPalette();
    // Put back before the check, since Windows cannot remove the temporary folder while it is the
    // current one.
    QDir::setCurrent(old);
    EXPECT_EQ(FormsPaletteCell(1, 1), 4259584);
}

TEST(ColorEmphasis, EmphasizeColorCases)
{
    struct Case {
        TColor In;
        int LightDiv, DarkDiv;
        TColor Expected;
    } cases[] = {
        {clWhite, 20, 2, clWhite},                 // 765: light, already white
        {Grey(127), 20, 2, DarkenColor(Grey(127), 2)}, // 381: dark (about grey 64)
        {Grey(128), 20, 2, Grey(147)},             // 384: light, 128 + 383 / 20
        {RGB(200, 100, 83), 20, 2, RGB(222, 117, 99)}, // 383: light
        {RGB(200, 100, 82), 20, 2, DarkenColor(RGB(200, 100, 82), 2)}, // 382: dark
        {clBlack, 20, 2, clBlack},
        {clBtnFace, 20, 2, clBtnFace},             // system colours unchanged
        {Grey(100), 20, 0, Grey(100)},             // no shade with a factor of 0
        {clNone, 20, 2, clNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmphasizeColor(c.In, c.LightDiv, c.DarkDiv), c.Expected) << std::hex << c.In;
    // The table compares with DarkenColor itself, so this pins the number: half of 127 is 63.5 and
    // may be rounded either way.
    const int grey = GetRValue(EmphasizeColor(Grey(127), 20, 2));
    EXPECT_TRUE(grey == 63 || grey == 64) << grey;
}

TEST(ColorEmphasis, TextColorForCases)
{
    struct Case {
        TColor In, Expected;
    } cases[] = {
        {Grey(127), clWhite}, {Grey(128), clBlack}, {clBtnFace, clBlack},   {clWindowText, clBlack},
        {clBlack, clWhite},   {clWhite, clBlack},   {RGB(255, 0, 0), clWhite}, {RGB(255, 255, 0), clBlack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextColorFor(c.In), c.Expected) << std::hex << c.In;
}
