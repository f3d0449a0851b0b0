#pragma once
// A data source that holds a live view for a control (a lookup button, a
// lookup column): it attaches to the view of a description that is not
// Detailed, keeps one use of the description's data module while it does,
// and frees the view and gives the use back when released, when it gets
// another view, or when it is freed. Also the hooks through which a host
// extends the form designer.
#include "framework/data/TavrDBDataModule.h"
#include "platform/dataset/DataSource.h"

#include <functional>

class TTavrDBColumn;
class TTavrDBDataViewProps;
class TTavrDBGrid;

class TTavrDBDataConnection : public TDataSource {
    Q_OBJECT
    Q_PROPERTY(bool AutoConnect MEMBER AutoConnect)
public:
    explicit TTavrDBDataConnection(QObject* owner = nullptr);
    ~TTavrDBDataConnection() override;

    bool AutoConnect = true;
    // Where the host assigns the dataset, once the connection is set up.
    std::function<void(QObject* sender)> OnConnect;
    // After the owner set the connection up: OnConnect, when AutoConnect.
    void Loaded();

    // The props of value; a live view of a description that is not Detailed
    // is attached (freeing the view held before) and its module held. A
    // Detailed view is only remembered; any other dataset changes nothing.
    void SetDataSet(TDataSet* value);
    TDataSet* DataSet() const { return TDataSource::DataSet(); }
    TTavrDBModule* Module() const { return FModule.Module(); }
    TTavrDBDataViewProps* Props() const { return FProps; }
    // Frees the attached view and gives its module use back.
    void ReleaseDataConnection();

private:
    TTavrDBModuleRef FModule;
    QPointer<TTavrDBDataViewProps> FProps;
};

// The designer hooks a host may assign (SearchState.DesignHooks).
void CallDesignExtHook(QObject* sender);
void CallGridColumnsHook(TTavrDBGrid* grid);
// The data connection of a designer connection index (1 to 21); null without a hook.
TTavrDBDataConnection* GetDataConnection(int index);
void CallColumnCreatedHook(TDataSource* source, TTavrDBColumn*& column);
