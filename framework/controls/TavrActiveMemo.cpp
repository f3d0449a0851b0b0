/*
 * Extends a multi-line Qt text field with an associated label, a recorder line and an on-screen
 * keyboard. Changes of the text, the size or the scroll style all lead to UpdateMemoScrollBar,
 * which looks after the vertical bar. Focus changes drive the label, and on leaving, AddWiz
 * records the text after the label has been told. A left click inside the viewport runs Click,
 * which opens the keyboard in touch-screen mode and then calls OnClick.
 */
#include "framework/controls/TavrActiveMemo.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/GuardedConnect.h"

#include <QMouseEvent>

TTavrActiveMemo::TTavrActiveMemo(QWidget* Owner) : QPlainTextEdit(Owner)
{
    setFrameShape(QFrame::NoFrame);
    InstallModernCorners(this, -1, false, mcAll, true);
    ThemeDarkWindow(this);
    ConnectGuarded(this, &QPlainTextEdit::textChanged, this, [this] { UpdateMemoScrollBar(this); });
}

void TTavrActiveMemo::SetCaption(const QString& Value)
{
    // Later typing changes the text but not FCaption, so the two can differ.
    FCaption = Value;
    setPlainText(Value);
}

void TTavrActiveMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    UpdateMemoScrollBar(this);
}

void TTavrActiveMemo::AddWiz()
{
    if (!FaraAddWiz)
        AddWizLine(this, toPlainText(), WizLabelText(FLabel.Caption(Hint())));
}

void TTavrActiveMemo::Loaded() { ApplyLargeFont(this, 9); }

void TTavrActiveMemo::Click()
{
    if (TouchScreenMode && !isReadOnly() && isEnabled()) {
        const TColor oldColor = ControlColor(this);
        SetControlColor(this, TouchHighlightColor);
        QString typed = toPlainText();
        // The hook's result and the typed copy are not read: text entered into the memo stays
        // there, no Enter follows and nothing is put back, unlike in the one-line edit.
        if (ControlsState.AlphaKeysExecute)
            ControlsState.AlphaKeysExecute(QString(), false, false, this, nullptr, typed, nullptr, QString(), false);
        SetControlColor(this, oldColor);
    }
    if (OnClick)
        OnClick();
}

void TTavrActiveMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    FLabel.Enter(false);
}

void TTavrActiveMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    FLabel.Exit();
    AddWiz();
}

void TTavrActiveMemo::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        Click();
}

void TTavrActiveMemo::moveEvent(QMoveEvent* event)
{
    QPlainTextEdit::moveEvent(event);
    Design.Moved(this);
}

void TTavrActiveMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the lines differently and a new height shows more or fewer of them, so the
    // bar is judged again.
    UpdateMemoScrollBar(this);
    Design.Moved(this);
}
