/*
 * Runs an owner-drawn push button. The setters store a property and request a repaint, and
 * paintEvent then builds the whole look from the stored fields: face first, then glyph, then
 * caption and focus ring. A mouse click reaches Click() through Qt's clicked signal, which records
 * the action, calls the handler, closes the surrounding dialog and notifies a toolbar. Focus and
 * hover meet in one lit flag that the paint code reads. Kind defaults give way to a caption or
 * modal result that was set explicitly.
 */
#include "framework/look/TavrButton.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrRecorder.h"
#include "framework/look/LookState.h"
#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrToolbars.h"
#include "platform/ControlColors.h"
#include "platform/RangeError.h"

#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionFocusRect>

namespace {
// Bare kinds get a plain fill instead of a button face, and their caption is not drawn even when
// text is set.
bool IsBareKind(int Kind) { return Kind == mkAdd || Kind == mkPlusAdd || Kind == mkMinusDel; }

// The callback is optional: an unset one counts as mode off. It is asked anew at each press and
// release.
bool TranslationModeOn()
{
    const auto& mode = LookState.TitleBar.TranslationMode;
    return mode && mode();
}
} // namespace

TTavrButton::TTavrButton(QWidget* AOwner) : QPushButton(AOwner), FOwner(AOwner)
{
    Setup(mkCustom);
    ClearSelectorMarks(FSelPanels);
    ClearMarkPanel(PInvisible);
}

// An unknown kind throws before Setup, so no signal is connected and no toolbar is told of the
// button.
TTavrButton::TTavrButton(QWidget* AOwner, int AKind) : QPushButton(AOwner), FOwner(AOwner)
{
    if (!IsButtonKind(AKind))
        throw ERangeError();
    Setup(AKind);
}

void TTavrButton::Setup(int AKind)
{
    FKind = AKind;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // Qt makes push buttons inside a QDialog auto-default, which would let them become the default
    // button just by taking focus; isDefault() also changes the drawn face and font here.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    // The default modal result goes straight into the field, not through SetModalResult, so
    // MRAssigned stays false and a later SetKind may still replace it.
    if (HasButtonKindDefaults(AKind)) {
        const TTavrBtnInfo info = ButtonKindDefaults(AKind);
        setText(info.Caption);
        FModalResult = info.ModalResult;
        resize(info.Width, 40);
    } else {
        resize(90, 40);
    }
    // An error of the click handler is said here, before it would cross
    // Qt's button code (built without exceptions: its state and guards would
    // be left behind); Click() itself lets it go to its own callers.
    ConnectGuarded(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // Looks at the owner, whereas SetKind and Click look at the parent. This runs during
    // construction, so overrides of a derived button are not yet in effect when the toolbar gets
    // it.
    if (auto* bar = qobject_cast<TTavrBtnToolbar*>(FOwner.data()))
        bar->ComponentInserted(this);
}

TTavrButton::~TTavrButton()
{
    HideSelectorMarks(FSelPanels);
    HideInvisibleMark(PInvisible);
}

// Caption and modal result follow the new kind only where nothing was chosen: a button already
// reading "Save" keeps that text, and an assigned modal result stays. A kind without defaults
// leaves both as they are, and the size is untouched in either case.
void TTavrButton::SetKind(int Value)
{
    if (Value == FKind || !IsButtonKind(Value))
        return;
    if (HasButtonKindDefaults(Value)) {
        const TTavrBtnInfo info = ButtonKindDefaults(Value);
        if (text().isEmpty())
            setText(info.Caption);
        if (!MRAssigned)
            FModalResult = info.ModalResult;
    }
    // The toolbar is called with the old kind first, so this has to run before FKind is
    // overwritten below.
    if (auto* bar = qobject_cast<TTavrBtnToolbar*>(parentWidget())) {
        bar->SetChildAt(nullptr, FKind, this);
        bar->SetChildAt(this, Value);
    }
    FKind = Value;
    update();
}

// Marks the result as assigned even for 0, so a button told not to close its dialog stays that way
// through later kind changes.
void TTavrButton::SetModalResult(int Value)
{
    FModalResult = Value;
    MRAssigned = true;
}

// For 0 the parent's colour is copied once, at the time of the call; a later change of the parent
// is not followed. Without a panel or window as parent the old colour stays.
void TTavrButton::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    if (Value != 0) {
        FColor = Value;
    } else {
        QWidget* parent = parentWidget();
        if (!parent || !(IsPanel(parent) || parent->isWindow()))
            return;
        FColor = ControlColor(parent);
    }
    update();
}

// Generates setters that repaint only when the value really changes.
#define BUTTON_SETTER(Name, Field, Type)                                                                              \
    void TTavrButton::Set##Name(Type Value)                                                                           \
    {                                                                                                                  \
        if (Value == Field)                                                                                            \
            return;                                                                                                    \
        Field = Value;                                                                                                 \
        update();                                                                                                      \
    }
BUTTON_SETTER(LightButton, FLightButton, bool)
BUTTON_SETTER(CaptionVisible, FCaption, bool)
BUTTON_SETTER(Margin, FMargin, int)
BUTTON_SETTER(Spacing, FSpacing, int)
BUTTON_SETTER(ButtonLayout, FButtonLayout, TButtonLayout)
BUTTON_SETTER(Style, FStyle, TButtonStyle)
#undef BUTTON_SETTER

void TTavrButton::SetNumGlyphs(int Value)
{
    if (Value == 0 || Value == FNumGlyphs)
        return;
    FNumGlyphs = Value;
    update();
}

// A null image removes the bitmap, and painting falls back to the kind's picture.
void TTavrButton::SetGlyph(const QImage& Value)
{
    FGlyph = Value;
    update();
}

void TTavrButton::SetSelectat(bool Value)
{
    if (Value == fSelectat)
        return;
    fSelectat = Value;
    if (Value)
        ShowSelectorMarks(this, FSelPanels, PInvisible);
    else
        HideSelectorMarks(FSelPanels);
    update();
}

void TTavrButton::SetInvisible(bool Value)
{
    if (Value == FInvisible)
        return;
    FInvisible = Value;
    if (Value)
        ShowInvisibleMark(this, PInvisible);
    else
        HideInvisibleMark(PInvisible);
    update();
}

void TTavrButton::SetIsBold(bool Value)
{
    FIsBold = Value;
    QFont f = font();
    f.setBold(Value);
    setFont(f);
    update();
}

void TTavrButton::SetLit(bool Value)
{
    if (Value == FDrawFace)
        return;
    FDrawFace = Value;
    update();
}

// Recording comes first, so the step is written before the handler can change the form.
// FModalResult is read after OnClick, so a handler can set it to 0 to keep the dialog open. The
// handler must not delete the button directly, since members are still used afterwards.
void TTavrButton::Click()
{
    AddWiz();
    if (OnClick)
        OnClick(this);
    if (FModalResult != 0)
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->done(FModalResult);
    if (auto* bar = qobject_cast<TTavrToolbar*>(parentWidget()))
        bar->ClickMe(FKind);
}

void TTavrButton::AddWiz()
{
    if (FaraAddWiz || !RecorderOn || !WizOutputMemo || WizFormName(this).isEmpty())
        return;
    // The tooltip wins over the caption, and '&' and '#' are dropped: a tooltip "&Save #1" on an
    // object named BtnOk ends the line with BtnOk', 'Click', 'Save 1');
    QString label = toolTip().isEmpty() ? text() : toolTip();
    label.remove(QLatin1Char('&')).remove(QLatin1Char('#'));
    WizOutputMemo->appendPlainText(WizExecuteFormPrefix(this) + objectName() + QStringLiteral("', 'Click', '") + label +
                                   QStringLiteral("');"));
}

void TTavrButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool down = isDown(), focus = hasFocus(), disabled = !isEnabled();
    const bool newStyle = FStyle != bsWin31;
    const TColor face = DarkThemeFaceColor(FColor);
    // A light button normally melts into its surroundings; one whose colour is not near the
    // background (tolerance 12) gets a drawn face even when unlit.
    const bool differs = FLightButton && !MdColorsNear(face, ButtonBackColor(this, face), 12);
    QRect content = rect();
    p.setFont(font());
    if (IsBareKind(FKind)) {
        // The face colour was computed above, so a changed panel colour appears with the repaint
        // that SetColor requests. SetColor returns early on an equal value, which keeps this from
        // repainting endlessly.
        if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
            SetColor(panel->Color());
        p.fillRect(rect(), ToQColor(ColorToRGB(face)));
    } else {
        if (newStyle && !FLightButton && (focus || isDefault())) {
            // Bold is set on the painter alone, leaving the widget's font unchanged. The caption
            // is measured from the painter's font below, so the layout allows for the wider text.
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
        }
        if (FLightButton && !FDrawFace && !differs) {
            p.fillRect(rect(), ToQColor(ColorToRGB(face)));
        } else {
            DrawModernButtonFace(p, rect(), face, ButtonBackColor(this, face), down, -4, FDrawFace, disabled,
                                 isDefault() || focus, false, -1);
            content = rect().adjusted(2, 2, -2, -2);
        }
    }
    if (FKind == mkJurnal || FKind == mkPrint_Blue || FKind == mkFoaie)
        if (auto* panel = qobject_cast<TPanel*>(parentWidget())) {
            panel->SetParentColor(true);
            if (auto* outer = qobject_cast<TPanel*>(panel->parentWidget()))
                outer->SetParentColor(true);
        }
    // Glyph source: the Glyph bitmap, else the kind's picture.
    TGraphicPtr pict;
    int cells = FNumGlyphs, gw = 0, gh = 0;
    // An explicit bitmap takes precedence over the kind's picture. With neither, gw stays 0 and no
    // glyph is drawn.
    if (!FGlyph.isNull()) {
        gw = FGlyph.width() / std::max(FNumGlyphs, 1);
        gh = FGlyph.height();
    } else if ((pict = PictureForBack(FKind, KindPicture(FKind), face))) {
        cells = KindPictureCells(FKind);
        gw = pict->Width() / cells;
        gh = pict->Height();
    }
    const bool withCaption = FCaption && !IsBareKind(FKind) && !text().isEmpty();
    const QFontMetrics fm(p.font());
    const QSize ts = withCaption ? fm.boundingRect(QRect(0, 0, content.width(), 1000), Qt::TextSingleLine | Qt::TextShowMnemonic, text()).size()
                                 : QSize();
    TButtonLayoutIn in;
    in.Client = content.size();
    in.Image = {gw, gh};
    in.Text = ts;
    in.Layout = FButtonLayout;
    in.Margin = FMargin;
    in.Spacing = FSpacing;
    const TButtonLayoutOut at = ClassicButtonLayout(in);
    // The layout knows only the content's size, so its positions start at 0,0; the offset adds the
    // 2 pixel inset of a drawn face.
    LastGlyphPos = at.Glyph + content.topLeft();
    LastCaptionPos = at.Caption + content.topLeft();
    // 0 is normal, 1 disabled, 2 pressed; disabled wins over pressed.
    const int state = disabled ? 1 : (down ? 2 : 0);
    if (gw > 0) {
        const QRect dest(LastGlyphPos, QSize(gw, gh));
        if (pict) {
            // A picture without the wanted cell shows its normal one: two cells cover normal and
            // disabled, so a pressed button stays on cell 0.
            int cell = 0;
            if (state == 1 && cells > 1)
                cell = 1;
            else if (state == 2 && cells == 3)
                cell = 2;
            DrawGraphicInto(p, dest, QPoint(cell * gw, 0), pict.get());
        } else {
            const int cell = std::min(state, FNumGlyphs - 1);
            // The last cell also takes the pixels left over by the division: a 50 pixel strip of 3
            // cells has gw 16, and its last cell runs from 32 to 50.
            const int x0 = cell * gw, x1 = cell == FNumGlyphs - 1 ? FGlyph.width() : x0 + gw;
            QImage c = FGlyph.copy(x0, 0, x1 - x0, gh).convertToFormat(QImage::Format_ARGB32);
            // The cell's top-left pixel names the transparent colour, and every pixel equal to it
            // is cleared. This works on a copy, so FGlyph keeps its background.
            const QRgb key = c.pixel(0, 0);
            for (int y = 0; y < c.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(c.scanLine(y));
                for (int x = 0; x < c.width(); ++x)
                    if (line[x] == key)
                        line[x] = 0;
            }
            p.drawImage(dest.topLeft(), c);
        }
    }
    if (withCaption) {
        // -1 means no colour was chosen yet; a value set beforehand by a caller is kept.
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(FColor, 3);
        // A caption wider than the button has the button's width to show
        // its start in (laid out centred, it reached past both edges).
        const QRect r = ts.width() > content.width()
                            ? QRect(QPoint(content.left() + 2, LastCaptionPos.y()), QSize(content.width() - 4, ts.height()))
                            : QRect(LastCaptionPos, ts);
        const TColor colour = ReadableCaptionColor(ControlFontColor(this), face);
        if (!disabled) {
            p.setPen(ToQColor(ColorToRGB(colour)));
            DrawButtonCaption(p, text(), r, Qt::AlignLeft | Qt::TextSingleLine, colour);
        } else {
            DrawTextColor(p, r, text(), Qt::AlignLeft | Qt::TextSingleLine, DisabledCaptionColor(face, FDisableColor));
        }
        if (focus && !FLightButton) {
            // The new style rings the whole content, the bsWin31 style hugs the caption.
            QRect fr = newStyle ? content.adjusted(2, 2, -2, -2) : r.adjusted(-1, -1, 1, 1);
            if (newStyle && down)
                fr.translate(-1, -1);
            p.setPen(QPen(ToQColor(ColorToRGB(colour)), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // size, hence the reduction.
            p.drawRect(fr.adjusted(0, 0, -1, -1));
        }
    }
}

void TTavrButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    SetLit(true);
}

void TTavrButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    SetLit(false);
}

// Only light buttons react to hover. If another light button holds the focus, taking it over makes
// that one go dark through its focusOutEvent, so the two are not lit together.
void TTavrButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (!FLightButton)
        return;
    auto* active = qobject_cast<TTavrButton*>(QApplication::focusWidget());
    if (active && active != this && active->LightButton())
        setFocus(Qt::MouseFocusReason);
    SetLit(true);
}

// A focused button stays lit when the mouse leaves; focusOutEvent darkens it later.
void TTavrButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (!hasFocus())
        SetLit(false);
}

// In translation mode a right press goes to the translator and never reaches Qt's button code;
// mouseReleaseEvent drops the matching release.
void TTavrButton::mousePressEvent(QMouseEvent* event)
{
    if (TranslationModeOn() && event->button() == Qt::RightButton) {
        if (const auto& translate = LookState.TitleBar.TranslateControl)
            translate(this);
        return;
    }
    QPushButton::mousePressEvent(event);
}

void TTavrButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The press opened the button's translation.
    if (TranslationModeOn() && event->button() == Qt::RightButton)
        return;
    if (IsColorButton && event->button() == Qt::RightButton)
        if (const auto& pick = LookState.TitleBar.SelectColor) {
            // The picker gets the current colour, and returning it unchanged means no change. A
            // returned 0 goes through SetColor's rule for the parent's colour.
            const TColor c = pick(FColor, text());
            if (c != FColor)
                SetColor(c);
        }
    QPushButton::mouseReleaseEvent(event);
}

bool TTavrButton::event(QEvent* event)
{
    return TApplication::GuardEvent(event, [&] { return QPushButton::event(event); });
}

void TTavrButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // The enabled state picks the glyph cell, the face and the caption colour, so the button must
    // be redrawn.
    if (event->type() == QEvent::EnabledChange)
        update();
}
