#pragma once
// What the data layer needs from a data view. The search tables compose
// their SQL from the view's description and keep a PostgreSQL view's
// filtered rows in a temporary table of its own; the data views themselves
// implement these interfaces.
#include "framework/data/DataState.h"
#include "framework/data/TavrDBTypes.h"

#include <QChar>
#include <QString>

class QObject;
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
    // The operations the view allows on its records (none unless it says).
    virtual TTavrDBEditMode EditMode() const { return {}; }
};

// Implemented by the datasets of data views.
class ITavrDBGenericDataView {
public:
    virtual ~ITavrDBGenericDataView() = default;
    virtual ITavrDBDataViewProps* GetViewProps() const = 0;
};

// The view props of a view dataset, or null for any other dataset.
ITavrDBDataViewProps* GetDataViewProps(const TDataSet* dataSet);

// The live view whose current record a framework table edits (the table's
// CurrentView): the table loads the view's current record and tells the
// view what it posted or deleted.
class ITavrDBTableView {
public:
    virtual ~ITavrDBTableView() = default;
    // The live view dataset; null when the view has none.
    virtual TDataSet* GetView() const = 0;
    // Stored-procedure package of the table the view edits.
    virtual QString Package() const = 0;
    // Class name of the view's edit form (empty without one).
    virtual QString EditClassName() const = 0;
    // Code of the view's current record: 0 while its table inserts, when it
    // has no current record, or on any error.
    virtual qint64 GetCrtRecCod() const = 0;
    virtual int GetFormIdent() const = 0;
    virtual bool GetIsBof() const = 0;
    virtual bool GetIsEof() const = 0;
    // The edit form of the view's search form; null when there is none.
    virtual QObject* GetEditForm() const = 0;
    // Re-reads the view and goes to the record with that code (a negative
    // code only re-reads).
    virtual void RefreshCrtRecord(qint64 code, bool forceAppend) = 0;
    virtual void SetMustResetCache(bool value) = 0;
};

// Set by a search form on a double click on its logo: the cancel question
// of a changed document is then answered Yes without a dialog.
inline bool& SearchTestMode = DataState.SearchTestMode;
// The lines a view's record refresh notes while its document is added or
// edited: list text, code and view tag; newest first, at most 11.
inline QStringList& RecentAddedRecords = DataState.RecentAddedRecords;
inline QStringList& RecentEditedRecords = DataState.RecentEditedRecords;
