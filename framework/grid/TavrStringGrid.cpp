/*
 * A string grid cut down to one row, whose input and painting are offered to installed handlers
 * before the base grid acts. A key typed in the row or in its in-place editor goes through the
 * same FilterKey, which can stop it there or hand back another character for the editor to type.
 * Each handler may be left empty and is tested before it is called.
 */
#include "framework/grid/TavrStringGrid.h"

#include "framework/core/TavrColorLightness.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TTavrStringGrid::TTavrStringGrid(QWidget* parent) : TStringGrid(parent)
{
    // One row that scrolls with the data grid below it, never by itself.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetRowCount(1);
    SetFixedRows(0);
    SetRow(0);
    SetGridOptions(GridOptions() | goEditing | goAlwaysShowEditor);
    QWidget* self = this;
    // The signal reports focus changes of the whole application, so both ends are tested. A move
    // from the row to its editor has both inside and is no exit; a null new widget counts as
    // outside, so OnExit then runs.
    connect(qApp, &QApplication::focusChanged, this, [self](QWidget* old, QWidget* now) {
        // QWidget's destructor moves the focus away while the row is a row no
        // more: its members are not touched then.
        auto* row = qobject_cast<TTavrStringGrid*>(self);
        if (!row)
            return;
        const auto inside = [row](QWidget* w) { return w && (w == row || row->isAncestorOf(w)); };
        if (row->OnExit && inside(old) && !inside(now))
            row->OnExit(row);
    });
}

bool TTavrStringGrid::FilterKey(QKeyEvent* event, QChar& typed)
{
    // Keys that give no text, such as the arrows, leave typed null and so skip OnKeyPress.
    typed = event->text().size() == 1 ? event->text()[0] : QChar();
    if (event->modifiers() & Qt::ControlModifier)
        return true; // copy and paste pass untouched
    // A copy the handler receives by reference: setting it to 0 swallows the key, while another
    // value changes nothing in the event.
    int key = event->key();
    if (OnKeyDown && key != 0) {
        OnKeyDown(this, key, event->modifiers());
        if (key == 0)
            return false;
    }
    if (!typed.isNull() && OnKeyPress) {
        OnKeyPress(this, typed);
        if (typed.isNull())
            return false;
    }
    return true;
}

void TTavrStringGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(this, canvas, col, row, rect, state);
    else
        TStringGrid::DrawCell(canvas, col, row, rect, state);
}

TInplaceEdit* TTavrStringGrid::CreateEditor()
{
    auto* editor = new TTavrSGridInplaceEdit(this);
    editor->setObjectName(QStringLiteral("Inplace_") + objectName());
    return editor;
}

QColor TTavrStringGrid::CellTextColor() const { return ToQColor(ContrastTextColor(ColorToRGB(Color()))); }

void TTavrStringGrid::EditorShown(TInplaceEdit* editor)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ToQColor(Color()));
    palette.setColor(QPalette::Text, CellTextColor());
    editor->setPalette(palette);
}

void TTavrStringGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TTavrStringGrid::keyPressEvent(QKeyEvent* event)
{
    QChar typed;
    if (!FilterKey(event, typed))
        return;
    TStringGrid::keyPressEvent(event);
}

void TTavrStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    TStringGrid::mousePressEvent(event);
}

// --- the editor ---

TTavrSGridInplaceEdit::TTavrSGridInplaceEdit(TTavrStringGrid* grid) : TInplaceEdit(grid)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TTavrSGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    // Filtering these here as well would run the handlers twice for one press.
    if (IsGridKey(event->key())) {
        // Handed to the row, whose handlers see them there.
        TInplaceEdit::keyPressEvent(event);
        return;
    }
    auto* grid = static_cast<TTavrStringGrid*>(Grid());
    QChar typed;
    const QString original = event->text();
    if (!grid->FilterKey(event, typed))
        return;
    // If a handler turns "." into ",", original is still "." and the two differ, so a new event
    // carries "," with the same key and modifiers. A text of several characters leaves typed null
    // and passes on unchanged.
    if (!typed.isNull() && original != QString(typed)) {
        // The handlers changed the character (an upper-cased letter, the
        // decimal separator): that one is typed.
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(typed));
        TInplaceEdit::keyPressEvent(&changed);
        return;
    }
    TInplaceEdit::keyPressEvent(event);
}

void TTavrSGridInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    auto* grid = static_cast<TTavrStringGrid*>(Grid());
    // Returns before the base class sees the press, so a right click that opens the pop-up does
    // nothing else in the editor.
    if (event->button() == Qt::RightButton && grid->OnPopup) {
        grid->OnPopup(grid);
        return;
    }
    TInplaceEdit::mousePressEvent(event);
}
