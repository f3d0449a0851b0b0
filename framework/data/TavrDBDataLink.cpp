#include "framework/data/TavrDBDataLink.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"

namespace {
bool SourceEditing(const TDataSource* source)
{
    return source->State() == dsEdit || source->State() == dsInsert;
}
} // namespace

void TTavrDBButtonStateDataLink::FollowEditing()
{
    if (FControl)
        FControl->setEnabled(SourceEditing(DataSource()) != FInverted);
}

void TTavrDBButtonStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (!DataSource() || !FControl)
        return;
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

ITavrDBGridEditOptions* TTavrDBGridStateDataLink::Grid() const
{
    return dynamic_cast<ITavrDBGridEditOptions*>(FControl.data());
}

void TTavrDBGridStateDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (!FControl)
        return;
    const bool open = DataSet() && DataSet()->Active();
    FControl->setEnabled(open);
    if (ITavrDBGridEditOptions* grid = Grid(); grid && open)
        grid->SetEditOptions((grid->EditOptions() & ~TDBGridOptions(dgEditing | dgAlwaysShowEditor)) | dgRowSelect);
}

void TTavrDBGridStateDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    ITavrDBGridEditOptions* grid = Grid();
    if (!grid || !DataSource())
        return;
    try {
        if (SourceEditing(DataSource()))
            grid->SetEditOptions((grid->EditOptions() & ~TDBGridOptions(dgRowSelect)) | dgEditing | dgAlwaysShowEditor);
        else
            grid->SetEditOptions((grid->EditOptions() & ~TDBGridOptions(dgEditing | dgAlwaysShowEditor)) | dgRowSelect);
    } catch (const std::exception&) {
        // A grid that refuses the switch keeps its options.
        TraceIgnoredError(QStringLiteral("Grid edit options"));
    }
}
