// The routines the owner-drawn buttons share: the nine-slice face cache,
// accent roles and colours, caption colour rules, the colour behind a
// button, the small painters and caption drawing.
#include "LookTestSupport.h"
#include "MdTestSupport.h"

#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"

#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
using ButtonFaces = MdTokenDefaults;

// A 30 x 30 face picture: a 6-pixel red frame around a blue centre, with a
// green pixel in each corner.
TGraphicPtr FramePicture()
{
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter p(&img);
    for (const QRect& r : {QRect(0, 0, 30, 6), QRect(0, 24, 30, 6), QRect(0, 0, 6, 30), QRect(24, 0, 6, 30)})
        p.fillRect(r, Qt::red);
    p.end();
    for (const QPoint& c : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 29), QPoint(29, 29)})
        img.setPixel(c, qRgb(0, 255, 0));
    return GraphicFromImage(img);
}

QImage DrawSlices(int kind, int w, int h, TColor back)
{
    return Paint(w, h, clWhite, [&](QPainter& p) { DrawFaceSlices(p, w, h, kind, back); });
}
} // namespace

TEST_F(ButtonFaces, CachedFacesKeepCornersAndStretchEdgesAndCentre)
{
    EXPECT_FALSE(FaceSlicesBuilt(mkOK));
    BuildFaceSlices(mkOK, FramePicture().get(), 6);
    ASSERT_TRUE(FaceSlicesBuilt(mkOK));
    const QImage a = DrawSlices(mkOK, 80, 40, clYellow);
    EXPECT_EQ(At(a, 0, 0), clLime);   // corners copied unscaled
    EXPECT_EQ(At(a, 79, 39), clLime);
    EXPECT_EQ(At(a, 40, 2), clRed);   // top edge stretched
    EXPECT_EQ(At(a, 2, 20), clRed);   // left edge stretched
    EXPECT_EQ(At(a, 40, 20), clBlue); // centre stretched

    // The same size again reuses the first face: the new background is not
    // part of the reuse test.
    BuildFaceSlices(mkCancel, FramePicture().get(), 6);
    const QImage first = DrawSlices(mkCancel, 12, 40, clYellow);
    const QImage second = DrawSlices(mkCancel, 12, 40, clAqua);
    EXPECT_EQ(first, second);
    // At most twice the corner wide: no top, bottom or centre strip, only
    // the corners and the side edges.
    EXPECT_EQ(At(first, 6, 20), clRed);
    const QImage narrow = DrawSlices(mkCancel, 10, 40, clYellow);
    EXPECT_EQ(At(narrow, 5, 3), clRed);  // the top-right corner's copy
    EXPECT_EQ(At(narrow, 5, 20), clRed); // the right edge, not the blue centre

    ResetFaceSliceCache();
    EXPECT_FALSE(FaceSlicesBuilt(mkOK));
    const QImage none = DrawSlices(mkOK, 20, 20, clYellow);
    EXPECT_EQ(At(none, 10, 10), clWhite); // nothing drawn without an entry
}

TEST_F(ButtonFaces, ACornerLargerThanHalfThePictureIsCutToTheHalf)
{
    BuildFaceSlices(mkYes, FramePicture().get(), 40);
    const QImage img = DrawSlices(mkYes, 60, 60, clYellow);
    EXPECT_EQ(At(img, 0, 0), clLime);
    EXPECT_EQ(At(img, 59, 59), clLime);
    EXPECT_EQ(At(img, 14, 14), clBlue);   // four 15-pixel quarters
    EXPECT_EQ(At(img, 46, 46), clBlue);
    EXPECT_EQ(At(img, 30, 30), clYellow); // the slices between them are empty
    BuildFaceSlices(mkNu, nullptr, 6);
    EXPECT_FALSE(FaceSlicesBuilt(mkNu));
    BuildFaceSlices(ButtonKindCount, FramePicture().get(), 6); // out of range: nothing
}

TEST_F(ButtonFaces, ALookChangeKeepsTheSlicesAndShowsTheNewColourBehind)
{
    BuildFaceSlices(mkYes, FramePicture().get(), 40);
    EXPECT_EQ(At(DrawSlices(mkYes, 60, 60, clYellow), 30, 30), clYellow);
    QWidget panel;
    InvalidateButtonCaches(&panel);
    ASSERT_TRUE(FaceSlicesBuilt(mkYes)) << "the slices survive a look change";
    // Same size, another colour behind the button: the gap shows the new one.
    const QImage after = DrawSlices(mkYes, 60, 60, clAqua);
    EXPECT_EQ(At(after, 30, 30), clAqua);
    EXPECT_EQ(At(after, 0, 0), clLime);
}

TEST_F(ButtonFaces, AccentRoles)
{
    struct Row {
        int Kind, Modal, Role;
    };
    const Row table[] = {
        {mkOK, 0, 1},          {mkYes, 0, 1},        {mkSave_Green, 0, 1},   {mkSave_Yellow, 2, 1},
        {mkCancel, 0, 2},      {mkBuget, 1, 2},      {mkEdit_Blue, 0, 2},    {mkYesToAll, 0, 2},
        {mkExit_Orange, 0, 2}, {mkNu1, 0, 2},        {mkCustom, mrOk, 1},    {mkCustom, mrYes, 1},
        {mkCustom, mrCancel, 2}, {mkCustom, mrClose, 2}, {mkCustom, mrYesToAll, 2}, {mkCustom, mrHelp, 0},
        {mkCustom, 0, 0},      {mkDelete_Red, mrOk, 0}, {mkPlus, 0, 0},
    };
    for (const Row& r : table)
        EXPECT_EQ(AccentRole(r.Kind, r.Modal), r.Role) << r.Kind << " " << r.Modal;
}

TEST_F(ButtonFaces, AccentColoursOnLightAndDarkBackgrounds)
{
    TColor face;
    int style;
    const TColor light = RGB(230, 230, 230), dark = RGB(40, 40, 40);
    AccentColors(1, light, face, style);
    EXPECT_EQ(face, MdMix(clWhite, light, 20));
    EXPECT_EQ(style, 1); // flat becomes flat with outline
    AccentColors(2, dark, face, style);
    EXPECT_EQ(face, MdLighten(dark, 16));
    EXPECT_EQ(style, 0);

    // A face that hardly differs from its background takes the ghost blends.
    const TColor white = clWhite;
    EXPECT_EQ(AccentFillColor(1, white, 0), MdMix(white, MdTextOn(white), BTN_GHOST_NORMAL));
    EXPECT_EQ(AccentFillColor(1, white, 1), MdMix(white, MdTextOn(white), BTN_GHOST_HOVER));
    EXPECT_EQ(AccentFillColor(1, white, 2), MdMix(white, MdTextOn(white), BTN_GHOST_DOWN));
    AccentColors(1, dark, face, style);
    EXPECT_EQ(AccentFillColor(1, dark, 0), face);
    EXPECT_EQ(AccentFillColor(1, dark, 1), AccentHoverColor(face));
    EXPECT_EQ(AccentFillColor(1, dark, 2), MdDarken(face, BTN_DOWN));
    EXPECT_EQ(AccentFillColor(1, dark, 3), MdMix(face, dark, 45));
    EXPECT_EQ(AccentHoverColor(RGB(20, 20, 20)), MdDarken(RGB(20, 20, 20), BTN_HOVER_ON_DARK));
    EXPECT_EQ(AccentHoverColor(clWhite), MdDarken(clWhite, BTN_HOVER_ON_LIGHT));
}

TEST_F(ButtonFaces, AccentRadius)
{
    struct Row {
        int Style, W, H, R;
    };
    const Row table[] = {
        {0, 80, 30, 6}, {2, 80, 30, 15}, {4, 80, 30, 5}, {5, 80, 30, 2}, {6, 80, 30, 8},
        {6, 80, 12, 6}, {0, 10, 30, 5}, {2, 20, 40, 10},
    };
    for (const Row& r : table)
        EXPECT_EQ(AccentRadius(r.Style, r.W, r.H), r.R) << r.Style << " " << r.W << "x" << r.H;
}

TEST_F(ButtonFaces, ALitFaceNearItsBackgroundUsesThePaintersOwnHover)
{
    const TColor back = clWhite; // the primary face on white is near white
    const QRect r(0, 0, 80, 30);
    const QImage lit = Paint(80, 30, back, [&](QPainter& p) { DrawAccentFace(p, r, 1, back, false, true, false, false, false); });
    const QImage painter = Paint(80, 30, back, [&](QPainter& p) {
        TColor face;
        int style;
        AccentColors(1, back, face, style);
        MdDrawButton(p, r, back, face, 1, false, style, -3, false);
    });
    EXPECT_EQ(lit, painter);
    // Not near: the hover colour painted as a normal face.
    const TColor dark = RGB(30, 60, 90);
    const QImage litDark = Paint(80, 30, dark, [&](QPainter& p) { DrawAccentFace(p, r, 1, dark, false, true, false, false, false); });
    TColor face;
    int style;
    AccentColors(1, dark, face, style);
    EXPECT_EQ(At(litDark, 40, 15), AccentHoverColor(face));
    QImage scratch(80, 30, QImage::Format_RGB32);
    QPainter p(&scratch);
    EXPECT_EQ(DrawAccentFace(p, r, 1, dark, false, false, true, false, false), AccentFillColor(1, dark, 3));
}

TEST_F(ButtonFaces, ContrastAndCaptionColours)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(clBlack, clWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(RGB(90, 120, 30), RGB(90, 120, 30)), 1.0);
    EXPECT_EQ(CaptionColorOn(clWhite, false), MdTextOn(clWhite));
    EXPECT_EQ(CaptionColorOn(clWhite, true), MdMix(MdTextOn(clWhite), clWhite, 40));
    EXPECT_EQ(BlendColors(clBlack, clWhite, 50), MdMix(clBlack, clWhite, 50));

    const TColor grey = RGB(128, 128, 128), nearGrey = RGB(140, 140, 140);
    {
        TThemeModeScope normal(TTavrThemeMode::Normal);
        EXPECT_EQ(ReadableCaptionColor(nearGrey, grey), nearGrey); // never changed in Normal
        EXPECT_EQ(DisabledCaptionColor(grey, clRed), clRed);
        EXPECT_EQ(DarkThemeFaceColor(grey), grey);
    }
    {
        TThemeModeScope dark(TTavrThemeMode::Dark);
        EXPECT_EQ(ReadableCaptionColor(nearGrey, grey), MdTextOn(grey));
        EXPECT_EQ(ReadableCaptionColor(clWhite, clBlack), clWhite);
        EXPECT_EQ(DisabledCaptionColor(grey, clRed), MdMix(MdTextOn(grey), grey, 40));
        EXPECT_EQ(DarkThemeFaceColor(grey), ThemeColor(grey, false));
    }
}

TEST_F(ButtonFaces, AverageMidColorSamplesTheMiddleColumn)
{
    EXPECT_EQ(AverageMidColor(QImage()), clBtnFace);
    QImage img(9, 16, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int y = 0; y < 16; ++y)
        img.setPixel(4, y, y < 8 ? qRgb(200, 0, 0) : qRgb(0, 0, 100));
    // Samples at y = 4 + 8 j div 8 = 4..12: rows 4..7 red, 8..12 blue.
    EXPECT_EQ(AverageMidColor(img), RGB(200 * 4 / 9, 0, 100 * 5 / 9));
}

TEST_F(ButtonFaces, TheColourBehindAButton)
{
    QWidget form;
    SetControlColor(&form, RGB(10, 20, 30));
    EXPECT_EQ(ButtonBackColor(nullptr, clRed), clRed);
    QWidget orphan;
    EXPECT_EQ(ButtonBackColor(&orphan, clRed), clRed);

    // On a form: the form's colour, or the panel the button lies on.
    form.resize(300, 200);
    TPanel panel(&form);
    panel.setGeometry(100, 50, 150, 100);
    panel.SetColor(RGB(200, 100, 50));
    TPanel inner(&panel);
    inner.setGeometry(10, 10, 60, 40);
    inner.SetColor(RGB(1, 2, 3));
    QWidget onForm(&form);
    onForm.setGeometry(10, 10, 20, 10);
    EXPECT_EQ(ButtonBackColor(&onForm, clRed), RGB(10, 20, 30));
    QWidget overPanel(&form);
    overPanel.setGeometry(110, 60, 20, 10); // centre (120, 65) over the inner panel
    overPanel.raise();
    EXPECT_EQ(ButtonBackColor(&overPanel, clRed), RGB(1, 2, 3));
    overPanel.setGeometry(200, 120, 20, 10); // over the outer panel only
    EXPECT_EQ(ButtonBackColor(&overPanel, clRed), RGB(200, 100, 50));
    // A label (no window of its own on the original) is looked through.
    QLabel label(&form);
    label.setGeometry(0, 0, 300, 200);
    label.raise();
    overPanel.raise();
    EXPECT_EQ(ButtonBackColor(&overPanel, clRed), RGB(200, 100, 50));
    // On a panel: the panel's colour.
    QWidget onPanel(&panel);
    EXPECT_EQ(ButtonBackColor(&onPanel, clRed), RGB(200, 100, 50));
    // The form layer's background at a height.
    SetFormBackColorAt([](const QWidget*, int y) { return RGB(0, 0, y); });
    EXPECT_EQ(ButtonBackColor(&onForm, clRed), RGB(0, 0, 15));
    SetFormBackColorAt(nullptr);
}

TEST_F(ButtonFaces, RoundBoxesAndCheckGlyphs)
{
    const TColor back = clWhite, fill = RGB(0, 0, 200);
    const QImage all = Paint(40, 20, back, [&](QPainter& p) { PaintRoundBox(p, QRect(0, 0, 40, 20), fill, back, 6, true, 0); });
    EXPECT_EQ(At(all, 0, 0), back);
    EXPECT_EQ(At(all, 0, 19), back);
    EXPECT_EQ(At(all, 20, 10), fill);
    const QImage top = Paint(40, 20, back, [&](QPainter& p) { PaintRoundBox(p, QRect(0, 0, 40, 20), fill, back, 6, false, 2); });
    EXPECT_EQ(At(top, 1, 1), back);    // round and inset at the top
    EXPECT_EQ(At(top, 5, 19), fill);   // square and not inset at the bottom
    EXPECT_EQ(At(top, 20, 0), back);

    const QImage box = Paint(20, 20, back, [&](QPainter& p) {
        PaintCheckGlyph(p, QRect(0, 0, 20, 20), clWhite, clBlack, back, 3, 3, clRed, true);
    });
    EXPECT_EQ(At(box, 10, 10), clRed); // the dot
    EXPECT_EQ(At(box, 0, 0), back);    // outside the round box
    const QImage none = Paint(2, 2, back, [&](QPainter& p) { PaintCheckGlyph(p, QRect(0, 0, 2, 2), clRed, clRed, back, 1, 1, clRed, false); });
    EXPECT_EQ(At(none, 0, 0), back); // too small: nothing
}

TEST_F(ButtonFaces, AcceleratorTextDrawsTheMarkedLetterInItsColour)
{
    auto colours = [](const QImage& img, TColor c) {
        int n = 0, minX = img.width(), maxX = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (At(img, x, y) == c) {
                    ++n;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::tuple{n, minX, maxX};
    };
    auto draw = [](const QString& text, int format, int width) {
        return Paint(width, 24, clWhite, [&](QPainter& p) {
            QFont f = p.font();
            f.setPixelSize(14);
            f.setStyleStrategy(QFont::NoAntialias);
            p.setFont(f);
            p.setPen(QColor(Qt::black));
            DrawAccelText(p, text, QRect(0, 0, width, 24), format, clRed);
        });
    };
    const auto [red, redLeft, redRight] = colours(draw(QStringLiteral("ab&cd"), Qt::AlignLeft, 120), clRed);
    const auto [black, blackLeft, blackRight] = colours(draw(QStringLiteral("ab&cd"), Qt::AlignLeft, 120), clBlack);
    EXPECT_GT(red, 0);
    EXPECT_GT(black, 0);
    EXPECT_LT(blackLeft, redLeft);   // "ab" before the red "c"
    EXPECT_GT(blackRight, redRight); // "d" after it
    // A "&" at the end draws only what comes before it.
    EXPECT_EQ(std::get<0>(colours(draw(QStringLiteral("ab&"), Qt::AlignLeft, 120), clRed)), 0);
    EXPECT_EQ(draw(QStringLiteral("ab&"), Qt::AlignLeft, 120), draw(QStringLiteral("ab"), Qt::AlignLeft, 120));
    // Of two "&" the second is the coloured character.
    EXPECT_GT(std::get<0>(colours(draw(QStringLiteral("a&&b"), Qt::AlignLeft, 120), clRed)), 0);
    // A centred text wider than the box moves left by half the excess: it
    // runs past both edges.
    const auto [wide, wideLeft, wideRight] = colours(draw(QStringLiteral("mmmmm&mmmmm"), Qt::AlignHCenter, 40), clBlack);
    EXPECT_LE(wideLeft, 2) << wide;
    EXPECT_GE(wideRight, 37);
}

// Badge -1 leaves a glass button's badge alone but takes the badge off a
// touch button that shows one; a badge of 0 or more goes to both. The
// buttons take the colours, also on a panel inside the panel.
TEST_F(ButtonFaces, PanelColoursAndTheBadgeOfGlassAndTouchButtons)
{
    TPanel panel;
    auto* inner = new TPanel(&panel);
    auto* glass = new TTavrGlassButton(&panel);
    auto* touch = new TTavrTouchButton(inner);
    auto* bare = new TTavrTouchButton(&panel);
    glass->SetTipBulina(2);
    touch->SetTipBulina(3);
    bare->SetTipBulina(-1);
    ApplyPanelColors(&panel, RGB(10, 20, 30), RGB(40, 50, 60), RGB(250, 250, 250), -1, -1);
    EXPECT_EQ(glass->TipBulina(), 2);
    EXPECT_EQ(touch->TipBulina(), -1);
    EXPECT_EQ(bare->TipBulina(), -1);
    EXPECT_EQ(ControlColor(&panel), RGB(10, 20, 30));
    EXPECT_EQ(ControlColor(inner), RGB(10, 20, 30));
    EXPECT_EQ(ControlColor(touch), RGB(40, 50, 60));
    EXPECT_EQ(ControlFontColor(glass), RGB(250, 250, 250));
    touch->SetTipBulina(1);
    ApplyPanelColors(&panel, RGB(10, 20, 30), RGB(40, 50, 60), RGB(250, 250, 250), -1, 4);
    EXPECT_EQ(glass->TipBulina(), 4);
    EXPECT_EQ(touch->TipBulina(), 4);
    EXPECT_EQ(bare->TipBulina(), -1) << "a touch button without a badge gets none";
}
