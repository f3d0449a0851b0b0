#pragma once
// The framework's check box bound to a dataset field: checked, unchecked
// and grayed stand for the field texts of ValueChecked and ValueUnchecked
// (several separated by ";", the first is written) and for null. A toggle
// is written at once; one the field refuses is undone and reported.
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBFieldLink.h"

class TField;

class TTavrDBActiveCheckBox : public TTavrCustomCheckBox, public TTavrDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
public:
    explicit TTavrDBActiveCheckBox(QWidget* Owner);

    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }
    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& Value);
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& Value);

    // The state the field stands for (grayed only with AllowGrayed).
    TCheckBoxState FieldState() const;
    // Only when editing can start; the toggle is written at once.
    void Toggle() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DataChange();
    void UpdateData();

    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
};
