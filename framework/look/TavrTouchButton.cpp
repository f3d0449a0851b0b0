/*
 * Paints the touch button in one of three ways, chosen in DrawItem: a bare chevron, the two-cell
 * look, or the full look of face, badge, glyph and caption. The two looks with a caption take the
 * same steps: measure the caption, let LayOut place it beside the image box, then draw it through
 * DrawCaptionAt. Most setters only store a value and ask for a repaint. The paint itself writes
 * state too: the glyph size, the last positions, and shades that are worked out on first use.
 */
#include "framework/look/TavrTouchButton.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrPerf.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdSurface.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrImageSource.h"
#include "platform/ControlColors.h"
#include "platform/ScreenDpi.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {
// These kinds show no caption in the full look and take the colour of the panel they stand on.
bool IsBareKind(int Kind) { return Kind == mkAdd || Kind == mkPlusAdd || Kind == mkMinusDel; }

// Picture is a strip of Cells equally wide images; in a strip of two, the second is for the
// disabled button.
struct TBadge {
    TGraphicPtr Picture;
    int Cells = 1;
};

// An unknown Bulina, a missing image source or an empty picture gives a badge without a picture,
// which DrawItem treats as width 0.
TBadge BadgeOf(int Bulina, const QWidget* Control)
{
    QString name;
    int cells = 1;
    switch (Bulina) {
    case 3: name = ScreenDpi(Control) == 96 ? QStringLiteral("TouchPerlMic") : QStringLiteral("TouchPerl"); break;
    case 4: name = QStringLiteral("TouchPerlW"); break;
    case 5: name = QStringLiteral("TouchPerlH"); break;
    case 6: name = QStringLiteral("TouchBLUE"), cells = 2; break;
    case 7: name = QStringLiteral("TouchPink"), cells = 2; break;
    case 8: name = QStringLiteral("TOUCHRED"), cells = 2; break;
    default: return {};
    }
    TGraphicPtr g = ImageSource ? ImageSource->GrafImage(name) : nullptr;
    if (!g || g->Empty())
        return {};
    return {g, cells};
}

// The Glyph bitmap's cell with its top-left pixel's colour transparent.
QImage KeyedCell(const QImage& Glyph, int Cell, int CellWidth)
{
    // ARGB32 gives each pixel an alpha value and lets the scan lines be read as QRgb below.
    QImage c = Glyph.copy(Cell * CellWidth, 0, CellWidth, Glyph.height()).convertToFormat(QImage::Format_ARGB32);
    if (c.isNull())
        return c;
    // The comparison is exact, so a pixel one shade off the key colour stays opaque.
    const QRgb key = c.pixel(0, 0);
    for (int y = 0; y < c.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(c.scanLine(y));
        for (int x = 0; x < c.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return c;
}
} // namespace

TTavrTouchButton::TTavrTouchButton(QWidget* AOwner) : TTavrNiceButton(AOwner) { TouchDefaults(); }

// Members such as FFaceRadius, FMargin and FSpacing keep the 0 of their declaration instead of -1,
// so the face is drawn with radius 0 rather than the -3 that DrawItem uses for -1.
TTavrTouchButton::TTavrTouchButton(QWidget* AOwner, int AKind) : TTavrNiceButton(AOwner, AKind) {}

void TTavrTouchButton::TouchDefaults()
{
    CustomAdded = false;
    Original = nullptr;
    Prefix = QStringLiteral("ZQE_TButt");
    FlatChevron = false;
    FlatBack = FlatInk = clNone;
    FFaceStyle = -1;
    FFaceRadius = -1;
    IsColorButton = true;
    SkipOverButton = true;
    FMargin = -1;
    FSpacing = -1;
    FUseBorderColor = false;
    FUsedBorderColor = 0xFFFFFF;
    BackColor = 1;
    // 0 marks a shade as not worked out yet; DrawItem fills it from FColor when it first needs it.
    LightColor = LightColor1 = LightColor2 = LightColor3 = LightColor4 = 0;
    SelFontColor = 0;
}

void TTavrTouchButton::SetTipBulina(int Value)
{
    if (Value == FBulina)
        return;
    FBulina = Value;
    update();
}

void TTavrTouchButton::SetFaceStyle(int Value)
{
    // Clamped before the comparison, so 9 becomes 6 and causes no repaint when the style is
    // already 6.
    Value = std::clamp(Value, -1, 6);
    if (Value == FFaceStyle)
        return;
    FFaceStyle = Value;
    update();
}

void TTavrTouchButton::SetFaceRadius(int Value)
{
    Value = std::max(Value, -1);
    if (Value == FFaceRadius)
        return;
    FFaceRadius = Value;
    update();
}

// The generated setters repaint only on a change and take any value unchecked; a NumGlyphs of 0,
// for example, is turned into 3 by the next full paint.
#define TOUCH_SETTER(Name, Field, Type)                                                                               \
    void TTavrTouchButton::Set##Name(Type Value)                                                                      \
    {                                                                                                                  \
        if (Value == Field)                                                                                            \
            return;                                                                                                    \
        Field = Value;                                                                                                 \
        update();                                                                                                      \
    }
TOUCH_SETTER(CaptionOver, FCaptionOver, bool)
TOUCH_SETTER(Centered, FCentered, bool)
TOUCH_SETTER(NumGlyphs, FNumGlyphs, int)
TOUCH_SETTER(ButtonLayout, FButtonLayout, TButtonLayout)
TOUCH_SETTER(Margin, FMargin, int)
TOUCH_SETTER(Spacing, FSpacing, int)
#undef TOUCH_SETTER

void TTavrTouchButton::SetUseBorderColor(bool Value)
{
    FUseBorderColor = Value;
    BackColor = 1;
    update();
}

bool TTavrTouchButton::IsMouseOver(const QPoint& ScreenPos) const
{
    // With SkipOverButton set, as TouchDefaults does, every position counts as over the button.
    return SkipOverButton || rect().contains(mapFromGlobal(ScreenPos));
}

QString TTavrTouchButton::DrawnCaption(const QString& Caption)
{
    if (Caption == QLatin1String("#"))
        return Caption;
    return QString(Caption).replace(QLatin1Char('#'), QLatin1Char('\n'));
}

int TTavrTouchButton::CaptionFormat(const QString& Drawn)
{
    // A single-line format would draw the line break as a space, so a caption with a break needs
    // the wrapping one.
    return Qt::AlignHCenter | (Drawn.contains(QLatin1Char('\n')) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
}

QSize TTavrTouchButton::MeasureCaption(const QString& Drawn, int Format) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen 1920 wide lets the caption grow to 960 before it wraps. The measurement uses
    // font(), so the paint must set the same font on the canvas or the block will not fit its
    // text.
    const int half = screen ? screen->geometry().width() / 2 : 640;
    const QFontMetrics fm(font());
    return fm.boundingRect(QRect(0, 0, half, 100000), Format | Qt::AlignTop, Drawn).size();
}

void TTavrTouchButton::DrawChevronTag(QPainter& Canvas, const QRect& R) const
{
    if (Tag > -9990)
        return;
    // The triangle points down and ends 3 pixels left of the caption: with L = 40 and M = 20 its
    // corners are (29,18), (33,22) and (37,18).
    const int L = R.left(), M = (R.top() + MdBottom(R)) / 2;
    const QPoint pts[3] = {{L - 11, M - 2}, {L - 7, M + 2}, {L - 3, M - 2}};
    Canvas.save();
    const QColor c = Tag == -9990 ? QColor(255, 0, 0) : QColor(255, 255, 255);
    Canvas.setPen(c);
    Canvas.setBrush(c);
    Canvas.drawPolygon(pts, 3);
    Canvas.restore();
}

void TTavrTouchButton::DrawFlatChevron(QPainter& Canvas)
{
    const bool pressed = ForcedDown() || ItemSelected();
    const TColor back = FlatBack == clNone ? ButtonBackColor(this, FColor) : FlatBack;
    Canvas.fillRect(rect(), ToQColor(ColorToRGB(back)));
    TColor ink;
    // Disabled is tested first, so that a set FlatInk cannot hide that state. On a dark back the
    // ink is the same whether or not the button is pressed or lit.
    if (!isEnabled())
        ink = MdMix(back, MdTextOn(back), 25);
    else if (FlatInk != clNone)
        ink = FlatInk;
    else if (MdLuma(back) < 110)
        ink = MdLighten(back, 55);
    else
        ink = MdMix(back, MdTextOn(back), pressed || Lighted() ? 85 : 55);
    // The chevron gets a strip 12 high in the middle: at height 40 it starts at y = 14.
    MdDrawChevron(Canvas, QRect(0, (height() - 12) / 2, width(), 12), ink, back, 3, 1.4);
}

void TTavrTouchButton::DrawItem(QPainter& Canvas)
{
    if (FlatChevron) {
        DrawFlatChevron(Canvas);
        return;
    }
    // Every return below this point has to call PerfStop first; the chevron path above leaves
    // before the measurement starts.
    const qint64 start = PerfStart();
    const bool pressed = ForcedDown() || ItemSelected();
    const bool lit = Lighted(), disabled = !isEnabled();
    const int kind = Kind();
    // Read again at each paint, so a changed panel colour shows at the button's next paint; on any
    // other parent the button keeps its own colour.
    if (IsBareKind(kind))
        if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
            FColor = panel->Color();
    if (FNumGlyphs == 0)
        FNumGlyphs = 3;
    if (LightColor == 0)
        LightColor = LightenColor(FColor, 20);
    // The two-cell look uses neither the badge, the kind's picture nor the chosen face style and
    // radius.
    if (FNumGlyphs == 2) {
        DrawTwoCell(Canvas, pressed);
        PerfStop(QStringLiteral("DrawB"), start);
        return;
    }
    // Face.
    Canvas.setFont(font());
    const bool plain = IsPlainFaceKind(kind);
    if (plain) {
        if (kind == mkLoginUser || kind == mkLoginPassword)
            Canvas.fillRect(rect(), ToQColor(ColorToRGB(ButtonBackColor(this, FColor))));
        else
            Canvas.fillRect(rect(), ToQColor(ColorToRGB(FColor)));
    } else {
        DrawModernButtonFace(Canvas, rect(), FColor, ButtonBackColor(this, FColor), pressed,
                             FFaceRadius >= 0 ? FFaceRadius : -3, lit, disabled, hasFocus(), false, FFaceStyle);
    }
    // Badge and glyph sources.
    const TBadge badge = BadgeOf(FBulina, this);
    // Size of one cell: a strip 64 wide with 2 cells gives 32.
    const int bw = badge.Picture ? badge.Picture->Width() / badge.Cells : 0;
    const int bh = badge.Picture ? badge.Picture->Height() : 0;
    // The kind's picture goes before FGlyph, and each brings its own cell count. A glyph 96 wide
    // with 3 cells gives a GlyphWidth of 32.
    const TGraphicPtr pict = PictureForBack(kind, KindPicture(kind), FColor);
    const int cells = pict ? KindPictureCells(kind) : FNumGlyphs;
    if (pict) {
        GlyphWidth = pict->Width() / cells;
        GlyphHeight = pict->Height();
    } else if (!FGlyph.isNull()) {
        GlyphWidth = FGlyph.width() / std::max(cells, 1);
        GlyphHeight = FGlyph.height();
    } else {
        GlyphWidth = GlyphHeight = 0;
    }
    // Badge and glyph share one box as large as the larger of them in each direction, and the
    // smaller is centred in it: a glyph 32 wide with a badge 48 wide moves right by 8.
    const int iw = std::max(GlyphWidth, bw), ih = std::max(GlyphHeight, bh);
    // Caption.
    const bool withCaption = CaptionVisible() && !IsBareKind(kind);
    const QString drawn = DrawnCaption(text());
    const int format = CaptionFormat(drawn);
    const QSize measured = withCaption ? MeasureCaption(drawn, format) : QSize();
    const TButtonLayoutOut at = LayOut({iw, ih}, measured, kind == mkCustom && FGlyph.isNull());
    // The corner of the shared box, without the centring offset or the pressed shift.
    LastGlyphPos = at.Glyph;
    // Badge.
    if (bw > 0) {
        // Drawn before the glyph, so that the glyph lies on top of it.
        int x = at.Glyph.x() + (bw < GlyphWidth ? (GlyphWidth - bw) / 2 : 0);
        int y = at.Glyph.y() + (bh < GlyphHeight ? (GlyphHeight - bh) / 2 : 0);
        if (pressed)
            ++x, ++y;
        const int cell = disabled && badge.Cells == 2 ? 1 : 0;
        DrawGraphicInto(Canvas, QRect(x, y, bw, bh), QPoint(cell * bw, 0), badge.Picture.get());
    }
    // Glyph.
    if (GlyphWidth > 0) {
        int cell = 0;
        bool shift = pressed;
        // Cell 1 shows the disabled state. On a plain face a three-cell picture shows lit or
        // pressed with cell 2, so it is not shifted as well.
        if (pict) {
            if (cells > 1 && disabled)
                cell = 1;
            else if (cells == 3 && plain && (lit || pressed))
                cell = 2;
            if (cells == 3 && plain)
                shift = false;
        } else if (disabled && FNumGlyphs > 1) {
            cell = 1;
        }
        int x = at.Glyph.x() + (GlyphWidth < bw ? (bw - GlyphWidth) / 2 : 0);
        int y = at.Glyph.y() + (GlyphHeight < bh ? (bh - GlyphHeight) / 2 : 0);
        if (shift)
            ++x, ++y;
        if (pict)
            DrawGraphicInto(Canvas, QRect(x, y, GlyphWidth, GlyphHeight), QPoint(cell * GlyphWidth, 0), pict.get());
        else
            Canvas.drawImage(QPoint(x, y), KeyedCell(FGlyph, cell, GlyphWidth));
    }
    // Caption.
    LastCaptionRect = QRect();
    if (withCaption)
        DrawCaptionAt(Canvas, at, measured, drawn, format, lit, pressed);
    // Four vertical lines along the right edge, the amount of lightening falling from 40 at the
    // outermost to 25: at width 100 they stand at x = 99 to 96.
    if (Tag <= -9990 && (pressed || lit)) {
        TColor* lights[4] = {&LightColor1, &LightColor2, &LightColor3, &LightColor4};
        for (int i = 0; i < 4; ++i) {
            if (*lights[i] == 0)
                *lights[i] = LightenColor(FColor, 40 - 5 * i);
            Canvas.setPen(ToQColor(ColorToRGB(*lights[i])));
            Canvas.drawLine(width() - 1 - i, 0, width() - 1 - i, height() - 1);
        }
    }
    PerfStop(QStringLiteral("DrawB"), start);
}

void TTavrTouchButton::DrawTwoCell(QPainter& Canvas, bool Pressed)
{
    const bool lit = Lighted(), disabled = !isEnabled();
    Canvas.setFont(font());
    DrawModernButtonFace(Canvas, rect(), FColor, ButtonBackColor(this, FColor), Pressed, -3, lit, disabled, hasFocus(),
                         false, -1);
    const bool custom = Kind() == mkCustom;
    // The glyph is taken as two square cells side by side: 64 by 32 gives a cell of 32. Kinds
    // other than mkCustom have no glyph drawn here, but their layout still reserves a box of 32.
    GlyphWidth = custom && !FGlyph.isNull() ? FGlyph.width() / 2 : 0;
    const int box = custom ? GlyphWidth : 32;
    const QString drawn = DrawnCaption(FCaptionNoShortcut);
    const int format = CaptionFormat(drawn);
    const QSize measured = CaptionVisible() ? MeasureCaption(drawn, format) : QSize();
    const TButtonLayoutOut at = LayOut({box, box}, measured, custom && FGlyph.isNull());
    LastGlyphPos = at.Glyph;
    if (custom && GlyphWidth > 0) {
        QPoint p = at.Glyph;
        if (!disabled && Pressed)
            p += QPoint(1, 1);
        // Cut to a square; where the glyph is lower than its cell is wide, the copy is filled up
        // with transparent pixels.
        Canvas.drawImage(p, KeyedCell(FGlyph, 0, GlyphWidth).copy(0, 0, GlyphWidth, GlyphWidth));
    }
    if (CaptionVisible())
        DrawCaptionAt(Canvas, at, measured, drawn, format, lit, Pressed);
}

TButtonLayoutOut TTavrTouchButton::LayOut(QSize Image, QSize Text, bool NoGlyph) const
{
    TButtonLayoutIn in;
    in.Client = size();
    in.Image = Image;
    in.Text = Text;
    in.Layout = FButtonLayout;
    in.Margin = FMargin;
    in.Spacing = FSpacing;
    in.Centered = FCentered;
    in.CaptionOver = FCaptionOver;
    return TouchButtonLayout(in, NoGlyph);
}

void TTavrTouchButton::DrawCaptionAt(QPainter& Canvas, const TButtonLayoutOut& At, QSize Measured,
                                     const QString& Drawn, int Format, bool Lit, bool Pressed)
{
    // At least 3 from the left edge, and 8 more when DrawChevronTag will draw its triangle: the
    // smallest x is then 11, which puts the triangle's left corner exactly at 0.
    int cx = std::max(At.Caption.x(), 3);
    if (Tag <= -9990)
        cx += 8;
    QRect r(QPoint(cx, At.Caption.y()), Measured);
    // Stored before the pressed shift, so it tells the resting place.
    LastCaptionRect = r;
    const TColor fore = ControlFontColor(this);
    // A disabled button with a Tag of -9900 or below keeps the normal caption colour and goes
    // through the other branch.
    if (!isEnabled() && Tag > -9900) {
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(FColor, 3);
        // The caption as enabled, which DrawTextColor shows without the
        // shortcut's mark: with every "&" removed first, as the look was
        // written, a disabled "&&" lost the "&" the enabled caption shows.
        DrawTextColor(Canvas, r, Drawn, Qt::AlignHCenter | Qt::TextWordWrap, DisabledCaptionColor(FColor, FDisableColor));
    } else {
        TColor colour = fore;
        // The caption moves with a press only while the button is also lit. SelFontColor 0 means
        // not set, so black cannot be chosen through it.
        if (isEnabled() && Lit) {
            colour = SelFontColor != 0 ? SelFontColor : EmphasizeColor(fore, 10, 5);
            if (Pressed)
                r.translate(1, 1);
        }
        Canvas.setPen(ToQColor(ColorToRGB(colour)));
        DrawButtonCaption(Canvas, Drawn, r, Format, colour);
    }
    // Uses the shifted rectangle, so the triangle moves together with the caption.
    DrawChevronTag(Canvas, r);
}
