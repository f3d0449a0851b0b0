// Touch and glass buttons: their defaults, captions with "#", the disabled
// caption of drop-down buttons, the glass button's cached states and what
// resets them, and the strip behind a glass button on a transparent panel
// with a caption that reads on it.
#include "ButtonTestSupport.h"
#include "LookTestSupport.h"
#include "MdTestSupport.h"
#include "framework/core/CoreState.h"

#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrTransparentPanel.h"
#include "platform/ControlColors.h"
#include "support/ChildScreens.h"
#include "support/StateGuard.h"
#include "support/ImageDiff.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {
class ButtonLooks : public ::testing::Test {
protected:
    ButtonLooks()
    {
        ImageSource = std::make_unique<TTavrImageSource>();
        ImageSource->Loaded();
    }
    TStateGuard FState{LookState, CoreState};
};

bool HasColour(const QImage& img, QRect in, QRgb colour, int tolerance = 0)
{
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    return false;
}
// A window of one colour with a transparent panel on it.
struct TTransparentScene {
    explicit TTransparentScene(QColor Back)
    {
        Window.resize(300, 200);
        Window.setAutoFillBackground(true);
        QPalette pal = Window.palette();
        pal.setColor(QPalette::Window, Back);
        Window.setPalette(pal);
        Panel = new TTavrTransparentPanel(&Window);
        Panel->setGeometry(10, 10, 200, 100);
    }
    // Shows the window; the panel takes what lies behind it.
    void Show()
    {
        Window.show();
        Panel->CaptureBackground();
    }
    QWidget Window;
    TTavrTransparentPanel* Panel = nullptr;
};
} // namespace

TEST_F(ButtonLooks, TouchDefaultsAndClampedSetters)
{
    TTavrTouchButton t;
    EXPECT_EQ(t.Margin(), -1);
    EXPECT_EQ(t.Spacing(), -1);
    EXPECT_EQ(t.FaceStyle(), -1);
    EXPECT_EQ(t.Prefix, QStringLiteral("ZQE_TButt"));
    EXPECT_TRUE(t.IsColorButton);
    struct TCase {
        int style, storedStyle, radius, storedRadius;
    } cases[] = {{9, 6, -7, -1}, {-5, -1, 12, 12}, {3, 3, -1, -1}};
    for (const TCase& c : cases) {
        t.SetFaceStyle(c.style);
        t.SetFaceRadius(c.radius);
        EXPECT_EQ(t.FaceStyle(), c.storedStyle);
        EXPECT_EQ(t.FaceRadius(), c.storedRadius);
    }
    // Made through the nice button's kind constructor: none of the defaults.
    TTavrTouchButton k(nullptr, mkOK);
    EXPECT_EQ(k.Margin(), 0);
    EXPECT_EQ(k.Prefix, QStringLiteral("ZQE_NButt"));
    TTavrGlassButton g;
    EXPECT_EQ(g.Prefix, QStringLiteral("ZQE_GButt"));
}

namespace {
const char* const BadgeDpiChild = "ZQ_BADGE_DPI";

// The width of the box of pixels in which two shots differ, in the logical
// pixels of the screen they were taken on (0 when they are alike).
int DifferingWidth(const QImage& A, const QImage& B, double Dpr)
{
    return int(std::lround(DifferingBox(A, B).width() / Dpr));
}
} // namespace

// Run as a child on an offscreen screen of the resolution the parent asks
// for: reports how wide the badges 3, 4 and 5 of a touch button without
// glyph or caption are drawn, and leaves a picture of the badges 3 to 8.
TEST_F(ButtonLooks, BadgesOfTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(BadgeDpiChild))
        GTEST_SKIP() << "runs only as the child of OnlyA96DpiScreenShowsTheSmallPearl";
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(6 * 70 + 10, 76);
    std::vector<TTavrTouchButton*> buttons;
    for (int badge = 3; badge <= 8; ++badge) {
        auto* b = new TTavrTouchButton(&host);
        b->SetCaption(QString());
        b->SetTipBulina(badge);
        b->setGeometry(10 + (badge - 3) * 70, 10, 64, 56);
        buttons.push_back(b);
    }
    host.show();
    const double dpr = host.devicePixelRatioF();
    QStringList widths;
    for (int badge = 3; badge <= 5; ++badge) {
        TTavrTouchButton* b = buttons[badge - 3];
        const QImage with = Shot(b);
        b->SetTipBulina(0);
        const QImage without = Shot(b);
        b->SetTipBulina(badge);
        widths << QString::number(DifferingWidth(with, without, dpr));
    }
    host.grab().save(ArtifactFile(QStringLiteral("TouchBadges_%1dpi.png").arg(qEnvironmentVariable(BadgeDpiChild))));
    std::printf("@@%s@@\n", qPrintable(widths.join(QLatin1Char('|'))));
}

// Badge 3 is the small pearl "TouchPerlMic" (24 x 24) on a 96-dpi screen and
// "TouchPerl" (32 x 32) on any other; badges 4 ("TouchPerlW", 48 x 32) and 5
// ("TouchPerlH", 32 x 48) hold a pearl as wide as their short side. Qt scales
// the screens above 96 dpi, so the sizes are the same in logical pixels
// there: only the picture chosen for badge 3 tells the screens apart.
TEST(TouchBadges, OnlyA96DpiScreenShowsTheSmallPearl)
{
    const struct {
        int Dpi;
        int Widths[3]; // badges 3, 4, 5
    } cases[] = {{96, {24, 32, 32}}, {120, {32, 32, 32}}, {144, {32, 32, 32}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        const QString seen = ChildOnScreen(QStringLiteral("ButtonLooks.BadgesOfTheScreenItRunsOn"), QSize(1024, 768),
                                           c.Dpi, BadgeDpiChild, QString::number(c.Dpi));
        const QStringList widths = seen.split(QLatin1Char('|'));
        ASSERT_EQ(widths.size(), 3) << qPrintable(seen);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(widths[i].toInt(), c.Widths[i], 1) << "badge " << i + 3;
    }
}

// Run as a child on two screens side by side, of 96 and 144 dpi: reports how
// wide badge 3 is drawn on the first and after its window moved to the second.
TEST_F(ButtonLooks, BadgeOfAWindowMovedToAnotherScreen)
{
    if (qEnvironmentVariableIsEmpty(BadgeDpiChild))
        GTEST_SKIP() << "runs only as the child of AWindowMovedToA144DpiScreenShowsTheLargePearl";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(84, 76);
    auto* b = new TTavrTouchButton(&host);
    b->SetCaption(QString());
    b->SetTipBulina(3);
    b->setGeometry(10, 10, 64, 56);
    const auto badgeWidth = [&] {
        const QImage with = Shot(b);
        b->SetTipBulina(0);
        const QImage without = Shot(b);
        b->SetTipBulina(3);
        return DifferingWidth(with, without, host.devicePixelRatioF());
    };
    host.move(screens[0]->geometry().topLeft() + QPoint(50, 50));
    host.show();
    const int first = badgeWidth();
    host.move(screens[1]->geometry().topLeft() + QPoint(50, 50));
    // The move reaches the window as an event; the bound is far beyond load.
    for (QDeadlineTimer bound(120000); host.screen() != screens[1] && !bound.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(host.screen(), screens[1]);
    const int second = badgeWidth();
    host.grab().save(ArtifactFile(QStringLiteral("TouchBadge_MovedTo144dpi.png")));
    std::printf("@@%d|%d@@\n", first, second);
}

// A window moved from a 96-dpi screen to a 144-dpi one trades the small pearl
// of badge 3 for the large one.
TEST(TouchBadges, AWindowMovedToA144DpiScreenShowsTheLargePearl)
{
    EXPECT_EQ(ChildOnScreens(QStringLiteral("ButtonLooks.BadgeOfAWindowMovedToAnotherScreen"),
                             {{QRect(0, 0, 1024, 768), 96}, {QRect(1024, 0, 1024, 768), 144}}, BadgeDpiChild,
                             QStringLiteral("2")),
              QStringLiteral("24|32"));
}

TEST_F(ButtonLooks, CaptionBreaksAtHashUnlessItIsTheHash)
{
    TTavrTouchButton t;
    t.resize(160, 60);
    QFont f = t.font();
    f.setPixelSize(14);
    t.setFont(f);
    t.SetCaption(QStringLiteral("Doua#linii"));
    Shot(&t);
    const int twoLines = t.LastCaptionRect.height();
    t.SetCaption(QStringLiteral("Doua linii"));
    Shot(&t);
    const int oneLine = t.LastCaptionRect.height();
    EXPECT_GE(twoLines, 2 * oneLine - 2);
    t.SetCaption(QStringLiteral("#"));
    Shot(&t);
    EXPECT_EQ(t.LastCaptionRect.height(), oneLine);
    EXPECT_GT(t.LastCaptionRect.width(), 0);
}

TEST_F(ButtonLooks, DropDownTagsKeepTheDisabledCaptionAndMoveIt)
{
    QWidget back;
    back.resize(200, 60);
    auto* t = new TTavrTouchButton(&back);
    t->resize(160, 40);
    t->SetCaption(QStringLiteral("Meniu"));
    t->SetColor(RGB(40, 40, 40));
    SetControlFontColor(t, RGB(0, 200, 0));
    t->setEnabled(false);
    back.show();
    struct TCase {
        int tag;
        bool green, redTriangle;
        int shift;
    } cases[] = {{0, false, false, 0}, {-9950, true, false, 0}, {-9990, true, true, 8}};
    int plainX = 0;
    for (const TCase& c : cases) {
        t->Tag = c.tag;
        const QImage img = Shot(t);
        EXPECT_EQ(HasColour(img, t->LastCaptionRect, qRgb(0, 200, 0), 30), c.green) << c.tag;
        if (c.tag == 0)
            plainX = t->LastCaptionRect.x();
        EXPECT_EQ(t->LastCaptionRect.x(), plainX + c.shift) << c.tag;
        const QRect triangle(t->LastCaptionRect.left() - 11, t->LastCaptionRect.center().y() - 3, 9, 6);
        EXPECT_EQ(HasColour(img, triangle, qRgb(255, 0, 0)), c.redTriangle) << c.tag;
    }
}

TEST_F(ButtonLooks, BareKindOnAPanelTakesThePanelsColour)
{
    TPanel panel;
    panel.SetColor(RGB(10, 120, 200));
    auto* add = new TTavrTouchButton(&panel);
    add->SetKind(mkAdd);
    add->SetCaption(QStringLiteral("Adauga"));
    const QImage img = Shot(add);
    EXPECT_EQ(add->Color(), RGB(10, 120, 200));
    EXPECT_TRUE(add->LastCaptionRect.isNull()) << "no caption for the bare kinds";
    EXPECT_EQ(img.pixel(1, 1), qRgb(10, 120, 200));
}

// The kinds with a plain face paint no face: the bare add button its colour
// (the panel's), the login buttons the background behind them; the add
// button's three-cell picture shows its third cell while lit or pressed, in
// place (no pressed shift); the login picture, of one cell, shows it and
// moves one pixel when pressed.
TEST_F(ButtonLooks, PlainFaceKindsShowTheirPictureOverTheColourBehindWithoutAFace)
{
    const TColor panelColour = RGB(10, 120, 200), own = RGB(230, 180, 40);
    const struct {
        const char* What;
        int Kind;
        bool Lit, Pressed;
        int Cell, Shift;
    } cases[] = {
        {"add", mkAdd, false, false, 0, 0},
        {"add, lit", mkAdd, true, false, 2, 0},
        {"add, pressed", mkAdd, false, true, 2, 0},
        {"login user", mkLoginUser, false, false, 0, 0},
        {"login user, pressed", mkLoginUser, false, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TPanel panel;
        panel.SetColor(panelColour);
        auto* b = new TTavrTouchButton(&panel);
        b->SetKind(c.Kind);
        b->SetCaption(QString());
        b->SetColor(own);
        b->setGeometry(0, 0, 90, 60);
        b->SetLighted(c.Lit);
        b->SetForcedDown(c.Pressed);
        const QImage shot = Shot(b);
        ASSERT_GT(b->GlyphWidth, 0);
        // The add button takes the panel's colour; the login button keeps its own.
        EXPECT_EQ(b->Color(), c.Kind == mkAdd ? panelColour : own);
        const QImage expected = Paint(90, 60, panelColour, [&](QPainter& p) {
            DrawGraphicInto(p, QRect(b->LastGlyphPos + QPoint(c.Shift, c.Shift), QSize(b->GlyphWidth, b->GlyphHeight)),
                            QPoint(c.Cell * b->GlyphWidth, 0),
                            PictureForBack(c.Kind, KindPicture(c.Kind), b->Color()).get());
        });
        EXPECT_EQ(shot, expected.convertToFormat(QImage::Format_RGB32));
    }
}

// A navigator glass button with an accent role paints the accent face and
// no glyph, its own picture included; without the accent the picture shows.
TEST_F(ButtonLooks, ANavigatorButtonWithAnAccentRoleDrawsNoGlyphEvenWithItsOwnPicture)
{
    ASSERT_NE(AccentRole(mkOK, 0), 0);
    QImage cells(48, 16, QImage::Format_ARGB32_Premultiplied);
    cells.fill(QColor(255, 0, 255));
    TPicture magenta;
    magenta.Assign(GraphicFromImage(cells));
    auto shot = [&](bool navigator, bool ownPicture) {
        TPanel panel;
        panel.SetColor(RGB(230, 230, 230));
        auto* b = new TTavrGlassButton(&panel, mkOK);
        b->IsNavBtn = navigator;
        if (ownPicture)
            b->SetGlyph_Pict(magenta);
        b->setGeometry(0, 0, 90, 40);
        return Shot(b);
    };
    EXPECT_EQ(shot(true, true), shot(true, false));
    EXPECT_FALSE(HasColour(shot(true, true), QRect(0, 0, 90, 40), qRgb(255, 0, 255)));
    EXPECT_TRUE(HasColour(shot(false, true), QRect(0, 0, 90, 40), qRgb(255, 0, 255)));
}

TEST_F(ButtonLooks, GlassStatesAreRenderedOnceUntilReset)
{
    TPanel panel;
    panel.SetColor(RGB(200, 200, 200));
    panel.resize(200, 80);
    auto* g = new TTavrGlassButton(&panel);
    g->SetTipBulina(1);
    g->SetCaption(QStringLiteral("Salveaza"));
    g->resize(120, 34);
    panel.show();
    Shot(g);
    Shot(g);
    EXPECT_EQ(g->RenderCount, 1);
    EXPECT_TRUE(g->PlateKnown());
    // Pressing with the keyboard shows the pressed state (a second render).
    g->setFocus();
    SendKey(g, QEvent::KeyPress, Qt::Key_Space);
    const QImage down = Shot(g);
    SendKey(g, QEvent::KeyRelease, Qt::Key_Space);
    const int afterPress = g->RenderCount;
    EXPECT_GE(afterPress, 2);
    // The forced pressed look alone is not the pressed state here.
    g->SetForcedDown(true);
    Shot(g);
    g->ForcedDownTick();
    struct TReset {
        const char* name;
        std::function<void()> change;
    } resets[] = {
        {"badge", [&] { g->SetTipBulina(2); }},
        {"badge without repaint", [&] { g->ChangeBulina(4); }},
        {"panel colour", [&] { panel.SetColor(RGB(30, 60, 90)); }},
        {"size", [&] { g->resize(130, 34); }},
        {"kind", [&] { g->SetKind(mkSave_Green); }},
        {"look change", [&] { InvalidateButtonCaches(&panel); }},
    };
    for (const TReset& r : resets) {
        Shot(g);
        const int before = g->RenderCount;
        Shot(g);
        EXPECT_EQ(g->RenderCount, before) << r.name << ": nothing changed";
        r.change();
        Shot(g);
        EXPECT_EQ(g->RenderCount, before + 1) << r.name;
    }
    // The new panel colour shows around the plate.
    const QImage img = Shot(g);
    EXPECT_EQ(img.pixel(0, 0), qRgb(30, 60, 90));
    (void)down;
}

TEST_F(ButtonLooks, GlassCaptionRulesStick)
{
    TTavrGlassButton g;
    g.resize(120, 34);
    Shot(&g);
    EXPECT_TRUE(g.Centered()) << "an empty caption centres";
    g.SetCaption(QStringLiteral("Text"));
    Shot(&g);
    EXPECT_TRUE(g.Centered());
    g.Tag = -9990;
    Shot(&g);
    EXPECT_TRUE(g.CaptionOver());
    g.Tag = 0;
    Shot(&g);
    EXPECT_TRUE(g.CaptionOver());
}

TEST_F(ButtonLooks, TransparentPanelStripLeavesTheGlyphAlone)
{
    TTransparentScene scene(QColor(0, 128, 0));
    auto* g = new TTavrGlassButton(scene.Panel);
    g->SetTipBulina(0);
    g->setGeometry(20, 30, 80, 30);
    QImage glyph(60, 20, QImage::Format_RGB32);
    glyph.fill(Qt::blue);
    g->SetGlyph(glyph);
    scene.Show();
    ASSERT_FALSE(scene.Panel->Background().isNull());
    const QImage img = Shot(g);
    EXPECT_EQ(g->Glyph().size(), QSize(60, 20));
    EXPECT_EQ(g->Glyph().pixel(5, 5), QColor(Qt::blue).rgb());
    EXPECT_EQ(img.pixel(40, 2), qRgb(0, 128, 0)) << "the parent shows through";
}

TEST_F(ButtonLooks, CaptionOnADarkPanelStripIsReadableInTheDarkTheme)
{
    TThemeModeScope theme(TTavrThemeMode::Dark);
    TTransparentScene scene(QColor(43, 45, 48));
    auto* g = new TTavrGlassButton(scene.Panel);
    g->SetCaption(QStringLiteral("Pe transparent"));
    g->setGeometry(10, 30, 160, 34);
    SetControlFontColor(g, clBlack);
    scene.Show();
    ASSERT_FALSE(scene.Panel->Background().isNull());
    const QImage img = Shot(g);
    int light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            light += qGray(img.pixel(x, y)) > 150;
    EXPECT_GT(light, 30) << "the caption turns light on the dark strip";
}

TEST_F(ButtonLooks, SpeedButtonFacesAndCaptions)
{
    TPanel panel;
    panel.SetColor(RGB(240, 240, 240));
    auto* s = new TTavrNiceSpeedButton(&panel);
    s->resize(100, 30);
    s->setText(QStringLiteral("Filtru"));
    s->SetTipBulina(1);
    Shot(s);
    const TColor plate1 = s->PlateColor();
    s->SetTipBulina(3);
    Shot(s);
    EXPECT_EQ(s->PlateColor(), plate1) << "badge 3 uses the first face";
    s->SetFaceColor(RGB(20, 20, 120));
    Shot(s);
    EXPECT_EQ(s->LastCaptionColor, TColor(0xFFFFFF));
    s->setEnabled(false);
    Shot(s);
    EXPECT_EQ(s->LastCaptionColor, TColor(0x808080));
}

TEST_F(ButtonLooks, SpeedButtonGroupHasOneDown)
{
    TPanel panel;
    auto* a = new TTavrNiceSpeedButton(&panel);
    auto* b = new TTavrNiceSpeedButton(&panel);
    auto* other = new TTavrNiceSpeedButton(&panel);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    other->SetGroupIndex(2);
    other->SetDown(true);
    a->click();
    EXPECT_TRUE(a->Down());
    b->click();
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(other->Down());
    b->click();
    EXPECT_TRUE(b->Down()) << "only AllowAllUp lets the last one up";
}

// A grouped speed button that is down shows its picture's pressed cell (the
// third) one pixel lower right; up, the first cell where the layout puts it.
TEST_F(ButtonLooks, ADownSpeedButtonShowsThePressedCellOnePixelLowerRight)
{
    QImage cells(30, 10, QImage::Format_ARGB32_Premultiplied);
    const QRgb up = qRgb(255, 0, 0), lit = qRgb(0, 255, 0), pressed = qRgb(0, 0, 255);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            cells.setPixel(x, y, x < 10 ? up : x < 20 ? lit : pressed);
    TPicture picture;
    picture.Assign(GraphicFromImage(cells));
    TPanel panel;
    panel.SetColor(RGB(240, 240, 240));
    auto* b = new TTavrNiceSpeedButton(&panel);
    b->resize(60, 30);
    b->SetGlyph_Pict(picture);
    b->SetGroupIndex(1);
    const QImage upShot = Shot(b);
    const QPoint at = b->LastGlyphPos;
    ASSERT_EQ(b->GlyphWidth, 10);
    EXPECT_EQ(upShot.pixel(at), up);
    EXPECT_EQ(upShot.pixel(at + QPoint(9, 9)), up);
    b->SetDown(true);
    const QImage downShot = Shot(b);
    EXPECT_EQ(b->LastGlyphPos, at);
    EXPECT_NE(downShot.pixel(at), pressed);
    EXPECT_EQ(downShot.pixel(at + QPoint(1, 1)), pressed);
    EXPECT_EQ(downShot.pixel(at + QPoint(10, 10)), pressed);
    EXPECT_NE(downShot.pixel(at + QPoint(11, 11)), pressed);
}

// A caption's "&&" shows one "&" on the touch, two-cell touch, glass and
// speed buttons, enabled and disabled: the caption's ink is as wide as
// "Furnizor & client" written out, neither narrower (the "&" dropped, or
// the caption measured without it and cut short) nor wider.
TEST_F(ButtonLooks, ACaptionsDoubleAmpersandShowsOneAmpersand)
{
    const QString caption = QStringLiteral("Furnizor && client");
    const struct {
        const char* Kind;
        std::function<QAbstractButton*()> Make;
    } rows[] = {
        {"touch", [] { return new TTavrTouchButton; }},
        {"two-cell touch",
         [] {
             auto* b = new TTavrTouchButton;
             b->SetNumGlyphs(2);
             return b;
         }},
        {"glass", [] { return new TTavrGlassButton; }},
        {"speed", [] { return new TTavrNiceSpeedButton; }},
    };
    QImage sheet(2 * 240, 4 * 40, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter paint(&sheet);
    int y = 0;
    for (const auto& row : rows) {
        QWidget host;
        host.resize(240, 40);
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, Qt::white);
        host.setPalette(pal);
        std::unique_ptr<QAbstractButton> b(row.Make());
        b->setParent(&host);
        b->resize(240, 40);
        QFont f = b->font();
        f.setPixelSize(14);
        b->setFont(f);
        const int shown = QFontMetrics(f).horizontalAdvance(QStringLiteral("Furnizor & client"));
        const auto setCaption = [&](const QString& text) {
            if (auto* nice = qobject_cast<TTavrNiceButton*>(b.get()))
                nice->SetCaption(text);
            else
                b->setText(text);
        };
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(row.Kind) + (enabled ? " enabled" : " disabled"));
            b->setEnabled(enabled);
            setCaption(QStringLiteral(" "));
            const QImage without = Shot(b.get());
            setCaption(caption);
            const QImage with = Shot(b.get());
            const QRect ink = DifferingBox(with, without);
            EXPECT_NEAR(ink.width(), shown, 3);
            paint.drawImage(enabled ? 0 : 240, y, Shot(&host));
        }
        y += 40;
    }
    paint.end();
    ASSERT_TRUE(sheet.save(ArtifactFile(QStringLiteral("buttons_double_ampersand.png"))));
}
