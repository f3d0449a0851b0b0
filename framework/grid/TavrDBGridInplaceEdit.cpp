/*
 * Edits the grid's selected cell in place, as a line edit, a drop-down list or a button, depending
 * on the column's button style. Key presses are sorted first: some go to the grid, some are
 * refused or evaluated as an expression, and the rest reach TInplaceEdit. Combo-only and
 * lookup-only cells take no typing: UpdateContents makes the editor read-only, NoTypingKey gives
 * their keys a meaning, and paintEvent draws their text itself. A choice from the list ends in
 * CloseUp, which leaves it to the base editor or writes it straight to the field. While the
 * dataset has its controls disabled, keys and clicks are dropped.
 */
#include "framework/grid/TavrDBGridInplaceEdit.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrDateTexts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/core/TavrColors.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdTokens.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <utility>

// Integer fields are left out, so expressions and the replaced decimal point work in float and BCD
// cells only.
bool IsCalcField(const TField* field)
{
    if (!field)
        return false;
    const TFieldType t = field->DataType();
    return t == ftFloat || t == ftBCD || t == ftFMTBcd;
}

bool IsDateField(const TField* field)
{
    if (!field)
        return false;
    const TFieldType t = field->DataType();
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

// On an error result is left untouched. Rounding to CalcDecimals applies only when the expression
// multiplied or divided, so a plain number or a sum keeps the decimals it was typed with.
bool CalcFieldText(const QString& text, QString& result)
{
    bool error = false, hadMulDiv = false;
    double value = EvaluateExpression(text, error, hadMulDiv);
    if (error)
        return false;
    if (hadMulDiv)
        value = RoundToDecimals(value, CalcDecimals);
    result = CalcResultText(value);
    return true;
}

// The cast is unchecked: this editor may only be created for a TTavrDBCustomGrid.
TTavrDBCustomGrid* TTavrDBGridInplaceEdit::DBGrid() const { return static_cast<TTavrDBCustomGrid*>(Grid()); }

TField* TTavrDBGridInplaceEdit::SelectedField() const { return DBGrid()->SelectedField(); }

// Null when the selected index lies outside the columns, so callers test the result before using
// it.
TTavrDBColumn* TTavrDBGridInplaceEdit::SelectedColumn() const
{
    const int index = DBGrid()->SelectedIndex();
    return index >= 0 && index < DBGrid()->Columns().Count() ? DBGrid()->Column(index) : nullptr;
}

// A grid without a data source or dataset counts as not disabled.
bool TTavrDBGridInplaceEdit::DataSetDisabled() const
{
    const TDataSource* source = DBGrid()->DataSource();
    return source && source->DataSet() && source->DataSet()->ControlsDisabled();
}

namespace {

// The room of the ellipsis at the right end of a lookup-only cell.
constexpr int LookupMarkWidth = 18;

bool TakesNoTyping(const TTavrDBColumn* column)
{
    return column && (column->ButtonStyle() == cbsComboOnly || column->ButtonStyle() == cbsLookupOnly);
}

} // namespace

// Copies the field's display text and not the editor's own, translated through the pick list where
// the column asks for it, so the clipboard gets the wording of the item. The column must not be
// null.
void TTavrDBGridInplaceEdit::CopyCellText(const TTavrDBColumn* column)
{
    const TField* field = SelectedField();
    if (!field)
        return;
    QString text = field->DisplayText();
    if (column->TranslateValue)
        GetFieldItemText(field, text, &column->PickList);
    QApplication::clipboard()->setText(text);
}

// True means the key is dealt with; false lets keyPressEvent hand it to the plain editor without
// its modifiers. The column must not be null, which TakesNoTyping has already made sure of there.
bool TTavrDBGridInplaceEdit::NoTypingKey(QKeyEvent* event, const TTavrDBColumn* column)
{
    const bool list = column->ButtonStyle() == cbsComboOnly && EditStyle() == esPickList;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete: PassToGrid(event); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (list)
            DropDown();
        else
            DoEditButtonClick();
        return true;
    // Home and Down choose in the list without dropping it down.
    case Qt::Key_Home:
        if (!list) {
            PassToGrid(event);
            return true;
        }
        // Items are loaded before the index is set, since the list may still hold those of another
        // cell.
        FillPickList();
        SetItemIndex(0);
        return true;
    case Qt::Key_Down:
        if (!list)
            return false;
        if (!PickList() || PickList()->count() == 0)
            FillPickList();
        // The list stops at its last item.
        if (ItemIndex() < PickList()->count() - 1)
            SetItemIndex(ItemIndex() + 1);
        return true;
    case Qt::Key_Insert:
    case Qt::Key_C:
        // Insert and C without Ctrl are swallowed as well, so they do nothing in such a cell.
        if (event->modifiers() & Qt::ControlModifier)
            CopyCellText(column);
        return true;
    default: return false;
    }
}

void TTavrDBGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (DataSetDisabled())
        return;
    TField* field = SelectedField();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter is written to the grid's key buffer before the branches below, so it is noted
    // whichever of them handles it.
    if (enter)
        WizKeyText(key, Qt::NoModifier, DBGrid()->KeysBuffer);
    if (key == Qt::Key_F4 || key == Qt::Key_F5) {
        PassToGrid(event);
        return;
    }
    const QString typed = event->text();
    const TTavrDBColumn* column = SelectedColumn();
    if (TakesNoTyping(column)) {
        if (NoTypingKey(event, column))
            return;
        // Everything else as the plain editor takes it, without modifiers:
        // a read-only editor, so nothing is typed.
        QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier, typed);
        TInplaceEdit::keyPressEvent(&plain);
        return;
    }
    // With the whole text selected the caret keys leave for the neighbouring cell.
    const bool caretKey = key == Qt::Key_Tab || key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left ||
                          key == Qt::Key_Right;
    // An empty cell meets the size test too, 0 being equal to 0, so the caret keys leave it at
    // once.
    if (column && column->ButtonStyle() == cbsNone && caretKey && selectedText().size() == text().size()) {
        PassToGrid(event);
        return;
    }
    if (EditStyle() == esEllipsis && enter && event->modifiers() == Qt::ControlModifier) {
        DoEditButtonClick();
        return;
    }
    // A field that names the characters it takes refuses the others.
    if (field && !field->ValidChars.isEmpty() && typed.size() == 1 && typed[0].isPrint() &&
        !field->IsValidChar(typed[0]))
        return;
    // Only the day of a locked date is typed: the month and year stay.
    if (column && column->MonthYearReadOnly && IsDateField(field) && typed.size() == 1 && typed[0].isPrint() &&
        cursorPosition() >= 2 && cursorPosition() <= 10)
        return;
    if (!isReadOnly() && IsCalcField(field)) {
        if (typed == QLatin1String(".")) {
            // The point is sent on as the decimal separator in use, so the numeric keypad's point
            // works where the separator is a comma.
            QKeyEvent decimal(QEvent::KeyPress, key, event->modifiers(), QString(FormatSettings().DecimalSeparator));
            TInplaceEdit::keyPressEvent(&decimal);
            return;
        }
        if (enter || typed == QLatin1String("=")) {
            // An expression that does not evaluate stays as typed.
            QString result;
            // setText clears the selection and the undo history, so it is called only when the
            // result differs from what was typed.
            if (CalcFieldText(text(), result) && result != text())
                setText(result);
            // The = sign just starts the calculation and is not typed; Enter goes on to the base
            // editor with the result in place.
            if (!enter)
                return;
        }
    }
    TInplaceEdit::keyPressEvent(event);
    // Runs after the base editor, so that the completion sees the character just typed.
    if (!typed.isEmpty() && !enter)
        CompleteMonthYear();
}

void TTavrDBGridInplaceEdit::UpdateContents()
{
    const TField* field = SelectedField();
    const QString mask = field ? EditMaskToInputMask(field->EditMask()) : QString();
    // Setting a mask makes the line edit rework its text, so it is done only on a change. A cell
    // without a field gets an empty mask, which removes the one left by the previous cell.
    if (mask != inputMask())
        setInputMask(mask);
    TInplaceEdit::UpdateContents();
    const TTavrDBColumn* column = SelectedColumn();
    if (!column)
        return;
    // A lookup-only cell is all button; neither it nor a combo-only cell takes typing.
    if (column->ButtonStyle() == cbsLookupOnly)
        SetButtonWidth(qMax(width(), column->Width()));
    else
        SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // Set anew for each cell, because the same editor moves from column to column.
    setReadOnly(column->ReadOnly() || TakesNoTyping(column));
}

void TTavrDBGridInplaceEdit::CompleteMonthYear()
{
    const TTavrDBColumn* column = SelectedColumn();
    if (!column || !column->DefaultMonthYear || !IsDateField(SelectedField()) || isReadOnly())
        return;
    QString shown = EditText();
    if (!CompleteTypedMonthYear(shown, ControlsState.WorkingYear, ControlsState.WorkingMonth))
        return;
    // setText moves the caret to the end; putting it back lets the person go on typing where they
    // were.
    const int caret = cursorPosition();
    setText(shown);
    setCursorPosition(caret);
}

void TTavrDBGridInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    if (DataSetDisabled())
        return;
    // A right click on a code column's button opens the record behind the
    // code; on an object column no menu follows it.
    const TTavrDBColumn* column = SelectedColumn();
    // Cleared on each press, so a mark left by an earlier right click cannot hold back a later
    // menu.
    FSkipContextMenu = false;
    if (event->button() == Qt::RightButton && EditStyle() == esEllipsis && column &&
        column->ButtonStyle() == cbsLookupOnly && ButtonRect().contains(event->position().toPoint())) {
        FSkipContextMenu = DBGrid()->ShowLookupRecord(column->Index());
        return;
    }
    TInplaceEdit::mousePressEvent(event);
}

void TTavrDBGridInplaceEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the menu of the click that opened the record is left out: a menu
    // asked for from the keyboard is the person's next request, even where
    // no menu event followed that click.
    if (std::exchange(FSkipContextMenu, false) && event->reason() == QContextMenuEvent::Mouse)
        return;
    TInplaceEdit::contextMenuEvent(event);
}

void TTavrDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* event)
{
    // No text to select on a lookup-only cell.
    const TTavrDBColumn* column = SelectedColumn();
    if (column && column->ButtonStyle() == cbsLookupOnly)
        return;
    TInplaceEdit::mouseMoveEvent(event);
}

void TTavrDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is timed in the trace, even where the grid takes none.
    if (event->button() == Qt::LeftButton)
        StartCrono(QStringLiteral("*EditButtonClick"));
    if (DataSetDisabled())
        return;
    TInplaceEdit::mouseReleaseEvent(event);
    // On a touch screen a click opens the on-screen keyboard for the cell.
    const TTavrDBColumn* column = SelectedColumn();
    // Cells with an ellipsis button are left out, as are read-only columns and a release outside
    // the cell.
    if (event->button() == Qt::LeftButton && TouchScreenMode && column && !column->NotTouchMode &&
        !column->ReadOnly() && isEnabled() && (EditStyle() == esSimple || EditStyle() == esPickList) &&
        rect().contains(event->position().toPoint()))
        DBGrid()->DoLikeTouchScreen();
}

void TTavrDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    const TField* field = SelectedField();
    // When the calculator takes the field's text the event ends here, without the base editor's
    // double click.
    if (field && DBGrid()->PassToCalculator(field->Text()))
        return;
    TInplaceEdit::mouseDoubleClickEvent(event);
}

void TTavrDBGridInplaceEdit::DoEditButtonClick()
{
    if (!DataSetDisabled())
        DBGrid()->EditButtonClick();
}

void TTavrDBGridInplaceEdit::TakeColumnItems()
{
    const TTavrDBColumn* column = SelectedColumn();
    // An open list is left alone: CloseUp looks the chosen index up in Items, which must still
    // match what is on screen. Items gets one entry per pick list line, in the same order.
    if (column && !ListVisible()) {
        Items.clear();
        for (const QString& item : column->PickList)
            Items << ItemText(item);
        DropDownRows = column->DropDownRows;
    }
}

// Loads the list without showing it, which is what Home and Down need to choose in a closed list.
void TTavrDBGridInplaceEdit::FillPickList()
{
    TakeColumnItems();
    if (!ListVisible())
        FillList();
}

void TTavrDBGridInplaceEdit::DropDown()
{
    if (DataSetDisabled())
        return;
    TakeColumnItems();
    TInplaceEdit::DropDown();
}

void TTavrDBGridInplaceEdit::CloseUp(bool accept)
{
    // Read before the base CloseUp closes the list; -1 stands for a list that was not open.
    const int index = ListVisible() ? ItemIndex() : -1;
    if (RecorderOn && index >= 0) {
        QString& keys = DBGrid()->KeysBuffer;
        keys += QStringLiteral("[Home]");
        // Recorded as keys counted from the top: index 2 gives [Home][Down][Down][Enter].
        for (int i = 0; i < index; ++i)
            keys += QStringLiteral("[Down]");
        keys += QStringLiteral("[Enter]");
    }
    const TTavrDBColumn* column = SelectedColumn();
    TField* field = SelectedField();
    // A typed cell takes the chosen text and commits it as typed text; a
    // combo-only cell and a translated one give the field its value at once.
    if (!column || !field || (!isReadOnly() && !column->TranslateValue)) {
        TInplaceEdit::CloseUp(accept);
        return;
    }
    // The base editor only closes the list here and is told not to accept, because the field gets
    // its value below.
    TInplaceEdit::CloseUp(false);
    // The order matters: Edit() comes last, so the dataset is not put into edit mode for a
    // cancelled choice or a cell that may not change.
    if (!accept || index < 0 || index >= Items.size() || !DBGrid()->CanEditModify() || !DBGrid()->DataLink()->Edit())
        return;
    if (column->TranslateValue)
        SetFieldFromItem(field, Items[index], index + 1, &column->PickList);
    else
        field->SetText(Items[index]);
    // The field already holds the value, so the link's modified mark is taken off before the cell
    // is refreshed.
    DBGrid()->DataLink()->SetModified(false);
    UpdateContents();
}

QString TTavrDBGridInplaceEdit::ShownText() const
{
    const TTavrDBColumn* column = SelectedColumn();
    TField* field = SelectedField();
    if (!column)
        return text();
    // Equal text and background colours, or ForceSameColor, mean the cell is to look empty, so a
    // blank is returned before any field is read.
    if (DBGrid()->ForceSameColor || column->Color() == column->FontColor)
        return QStringLiteral(" ");
    if (!field)
        return text();
    const TTavrDBColumnButtonStyle style = column->ButtonStyle();
    QString shown;
    if (style == cbsNone || style == cbsComboEdit || style == cbsLookupEdit)
        shown = text();
    else if (column->IsLookupBtn())
        shown = const_cast<TTavrDBColumn*>(column)->GetCachedLookupText(field);
    else
        shown = field->DisplayText();
    // Translation comes last and works on the text found above, whichever branch gave it.
    if (column->TranslateValue)
        GetFieldItemText(field, shown, &column->PickList);
    return shown;
}

void TTavrDBGridInplaceEdit::PaintButton(QPainter& painter, const TTavrDBColumn* column)
{
    const QRect r = ButtonRect();
    // The panel is drawn one pixel inside on every side, so anything under 3 pixels would leave no
    // room for it.
    if (r.width() < 3 || r.height() < 3)
        return;
    const TColor back = column ? column->Color() : clWindow;
    const bool pressed = ButtonPressed();
    // Ink, face and border are all derived from the column's colour, so the button stays readable
    // on coloured columns.
    const TColor ink = MdTextOn(back);
    const TColor face = MdMix(back, ink, pressed ? 26 : 15);
    const int radius = qMin(MdRadius(-4), qMin(r.height() / 2, r.width() / 2));
    MdDrawPanel(painter, r.adjusted(1, 1, -1, -1), back, face, MdMix(back, ink, 45), radius, MdAllCorners);
    if (EditStyle() == esPickList) {
        MdDrawChevron(painter, r.adjusted(1, 1, -1, -1), ink, face, 0, 1.5);
    } else if (column && (column->ButtonStyle() == cbsLookupEdit || column->ButtonStyle() == cbsLookupOnly)) {
        // The ellipsis says the cell opens a list: on its button, or at the
        // right end of a cell that is all button.
        QPoint c = r.center() + (pressed ? QPoint(1, 1) : QPoint());
        if (column->ButtonStyle() == cbsLookupOnly)
            c.setX(r.right() - LookupMarkWidth / 2 + (pressed ? 1 : 0));
        for (int dx : {-4, 0, 4})
            painter.fillRect(QRect(c.x() + dx - 1, c.y() - 1, 2, 2), ToQColor(ink));
    }
}

void TTavrDBGridInplaceEdit::paintEvent(QPaintEvent* event)
{
    const TTavrDBColumn* column = SelectedColumn();
    const TTavrDBColumnButtonStyle style = column ? column->ButtonStyle() : cbsNone;
    // Cells that take no typing show their text as the grid shows it; a
    // typed cell is the line edit with its caret.
    const bool ownText = column && (TakesNoTyping(column) || (style == cbsNone && isReadOnly()));
    if (!ownText)
        QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (ownText) {
        painter.fillRect(rect(), ToQColor(column->Color()));
        // The button comes before the text, since on a lookup-only cell it covers the whole cell
        // and would hide the text.
        if (EditStyle() != esSimple)
            PaintButton(painter, column);
        QRect area = rect().adjusted(2, 2, -2, -2);
        if (style != cbsLookupOnly)
            area.setRight(area.right() - ButtonWidth());
        painter.setFont(column->Font);
        painter.setPen(ToQColor(column->FontColor));
        const QString shown = ShownText();
        if (style == cbsLookupOnly && !column->FieldForColor) {
            // A hidden column shows one asterisk for each character of the text.
            const QString text = column->Hidden() ? QString(shown.size(), QLatin1Char('*')) : shown;
            const int align = column->Alignment() == taRightJustify ? Qt::AlignRight
                              : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
            // Room is kept for the ellipsis: a cell 100 wide gives the text 100 - 10 - 18 = 72
            // pixels, starting at 5.
            painter.drawText(QRect(5, 0, width() - 10 - LookupMarkWidth, height()), align | Qt::AlignVCenter | Qt::TextSingleLine |
                                                                      Qt::TextExpandTabs,
                             text);
        } else {
            // The cell's own colour comes from a field of the row.
            TColor fill = column->Color();
            if (column->FieldForColor) {
                // Reading the colour field can throw, and an exception must not leave a paint
                // event; the error is traced and the column's own colour stays.
                try {
                    fill = LightenColor(TColor(column->FieldForColor->AsInteger()), 20);
                } catch (const std::exception&) {
                    TraceIgnoredError(QStringLiteral("cell colour field"));
                }
            }
            painter.setBrush(ToQColor(fill));
            DrawCellText(painter, area, 0, 0, style == cbsNone ? shown : QLatin1Char(' ') + shown, column->Alignment(),
                         column->Hidden());
        }
    } else if (EditStyle() != esSimple) {
        PaintButton(painter, column);
    }
    // Called last, so whatever the handler draws lies over the finished cell.
    if (OnPaintInplaceEdit)
        OnPaintInplaceEdit(this, painter, rect());
}
