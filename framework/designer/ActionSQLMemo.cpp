/*
 * Extends a data-bound memo with SQL typing aids, change marks and foldable regions, shown in a
 * gutter left of the text. A change of the document voids the cached fold list and runs
 * ApplyFolds, which turns the fold marks kept on text blocks into shown and hidden lines;
 * ToggleFold and RevealCaret change marks and then call it as well. Change marks compare the
 * revision of a block with two revisions noted when the record is shown and when the text is
 * stored. PaintGutter and GutterClick walk the blocks with the same geometry, so a click hits the
 * line painted there.
 */
#include "framework/designer/ActionSQLMemo.h"

#include "framework/search/TavrSQLTokens.h"
#include "platform/GuardedConnect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>

namespace {
// Marks the first line of a folded region.
class TFoldedMark : public QTextBlockUserData {};

bool Folded(const QTextBlock& Block) { return dynamic_cast<TFoldedMark*>(Block.userData()) != nullptr; }
} // namespace

// Pairs parentheses, BEGIN or CASE with END, and the ends of block comments, in one pass over the
// lines. A line starts at most one region, the one that reaches furthest. Whatever is never closed
// gives no region, and a closing token without an opener is ignored.
QList<TSqlFold> SqlFoldRegions(const QStringList& Lines)
{
    // The furthest last line of the regions starting on each line.
    std::map<int, int> furthest;
    const auto region = [&furthest](int First, int Last) {
        if (Last - First >= 2 && Last > furthest[First])
            furthest[First] = Last;
    };
    // Both lists work as stacks of opening lines, so a closing token pairs with the innermost
    // opener still waiting.
    QList<int> parentheses, blocks;
    int comment = -1;
    int carry = SqlInCode;
    for (int line = 0; line < Lines.size(); ++line) {
        const QString& text = Lines[line];
        const int carryIn = carry;
        const QList<TSqlToken> tokens = ScanSqlLine(text, carry, true);
        // A comment begun above ends here when the line does not run on in it.
        if (carryIn == SqlInBlockComment && (tokens.size() > 1 || carry != SqlInBlockComment)) {
            if (comment >= 0)
                region(comment, line);
            comment = -1;
        }
        // A comment that runs on from here begins here, unless the line is
        // all the inside of one begun above.
        if (carry == SqlInBlockComment && !(carryIn == SqlInBlockComment && tokens.size() <= 1))
            comment = line;
        // Set while the last token that is not a comment was END, so the CASE of "END CASE" is not
        // taken for a new opener. It starts afresh on each line.
        bool afterEnd = false;
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            const TSqlToken& t = tokens[k];
            const QString word = t.Kind == TSqlToken::Word ? text.mid(t.Start, t.Length).toUpper() : QString();
            if (t.Kind == TSqlToken::Symbol && text.at(t.Start) == QLatin1Char('(')) {
                parentheses.append(line);
            } else if (t.Kind == TSqlToken::Symbol && text.at(t.Start) == QLatin1Char(')')) {
                if (!parentheses.isEmpty())
                    region(parentheses.takeLast(), line);
            } else if (word == QLatin1String("END")) {
                // "END IF" and "END LOOP" take nothing off the stack, because IF and LOOP never
                // put anything on it; popping there would close the enclosing BEGIN too early.
                const TSqlToken* next = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
                const QString closes =
                    next && next->Kind == TSqlToken::Word ? text.mid(next->Start, next->Length).toUpper() : QString();
                if (closes != QLatin1String("IF") && closes != QLatin1String("LOOP") && !blocks.isEmpty())
                    region(blocks.takeLast(), line);
            } else if (!afterEnd && (word == QLatin1String("BEGIN") || word == QLatin1String("CASE"))) {
                blocks.append(line);
            }
            if (t.Kind != TSqlToken::Comment)
                afterEnd = word == QLatin1String("END");
        }
    }
    QList<TSqlFold> folds;
    for (const auto& [first, last] : furthest)
        if (last > first)
            folds.append({first, last});
    return folds;
}

TActionSQLMemo::TActionSQLMemo(QWidget* Owner) : TTavrDBActiveMemo(Owner), FGutter(new QWidget(this))
{
    FGutter->setObjectName(QStringLiteral("Gutter"));
    // The gutter is a plain QWidget; its paint and mouse events are handled in eventFilter.
    FGutter->installEventFilter(this);
    QObject::connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMargin(); });
    // On a vertical scroll the gutter's pixels move along with the text; otherwise just the strip
    // beside the repainted text is drawn again.
    QObject::connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            FGutter->scroll(0, dy);
        else
            FGutter->update(0, rect.y(), FGutter->width(), rect.height());
    });
    // The cache must be voided before ApplyFolds, which reads the regions again through Folds when
    // a line is marked or hidden.
    QObject::connect(document(), &QTextDocument::contentsChanged, this, [this] {
        FFoldsRead = false;
        ApplyFolds();
    });
    ConnectGuarded(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { RevealCaret(); });
    // A text shown from the record is the text the marks count from; one
    // written to it makes its marks the written ones.
    FLoadRevision = FStoreRevision = document()->revision();
    // The handler already installed is captured and still does the showing. Both revisions move
    // only if it changed the document, so a notification that leaves the text alone keeps the
    // marks of lines being edited.
    FDataLink.OnDataChange = [this, show = FDataLink.OnDataChange](TFieldDataLink* Link) {
        const int before = document()->revision();
        show(Link);
        if (document()->revision() != before) {
            FLoadRevision = FStoreRevision = document()->revision();
            FGutter->update();
        }
    };
    // Only the store revision moves here, so lines edited since the load turn from changed to
    // stored and do not lose their mark.
    FDataLink.OnUpdateData = [this, store = FDataLink.OnUpdateData](TFieldDataLink* Link) {
        store(Link);
        FStoreRevision = document()->revision();
        FGutter->update();
    };
    UpdateMargin();
}

// --- typing ---

void TActionSQLMemo::keyPressEvent(QKeyEvent* Event)
{
    // With several lines selected, Tab would replace the selection with a tab character; here it
    // shifts the lines instead.
    if ((Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) && SpansLines()) {
        Indent(Event->key() == Qt::Key_Tab);
        Event->accept();
        return;
    }
    const bool lineBreak = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    const bool tab = Event->key() == Qt::Key_Tab && !textCursor().hasSelection();
    // Noted before the base class handles the key, to tell afterwards what it did. A break counts
    // only if there is exactly one block more, so Enter over a selection of several lines gets no
    // indent.
    const int blocks = blockCount();
    const int at = textCursor().position();
    TTavrDBActiveMemo::keyPressEvent(Event);
    // The editor took the key only when the record could be edited.
    if (lineBreak && blockCount() == blocks + 1)
        BrokeLine();
    else if (tab && textCursor().position() == at + 1 && document()->characterAt(at) == QLatin1Char('\t'))
        TabToBlanks();
}

// Gives the new line the indent of the line above and cuts that line's trailing blanks, as one
// undo step. With 4 blanks, some text and 2 blanks before the caret, the new line starts with 4
// blanks and the 2 are removed. A line above of blanks only is emptied and passes on no indent.
void TActionSQLMemo::BrokeLine()
{
    QTextCursor c = textCursor();
    const QTextBlock left = c.block().previous();
    const QString text = left.text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype indent = 0;
    while (indent < end && text.at(indent).isSpace())
        ++indent;
    c.beginEditBlock();
    c.insertText(text.left(indent));
    if (end < text.size()) {
        QTextCursor trim(left);
        trim.setPosition(left.position() + int(end));
        trim.setPosition(left.position() + int(text.size()), QTextCursor::KeepAnchor);
        trim.removeSelectedText();
    }
    c.endEditBlock();
    setTextCursor(c);
}

void TActionSQLMemo::TabToBlanks()
{
    QTextCursor c = textCursor();
    // The typed tab goes first, so that the column is the one the tab was typed at.
    c.deletePreviousChar();
    const int column = c.positionInBlock();
    // Without a word to align with, the caret goes to the next multiple of TabWidth. Were the
    // width 4, column 5 would go to 5 + 4 - 1 = 8, and column 8 to 12.
    int to = column + TabWidth - column % TabWidth;
    // The next word of the nearest line above that has text.
    QTextBlock above = c.block().previous();
    while (above.isValid() && above.text().trimmed().isEmpty())
        above = above.previous();
    const QString line = above.isValid() ? above.text() : QString();
    // A word starts where a non-blank follows a blank. The search begins one past the caret, so at
    // least one blank is inserted. Under "SELECT  a" a tab at column 2 stops at column 8, below
    // the a, and inserts 6 blanks.
    for (int i = column + 1; i < line.size(); ++i)
        if (!line.at(i).isSpace() && line.at(i - 1).isSpace()) {
            to = i;
            break;
        }
    c.insertText(QString(to - column, QLatin1Char(' ')));
    setTextCursor(c);
}

bool TActionSQLMemo::SpansLines() const
{
    const QTextCursor c = textCursor();
    return c.hasSelection() && document()->findBlock(c.selectionStart()) != document()->findBlock(c.selectionEnd());
}

void TActionSQLMemo::Indent(bool Right)
{
    QTextCursor c = textCursor();
    const QTextBlock first = document()->findBlock(c.selectionStart());
    QTextBlock last = document()->findBlock(c.selectionEnd());
    // A selection that ends at the very start of a line does not cover any of it, so that line is
    // not moved.
    if (c.selectionEnd() == last.position())
        last = last.previous();
    c.beginEditBlock();
    // The end is tested by line number, which the edits leave alone, while text positions shift
    // with every insertion.
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next()) {
        QTextCursor line(b);
        if (Right) {
            line.insertText(QString(TabWidth, QLatin1Char(' ')));
            continue;
        }
        // At most TabWidth leading blanks are removed, and fewer when the line has fewer. A
        // leading tab character stops the count and stays.
        int blanks = 0;
        while (blanks < TabWidth && blanks < b.text().size() && b.text().at(blanks) == QLatin1Char(' '))
            ++blanks;
        line.setPosition(b.position() + blanks, QTextCursor::KeepAnchor);
        line.removeSelectedText();
    }
    c.endEditBlock();
    // The selection is widened to the whole of the moved lines. The length of a block counts its
    // separator, so the 1 taken off keeps the end on the last moved line.
    c.setPosition(first.position());
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// --- change marks ---

TActionSQLMemo::TLineChange TActionSQLMemo::LineChange(int Line) const
{
    const QTextBlock block = document()->findBlockByNumber(Line);
    // Qt stamps a block with the document revision of its last change. With a load revision of 10
    // and a store revision of 14, a block at 9 has no mark, one at 12 is stored and one at 15 is
    // changed.
    if (!block.isValid() || block.revision() <= FLoadRevision)
        return lcNone;
    return block.revision() <= FStoreRevision ? lcStored : lcChanged;
}

// --- folding ---

QList<TSqlFold> TActionSQLMemo::Folds() const
{
    // Read on demand and kept until the text changes, since painting the gutter asks for the folds
    // each time.
    if (!FFoldsRead) {
        QStringList lines;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            lines.append(b.text());
        FFolds = SqlFoldRegions(lines);
        FFoldsRead = true;
    }
    return FFolds;
}

bool TActionSQLMemo::IsFolded(int Line) const { return Folded(document()->findBlockByNumber(Line)); }

// Folding only puts a mark on the first line or takes it off; ApplyFolds does the hiding. The
// answer is false, with nothing changed, when no region starts on the line.
bool TActionSQLMemo::ToggleFold(int Line)
{
    const QList<TSqlFold> folds = Folds();
    const auto it =
        std::find_if(folds.begin(), folds.end(), [Line](const TSqlFold& f) { return f.First == Line; });
    if (it == folds.end())
        return false;
    QTextBlock first = document()->findBlockByNumber(Line);
    if (Folded(first)) {
        // The block owns its mark, and setting null deletes it. As the mark sits on the block and
        // not on a line number, it moves along when lines are inserted above.
        first.setUserData(nullptr);
    } else {
        first.setUserData(new TFoldedMark);
        // The caret does not stay on a line it can no longer be seen on.
        const int caretLine = textCursor().blockNumber();
        // The first and last lines of the region are not hidden by it, so a caret there stays
        // where it is.
        if (caretLine > it->First && caretLine < it->Last) {
            QTextCursor c(first);
            c.movePosition(QTextCursor::EndOfBlock);
            setTextCursor(c);
        }
    }
    ApplyFolds();
    return true;
}

void TActionSQLMemo::ApplyFolds()
{
    // Only folds mark lines; with none, every line shows already.
    bool any = false;
    // Hidden lines count as well as marks: after the last mark is removed its lines are still
    // hidden and have to be shown again.
    for (QTextBlock b = document()->begin(); b.isValid() && !any; b = b.next())
        any = Folded(b) || !b.isVisible();
    if (!any)
        return;
    QList<bool> hidden(document()->blockCount(), false);
    QList<bool> starts(document()->blockCount(), false);
    for (const TSqlFold& f : Folds()) {
        starts[f.First] = true;
        if (Folded(document()->findBlockByNumber(f.First)))
            for (int line = f.First + 1; line < f.Last; ++line)
                hidden[line] = true;
    }
    int from = -1, to = -1;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // An edit can take away the region a mark belonged to, for example by deleting its
        // parenthesis. Without its mark the line could no longer be unfolded by a click, so the
        // mark goes and the lines show again.
        if (Folded(b) && !starts[b.blockNumber()])
            b.setUserData(nullptr);
        if (b.isVisible() == !hidden[b.blockNumber()])
            continue;
        b.setVisible(!hidden[b.blockNumber()]);
        if (from < 0)
            from = b.position();
        to = b.position() + b.length();
    }
    // Setting the visibility does not lay the text out again by itself. One dirty range from the
    // first to the last switched block does it for all of them.
    if (from >= 0)
        document()->markContentsDirty(from, to - from);
    viewport()->update();
    FGutter->update();
}

// When the caret lands on a hidden line, every region around that line is unfolded, since one
// nested fold left closed would still hide it. Folds elsewhere stay as they are.
void TActionSQLMemo::RevealCaret()
{
    const QTextBlock caret = textCursor().block();
    if (caret.isVisible())
        return;
    const int line = caret.blockNumber();
    for (const TSqlFold& f : Folds())
        if (f.First < line && line < f.Last)
            document()->findBlockByNumber(f.First).setUserData(nullptr);
    ApplyFolds();
    ensureCursorVisible();
}

// --- the gutter ---

int TActionSQLMemo::NumbersRight() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 13 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

// A change bar of 3 pixels between the numbers and the fold markers.
int TActionSQLMemo::FoldColumnLeft() const { return NumbersRight() + 6; }

int TActionSQLMemo::GutterWidth() const { return FoldColumnLeft() + FoldColumnWidth + 3; }

// The margin keeps the text clear of the gutter. It follows the block count, because one digit
// more makes the gutter wider.
void TActionSQLMemo::UpdateMargin() { setViewportMargins(GutterWidth(), 0, 0, 0); }

void TActionSQLMemo::resizeEvent(QResizeEvent* Event)
{
    TTavrDBActiveMemo::resizeEvent(Event);
    const QRect r = contentsRect();
    FGutter->setGeometry(r.left(), r.top(), GutterWidth(), r.height());
}

bool TActionSQLMemo::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FGutter && Event->type() == QEvent::Paint) {
        PaintGutter();
        return true;
    }
    if (Watched == FGutter && Event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(Event);
        const int x = int(press->position().x());
        if (press->button() == Qt::LeftButton && x >= FoldColumnLeft() && x < FoldColumnLeft() + FoldColumnWidth)
            GutterClick(int(press->position().y()));
        // A press beside the fold column, or with another button, ends here too and toggles
        // nothing.
        return true;
    }
    return TTavrDBActiveMemo::eventFilter(Watched, Event);
}

void TActionSQLMemo::GutterClick(int Y)
{
    QTextBlock block = firstVisibleBlock();
    // The content offset turns document coordinates into those of the viewport, in which Y is
    // compared. The walk adds up block heights from there until the row that holds Y, and a click
    // below the last line finds none.
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    for (; block.isValid() && top <= Y; block = block.next()) {
        const int height = int(blockBoundingRect(block).height());
        if (block.isVisible() && Y < top + height) {
            ToggleFold(block.blockNumber());
            return;
        }
        top += height;
    }
}

void TActionSQLMemo::PaintGutter()
{
    QPainter p(FGutter);
    p.fillRect(FGutter->rect(), ToQColor(GutterColor));
    p.setPen(ToQColor(GutterBorderColor));
    p.drawLine(FGutter->width() - 1, 0, FGutter->width() - 1, FGutter->height());
    // Looked up once per paint, so that the loop need not search the fold list for every line.
    QList<bool> starts(blockCount(), false);
    for (const TSqlFold& f : Folds())
        starts[f.First] = true;
    const int barLeft = NumbersRight() + 2, foldLeft = FoldColumnLeft();
    QTextBlock block = firstVisibleBlock();
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= FGutter->height()) {
        const int height = int(blockBoundingRect(block).height());
        if (block.isVisible()) {
            const int line = block.blockNumber();
            p.setPen(ToQColor(GutterFontColor));
            p.drawText(0, top, NumbersRight(), height, Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
            if (const TLineChange change = LineChange(line); change != lcNone)
                p.fillRect(barLeft, top, 3, height, ToQColor(change == lcStored ? StoredColor : ChangedColor));
            if (starts[line]) {
                // A box with "-" over an open region, "+" over a folded one.
                const QRect box(foldLeft + 1, top + (height - 9) / 2, 8, 8);
                p.setPen(ToQColor(GutterFontColor));
                p.setBrush(ToQColor(GutterColor));
                p.drawRect(box);
                // A rectangle of size 8 is outlined over 9 pixels, so offset 4 is its middle. In a
                // row 17 high the box runs from 4 to 12 and the stroke lies at 8.
                const int mid = box.top() + 4;
                p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
                if (Folded(block))
                    p.drawLine(box.left() + 4, box.top() + 2, box.left() + 4, box.bottom() - 2);
            }
        }
        block = block.next();
        top += height;
    }
}
