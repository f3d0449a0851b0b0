#pragma once
// Everything the search layer keeps for the whole process (see CoreState.h
// for the pattern). Reset() puts every value back as it is at start-up.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QObject;
class TDataSet;
class TDataSource;
class TTavrDBModule;
class TTavrDBColumn;
class TTavrDBDataConnection;
class TTavrDBGrid;

// Hooks a host may assign; the form designer calls them (TavrDBDataConnection.h).
struct TTavrDBDesignHooks {
    std::function<void(QObject* sender)> DesignExt;
    std::function<void(TTavrDBGrid* grid)> GridColumns;
    std::function<TTavrDBDataConnection*(int index)> DataConnection;
    std::function<void(TDataSource* source, TTavrDBColumn*& column)> ColumnCreated;
};

struct TSearchState {
    // The last sequence number a data view description took (TavrDBDataView.h).
    int LastDataViewIndex = 0;
    // Safe mode: the next view design file found is not read (TavrDBDataView.h).
    bool ViewSafeMode = false;
    TTavrDBDesignHooks DesignHooks;
    // While above 0, SQL run on a field change is queued, not run (TavrDBDataSource.h).
    int DeferSQLOnChange = 0;
    // The data sources with queued runs (TavrDBDataSource.h).
    QList<QObject*> PostponedSources;

    // The generic search form being shown, and the grids of the last two
    // search forms shown (TavrSearchForm.h).
    QPointer<QWidget> CurrentGenericSearchForm;
    QPointer<QWidget> CurrentSearchGrid, PreviousSearchGrid;
    // The one find dialog, made at its first opening (TavrFindText.h).
    QPointer<QWidget> FindTextForm;
    // The info panel of a search form stays open while filtering and closing.
    bool InfoPanelSticky = false;
    // While set, an SQL editor made gets no completion (TavrSQLEdit.h).
    bool AutocompleteOff = false;
    // Set before a direct view opens, cleared once it opened (TavrDBLiveViews.h).
    bool DirectViewOpening = false;

    // Host hooks of the extended list forms (TavrSearchFormExt.h): the
    // navigator of a list's current record, and the modification history of
    // a record (module, table, code, option).
    std::function<void(TDataSet* DataSet)> NavigatorHook;
    std::function<void(TTavrDBModule* Module, const QString& TableName, qint64 Code, int Option)> DocumentLogHook;
    // The action a host program is running; the list forms mark it for
    // the PostgreSQL checks, in the tester's view while TesterQA is set.
    QPointer<QAction> CurrentAction;
    bool TesterQA = false;

    // Every value as at start-up; the find dialog is freed.
    void Reset();
};

extern TSearchState SearchState;
