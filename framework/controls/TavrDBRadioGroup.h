#pragma once
// The framework's radio group bound to a dataset field: each button stands
// for a stored value (its entry in Values, else its caption). A choice is
// written into the field at once; a record that cannot be edited keeps the
// choice as it was.
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/controls/TavrRadioGroup.h"

class TField;

class TTavrDBActiveRadioGroup : public TTavrCustomRadioGroup, public TTavrDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)
    Q_PROPERTY(QObject* Field READ FieldObject)
public:
    explicit TTavrDBActiveRadioGroup(QWidget* Owner);
    ~TTavrDBActiveRadioGroup() override;

    QString TemplateValue() const override { return FieldText(); }

    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }

    // Setting the items or values reads the field again.
    void SetItems(const QStringList& Value);
    const QStringList& Values() const { return FValues; }
    void SetValues(const QStringList& Value);
    QString Value() const { return FValue; }
    // Checks the first button of that value (none when no button has it).
    void SetValue(const QString& Value);
    // The stored value of button Index.
    QString ButtonValue(int Index) const;
    // The button whose Values entry is the number's text; nullptr for none.
    TTavrGroupButton* RadioByValue(int Value) const;
    TTavrGroupButton* RadioByIndex(int Index) const;

    // Editing can be started through the link.
    bool CanModify() override;

    std::function<void()> OnChange;

protected:
    void Click() override;

private:
    // Checks the button of Value and stores it; OnChange when it changed.
    void ShowValue(const QString& Value);
    void DataChange();
    void Write();
    // Writes the pending choice; false (after the report) when the field
    // refused it.
    bool TryWrite();
    // Leaving the group writes the record; a refused value keeps the focus.
    void Exit();

    QStringList FValues;
    QString FValue;
    bool FInSetValue = false;
    // Watches the application's focus for the group being left.
    QMetaObject::Connection FFocusWatch;
};
