#pragma once
// The live views a data view description hands out, one per way of reading
// the list: over the search table, directly over the description's SQL, and
// directly with the filter applied on the server. Each owns its props and
// answers ITavrDBGenericDataView; a shared view (of a Detailed description)
// holds one use of the description's data module and leaves the registry
// when it is freed.
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBSearchTable.h"

class TTavrDBDataViewProps;

// What the three classes share.
class TTavrDBLiveView : public ITavrDBGenericDataView {
public:
    TTavrDBDataViewProps* Props() const { return FProps; }
    TTavrDBDataViewProps* GetProps() const { return FProps; }
    ITavrDBDataViewProps* GetViewProps() const override;
    // Goes to the row whose key is code; without it, to the first row.
    virtual bool MoveToPK(int code) = 0;
    // Taken when the description lists the view.
    TTavrDBModuleRef& ModuleUse() { return FModuleUse; }

protected:
    TTavrDBDataViewProps* FProps = nullptr;
    // Tells the props, leaves the registry and gives the module use back.
    void Leave(TDataSet* self);

private:
    TTavrDBModuleRef FModuleUse;
};

class TTavrDBDataView : public TTavrDBSearchTable, public TTavrDBLiveView {
    Q_OBJECT
public:
    explicit TTavrDBDataView(QObject* owner = nullptr);
    ~TTavrDBDataView() override;
    bool MoveToPK(int code) override;
};

class TTavrDBDirectDataView : public TTavrDBDirectSearchTable, public TTavrDBLiveView {
    Q_OBJECT
public:
    explicit TTavrDBDirectDataView(QObject* owner = nullptr);
    ~TTavrDBDirectDataView() override;
    bool MoveToPK(int code) override;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
};

class TTavrDBFilteredDirectDataView : public TTavrDBFilteredDirectSearchTable, public TTavrDBLiveView {
    Q_OBJECT
public:
    explicit TTavrDBFilteredDirectDataView(QObject* owner = nullptr);
    ~TTavrDBFilteredDirectDataView() override;
    bool MoveToPK(int code) override;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
};

// The live view behind a dataset; null for any other dataset.
TTavrDBLiveView* LiveViewOf(const TDataSet* dataSet);
