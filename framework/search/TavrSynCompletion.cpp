/*
 * Offers a pop-up list of completions in a plain text editor and puts the chosen one in place of
 * the word before the caret. SetEditor must come first, as it creates the list and hooks the
 * editor's events. The shortcut or a trigger character runs Execute, which calls OnExecute and
 * then fills the list from ItemList. While the list is open, each caret move runs Filter, which
 * narrows and places it or closes it when nothing matches. Closing only hides the list, so it can
 * be opened again.
 */
#include "framework/search/TavrSynCompletion.h"

#include "platform/GuardedConnect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {
// Limits the list's height, and is also the step of Page Up and Page Down.
constexpr int kVisibleRows = 10;
constexpr int kListWidth = 280;
} // namespace

TSynCompletionProposal::TSynCompletionProposal(QObject* owner) : QObject(owner) {}

// The list is a child of the editor's window, not of this object, so it has to be deleted here,
// and the event filter taken off.
TSynCompletionProposal::~TSynCompletionProposal() { SetEditor(nullptr); }

QPlainTextEdit* TSynCompletionProposal::Editor() const { return FEditor; }

const QStringList& SqlCompletionWords()
{
    static const QStringList words = {
        QStringLiteral("Select"),
        QStringLiteral("From"),
        QStringLiteral("Where"),
        QStringLiteral("Left join"),
        QStringLiteral("Inner join"),
        QStringLiteral("Outer join"),
        QStringLiteral("join"),
        QStringLiteral("Order by"),
        QStringLiteral("Group by"),
        QStringLiteral("Extract(Year from Sysdate)"),
        QStringLiteral("Extract(Month from Sysdate)"),
        QStringLiteral("12*Extract(Year from Sysdate)+Extract(Month from Sysdate)"),
    };
    return words;
}

QListWidget* TSynCompletionProposal::List() const { return FList; }

void TSynCompletionProposal::SetEditor(QPlainTextEdit* editor)
{
    if (editor == FEditor)
        return;
    Close();
    if (FEditor)
        FEditor->removeEventFilter(this);
    delete FList;
    FEditor = editor;
    if (!editor)
        return;
    editor->installEventFilter(this);
    // A child of the editor's window, so that it shows over the editor
    // without taking the focus from it.
    FList = new QListWidget(editor->window());
    FList->setObjectName(QStringLiteral("SynCompletionList"));
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setUniformItemSizes(true);
    // A long item is cut short with an ellipsis: no scroll bar hides the last row.
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setTextElideMode(Qt::ElideRight);
    FList->hide();
    ConnectGuarded(FList.data(), &QListWidget::itemClicked, this, [this] { Accept(); });
    ConnectGuarded(editor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (IsOpen())
            Filter();
    });
}

bool TSynCompletionProposal::IsOpen() const { return FList && FList->isVisible(); }

void TSynCompletionProposal::Close()
{
    if (FList)
        FList->hide();
}

// Walks back from the caret to the nearest space or EndOfTokenChr character, at most to the start
// of the line. The result counts from the start of the document: with "select na" as the first
// line and the caret at its end it is 7.
qsizetype TSynCompletionProposal::TokenStart() const
{
    if (!FEditor)
        return 0;
    const QTextCursor cursor = FEditor->textCursor();
    const QString line = cursor.block().text();
    qsizetype start = cursor.positionInBlock();
    while (start > 0 && !EndOfTokenChr.contains(line.at(start - 1)) && !line.at(start - 1).isSpace())
        --start;
    return cursor.block().position() + start;
}

QString TSynCompletionProposal::CurrentInput() const
{
    if (!FEditor)
        return QString();
    const qsizetype start = TokenStart();
    const int caret = FEditor->textCursor().position();
    return FEditor->document()->toPlainText().mid(start, caret - start);
}

void TSynCompletionProposal::Execute()
{
    if (!FEditor || !FList)
        return;
    QString input = CurrentInput();
    bool canExecute = true;
    if (OnExecute)
        OnExecute(this, input, canExecute);
    if (!canExecute) {
        Close();
        return;
    }
    // Filled after OnExecute has run, so that changes the hook makes to ItemList show at once.
    FList->clear();
    FList->addItems(ItemList);
    // The editor's colours and font, whatever the theme gave it; the corner
    // between the scroll bars, painted in the window colour, takes the list's.
    QPalette colours = FEditor->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    FList->setPalette(colours);
    FList->setFont(FEditor->font());
    FList->show();
    Filter();
}

// Items that do not start with the typed part are hidden, not removed, so that deleting a
// character brings them back. An empty input matches every item. With the words of
// SqlCompletionWords, "o" leaves "Outer join" and "Order by" and selects the first.
void TSynCompletionProposal::Filter()
{
    if (!FEditor || !FList)
        return;
    const int caret = FEditor->textCursor().position();
    const qsizetype start = TokenStart();
    if (caret < start) {
        Close();
        return;
    }
    const QString input = CurrentInput();
    int first = -1;
    for (int i = 0; i < FList->count(); ++i) {
        QListWidgetItem* item = FList->item(i);
        const bool match = item->text().startsWith(input, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && first < 0)
            first = i;
    }
    // Also the case of an empty list. Once closed, further typing does not reopen it; that takes
    // another Execute.
    if (first < 0) {
        Close();
        return;
    }
    FList->setCurrentRow(first);
    Place();
    FList->show();
    FList->raise();
}

void TSynCompletionProposal::Place()
{
    // mapTo needs an ancestor of the viewport, so the editor has to stay in the window it had when
    // SetEditor made the list.
    QWidget* window = FList->parentWidget();
    int shown = 0;
    for (int i = 0; i < FList->count(); ++i)
        shown += FList->item(i)->isHidden() ? 0 : 1;
    const int row = qMax(FList->sizeHintForRow(0), FList->fontMetrics().height());
    // With rows of 18 pixels and a frame of 1, three matches give 56 pixels and 25 matches give
    // 182, the rest being scrolled to.
    const int height = qMin(shown, kVisibleRows) * row + 2 * FList->frameWidth();
    const int width = qMin(kListWidth, window->width());
    const QRect caret = FEditor->cursorRect();
    QPoint at = FEditor->viewport()->mapTo(window, caret.bottomLeft() + QPoint(0, 2));
    // Above the caret when it does not fit below, and always inside the window.
    if (at.y() + height > window->height())
        at.setY(FEditor->viewport()->mapTo(window, caret.topLeft()).y() - height - 2);
    at.setX(qBound(0, at.x(), qMax(0, window->width() - width)));
    at.setY(qMax(0, at.y()));
    FList->setGeometry(at.x(), at.y(), width, height);
}

void TSynCompletionProposal::Accept()
{
    if (!FEditor || !FList || !FList->currentItem() || FList->currentItem()->isHidden()) {
        Close();
        return;
    }
    const QString text = FList->currentItem()->text();
    // Hidden before the insertion, which moves the caret: a list still open would be filtered
    // again by that move.
    Close();
    QTextCursor cursor = FEditor->textCursor();
    // The anchor stays at the caret while the position goes back to the token start, so insertText
    // replaces what lies between: "select fr" with "From" becomes "select From".
    cursor.setPosition(int(TokenStart()), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    FEditor->setTextCursor(cursor);
}

bool TSynCompletionProposal::eventFilter(QObject* watched, QEvent* event)
{
    // The editor, while it is destroyed, is no longer a QPlainTextEdit and
    // still sends events here: it is compared only while it is one.
    auto* editor = qobject_cast<QPlainTextEdit*>(watched);
    if (!editor || editor != FEditor)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        Close();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) == ShortCut) {
            Execute();
            return true;
        }
        if (IsOpen()) {
            auto move = [this](int by) {
                int row = FList->currentRow();
                for (int step = by > 0 ? 1 : -1, left = qAbs(by); left > 0;) {
                    const int next = row + step;
                    if (next < 0 || next >= FList->count())
                        break;
                    row = next;
                    if (!FList->item(row)->isHidden())
                        --left;
                }
                FList->setCurrentRow(row);
                return true;
            };
            // Returning true keeps these keys from the editor. An arrow would otherwise move the
            // caret too, and Filter would put the selection back on the first match. Other keys go
            // on to the editor, and the caret move they cause refines the list.
            switch (key->key()) {
            case Qt::Key_Up: return move(-1);
            case Qt::Key_Down: return move(1);
            case Qt::Key_PageUp: return move(-kVisibleRows);
            case Qt::Key_PageDown: return move(kVisibleRows);
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab: Accept(); return true;
            case Qt::Key_Escape: Close(); return true;
            default: break;
            }
        }
        // Keys such as Shift give no text. The event is not consumed here, as the character still
        // has to reach the editor.
        const QString typed = key->text();
        if (typed.size() == 1 && TriggerChars.contains(typed.at(0)))
            // Once the editor has put the character in.
            QMetaObject::invokeMethod(this, &TSynCompletionProposal::Execute, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
