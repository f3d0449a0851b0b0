/*
 * Checks the colour arithmetic against fixed values: blending, lightening and darkening,
 * brightness with its matching text colour, and closeness. The tests share no state and can run in
 * any order.
 */
#include "framework/look/MdColors.h"
#include "MdTestSupport.h"

#include <gtest/gtest.h>

namespace {
struct MixCase {
    TColor C1, C2;
    int Pct;
    TColor Expected;
};

TEST(MdColors, MixBlendsPerChannelAndTruncatesTowardZero)
{
    // The row with 33 percent shows the channels moving separately: red goes from 200 down by 66
    // to 134, green stays at 10, and blue rises by 84.15, cut to 84.
    const MixCase cases[] = {
        {clBlack, clWhite, 50, Grey(127)},
        {clBlack, clWhite, 0, clBlack},
        {clBlack, clWhite, 100, clWhite},
        {clBlack, clWhite, 150, clWhite},                      // clamped to 100
        {clBlack, clWhite, -20, clBlack},                      // clamped to 0
        {RGB(200, 10, 0), RGB(0, 10, 255), 33, RGB(134, 10, 84)},
        {Grey(10), Grey(0), 15, Grey(9)},                      // 10 - 1.5: toward zero gives 9, not 8
        {RGB(1, 2, 3), RGB(1, 2, 3), 77, RGB(1, 2, 3)},
    };
    for (const MixCase& c : cases)
        EXPECT_EQ(MdMix(c.C1, c.C2, c.Pct), c.Expected) << std::hex << c.C1 << " " << c.C2 << " " << std::dec << c.Pct;
}

TEST(MdColors, LightenAndDarkenGoTowardWhiteAndBlack)
{
    // Half of the way from 100 to 255 is 77.5, and the sum of 177.5 is cut to 177.
    EXPECT_EQ(MdLighten(Grey(100), 50), Grey(177));
    EXPECT_EQ(MdDarken(Grey(100), 50), Grey(50));
    EXPECT_EQ(MdLighten(RGB(0, 100, 200), 0), RGB(0, 100, 200));
    EXPECT_EQ(MdDarken(RGB(0, 100, 200), 100), clBlack);
}

TEST(MdColors, SystemColoursAreResolvedBeforeArithmetic)
{
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(MdMix(clBtnFace, clBtnFace, 40), face);
    EXPECT_EQ(MdLuma(clBtnFace), MdLuma(face));
    EXPECT_TRUE(MdColorsNear(clBtnFace, face, 0));
    EXPECT_GE(MdMix(clBtnFace, clWhite, 100), 0); // a plain colour, never a system value
}

TEST(MdColors, LumaAndReadableText)
{
    // The pure colours give 76, 149 and 29, which add up to 254, yet white must give 255. So the
    // weighted channels have to be summed before the fraction is cut.
    struct {
        TColor C;
        int Luma;
        TColor Text;
    } cases[] = {
        {clBlack, 0, clWhite},
        {clWhite, 255, 0x222222},
        {Grey(140), 140, clWhite},   // the threshold itself is dark
        {Grey(141), 141, 0x222222},
        {RGB(255, 0, 0), 76, clWhite},
        {RGB(0, 255, 0), 149, 0x222222},
        {RGB(0, 0, 255), 29, clWhite},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MdLuma(c.C), c.Luma) << std::hex << c.C;
        EXPECT_EQ(MdTextOn(c.C), c.Text) << std::hex << c.C;
    }
}

TEST(MdColors, NearSumsChannelDifferences)
{
    EXPECT_TRUE(MdColorsNear(Grey(16), Grey(20), 12));  // distance 12
    EXPECT_FALSE(MdColorsNear(Grey(16), Grey(21), 12)); // distance 15
    EXPECT_TRUE(MdColorsNear(RGB(0, 0, 0), RGB(12, 0, 0), 12));
    // The larger colour comes first here and second in the line above, so the differences must
    // count without their sign.
    EXPECT_FALSE(MdColorsNear(RGB(20, 0, 0), RGB(0, 0, 0), 19));
    EXPECT_TRUE(MdColorsNear(clRed, clRed, 0));
}
} // namespace
