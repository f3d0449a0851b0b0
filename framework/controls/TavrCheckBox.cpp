/*
 * Draws and runs a check box with an optional grayed state on top of QAbstractButton's click
 * handling. Toggle works out the next state, lets OnChanging refuse it, applies it through
 * SetState and records the outcome with AddWiz. The way in decides who is told: UserClicked holds
 * OnClick back and calls AfterChange, while the accelerator in event calls Toggle directly, so a
 * real change fires OnClick and AfterChange stays silent. Moves and resizes are passed on to
 * Design for the designer's grips.
 */
#include "framework/controls/TavrCheckBox.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrColors.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"
#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TColor DisabledTextColor(TColor Back, TColor Font, TColor Fallback)
{
    return ThemeMode() == TTavrThemeMode::Dark ? BlendColors(Back, Font, 55) : Fallback;
}

TTavrCustomCheckBox::TTavrCustomCheckBox(QWidget* Owner) : QAbstractButton(Owner)
{
    // The parent's colour shows behind the glyph and caption.
    setBackgroundRole(QPalette::Window);
    resize(97, 18);
    setFocusPolicy(Qt::StrongFocus);
    // OnClick runs from here: its error is said before it would cross Qt's
    // button code.
    ConnectGuarded(this, &QAbstractButton::clicked, this, [this] { UserClicked(); });
}

// Setting the present state does nothing, which also keeps a handler that sets it again from
// looping. Value must be 0 to 2, since paintEvent picks its look by it. FState changes before
// OnClick runs, so the handler reads the new state.
void TTavrCustomCheckBox::SetState(int Value)
{
    if (Value == FState)
        return;
    FState = TCheckBoxState(Value);
    update();
    if (!FDoNotGenerateOnClick && OnClick)
        OnClick();
}

void TTavrCustomCheckBox::SetTransparent(bool Value)
{
    FTransparent = Value;
    update();
}

void TTavrCustomCheckBox::SetAlignment(int Value)
{
    FAlignment = Value;
    update();
}

void TTavrCustomCheckBox::Toggle()
{
    TCheckBoxState next = cbUnchecked;
    // A grayed box moves on to checked even with AllowGrayed off, so a gray state set by program
    // is left at the next toggle.
    switch (FState) {
    case cbUnchecked: next = AllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    bool allow = true;
    if (OnChanging)
        OnChanging(FState, next, allow);
    if (allow)
        SetState(next);
    // Runs after a refusal too, and then records the unchanged state.
    AddWiz();
}

void TTavrCustomCheckBox::UserClicked()
{
    // The flag covers just this toggle, so a SetState made from AfterChange fires OnClick like
    // other changes made by program.
    FDoNotGenerateOnClick = true;
    Toggle();
    FDoNotGenerateOnClick = false;
    if (AfterChange)
        AfterChange();
}

void TTavrCustomCheckBox::AddWiz()
{
    // A grayed box is recorded as False.
    AddWizLine(this, Checked() ? QStringLiteral("True") : QStringLiteral("False"), WizLabelText(text()));
}

void TTavrCustomCheckBox::Loaded()
{
    // 16 is also the height of the glyph's box in paintEvent.
    if (height() < 16)
        resize(width(), 16);
    ApplyLargeFont(this, 9);
}

bool TTavrCustomCheckBox::event(QEvent* event)
{
    // OnClick runs from the click's and the accelerator's event code: its
    // error is said here.
    return TApplication::GuardEvent(event, [&] {
        // The accelerator focuses the box and toggles it as a program would.
        if (event->type() == QEvent::Shortcut) {
            // Returning without the base class keeps clicked, and with it UserClicked, from
            // running. A disabled box uses up the key as well. Focus may be refused or moved on,
            // and then nothing is toggled.
            if (isEnabled() && focusPolicy() != Qt::NoFocus) {
                setFocus(Qt::ShortcutFocusReason);
                if (hasFocus())
                    Toggle();
            }
            return true;
        }
        return QAbstractButton::event(event);
    });
}

void TTavrCustomCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (CollectedOnRightClick(this, event))
        return;
    QAbstractButton::mousePressEvent(event);
}

void TTavrCustomCheckBox::moveEvent(QMoveEvent* event)
{
    QAbstractButton::moveEvent(event);
    Design.Moved(this);
}

void TTavrCustomCheckBox::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    Design.Moved(this);
}

void TTavrCustomCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TColor color = ControlColor(this);
    TColor back = color;
    if (FTransparent) {
        // The parent shows through; the glyph blends into what is under its corner.
        if (QWidget* parent = parentWidget())
            back = ControlColor(parent);
    } else {
        p.fillRect(rect(), ToQColor(color));
    }
    const TColor fontColor = ControlFontColor(this);
    const bool enabled = isEnabled();
    const TColor glyphText = enabled ? fontColor : BlendColors(back, fontColor, 35);
    QRect box(0, 0, 18, 16), caption;
    // At a width of 97 the left-aligned form puts the box at 79 and leaves the caption 77; in the
    // other form the caption starts at 20, because right() of a QRect 18 wide is 17.
    if (FAlignment & Qt::AlignLeft) {
        box.moveLeft(width() - box.width());
        caption = QRect(0, 0, box.left() - 2, height());
    } else {
        caption = QRect(box.right() + 3, 0, width() - box.right() - 3, height());
    }
    p.setFont(font());
    const int textHeight = p.fontMetrics().height();
    // The smaller of the two is centred on the larger: text 14 high moves down by 1, text 20 high
    // moves the box down by 2.
    if (textHeight < box.height())
        caption.translate(0, (box.height() - textHeight) / 2);
    else
        box.translate(0, (textHeight - box.height()) / 2);
    const int side = std::min(box.width(), box.height());
    const QRect glyph = QRect(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side)
                            .adjusted(1, 1, -1, -1);
    // One row per TCheckBoxState, in the order of the enum. Fill and Edge are percentages of the
    // way from back to glyphText.
    struct {
        int Fill, Edge, Mark;
    } const looks[] = {{5, 55, 0}, {85, 85, 1}, {45, 45, 2}};
    const auto& look = looks[FState];
    PaintCheckGlyph(p, glyph, BlendColors(back, glyphText, look.Fill), BlendColors(back, glyphText, look.Edge), back, 3,
                    look.Mark, back, false);
    QFont f = font();
    TColor accel = clRed;
    TColor textColor = fontColor;
    if (!enabled) {
        // -1 means not worked out yet; the first disabled paint derives the colour and later ones
        // reuse it.
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(color, 3);
        textColor = DisabledTextColor(back, fontColor, FDisableColor);
        accel = clGrayText;
    } else if (hasFocus()) {
        f.setUnderline(true);
    }
    p.setFont(f);
    p.setPen(ToQColor(textColor));
    DrawAccelText(p, text(), caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, accel);
}
