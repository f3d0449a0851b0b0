/*
 * Paints a small push button and keeps one button of a group down at a time. paintEvent measures
 * the caption, lets GlassButtonLayout place glyph and caption, takes the plate with its glyph from
 * FStateFaces and draws the caption on top. RenderState is the callback that paints one such state
 * image; it also loads FBmp, which PlateColor averages when no FaceColor is given. Changing the
 * face number, kind, colour or glyph zeroes FaceStatus, which paintEvent hands to that cache with
 * the state, size and background.
 */
#include "framework/look/TavrSpeedButton.h"

#include "framework/look/MdColors.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrImageSource.h"
#include "platform/ControlColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {
QString FaceName(int Bulina)
{
    // Numbers outside this list share the first picture: 7 gives BtnFace7, while 3 and 20 give
    // BtnFace1.
    if (Bulina == 2 || Bulina == 4 || Bulina == 5 || (Bulina >= 6 && Bulina <= 19))
        return QStringLiteral("BtnFace%1").arg(Bulina);
    return QStringLiteral("BtnFace1");
}

TGraphicPtr FacePicture(int Bulina)
{
    return ImageSource ? ImageSource->GrafImage(FaceName(Bulina)) : nullptr;
}
} // namespace

TTavrNiceSpeedButton::TTavrNiceSpeedButton(QWidget* AOwner) : QAbstractButton(AOwner)
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setGeometry(0, 0, 36, 16);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    FKind = mkCustom;
    // The header's initial 0 would be a real colour, black; clNone makes PlateColor fall back to
    // the face picture.
    FFaceColor = clNone;
    // setChecked does nothing on a button that is not checkable, and SetDown relies on it to
    // mirror FDown.
    setCheckable(true);
}

void TTavrNiceSpeedButton::SetTipBulina(int Value)
{
    if (Value == FBulina)
        return;
    FBulina = Value;
    BackColor = 1;
    FaceStatus = 0;
    update();
}

void TTavrNiceSpeedButton::SetKind(int Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    BackColor = 1;
    FaceStatus = 0;
    update();
}

void TTavrNiceSpeedButton::SetCentered(bool Value)
{
    FCentered = Value;
    update();
}

void TTavrNiceSpeedButton::SetFaceColor(TColor Value)
{
    if (Value == FFaceColor)
        return;
    FFaceColor = Value;
    FaceStatus = 0;
    update();
}

void TTavrNiceSpeedButton::SetGlyph_Pict(const TPicture& Value)
{
    FPict.Assign(Value);
    BackColor = 1;
    FaceStatus = 0;
    update();
}

// A group is the direct children of one parent that share a non-zero GroupIndex. The siblings get
// SetDown(false), which skips the loop, so the calls go no deeper. setChecked emits toggled before
// the loop runs, so a handler of that signal still sees the previous button down.
void TTavrNiceSpeedButton::SetDown(bool Value)
{
    if (Value == FDown)
        return;
    FDown = Value;
    setChecked(Value);
    if (Value && FGroupIndex != 0 && parentWidget())
        for (QObject* o : parentWidget()->children())
            if (auto* b = qobject_cast<TTavrNiceSpeedButton*>(o); b && b != this && b->FGroupIndex == FGroupIndex)
                b->SetDown(false);
    update();
}

void TTavrNiceSpeedButton::nextCheckState()
{
    // A click puts a grouped button down; only AllowAllUp lets it up again.
    if (FGroupIndex == 0) {
        setChecked(false);
        return;
    }
    if (FDown && AllowAllUp)
        SetDown(false);
    else
        SetDown(true);
    // SetDown returns early when nothing changes, so the checked state is matched to FDown once
    // more here.
    setChecked(FDown);
}

TColor TTavrNiceSpeedButton::PlateColor() const
{
    if (FFaceColor != clNone)
        return FFaceColor;
    return DarkThemeFaceColor(AverageMidColor(FBmp));
}

TGraphicPtr TTavrNiceSpeedButton::GlyphPicture() const
{
    if (!FPict.Empty())
        return FPict.Graphic;
    return FKind != mkCustom ? KindPicture(FKind) : nullptr;
}

void TTavrNiceSpeedButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    FHot = true;
    update();
}

void TTavrNiceSpeedButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    FHot = false;
    update();
}

void TTavrNiceSpeedButton::resizeEvent(QResizeEvent* event)
{
    FaceStatus = 0;
    QAbstractButton::resizeEvent(event);
}

// Face and glyph pictures are strips of three equal cells. Drawing the face at 0,0 into a bitmap a
// third as wide keeps its first cell: a 108 pixel strip fills 36. FBmp has to be ready before
// PlateColor is asked for the plate. State 1 is normal, 2 hot, 4 pressed or down, 8 disabled.
void TTavrNiceSpeedButton::RenderState(QImage& S, int State, const QPoint& GlyphAt)
{
    ++RenderCount;
    const TGraphicPtr face = FacePicture(FBulina);
    if (face && !face->Empty()) {
        FBmp = QImage(std::max(face->Width() / 3, 1), face->Height(), QImage::Format_ARGB32_Premultiplied);
        FBmp.fill(ToQColor(ColorToRGB(BackColor)));
        QPainter fp(&FBmp);
        face->Draw(fp, 0, 0);
    } else {
        FBmp = QImage();
    }
    QPainter p(&S);
    DrawModernButtonFace(p, S.rect(), PlateColor(), BackColor, State == 4, -3, State == 2, State == 8, false, true, -1);
    const TGraphicPtr pict = GlyphPicture();
    if (!pict || pict->Width() / 3 < 1)
        return;
    const int cw = pict->Width() / 3, shift = State == 4 ? 1 : 0;
    // In a 48 pixel glyph strip the disabled cell starts at x 16 and the hot or down cell at x 32.
    // A button pressed but not yet down keeps cell 0, moved by one pixel.
    const int cell = State == 8 ? 1 : (State == 2 || FDown ? 2 : 0);
    DrawGraphicInto(p, QRect(GlyphAt + QPoint(shift, shift), QSize(cw, pict->Height())), QPoint(cell * cw, 0),
                    pict.get());
}

void TTavrNiceSpeedButton::paintEvent(QPaintEvent*)
{
    QWidget* parent = parentWidget();
    const TColor back = parent && (IsPanel(parent) || parent->isWindow()) ? ControlColor(parent) : ControlColor(this);
    if (back != BackColor) {
        BackColor = back;
        FaceStatus = 0;
    }
    QPainter canvas(this);
    const TGraphicPtr pict = GlyphPicture();
    GlyphWidth = pict ? pict->Width() / 3 : 0;
    GlyphHeight = pict ? pict->Height() : 0;
    canvas.fillRect(rect(), ToQColor(ColorToRGB(ControlColor(this))));
    canvas.setFont(font());
    QString drawn = text();
    // "Save#As" becomes two lines, while a caption that is just "#" keeps the character.
    if (drawn != QLatin1String("#"))
        drawn.replace(QLatin1Char('#'), QLatin1Char('\n'));
    const int format = Qt::AlignHCenter | (drawn.contains(QLatin1Char('\n')) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    QSize measured;
    if (!drawn.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int half = screen ? screen->geometry().width() / 2 : 640;
        // Measured as drawn: the shortcut's mark takes no room and "&&"
        // shows one "&". With every "&" removed, as the look was written, a
        // "&&" was measured as nothing and its caption drawn cut short.
        measured = QFontMetrics(font()).boundingRect(QRect(0, 0, half, 100000), format | Qt::TextShowMnemonic, drawn).size();
    }
    TButtonLayoutIn in;
    in.Client = size();
    in.Image = {GlyphWidth, GlyphHeight};
    in.Text = measured;
    in.Layout = Layout;
    in.Margin = Margin;
    in.Spacing = Spacing;
    in.Centered = FCentered;
    const TButtonLayoutOut at = GlassButtonLayout(in);
    LastGlyphPos = at.Glyph;
    const bool disabled = !isEnabled();
    // Disabled wins over down, and down over hot, so a down button under the mouse shows state 4.
    const int state = disabled ? 8 : FDown || isDown() ? 4 : (FHot || underMouse()) ? 2 : 1;
    canvas.drawImage(QPoint(0, 0), FStateFaces.Face(state, size(), BackColor, FaceStatus,
                                                    [&](QImage& S) { RenderState(S, state, at.Glyph); }));
    if (drawn.isEmpty())
        return;
    int cx = std::max(at.Caption.x(), 3);
    if (Tag <= -9990)
        cx += 8;
    QRect r(QPoint(cx, at.Caption.y()), measured);
    LastCaptionRect = r;
    if (disabled) {
        LastCaptionColor = 0x808080;
        // As enabled, without the shortcut's mark (DrawTextColor): every
        // "&" removed, a "&&" lost the "&" the enabled caption shows.
        DrawTextColor(canvas, r, drawn, Qt::AlignHCenter | Qt::TextWordWrap, 0x808080);
        return;
    }
    TColor colour = EmphasizeColor(ControlFontColor(this), 10, 5);
    // This comes after the Face call because PlateColor may read the FBmp that RenderState leaves
    // behind.
    colour = FFaceColor != clNone ? MdTextOn(FFaceColor) : ReadableCaptionColor(colour, PlateColor());
    LastCaptionColor = colour;
    // Follows the pixel by which RenderState moves the glyph; LastCaptionRect keeps the unshifted
    // place.
    if (FDown)
        r.translate(1, 1);
    canvas.setPen(ToQColor(ColorToRGB(colour)));
    DrawButtonCaption(canvas, drawn, r, format, colour);
}
