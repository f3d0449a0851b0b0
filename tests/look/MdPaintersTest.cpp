#include "framework/look/TavrModernDraw.h"
#include "MdTestSupport.h"

#include <gtest/gtest.h>

namespace {

using MdPainters = MdTokenDefaults;

// Button over (5, 5, 30 x 20) of a 40 x 30 red canvas.
QImage Button(TColor back, TColor color, std::uint8_t state, bool focused = false, int style = 0, int rad = -3,
              bool sunken = false, QRect r = QRect(5, 5, 30, 20))
{
    return Paint(40, 30, clRed, [&](QPainter& p) { MdDrawButton(p, r, back, color, state, focused, style, rad, sunken); });
}

TEST_F(MdPainters, ButtonFaceByState)
{
    const TColor light = RGB(230, 200, 120), dark = RGB(30, 60, 120); // luma 199 and 57
    struct {
        TColor Color;
        std::uint8_t State;
        TColor Face;
    } cases[] = {
        {light, mbsNormal, light},
        {light, mbsHover, MdDarken(light, 6)},
        {dark, mbsHover, MdLighten(dark, 12)},
        {dark, mbsDown, MdDarken(dark, 14)},
        {dark, mbsDisabled, MdMix(dark, clWhite, 60)},
        {Grey(252), mbsNormal, MdMix(clWhite, 0x222222, 6)}, // ghost: tonal plate of the text colour
        {Grey(252), mbsDown, MdMix(clWhite, 0x222222, 18)},
        {Grey(250), mbsNormal, Grey(250)},                   // 15 away: a colour of its own
    };
    for (const auto& c : cases) {
        const QImage img = Button(clWhite, c.Color, c.State);
        EXPECT_EQ(At(img, 20, 15), c.Face) << std::hex << c.Color << " state " << int(c.State);
        EXPECT_EQ(At(img, 5, 5), clWhite);   // the one-pixel margin shows the background
        EXPECT_EQ(At(img, 4, 5), clRed);     // nothing outside R
        EXPECT_EQ(At(img, 35, 25), clRed);
    }
}

TEST_F(MdPainters, ButtonRoundsItsCornersAndIgnoresTinyRectangles)
{
    const QImage img = Button(clWhite, clBlue, mbsNormal, false, 0, 6);
    EXPECT_EQ(At(img, 6, 6), clWhite); // outside the rounded corner of the face
    EXPECT_EQ(At(img, 6, 15), clBlue); // straight side
    const QImage square = Button(clWhite, clBlue, mbsNormal, false, 0, 0);
    EXPECT_EQ(At(square, 6, 6), clBlue);
    const QImage tiny = Button(clWhite, clBlue, mbsNormal, false, 0, 0, false, QRect(5, 5, 2, 20));
    EXPECT_EQ(At(tiny, 5, 10), clRed);
}

TEST_F(MdPainters, StyleFromTokenPillIgnoresTheRadiusCode)
{
    BTN_STYLE = mstPill;
    const QImage pill = Button(clWhite, clBlue, mbsNormal, false, -1, 0);
    EXPECT_EQ(At(pill, 7, 7), clWhite); // radius 10 despite code 0
    EXPECT_EQ(At(pill, 20, 15), clBlue);
    EXPECT_EQ(At(Button(clWhite, clBlue, mbsNormal, false, mstFlat, 0), 7, 7), clBlue);
}

TEST_F(MdPainters, RaisedAndGlassLooks)
{
    const TColor face = RGB(60, 120, 180);
    const QImage raised = Button(clWhite, face, mbsNormal, false, mstRaised, 0);
    EXPECT_EQ(At(raised, 20, 6), MdLighten(face, 26));  // light top edge
    EXPECT_EQ(At(raised, 20, 22), MdDarken(face, 22));  // dark bottom edge (2 pixels)
    EXPECT_EQ(At(raised, 20, 23), MdDarken(face, 22));
    EXPECT_EQ(At(raised, 20, 15), face);
    const QImage glass = Button(clWhite, face, mbsNormal, false, mstGlass, 0);
    const QImage soft = Button(clWhite, face, mbsNormal, false, mstSoftGradient, 0);
    EXPECT_GT(GetRValue(At(glass, 20, 8)), GetRValue(At(soft, 20, 8)));  // gloss on the upper half
    EXPECT_EQ(At(glass, 20, 20), At(soft, 20, 20));                      // not on the lower half
    EXPECT_GT(GetRValue(At(soft, 20, 7)), GetRValue(At(soft, 20, 22)));  // lighter at the top
}

TEST_F(MdPainters, OutlineForStyleOneAndGhosts)
{
    const TColor face = RGB(60, 120, 180);
    EXPECT_EQ(At(Button(clWhite, face, mbsNormal, false, mstOutlined, 0), 20, 6), MdDarken(face, 30));
    EXPECT_EQ(At(Button(clWhite, face, mbsNormal, false, mstFlat, 0), 20, 6), face);
    EXPECT_EQ(At(Button(clWhite, clWhite, mbsNormal, false, mstFlat, 0), 20, 6), MdMix(clWhite, 0x222222, 22));
    EXPECT_EQ(At(Button(clWhite, face, mbsDisabled, false, mstOutlined, 0), 20, 6),
              MdMix(MdDarken(MdMix(face, clWhite, 60), 30), clWhite, 60));
}

TEST_F(MdPainters, SunkenSpeedButtonKeepsItsFaceAndShowsAnInnerShadow)
{
    const TColor face = RGB(200, 180, 100);
    const QImage img = Button(clWhite, face, mbsDown, false, mstFlat, 0, true);
    EXPECT_EQ(At(img, 20, 15), face);                 // normal face, not darkened
    EXPECT_EQ(At(img, 20, 6), MdDarken(face, 55));    // dark outline
    EXPECT_EQ(At(img, 20, 7), MdDarken(face, 72));    // 40 % scaled by 180
    EXPECT_EQ(At(img, 7, 15), MdDarken(face, 50));    // first column inside the outline: 28 % x 1.8
    BTN_SUNKEN = 0;
    const QImage flat = Button(clWhite, face, mbsDown, false, mstFlat, 0, true);
    EXPECT_EQ(At(flat, 20, 7), face);
    EXPECT_EQ(At(flat, 7, 15), face);
    EXPECT_EQ(At(flat, 20, 6), MdDarken(face, 55));   // only the outline remains
    const QImage plain = Button(clWhite, face, mbsDown, false, mstFlat, 0, false);
    EXPECT_EQ(At(plain, 20, 15), MdDarken(face, BTN_DOWN));
}

TEST_F(MdPainters, FocusRingNeedsRoom)
{
    const QRect narrow(5, 5, 12, 20), wide(5, 5, 30, 20);
    EXPECT_EQ(Button(clWhite, clBlue, mbsNormal, true, 0, 0, false, narrow),
              Button(clWhite, clBlue, mbsNormal, false, 0, 0, false, narrow));
    const QImage ring = Button(clWhite, clBlue, mbsNormal, true, 0, 0, false, wide);
    EXPECT_EQ(At(ring, 20, 8), MdMix(clBlue, clWhite, 55)); // r2 shrunk by 2: row 3 of the button
    EXPECT_EQ(Button(clWhite, clBlue, mbsDisabled, true, 0, 0, false, wide),
              Button(clWhite, clBlue, mbsDisabled, false, 0, 0, false, wide));
}

TEST_F(MdPainters, ButtonOverTheCanvasBlendsIntoIt)
{
    // A vertical gradient; the button's top-left pixel is grey 200.
    auto gradient = [](QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(195 + y, 195 + y, 195 + y));
    };
    QImage img(40, 40, QImage::Format_RGB32);
    gradient(img);
    const QImage before = img.copy();
    {
        QPainter p(&img);
        MdDrawButton(p, QRect(5, 5, 30, 30), clNone, Grey(203), mbsNormal, false, 0, 8, false);
    }
    // Ghost against grey 200 (203 is within 12): the tonal face of the dark text colour.
    EXPECT_EQ(At(img, 20, 20), MdMix(Grey(200), 0x222222, 6));
    EXPECT_EQ(At(img, 5, 20), At(before, 5, 20)); // margin keeps the gradient, row by row
    EXPECT_EQ(At(img, 20, 34), At(before, 20, 34));
    EXPECT_EQ(At(img, 6, 6), At(before, 6, 6));   // outside the rounded corner
}

TEST_F(MdPainters, ButtonHandsOverToTheSoftLook)
{
    THEME = 1;
    const QImage soft = Button(clWhite, clBlue, mbsNormal);
    THEME = 0;
    const QImage flat = Button(clWhite, clBlue, mbsNormal);
    EXPECT_NE(At(soft, 20, 15), At(flat, 20, 15));
    EXPECT_EQ(At(flat, 20, 15), clBlue);
}

// A tab over (0, 0) to row 19 of a 40 x 25 canvas.
QImage Tab(bool active, bool hot, bool enabled, bool edges, int topInset = 0, int width = 40)
{
    return Paint(40, 25, clRed, [&](QPainter& p) {
        MdDrawTab(p, QRect(0, 0, width, 999), 19, Grey(200), clWhite, clBlack, active, hot, enabled, edges, 0, topInset);
    });
}

TEST_F(MdPainters, TabColoursAndPageLine)
{
    const TColor pageEdge = MdMix(clWhite, clBlack, TAB_PAGE_EDGE);
    struct {
        bool Hot, Enabled;
        int Pct;
    } cases[] = {{false, true, TAB_INACTIVE}, {true, true, TAB_HOT}, {true, false, TAB_DISABLED}, {false, false, TAB_DISABLED}};
    for (const auto& c : cases) {
        const QImage img = Tab(false, c.Hot, c.Enabled, true);
        EXPECT_EQ(At(img, 20, 10), MdMix(Grey(200), clWhite, c.Pct));
        EXPECT_EQ(At(img, 20, 19), pageEdge); // the page line runs under inactive tabs
        EXPECT_EQ(At(img, 20, 20), clRed);    // nothing below Bottom
    }
    const QImage active = Tab(true, false, true, true);
    EXPECT_EQ(At(active, 20, 10), clWhite);
    EXPECT_EQ(At(active, 20, 19), clWhite);              // joined to its page
    EXPECT_EQ(At(active, 0, 10), MdMix(clWhite, clBlack, TAB_ACTIVE_EDGE)); // outline
    EXPECT_EQ(At(active, 20, 0), MdMix(clWhite, clBlack, TAB_ACTIVE_EDGE));
    EXPECT_EQ(At(Tab(false, false, true, false), 20, 19), clWhite); // no edges: plain page row
}

TEST_F(MdPainters, InactiveTabStartsLowerAndNeverCoversThePageLine)
{
    const QImage img = Tab(false, false, true, true, 3);
    EXPECT_EQ(At(img, 20, 2), Grey(200));                       // strip above the inset
    EXPECT_EQ(At(img, 20, 3), MdMix(Grey(200), clBlack, TAB_EDGE)); // its outline
    EXPECT_EQ(At(img, 20, 18), MdMix(Grey(200), clWhite, TAB_INACTIVE));
    EXPECT_EQ(At(img, 20, 19), MdMix(clWhite, clBlack, TAB_PAGE_EDGE));
    EXPECT_EQ(At(Tab(false, false, true, true, -4), 20, 0), MdMix(Grey(200), clBlack, TAB_EDGE));
}

// A radius over half the tab's width becomes half the width: a tab 20
// pixels wide with a radius code of 16 is drawn with a radius of 10.
TEST_F(MdPainters, ATabTakesAtMostHalfItsWidthAsRadius)
{
    const auto tab = [](int radCode) {
        return Paint(40, 25, clRed, [&](QPainter& p) {
            MdDrawTab(p, QRect(0, 0, 20, 999), 19, Grey(200), clWhite, clBlack, false, false, true, true, radCode, 0);
        });
    };
    const QImage sixteen = tab(16);
    EXPECT_EQ(sixteen, tab(10));
    EXPECT_NE(sixteen, tab(6));
    EXPECT_EQ(At(sixteen, 1, 1), Grey(200)); // outside the arc: the strip's own colour
    EXPECT_EQ(At(sixteen, 10, 12), MdMix(Grey(200), clWhite, TAB_INACTIVE));
}

TEST_F(MdPainters, TabOverTheCanvasKeepsThePixelsAboveIt)
{
    const QImage img = Paint(40, 25, clLime, [](QPainter& p) {
        MdDrawTab(p, QRect(0, 0, 40, 0), 19, clNone, clWhite, clBlack, false, false, true, true, 0, 3);
    });
    EXPECT_EQ(At(img, 20, 1), clLime);
    EXPECT_EQ(At(img, 20, 10), MdMix(clLime, clWhite, TAB_INACTIVE)); // blended with the pixel at the corner
}

TEST_F(MdPainters, TabsTooSmallDrawNothing)
{
    EXPECT_EQ(At(Tab(true, false, true, true, 0, 7), 3, 10), clRed);
    const QImage low = Paint(40, 25, clRed, [](QPainter& p) {
        MdDrawTab(p, QRect(0, 0, 40, 5), 6, Grey(200), clWhite, clBlack, true, false, true, true, 0, 0); // 7 rows
    });
    EXPECT_EQ(At(low, 20, 3), clRed);
}

QImage Panel(TColor back, int rad, TMdCorners corners, int w = 30, int h = 20)
{
    return Paint(40, 30, clRed, [&](QPainter& p) { MdDrawPanel(p, QRect(5, 5, w, h), back, clWhite, clBlue, rad, corners); });
}

TEST_F(MdPainters, PanelCorners)
{
    const QImage plain = Panel(clYellow, 8, 0);
    EXPECT_EQ(At(plain, 5, 5), clBlue); // square frame
    EXPECT_EQ(At(plain, 20, 15), clWhite);
    EXPECT_EQ(At(plain, 4, 5), clRed);
    EXPECT_EQ(At(Panel(clYellow, 1, MdAllCorners), 5, 5), clBlue); // radius 1 stays square
    const QImage round = Panel(clYellow, 6, MdTopCorners);
    EXPECT_EQ(At(round, 5, 5), clYellow);   // outside the arc
    EXPECT_EQ(At(round, 34, 5), clYellow);
    EXPECT_EQ(At(round, 5, 24), clBlue);    // bottom corners not in the set
    EXPECT_EQ(At(round, 20, 5), clBlue);    // the frame along the top
    EXPECT_EQ(At(round, 10, 10), clWhite);
    EXPECT_EQ(At(Panel(clYellow, 6, MdAllCorners, 3, 20), 6, 10), clRed); // too narrow
}

TEST_F(MdPainters, PanelOverTheCanvasKeepsThePixelsOutsideItsCorners)
{
    const QImage img = Panel(clNone, 6, MdAllCorners);
    EXPECT_EQ(At(img, 5, 5), clRed);
    EXPECT_EQ(At(img, 34, 24), clRed);
    EXPECT_EQ(At(img, 20, 5), clBlue);
}

TEST_F(MdPainters, Chevrons)
{
    auto chevron = [](int dir) {
        return Paint(20, 20, clRed, [&](QPainter& p) { MdDrawChevron(p, QRect(0, 0, 20, 20), clBlack, clWhite, dir, 1.5); });
    };
    const QImage down = chevron(0), up = chevron(1), left = chevron(2), right = chevron(3);
    // The tip lies 2 pixels from the centre (10, 10): on the corner of the pixels around it.
    auto dark = [](const QImage& img, int x, int y) { return GetRValue(At(img, x, y)) < 100; };
    EXPECT_TRUE(dark(down, 9, 11) && dark(down, 10, 11));
    EXPECT_EQ(At(down, 10, 8), clWhite);
    EXPECT_TRUE(dark(up, 9, 8) && dark(up, 10, 8));
    EXPECT_EQ(At(up, 10, 11), clWhite);
    EXPECT_TRUE(dark(left, 8, 9) && dark(left, 8, 10));
    EXPECT_EQ(At(left, 11, 10), clWhite);
    EXPECT_TRUE(dark(right, 11, 9) && dark(right, 11, 10));
    EXPECT_EQ(chevron(9), down); // any other direction points down
    EXPECT_EQ(At(down, 0, 0), clWhite);
    const QImage over = Paint(20, 20, clLime, [](QPainter& p) { MdDrawChevron(p, QRect(0, 0, 20, 20), clBlack, clNone, 0, 1.5); });
    EXPECT_EQ(At(over, 0, 0), clLime); // clNone: drawn over the pixels already there
    EXPECT_TRUE(dark(over, 9, 11));
    const QImage tiny = Paint(20, 20, clRed, [](QPainter& p) { MdDrawChevron(p, QRect(0, 0, 3, 20), clBlack, clWhite, 0, 1); });
    EXPECT_EQ(At(tiny, 1, 10), clRed);
}

TEST_F(MdPainters, DriveIconIsCentredSquareAndDims)
{
    // 40 x 24: a 24 x 24 icon from x = 8; grid unit 1.5 pixels.
    auto drive = [](int kind, bool disabled) {
        return Paint(40, 24, clRed, [&](QPainter& p) { MdDrawDriveIcon(p, QRect(0, 0, 40, 24), kind, clWhite, disabled); });
    };
    const QImage fixed = drive(1, false);
    EXPECT_EQ(At(fixed, 7, 12), clRed);
    EXPECT_EQ(At(fixed, 32, 12), clRed);
    EXPECT_EQ(At(fixed, 8, 0), clWhite);
    EXPECT_EQ(At(fixed, 20, 12), RGB(137, 150, 165)); // grid (8, 8): the light upper body
    EXPECT_EQ(At(fixed, 20, 16), RGB(91, 102, 115));  // grid (8, 10.7): the dark lower body
    EXPECT_EQ(At(drive(1, true), 20, 12), MdMix(RGB(137, 150, 165), clWhite, 60));
    EXPECT_EQ(At(drive(7, false), 20, 12), RGB(137, 150, 165)); // unknown kinds draw a fixed drive
    EXPECT_EQ(At(drive(4, false), 20, 12), RGB(31, 112, 100));  // RAM disk: the chip
    EXPECT_EQ(At(drive(0, false), 20, 15), RGB(66, 133, 224));  // removable: the blue body
    const QImage cd = drive(3, false);
    EXPECT_EQ(At(cd, 20, 12), clWhite);              // the hole shows the background
    EXPECT_EQ(At(cd, 20, 20), RGB(214, 222, 231));   // grid (8, 13.3): the disc
}

TEST_F(MdPainters, NetworkDriveAndFolders)
{
    const QImage net = Paint(64, 64, clRed, [](QPainter& p) { MdDrawDriveIcon(p, QRect(0, 0, 64, 64), 2, clWhite, false); });
    EXPECT_EQ(At(net, 46, 45), clWhite);              // grid (11.6, 11.4): the globe's centre
    EXPECT_EQ(At(net, 46, 39), RGB(47, 128, 237));    // the globe
    auto folder = [](int kind) {
        return Paint(32, 32, clRed, [&](QPainter& p) { MdDrawFolderIcon(p, QRect(0, 0, 32, 32), kind, clWhite, false); });
    };
    EXPECT_EQ(At(folder(0), 16, 20), RGB(247, 201, 92));
    EXPECT_EQ(At(folder(5), 16, 20), RGB(247, 201, 92));
    EXPECT_EQ(At(folder(1), 16, 20), RGB(250, 208, 100));
    EXPECT_EQ(At(folder(2), 16, 20), RGB(255, 224, 128));
    EXPECT_EQ(At(folder(0), 8, 7), RGB(226, 160, 48));   // grid (4, 3.5): the tab
    EXPECT_EQ(At(folder(2), 8, 7), RGB(212, 142, 32));
    EXPECT_EQ(At(folder(1), 29, 10), clWhite);           // an open folder's back is narrower
    EXPECT_EQ(At(folder(0), 29, 10), RGB(226, 160, 48));
    const QImage tiny = Paint(10, 10, clRed, [](QPainter& p) { MdDrawFolderIcon(p, QRect(0, 0, 7, 10), 0, clWhite, false); });
    EXPECT_EQ(At(tiny, 3, 5), clRed);
}
} // namespace
