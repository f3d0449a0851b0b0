/*
 * Edits the text of one grid cell in a child of the grid's viewport and paints its own button in
 * the right text margin. UpdateContents loads the text from the grid; typing, or an item accepted
 * in CloseUp, is reported back through EditChanged. Key presses are split in keyPressEvent between
 * the line edit and the grid, while keys pressed in the open list come through eventFilter.
 * FillList creates the list on first use, so FPickList is null until then.
 */
#include "platform/grid/InplaceEdit.h"

#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : QLineEdit(grid->viewport()), FGrid(grid)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    hide();
    // textEdited comes from the user's input and not from setText, so loading a cell in
    // UpdateContents reports no change.
    ConnectGuarded(this, &QLineEdit::textEdited, this, [this] { FGrid->EditChanged(); });
}

TInplaceEdit::~TInplaceEdit() = default;

void TInplaceEdit::SetEditStyle(TEditStyle value)
{
    FEditStyle = value;
    // Must follow the assignment, as ButtonWidth() depends on FEditStyle; the margin keeps the
    // text from running under the button.
    setTextMargins(0, 0, ButtonWidth(), 0);
    update();
}

void TInplaceEdit::SetButtonWidth(int value)
{
    FButtonWidth = qMax(0, value);
    setTextMargins(0, 0, ButtonWidth(), 0);
    update();
}

QRect TInplaceEdit::ButtonRect() const
{
    const int w = ButtonWidth();
    // An editor 100 wide with a button of 16 has the button at x = 84.
    return w > 0 ? QRect(width() - w, 0, w, height()) : QRect();
}

bool TInplaceEdit::ListVisible() const
{
    return FPickList && FPickList->isVisible();
}

int TInplaceEdit::ItemIndex() const
{
    return FPickList ? FPickList->currentRow() : -1;
}

void TInplaceEdit::SetItemIndex(int index)
{
    // An index of -1 clears the choice; one past the end is ignored.
    if (FPickList && index >= -1 && index < FPickList->count())
        FPickList->setCurrentRow(index);
}

QString TInplaceEdit::EditText() const
{
    // In a password echo mode displayText() would give the masking characters, so text() is used
    // there.
    return inputMask().isEmpty() || echoMode() != Normal ? text() : displayText();
}

void TInplaceEdit::UpdateContents()
{
    setReadOnly(false);
    setText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    // The list of another cell is none of this one.
    if (FPickList && !ListVisible())
        FPickList->clear();
}

void TInplaceEdit::FillList()
{
    if (!FPickList) {
        FPickList = new QListWidget(this);
        FPickList->setWindowFlags(Qt::Popup);
        FPickList->installEventFilter(this);
        ConnectGuarded(FPickList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
    }
    FPickList->clear();
    FPickList->addItems(Items);
    const QList<QListWidgetItem*> found = FPickList->findItems(text(), Qt::MatchExactly);
    // Without an exact match no row is current, and accepting then leaves the text alone; among
    // duplicates the first match is taken.
    FPickList->setCurrentRow(found.isEmpty() ? -1 : FPickList->row(found.first()));
}

void TInplaceEdit::DropDown()
{
    if (ListVisible() || FEditStyle != esPickList)
        return;
    FillList();
    // A window takes no palette from its parent: the list takes the
    // editor's colours itself (a dark cell's list is dark too).
    FPickList->setPalette(palette());
    // Three items with DropDownRows at 7 give 3 rows; an empty list still gets one, its height
    // taken from the font as there is no row to measure.
    const int rows = qBound(1, qMin(DropDownRows, int(Items.size())), 50);
    const int rowHeight = FPickList->sizeHintForRow(0) > 0 ? FPickList->sizeHintForRow(0) : fontMetrics().height();
    FPickList->resize(qMax(width(), 60), rows * rowHeight + 4);
    // The popup is a window of its own, so it is placed in screen coordinates.
    FPickList->move(mapToGlobal(QPoint(0, height())));
    FPickList->show();
}

void TInplaceEdit::CloseUp(bool accept)
{
    if (!ListVisible())
        return;
    const int index = FPickList->currentRow();
    FPickList->hide();
    if (accept && index >= 0 && !isReadOnly()) {
        setText(FPickList->item(index)->text());
        // setText emits no textEdited, so the change is reported here.
        FGrid->EditChanged();
    }
    update();
}

void TInplaceEdit::DoEditButtonClick() {}

bool TInplaceEdit::event(QEvent* event)
{
    return TApplication::GuardEvent(event, [&] { return QLineEdit::event(event); });
}

void TInplaceEdit::PassToGrid(QKeyEvent* event)
{
    FGrid->keyPressEvent(event);
}

bool TInplaceEdit::IsGridKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    // Tested before IsGridKey, which would send Alt+Down to the grid as a plain Down.
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) && FEditStyle == esPickList) {
        DropDown();
        return;
    }
    if (IsGridKey(event->key()))
        PassToGrid(event);
    else
        QLineEdit::keyPressEvent(event);
}

void TInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        FButtonPressed = true;
        // The list toggles on the press, while an ellipsis waits for the release.
        if (FEditStyle == esPickList) {
            if (ListVisible())
                CloseUp(false);
            else
                DropDown();
        }
        update();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (FButtonPressed) {
        FButtonPressed = false;
        update();
        // Letting go outside the button cancels the click.
        if (FEditStyle == esEllipsis && ButtonRect().contains(event->position().toPoint()))
            DoEditButtonClick();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TInplaceEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    const QRect r = ButtonRect();
    if (r.isEmpty())
        return;
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom sets the rect to the whole editor, so the button's own must be set after it.
    option.rect = r;
    option.state |= FButtonPressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    p.setPen(palette().color(QPalette::ButtonText));
    if (FEditStyle == esEllipsis) {
        p.drawText(r, Qt::AlignCenter, QStringLiteral("..."));
    } else {
        const QPoint c = r.center();
        const QPolygon arrow({c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)});
        p.setBrush(palette().color(QPalette::ButtonText));
        p.drawPolygon(arrow);
    }
}

bool TInplaceEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the list as well; other keys, such as the arrows, still
    // reach it.
    if (watched == FPickList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CloseUp(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CloseUp(false);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}
