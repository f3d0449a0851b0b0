#include "framework/search/TavrDBLiveViews.h"

#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/Component.h"

ITavrDBDataViewProps* TTavrDBLiveView::GetViewProps() const { return FProps; }

void TTavrDBLiveView::Leave(TDataSet* self)
{
    if (!FProps)
        return;
    FProps->SetAllocated(false);
    TTavrDBDataViewInfo* info = FProps->Info();
    if (info && info->Detailed && !info->Destroying())
        info->RemoveView(ComponentTag(self));
    // The use goes back also when the description itself is being destroyed
    // (the written rule releases nothing then): a description freed while its
    // module lives would otherwise leave the module counted by views that are
    // gone, so the host's last release never frees it. The view or its
    // description may be going from within the module's own destructor, the
    // module freed directly while views still held it (at shutdown): a last
    // use given back there must not free that module a second time, so a
    // module left unused goes by the event loop. A module whose children are
    // being freed is no longer reached through the use, which then gives
    // back nothing.
    FModuleUse.Release(true);
}

namespace {

// Goes to the row whose first field is code, else to the first row.
template <class TView>
bool MoveToCode(TView* view, int code)
{
    if (!view->Active())
        view->Open();
    if (view->LocateByPK(code))
        return true;
    view->First();
    return false;
}

} // namespace

TTavrDBDataView::TTavrDBDataView(QObject* owner) : TTavrDBSearchTable(owner)
{
    FProps = new TTavrDBDataViewProps(this);
}

TTavrDBDataView::~TTavrDBDataView() { Leave(this); }

bool TTavrDBDataView::MoveToPK(int code) { return MoveToCode(this, code); }

TTavrDBDirectDataView::TTavrDBDirectDataView(QObject* owner) : TTavrDBDirectSearchTable(owner)
{
    FProps = new TTavrDBDataViewProps(this);
}

TTavrDBDirectDataView::~TTavrDBDirectDataView() { Leave(this); }

bool TTavrDBDirectDataView::MoveToPK(int code) { return MoveToCode(this, code); }

TTavrDBFilteredDirectDataView::TTavrDBFilteredDirectDataView(QObject* owner) : TTavrDBFilteredDirectSearchTable(owner)
{
    FProps = new TTavrDBDataViewProps(this);
}

TTavrDBFilteredDirectDataView::~TTavrDBFilteredDirectDataView() { Leave(this); }

bool TTavrDBFilteredDirectDataView::MoveToPK(int code) { return MoveToCode(this, code); }

TTavrDBLiveView* LiveViewOf(const TDataSet* dataSet)
{
    return const_cast<TTavrDBLiveView*>(dynamic_cast<const TTavrDBLiveView*>(dataSet));
}

// A direct open that fails leaves the flag set: the view self-test lists it.
void TTavrDBDirectDataView::DoBeforeOpen()
{
    SearchState.DirectViewOpening = true;
    TTavrDBDirectSearchTable::DoBeforeOpen();
}

void TTavrDBDirectDataView::DoAfterOpen()
{
    TTavrDBDirectSearchTable::DoAfterOpen();
    SearchState.DirectViewOpening = false;
}

void TTavrDBFilteredDirectDataView::DoBeforeOpen()
{
    SearchState.DirectViewOpening = true;
    TTavrDBFilteredDirectSearchTable::DoBeforeOpen();
}

void TTavrDBFilteredDirectDataView::DoAfterOpen()
{
    TTavrDBFilteredDirectSearchTable::DoAfterOpen();
    SearchState.DirectViewOpening = false;
}
