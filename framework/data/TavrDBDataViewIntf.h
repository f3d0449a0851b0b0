#pragma once
// What the data layer needs from a data view. The search tables compose
// their SQL from the view's description and keep a PostgreSQL view's
// filtered rows in a temporary table of its own; the data views themselves
// implement these interfaces.
#include <QChar>
#include <QString>

class TDataSet;
class TTavrDBSQLProperty;

// The description of a searchable list (placed on a data module).
class ITavrDBDataViewInfo {
public:
    virtual ~ITavrDBDataViewInfo() = default;
    virtual QString ViewName() const = 0;
    // Name of the data module that owns the description (empty without one).
    virtual QString ModuleName() const = 0;
    virtual TTavrDBSQLProperty* SQL() const = 0;
    virtual void SetSaveName(const QString& value) = 0;
    virtual bool IsCustomForm() const = 0;
    // Switch nested loops off on the server while the view's filter is applied.
    virtual bool ModifyNestedLoop() const = 0;
    // Loads the saved SQL configuration (extra columns, joins, filter) into SQL().
    virtual void LoadSQLConfig() = 0;
    // The host's hook that may rewrite SQL(); false when none is assigned.
    virtual bool HasCustomizeSqlText() const = 0;
    virtual void CustomizeSqlText() = 0;
    // Runs the view's after-filter event with the table, when assigned.
    virtual void AfterFilterApplied(TDataSet* dataSet) = 0;
};

// The live view behind a view dataset.
class ITavrDBDataViewProps {
public:
    virtual ~ITavrDBDataViewProps() = default;
    // The view's description; may be null.
    virtual ITavrDBDataViewInfo* Info() const = 0;
    // Number of the view's temporary table.
    virtual int Index() const = 0;
    // On PostgreSQL the view reads filtered rows from its temporary table.
    virtual bool ViewFromTemp() const = 0;
    virtual bool TempCreated() const = 0;
    virtual void SetTempCreated(bool value) = 0;
    // The view's search form is shown.
    virtual bool SearchFormShown() const = 0;
    // Initial row code and start key the search form was opened with.
    virtual int SearchInitCode() const = 0;
    virtual QChar SearchStartKey() const = 0;
    // Moves the view to the record with that key (only for key #13).
    virtual bool SetToPos(QChar key, int code) = 0;
};

// Implemented by the datasets of data views.
class ITavrDBGenericDataView {
public:
    virtual ~ITavrDBGenericDataView() = default;
    virtual ITavrDBDataViewProps* GetViewProps() const = 0;
};

// The view props of a view dataset, or null for any other dataset.
ITavrDBDataViewProps* GetDataViewProps(const TDataSet* dataSet);
