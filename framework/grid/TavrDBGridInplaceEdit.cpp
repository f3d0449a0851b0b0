#include "framework/grid/TavrDBGridInplaceEdit.h"

#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrGridFilter.h"
#include "platform/dataset/Field.h"
#include "platform/grid/DBGrids.h"

#include <QKeyEvent>

bool IsCalcField(const TField* field)
{
    if (!field)
        return false;
    const TFieldType t = field->DataType();
    return t == ftFloat || t == ftBCD || t == ftFMTBcd;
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

TField* TTavrDBGridInplaceEdit::SelectedField() const
{
    return static_cast<const TCustomDBGrid*>(Grid())->SelectedField();
}

void TTavrDBGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    TField* field = SelectedField();
    if (!isReadOnly() && IsCalcField(field)) {
        const QString typed = event->text();
        if (typed == QLatin1String(".")) {
            QKeyEvent decimal(QEvent::KeyPress, event->key(), event->modifiers(),
                              QString(FormatSettings().DecimalSeparator));
            TInplaceEdit::keyPressEvent(&decimal);
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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
}
