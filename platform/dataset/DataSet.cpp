#include "platform/dataset/DataSet.h"

#include "platform/Trace.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldRegistry.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/Values.h"

#include <algorithm>
#include <utility>

namespace {

// Runs a step and puts a flag back however it ends.
struct TFlagGuard {
    bool& Flag;
    bool Old;
    TFlagGuard(bool& flag, bool value) : Flag(flag), Old(flag) { Flag = value; }
    ~TFlagGuard() { Flag = Old; }
};

QVariantList AsList(const QVariant& values)
{
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    return QVariantList{values};
}

// The values of one key, or of a QVariantList of several, where they are.
std::span<const QVariant> KeyValuesOf(const QVariant& values)
{
    if (values.typeId() == QMetaType::QVariantList) {
        const auto* list = static_cast<const QVariantList*>(values.constData());
        return {list->constData(), size_t(list->size())};
    }
    return {&values, 1};
}

} // namespace

TField* TFields::FindField(const QString& name) const
{
    // Most callers write a name as it was defined: the exact match is found first.
    for (TField* f : FList)
        if (f->FFieldName == name)
            return f;
    for (TField* f : FList)
        if (f->FFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // A descendant calls Destroying in its own destructor (its hooks are gone
    // by now); here only the links and the fields are let go.
    for (TDataSource* source : QList<TDataSource*>(FDataSources))
        source->SetDataSet(nullptr);
    FreeDefaultFields();
    for (TField* f : FFields.FList)
        f->FDataSet = nullptr;
}

// --- life --------------------------------------------------------------------

void TDataSet::SetActive(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    DoBeforeOpen();
    OpenCursor();
    DoAfterOpen();
    if (!IsEmpty())
        DoEvent(AfterScroll);
}

void TDataSet::Destroying()
{
    for (TDataSetNotifyEvent* event :
         {&BeforeOpen, &AfterOpen, &BeforeClose, &AfterClose, &BeforeInsert, &AfterInsert, &BeforeEdit, &AfterEdit,
          &BeforePost, &AfterPost, &BeforeCancel, &AfterCancel, &BeforeDelete, &AfterDelete, &BeforeScroll,
          &AfterScroll, &BeforeRefresh, &AfterRefresh, &OnNewRecord, &OnCalcFields})
        *event = nullptr;
    FOnFilterRecord = nullptr;
    Close();
}

void TDataSet::OpenCursor()
{
    ForgetReadContext();
    FState = dsOpening;
    try {
        InternalOpen();
        BindFields();
        CompileFilter();
        InternalPrepareCursor();
    } catch (...) {
        FState = dsInactive;
        try {
            InternalClose();
        } catch (...) {
            TraceIgnoredError(QStringLiteral("Closing a dataset that failed to open"));
        }
        ClearBuffers();
        throw;
    }
    FState = dsBrowse;
    FCurrent = InternalRecordCount() > 0 ? 0 : -1;
    ForgetReadContext();
    FBof = true;
    FEof = FCurrent < 0;
    FCalcRow = -2;
    DataEvent(deUpdateState, 0);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Pending edits are dropped, as closing always did, without cancel events.
    if (Editing())
        InternalCancel();
    DoBeforeClose();
    CloseCursor();
    DoAfterClose();
}

void TDataSet::CloseCursor()
{
    if (FState == dsSetKey)
        FState = dsBrowse;
    InternalClose();
    ++FCloses;
    FState = dsInactive;
    FCurrent = -1;
    ForgetReadContext();
    FBof = FEof = true;
    ClearBuffers();
    FreeDefaultFields();
    DataEvent(deUpdateState, 0);
}

void TDataSet::ClearBuffers()
{
    FEditValues.clear();
    FKeyValues.clear();
    FCalcValues.clear();
    FCalcRow = -2;
    FDisplayOverride = -1;
    FInsertPosition = -1;
    FModified = false;
}

void TDataSet::BindFields()
{
    if (FFields.Count() == 0 || FDefaultFields) {
        // Those of an open that failed after making them are made anew.
        FreeDefaultFields();
        for (int i = 0; i < FFieldDefs.Count(); ++i) {
            const TFieldDef& def = FFieldDefs[i];
            TField* f = FOwnedFields.emplace_back(CreateDefaultField(def.DataType, nullptr)).get();
            f->FFieldName = def.Name;
            f->FSize = def.Size;
            f->FPrecision = def.Precision;
            f->FRequired = def.Required;
            f->FReadOnly = def.ReadOnly;
            f->FFieldKind = def.Kind;
            f->FDefaultField = true;
            f->FDataSet = this;
            FFields.FList.append(f);
        }
        FFields.Changed();
        FDefaultFields = true;
    }
    FCalcFieldCount = 0;
    for (TField* f : FFields) {
        if (f->FFieldKind == fkCalculated) {
            f->FFieldNo = 0;
            ++FCalcFieldCount;
            continue;
        }
        const int no = FFieldDefs.IndexOf(f->FFieldName);
        if (no < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FFieldName), this);
        f->FFieldNo = no + 1;
    }
    ForgetReadPlans();
}

void TDataSet::ForgetReadPlans()
{
    for (TField* f : FFields)
        f->ForgetReadPlan();
}

// --- navigation --------------------------------------------------------------

bool TDataSet::IsEmpty() const
{
    return !Active() || (InternalRecordCount() == 0 && FState != dsInsert);
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return InternalRecordCount();
}

int TDataSet::RecNo() const
{
    CheckActive();
    if (FState == dsInsert || FCurrent < 0)
        return 0;
    return FCurrent + 1;
}

void TDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    const int count = InternalRecordCount();
    if (count == 0)
        return;
    const int target = qBound(1, value, count) - 1;
    if (target == FCurrent)
        return;
    GotoPosition(target);
}

void TDataSet::MoveTo(int position)
{
    const int old = FCurrent;
    FCurrent = position;
    FCalcRow = -2;
    FDisplayOverride = -1;
    ForgetReadContext();
    DataEvent(deDataSetScroll, FCurrent - old);
}

void TDataSet::GotoPosition(int position)
{
    DoEvent(BeforeScroll);
    FBof = FEof = false;
    MoveTo(position);
    DoEvent(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int count = InternalRecordCount();
    if (count > 0)
        MoveTo(0);
    FBof = true;
    FEof = count == 0;
    DoEvent(AfterScroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int count = InternalRecordCount();
    if (count > 0)
        MoveTo(count - 1);
    FEof = true;
    FBof = count == 0;
    DoEvent(AfterScroll);
}

int TDataSet::MoveBy(int distance)
{
    // Browsing with no control to ask, there is nothing to check: a walk
    // steps here at every record.
    if (FState != dsBrowse || FDisableCount > 0 || !FDataSources.isEmpty())
        CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int count = InternalRecordCount();
    if (distance == 0 || count == 0 || (distance > 0 && FEof) || (distance < 0 && FBof)) {
        if (count == 0)
            FBof = FEof = true;
        return 0;
    }
    const qint64 wanted = qint64(FCurrent) + distance;
    const int target = int(qBound(qint64(0), wanted, qint64(count - 1)));
    FBof = wanted < 0;
    FEof = wanted > count - 1;
    const int moved = target - FCurrent;
    if (moved != 0)
        MoveTo(target);
    DoEvent(AfterScroll);
    return moved;
}

// --- editing -----------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), this);
}

void TDataSet::CheckBrowseState() const
{
    CheckActive();
    if (FState == dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in browse mode"), this);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    if (FState == dsSetKey) {
        EndSetKey();
        return;
    }
    if (Editing()) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::SetState(TDataSetState state)
{
    if (FState == state)
        return;
    FState = state;
    FDisplayOverride = -1;
    ForgetReadContext();
    FModified = false;
    DataEvent(deUpdateState, 0);
}

void TDataSet::InitEditBuffer(bool fromCurrent)
{
    FEditValues.fill(QVariant(), FFields.Count());
    if (!fromCurrent)
        return;
    const qint64 record = InternalRecordAt(FCurrent);
    for (int i = 0; i < FFields.Count(); ++i)
        if (FFields[i]->FFieldKind != fkCalculated)
            FEditValues[i] = InternalGetValue(record, *FFields[i]);
}

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    if (FState == dsSetKey)
        EndSetKey();
    if (InternalRecordCount() == 0) {
        Append();
        return;
    }
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforeEdit);
    InternalEdit();
    InitEditBuffer(true);
    FCalcRow = -2;
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    DoEvent(AfterEdit);
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}

void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoEvent(BeforeInsert);
    DoEvent(BeforeScroll);
    InternalInsert();
    const int count = InternalRecordCount();
    FInsertPosition = append || FCurrent < 0 ? count : FCurrent;
    InitEditBuffer(false);
    FCalcRow = -2;
    FState = dsInsert;
    FDisplayOverride = -1;
    ForgetReadContext();
    FBof = FEof = false;
    try {
        TFlagGuard guard(FInNewRecord, true);
        DoEvent(OnNewRecord);
    } catch (...) {
        FState = dsBrowse;
        ForgetReadContext();
        FEditValues.clear();
        FInsertPosition = -1;
        DataEvent(deUpdateState, 0);
        throw;
    }
    FModified = false;
    DataEvent(deUpdateState, 0);
    DataEvent(deDataSetChange, 0);
    DoAfterInsert();
    DoEvent(AfterScroll);
}

void TDataSet::CheckRequiredFields()
{
    for (int i = 0; i < FFields.Count(); ++i) {
        const TField* f = FFields[i];
        if (f->FRequired && f->FFieldKind == fkData && !FEditValues[i].isValid())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()), this);
    }
}

void TDataSet::Post()
{
    CheckActive();
    UpdateRecord();
    if (!Editing())
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforePost);
    CheckRequiredFields();
    const bool inserting = FState == dsInsert;
    const int position = InternalPost(inserting, FInsertPosition);
    const int count = InternalRecordCount();
    FCurrent = position >= 0 ? position : qMin(inserting ? FInsertPosition : FCurrent, count - 1);
    if (count == 0)
        FCurrent = -1;
    ForgetReadContext();
    FEditValues.clear();
    FInsertPosition = -1;
    FCalcRow = -2;
    FBof = FEof = FCurrent < 0;
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    CheckActive();
    if (FState == dsSetKey) {
        EndSetKey();
        return;
    }
    if (!Editing())
        return;
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforeCancel);
    const bool inserting = FState == dsInsert;
    InternalCancel();
    FEditValues.clear();
    FInsertPosition = -1;
    FCalcRow = -2;
    SetState(dsBrowse);
    if (inserting)
        FBof = FEof = InternalRecordCount() == 0;
    DataEvent(deDataSetChange, 0);
    DoEvent(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforeDelete);
    DoEvent(BeforeScroll);
    InternalDelete(FCurrent);
    FEditValues.clear();
    const int count = InternalRecordCount();
    FCurrent = count == 0 ? -1 : qMin(FCurrent, count - 1);
    ForgetReadContext();
    FBof = FEof = count == 0;
    FCalcRow = -2;
    if (FState != dsBrowse)
        SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    DoEvent(AfterDelete);
    DoEvent(AfterScroll);
}

void TDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    SetFieldValues(QString(), values);
    Post();
}

void TDataSet::InsertRecord(const QVariantList& values)
{
    Insert();
    SetFieldValues(QString(), values);
    Post();
}

void TDataSet::UpdateRecord()
{
    if (!Editing())
        return;
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    const TBookmark mark = FCurrent >= 0 ? InternalGetBookmark(FCurrent) : TBookmark();
    // The position before: a descendant may resync while it reads.
    const int was = FCurrent;
    const auto stand = [&] {
        const int count = InternalRecordCount();
        int position = mark.isEmpty() ? -1 : InternalBookmarkPosition(mark);
        if (position < 0)
            position = count == 0 ? -1 : qBound(0, was, count - 1);
        Resync(position);
    };
    try {
        InternalRefresh();
    } catch (...) {
        // A read that failed part way left other records than the cursor
        // stood on (none, or fewer): left at its old position, the cursor
        // and the controls would read past them. It stands on what is
        // there, and the failure is no refresh: AfterRefresh is not raised.
        stand();
        throw;
    }
    stand();
    DoAfterRefresh();
}

void TDataSet::Resync(int position)
{
    const int count = InternalRecordCount();
    FCurrent = count == 0 ? -1 : qBound(0, position, count - 1);
    OrderChanged();
    FBof = FCurrent <= 0;
    FEof = count == 0;
    FCalcRow = -2;
    FDisplayOverride = -1;
    DataEvent(deDataSetChange, 0);
}

// --- controls ----------------------------------------------------------------

void TDataSet::DisableControls()
{
    if (FDisableCount++ == 0) {
        FDisabledState = FState;
        FLayoutChangedWhileDisabled = false;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    if (FState != FDisabledState)
        DataEvent(deUpdateState, 0);
    if (FState != dsInactive && FDisabledState != dsInactive)
        DataEvent(FLayoutChangedWhileDisabled ? deLayoutChange : deDataSetChange, 0);
}

void TDataSet::TellDataSources(TDataEvent event, qintptr info)
{
    if (FDisableCount > 0) {
        // Controls still hand their pending text in before a post.
        if (event == deLayoutChange)
            FLayoutChangedWhileDisabled = true;
        if (event != deUpdateRecord && event != deCheckBrowseMode)
            return;
    }
    if (FDataSources.isEmpty())
        return;
    for (TDataSource* source : QList<TDataSource*>(FDataSources))
        source->DataEvent(event, info);
}

int TDataSet::DisplayCount() const
{
    if (!Active())
        return 0;
    return InternalRecordCount() + (FState == dsInsert ? 1 : 0);
}

int TDataSet::DisplayIndex() const
{
    if (!Active())
        return -1;
    return FState == dsInsert ? FInsertPosition : FCurrent;
}

void TDataSet::SetDisplayRecord(int displayIndex)
{
    const int target = displayIndex == DisplayIndex() ? -1 : displayIndex;
    if (target == FDisplayOverride)
        return;
    FDisplayOverride = target;
    FCalcRow = -2;
    ForgetReadContext();
}

// Position (in InternalRecordAt terms) of the record field reads answer
// from; -1 = the edit buffer or no record at all.
int TDataSet::ReadPosition() const
{
    if (FDisplayOverride < 0)
        return Editing() ? -1 : FCurrent;
    if (FState == dsInsert && FDisplayOverride > FInsertPosition)
        return FDisplayOverride - 1;
    if (FDisplayOverride >= InternalRecordCount())
        return -1;
    return FDisplayOverride;
}

// --- field values --------------------------------------------------------------

QVariant TDataSet::GetFieldValue(const TField* field) const
{
    // Most reads are of a stored record: answered as below, sooner.
    if (const qint64 record = StoredRecordOf(field); record >= 0)
        return InternalGetValue(record, *field);
    CheckActive();
    const int index = FFields.IndexOf(field);
    if (index < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()), this);
    if (FState == dsFilter && field->FFieldKind != fkCalculated)
        return InternalGetValue(FFilterRecord, *field);
    if (FState == dsSetKey)
        return FKeyValues.value(index);
    // Calculated in the filter too, for the record it weighs (its stored
    // fields answer from that one): read as null, a filter on a total
    // calculated from the record hid or showed the wrong records.
    if (field->FFieldKind == fkCalculated) {
        CalcFields();
        return FCalcValues.value(index);
    }
    const int position = ReadPosition();
    if (position >= 0)
        return InternalGetValue(InternalRecordAt(position), *field);
    if (Editing() && (FDisplayOverride < 0 || FDisplayOverride == DisplayIndex()))
        return FEditValues.value(index);
    return QVariant();
}

qint64 TDataSet::StoredRecordNow() const
{
    if (FState != dsBrowse || FDisplayOverride >= 0)
        return StoredRecordElsewhere();
    if (FCurrent < 0)
        return -1;
    const qint64 record = InternalRecordAt(FCurrent);
    FReadRecord = quint32(record);
    FReadSlot = nullptr;
    FReadStore = FRecordStore;
    return record;
}

const TRecordStore* TDataSet::ReadContextNow() const
{
    if (!FRecordStore)
        return nullptr;
    const qint64 record = StoredRecordNow();
    if (record < 0)
        return nullptr;
    FReadRecord = quint32(record);
    FReadSlot = nullptr;
    return FRecordStore;
}

bool TDataSet::ReadContextHolds() const
{
    return FState == dsBrowse && FDisplayOverride < 0 && FReadStore == FRecordStore && FCurrent >= 0 &&
           FCurrent < InternalRecordCount() && FReadRecord == InternalRecordAt(FCurrent);
}

// The stored record a read answers from (StoredRecordOf) while the
// dataset is not browsing its current record.
qint64 TDataSet::StoredRecordElsewhere() const
{
    if (FState == dsSetKey || !Active())
        return -1;
    if (FState == dsFilter)
        return FFilterRecord;
    const int position = ReadPosition();
    return position >= 0 ? InternalRecordAt(position) : -1;
}

const QVariant& TDataSet::BufferValue(const TField* field) const
{
    static const QVariant none;
    const int index = FFields.IndexOf(field);
    return index >= 0 && index < FEditValues.size() ? FEditValues.at(index) : none;
}

QVariant TDataSet::GetOldFieldValue(const TField* field) const
{
    CheckActive();
    if (field->FFieldKind == fkCalculated || FState == dsInsert || FCurrent < 0)
        return QVariant();
    return InternalGetValue(InternalRecordAt(FCurrent), *field);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value)
{
    CheckActive();
    const int index = FFields.IndexOf(field);
    if (index < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()), this);
    if (field->FFieldKind == fkCalculated) {
        if (!FCalculating)
            DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayLabel()), this);
        FCalcValues[index] = value;
        return;
    }
    if (FState == dsSetKey) {
        FKeyValues[index] = value;
        return;
    }
    if (!Editing())
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    if (field->FReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayLabel()), this);
    if (field->OnValidate) {
        // Only a validation that may refuse the value needs the old one kept.
        QVariant old = std::exchange(FEditValues[index], value);
        try {
            field->OnValidate(field);
        } catch (...) {
            FEditValues[index] = std::move(old);
            throw;
        }
    } else {
        FEditValues[index] = value;
    }
    if (!FInNewRecord)
        FModified = true;
    FCalcRow = -2;
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

void TDataSet::CalcFields() const
{
    if (FCalcFieldCount == 0 || FCalculating)
        return;
    const int row = FDisplayOverride >= 0 ? FDisplayOverride : FState == dsFilter ? kFilterCalcRow : DisplayIndex();
    if (row == FCalcRow && FCalcValues.size() == FFields.Count())
        return;
    FCalcValues = QVariantList(FFields.Count());
    FCalcRow = row;
    if (!OnCalcFields)
        return;
    TFlagGuard guard(FCalculating, true);
    // The handler runs for the row shown, which a search sets without a
    // word (TCalculatedReads), and may move the cursor: reads answer from
    // the record they find, before it and after it.
    ForgetReadContext();
    try {
        OnCalcFields(const_cast<TDataSet*>(this));
        ForgetReadContext();
    } catch (...) {
        ForgetReadContext();
        // The values the handler made before it raised are no row's: kept,
        // the next read of the row answered with them as if finished. It
        // is calculated again instead.
        FCalcRow = -2;
        throw;
    }
}

// --- fields --------------------------------------------------------------------

void TDataSet::AddField(TField* field)
{
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), this);
    FreeDefaultFields();
    if (FFields.FindField(field->FieldName()))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()), this);
    field->FDataSet = this;
    FFields.FList.append(field);
    FFields.Changed();
}

void TDataSet::FreeDefaultFields()
{
    if (!FDefaultFields)
        return;
    // Unlinked first: a field that still knows its dataset leaves it as it goes.
    for (const std::unique_ptr<TField>& f : FOwnedFields)
        f->FDataSet = nullptr;
    FFields.FList.clear();
    FFields.Changed();
    FOwnedFields.clear();
    FDefaultFields = false;
}

void TDataSet::RemoveField(TField* field)
{
    FFields.FList.removeAll(field);
    FFields.Changed();
    field->FDataSet = nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FFields.FindField(name);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name), this);
    return f;
}

TDataSet::TKeyFields TDataSet::KeyFields(const QString& names) const
{
    // One name needs no list of names.
    if (!names.contains(QLatin1Char(';')) && !names.isEmpty() && !names.front().isSpace() && !names.back().isSpace())
        return {FieldByName(names)};
    TKeyFields fields;
    for (const QString& name : SplitFieldNames(names))
        fields.append(FieldByName(name));
    return fields;
}

void TDataSet::SearchKeyFields(const QString& names, TSearchKeys& keys)
{
    // The names compared as KeyFields would read them: the same text over
    // the same fields finds the same ones.
    TKeyFieldsMemo& memo = FKeyFieldsMemo;
    const QChar* chars = names.constData();
    const bool same = !memo.Fields.isEmpty() && memo.Changes == FFields.FChanges &&
                      memo.Names.size() == names.size() && std::equal(chars, chars + names.size(), memo.Names.constData());
    if (memo.Held) {
        keys.Own = same ? memo.Fields : KeyFields(names);
        keys.Fields = {keys.Own.constData(), size_t(keys.Own.size())};
        return;
    }
    if (!same) {
        TKeyFields fields = KeyFields(names);
        memo.Names.clear();
        memo.Names.append(chars, names.size());
        memo.Fields = fields;
        memo.Changes = FFields.FChanges;
    }
    memo.Held = true;
    keys.Held = &memo.Held;
    keys.Fields = {memo.Fields.constData(), size_t(memo.Fields.size())};
}

QList<TField*> TDataSet::FieldList(const QString& names) const
{
    const TKeyFields fields = KeyFields(names);
    return QList<TField*>(fields.begin(), fields.end());
}

QVariant TDataSet::FieldValues(const QString& names) const
{
    const QList<TField*> fields = FieldList(names);
    if (fields.size() == 1)
        return fields[0]->Value();
    QVariantList values;
    for (TField* f : fields)
        values << f->Value();
    return values;
}

// An empty name list means the fields in order (AppendRecord).
void TDataSet::SetFieldValues(const QString& names, const QVariant& values)
{
    const QVariantList list = AsList(values);
    const QList<TField*> fields = names.isEmpty() ? FFields.FList.mid(0, list.size()) : FieldList(names);
    if (list.size() != fields.size())
        DatabaseError(QStringLiteral("Wrong number of values: %1 fields, %2 values").arg(fields.size()).arg(list.size()), this);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i]->FFieldKind != fkCalculated)
            fields[i]->SetValue(list[i]);
}

// --- bookmarks -------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || FCurrent < 0 || FState == dsInsert)
        return TBookmark();
    return InternalGetBookmark(FCurrent);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    const int position = bookmark.isEmpty() ? -1 : InternalBookmarkPosition(bookmark);
    if (position < 0)
        DatabaseError(QStringLiteral("Record not found"), this);
    GotoPosition(position);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    return Active() && !bookmark.isEmpty() && InternalBookmarkPosition(bookmark) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    const int pa = InternalBookmarkPosition(a), pb = InternalBookmarkPosition(b);
    if (pa < 0 || pb < 0)
        return a == b ? 0 : (a < b ? -1 : 1);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// --- searching -------------------------------------------------------------------

void TDataSet::TCalculatedReads::Restore()
{
    // Closed since (by the calculation), the dataset has nothing of the
    // row shown or its values to go back to.
    if (FDataSet.FCloses != FSaved->Closes)
        return;
    FDataSet.FDisplayOverride = FSaved->Shown;
    // Its records changed, the values kept may be another record's now:
    // the row shown is calculated again when read.
    if (RecordsChanged()) {
        FDataSet.FCalcRow = -2;
        return;
    }
    FDataSet.FCalcRow = FSaved->CalcRow;
    FDataSet.FCalcValues = std::move(FSaved->CalcValues);
}

QVariant TDataSet::TCalculatedReads::Value(int position, const TField& field)
{
    // From OnCalcFields, the calculation of each record weighed would run
    // the handler that searches again, without end; and a calculation
    // already running makes none, which read every record as the one
    // being calculated.
    if (FDataSet.FCalculating)
        DatabaseError(QStringLiteral("Field '%1' cannot be searched while fields are being calculated")
                          .arg(field.DisplayLabel()),
                      &FDataSet);
    if (!FSaved)
        FSaved = TSaved{FDataSet.FDisplayOverride, FDataSet.FCalcRow, FDataSet.FCalcValues, FDataSet.FCloses,
                        FDataSet.FOrderChanges, FDataSet.FState};
    // Searches run browsing: a position is the row a grid shows it at.
    FDataSet.FDisplayOverride = position;
    if (FDataSet.FState != dsFilter) {
        FDataSet.CalcFields();
    } else {
        // A search from OnFilterRecord: the calculation reads the record at
        // the position, not the one the filter weighs (the filter's reads
        // answer from that one), which would give every record its values.
        const qint64 filtered = std::exchange(FDataSet.FFilterRecord, FDataSet.InternalRecordAt(position));
        try {
            FDataSet.CalcFields();
        } catch (...) {
            FDataSet.FFilterRecord = filtered;
            throw;
        }
        FDataSet.FFilterRecord = filtered;
    }
    // A handler that closed the dataset (and maybe opened it again), or
    // deleted, added, moved, inserted or read anew its records, took away
    // the records the search weighs: going on, it read a store freed or
    // made anew, at positions that no longer hold (past the end of an
    // emptied view).
    if (FDataSet.FCloses != FSaved->Closes)
        DatabaseError(QStringLiteral("Dataset closed during the search"), &FDataSet);
    if (RecordsChanged())
        DatabaseError(QStringLiteral("Dataset changed during the search"), &FDataSet);
    return FDataSet.FCalcValues.value(FDataSet.FFields.IndexOf(&field));
}

int TDataSet::LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                           TLocateOptions options) const
{
    // A calculated key is matched against the value the record shows. Read
    // from the store, which has no column for it, it matched no record (and
    // read outside the record); read as null, as a filter reads it, a null
    // key would find the first record.
    TCalculatedReads calculated(*this);
    const int count = InternalRecordCount();
    for (int pos = 0; pos < count; ++pos) {
        const qint64 record = InternalRecordAt(pos);
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k)
            match = KeyMatches(SearchValue(calculated, pos, record, *keys[k]), values[k], options);
        if (match)
            return pos;
    }
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    TSearchKeys search;
    SearchKeyFields(keyFields, search);
    const std::span<TField* const> keys = search.Fields;
    TKeyValues converted;
    const std::span<const QVariant> values = ConvertKeyValues(keys, KeyValuesOf(keyValues), converted, this);
    const int position = LocateRecord(keys, values, options);
    if (position < 0)
        return false;
    GotoPosition(position);
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    CheckBrowseMode();
    TSearchKeys search;
    SearchKeyFields(keyFields, search);
    const std::span<TField* const> keys = search.Fields;
    const TKeyFields results = KeyFields(resultFields);
    TKeyValues converted;
    const std::span<const QVariant> values = ConvertKeyValues(keys, KeyValuesOf(keyValues), converted, this);
    const int position = LocateRecord(keys, values, {});
    if (position < 0)
        return QVariant();
    // A calculated result is what the record found shows, not null.
    TCalculatedReads calculated(*this);
    const qint64 record = InternalRecordAt(position);
    if (results.size() == 1)
        return SearchValue(calculated, position, record, *results[0]);
    QVariantList list;
    for (TField* f : results)
        list << SearchValue(calculated, position, record, *f);
    return list;
}

// --- set key ---------------------------------------------------------------------

void TDataSet::BeginSetKey()
{
    CheckBrowseMode();
    FKeyValues = QVariantList(FFields.Count());
    SetState(dsSetKey);
}

void TDataSet::EndSetKey()
{
    if (FState == dsSetKey)
        SetState(dsBrowse);
}

// --- filter ----------------------------------------------------------------------

void TDataSet::CompileFilter()
{
    FFilterExpression.reset();
    if (FFilterText.trimmed().isEmpty())
        return;
    auto expression = std::make_unique<TFilterExpression>(FFilterText, FFilterOptions);
    if (Active() || FState == dsOpening) {
        expression->Bind([this](const QString& name) {
            TField* f = FFields.FindField(name);
            return f && f->FFieldKind != fkCalculated ? FFields.IndexOf(f) : -1;
        });
    }
    FFilterExpression = std::move(expression);
}

// Posts a pending edit, makes the change and, when the filter is in force
// (or is being switched), shows the records again.
void TDataSet::ChangeFilter(bool always, const std::function<void()>& change)
{
    const bool refilter = Active() && (always || FFiltered);
    if (refilter)
        CheckBrowseMode();
    change();
    if (refilter)
        FilterChanged();
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == FFilterText)
        return;
    ChangeFilter(false, [&] {
        // A text that does not parse, or names a missing field, changes nothing.
        const QString old = FFilterText;
        FFilterText = text;
        try {
            CompileFilter();
        } catch (...) {
            FFilterText = old;
            CompileFilter();
            throw;
        }
    });
}

void TDataSet::SetFiltered(bool value)
{
    if (value != FFiltered)
        ChangeFilter(true, [&] { FFiltered = value; });
}

void TDataSet::SetFilterOptions(TFilterOptions value)
{
    if (value == FFilterOptions)
        return;
    ChangeFilter(false, [&] {
        FFilterOptions = value;
        CompileFilter();
    });
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    ChangeFilter(false, [&] { FOnFilterRecord = std::move(handler); });
}

bool TDataSet::RecordAccepted(qint64 record) const
{
    if (!FilterActive())
        return true;
    const TDataSetState saved = FState;
    const qint64 savedRecord = FFilterRecord;
    auto* self = const_cast<TDataSet*>(this);
    // The calculated values of the record weighed are its own (calculated
    // when read): those of the row shown come back after it.
    const int savedShown = std::exchange(self->FDisplayOverride, -1);
    const int savedCalcRow = std::exchange(FCalcRow, -2);
    QVariantList savedCalcValues = std::move(FCalcValues);
    const auto restore = [&] {
        self->FState = saved;
        FFilterRecord = savedRecord;
        self->FDisplayOverride = savedShown;
        FCalcRow = savedCalcRow;
        FCalcValues = std::move(savedCalcValues);
        ForgetReadContext();
    };
    self->FState = dsFilter;
    FFilterRecord = record;
    ForgetReadContext();
    bool accept = true;
    try {
        if (FFilterExpression)
            accept = FFilterExpression->Evaluate([this, record](int index) {
                return InternalGetValue(record, *FFields[index]);
            });
        if (accept && FOnFilterRecord)
            FOnFilterRecord(self, accept);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return accept;
}

// --- data sources ----------------------------------------------------------------

void TDataSet::AddDataSource(TDataSource* source)
{
    if (!FDataSources.contains(source))
        FDataSources.append(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    FDataSources.removeAll(source);
}
