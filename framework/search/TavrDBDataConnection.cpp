#include "framework/search/TavrDBDataConnection.h"

#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/dataset/DataSet.h"

TTavrDBDataConnection::TTavrDBDataConnection(QObject* owner) : TDataSource(owner) {}

TTavrDBDataConnection::~TTavrDBDataConnection() { ReleaseDataConnection(); }

void TTavrDBDataConnection::Loaded()
{
    if (AutoConnect && OnConnect)
        OnConnect(this);
}

void TTavrDBDataConnection::SetDataSet(TDataSet* value)
{
    FProps = DataViewPropsOf(value);
    if (!FProps || !FProps->Info() || FProps->Info()->Detailed)
        return;
    if (value == DataSet())
        return;
    // One view and one module use at a time: the previous ones go. Kept
    // while the new ones were taken, the old view and its module use were
    // held by nobody and never freed nor released.
    ReleaseDataConnection();
    FProps = DataViewPropsOf(value);
    TDataSource::SetDataSet(FProps->View());
    FModule.Take(FProps->Info()->Module());
}

void TTavrDBDataConnection::ReleaseDataConnection()
{
    // The attached view is always one the connection was handed to own; it
    // goes also when no module use is held (a description outside a data
    // module), where nothing else would ever free it.
    if (TDataSet* view = DataSet()) {
        TDataSource::SetDataSet(nullptr);
        delete view;
    }
    FModule.Release();
}

void CallDesignExtHook(QObject* sender)
{
    if (SearchState.DesignHooks.DesignExt)
        SearchState.DesignHooks.DesignExt(sender);
}

void CallGridColumnsHook(TTavrDBGrid* grid)
{
    if (SearchState.DesignHooks.GridColumns)
        SearchState.DesignHooks.GridColumns(grid);
}

TTavrDBDataConnection* GetDataConnection(int index)
{
    return SearchState.DesignHooks.DataConnection ? SearchState.DesignHooks.DataConnection(index) : nullptr;
}

void CallColumnCreatedHook(TDataSource* source, TTavrDBColumn*& column)
{
    if (SearchState.DesignHooks.ColumnCreated)
        SearchState.DesignHooks.ColumnCreated(source, column);
}
