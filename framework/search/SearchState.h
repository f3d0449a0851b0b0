#pragma once
// Everything the search layer keeps for the whole process (see CoreState.h
// for the pattern). Reset() puts every value back as it is at start-up.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QObject;
class TDataSource;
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

    // Every value as at start-up; the find dialog is freed.
    void Reset();
};

extern TSearchState SearchState;
