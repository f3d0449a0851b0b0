/*
 * Adds the framework's callbacks, label, touch keyboard and recorder line to a QComboBox by
 * overriding its event handlers. Opening the list goes through showPopup, which calls OnDropDown
 * first and sets FDropped; hidePopup uses that flag to call OnCloseUp. Focus changes drive the
 * label and AddWiz, except those caused by the popup itself. Keys pressed in the open list are
 * watched by eventFilter, which feeds WasDroppedDown.
 */
#include "framework/controls/TavrActiveCombo.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"
#include "platform/GuardedConnect.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

TTavrActiveCombo::TTavrActiveCombo(QWidget* Owner, TComboBoxStyle Style) : QComboBox(Owner)
{
    SetStyle(Style);
    InstallModernCorners(this, -1, false, mcAll, true);
    // The activated signal comes from a choice by the user, so setting the index in code does not
    // call OnClick.
    ConnectGuarded(this, qOverload<int>(&QComboBox::activated), this, [this] { Click(); });
    // An item taken into the edit part shows its start, as a list box shows
    // it, not its end.
    ConnectGuarded(this, &QComboBox::currentIndexChanged, this, [this] {
        if (QLineEdit* edit = lineEdit())
            edit->setCursorPosition(0);
    });
}

void TTavrActiveCombo::SetStyle(int Value)
{
    FStyle = Value;
    setEditable(Value != csDropDownList);
    if (FStyle == csSimple)
        InstallModernBadgeCorners(this);
}

void TTavrActiveCombo::AddWiz()
{
    // Records the index and, except for csDropDown, the text without "&" and "#": "A&B #1" is
    // recorded as "AB 1".
    AddWizLine(this, QString::number(currentIndex()),
               FStyle == csDropDown ? QString() : QString(currentText()).remove(QLatin1Char('&')).remove(QLatin1Char('#')));
}

void TTavrActiveCombo::Loaded()
{
    if (FStyle == csSimple)
        InstallModernBadgeCorners(this);
    ApplyLargeFont(this, 9);
}

void TTavrActiveCombo::DoTouchScreen()
{
    if (!TouchScreenMode || !isEnabled())
        return;
    const TColor oldColor = ControlColor(this);
    // The box stays highlighted while the keyboard call runs and gets its own colour back when it
    // returns.
    SetControlColor(this, TouchHighlightColor);
    QString typed = currentText();
    if (ControlsState.AlphaKeysExecute)
        ControlsState.AlphaKeysExecute(QString(), false, false, this, nullptr, typed, nullptr, QString(), false);
    SetControlColor(this, oldColor);
}

void TTavrActiveCombo::DropDown()
{
    if (!SkipDrop && OnDropDown)
        OnDropDown();
}

// OnDropDown runs before the list appears, so it can still fill the items. Installing the same
// filter again at each opening does not make it run twice.
void TTavrActiveCombo::showPopup()
{
    DropDown();
    FDropped = true;
    // Watched from its first opening: asking for the list makes it, which a
    // combo box never opened need not pay for.
    view()->installEventFilter(this);
    QComboBox::showPopup();
}

void TTavrActiveCombo::hidePopup()
{
    QComboBox::hidePopup();
    // hidePopup can be called with no list open, and OnCloseUp must not fire then. The flag is
    // cleared before the callback, so closing again from inside it does not repeat the call.
    if (!FDropped)
        return;
    FDropped = false;
    if (OnCloseUp)
        OnCloseUp();
}

void TTavrActiveCombo::Click()
{
    if (!DesignerActive && OnClick)
        OnClick();
}

void TTavrActiveCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Focus coming back from the combo's own list is not a new entry, matching the test in
    // focusOutEvent.
    if (event->reason() != Qt::PopupFocusReason)
        FLabel.Enter(false);
}

void TTavrActiveCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return; // the focus went to the combo's own list
    FLabel.Exit();
    if (WizOnExit)
        AddWiz();
}

void TTavrActiveCombo::mousePressEvent(QMouseEvent* event)
{
    if (CollectedOnRightClick(this, event))
        return;
    // In touch-screen mode the press never reaches QComboBox, so it does not open the list, even
    // when the box is disabled.
    if (TouchScreenMode) {
        if (isEnabled())
            DoTouchScreen();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TTavrActiveCombo::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    FWasDroppedDown = false; // the list is closed when the combo itself gets the key
}

// Escape in the list sets the flag, and any other key there clears it. The key is only observed
// and still goes on to the base class.
bool TTavrActiveCombo::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed while the list is open reach the list, not the combo.
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched) && watched == view())
        FWasDroppedDown = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    return QComboBox::eventFilter(watched, event);
}

void TTavrActiveCombo::moveEvent(QMoveEvent* event)
{
    QComboBox::moveEvent(event);
    Design.Moved(this);
}

void TTavrActiveCombo::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    Design.Moved(this);
}
