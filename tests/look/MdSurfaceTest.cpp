#include "framework/core/CoreState.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrPerf.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdSurface.h"
#include "MdTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(MdSurface, SizeBelowOneBecomesOnePixel)
{
    for (auto [w, h] : {std::pair{0, 0}, {-5, 3}, {7, -1}}) {
        TMdSurface s(w, h, clRed);
        EXPECT_EQ(s.Width(), std::max(w, 1));
        EXPECT_EQ(s.Height(), std::max(h, 1));
        EXPECT_EQ(s.Big().size(), QSize(4 * s.Width(), 4 * s.Height()));
        EXPECT_EQ(At(s.Big(), 0, 0), clRed);
    }
}

// Surfaces share one block of samples in turn: one made while another is
// open, or a copy of the samples kept after its surface closed, never sees
// another surface's drawing.
TEST(MdSurface, SurfacesNeverShareSamplesInUse)
{
    QImage kept;
    {
        TMdSurface outer(30, 10, clRed);
        {
            TMdSurface inner(30, 10, clBlue);
            EXPECT_EQ(At(inner.Big(), 0, 0), clBlue);
            EXPECT_EQ(At(outer.Big(), 0, 0), clRed);
        }
        TMdSurface next(20, 10, clGreen);
        EXPECT_EQ(At(next.Big(), 0, 0), clGreen);
        EXPECT_EQ(At(outer.Big(), 0, 0), clRed);
        kept = outer.Big();
    }
    for (const int width : {30, 60}) {
        TMdSurface later(width, 10, clYellow);
        EXPECT_EQ(At(later.Big(), 0, 0), clYellow);
        EXPECT_EQ(At(later.Big(), 4 * width - 1, 39), clYellow);
        EXPECT_EQ(At(kept, 0, 0), clRed);
    }
}

// A worker thread's surfaces and the window's, made and closed at the same
// time while the window's grow, each keep their own samples (the thread
// sanitizer build runs this one to see that the kept samples are guarded).
TEST(MdSurface, SurfacesOfAWorkerThreadAndTheWindowKeepTheirOwnSamples)
{
    int wrong = 0;
    std::thread worker([&wrong] {
        for (int i = 0; i < 300; ++i) {
            TMdSurface s(10 + i % 40, 6, clBlue);
            wrong += At(s.Big(), 0, 0) != clBlue || At(s.Big(), s.Big().width() - 1, 23) != clBlue;
        }
    });
    for (int i = 0; i < 300; ++i) {
        const int width = 10 + 3 * i;
        TMdSurface s(width, 6, clRed);
        EXPECT_EQ(At(s.Big(), 0, 0), clRed);
        EXPECT_EQ(At(s.Big(), 4 * width - 1, 23), clRed);
    }
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST(MdSurface, ASurfaceTooLargeToAllocateDrawsNothing)
{
    TMdSurface s(20000000, 1, clRed); // 80 million samples a row: refused by the image itself
    s.Fill(QRect(0, 0, 10, 10), 2, MdAllCorners, clBlue);
    QImage dest(4, 4, QImage::Format_RGB32);
    dest.fill(Qt::white);
    QPainter p(&dest);
    s.Commit(p, 0, 0);
    p.end();
    EXPECT_EQ(At(dest, 1, 1), clWhite);
}

TEST(MdSurface, CommitAveragesEachBlockOfSixteenSamples)
{
    // Block x holds x + 1 white samples (1..16) laid out row by row; the rest black.
    TMdSurface s(16, 2, clBlack);
    for (int px = 0; px < 16; ++px)
        for (int k = 0; k <= px; ++k)
            s.Canvas().fillRect(QRect(4 * px + k % 4, k / 4, 1, 1), Qt::white);
    const QImage small = s.Reduced();
    ASSERT_EQ(small.size(), QSize(16, 2));
    for (int px = 0; px < 16; ++px) {
        const int expected = ((px + 1) * 255 + 8) / 16;
        EXPECT_EQ(At(small, px, 0), Grey(expected)) << "white samples " << px + 1;
        EXPECT_EQ(At(small, px, 1), clBlack);
    }
}

TEST(MdSurface, CommitAveragesEachChannelApart)
{
    // Thirteen coloured samples and three white ones: red, green and blue
    // keep their own averages.
    TMdSurface s(1, 1, RGB(250, 5, 130));
    s.Canvas().fillRect(QRect(0, 0, 3, 1), Qt::white);
    const auto mean = [](int c) { return (13 * c + 3 * 255 + 8) / 16; };
    EXPECT_EQ(At(s.Reduced(), 0, 0), RGB(mean(250), mean(5), mean(130)));
}

TEST(MdSurface, CommitOfCheckerboardGivesMidGreyAtTheTarget)
{
    TMdSurface s(3, 2, clBlack);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            if ((x + y) % 2)
                s.Canvas().fillRect(QRect(x, y, 1, 1), QColor(200, 100, 0));
    QImage dest(8, 8, QImage::Format_RGB32);
    dest.fill(Qt::blue);
    {
        QPainter p(&dest);
        p.translate(1, 0); // commit works in the painter's logical coordinates
        s.Commit(p, 2, 3);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(At(dest, x, y), inside ? RGB(100, 50, 0) : clBlue) << x << "," << y;
        }
}

TEST(MdSurface, GrabThenCommitGivesBackThePixels)
{
    QImage canvasImg(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            canvasImg.setPixel(x, y, qRgb(x * 20, y * 20, 77));
    const QImage before = canvasImg.copy();
    QPainter p(&canvasImg);
    TMdSurface s(4, 3, clWhite);
    s.Grab(p, 5, 6);
    EXPECT_EQ(At(s.Big(), 0, 0), RGB(100, 120, 77));
    EXPECT_EQ(At(s.Big(), 3, 3), RGB(100, 120, 77)); // each pixel is a 4 x 4 block
    EXPECT_EQ(At(s.Big(), 4, 0), RGB(120, 120, 77));
    s.Commit(p, 5, 6);
    p.end();
    EXPECT_EQ(canvasImg, before);
}

TEST(MdSurface, GrabFromAnUnreadableCanvasKeepsTheFill)
{
    QPainter idle; // not painting on anything
    TMdSurface s(2, 2, clLime);
    s.Grab(idle, 0, 0);
    EXPECT_EQ(At(s.Reduced(), 1, 1), clLime);
}

TEST(MdSurface, PathClampsTheRadiusToHalfTheSmallerSide)
{
    // 10 x 6 pixels with radius 8: radius 3 px = 12 samples, 12 div 8 + 6 = 7 segments per corner.
    const TMdPoints p = TMdSurface::Path(QRect(0, 0, 10, 6), 8, MdAllCorners);
    ASSERT_EQ(p.size(), 4 * 8);
    EXPECT_EQ(p[0], QPoint(0, 12));  // top-left from (L, T + r)
    EXPECT_EQ(p[7], QPoint(12, 0));  // to (L + r, T)
    EXPECT_EQ(p[8], QPoint(28, 0));  // top-right from (Rt - r, T)
    EXPECT_EQ(p[15], QPoint(40, 12));
    EXPECT_EQ(p[16], QPoint(40, 12)); // bottom-right from (Rt, B - r)
    EXPECT_EQ(p[23], QPoint(28, 24));
    EXPECT_EQ(p[24], QPoint(12, 24)); // bottom-left from (L + r, B)
    EXPECT_EQ(p[31], QPoint(0, 12));
    const QRect bounds = p.boundingRect();
    EXPECT_EQ(bounds, QRect(QPoint(0, 0), QPoint(40, 24)));
}

TEST(MdSurface, PathCornersAndInset)
{
    struct {
        QRect R;
        int Rad;
        TMdCorners Corners;
        int Inset;
        int Points;
        QPoint First;
    } cases[] = {
        {QRect(0, 0, 10, 6), 0, MdAllCorners, 0, 4, QPoint(0, 0)},           // square corners
        {QRect(0, 0, 10, 6), 8, 0, 0, 4, QPoint(0, 0)},                      // no rounded corner
        {QRect(0, 0, 10, 10), 2, MdCornerBit(mdTL), 0, 8 + 3, QPoint(0, 8)}, // r 8: 7 segments, 8 points
        {QRect(0, 0, 10, 10), 2, MdTopCorners, 0, 8 + 8 + 2, QPoint(0, 8)},
        {QRect(1, 2, 10, 10), 4, MdBottomCorners, 4, 1 + 1 + 8 + 8, QPoint(8, 12)}, // r = 16 - 4 = 12
        {QRect(0, 0, 10, 10), 1, MdAllCorners, 8, 4, QPoint(8, 8)},          // inset beyond the radius
        {QRect(0, 0, 2, 2), 5, MdAllCorners, 6, 4, QPoint(6, 6)},            // inverted by the inset: r 0
        {QRect(0, 0, 40, 40), 20, MdAllCorners, 0, 4 * (80 / 8 + 7), QPoint(0, 80)},
    };
    for (const auto& c : cases) {
        const TMdPoints p = TMdSurface::Path(c.R, c.Rad, c.Corners, c.Inset);
        EXPECT_EQ(p.size(), c.Points) << c.Rad << " inset " << c.Inset;
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(p[0], c.First) << c.Rad << " inset " << c.Inset;
    }
}

TEST(MdSurface, PathRunsClockwiseOnScreen)
{
    const TMdPoints p = TMdSurface::Path(QRect(0, 0, 20, 12), 4, MdAllCorners);
    // Shoelace sum is positive for clockwise order with y pointing down.
    long long area2 = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPoint a = p[i], b = p[(i + 1) % p.size()];
        area2 += qint64(a.x()) * b.y() - qint64(b.x()) * a.y();
    }
    EXPECT_GT(area2, 0);
}

TEST(MdSurface, FillRoundsCornersAntiAliased)
{
    TMdSurface s(20, 20, clWhite);
    s.Fill(QRect(0, 0, 20, 20), 8, MdAllCorners, clBlack);
    const QImage img = s.Reduced();
    EXPECT_EQ(At(img, 10, 10), clBlack);
    EXPECT_EQ(At(img, 0, 0), clWhite);   // outside the arc
    EXPECT_EQ(At(img, 10, 0), clBlack);  // straight edge: fully covered
    const int edge = GetRValue(At(img, 2, 2)); // on the arc: a blend
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(MdSurface, StrokeLiesInsideTheRectangle)
{
    for (int width : {0, 1, 2}) {
        TMdSurface s(12, 12, clWhite);
        s.Stroke(QRect(1, 1, 10, 10), 0, MdAllCorners, clBlack, width);
        const QImage img = s.Reduced();
        const int w = std::max(width, 1);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(At(img, 0, i), clWhite) << "outside, width " << width;
            EXPECT_EQ(At(img, i, 11), clWhite) << "outside, width " << width;
        }
        EXPECT_EQ(At(img, 1, 6), clBlack);
        EXPECT_EQ(At(img, w, 6), clBlack);
        EXPECT_EQ(At(img, w + 1, 6), clWhite) << "width " << width;
        EXPECT_EQ(At(img, 10 - w + 1, 6), clBlack);
        EXPECT_EQ(At(img, 6, 10 - w), clWhite);
        EXPECT_EQ(At(img, 6, 10), clBlack);
    }
}

TEST(MdSurface, StrokeTabLeavesTheBottomOpen)
{
    TMdSurface s(10, 10, clWhite);
    s.StrokeTab(QRect(0, 0, 10, 10), 0, clBlack, 1);
    const QImage img = s.Reduced();
    EXPECT_EQ(At(img, 0, 5), clBlack);
    EXPECT_EQ(At(img, 5, 0), clBlack);
    EXPECT_EQ(At(img, 9, 5), clBlack);
    EXPECT_EQ(At(img, 1, 5), clWhite);
    EXPECT_EQ(At(img, 5, 9), clWhite); // no bottom edge
    EXPECT_EQ(At(img, 5, 5), clWhite);
}

TEST(MdSurface, GradientBlendsRowsAndGlossesTheUpperHalf)
{
    const QRect r(0, 0, 4, 10); // 40 sample rows
    TMdSurface plain(4, 10, clWhite), gloss(4, 10, clWhite);
    plain.Gradient(r, 0, MdAllCorners, Grey(0), Grey(200), 0);
    gloss.Gradient(r, 0, MdAllCorners, Grey(0), Grey(200), 20);
    for (int y : {0, 10, 19, 20, 39}) {
        const TColor c = MdMix(Grey(0), Grey(200), y * 100 / 40);
        EXPECT_EQ(At(plain.Big(), 5, y), c) << y;
        EXPECT_EQ(At(gloss.Big(), 5, y), y < 20 ? MdLighten(c, 20) : c) << y;
    }
    TMdSurface empty(4, 4, clWhite);
    empty.Gradient(QRect(0, 2, 4, 0), 0, MdAllCorners, clBlack, clBlack, 0);
    EXPECT_EQ(empty.Big().convertToFormat(QImage::Format_RGB32).pixel(8, 8), qRgb(255, 255, 255));
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(At(empty.Big(), 8, y), clWhite);
}

TEST(MdSurface, ClipLimitsCanvasDrawingUntilUnclip)
{
    TMdSurface s(10, 10, clWhite);
    s.Clip(QRect(2, 2, 4, 4), 0, MdAllCorners);
    s.Canvas().fillRect(QRect(0, 0, 40, 40), Qt::black);
    EXPECT_EQ(At(s.Big(), 0, 0), clWhite);
    EXPECT_EQ(At(s.Big(), 10, 10), clBlack);
    s.Unclip();
    s.Canvas().fillRect(QRect(0, 0, 40, 40), Qt::red);
    EXPECT_EQ(At(s.Big(), 0, 0), clRed);
}

TEST(MdSurface, LineNeedsTwoPointsAndAtLeastOneSample)
{
    TMdSurface one(10, 4, clWhite);
    one.Line({2}, {2}, clBlack, 3);
    one.Line({2, 8}, {2}, clBlack, 3); // fewer Y than X
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(one.Big(), x, y), clWhite);

    TMdSurface thin(10, 4, clWhite);
    thin.Line({1, 8}, {2, 2}, clBlack, 0.1); // a quarter pixel
    EXPECT_EQ(At(thin.Big(), 16, 8), clBlack);
    EXPECT_EQ(At(thin.Big(), 16, 6), clWhite);
    EXPECT_EQ(At(thin.Big(), 16, 10), clWhite);
    const int grey = GetRValue(At(thin.Reduced(), 4, 2));
    EXPECT_GT(grey, 160); // a quarter-pixel line reduces to a light grey
    EXPECT_LT(grey, 255);
}

TEST(MdSurface, DotFillsACircle)
{
    TMdSurface s(10, 10, clWhite);
    s.Dot(5, 5, 3, clRed);
    const QImage img = s.Reduced();
    EXPECT_EQ(At(img, 5, 5), clRed);
    EXPECT_EQ(At(img, 3, 5), clRed);
    EXPECT_EQ(At(img, 1, 5), clWhite);
    EXPECT_EQ(At(img, 2, 2), clWhite); // outside the circle, inside its box
}

TEST(MdSurface, CreationAndCommitAreProfilerPoints)
{
    TStateGuard state{CoreState};
    TempExeFolder exe;
    exe.Write(QStringLiteral("Defaults.Ini"), "[Perf]\r\nEnabled=1\r\n");
    PerfInit();
    TProcTimeContor contor;
    ProcContor = &contor;
    {
        TMdSurface s(3, 3, clWhite);
        QImage dest(3, 3, QImage::Format_RGB32);
        QPainter p(&dest);
        s.Commit(p, 0, 0);
        s.Commit(p, 0, 0);
    }
    const qint64 create = PerfPoint(QStringLiteral("md.Surface.Create")).Count;
    const qint64 commit = PerfPoint(QStringLiteral("md.Surface.Commit")).Count;
    QFile::remove(exe.File(QStringLiteral("Defaults.Ini")));
    PerfInit();
    EXPECT_EQ(create, 1);
    EXPECT_EQ(commit, 2);
    // The named timers of the data layer do not hear of drawing.
    EXPECT_TRUE(contor.Items.isEmpty());
}

TEST(MdSurface, RoundingHalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(MdRound(0.5), 0);
    EXPECT_EQ(MdRound(1.5), 2);
    EXPECT_EQ(MdRound(2.5), 2);
    EXPECT_EQ(MdRound(-0.5), 0);
    EXPECT_EQ(MdRound(-1.5), -2);
    EXPECT_EQ(MdRound(2.6), 3);
}
} // namespace
