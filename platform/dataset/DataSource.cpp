/*
 * Carries a dataset's state changes and events to the controls that show it.
 * TDataSource::DataEvent either refreshes the cached state or passes the event to the links and
 * then to its own handlers. An active TDataLink turns the event into a virtual call, which
 * TFieldDataLink narrows to one field. Source and link each cache their state and notify on a
 * difference, so the setters that affect it end in UpdateState. They hold each other by raw
 * pointer, so each destructor detaches from the other side.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

// --- TDataSource -------------------------------------------------------------------

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // The handlers' owners may be gone already.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    // Done while the links are still registered, so that they see the source go inactive before
    // they lose it.
    SetDataSet(nullptr);
    // Loops over a copy, because SetDataSource(nullptr) calls RemoveLink, which changes FLinks.
    for (TDataLink* link : QList<TDataLink*>(FLinks))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    UpdateState();
}

void TDataSource::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateState();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const
{
    return dataSet && FDataSet == dataSet;
}

void TDataSource::Edit()
{
    if (FAutoEdit && FState == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::AddLink(TDataLink* link)
{
    FLinks.append(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    FLinks.removeAll(link);
}

void TDataSource::UpdateState()
{
    const TDataSetState state = FDataSet && FEnabled ? FDataSet->State() : dsInactive;
    if (state == FState)
        return;
    const bool wasActive = FState != dsInactive;
    FState = state;
    for (TDataLink* link : QList<TDataLink*>(FLinks))
        link->UpdateState();
    if (OnStateChange)
        OnStateChange(this);
    // Becoming active also counts as a data change: dsInactive to dsBrowse runs both handlers,
    // dsBrowse to dsEdit only OnStateChange. FState is read again because OnStateChange may have
    // changed it.
    if (!wasActive && FState != dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, qintptr info)
{
    // Handled before the inactive test below, since this event is how an inactive source learns
    // that its dataset has opened.
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    for (TDataLink* link : QList<TDataLink*>(FLinks))
        link->DataEvent(event, info);
    switch (event) {
    case deFieldChange: case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        // For deFieldChange info holds a TField pointer; the other events pass a null field,
        // meaning more than one field may differ.
        if (OnDataChange)
            OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// --- TDataLink ---------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource)
        FDataSource->AddLink(this);
    UpdateState();
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    if (active != FActive) {
        FActive = active;
        // The window is placed before ActiveChanged, so an override can already ask for
        // RecordCount and ActiveRecord. AdjustWindow needs a dataset, hence the test.
        FFirst = 0;
        if (FActive)
            AdjustWindow();
        ActiveChanged();
    }
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool editing = !FReadOnly && (state == dsEdit || state == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::SetBufferCount(int value)
{
    value = qMax(1, value);
    if (value == FBufferCount)
        return;
    FBufferCount = value;
    if (FActive) {
        AdjustWindow();
        DataSetChanged();
    }
}

// Keeps the current row inside the window; returns how far the window moved.
int TDataLink::AdjustWindow()
{
    const TDataSet* ds = DataSet();
    const int count = ds->DisplayCount();
    const int current = qMax(0, ds->DisplayIndex());
    const int old = FFirst;
    // Moves the window as little as possible. With 5 rows from FFirst 0, a current row of 7 gives
    // FFirst 3 (rows 3 to 7) and returns 3.
    if (current < FFirst)
        FFirst = current;
    else if (current >= FFirst + FBufferCount)
        FFirst = current - FBufferCount + 1;
    // Leaves no blank rows at the end while earlier ones could fill them: with 8 records and 5
    // rows FFirst is at most 3.
    FFirst = qBound(0, FFirst, qMax(0, count - FBufferCount));
    return FFirst - old;
}

int TDataLink::RecordCount() const
{
    if (!FActive)
        return 0;
    return qBound(0, DataSet()->DisplayCount() - FFirst, FBufferCount);
}

int TDataLink::ActiveRecord() const
{
    if (!FActive)
        return -1;
    return DataSet()->DisplayIndex() - FFirst;
}

void TDataLink::SetActiveRecord(int row)
{
    if (FActive)
        DataSet()->SetDisplayRecord(FFirst + row);
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // Tells the state reached, not whether the request was passed on: UpdateState sets FEditing
    // when the source's state changes.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // Writing the field can send events back here. The flag stops a nested update and makes
    // DataEvent skip RecordChanged, which would replace the control's text while it is being
    // written.
    if (FInUpdateData)
        return;
    FInUpdateData = true;
    try {
        UpdateData();
    } catch (...) {
        // Without this reset a failed write would leave the link deaf to later record changes and
        // updates.
        FInUpdateData = false;
        throw;
    }
    FInUpdateData = false;
}

int TDataLink::MoveBy(int distance)
{
    return FActive ? DataSet()->MoveBy(distance) : 0;
}

void TDataLink::DataEvent(TDataEvent event, qintptr info)
{
    if (!FActive)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!FInUpdateData)
            RecordChanged(reinterpret_cast<TField*>(info));
        break;
    case deDataSetChange:
        AdjustWindow();
        DataSetChanged();
        break;
    case deDataSetScroll: {
        // The window moves first; the distance lets an override shift the rows it has already
        // drawn, and 0 means the window stayed.
        const int moved = AdjustWindow();
        DataSetScrolled(moved);
        break;
    }
    case deLayoutChange:
        AdjustWindow();
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<TField*>(info));
        break;
    case deUpdateState:
        break;
    }
}

// --- TFieldDataLink ----------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString& name)
{
    if (name == FFieldName)
        return;
    FFieldName = name;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    TField* field = Active() && !FFieldName.isEmpty() ? DataSet()->FindField(FFieldName) : nullptr;
    if (field == FField)
        return;
    FField = field;
    // Pending text belonged to the previous field and must not be written to the new one.
    FModified = false;
    if (OnDataChange)
        OnDataChange(this);
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && !FField->ReadOnly() && FField->FieldKind() != fkCalculated &&
           DataSet()->CanModify();
}

void TFieldDataLink::Modified()
{
    FModified = true;
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    // Looked up first, so that OnActiveChange finds the new field, or null after closing.
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
    // Ends in RecordChanged(nullptr) by way of DataSetChanged, so the control shows its value
    // again even if the field is the same.
    TDataLink::LayoutChanged();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::RecordChanged(TField* field)
{
    // Null stands for the whole record. A change to another field leaves this control's pending
    // text alone.
    if (field && field != FField)
        return;
    FModified = false;
    if (OnDataChange)
        OnDataChange(this);
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData(this);
    // Cleared after the handler, so if OnUpdateData throws, the text stays pending for the next
    // attempt.
    FModified = false;
}
