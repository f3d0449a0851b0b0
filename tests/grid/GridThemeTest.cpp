// The theme reaches the grid: its surfaces, each column's colours and the
// title fonts, readable afterwards and given back whole by a revert.
#include "GridTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "look/LookTestSupport.h"
#include "platform/Colors.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {
// Both colours are turned into RGB before the ratio is taken.
double Contrast(TColor fore, TColor back) { return ContrastRatio(ColorToRGB(fore), ColorToRGB(back)); }
} // namespace

TEST(GridTheme, TheDarkThemeReachesTheGridAndItsColumnsAndIsRevertedWhole)
{
    // Declared before the theme scope, the guard is destroyed after it, so the scope ends first.
    TStateGuard state{CoreState, LookState};
    TThemeModeScope theme(TTavrThemeMode::Dark);
    QWidget form;
    auto table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    // The form is the grid's parent and deletes it.
    auto* grid = new TTavrDBGrid(&form);
    grid->SetDataSource(&source);
    form.resize(420, 200);
    form.show();
    // Stops the test here if no columns were made, since column 0 is read below.
    ASSERT_GT(grid->Columns().Count(), 0);
    // These values must be taken before the theme is applied, as they are what the revert is
    // measured against.
    const TColor color = grid->Color(), fixed = grid->FixedColor();
    const TColumn* col = grid->Column(0);
    const TColor back = col->Color(), font = col->FontColor, titleBack = col->Title()->Color,
                 titleFont = col->Title()->FontColor;

    ThemeApplyTo(&form, true);
    // Just the lowest byte of the colour is tested: 0x7F passes and 0x80 fails.
    EXPECT_LT(ColorToRGB(grid->Color()) & 0xFF, 0x80) << "the grid's surface is dark";
    EXPECT_NE(col->Color(), back);
    // The theme's exact colours are left open; text must only reach a contrast of 3.0 with its own
    // background.
    EXPECT_GE(Contrast(col->FontColor, col->Color()), 3.0);
    EXPECT_GE(Contrast(col->Title()->FontColor, col->Title()->Color), 3.0);

    ThemeRevert(&form);
    EXPECT_EQ(grid->Color(), color);
    EXPECT_EQ(grid->FixedColor(), fixed);
    EXPECT_EQ(col->Color(), back);
    EXPECT_EQ(col->FontColor, font);
    EXPECT_EQ(col->Title()->Color, titleBack);
    EXPECT_EQ(col->Title()->FontColor, titleFont);
}
