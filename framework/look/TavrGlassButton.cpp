/*
 * Draws a button that blends into its parent. DrawItem settles the background, measures the
 * caption, gets the positions from GlassButtonLayout, paints one stored image for the current
 * state and puts the caption on top. That image is made by RenderState, which calls RenderFace and
 * then adds the glyph, unless an accent face or an arrow is drawn. RenderFace also leaves the
 * colour beneath the caption in FPlateColor or FFaceBack, which DrawItem needs for contrast. Code
 * that changes the look sets FaceStatus to 0, which goes to the image store together with size and
 * background.
 */
#include "framework/look/TavrGlassButton.h"

#include "framework/look/MdColors.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/core/TavrColors.h"
#include "platform/ControlColors.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {
// The order of the tests is the priority: a disabled button gives 8 even while pressed, and one
// both pressed and lit gives 4.
int StateBit(bool Disabled, bool Pressed, bool Lit)
{
    if (Disabled)
        return 8;
    if (Pressed)
        return 4;
    return Lit ? 2 : 1;
}

// The parent's property a button takes its colour from: a transparent
// panel's start colour, a panel's or window's Color, else none.
QString ParentColorProp(const QWidget* Parent)
{
    // Parent must not be null, as isWindow is called on it; TakeParentColor returns before this
    // for a button without a parent.
    if (qobject_cast<const TTavrTransparentPanel*>(Parent))
        return QStringLiteral("AStartColor");
    return IsPanel(Parent) || Parent->isWindow() ? QStringLiteral("Color") : QString();
}

// Tests the same cases in the same order as ParentColorProp, so the property logged with the theme
// is the one the colour came from. Own is the answer when there is no parent or it is another sort
// of widget.
TColor ParentColorOf(const QWidget* Button, TColor Own)
{
    const QWidget* parent = Button->parentWidget();
    if (!parent)
        return Own;
    if (auto* t = qobject_cast<const TTavrTransparentPanel*>(parent))
        return t->AStartColor;
    return IsPanel(parent) || parent->isWindow() ? ControlColor(parent) : Own;
}
} // namespace

TTavrGlassButton::TTavrGlassButton(QWidget* AOwner) : TTavrTouchButton(AOwner) { Prefix = QStringLiteral("ZQE_GButt"); }

TTavrGlassButton::TTavrGlassButton(QWidget* AOwner, int AKind) : TTavrTouchButton(AOwner, AKind) {}

void TTavrGlassButton::Loaded()
{
    TTavrNiceButton::Loaded();
    Prefix = QStringLiteral("ZQE_GButt");
    TakeParentColor();
}

void TTavrGlassButton::TakeParentColor()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    // FColor is its own fallback: under a parent without a usable colour it stays as it is and
    // BackColor takes it over.
    BackColor = FColor = ParentColorOf(this, FColor);
    // Made on a form already themed, the button copied the theme's colour:
    // unlogged, a revert left it in the old theme's colour and its designed
    // colour answered the themed one.
    const QString prop = ParentColorProp(parent);
    if (!prop.isEmpty())
        ThemeLogCopiedColor(this, parent, prop);
}

void TTavrGlassButton::SetTipBulina(int Value)
{
    if (Value == FBulina)
        return;
    FBulina = Value;
    FaceStatus = 0;
    update();
}

// Unlike SetTipBulina, this only marks the face as out of date and requests no repaint, which is
// left to the caller.
void TTavrGlassButton::ChangeBulina(int Value)
{
    if (Value != FBulina)
        FaceStatus = 0;
    FBulina = Value;
}

void TTavrGlassButton::ParentChanged()
{
    TTavrNiceButton::ParentChanged();
    TakeParentColor();
}

bool TTavrGlassButton::event(QEvent* event)
{
    // The parent's colour changed (its palette, or a panel's Color).
    if (event->type() == QEvent::PaletteChange && parentWidget()) {
        // Only BackColor follows the parent here; FColor serves as the fallback and is brought in
        // line later, when RenderFace draws a button without a plate.
        BackColor = ParentColorOf(this, FColor);
        FaceStatus = 0;
    }
    return TTavrTouchButton::event(event);
}

TGraphicPtr TTavrGlassButton::FacePictureOf()
{
    // Cleared on each call because only face 3 sets them; otherwise its 8 pixel margins would stay
    // on after a change to another face.
    fCornerPoints = MaskLeft = MaskRight = MaskTop = MaskBott = 0;
    if (FBulina >= 1 && FBulina <= 19) {
        if (FBulina == 3) {
            fCorner = true;
            fCornerPoints = 2;
            MaskLeft = MaskRight = MaskTop = MaskBott = 8;
        } else if (FBulina <= 5) {
            fCorner = false;
        }
        return ImageSource ? ImageSource->GrafImage(QStringLiteral("BtnFace%1").arg(FBulina)) : nullptr;
    }
    return fButtonFace.Graphic;
}

// A navigation button's shared picture wins over the button's own one, and that over the picture
// of its kind. Null means there is no glyph, which callers check.
TGraphicPtr TTavrGlassButton::GlyphPicture() const
{
    if (IsNavBtn)
        return ImageSource ? ImageSource->GrafImage(QStringLiteral("Nav")) : nullptr;
    if (!fPict.Empty())
        return fPict.Graphic;
    return Kind() != mkCustom ? KindPicture(Kind()) : nullptr;
}

void TTavrGlassButton::RenderFace(QImage& S, int State)
{
    FPlateKnown = false;
    QPainter p(&S);
    const TGraphicPtr face = FacePictureOf();
    const QRect all = S.rect();
    if (face && !face->Empty()) {
        // The picture holds three cells side by side. The frame is one cell wide, so drawing at 0,
        // 0 keeps only the first: a 60 by 20 picture gives a 20 by 20 frame.
        const int w = face->Width() / 3, h = face->Height();
        QImage frame(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
        // Starts from the background so that transparent parts of the picture count as that colour
        // in the average below.
        frame.fill(ToQColor(ColorToRGB(BackColor)));
        {
            QPainter fp(&frame);
            if (FUseColor) {
                // A QRect made of two points includes both, hence the - 1: with a cell width of 24
                // and margins of 8, columns 8 to 15 are filled.
                fp.fillRect(QRect(QPoint(MaskLeft, MaskTop), QPoint(w - MaskRight - 1, h - MaskBott - 1)),
                            ToQColor(ColorToRGB(FaceColor)));
                if (fCorner) {
                    // A stair-step cut at the four inner corners.
                    const QColor back = ToQColor(ColorToRGB(BackColor));
                    for (int i = 0; i < fCornerPoints; ++i) {
                        // With two corner points, the first row loses 2 pixels at each side and
                        // the second row 1.
                        const int n = fCornerPoints - i;
                        fp.fillRect(MaskLeft, MaskTop + i, n, 1, back);
                        fp.fillRect(w - MaskRight - n, MaskTop + i, n, 1, back);
                        fp.fillRect(MaskLeft, h - MaskBott - 1 - i, n, 1, back);
                        fp.fillRect(w - MaskRight - n, h - MaskBott - 1 - i, n, 1, back);
                    }
                }
            }
            face->Draw(fp, 0, 0);
        }
        // The frame itself is never shown; only its average colour is used, as the plate colour of
        // the modern face drawn over the whole button.
        FPlateColor = AverageMidColor(frame);
        if (ThemeMode() == TTavrThemeMode::Dark)
            FPlateColor = ThemeColor(FPlateColor, false);
        FPlateKnown = true;
        DrawModernButtonFace(p, all, FPlateColor, FModBack, State == 4, -3, State == 2, State == 8, false, false, -1);
        return;
    }
    auto* panel = qobject_cast<TTavrTransparentPanel*>(parentWidget());
    if (panel && !panel->Background().isNull() && !panel->UniColor) {
        // Takes the piece of the panel's picture that lies under the button, so that the picture
        // seems to run on through it.
        FBackStrip = panel->Background().copy(x(), y(), width(), height());
        p.drawImage((width() - FBackStrip.width()) / 2, (height() - FBackStrip.height()) / 2, FBackStrip);
        FFaceBack = AverageMidColor(FBackStrip);
    } else if (ForcedColor > 0) {
        // Pressed and lit are passed as false, so a button with a forced colour and no plate
        // changes its face only when disabled.
        DrawModernButtonFace(p, all, BackColor, FModBack, false, -3, false, State == 8, false, false, -1);
        FFaceBack = BackColor;
    } else {
        if (FColor != BackColor)
            FColor = BackColor;
        // Filled with the surrounding background, the button has no visible face and shows only
        // its glyph and caption.
        p.fillRect(all, ToQColor(ColorToRGB(FModBack)));
        FFaceBack = FModBack;
    }
}

void TTavrGlassButton::RenderState(QImage& S, int State, int Accent, const QPoint& GlyphAt)
{
    ++RenderCount;
    RenderFace(S, State);
    QPainter p(&S);
    const bool pressed = State == 4, lit = State == 2, disabled = State == 8;
    // An accent face takes the place of the glyph, so no picture is drawn after it.
    if (Accent) {
        DrawGlassFace(p, S.rect(), Accent, FModBack, pressed, lit, disabled);
        return;
    }
    const int kind = Kind();
    if (IsNavSmall && (kind == mkPrecedent || kind == mkUrmator || kind == mkPlus)) {
        DrawArrowButton(p, S.rect(), kind, FModBack, pressed, lit, disabled);
        return;
    }
    TGraphicPtr pict = GlyphPicture();
    if (!pict || pict->Empty() || pict->Width() / 3 < 1)
        return;
    // A kind's own picture is drawn dark on light: on a dark plate or
    // background its light copy stays readable.
    if (!IsNavBtn && fPict.Empty())
        pict = PictureForBack(kind, pict, FPlateKnown ? FPlateColor : FFaceBack);
    const int cw = pict->Width() / 3;
    // Normal and pressed share cell 0, disabled has cell 1 and lit cell 2. In a picture 48 pixels
    // wide a cell is 16, so the lit glyph starts at x = 32.
    const int cell = State == 8 ? 1 : (State == 2 ? 2 : 0);
    DrawGraphicInto(p, QRect(GlyphAt, QSize(cw, pict->Height())), QPoint(cell * cw, 0), pict.get());
}

void TTavrGlassButton::DrawItem(QPainter& Canvas)
{
    // Values below 1 mean that no colour is forced, which includes 0, so black can't be forced.
    // The panel's colour is compared at each paint, so a change shows even without a palette
    // event.
    if (ForcedColor < 1) {
        const TColor old = BackColor;
        if (auto* panel = qobject_cast<TTavrTransparentPanel*>(parentWidget()))
            BackColor = panel->AStartColor;
        if (BackColor != old)
            FaceStatus = 0;
    } else {
        BackColor = ForcedColor;
    }
    if (ForceRedraw) {
        ForceRedraw = false;
        FaceStatus = 0;
    }
    const TColor back = ButtonBackColor(this, BackColor);
    const int accent = IsNavBtn ? AccentRole(Kind(), ModalResult()) : 0;
    // FModBack is painted into the stored images, so they must be made anew when it changes.
    if (back != FModBack) {
        FModBack = back;
        FaceStatus = 0;
    }
    if (text().isEmpty())
        FCentered = true;
    const bool pressed = FMouseDown || ItemSelected();
    const bool disabled = !isEnabled(), lit = Lighted();
    FNumGlyphs = 3;
    const TGraphicPtr pict = GlyphPicture();
    // The size of one cell, not of the whole picture, since the layout below has to place a single
    // glyph.
    GlyphWidth = pict && !pict->Empty() ? pict->Width() / 3 : 0;
    GlyphHeight = pict && !pict->Empty() ? pict->Height() : 0;
    // Must be set before the image is fetched, because RenderFace fills the plate with it.
    FaceColor = FUseColor ? fMaskColor : BackColor;
    Canvas.fillRect(rect(), ToQColor(ColorToRGB(FModBack)));
    Canvas.setFont(font());
    // Caption measurement: the first "&&" counts as one character.
    const QString drawn = DrawnCaption(text());
    const int format = CaptionFormat(drawn);
    QSize measured;
    if (CaptionVisible() && !drawn.isEmpty()) {
        QString m = drawn;
        const int amp = m.indexOf(QStringLiteral("&&"));
        if (amp >= 0)
            m.remove(amp, 1);
        measured = MeasureCaption(m, format);
    }
    if (Tag <= -9990)
        FCaptionOver = true;
    TButtonLayoutIn in;
    in.Client = size();
    in.Image = {GlyphWidth, GlyphHeight};
    in.Text = measured;
    in.Layout = FButtonLayout;
    in.Margin = FMargin;
    in.Spacing = FSpacing;
    in.Centered = FCentered;
    in.CaptionOver = FCaptionOver;
    const TButtonLayoutOut at = GlassButtonLayout(in);
    LastGlyphPos = at.Glyph;
    // The state's cell, rendered once.
    const int state = StateBit(disabled, pressed, lit);
    // The callback draws only when the store needs a new image. When it doesn't, FPlateKnown,
    // FPlateColor and FFaceBack still hold what the last drawing left in them.
    const QImage& face = FStateFaces.Face(state, size(), FModBack, FaceStatus,
                                          [&](QImage& S) { RenderState(S, state, accent, at.Glyph); });
    if (width() > 0)
        Canvas.drawImage(QPoint(0, 0), face);
    // Caption.
    LastCaptionRect = QRect();
    if (CaptionVisible() && !drawn.isEmpty()) {
        // The caption keeps at least 3 pixels from the left edge: a layout x of 1 becomes 3, or 11
        // when the Tag adds its 8.
        int cx = std::max(at.Caption.x(), 3);
        if (Tag <= -9990)
            cx += 8;
        QRect r(QPoint(cx, at.Caption.y()), measured);
        LastCaptionRect = r;
        TColor fore = ControlFontColor(this);
        if (!accent) {
            if (Kind() == mkAccent_Mono && ContrastRatio(ColorToRGB(fore), ColorToRGB(FModBack)) < 3)
                fore = MdTextOn(FModBack);
            // Readable on what lies under it, a plate or not (a dark panel
            // strip in the Dark theme).
            const TColor under = FPlateKnown ? FPlateColor : FFaceBack;
            // Runs after the test for mkAccent_Mono and judges the colour that one may have
            // replaced. Without an active theme, the control's own font colour is left alone here.
            if (ThemeIsActive() && ContrastRatio(ColorToRGB(fore), ColorToRGB(under)) < 3)
                fore = MdTextOn(under);
        }
        // Works on a copy of the rectangle, so the shift of a pressed caption by one pixel right
        // and down reaches neither LastCaptionRect nor the chevron.
        const auto draw = [&](TColor colour, bool shift) {
            QRect rr = r;
            if (shift)
                rr.translate(1, 1);
            Canvas.setPen(ToQColor(ColorToRGB(colour)));
            DrawButtonCaption(Canvas, drawn, rr, format, colour);
        };
        if (accent) {
            const TColor fill = GlassFillColor(accent, FModBack, pressed, lit, disabled);
            // The text is chosen from the fill really drawn for this state: a luma of 140 gets
            // white text and 141 black.
            draw(disabled ? CaptionColorOn(fill, true) : (MdLuma(fill) < 141 ? TColor(0xFFFFFF) : TColor(0)), pressed);
        } else if (!disabled && lit) {
            // A SelFontColor of 0 counts as not set; the normal colour is then made lighter or
            // darker, depending on which side it lies.
            draw(SelFontColor != 0 ? SelFontColor : EmphasizeColor(fore, 10, 5), pressed);
        } else if (!disabled || Tag <= -9900) {
            draw(fore, false);
        } else {
            // Here -1 means not yet worked out. The shade is made from FColor once and then kept,
            // so a later change of FColor does not alter it.
            if (FDisableColor == -1)
                FDisableColor = DarkenColor(FColor, 3);
            const TColor colour = ThemeMode() == TTavrThemeMode::Dark
                                      ? CaptionColorOn(FPlateKnown ? FPlateColor : FFaceBack, true)
                                      : FDisableColor;
            // The caption as enabled, which DrawTextColor shows without the
            // shortcut's mark: with every "&" removed first, as the look was
            // written, a disabled "&&" lost the "&" the enabled caption shows.
            DrawTextColor(Canvas, r, drawn, Qt::AlignHCenter | Qt::TextWordWrap, colour);
        }
        DrawChevronTag(Canvas, r);
    }
}
