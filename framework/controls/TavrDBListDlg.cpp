/*
 * Fills a pick-list from a dataset just before it is shown: Execute and ExecutePoint both run Fill
 * and then hand over to the base dialog. The source is held twice, in a guarded pointer that Fill
 * reads and in a data link that watches activity, so the two have to change together. The link
 * does not load items; it only puts the selection back to index 0.
 */
#include "framework/controls/TavrDBListDlg.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

void TTavrDBLookupDataLink::ActiveChanged()
{
    if (FOnActiveChanged)
        FOnActiveChanged(DataSet());
}

TTavrDBListDlg::TTavrDBListDlg(QObject* AOwner) : TTavrListDlg(AOwner)
{
    FDataSetState.FOnActiveChanged = [this](TDataSet* Sender) {
        if (Sender)
            SetSelectedIndex(0);
    };
}

// Detached while the dialog is still whole, because the link's callback captures this.
TTavrDBListDlg::~TTavrDBListDlg() { FDataSetState.SetDataSource(nullptr); }

void TTavrDBListDlg::SetLookupSource(TDataSource* Value)
{
    if (Value == FLookupSource)
        return;
    // Without this, destroying the old source later would run its lambda and clear the new one.
    if (FLookupSource)
        disconnect(FLookupSource, nullptr, this, nullptr);
    FDataSetState.SetDataSource(nullptr);
    FLookupSource = Value;
    FDataSetState.SetDataSource(Value);
    // A source freed before the dialog is let go, not used afterwards.
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            FDataSetState.SetDataSource(nullptr);
            FLookupSource = nullptr;
        });
}

void TTavrDBListDlg::Fill()
{
    TDataSet* data = FLookupSource ? FLookupSource->DataSet() : nullptr;
    // Leaving before Clear keeps the items of the previous fill.
    if (!data || LookupField.isEmpty())
        return;
    Clear();
    TField* code = data->FieldByName(LookupField);
    TField* display = data->FieldByName(LookupDisplay);
    // The bound controls do not see the walk, and the dataset returns to
    // the record it was on.
    const TBookmark mark = data->GetBookmark();
    const auto restore = [data, &mark] {
        if (data->BookmarkValid(mark))
            data->GotoBookmark(mark);
        // Enabled only after the bookmark is restored, so bound controls wake on the original
        // record.
        data->EnableControls();
    };
    data->DisableControls();
    try {
        data->First();
        while (!data->Eof()) {
            auto* item = new TTavrDBListDlgItem;
            item->Cod = code->AsLargeInt();
            item->Display = display->Text();
            Add(item);
            data->Next();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

int TTavrDBListDlg::Execute(QWidget* AControl, int aWidth, int aDefaultRowHeight)
{
    Fill();
    return TTavrListDlg::Execute(AControl, aWidth, aDefaultRowHeight);
}

int TTavrDBListDlg::ExecutePoint(QPoint APoint)
{
    Fill();
    return TTavrListDlg::ExecutePoint(APoint);
}
