#pragma once
// The field link every data-aware input control carries: the framework's
// way of starting an edit from the control, whether the dataset is being
// edited, and the write of the control's value into its field. A value the
// field refuses is reported once with a clear message and stays in the
// control, so the user can correct it; the write then ends in a silent
// abort, so whatever asked for it (a post) stops as well.
#include "platform/dataset/DataSource.h"

#include <QString>

class QWidget;

class TTavrDBFieldLink : public TFieldDataLink {
public:
    explicit TTavrDBFieldLink(QWidget* AControl);

    QWidget* Widget() const { return FWidget; }
    // The control is being designed: the run-time designer is active and
    // the control stands on its surface. It then takes no edits and writes
    // nothing; the designer's own editors stay editable.
    bool Designed() const;
    // Starts editing through the link (its hint shows when it cannot);
    // false while the control is being designed.
    bool CanStartEdit();
    // The dataset edits, inserts or sets a key.
    bool DataSetEditing() const;
    // Writes a pending change now; false (after the report) when the field
    // refused it.
    bool TryUpdateRecord();

private:
    QWidget* FWidget;
};

class TField;

// What a data-aware control publishes about its field: the data source,
// the field's name, the field and the read-only switch.
class TTavrDBFieldControl {
public:
    explicit TTavrDBFieldControl(QWidget* AControl) : FDataLink(AControl) {}

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& Value) { FDataLink.SetFieldName(Value); }
    TField* Field() const { return FDataLink.Field(); }
    // The field as the radio group and the combo publish it ("Field").
    QObject* FieldObject() const;
    // The field's value as text; empty without a field.
    QString FieldText() const;
    bool ReadOnly() const { return FDataLink.ReadOnly(); }

protected:
    TTavrDBFieldLink FDataLink;
};

// The report of a value its field refused: the message (Text, else the
// error's own), then the form may react. The control keeps its text.
void ReportRefusedValue(const QString& Text);
