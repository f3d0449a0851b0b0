#pragma once
// The inspector's binding rows of a control the design made: its data
// source and field, its lookup source, key field and display columns, its
// item and value lists. The rows are read from the control when the
// inspector rebuilds, edited through the design surface's pickers, and
// written to the current or every selected control by kind; a bound field's
// value list fills radio groups and check boxes.
#include <QString>
#include <memory>

class QWidget;
class TDataSource;
class TDesignPickers;
class TFrmObjInspector;

class TInspectorBindings {
public:
    explicit TInspectorBindings(TFrmObjInspector& Inspector) : FInsp(Inspector) {}

    // The design surface's pickers; without them the binding rows open nothing.
    TDesignPickers* Pickers = nullptr;

    // The texts of the control the rows were last built for.
    QString XValuesText, XItemsText, xDataField, xDatasource, xLookupDisplay, xLookupField, xLookupSource;
    // The kind of the lookup source last picked or named (1 to 21
    // standard, 101 to 999 a document type, 1000 on a custom document).
    int LookupTag = 0;

    void ReadBindings(const QWidget* R);
    // The edit of a binding row, by its caption; false for other rows.
    bool EditRow(const QString& Caption);

    static TDataSource* ControlDataSource(const QWidget* C);
    void SetControlDataSource(QWidget* C, TDataSource* Source);
    void SetControlDataField(QWidget* C, const QString& Field);
    void SetControlLookupSource(QWidget* C, TDataSource* Source);
    // Fills a radio group's items and values, or a check box's checked and
    // unchecked values, from the bound field's value list; then rebuilds.
    void ApplyFieldValueList(QWidget* C);
    // Warns when the field of Source named Name is not numeric; Name stays.
    static QString CheckNumericField(TDataSource* Source, const QString& Name);
    static QString CheckDataField(QWidget* C, const QString& Name);
    static QString CheckLookupField(QWidget* C, const QString& Name);
    void LookupSourceNumber(const QString& Name);

private:
    void DataSourceRow();
    void DataFieldRow();
    void LookupSourceRow();
    void LookupListRow(bool Display);

    TFrmObjInspector& FInsp;
};
