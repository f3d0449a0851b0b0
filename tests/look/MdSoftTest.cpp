#include "framework/look/MdColors.h"
#include "framework/look/MdSoft.h"
#include "MdTestSupport.h"

#include <gtest/gtest.h>

namespace {
int Sum(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

TEST(MdSoft, FlatRenderCoversTheBoxAndLeavesTheCornersOutside)
{
    TMdSoftStyle s;
    s.Back = clWhite;
    s.Face = RGB(0, 0, 200);
    s.Opacity = 100;
    s.Flat = true;
    const QImage img = Paint(20, 20, clRed, [&](QPainter& p) {
        MdRenderSoft(p, QRect(0, 0, 20, 20), QRect(2, 2, 16, 16), 6, 6, 6, 0, s);
    });
    EXPECT_EQ(At(img, 10, 10), RGB(0, 0, 200)); // face, no gradient
    EXPECT_EQ(At(img, 0, 0), clWhite);          // R is painted wholly: background
    EXPECT_EQ(At(img, 2, 2), clWhite);          // outside the rounded top-left corner
    EXPECT_NE(At(img, 2, 17), clWhite);         // the bottom-left corner is square
    const TColor edge = At(img, 10, 2);         // the face darkens along its edge
    EXPECT_LT(GetBValue(edge), 200);
    EXPECT_GT(GetBValue(edge), 150);
}

TEST(MdSoft, RenderDrawsNothingForDegenerateRectangles)
{
    TMdSoftStyle s;
    s.Back = clWhite;
    s.Face = clBlack;
    s.Opacity = 100;
    const QImage a = Paint(10, 10, clRed, [&](QPainter& p) { MdRenderSoft(p, QRect(0, 0, 1, 10), QRect(0, 0, 10, 10), 2, 2, 2, 2, s); });
    const QImage b = Paint(10, 10, clRed, [&](QPainter& p) { MdRenderSoft(p, QRect(0, 0, 10, 10), QRect(5, 5, 1, 8), 2, 2, 2, 2, s); });
    EXPECT_EQ(At(a, 0, 0), clRed);
    EXPECT_EQ(At(b, 5, 6), clRed);
}

TEST(MdSoft, RenderGrabsTheBackgroundAndStaysInsideR)
{
    TMdSoftStyle s;
    s.GrabBack = true;
    s.Face = clBlack;
    s.Opacity = 100;
    s.Shadow = 100; // would fall below the box, outside R
    s.Ring = 100;
    const QImage img = Paint(30, 30, RGB(10, 200, 10), [&](QPainter& p) {
        MdRenderSoft(p, QRect(5, 5, 20, 20), QRect(5, 5, 20, 20), 8, 8, 8, 8, s);
    });
    EXPECT_EQ(At(img, 5, 5), RGB(10, 200, 10)); // grabbed background outside the arc
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(At(img, x, 25), RGB(10, 200, 10)) << x; // nothing below R
}

TEST(MdSoft, ButtonFaceShadowAndHighlight)
{
    const QRect r(0, 0, 40, 30);
    const QImage up = Paint(40, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, clWhite, clBlue, mbsNormal, false, 6); });
    const QImage down = Paint(40, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, clWhite, clBlue, mbsDown, false, 6); });
    const TColor mix = MdMix(clWhite, clBlue, 70); // (76, 76, 255)
    const TColor centre = At(up, 20, 15);
    EXPECT_NEAR(GetBValue(centre), GetBValue(mix), 15); // shaded a little by the vertical gradient
    EXPECT_NEAR(GetRValue(centre), GetRValue(mix), 10);
    EXPECT_LT(GetRValue(At(up, 20, 28)), 255);                     // shadow under the face (box ends at 27)
    EXPECT_GT(GetRValue(At(up, 20, 4)), GetRValue(At(up, 20, 20))); // lighter upper part
    // Pressed: one pixel smaller on every side, weaker shadow.
    EXPECT_LT(Sum(At(up, 2, 15)), 600);
    EXPECT_GT(Sum(At(down, 2, 15)), Sum(At(up, 2, 15)) + 200);
    EXPECT_GT(GetRValue(At(down, 20, 28)), GetRValue(At(up, 20, 28)));
    EXPECT_EQ(At(up, 0, 0), clWhite);
}

TEST(MdSoft, ButtonWithoutAColourOfItsOwnGetsTheTonalFace)
{
    const QRect r(0, 0, 40, 30);
    const QImage near = Paint(40, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, Grey(200), Grey(204), mbsNormal, false, 0); });
    const QImage own = Paint(40, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, Grey(200), Grey(210), mbsNormal, false, 0); });
    EXPECT_GT(GetRValue(At(near, 20, 18)), GetRValue(At(own, 20, 18)) + 15); // 58 % toward white vs 70 % toward 210
}

// The tonal face is exactly 58 % of the way from the background to white on a
// light background and 14 % on a dark one, with a 38 % sheen: the button
// paints as the soft renderer does with that style, and a share one point
// off would paint otherwise.
TEST(MdSoft, TheTonalFaceTakesItsExactShareTowardWhite)
{
    const QRect r(0, 0, 40, 30);
    const QRect box(2, 1, 36, 26); // insets 2, 1, 2, 3; radius half its height
    const struct {
        TColor Back, Color;
        int Share;
    } cases[] = {{Grey(120), Grey(124), 58}, {Grey(120), RGB(124, 120, 116), 58}, {Grey(40), Grey(44), 14},
                 {RGB(30, 40, 60), RGB(34, 40, 60), 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Share);
        const auto soft = [&](int share) {
            TMdSoftStyle s;
            s.Back = c.Back;
            s.Dark = MdLuma(c.Back) < 110;
            s.Opacity = 100;
            s.Bevel = 75;
            s.Shadow = 55;
            s.Face = MdMix(c.Back, clWhite, share);
            s.Sheen = 38;
            return Paint(40, 30, clRed, [&](QPainter& p) { MdRenderSoft(p, r, box, 13, 13, 13, 13, s); });
        };
        const QImage button =
            Paint(40, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, c.Back, c.Color, mbsNormal, false, 0); });
        EXPECT_EQ(button, soft(c.Share));
        EXPECT_NE(button, soft(c.Share - 1));
        EXPECT_NE(button, soft(c.Share + 1));
    }
}

TEST(MdSoft, FocusRingOnlyOnEnabledButtons)
{
    const QRect r(0, 0, 60, 30);
    auto paint = [&](std::uint8_t state, bool focused) {
        return Paint(60, 30, clRed, [&](QPainter& p) { MdSoftButton(p, r, clWhite, clNavy, state, focused, 0); });
    };
    EXPECT_EQ(paint(mbsDisabled, true), paint(mbsDisabled, false));
    EXPECT_NE(paint(mbsNormal, true), paint(mbsNormal, false));
    const QImage tiny = Paint(10, 5, clRed, [&](QPainter& p) { MdSoftButton(p, QRect(0, 0, 10, 5), clLime, clNavy, 0, false, 0); });
    EXPECT_EQ(At(tiny, 5, 2), clLime); // too small: background only
}

TEST(MdSoft, CheckBoxesAndMarks)
{
    const QImage small = Paint(8, 8, clRed, [&](QPainter& p) { MdSoftCheck(p, QRect(0, 0, 5, 5), clWhite, clBlue, true, false, 1, 0, false); });
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(small, x, y), clWhite);

    const QRect r(0, 0, 21, 21);
    const QImage dot = Paint(21, 21, clRed, [&](QPainter& p) { MdSoftCheck(p, r, clWhite, clNavy, true, true, 3, clRed, false); });
    const QImage none = Paint(21, 21, clRed, [&](QPainter& p) { MdSoftCheck(p, r, clWhite, clNavy, false, true, 3, clRed, false); });
    // The face is dark, so the dot is white; its radius is 0.24 of the 20-pixel box.
    EXPECT_EQ(At(dot, 10, 10), clWhite);
    EXPECT_EQ(At(dot, 12, 10), clWhite);
    EXPECT_LT(Sum(At(dot, 16, 10)), 300); // outside the dot: face
    EXPECT_LT(Sum(At(none, 10, 10)), Sum(clWhite)); // unchecked: no mark at all
    EXPECT_GT(Sum(At(none, 10, 10)), 600);          // but the light face
}

TEST(MdSoft, TabShowsOnlyTheStripUnlessActiveOrHot)
{
    auto paint = [](bool active, bool hot, bool enabled) {
        return Paint(40, 30, clRed, [&](QPainter& p) { MdSoftTab(p, QRect(0, 0, 40, 99), 24, Grey(180), active, hot, enabled); });
    };
    for (const QImage& img : {paint(false, false, true), paint(false, true, false)}) {
        EXPECT_EQ(At(img, 20, 12), Grey(180));
        EXPECT_EQ(At(img, 20, 24), clRed); // below Bottom: untouched
    }
    EXPECT_NE(At(paint(true, false, true), 20, 12), Grey(180));
    EXPECT_NE(At(paint(false, true, true), 20, 12), Grey(180));
    const QImage tiny = Paint(40, 30, clRed, [](QPainter& p) { MdSoftTab(p, QRect(0, 0, 7, 1), 24, Grey(180), true, false, true); });
    EXPECT_EQ(At(tiny, 3, 3), clRed);
}

TEST(MdSoft, PanelCornersOnlyFromRadiusTwo)
{
    const TColor face = RGB(120, 160, 200);
    const QImage square = Paint(30, 20, clRed, [&](QPainter& p) { MdSoftPanel(p, QRect(0, 0, 30, 20), clWhite, face, 1, MdAllCorners); });
    EXPECT_EQ(At(square, 0, 0), MdDarken(face, 13)); // frame, no corner rendering
    EXPECT_EQ(At(square, 15, 1), MdLighten(face, 60));
    EXPECT_EQ(At(square, 1, 10), MdLighten(face, 42));
    EXPECT_EQ(At(square, 15, 10), face);
    const QImage round = Paint(30, 20, clRed, [&](QPainter& p) { MdSoftPanel(p, QRect(0, 0, 30, 20), clWhite, face, 6, MdTopCorners); });
    EXPECT_EQ(At(round, 0, 0), clWhite); // outside the arc: background
    EXPECT_EQ(At(round, 29, 0), clWhite);
    EXPECT_EQ(At(round, 0, 19), MdDarken(face, 13)); // square bottom corners keep the frame
    EXPECT_EQ(At(round, 6, 1), MdLighten(face, 60)); // the top line starts at the radius
    const QImage tiny = Paint(10, 10, clRed, [&](QPainter& p) { MdSoftPanel(p, QRect(0, 0, 5, 10), clWhite, face, 2, MdAllCorners); });
    EXPECT_EQ(At(tiny, 2, 2), clRed);
}
} // namespace
