/*
 * Checks which font names are kept and which are replaced by "Segoe UI", and that the grid's font
 * size follows the large font switch.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrFonts.h"
#include "support/StateGuard.h"

#include <QFont>
#include <gtest/gtest.h>

// Symbol and barcode fonts keep their names, because another font would show their characters as
// different signs. A kept name comes back unchanged, blanks included.
TEST(FontsTest, KeptAndNormalizedFontNames)
{
    struct Case { const char* name; const char* normalized; };
    const Case cases[] = {
        {" Wingdings 3 ", " Wingdings 3 "},
        {"Free 3 of 9 Extended", "Free 3 of 9 Extended"},
        {"Symbol", "Symbol"},
        {"ZQE", "ZQE"},
        {"Segoe MDL2 Assets", "Segoe MDL2 Assets"},
        {"Libre Barcode 128", "Libre Barcode 128"},
        {"OCR-B", "OCR-B"},
        {"Arial", "Segoe UI"},
        {"Symbolic", "Segoe UI"},  // only the exact name "symbol" is kept
        {"", ""},
        {"   ", "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeFontName(QString::fromUtf8(c.name)), QString::fromUtf8(c.normalized)) << c.name;
}

TEST(FontsTest, GridFontSizeFollowsLargeFontMode)
{
    QFont font;
    // Runs before anything is switched, so it relies on large font mode being off by default.
    SetGridFontSize(nullptr, font);
    EXPECT_EQ(font.pointSize(), 8);
    // Taken before the two settings change, so that the change stays inside this test.
    TStateGuard state{CoreState};
    LargeFontMode = true;
    BigFontSize = 11;
    SetGridFontSize(nullptr, font);
    EXPECT_EQ(font.pointSize(), 11);
}

