#include "framework/core/TavrColorLightness.h"

#include <gtest/gtest.h>

TEST(ColorLightnessTest, HueSaturationLightness)
{
    struct Case { TColor color; double h, s, l; };
    const Case cases[] = {
        {0x0000FF, 0, 1, 0.5},              // red
        {0x00FF00, 1.0 / 3, 1, 0.5},        // green
        {0xFF0000, 2.0 / 3, 1, 0.5},        // blue
        {0xFF00FF, 5.0 / 6, 1, 0.5},        // magenta: hue wraps past 0
        {0x808080, 0, 0, 128.0 / 255},      // grey
        {0xFFFFFF, 0, 0, 1},
        {0x000000, 0, 0, 0},
        {0x40C0C0, 1.0 / 6, (128.0 / 255) / (2 - 256.0 / 255), 128.0 / 255},  // red = green, L above 0.5
        {-0x0000FF, 0, 1, 0.5},             // negative: its absolute value
    };
    for (const Case& c : cases) {
        double h = -1, s = -1, l = -1;
        ColorToHSL(c.color, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-3) << std::hex << c.color;
        EXPECT_NEAR(l, c.l, 1e-3) << std::hex << c.color;
        EXPECT_NEAR(s, c.s, 1e-3) << std::hex << c.color;
    }
    double h, s, l;
    ColorToHSL(TColor(0x80000000u), h, s, l);  // the most negative value must not overflow
    EXPECT_NEAR(l, 0, 1e-9);
}

TEST(ColorLightnessTest, ContrastTextColor)
{
    EXPECT_EQ(ContrastTextColor(clBlue), clWhite);
    EXPECT_EQ(ContrastTextColor(clYellow), clBlack);
    EXPECT_EQ(ContrastTextColor(clBlack), clWhite);
    EXPECT_EQ(ContrastTextColor(clWhite), clBlack);
    EXPECT_EQ(ContrastTextColor(0x808080), clBlack);  // lightness just above 0.5
    EXPECT_EQ(ContrastTextColor(0x7F7F7F), clWhite);
    // Pure hues all have HSL lightness 0.5; the text colour follows how
    // bright they look.
    EXPECT_EQ(ContrastTextColor(clRed), clWhite);
    EXPECT_EQ(ContrastTextColor(clLime), clBlack);
    EXPECT_EQ(ContrastTextColor(clAqua), clBlack);
    EXPECT_EQ(ContrastTextColor(clFuchsia), clWhite);
    EXPECT_EQ(ContrastTextColor(clNavy), clWhite);
}
