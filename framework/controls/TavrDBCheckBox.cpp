/*
 * Keeps a check box and its dataset field in step in both directions. When the link reports new
 * data, DataChange shows the state that FieldState works out from the field's type and the two
 * value lists. A toggle goes the other way: it starts the edit, marks the change and has the link
 * write it through UpdateData. Escape and the loss of focus deal with a change that is still
 * pending.
 */
#include "framework/controls/TavrDBCheckBox.h"

#include "framework/controls/ControlsState.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>

namespace {
// The first entry of a value list as a number ("True" 1, "False" 0).
bool FirstAsInteger(const QString& Values, qint64& Number)
{
    // The first entry alone decides: "5;7" gives 5. Text that is no whole number returns false,
    // and the caller falls back to its own rule.
    const QString first = Values.split(QLatin1Char(';')).value(0).trimmed();
    if (first.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        Number = 1;
        return true;
    }
    if (first.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        Number = 0;
        return true;
    }
    bool ok = false;
    Number = first.toLongLong(&ok);
    return ok;
}

bool InList(const QString& Text, const QString& Values)
{
    for (const QString& v : Values.split(QLatin1Char(';')))
        if (Text.compare(v, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsBcd(const TField* Field) { return Field->DataType() == ftBCD || Field->DataType() == ftFMTBcd; }
} // namespace

TTavrDBActiveCheckBox::TTavrDBActiveCheckBox(QWidget* Owner) : TTavrCustomCheckBox(Owner), TTavrDBFieldControl(this)
{
    Design.Prefix = QStringLiteral("ZQE_DBCheckBox");
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

void TTavrDBActiveCheckBox::SetValueChecked(const QString& Value)
{
    FValueChecked = Value;
    DataChange();
}

void TTavrDBActiveCheckBox::SetValueUnchecked(const QString& Value)
{
    FValueUnchecked = Value;
    DataChange();
}

TCheckBoxState TTavrDBActiveCheckBox::FieldState() const
{
    const TField* field = Field();
    TCheckBoxState state = cbUnchecked;
    if (!field)
        return cbUnchecked;
    if (field->IsNull())
        state = cbGrayed;
    else if (field->DataType() == ftBoolean)
        state = field->AsBoolean() ? cbChecked : cbUnchecked;
    else if (IsBcd(field)) {
        qint64 checked = 0;
        // The fraction is cut off before comparing. With the default "True", 1.9 becomes 1 and is
        // checked while 2 is unchecked; with a list such as "Y", whatever is not 0 after the cut
        // is checked.
        const qint64 value = qint64(field->AsFloat());
        if (FirstAsInteger(FValueChecked, checked))
            state = value == checked ? cbChecked : cbUnchecked;
        else
            state = value != 0 ? cbChecked : cbUnchecked;
    } else {
        const QString text = field->Text();
        // The checked list is asked first, so it wins for a text found in both; a text in neither
        // counts as grayed.
        state = InList(text, FValueChecked) ? cbChecked : InList(text, FValueUnchecked) ? cbUnchecked : cbGrayed;
    }
    return state == cbGrayed && !AllowGrayed ? cbUnchecked : state;
}

void TTavrDBActiveCheckBox::DataChange() { SetState(FieldState()); }

void TTavrDBActiveCheckBox::UpdateData()
{
    TField* field = Field();
    if (State() == cbGrayed)
        field->Clear();
    else if (field->DataType() == ftBoolean)
        field->SetAsBoolean(Checked());
    else if (IsBcd(field)) {
        qint64 on = 1, off = 0;
        // Both lists must start with a number, else the pair 1 and 0 is used: "Y" and "N" store 1
        // or 0, which FieldState reads back as checked and unchecked.
        if (!FirstAsInteger(FValueChecked, on) || !FirstAsInteger(FValueUnchecked, off)) {
            on = 1;
            off = 0;
        }
        field->SetAsLargeInt(Checked() ? on : off);
    } else {
        field->SetText((Checked() ? FValueChecked : FValueUnchecked).split(QLatin1Char(';')).value(0));
    }
}

void TTavrDBActiveCheckBox::Toggle()
{
    if (!FDataLink.CanStartEdit())
        return;
    const int old = State();
    TTavrCustomCheckBox::Toggle();
    if (State() == old)
        return;
    FDataLink.Modified();
    try {
        FDataLink.UpdateRecord();
    } catch (const std::exception& e) {
        // The box shows what the field holds, and the user learns why.
        SetState(old);
        // Drops the pending change, so that leaving the box does not try the refused value again.
        FDataLink.Reset();
        // An abort is silent by convention, so it undoes the toggle without a message.
        if (!dynamic_cast<const EAbort*>(&e))
            ReportRefusedValue(QString::fromUtf8(e.what()));
    }
}

void TTavrDBActiveCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event keeps this Escape from travelling on to the parent widgets.
    if (event->key() == Qt::Key_Escape && FDataLink.Active()) {
        FDataLink.Reset();
        event->accept();
        return;
    }
    TTavrCustomCheckBox::keyPressEvent(event);
}

void TTavrDBActiveCheckBox::focusOutEvent(QFocusEvent* event)
{
    if (!DesignerActive && !FDataLink.TryUpdateRecord())
        setFocus();
    TTavrCustomCheckBox::focusOutEvent(event);
}
