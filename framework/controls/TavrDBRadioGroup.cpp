#include "framework/controls/TavrDBRadioGroup.h"

#include "platform/dataset/Field.h"

TTavrDBActiveRadioGroup::TTavrDBActiveRadioGroup(QWidget* Owner)
    : TTavrCustomRadioGroup(Owner), TTavrDBFieldControl(this)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) {
        if (Field())
            Field()->SetText(FValue);
    };
}

void TTavrDBActiveRadioGroup::DataChange() { ShowValue(Field() ? Field()->Text() : QString()); }

void TTavrDBActiveRadioGroup::SetItems(const QStringList& Value)
{
    TTavrCustomRadioGroup::SetItems(Value);
    DataChange();
}

void TTavrDBActiveRadioGroup::SetValues(const QStringList& Value)
{
    FValues = Value;
    DataChange();
}

QString TTavrDBActiveRadioGroup::ButtonValue(int Index) const
{
    if (Index < FValues.size() && !FValues[Index].isEmpty())
        return FValues[Index];
    return Items().value(Index);
}

void TTavrDBActiveRadioGroup::SetValue(const QString& Value)
{
    if (Value != FValue)
        ShowValue(Value);
}

void TTavrDBActiveRadioGroup::ShowValue(const QString& Value)
{
    FInSetValue = true;
    int index = -1;
    for (int i = 0; i < Items().size() && index < 0; ++i)
        if (ButtonValue(i) == Value)
            index = i;
    SetItemIndex(index);
    FInSetValue = false;
    const bool changed = Value != FValue;
    FValue = Value;
    if (changed && OnChange)
        OnChange();
}

TTavrGroupButton* TTavrDBActiveRadioGroup::RadioByValue(int Value) const
{
    const int at = FValues.indexOf(QString::number(Value));
    return at >= 0 ? RadioByIndex(at) : nullptr;
}

TTavrGroupButton* TTavrDBActiveRadioGroup::RadioByIndex(int Index) const
{
    return Index >= 0 && Index < int(Buttons().size()) ? Buttons()[size_t(Index)] : nullptr;
}

bool TTavrDBActiveRadioGroup::CanModify() { return FDataLink.CanStartEdit(); }

void TTavrDBActiveRadioGroup::Write()
{
    FDataLink.Modified();
    FDataLink.TryUpdateRecord();
}

void TTavrDBActiveRadioGroup::Click()
{
    if (FInSetValue)
        return;
    TTavrCustomRadioGroup::Click();
    if (ItemIndex() >= 0)
        SetValue(ButtonValue(ItemIndex()));
    // The click already started editing (CanModify).
    if (FDataLink.Editing())
        Write();
}
