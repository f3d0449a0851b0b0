#pragma once
// TTavrDBGridInplaceEdit: the configurable grid's cell editor. In number
// cells a typed "." is the decimal separator and arithmetic is worked out:
// "=" or Enter replaces "10/4" by "2,5" (products and quotients rounded to
// CalcDecimals).
#include "platform/grid/InplaceEdit.h"

class TField;

// True for the field types whose typed text may be arithmetic.
bool IsCalcField(const TField* field);
// The value of an arithmetic text, as the field's text; false when the text
// does not evaluate.
bool CalcFieldText(const QString& text, QString& result);

class TTavrDBGridInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    using TInplaceEdit::TInplaceEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TField* SelectedField() const;
};
