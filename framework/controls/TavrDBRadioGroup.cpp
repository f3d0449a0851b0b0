#include "framework/controls/TavrDBRadioGroup.h"

#include "framework/controls/ControlsState.h"
#include "platform/dataset/Field.h"

#include <QApplication>

TTavrDBActiveRadioGroup::TTavrDBActiveRadioGroup(QWidget* Owner)
    : TTavrCustomRadioGroup(Owner), TTavrDBFieldControl(this)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) {
        if (Field())
            Field()->SetText(FValue);
    };
    // The focus sits on the buttons: the group is left when it goes to a
    // control outside in its window (not when another window, a message
    // say, takes it).
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (Now && Now->window() == window() && inside(Old) && !inside(Now))
            Exit();
    });
}

// No write while the group is taken apart (its buttons may hand the focus on).
TTavrDBActiveRadioGroup::~TTavrDBActiveRadioGroup() { disconnect(FFocusWatch); }

bool TTavrDBActiveRadioGroup::TryWrite()
{
    try {
        return FDataLink.TryUpdateRecord();
    } catch (const std::exception& e) {
        // The choice stays shown and pending, so leaving tries again.
        ReportRefusedValue(QString::fromUtf8(e.what()));
        return false;
    }
}

void TTavrDBActiveRadioGroup::Exit()
{
    if (DesignerActive || TryWrite())
        return;
    // The refused choice was reported: the user stays on the group.
    TTavrGroupButton* back = RadioByIndex(ItemIndex() >= 0 ? ItemIndex() : 0);
    if (back)
        back->setFocus();
    else
        setFocus();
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
    TryWrite();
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
