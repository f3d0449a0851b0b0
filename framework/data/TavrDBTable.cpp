// The framework table: opening and closing around its working table, the
// network state machine and the network operations. The record procedures
// are in TavrDBTableProcs.cpp, applying the cached updates in
// TavrDBTableApply.cpp.
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "platform/RangeError.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldRegistry.h"
#include "platform/Trace.h"

namespace {
// Sets a flag for the length of a scope, also when it is left by an error.
struct TFlagScope {
    bool& Flag;
    // The value found at entry is what comes back, so scopes can nest: if an outer scope set the
    // flag to true, an inner one leaves it true and the outer one resets it.
    bool Was;
    explicit TFlagScope(bool& flag, bool value = true) : Flag(flag), Was(flag) { flag = value; }
    ~TFlagScope() { Flag = Was; }
};

// Runs Action on every way out of the scope, an error included. Action must not let an exception
// out, because a destructor is noexcept by default and the program would end.
struct TAtScopeExit {
    std::function<void()> Action;
    ~TAtScopeExit() { Action(); }
};

// The field class of an extra field that OnAddFields asks for; null for
// types the table does not add.
TField* NewExtraField(const TFieldDef& def, QObject* owner)
{
    switch (def.DataType) {
    case ftString: return new TStringField(owner);
    case ftWideString: return new TWideStringField(owner);
    case ftSmallint: case ftInteger: return new TIntegerField(owner);
    case ftFloat: return new TFloatField(owner);
    // The three date types end up as one date-time field, so a time part has room even where a
    // plain date was asked for.
    case ftDate: case ftDateTime: case ftTimeStamp: return CreateDefaultField(ftDateTime, owner);
    case ftFMTBcd: return new TFMTBCDField(owner);
    default: return nullptr;
    }
}
} // namespace

// The constructor gives FSQLProcs[i] the name at index i, so the order here must agree with the
// indexes, such as tspGOTO, by which a procedure is picked.
const std::array<TTavrDBTableSPStruc, 6> TableSPStruc = {{{"SP_GOTORECORD", 1},
                                                          {"SP_CLEARTABLE", 1},
                                                          {"SP_LOCKRECORD", 1},
                                                          {"SP_DELETERECORD", 1},
                                                          {"SP_INSERTRECORD", 0},
                                                          {"SP_POSTRECORDS", 2}}};

// Notes down a wanted field without creating it; AddRequestedFields turns the entries into fields
// during the open. Size counts there for text and ftFMTBcd fields, precision for ftFMTBcd alone.
void TFieldDefList::AddField(const QString& fieldName, TFieldType fieldType, int size, int precision)
{
    TFieldDef def;
    def.Name = fieldName;
    def.DataType = fieldType;
    def.Size = size;
    def.Precision = precision;
    FItems.append(def);
}

TTavrDBTable::TTavrDBTable(QObject* owner) : TDBQuery(owner)
{
    for (size_t i = 0; i < FSQLProcs.size(); ++i) {
        FSQLProcs[i] = std::make_unique<TTavrDBStoredProc>();
        FSQLProcs[i]->SetStoredProcName(QString::fromLatin1(TableSPStruc[i].SPName));
    }
    // Posted rows stay in the local change log until NetUpdateRecord sends them, which is also why
    // ChangeCount can tell whether something is unsaved.
    SetCachedUpdates(true);
    OnReconcileError = [this](TDataSet* dataSet, const EDatabaseError& error, TUpdateStatus kind,
                              TReconcileAction& action) { ApplyUpdatesError(dataSet, error, kind, action); };
}

TTavrDBTable::~TTavrDBTable()
{
    // Closing while being destroyed tells nobody: the handlers may be gone.
    OnNetStateChange = nullptr;
    OnReconcileError = nullptr;
    Destroying();
}

// --- properties -------------------------------------------------------------------------------

void TTavrDBTable::SetNetState(TTavrDBNetState value)
{
    if (value == FNetState)
        return;
    const TTavrDBNetState old = FNetState;
    // The new state is stored before the handler runs, so a handler that reads the state from the
    // table already sees it. Setting the same state again returns above and tells nobody.
    FNetState = value;
    if (OnNetStateChange)
        OnNetStateChange(this, old, value);
}

// A level set by hand wins; otherwise it is one more than the master's. A table without level or
// master gives -1, so its detail gives 0 and that table's detail 1.
int TTavrDBTable::Level() const
{
    if (FLevel != -1)
        return FLevel;
    if (DataSource && DataSource->DataSet())
        if (auto* master = qobject_cast<TTavrDBTable*>(DataSource->DataSet()))
            return master->Level() + 1;
    return -1;
}

void TTavrDBTable::SetTableName(const QString& value)
{
    FTableName = value;
    // Drops the name derived from the old table name; NumeTabla works it out again at its next
    // call.
    FNumeTabla.clear();
}

// Gives the name behind the schema and the TMP_ prefix, in upper case: "FIRMA1".TMP_NPART is cut
// at the first dot to TMP_NPART, then to NPART. A name without TMP_ gives an empty string, which
// also marks the cache as unfilled, so it is worked out anew at each call.
QString TTavrDBTable::NumeTabla() const
{
    if (FNumeTabla.isEmpty()) {
        QString name = FTableName.toUpper();
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name = name.mid(dot + 1);
        FNumeTabla = name.startsWith(QLatin1String("TMP_")) ? name.mid(4) : QString();
    }
    return FNumeTabla;
}

void TTavrDBTable::SetAutoNumbering(bool value)
{
    // On an open table the new value is dropped without an error, so it has to be set before the
    // open.
    if (!Active())
        FAutoNumbering = value;
}

void TTavrDBTable::SetAutoNumberingFieldName(const QString& value)
{
    if (!Active() && !value.isEmpty())
        FAutoNumberingFieldName = value;
}

ITavrDBTableView* TTavrDBTable::View() const { return dynamic_cast<ITavrDBTableView*>(FCurrentView.data()); }

// Ties the table to its view and takes over the view's dataset and package. Null unties it, but
// FPackageName keeps the last package. An object that is no ITavrDBTableView raises an error.
void TTavrDBTable::SetCurrentView(QObject* value)
{
    FCurrentViewDataset = nullptr;
    if (!value) {
        FCurrentView = nullptr;
        return;
    }
    auto* view = dynamic_cast<ITavrDBTableView*>(value);
    if (!view)
        throw Exception(QStringLiteral("Dataset is not a TTavrDBDataViewProps!"));
    FCurrentView = value;
    FCurrentViewDataset = view->GetView();
    FPackageName = view->Package();
}

void TTavrDBTable::ClearCurrentView()
{
    FCurrentView = nullptr;
    FCurrentViewDataset = nullptr;
}

unsigned TTavrDBTable::ParentFormIdent() const
{
    const ITavrDBTableView* view = View();
    if (!view)
        return 1;
    const int ident = view->GetFormIdent();
    // Without this check a negative identifier would wrap in the cast: -1 would become 4294967295
    // with a 32-bit unsigned.
    if (ident < 0)
        throw ERangeError();
    return unsigned(ident);
}

QObject* TTavrDBTable::CurrentEditForm() const
{
    const ITavrDBTableView* view = View();
    return view ? view->GetEditForm() : nullptr;
}

namespace {
// An extension table knows it is one while some table holds it.
void AttachExtension(QPointer<TTavrDBTable>& slot, TTavrDBTable* value)
{
    // The old holder is unmarked before the new one is marked, so putting the same table in again
    // ends with its mark set. A null value just empties the slot.
    if (slot)
        slot->isCustomTable = false;
    slot = value;
    if (value)
        value->isCustomTable = true;
}
} // namespace

void TTavrDBTable::SetTblExtensie(TTavrDBTable* value) { AttachExtension(FTblExtensie, value); }

void TTavrDBTable::SetTblExtensieSec(TTavrDBTable* value) { AttachExtension(FTblExtensieSec, value); }

bool TTavrDBTable::GetChanged()
{
    if (!Active())
        return false;
    // Brings what the edit controls still hold into the record first, so that typing not yet taken
    // over counts as a change as well.
    UpdateRecord();
    return ChangeCount() > 0 || Modified();
}

bool TTavrDBTable::GetObjectChanged() const { return Modified(); }

qint64 TTavrDBTable::GetMasterRecord() const { return -1; }

bool TTavrDBTable::IsEOF() const { return Eof(); }

bool TTavrDBTable::IsBOF() const { return Bof(); }

TTavrSQLConnection* TTavrDBTable::TableConnection() const
{
    auto* conn = qobject_cast<TTavrSQLConnection*>(Connection());
    if (!conn)
        throw Exception(QStringLiteral("DBConnection not initialized!"));
    return conn;
}

// Runs the work as one transaction on PostgreSQL: commit at the end, rollback and the same error
// again on failure. Elsewhere the work runs directly and no transaction is started here.
void TTavrDBTable::InPgTransaction(const std::function<void()>& work)
{
    if (!IsPostgreSQL) {
        work();
        return;
    }
    TTavrSQLConnection* conn = TableConnection();
    conn->StartTransaction();
    try {
        work();
    } catch (...) {
        try {
            conn->Rollback();
        } catch (const std::exception&) {
            // The work's own error is the one the user needs.
            TraceIgnoredError(QStringLiteral("Rollback after a failed work"));
        }
        throw;
    }
    conn->Commit();
}

void TTavrDBTable::FireNetEvent(const TDataSetNotifyEvent& event)
{
    // An event nobody has set is an empty function, and calling that would throw.
    if (event)
        event(this);
}

// --- clones -----------------------------------------------------------------------------------

TMemTable* TTavrDBTable::Clone()
{
    // Made at the first call and then handed out again until ReleaseClone deletes it. Closing the
    // table does that too, so a caller must not keep the pointer across a close.
    if (!FClone) {
        FClone = new TMemTable(this);
        FClone->CloneCursor(this, false, true);
        FClone->AfterInsert = [this](TDataSet* dataSet) { CloneAfterInsert(dataSet); };
    }
    return FClone;
}

TMemTable* TTavrDBTable::Clone1()
{
    if (!FClone1) {
        FClone1 = new TMemTable(this);
        FClone1->CloneCursor(this, false, true);
    }
    return FClone1;
}

void TTavrDBTable::CloneAfterInsert(TDataSet*) {}

// First of four steps around a close and reopen: this notes which clones exist and their index and
// filter, ReleaseClone deletes them, RealocaClone makes the same ones again and RestoreStateClone
// puts the settings back. Called after the release it would find no clones to note.
void TTavrDBTable::SaveStateClone()
{
    FCloneAlocat = FClone != nullptr;
    FClone1Alocat = FClone1 != nullptr;
    if (FClone) {
        FCloneIndexname = FClone->IndexName();
        FCloneFilter = FClone->Filter();
        FCloneFiltered = FClone->Filtered();
    }
    if (FClone1) {
        FClone1Indexname = FClone1->IndexName();
        FClone1Filter = FClone1->Filter();
        FClone1Filtered = FClone1->Filtered();
    }
}

void TTavrDBTable::ReleaseClone()
{
    delete FClone;
    // The null pointer is what makes the next Clone() build a new clone instead of returning the
    // deleted one.
    FClone = nullptr;
    delete FClone1;
    FClone1 = nullptr;
}

void TTavrDBTable::RealocaClone()
{
    // Clones need an open table to copy the cursor from. If it stayed closed there are none, and
    // RestoreStateClone then skips both.
    if (!Active())
        return;
    if (FCloneAlocat)
        Clone();
    if (FClone1Alocat)
        Clone1();
}

void TTavrDBTable::RestoreStateClone()
{
    auto restore = [](TMemTable* clone, const QString& index, const QString& filter, bool filtered) {
        if (!clone)
            return;
        clone->SetIndexName(index);
        // The filter text goes in before filtering is switched, so a filter that is switched on
        // starts with the saved condition.
        clone->SetFilter(filter);
        clone->SetFiltered(filtered);
    };
    restore(FClone, FCloneIndexname, FCloneFilter, FCloneFiltered);
    restore(FClone1, FClone1Indexname, FClone1Filter, FClone1Filtered);
}

// --- opening and closing ----------------------------------------------------------------------

void TTavrDBTable::DoBeforeOpen()
{
    TraceSQL(QStringLiteral("****PackageName: ") + FPackageName);
    ProcTimeStart(ProcContor, QStringLiteral("TTavrDBTable.Open"));
    // Asked for before the controls are disabled, so a missing connection raises its error with
    // nothing to undo.
    TTavrSQLConnection* conn = TableConnection();
    BeforeTableOpen();
    // Needs exactly one EnableControls in return: DoAfterOpen gives it when the open succeeds,
    // OpenFailed when it does not.
    DisableControls();
    try {
        if (IsPostgreSQL) {
            UpdateOptions().UpdateTableName = FTableName;
        } else {
            // A name that already has a schema is left alone; FOpenPrefix then stays empty and
            // UndoOpenPrefix changes nothing after the close.
            if (!FTableName.contains(QLatin1Char('.'))) {
                // The schema goes in quoted, as every schema setting does
                // (SchemaIdent): "FIRMA1".NPART, never a setting's raw text.
                FOpenPrefix = SchemaIdent(conn->Admin(), false) + QLatin1Char('.');
                SetTableName(FOpenPrefix + FTableName);
            }
            UpdateOptions().UpdateTableName = FTableName;
        }
        // Built after the schema was added, so the query and the update options name the same
        // table.
        SetSQL(ExpandOwner(QStringLiteral("SELECT * FROM ") + FTableName, conn->Admin(), IsPostgreSQL));
        if (!conn->Connected())
            conn->Open();
        LoadProcParams();
        TDBQuery::DoBeforeOpen();
        if (OnAddFields)
            AddRequestedFields();
        if (OnCreateIndex)
            OnCreateIndex(this);
    } catch (...) {
        OpenFailed();
        throw;
    }
    // From here until DoAfterOpen the dataset may be active while the network state is still
    // inactive; the flag lets CheckActive accept that.
    FOpening = true;
}

// Covers an open that fails after DoBeforeOpen has returned, where the catch in that method can no
// longer restore the controls and the name.
void TTavrDBTable::InternalOpen()
{
    try {
        TDBQuery::InternalOpen();
    } catch (...) {
        OpenFailed();
        throw;
    }
}

void TTavrDBTable::OpenFailed()
{
    // The open ends here: nothing else gives the controls and the name back.
    FOpening = false;
    EnableControls();
    UndoOpenPrefix();
}

void TTavrDBTable::UndoOpenPrefix()
{
    // The prefix is cut off only while the name still starts with it, so a name set in the
    // meantime is kept. The next open adds the schema in force by then.
    if (!FOpenPrefix.isEmpty() && FTableName.startsWith(FOpenPrefix))
        SetTableName(FTableName.mid(FOpenPrefix.size()));
    FOpenPrefix.clear();
}

void TTavrDBTable::AddRequestedFields()
{
    // Walks over a copy of the list, because taking a field out of the dataset changes Fields()
    // during the loop.
    for (TField* f : QList<TField*>(Fields().begin(), Fields().end())) {
        f->SetDataSet(nullptr);
        delete f;
    }
    FieldDefs().Clear();
    TDBQuery probe;
    probe.SetConnection(Connection());
    // The false condition brings the column definitions without rows. It can be appended as it
    // stands because DoBeforeOpen has just set a plain SELECT without a WHERE.
    probe.SetSQL(SQL() + QStringLiteral(" WHERE 1=0"));
    probe.Open();
    const TFieldDefs defs = probe.FieldDefs();
    probe.Close();

    TFieldDefList extra;
    OnAddFields(extra);
    if (extra.Count() == 0)
        return;
    // The server's columns are added ahead of the extra fields, so they keep their positions.
    // Field 0 has to stay the first column: NetCancel and ApplyUpdatesError read the record's
    // identity from it.
    for (int i = 0; i < defs.Count(); ++i) {
        TField* f = CreateDefaultField(defs[i].DataType, this);
        f->SetFieldName(defs[i].Name);
        f->SetSize(defs[i].Size);
        f->SetPrecision(defs[i].Precision);
        f->SetDataSet(this);
    }
    for (int i = 0; i < extra.Count(); ++i) {
        TField* f = NewExtraField(extra[i], this);
        if (!f)
            continue;
        f->SetFieldName(extra[i].Name);
        if (f->DataType() == ftString || f->DataType() == ftWideString)
            f->SetSize(extra[i].Size);
        if (f->DataType() == ftFMTBcd) {
            f->SetSize(extra[i].Size);
            f->SetPrecision(extra[i].Precision);
        }
        // This kind also keeps the field out of the batch statements: ApplyPhase takes fkData
        // fields alone, and the working table has no such column.
        f->SetFieldKind(fkInternalCalc);
        f->SetReadOnly(false);
        f->SetDataSet(this);
    }
}

void TTavrDBTable::DoAfterOpen()
{
    FOpening = false;
    SetIndexName(QString());
    IndexDefs().Clear();
    // Must come before NetRefresh, which calls CheckActive: with FOpening off and the state still
    // inactive, that would raise NetDatasetClosed.
    SetNetState(dsNetBrowse);
    // The first error is kept until the end, so that the inherited step, the controls and the
    // timing are all finished before it is raised.
    std::exception_ptr failure;
    try {
        // A table opened for a new record skips the fetch, since NetAppend goes on with NewRecord.
        if (!FOpenForAppend)
            NetRefresh();
        AfterTableOpen();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        TDBQuery::DoAfterOpen();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    EnableControls();
    ProcTimeStop(ProcContor, QStringLiteral("TTavrDBTable.Open"));
    if (failure)
        std::rethrow_exception(failure);
}

void TTavrDBTable::DoAfterClose()
{
    IndexDefs().Clear();
    SetTblExtensie(nullptr);
    SetTblExtensieSec(nullptr);
    // Gives back the name without the schema once the close is done, so NumeTabla and the next
    // open start from the name as it was set.
    UndoOpenPrefix();
    ReleaseClone();
    for (auto& proc : FSQLProcs)
        proc->Unprepare();
    SetNetState(dsNetInactive);
    TDBQuery::DoAfterClose();
}

void TTavrDBTable::CheckActive() const
{
    TDBQuery::CheckActive();
    // While the open runs the network state is not set yet.
    if (FNetState == dsNetInactive && !FOpening)
        throw Exception(QStringLiteral("NetDatasetClosed"));
}

void TTavrDBTable::DoAfterPost()
{
    TDBQuery::DoAfterPost();
    // A limit of 0 or less means no limit. With 50, the post that brings the change log to 50
    // sends it to the working table at once.
    if (FMaxCachedChanges > 0 && ChangeCount() >= FMaxCachedChanges)
        NetUpdateRecord();
}

void TTavrDBTable::OpenForAppend()
{
    if (FNetState != dsNetInactive || Active())
        return;
    // NetAppend relies on this to open a closed table without loading a record; the flag goes back
    // even if Open fails.
    TFlagScope scope(FOpenForAppend);
    Open();
}

void TTavrDBTable::ApplyUpdatesError(TDataSet* dataSet, const EDatabaseError& error, TUpdateStatus,
                                     TReconcileAction& action)
{
    // Whatever kind of update failed, the answer is raCancel. The person sees the first field's
    // name and value, which tell the row, together with the error's message.
    action = raCancel;
    const QString fieldName = dataSet->Fields().Count() > 0 ? dataSet->Fields()[0]->FieldName() : QString();
    const QString value = dataSet->Fields().Count() > 0 ? dataSet->Fields()[0]->AsString() : QString();
    TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareApplyupdatesSSS")), {fieldName, value, error.Message()}),
                   QString(), mtError, 0, {mbOK}, mbOK, 0);
}

// --- network operations -----------------------------------------------------------------------

void TTavrDBTable::PostPendingEdit()
{
    // Called before the table leaves its record for a new one or for another row of the view, so
    // an edit under way is saved rather than lost.
    if (!Editing())
        return;
    NetUpdateRecord();
    NetPost();
}

void TTavrDBTable::NetRefresh()
{
    FireNetEvent(BeforeNetRefresh);
    TFlagScope scope(inNetRefresh);
    TTavrDBStoredProc* proc = FSQLProcs[tspGOTO].get();
    // Clearing the working table and filling it again belong together: on PostgreSQL both run in
    // one transaction, along with the remote refresh handler if there is one.
    InPgTransaction([&] {
        if (RemotePostRecord && OnRemoteRefreshRecord)
            OnRemoteRefreshRecord(this, MasterRecord());
        ClearTable();
        BindGotoParams();
        const TContorScope timing(QStringLiteral("SP_GOTORec ") + proc->ProcName());
        proc->ExecProc();
    });
    proc->Unprepare();
    // Refresh needs an open table; a closed one raises its error here, after the procedure has
    // already run.
    CheckActive();
    Refresh();
    FireNetEvent(AfterNetRefresh);
}

void TTavrDBTable::NetEdit()
{
    if (!SuppressNetEvents)
        FireNetEvent(BeforeNetEdit);
    if (Editing())
        return;
    // The lock is taken before the edit starts, so a record someone else holds does not get into
    // edit mode here.
    LockRecord(false);
    try {
        Edit();
    } catch (...) {
        // A record that cannot be edited is not kept from others.
        if (FIsLocked)
            UnlockRecord();
        throw;
    }
    SetNetState(dsNetEdit);
    if (!SuppressNetEvents)
        FireNetEvent(AfterNetEdit);
}

void TTavrDBTable::NetPost()
{
    if (!SuppressNetEvents)
        FireNetEvent(BeforeNetPost);
    // The event above fires before this check, so a handler may see a post that is then refused.
    if (!Editing())
        DatabaseError(QStringLiteral("Database not in edit/insert mode"), this);
    DoPostDetails();
    // Asked again because posting the details may already have ended this table's own edit, and
    // posting twice would raise an error.
    if (State() == dsEdit || State() == dsInsert) {
        TFlagScope scope(FInsidePost);
        Post();
    }
    // The cached rows have to be in the working table before PostRecord writes the document from
    // there.
    NetUpdateRecord();
    // The record stays locked until the document is written back, so that
    // nobody can change it between the unlock and the write.
    try {
        PostRecord();
    } catch (...) {
        // The row was already posted locally, so a refused write puts it back into edit. The lock
        // and the network state are untouched, and the person can correct the record and post
        // again.
        Edit();
        throw;
    }
    // The document is written by now, so a failed unlock must not stop the view and the state from
    // being brought up to date; its error is raised after NetRefresh.
    std::exception_ptr unlockFailure;
    if (FIsLocked) {
        try {
            UnlockRecord();
        } catch (...) {
            unlockFailure = std::current_exception();
        }
    }
    if (ITavrDBTableView* view = View())
        view->RefreshCrtRecord(FLastRecId, false);
    SetNetState(dsNetBrowse);
    NetRefresh();
    if (unlockFailure)
        std::rethrow_exception(unlockFailure);
    if (!SuppressNetEvents && MasterRecord() != 0)
        FireNetEvent(AfterNetPost);
}

void TTavrDBTable::NetDelete()
{
    FireNetEvent(BeforeNetDelete);
    if (FIsLocked)
        DatabaseError(QStringLiteral("Record Locked"), this);
    // A record can also be deleted while the table is closed, so the procedure parameters cannot
    // be counted on from an open.
    LoadProcParams();
    DeleteRecord();
    if (FNetState != dsNetInactive)
        ClearTable();
    if (Active()) {
        try {
            Refresh();
        } catch (...) {
            // The record is gone and the working tables are emptied: a read
            // that failed (a lost session) would leave the deleted record,
            // and a master its lines, on show and open to an edit.
            EmptyDocument();
            throw;
        }
    }
    if (ITavrDBTableView* view = View()) {
        // With a view dataset at hand its current row is removed directly; otherwise the view is
        // told which record to read again.
        if (FCurrentViewDataset)
            FCurrentViewDataset->Delete();
        else
            view->RefreshCrtRecord(FLastRecId, false);
    }
    FireNetEvent(AfterNetDelete);
}

void TTavrDBTable::EmptyDocument()
{
    if (Active())
        EmptyDataSet();
}

void TTavrDBTable::NetCancel()
{
    FireNetEvent(BeforeNetCancel);
    if (!Editing())
        return;
    DoCancelDetails();
    Cancel();
    WritePassModifLog(FTableName, Fields().Count() > 0 ? Fields()[0]->AsLargeInt() : 0);
    // Cancel dropped the edit not yet posted; this drops the rows already posted but still cached.
    CancelUpdates();
    if (FIsLocked)
        UnlockRecord();
    // Read before the state changes. A cancelled edit fetches the stored record again, while a
    // cancelled new record has nothing stored to fetch.
    const bool wasEditing = FNetState == dsNetEdit;
    SetNetState(dsNetBrowse);
    if (wasEditing)
        NetRefresh();
    FireNetEvent(AfterNetCancel);
}

void TTavrDBTable::NetAppend()
{
    inAppend = true;
    // Both flags are cleared on every way out, so a failed append does not leave the table looking
    // as if it were still adding.
    const TAtScopeExit done{[this] {
        inAppend = false;
        inNetRefresh = false;
    }};
    FireNetEvent(BeforeNetAppend);
    PostPendingEdit();
    OpenForAppend();
    NewRecord();
    LockRecord(true);
    Edit();
    // Set before OnNewRecord, so a handler filling in defaults finds the table in dsNetInsert and
    // the record open for editing.
    SetNetState(dsNetInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    FireNetEvent(AfterNetAppend);
}

void TTavrDBTable::MoveView(const std::function<void(TDataSet*)>& move)
{
    // If saving fails, its error leaves here and the view stays on its row, next to the record
    // still being edited.
    PostPendingEdit();
    if (FCurrentViewDataset)
        move(FCurrentViewDataset);
    // Also runs when there is no view dataset, and then simply reads the current record again.
    NetRefresh();
}

void TTavrDBTable::NetNext()
{
    // The move gets a view dataset that is not null, as MoveView tests it first. On the last row
    // Next stays put and the same record is fetched again.
    MoveView([](TDataSet* view) { view->Next(); });
}

void TTavrDBTable::NetPrev()
{
    MoveView([](TDataSet* view) { view->Prior(); });
}

void TTavrDBTable::NetFirst()
{
    MoveView([](TDataSet* view) { view->First(); });
}

void TTavrDBTable::NetLast()
{
    MoveView([](TDataSet* view) { view->Last(); });
}
