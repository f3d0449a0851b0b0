#pragma once
// The framework's memo bound to a dataset field: it shows the field's text,
// starts editing through the framework's operation before the first change,
// writes the text when the focus leaves it (a text the field refuses is
// reported and stays), records a line only while the record is edited, and
// on a double click offers its lines to the notice folder when one is set.
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/data/TavrAccelObj.h"

class TField;

class TTavrDBActiveMemo : public TTavrActiveMemo, public TTavrDBFieldControl, public ITavrTemplateControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TTavrDBActiveMemo(QWidget* Owner);

    recType TemplateKind() const override { return recEdit; }
    QString TemplateValue() const override { return toPlainText(); }

    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }

    void AddWiz() override;
    // The field-bound keyboard in touch-screen mode, then OnClick.
    void Click() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A memo being designed (on the design surface) shows its field's name.
    void paintEvent(QPaintEvent* event) override;

private:
    void DataChange();
    // Shows Text as the memo's lines; no edit of the record.
    void ShowText(const QString& Text);
    // Saves the lines as a notice file when the user agrees.
    void SendToNotice();

    bool FShowing = false;
    // The text last shown or typed: a change of formats alone (a syntax
    // highlighter's colours) is no edit.
    QString FText;
};
