/*
 * Keeps controls and grids in step with a data source: the links react when the dataset opens or
 * closes and when editing starts or ends. One enables or disables a control, the other switches a
 * grid between row selection and cell editing.
 */
#include "framework/data/TavrDBDataLink.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/grid/DBGrids.h"

namespace {
bool SourceEditing(const TDataSource* source)
{
    return source->State() == dsEdit || source->State() == dsInsert;
}
} // namespace

void TTavrDBButtonStateDataLink::FollowEditing()
{
    // With FInverted clear the control is enabled while editing; with it set, editing gives true
    // != true, so the control is disabled.
    if (FControl)
        FControl->setEnabled(SourceEditing(DataSource()) != FInverted);
}

void TTavrDBButtonStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (!DataSource() || !FControl)
        return;
    // Without a dataset the control is disabled whatever FInverted says.
    if (!DataSet())
        FControl->setEnabled(false);
    else if (DataSet()->Active())
        FollowEditing();
}

void TTavrDBButtonStateDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (DataSource())
        FollowEditing();
}

TTavrDBGridStateDataLink::TTavrDBGridStateDataLink(TCustomDBGrid* aGrid) : FGrid(aGrid) {}

void TTavrDBGridStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (!FGrid)
        return;
    const bool open = DataSet() && DataSet()->Active();
    FGrid->setEnabled(open);
    // An opened grid starts in browse mode, with whole rows selected and no cell editor.
    if (open)
        FGrid->SetOptions((FGrid->Options() & ~TDBGridOptions(dgEditing | dgAlwaysShowEditor)) | dgRowSelect);
}

void TTavrDBGridStateDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (!FGrid || !DataSource())
        return;
    try {
        // A single SetOptions call removes the opposing flags and adds the new ones, so the grid
        // is not given row selection and editing together in between.
        if (SourceEditing(DataSource()))
            FGrid->SetOptions((FGrid->Options() & ~TDBGridOptions(dgRowSelect)) | dgEditing | dgAlwaysShowEditor);
        else
            FGrid->SetOptions((FGrid->Options() & ~TDBGridOptions(dgEditing | dgAlwaysShowEditor)) | dgRowSelect);
    } catch (const std::exception&) {
        // A grid that refuses the switch keeps its options.
        TraceIgnoredError(QStringLiteral("Grid edit options"));
    }
}
