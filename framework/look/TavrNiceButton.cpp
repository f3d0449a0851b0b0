/*
 * Implements an owner-drawn push button whose look and behaviour follow a kind number. A click
 * from the mouse, a key or the program comes through Qt's clicked signal into Click, which records
 * it, runs OnClick with the form disabled if one was set, closes a dialog on a modal result and
 * starts the pressed flash. The lit state is shared through LookState, so lighting one button puts
 * out the one recorded there before. DrawItem paints from the stored fields and also leaves the
 * glyph size behind, which IsMouseOver reads, so the reacting area is that of the last paint.
 */
#include "framework/look/TavrNiceButton.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPerf.h"
#include "framework/core/TavrRecorder.h"
#include "framework/look/LookState.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrToolbars.h"
#include "platform/ControlColors.h"
#include "platform/RangeError.h"

#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
// The caption without its shortcut's mark, as the two-cell touch look
// draws it: the "&" that marks a letter goes, a "&&" stays and draws one
// "&". With every "&" removed, as the look was written, a "&&" lost its
// "&".
QString WithoutShortcutMark(const QString& Caption)
{
    QString plain;
    plain.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] != QLatin1Char('&')) {
            plain += Caption[i];
        } else if (i + 1 < Caption.size() && Caption[i + 1] == QLatin1Char('&')) {
            // The second sign is skipped as well, so pairs are taken from the left: "&&&A" gives
            // "&&A", because the third sign stands before a letter and is dropped. A single "&" at
            // the very end is dropped too.
            plain += QStringLiteral("&&");
            ++i;
        }
    }
    return plain;
}

// Returned by reference, so callers both read and replace the shared pointer.
QPointer<TTavrNiceButton>& LitButton() { return LookState.LitNiceButton; }

// The mode comes from an optional hook; while none is set, the mode counts as off.
bool TranslationModeOn()
{
    const auto& mode = LookState.TitleBar.TranslationMode;
    return mode && mode();
}

// Click() clears ParentForm for these kinds, so their handlers run with the form left enabled even
// after SetAutoDisableParent().
bool IsBareKind(int Kind) { return Kind == mkAdd || Kind == mkPlusAdd || Kind == mkMinusDel; }

// A null image when there is no image source or it has no such face; DrawItem then works with
// fixed cell sizes. The copy is cheap because QImage shares its pixels.
QImage FacePicture()
{
    QImage* face = ImageSource ? ImageSource->FacesImg()->FacesGetImage(faceButton) : nullptr;
    return face ? *face : QImage();
}
} // namespace

TTavrNiceButton* LitNiceButton() { return LitButton(); }

// The owner counts only if it is a window itself. A control without a parent is its own window(),
// and the answer is then null, so the fallback never names the control as its own form.
QWidget* OwnerFormOf(QWidget* Control, QObject* Owner)
{
    if (auto* w = qobject_cast<QWidget*>(Owner); w && w->isWindow())
        return w;
    QWidget* top = Control ? Control->window() : nullptr;
    return top && top != Control ? top : nullptr;
}

TTavrNiceButton::TTavrNiceButton(QWidget* AOwner) : QPushButton(AOwner), FOwner(AOwner)
{
    Setup(mkCustom);
    ClearSelectorMarks(FSelPanels);
    ClearMarkPanel(PInvisible);
}

TTavrNiceButton::TTavrNiceButton(QWidget* AOwner, int AKind) : QPushButton(AOwner), FOwner(AOwner)
{
    // Checked before Setup(), so a refused kind has connected no signal and told no toolbar about
    // the button.
    if (!IsButtonKind(AKind))
        throw ERangeError();
    Setup(AKind);
    IsColorButton = false;
    // Qt no longer fills the background before a paint, so DrawItem has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FaceStatus = 0;
    ForcedColor = 0;
}

// Runs inside the constructor: the ParentChanged() call below reaches this class's version even
// for a derived button, while the connected lambda runs later and does reach an overridden
// Click().
void TTavrNiceButton::Setup(int AKind)
{
    FKind = AKind;
    setObjectName(QString());
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    setGeometry(0, 0, 120, 30);
    // A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter pressed
    // elsewhere in the dialog could then click it.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    // Without tracking, move events come only while a mouse button is held, and a pointer that
    // entered over a part that does not react could not light the button by moving on.
    setMouseTracking(true);
    FCaptionV = true;
    FUseCache = true;
    FCornerSizeCache = 8;
    // A new button takes only its kind's caption (none past the defaults
    // table); its modal result is the form's to give, and starts at 0.
    FModalResult = 0;
    if (HasButtonKindDefaults(AKind))
        setText(ButtonKindDefaults(AKind).Caption);
    FCaptionNoShortcut = WithoutShortcutMark(text());
    // -1 means not worked out yet; DrawItem fills it in when it first needs the disabled caption's
    // colour.
    FDisableColor = -1;
    FaceStatus = 0;
    // An error of the click handler is said here, before it would cross
    // Qt's button code (built without exceptions: its state and guards would
    // be left behind); Click() itself lets it go to its own callers.
    ConnectGuarded(this, &QAbstractButton::clicked, this, [this] { Click(); });
    // The parent was set while the base class was being built, when this class's changeEvent could
    // not be reached, so its colour is taken here.
    ParentChanged();
    // Comes last, so the toolbar meets a button that already has its kind, caption and colour. A
    // derived button's own constructor has not run yet.
    if (auto* bar = qobject_cast<TTavrBtnToolbar*>(FOwner.data()))
        bar->ComponentInserted(this);
}

TTavrNiceButton::~TTavrNiceButton()
{
    // The QPointer would clear itself only in the base destructors; until then LitNiceButton()
    // would hand out a half-destroyed button.
    if (LitButton() == this)
        LitButton() = nullptr;
    HideSelectorMarks(FSelPanels);
    HideInvisibleMark(PInvisible);
}

void TTavrNiceButton::Loaded()
{
    if (FUseCache && FKind != mkCustom)
        EnableCache(FCornerSizeCache);
}

// A value that is no kind is ignored here, whereas the constructor throws for it. A caption or
// modal result that was set explicitly survives the change of kind.
void TTavrNiceButton::SetKind(int Value)
{
    if (Value == FKind || !IsButtonKind(Value))
        return;
    if (HasButtonKindDefaults(Value)) {
        const TTavrBtnInfo info = ButtonKindDefaults(Value);
        if (!MRAssigned)
            FModalResult = info.ModalResult;
        if (!CpAssigned) {
            // Goes to setText() and not SetCaption(), which would set CpAssigned and keep the next
            // change of kind from replacing the caption.
            setText(info.Caption);
            FCaptionNoShortcut = WithoutShortcutMark(info.Caption);
        }
    }
    // Must come before FKind is overwritten: the first call passes the old kind, the second the
    // new one.
    if (auto* bar = qobject_cast<TTavrBtnToolbar*>(parentWidget())) {
        bar->SetChildAt(nullptr, FKind, this);
        bar->SetChildAt(this, Value);
    }
    FKind = Value;
    FaceStatus = 0;
    if (FUseCache && FKind != mkCustom)
        EnableCache(FCornerSizeCache);
    update();
}

void TTavrNiceButton::SetCaption(const QString& Value)
{
    setText(Value);
    // Set for an empty caption too, so a button cleared on purpose stays blank when its kind
    // changes.
    CpAssigned = true;
    FCaptionNoShortcut = WithoutShortcutMark(Value);
    update();
}

// Even 0 counts as assigned: after SetModalResult(0) a later SetKind() keeps 0, and Click() closes
// no dialog.
void TTavrNiceButton::SetModalResult(int Value)
{
    FModalResult = Value;
    MRAssigned = true;
}

void TTavrNiceButton::SetCaptionVisible(bool Value)
{
    if (Value == FCaptionV)
        return;
    FCaptionV = Value;
    update();
}

void TTavrNiceButton::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FaceStatus = 0;
    update();
}

void TTavrNiceButton::SetIsBold(bool Value)
{
    FIsBold = Value;
    QFont f = font();
    f.setBold(Value);
    setFont(f);
    update();
}

// Also called after each move and resize of a selected button, so that the marks are shown again
// for its new place.
void TTavrNiceButton::SetSelectorMarks()
{
    if (fSelectat)
        ShowSelectorMarks(this, FSelPanels, PInvisible);
    else
        HideSelectorMarks(FSelPanels);
}

void TTavrNiceButton::SetSelectat(bool Value)
{
    if (Value == fSelectat)
        return;
    fSelectat = Value;
    SetSelectorMarks();
    update();
}

void TTavrNiceButton::SetInvisible(bool Value)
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

void TTavrNiceButton::SetGlyph(const QImage& Value)
{
    FGlyph = Value;
    update();
}

void TTavrNiceButton::SetGlyph_Pict(const TPicture& Value)
{
    fPict.Assign(Value);
    FaceStatus = 0;
    update();
}

void TTavrNiceButton::SetGlyph_BtnFace(const TPicture& Value)
{
    fButtonFace.Assign(Value);
    FaceStatus = 0;
    update();
}

void TTavrNiceButton::SetGlyph_UseColor(bool Value)
{
    if (Value == FUseColor)
        return;
    FUseColor = Value;
    FaceStatus = 0;
    update();
}

void TTavrNiceButton::SetGlyph_MaskColor(TColor Value)
{
    if (Value == fMaskColor)
        return;
    fMaskColor = Value;
    FaceStatus = 0;
    update();
}

void TTavrNiceButton::SetGlyph_Corner(bool Value)
{
    if (Value == fCorner)
        return;
    fCorner = Value;
    FaceStatus = 0;
    update();
}

// Faces are cached by kind and not by button, so building one here also changes how other buttons
// of the kind are drawn if they use the cache. A custom button only stores the corner size.
void TTavrNiceButton::EnableCache(int CornerSize)
{
    FUseCache = true;
    FCornerSizeCache = CornerSize;
    if (FKind != mkCustom)
        BuildFaceSlices(FKind, fButtonFace.Graphic.get(), CornerSize);
}

// The form is looked up once, at this call. A button moved to another window later keeps the old
// form until this is called again.
void TTavrNiceButton::SetAutoDisableParent() { ParentForm = OwnerFormOf(this, FOwner); }

void TTavrNiceButton::SetLighted(bool Value)
{
    if (Value == FDrawFace)
        return;
    FDrawFace = Value;
    if (Value) {
        // The flag is already set on this button, and the other one's call takes the switch-off
        // path, which leaves the shared pointer alone; the next line then replaces it.
        if (TTavrNiceButton* other = LitButton(); other && other != this)
            other->SetLighted(false);
        LitButton() = this;
    }
    update();
}

void TTavrNiceButton::HoverOn()
{
    if (isEnabled()) {
        // The focus is taken only from another button of this family. An edit field that has it
        // keeps it, so passing the mouse over a button does not interrupt typing.
        auto* active = qobject_cast<TTavrNiceButton*>(QApplication::focusWidget());
        if (active && active != this)
            setFocus(Qt::MouseFocusReason);
    }
    SetLighted(true);
}

void TTavrNiceButton::HoverOff()
{
    // A button that has the focus stays lit when the mouse leaves; focusOutEvent puts it out
    // later.
    if (isEnabled() && !hasFocus())
        SetLighted(false);
}

void TTavrNiceButton::SetForcedDown(bool Value)
{
    if (Value == FForcedDown)
        return;
    FForcedDown = Value;
    // The timer ends a flash that no mouse release would end. While the mouse holds the button, no
    // timer is started.
    if (Value && !FMouseDown) {
        if (!FTimer) {
            FTimer = new QTimer(this);
            FTimer->setSingleShot(true);
            ConnectGuarded(FTimer, &QTimer::timeout, this, [this] { ForcedDownTick(); });
        }
        // Single shot: after 20 ms ForcedDownTick() calls SetForcedDown(false), which also gives
        // up the timer, so the next flash makes a new one.
        FTimer->start(20);
    } else if (!Value && FTimer) {
        // Never deleted from inside its own tick.
        FTimer->stop();
        FTimer->deleteLater();
        FTimer = nullptr;
    }
    update();
}

void TTavrNiceButton::ForcedDownTick()
{
    SetForcedDown(false);
    FMouseDown = false;
    update();
}

bool TTavrNiceButton::ForcedDownTimerActive() const { return FTimer && FTimer->isActive(); }

void TTavrNiceButton::Click()
{
    // The handler may run an event loop of its own, a modal dialog for instance, and a second
    // click arriving there must not start the handler again.
    if (FClickInProcess)
        return;
    FClickInProcess = true;
    // Recorded before the handler runs, since that may change the caption or free the button.
    AddWiz();
    if (!VoodooButton)
        StartCrono(text());
    if (IsBareKind(FKind))
        ParentForm = nullptr;
    QPointer<TTavrNiceButton> self(this);
    {
        // The form's Enabled comes back and the click ends also when the
        // handler throws, or frees the button.
        struct TRestore {
            QPointer<TTavrNiceButton> Self;
            QPointer<QWidget> Form;
            // The earlier state is put back rather than plain true, so a form that was already
            // disabled stays disabled after the click.
            bool Was;
            ~TRestore()
            {
                if (Form)
                    Form->setEnabled(Was);
                if (Self)
                    Self->FClickInProcess = false;
            }
        } restore{self, ParentForm, ParentForm && ParentForm->isEnabled()};
        if (restore.Form)
            restore.Form->setEnabled(false);
        if (OnClick)
            OnClick(this);
        if (!self)
            return;
        // Read only after OnClick, so a handler can keep the dialog open by calling
        // SetModalResult(0), or choose another result.
        if (FModalResult != 0)
            if (auto* dialog = qobject_cast<QDialog*>(window()))
                dialog->done(FModalResult);
    }
    // done() emits signals, and what is connected to them may free the button as well, so it is
    // checked a second time before members are touched.
    if (!self)
        return;
    // During a mouse click FMouseDown is still true, because mouseReleaseEvent clears it after Qt
    // has emitted clicked. The flash is therefore left to clicks from the keyboard or the program.
    if (!FMouseDown)
        SetForcedDown(true);
    if (auto* bar = qobject_cast<TTavrToolbar*>(parentWidget()))
        bar->ClickMe(FKind);
    // Disabling the form also disabled a button on it, and changeEvent then cleared the shared lit
    // pointer.
    if (hasFocus())
        SetLighted(true);
    FClickInProcess = false;
}

void TTavrNiceButton::AddWiz()
{
    if (FaraAddWiz || !RecorderOn || !WizOutputMemo)
        return;
    if (WizFormName(this).isEmpty())
        return;
    // The hint goes before the caption. For a button named btnOk with the caption "&OK" and no
    // hint, the line ends in btnOk', 'Click', 'OK');
    QString label = toolTip().isEmpty() ? text() : toolTip();
    label.remove(QLatin1Char('&')).remove(QLatin1Char('#'));
    WizOutputMemo->appendPlainText(WizExecuteFormPrefix(this) + objectName() + QStringLiteral("', 'Click', '") + label +
                                   QStringLiteral("');"));
}

bool TTavrNiceButton::IsMouseOver(const QPoint& ScreenPos) const
{
    if (SkipOverButton)
        return true;
    const QPoint p = mapFromGlobal(ScreenPos);
    const bool hasCaption = FCaptionV && !text().isEmpty();
    const bool hasGlyph = GlyphWidth > 0;
    // With nothing drawn on it, the whole button reacts.
    if (!hasCaption && !hasGlyph)
        return rect().contains(p);
    if (hasGlyph) {
        // Beside a caption the glyph ends at x = 34: a 24-pixel glyph reacts from 10 to 34, and
        // the caption's part starts at 35. These numbers must match those in DrawItem.
        const int x0 = hasCaption ? 34 - GlyphWidth : 0, x1 = hasCaption ? 35 : GlyphWidth;
        const int y0 = (height() - GlyphHeight) / 2;
        if (p.x() >= x0 && p.x() < x1 && p.y() >= y0 && p.y() < y0 + GlyphHeight)
            return true;
    }
    if (hasCaption) {
        // Only the band of the face reacts, not the full height: with a 22-pixel face on a
        // 30-pixel button, rows 4 to 25.
        const int faceH = FacePicture().height();
        const int x0 = hasGlyph ? 35 : 0, y0 = (height() - faceH) / 2;
        if (p.x() >= x0 && p.x() < width() && p.y() >= y0 && p.y() < y0 + faceH)
            return true;
    }
    return false;
}

void TTavrNiceButton::paintEvent(QPaintEvent*)
{
    const qint64 start = PerfStart();
    QPainter p(this);
    DrawItem(p);
    PerfStopClass(QStringLiteral("btn.draw."), this, start);
}

void TTavrNiceButton::DrawItem(QPainter& Canvas)
{
    const bool pressed = FForcedDown || ItemSelected();
    const bool disabled = !isEnabled();
    // A face another button of the kind cached is drawn here too; the
    // caption and glyph still go over it.
    const bool cached = FUseCache && FKind != mkCustom && FaceSlicesBuilt(FKind);
    if (cached)
        DrawFaceSlices(Canvas, width(), height(), FKind, FColor);
    else
        Canvas.fillRect(rect(), ToQColor(ColorToRGB(FColor)));
    const QImage face = FacePicture();
    const int faceH = face.isNull() ? 22 : face.height();
    // The face picture is a strip of nine cells, so one cell is a ninth of its width.
    const int cw = face.isNull() ? 4 : face.width() / 9;
    // Beside a caption the first 35 pixels are kept for the glyph; without a caption one cell of
    // the bitmap is enough.
    const int x0 = FGlyph.isNull() ? 0 : (FCaptionV ? 35 : FGlyph.width() / 3);
    int y0 = (height() - faceH) / 2;
    const QRect band = MdRect(x0, y0, width(), y0 + faceH);
    const TColor back = ButtonBackColor(this, FColor);
    const int role = AccentRole(FKind, FModalResult);
    TColor fill = FColor;
    if (FCaptionV && !cached) {
        if (role) {
            fill = DrawAccentFace(Canvas, band, role, back, pressed, FDrawFace, disabled, hasFocus(), isDefault());
        } else {
            // Samples the middle of the strip's second cell: for a strip of 36 by 22 pixels, the
            // pixel at (6, 11).
            fill = face.isNull() ? ColorToRGB(FColor)
                                 : DarkThemeFaceColor(FromQColor(face.pixelColor(cw / 2 + cw, faceH / 2)));
            DrawModernButtonFace(Canvas, band, fill, back, pressed, -3, FDrawFace, disabled, hasFocus(), false, -1);
        }
    } else if (cached) {
        // Paints nothing; the caption's colour below is chosen to be readable on this fill.
        fill = ColorToRGB(FColor);
    }
    LastCaptionRect = QRect();
    if (FCaptionV) {
        Canvas.setFont(font());
        const int th = Canvas.fontMetrics().height();
        // From here on y0 is the top of the text: a face at 4 with height 22 and a font height of
        // 14 give 8.
        y0 += (faceH - th) / 2;
        QRect r = MdRect(x0 + cw / 2, y0, width() - cw / 2, y0 + th);
        LastCaptionRect = r;
        const TColor fore = ControlFontColor(this);
        if (disabled && !role) {
            if (FDisableColor == -1)
                FDisableColor = DarkenColor(FColor, 3);
            DrawTextColor(Canvas, r, text(), Qt::AlignHCenter | Qt::TextSingleLine,
                          DisabledCaptionColor(fill, FDisableColor));
        } else {
            const TColor colour = role ? CaptionColorOn(fill, disabled) : ReadableCaptionColor(fore, fill);
            // Shifted after LastCaptionRect was stored, so that keeps the unpressed place.
            if (pressed && (role || FDrawFace))
                r.translate(1, 1);
            Canvas.setPen(ToQColor(ColorToRGB(colour)));
            DrawButtonCaption(Canvas, text(), r, Qt::AlignHCenter | Qt::TextSingleLine, colour);
        }
    }
    // The glyph: the kind's picture when the caption is hidden or there is
    // no Glyph bitmap, else the bitmap's three cells.
    TGraphicPtr pict;
    // With a visible caption pict stays null, so only the bitmap can be drawn beside it.
    if (!FCaptionV)
        pict = PictureForBack(FKind, KindPicture(FKind), FColor);
    const int cells = pict ? KindPictureCells(FKind) : 3;
    if (pict) {
        GlyphWidth = pict->Width() / cells;
        GlyphHeight = pict->Height();
    } else if (!FGlyph.isNull()) {
        GlyphWidth = FGlyph.width() / 3;
        GlyphHeight = FGlyph.height();
    } else {
        // Zero sizes tell IsMouseOver() that there is no glyph to hit.
        GlyphWidth = GlyphHeight = 0;
        return;
    }
    const int gx = FCaptionV ? 34 - GlyphWidth : 0, gy = (height() - GlyphHeight) / 2;
    int cell = 0;
    // Being disabled wins over being lit. A picture with another number of cells shows its first
    // one.
    if (cells == 3)
        cell = disabled ? 1 : (FDrawFace ? 2 : 0);
    const QRect dest(gx, gy, GlyphWidth, GlyphHeight);
    if (pict) {
        DrawGraphicInto(Canvas, dest, QPoint(cell * GlyphWidth, 0), pict.get());
    } else {
        // Works on a copy, so FGlyph keeps its pixels, and in a 32-bit format, so a scan line can
        // be read as QRgb. The cell's top left pixel gives the transparent colour, which is
        // cleared wherever it occurs in the cell.
        QImage c = FGlyph.copy(cell * GlyphWidth, 0, GlyphWidth, GlyphHeight).convertToFormat(QImage::Format_ARGB32);
        const QRgb key = c.pixel(0, 0);
        for (int y = 0; y < c.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(c.scanLine(y));
            for (int x = 0; x < c.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        Canvas.drawImage(dest.topLeft(), c);
    }
}

void TTavrNiceButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    SetLighted(true);
}

void TTavrNiceButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    SetLighted(false);
}

void TTavrNiceButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (IsMouseOver(event->globalPosition().toPoint()))
        HoverOn();
}

void TTavrNiceButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    HoverOff();
}

void TTavrNiceButton::mousePressEvent(QMouseEvent* event)
{
    if (TranslationModeOn() && event->button() == Qt::RightButton) {
        if (const auto& translate = LookState.TitleBar.TranslateControl)
            translate(this);
        // Qt's handler is not called and the event stays accepted, so the parent does not get this
        // press.
        return;
    }
    QPushButton::mousePressEvent(event);
    // Only the left button counts, since it alone makes Qt emit clicked.
    FMouseDown = event->button() == Qt::LeftButton;
    update();
}

void TTavrNiceButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    if (!FDrawFace)
        HoverOn();
}

void TTavrNiceButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The press opened the button's translation.
    if (TranslationModeOn() && event->button() == Qt::RightButton)
        return;
    if (IsColorButton && event->button() == Qt::RightButton) {
        if (const auto& pick = LookState.SelectColorGuarded) {
            const TColor c = pick(FColor);
            if (c != FColor) {
                SetColor(c);
                LightColor = 0;
            }
        }
    }
    // Held down until the click has run, so that it shows no flash.
    QPushButton::mouseReleaseEvent(event);
    FMouseDown = false;
    update();
}

void TTavrNiceButton::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, as it does on the original platform.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Goes through Qt's click(), so the key takes the same guarded path to Click() as the
        // mouse.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool TTavrNiceButton::event(QEvent* event)
{
    return TApplication::GuardEvent(event, [&] { return QPushButton::event(event); });
}

void TTavrNiceButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Only the shared pointer is cleared, so the next button to light does not call back into
        // this one.
        if (!isEnabled() && LitButton() == this)
            LitButton() = nullptr;
        update();
    } else if (event->type() == QEvent::ParentChange) {
        ParentChanged();
    }
}

void TTavrNiceButton::ParentChanged()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Only a panel or a window passes its colour on; under any other parent the button keeps its
    // own. The colour is copied once, when the parent changes.
    const bool copies = IsPanel(parent) || parent->isWindow();
    const TColor c = copies ? ControlColor(parent) : FColor;
    BackColor = c;
    FaceStatus = 0;
    FColor = c;
    // On a form already themed the copy is the theme's colour: logged, so a
    // revert gives the button the colour it takes on the unthemed form.
    if (copies)
        ThemeLogCopiedColor(this, parent, QStringLiteral("Color"));
}

void TTavrNiceButton::resizeEvent(QResizeEvent* event)
{
    FaceStatus = 0;
    QPushButton::resizeEvent(event);
    if (fSelectat)
        SetSelectorMarks();
}

void TTavrNiceButton::moveEvent(QMoveEvent* event)
{
    FaceStatus = 0;
    QPushButton::moveEvent(event);
    if (fSelectat)
        SetSelectorMarks();
}

