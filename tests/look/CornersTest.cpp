// The anti-aliased corner painter: coverage tables, the blend of corner
// pixels with the colour behind, the ring of a control's own border line,
// the flat frame, and the size limits.
#include "MdTestSupport.h"

#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrCorners.h"
#include "platform/ControlColors.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
using Corners = MdTokenDefaults;

const TColor Face = RGB(200, 60, 40), Back = RGB(20, 120, 220);

QImage Rounded(int w, int h, int r, TModernCorners corners, const TPixelFilter& filter = {},
               const TModernFrameSpec& frame = {})
{
    return Paint(w, h, Face, [&](QPainter& p) { PaintModernCorners(p, w, h, r, Back, corners, filter, frame); });
}
} // namespace

TEST_F(Corners, CoverageTables)
{
    BuildCornerCoverage(8);
    EXPECT_EQ(CornerCoverageRadius(), 8);
    EXPECT_EQ(OuterCoverage(0, 0), 0);
    EXPECT_EQ(InnerCoverage(0, 0), 0);
    EXPECT_EQ(OuterCoverage(7, 7), 255);
    EXPECT_EQ(InnerCoverage(7, 7), 255);
    // The ring: inside the outer circle, outside the inner one.
    EXPECT_GT(OuterCoverage(0, 7), InnerCoverage(0, 7));
    EXPECT_EQ(InnerCoverage(0, 5), 0); // column 0 lies outside the inner circle
}

TEST_F(Corners, CornerPixelsBlendIntoTheBackground)
{
    const QImage img = Rounded(40, 30, 6, mcAll);
    EXPECT_EQ(At(img, 0, 0), Back);  // coverage 0
    EXPECT_EQ(At(img, 39, 29), Back);
    EXPECT_EQ(At(img, 5, 5), Face);  // coverage 255 in both tables
    EXPECT_EQ(At(img, 20, 15), Face); // the middle is never touched
    // The edge of the circle blends the two colours.
    int blended = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            blended += At(img, x, y) != Face && At(img, x, y) != Back;
    EXPECT_GT(blended, 3);
    // Only the corners of the set change.
    const QImage top = Rounded(40, 30, 6, mcTopLeft | mcTopRight);
    EXPECT_EQ(At(top, 0, 0), Back);
    EXPECT_EQ(At(top, 0, 29), Face);
}

TEST_F(Corners, SizeLimits)
{
    struct Row {
        int W, H, R;
        bool Painted;
    };
    const Row table[] = {{30, 20, 6, true}, {30, 20, 8, false}, {32, 20, 8, true}, {32, 19, 8, false},
                         {40, 30, 1, false}, {40, 30, 0, false}};
    for (const Row& r : table)
        EXPECT_EQ(At(Rounded(r.W, r.H, r.R, mcAll), 0, 0) == Back, r.Painted) << r.W << "x" << r.H << " r" << r.R;
    // Too small: not even the frame.
    TModernFrameSpec frame;
    frame.On = frame.DrawEdges = true;
    frame.Width = 2;
    frame.Edge1 = clBlack;
    frame.Fill = clWhite;
    EXPECT_EQ(At(Rounded(30, 20, 8, mcAll, {}, frame), 15, 0), Face);
}

TEST_F(Corners, AControlsOwnBorderLineGivesTheRingItsColour)
{
    // A one-pixel black border: the ring is black.
    const QImage bordered = Paint(40, 30, Face, [](QPainter& p) {
        p.setPen(QColor(Qt::black));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 39, 29);
        PaintModernCorners(p, 40, 30, 6, Back, mcAll, {}, {});
    });
    const TColor ring = At(bordered, 1, 3);
    EXPECT_LT(MdLuma(ring), MdLuma(MdMix(Face, Back, 50)));
    // Without a border (the outer row equals the row 3 pixels in) no ring:
    // corner pixels blend only between the background and their own colour.
    const QImage plain = Rounded(40, 30, 6, mcAll);
    const TColor p = At(plain, 1, 3);
    EXPECT_GE(GetRValue(p), std::min(GetRValue(Face), GetRValue(Back)));
    EXPECT_LE(GetRValue(p), std::max(GetRValue(Face), GetRValue(Back)));
}

TEST_F(Corners, FramesAndFilters)
{
    TModernFrameSpec frame;
    frame.On = frame.DrawEdges = true;
    frame.Width = 3;
    frame.Edge1 = clBlack;
    frame.Fill = clWhite;
    // Radius 1 or 0 with a frame: square corners, the lines and the bands.
    for (int r : {0, 1}) {
        const QImage img = Rounded(40, 30, r, mcAll, {}, frame);
        EXPECT_EQ(At(img, 20, 0), clBlack) << r;
        EXPECT_EQ(At(img, 0, 15), clBlack) << r;
        EXPECT_EQ(At(img, 20, 1), clWhite) << r;
        EXPECT_EQ(At(img, 20, 3), Face) << r;
    }
    // A two-tone frame mixes its side lines; the inner shade lines the top.
    frame.TwoTone = frame.InnerShade = true;
    frame.Edge2 = clWhite;
    const QImage two = Rounded(40, 30, 4, mcAll, {}, frame);
    EXPECT_EQ(At(two, 20, 29), clWhite);
    EXPECT_EQ(At(two, 0, 15), MdMix(clBlack, clWhite, 35));
    EXPECT_EQ(At(two, 39, 15), MdMix(clBlack, clWhite, 65));
    EXPECT_EQ(At(two, 20, 1), MdMix(clWhite, clBlack, 8));
    // A filter that refuses every point changes nothing.
    EXPECT_EQ(Rounded(40, 30, 6, mcAll, [](int, int) { return false; }), Paint(40, 30, Face, [](QPainter&) {}));
}

TEST_F(Corners, RectanglesOfACanvasAndControlsPaintingThemselves)
{
    const QImage img = Paint(60, 40, Face, [](QPainter& p) {
        TavrModernCornersOnRect(p, QRect(10, 5, 40, 30), Back, 6, mcAll);
        EXPECT_EQ(p.transform().dx(), 0); // the origin is back
    });
    EXPECT_EQ(At(img, 10, 5), Back);
    EXPECT_EQ(At(img, 9, 4), Face);
    EXPECT_EQ(At(img, 49, 34), Back);

    // A control on a parent: the parent's colour; alNoneOnly skips aligned ones.
    TPanel parent;
    parent.SetColor(Back);
    QWidget control(&parent);
    control.resize(40, 30);
    EXPECT_EQ(ParentBackColor(&control), Back);
    EXPECT_EQ(ParentBackColor(&parent), clBtnFace);
    const QImage drawn = Paint(40, 30, Face, [&](QPainter& p) { TavrModernCornersOnCanvas(&control, p, 6, true, mcAll); });
    EXPECT_EQ(At(drawn, 0, 0), Back);
    SetControlAlign(&control, alTop);
    const QImage aligned = Paint(40, 30, Face, [&](QPainter& p) { TavrModernCornersOnCanvas(&control, p, 6, true, mcAll); });
    EXPECT_EQ(At(aligned, 0, 0), Face);
    // Only pixels inside the canvas's clip change.
    SetControlAlign(&control, alNone);
    control.resize(40, 30);
    const QImage clipped = Paint(40, 30, Face, [&](QPainter& p) {
        p.setClipRect(QRect(20, 0, 20, 30));
        TavrModernCornersOnCanvas(&control, p, 6, false, mcAll);
    });
    EXPECT_EQ(At(clipped, 0, 0), Face);
    EXPECT_EQ(At(clipped, 39, 0), Back);
}
