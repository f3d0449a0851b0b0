#pragma once
// The framework's edit bound to a dataset field. Over the active edit it
// completes partly typed dates with the working month and year, works as a
// small calculator in numeric fields (Enter or "=" evaluates), protects the
// day of a date whose month and year are fixed, and writes the typed text
// into the field through before, after and error events. A text the field
// refuses is reported once and stays in the edit.
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/data/TavrAccelObj.h"

class TField;

class TTavrDBActiveEdit : public TTavrActiveEdit, public TTavrDBFieldControl, public ITavrTemplateControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool DefaultMonthYear MEMBER DefaultMonthYear)
    Q_PROPERTY(bool MonthYearReadOnly MEMBER MonthYearReadOnly)
public:
    using TUpdateDataEvent = std::function<void(TTavrDBActiveEdit* Sender, QString& aText)>;

    explicit TTavrDBActiveEdit(QWidget* Owner);

    recType TemplateKind() const override { return recEdit; }
    QString TemplateValue() const override { return text(); }

    void SetReadOnly(bool Value);

    // Editing may start (never while the run-time designer is active).
    bool EditCanModify();
    // Only while the dataset is being edited.
    void AddWiz() override;
    // The field-bound keyboard in touch-screen mode, then OnClick.
    void Click() override;
    // The keyboard for the field (touch-screen mode, a record being edited).
    void DoTouchScreen();

    bool DefaultMonthYear = false;
    bool MonthYearReadOnly = false;
    bool SkipCapitalFirst = false;
    TUpdateDataEvent OnBeforeUpdateData, OnAfterUpdateData, OnErrorUpdateData;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DataChange();
    // The link's write of the text into the field.
    void Commit();
    // What text() reads after setText(Text): under an input mask, Text with
    // the mask's literals and without its blanks.
    QString HeldText(const QString& Text) const;
    // The text as the field will take it.
    void PrepareText(QString& Text) const;
    bool DateLike() const;
    bool NumericField() const;
    // Evaluates the text as arithmetic; false when it does not evaluate.
    bool Calculate(const QString& Text, QString& Result) const;
};
