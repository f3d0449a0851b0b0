#include "framework/grid/TavrDBGridInplaceEdit.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrDateTexts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>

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

TTavrDBCustomGrid* TTavrDBGridInplaceEdit::DBGrid() const { return static_cast<TTavrDBCustomGrid*>(Grid()); }

TField* TTavrDBGridInplaceEdit::SelectedField() const { return DBGrid()->SelectedField(); }

TTavrDBColumn* TTavrDBGridInplaceEdit::SelectedColumn() const
{
    const int index = DBGrid()->SelectedIndex();
    return index >= 0 && index < DBGrid()->Columns().Count() ? DBGrid()->Column(index) : nullptr;
}

void TTavrDBGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    TField* field = SelectedField();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter)
        WizKeyText(key, Qt::NoModifier, DBGrid()->KeysBuffer);
    if (key == Qt::Key_F4 || key == Qt::Key_F5) {
        PassToGrid(event);
        return;
    }
    const QString typed = event->text();
    const TTavrDBColumn* column = SelectedColumn();
    // Only the day of a locked date is typed: the month and year stay.
    if (column && column->MonthYearReadOnly && IsDateField(field) && typed.size() == 1 && typed[0].isPrint() &&
        cursorPosition() >= 2 && cursorPosition() <= 10)
        return;
    if (!isReadOnly() && IsCalcField(field)) {
        if (typed == QLatin1String(".")) {
            QKeyEvent decimal(QEvent::KeyPress, key, event->modifiers(), QString(FormatSettings().DecimalSeparator));
            TInplaceEdit::keyPressEvent(&decimal);
            return;
        }
        if (enter || typed == QLatin1String("=")) {
            // An expression that does not evaluate stays as typed.
            QString result;
            if (CalcFieldText(text(), result) && result != text())
                setText(result);
            if (!enter)
                return;
        }
    }
    TInplaceEdit::keyPressEvent(event);
    if (!typed.isEmpty() && !enter)
        CompleteMonthYear();
}

void TTavrDBGridInplaceEdit::UpdateContents()
{
    const TField* field = SelectedField();
    const QString mask = field ? EditMaskToInputMask(field->EditMask()) : QString();
    if (mask != inputMask())
        setInputMask(mask);
    TInplaceEdit::UpdateContents();
}

void TTavrDBGridInplaceEdit::CompleteMonthYear()
{
    const TTavrDBColumn* column = SelectedColumn();
    if (!column || !column->DefaultMonthYear || !IsDateField(SelectedField()) || isReadOnly())
        return;
    QString shown = EditText();
    if (!CompleteTypedMonthYear(shown, ControlsState.WorkingYear, ControlsState.WorkingMonth))
        return;
    const int caret = cursorPosition();
    setText(shown);
    setCursorPosition(caret);
}

void TTavrDBGridInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    // A right click on a code column's button opens the record behind the code.
    const TTavrDBColumn* column = SelectedColumn();
    if (event->button() == Qt::RightButton && EditStyle() == esEllipsis && column &&
        column->ButtonStyle() == cbsLookupOnly) {
        DBGrid()->ShowLookupRecord(column->Index());
        return;
    }
    TInplaceEdit::mousePressEvent(event);
}

void TTavrDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    TInplaceEdit::mouseReleaseEvent(event);
    // On a touch screen a click opens the on-screen keyboard for the cell.
    const TTavrDBColumn* column = SelectedColumn();
    if (event->button() == Qt::LeftButton && TouchScreenMode && column && !column->NotTouchMode &&
        !column->ReadOnly() && isEnabled() && (EditStyle() == esSimple || EditStyle() == esPickList) &&
        rect().contains(event->position().toPoint()))
        DBGrid()->DoLikeTouchScreen();
}

void TTavrDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    const TField* field = SelectedField();
    if (field && DBGrid()->PassToCalculator(field->Text()))
        return;
    TInplaceEdit::mouseDoubleClickEvent(event);
}

void TTavrDBGridInplaceEdit::DoEditButtonClick() { DBGrid()->EditButtonClick(); }

void TTavrDBGridInplaceEdit::DropDown()
{
    const TTavrDBColumn* column = SelectedColumn();
    if (column && !ListVisible()) {
        Items.clear();
        for (const QString& item : column->PickList)
            Items << ItemText(item);
        DropDownRows = column->DropDownRows;
    }
    TInplaceEdit::DropDown();
}

void TTavrDBGridInplaceEdit::CloseUp(bool accept)
{
    if (ListVisible() && RecorderOn && ItemIndex() >= 0) {
        QString& keys = DBGrid()->KeysBuffer;
        keys += QStringLiteral("[Home]");
        for (int i = 0; i < ItemIndex(); ++i)
            keys += QStringLiteral("[Down]");
        keys += QStringLiteral("[Enter]");
    }
    TInplaceEdit::CloseUp(accept);
}
