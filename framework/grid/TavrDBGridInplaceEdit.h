#pragma once
// TTavrDBGridInplaceEdit: the configurable grid's cell editor. In number
// cells a typed "." is the decimal separator and arithmetic is worked out:
// "=" or Enter replaces "10/4" by "2,5" (products and quotients rounded to
// CalcDecimals). The field's edit mask is the editor's input mask. A date
// column may lock the month and year, so that only the day is typed, or fill
// them in with the working month and year as soon as the day is typed. A
// double click hands the number to the edit form's calculator strip, a click
// on a touch screen opens the on-screen keyboard, and a right click on a code
// column's button opens the record behind it (on an object column with no
// menu after it).
//
// Lookup-only and combo-only cells take no typing: the whole lookup-only
// cell is its button, and their keys choose (Enter drops the list or runs the
// button, Home the first item, Down the next one) or leave for the grid.
#include "platform/grid/InplaceEdit.h"

#include <functional>

class QPainter;
class TField;
class TTavrDBColumn;
class TTavrDBCustomGrid;

// True for the field types whose typed text may be arithmetic.
bool IsCalcField(const TField* field);
// True for date, date-time and time-stamp fields.
bool IsDateField(const TField* field);
// The value of an arithmetic text, as the field's text; false when the text
// does not evaluate.
bool CalcFieldText(const QString& text, QString& result);

class TTavrDBGridInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    using TPaintInplaceEvent = std::function<void(QObject* sender, QPainter& canvas, const QRect& rect)>;
    using TInplaceEdit::TInplaceEdit;
    // The text, under the mask of the cell's field; read-only and button
    // width by the column's button style.
    void UpdateContents() override;
    // In a date column that takes the working month and year: a day typed
    // into a blank month and year brings them. The caret stays.
    void CompleteMonthYear();
    // The list shows the texts of the column's pick list.
    void DropDown() override;
    // The pick made from the list is recorded as the keys that make it, and
    // goes to the field (its code, for a translated column).
    void CloseUp(bool accept) override;
    // Called after the editor painted, with its whole rectangle.
    TPaintInplaceEvent OnPaintInplaceEdit;
    // The text the editor shows when it paints the cell itself.
    QString ShownText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void DoEditButtonClick() override;

private:
    TTavrDBCustomGrid* DBGrid() const;
    TField* SelectedField() const;
    TTavrDBColumn* SelectedColumn() const;
    // The grid's dataset has its controls disabled: the editor does nothing.
    bool DataSetDisabled() const;
    // Keys of a cell that takes no typing; true when the key was handled.
    bool NoTypingKey(QKeyEvent* event, const TTavrDBColumn* column);
    // The column's pick list as the list's items (not while it is shown).
    void TakeColumnItems();
    // The list filled with them, without dropping it down.
    void FillPickList();
    void CopyCellText(const TTavrDBColumn* column);
    void PaintButton(QPainter& painter, const TTavrDBColumn* column);

    bool FSkipContextMenu = false; // the press opened an object's record
};
