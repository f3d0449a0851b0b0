/*
 * A list box whose items can be reordered with the mouse or with Shift and the arrow keys. Both
 * routes set FDragIndex to the row being moved and end in MoveDraggedItem, which reports the move
 * through OnItemMove. During a mouse drag, move events handle the rows under the cursor and a
 * timer covers the time when it is over none. OldItemIndex holds the row from before an input, so
 * that OnChange fires when the selection really changed.
 */
#include "framework/controls/TavrListBox.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/look/TavrCornerHook.h"
#include "platform/GuardedConnect.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

TTavrActiveListBox::TTavrActiveListBox(QWidget* Owner) : QListWidget(Owner), FDragTimer(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    FDragTimer->setInterval(50);
    ConnectGuarded(FDragTimer, &QTimer::timeout, this, [this] { DragPoll(viewport()->mapFromGlobal(QCursor::pos())); });
    InstallModernCorners(this, -1, false, mcAll, true);
}

// The timer doubles as the drag flag: it runs from a left press until a release, even if no item
// has moved.
bool TTavrActiveListBox::Dragging() const { return FDragTimer->isActive(); }

void TTavrActiveListBox::MoveDraggedItem(int NewIndex)
{
    if (!AllowMove || FDragIndex < 0 || FDragIndex >= count() || NewIndex < 0 || NewIndex >= count())
        return;
    const int from = FDragIndex;
    // takeItem hands the item over and insertItem gives it back to the list. NewIndex is the final
    // row: moving A from 0 to 2 in A B C D gives B C A D.
    QListWidgetItem* item = takeItem(from);
    insertItem(NewIndex, item);
    setCurrentRow(NewIndex);
    OldItemIndex = NewIndex;
    if (OnItemMove)
        OnItemMove(from, NewIndex);
    // Updated after the event, so the next step of the same drag starts from the item's new row.
    FDragIndex = NewIndex;
}

void TTavrActiveListBox::DragPoll(const QPoint& Pos)
{
    // Off the items, the list's own current row may still change; the dragged item then follows
    // it.
    if (!itemAt(Pos) && currentRow() != FDragIndex) {
        const int moved = FDragIndex;
        MoveDraggedItem(currentRow());
        if (FDragIndex != moved)
            setCurrentRow(FDragIndex);
    }
}

void TTavrActiveListBox::AddWiz()
{
    const QListWidgetItem* item = currentItem();
    // With no current item the hint stands in for the text, and the row passed on is -1.
    const QString label = item ? item->text() : Hint();
    AddWizLine(this, QString::number(currentRow()), WizLabelText(label));
}

void TTavrActiveListBox::Loaded() { ApplyLargeFont(this, 9); }

void TTavrActiveListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    FLabel.Enter(true);
}

void TTavrActiveListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    FLabel.Exit();
    AddWiz();
}

void TTavrActiveListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
        return;
    }
    // Must be read before the base class handles the press, which may select another row;
    // FDragIndex is read afterwards to get the pressed one.
    OldItemIndex = currentRow();
    FDragTimer->start();
    QListWidget::mousePressEvent(event);
    FDragIndex = currentRow();
    if (FDragIndex != OldItemIndex && OnChange)
        OnChange();
}

void TTavrActiveListBox::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QListWidgetItem* item = itemAt(event->position().toPoint());
    const int index = item ? row(item) : -1;
    if (index >= 0 && index != FDragIndex)
        MoveDraggedItem(index);
}

void TTavrActiveListBox::mouseReleaseEvent(QMouseEvent* event)
{
    FDragTimer->stop();
    QListWidget::mouseReleaseEvent(event);
}

void TTavrActiveListBox::keyPressEvent(QKeyEvent* event)
{
    const int index = currentRow();
    if (event->modifiers() & Qt::ShiftModifier) {
        // The range checks let Shift+Up on the first row and Shift+Down on the last fall through
        // to the normal key handling.
        const bool up = event->key() == Qt::Key_Up && index > 0;
        const bool down = event->key() == Qt::Key_Down && index >= 0 && index < count() - 1;
        if (up || down) {
            FDragIndex = index;
            MoveDraggedItem(up ? index - 1 : index + 1);
            event->accept();
            return;
        }
    }
    OldItemIndex = index;
    QListWidget::keyPressEvent(event);
    if (currentRow() != OldItemIndex && OnChange)
        OnChange();
}
