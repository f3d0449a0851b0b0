#pragma once
// The framework's editable tables. A TTavrDBTable edits one ERP record at a
// time through a working table of the session ("SELECT * FROM TMP_..."):
// six stored procedures of the table empty it, load a record into it, lock,
// delete, create and write it back; the user's edits stay in the cached
// updates until NetPost writes them (array statements, a batch at a time)
// and the post procedure copies the working table to the ERP tables. Beside
// the dataset state the table keeps a network state (inactive, browsing,
// editing, inserting one record).
//
// A document is one TTavrDBMasterTable (its header) with TTavrDBDetailTable
// line tables attached: the details open, close, edit, post and cancel with
// their master, and number new lines with negative temporary codes. The
// master checks the document against the ERP's validation rules before
// every post (TavrDBValidation.cpp) and, under switches, compares its
// values around a post and writes a debug dump (TavrDBTableDiag.cpp).
#include "framework/data/DataState.h"
#include "framework/data/TavrDBTypes.h"
#include "platform/db/DbQuery.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ITavrDBTableView;
class TDataSource;
class TFieldDataLink;
class TLocalSQLMod;
class TTavrDBDetailTable;
class TTavrDBSQLTable;
class TTavrDBStoredProc;
class TTavrSQLConnection;
class QRect;
class QWidget;

// --- process-wide switches of the tables (DataState) -------------------------

// Read at start-up from marker files beside the executable (InitDataUnit):
// "SkipFastApplyUpdates.dat" absent: cached updates go as array statements;
// "OldCommitUpdate.dat": on Oracle the change log is committed right after an
// apply, and masters do not commit pending changes before a refresh;
// "TestNetPost.dat": masters compare their values around every post.
inline bool& FastApplyUpdates = DataState.FastApplyUpdates;
inline bool& OldCommitUpdate = DataState.OldCommitUpdate;
inline bool& TestNetPost = DataState.TestNetPost;
// A host may suppress the Before/After network events and validation.
inline bool& SuppressNetEvents = DataState.SuppressNetEvents;
// Procedures are bound to the connection again at every open (a host switch).
inline bool& ReloadTableProcs = DataState.ReloadTableProcs;
// Masters write a debug dump of the document before every post.
inline bool& TablesDebugMode = DataState.TablesDebugMode;
// The working period shown in the debug dump, set by a host.
inline std::function<QString()>& WorkPeriodText = DataState.WorkPeriodText;
// Upper-cased names of the tables being edited, kept while a host sets it.
inline QStringList*& EditedTables = DataState.EditedTables;
// Group of the current user (the code is CurrentUserCode, TavrUserRights.h).
inline int& CurrentUserGroup = DataState.CurrentUserGroup;

// --- the six per-table procedures ---------------------------------------------

enum TTavrDBTableSPTypes { tspGOTO, tspCLEAR, tspLOCK, tspDELETE, tspINSERT, tspPOST };
struct TTavrDBTableSPStruc {
    const char* SPName;
    int SPParamCount;
};
extern const std::array<TTavrDBTableSPStruc, 6> TableSPStruc;

// Extra fields a table's OnAddFields asks for at open.
class TFieldDefList {
public:
    void AddField(const QString& fieldName, TFieldType fieldType, int size, int precision);
    int Count() const { return int(FItems.size()); }
    const TFieldDef& operator[](int i) const { return FItems[i]; }

private:
    QList<TFieldDef> FItems;
};

class TTavrDBTable : public TDBQuery {
    Q_OBJECT
    friend class TTavrDBMasterTable;
    Q_PROPERTY(bool ModuleOpen MEMBER FModuleOpen)
    Q_PROPERTY(int TableID MEMBER FTableID)
    Q_PROPERTY(int Level READ Level WRITE SetLevel)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString NumeTabla READ NumeTabla)
    Q_PROPERTY(bool AutoNumbering READ AutoNumbering WRITE SetAutoNumbering)
    Q_PROPERTY(QString AutoNumberingFieldName READ AutoNumberingFieldName WRITE SetAutoNumberingFieldName)
    Q_PROPERTY(int MaxCachedChanges MEMBER FMaxCachedChanges)
public:
    using TNetStateChangeEvent = std::function<void(QObject* sender, TTavrDBNetState oldState, TTavrDBNetState state)>;
    using TTavrDBAddFieldsEvent = std::function<void(TFieldDefList& fieldList)>;
    using TRemotePostRecord = std::function<void(QObject* sender, TTavrDBStoredProc* originalStoredProc, qint64& lastID)>;
    using TRemoteRefreshRecord = std::function<void(QObject* sender, qint64 lastID)>;

    explicit TTavrDBTable(QObject* owner = nullptr);
    ~TTavrDBTable() override;

    // --- events ---
    TTavrDBAddFieldsEvent OnAddFields;
    TDataSetNotifyEvent OnCreateIndex;
    TNetStateChangeEvent OnNetStateChange;
    TDataSetNotifyEvent BeforeNetRefresh, AfterNetRefresh, BeforeNetEdit, AfterNetEdit, BeforeNetPost, AfterNetPost;
    TDataSetNotifyEvent BeforeNetDelete, AfterNetDelete, BeforeNetCancel, AfterNetCancel, BeforeNetAppend, AfterNetAppend;
    // With RemotePostRecord set: replaces the post procedure, and is told
    // the master code before every reload.
    TRemotePostRecord OnRemotePostRecord;
    TRemoteRefreshRecord OnRemoteRefreshRecord;

    // --- public fields ---
    TTavrDBEditMode EditMode;
    // The table is some table's TblExtensie or TblExtensieSec.
    bool isCustomTable = false;
    // A reload runs.
    bool inNetRefresh = false;
    // Locking only marks the record locked.
    bool SkipLockRecord = false;
    bool RemotePostRecord = false;
    // Document type of the table (validation of its extension fields).
    int TipDocTbl = 0;
    // The master's data source of a detail and the field it takes from it.
    TDataSource* DataSource = nullptr;
    QString MasterFields;
    // Saved clone settings and which clones existed.
    QString FCloneIndexname, FCloneFilter, FClone1Indexname, FClone1Filter;
    bool FCloneFiltered = false, FClone1Filtered = false, FCloneAlocat = false, FClone1Alocat = false;

    // --- state ---
    TTavrDBNetState NetState() const { return FNetState; }
    virtual void SetNetState(TTavrDBNetState value);
    bool Editing() const { return FNetState == dsNetInsert || FNetState == dsNetEdit; }
    // The stored level, or the master dataset's level + 1 (-1 when unknown).
    int Level() const;
    void SetLevel(int value) { FLevel = value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& value);
    // The table name without schema and "TMP_"; empty for a name without "TMP_".
    QString NumeTabla() const;
    bool AutoNumbering() const { return FAutoNumbering; }
    void SetAutoNumbering(bool value);
    QString AutoNumberingFieldName() const { return FAutoNumberingFieldName; }
    void SetAutoNumberingFieldName(const QString& value);
    QString PackageName() const { return FPackageName; }
    void SetPackageName(const QString& value) { FPackageName = value; }
    bool IsLocked() const { return FIsLocked; }
    qint64 LastRecId() const { return FLastRecId; }
    qint64 MasterRecord() const { return GetMasterRecord(); }
    bool Changed() { return GetChanged(); }
    bool ObjectChanged() const { return GetObjectChanged(); }
    unsigned ParentFormIdent() const;
    QObject* CurrentEditForm() const;

    // --- the view whose current record the table edits ---
    QObject* CurrentView() const { return FCurrentView.data(); }
    // Raises when the object is not a view a table can follow.
    void SetCurrentView(QObject* value);
    void ClearCurrentView();
    TDataSet* CurrentViewDataset() const { return FCurrentViewDataset.data(); }
    ITavrDBTableView* View() const;

    // --- extension tables (validated with the document) ---
    TTavrDBTable* TblExtensie() const { return FTblExtensie; }
    void SetTblExtensie(TTavrDBTable* value);
    TTavrDBTable* TblExtensieSec() const { return FTblExtensieSec; }
    void SetTblExtensieSec(TTavrDBTable* value);

    // --- cursor clones, made on first use ---
    TMemTable* Clone();
    TMemTable* Clone1();
    void SaveStateClone();
    void ReleaseClone();
    void RealocaClone();
    void RestoreStateClone();

    // --- procedures ---
    QString GetStoredProcName(TTavrDBTableSPTypes index) const;
    void SetStoredProcName(TTavrDBTableSPTypes index, const QString& value);
    TTavrDBStoredProc* StoredProc(TTavrDBTableSPTypes index) const { return FSQLProcs[index].get(); }
    // The key under which the server locks the record.
    QString LockKey() const;

    // Opens the table without loading a record (for NetAppend).
    void OpenForAppend();
    // The reconcile handler of the cached updates: drops the failed change
    // and tells the user.
    void ApplyUpdatesError(TDataSet* dataSet, const EDatabaseError& error, TUpdateStatus updateKind,
                           TReconcileAction& action);

    // --- network operations ---
    virtual void NetEdit();
    virtual void NetPost();
    virtual void NetDelete();
    virtual void NetCancel();
    virtual void NetAppend();
    virtual void NetNext();
    virtual void NetPrev();
    virtual void NetFirst();
    virtual void NetLast();
    virtual void NetRefresh();
    // Writes the cached updates to the working table.
    virtual void NetUpdateRecord();
    virtual bool IsEOF() const;
    virtual bool IsBOF() const;

    // --- the record procedures ---
    virtual void LoadProcParams();
    virtual void ClearTable();
    virtual void LockRecord(bool fakeLock);
    virtual void UnlockRecord();
    virtual void DeleteRecord();
    virtual void PostRecord();
    virtual void NewRecord();

protected:
    void DoBeforeOpen() override;
    void InternalOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoAfterPost() override;
    void CheckActive() const override;

    virtual void BeforeTableOpen() = 0;
    virtual void AfterTableOpen() = 0;
    virtual void CloneAfterInsert(TDataSet* dataSet);
    virtual void BindGotoParams();
    virtual void BindClearParams();
    virtual void BindLockParams();
    virtual void BindInsertParams();
    virtual void BindDeleteParams();
    virtual void BindPostParams();
    virtual bool GetChanged();
    virtual bool GetObjectChanged() const;
    virtual qint64 GetMasterRecord() const;
    virtual void DoPostDetails() {}
    virtual void DoDeleteDetails() {}
    virtual void DoCancelDetails() {}
    virtual void DoLockDetails(bool) {}
    virtual void DoUnlockDetails() {}
    virtual void PostPendingEdit();
    virtual void DetailsOpened() {}
    // Shows none of the record: neither its values nor, of a master, its lines.
    virtual void EmptyDocument();

    // The connection of the table as the framework's connection (raises without one).
    TTavrSQLConnection* TableConnection() const;
    // Runs work in a transaction of its own on PostgreSQL (committed, or
    // rolled back when it raises).
    void InPgTransaction(const std::function<void()>& work);
    // Names one procedure and prepares it (the binders' common part).
    TTavrDBStoredProc& BindProc(TTavrDBTableSPTypes index);
    void FireNetEvent(const TDataSetNotifyEvent& event);
    // Empties a working table: a failure stops the operation with a clear
    // error, since a table that keeps another record's rows would be
    // written back into the wrong document.
    void RunClearing(const QString& what, const std::function<void()>& work);
    void MoveView(const std::function<void(TDataSet*)>& move);

    bool inAppend = false;
    bool FInsidePost = false;
    bool FIsLocked = false;
    qint64 FLastRecId = 0;

private:
    void AddRequestedFields();
    void OpenFailed();
    void UndoOpenPrefix();
    void FastApply(const QString& tableName, TTavrSQLConnection* conn, bool& ok);
    bool ApplyPhase(TUpdateRecordType kind, const QString& tableName, TTavrSQLConnection* conn);

    bool FModuleOpen = false;
    int FTableID = 0;
    QPointer<QObject> FCurrentView;
    QPointer<TDataSet> FCurrentViewDataset;
    TTavrDBNetState FNetState = dsNetInactive;
    int FLevel = -1;
    QString FPackageName;
    bool FAutoNumbering = false;
    QString FAutoNumberingFieldName = QStringLiteral("AutoNumbering");
    bool FAlreadyLoaded = false;
    int FMaxCachedChanges = 0;
    bool FOpenForAppend = false;
    // From the end of the open preparation until the network state is set.
    bool FOpening = false;
    std::array<std::unique_ptr<TTavrDBStoredProc>, 6> FSQLProcs;
    TMemTable* FClone = nullptr;
    TMemTable* FClone1 = nullptr;
    QPointer<TTavrDBTable> FTblExtensie;
    QPointer<TTavrDBTable> FTblExtensieSec;
    mutable QString FNumeTabla;
    QString FTableName;
    // What the open put in front of the table name (Oracle), taken off at close.
    QString FOpenPrefix;
};

// The validation's provider tables and the SQL it runs (TavrDBValidation.cpp).
struct TValidationRun;

class TTavrDBMasterTable : public TTavrDBTable {
    Q_OBJECT
    Q_PROPERTY(QString ClearTempsName MEMBER FClearTempsName)
public:
    using TTavrDBValidatePostEvent = std::function<void(QObject* sender, bool& canPost)>;

    explicit TTavrDBMasterTable(QObject* owner = nullptr);
    ~TTavrDBMasterTable() override;

    TTavrDBValidatePostEvent OnValidatePost;
    // The detail that holds the document's lines.
    QPointer<TTavrDBDetailTable> MainDetail;
    // After NetPost: the posted record is no longer the view's current one.
    bool CurrCodeIsLost = false;
    // The next cancel confirmation is skipped.
    bool SkipCancelMess = false;
    // Marker delimiters of the validation SQL.
    QString markStart, markStop;

    QString ClearTempsName() const { return FClearTempsName; }
    void SetClearTempsName(const QString& value) { FClearTempsName = value; }

    // --- details ---
    void AddDetail(TTavrDBDetailTable* item);
    void RemoveDetail(int index);
    void RemoveDetail(TTavrDBDetailTable* value);
    void ReleaseDetail(int index);
    void ReleaseDetail(TTavrDBDetailTable* value);
    TTavrDBDetailTable* GetDetail(int index) const;
    int DetailCount() const { return int(FDetails.size()); }
    void OpenDetails();
    void CloseDetails();
    void EditDetails();
    void PostDetails();
    void DeleteDetails();
    void CancelDetails();
    void LockDetails();
    void UnlockDetails();
    void RefreshDetailsClone();
    void ClearDetails();
    void RefreshDetails();
    bool GlobalChanged();
    bool IsEmpty() const { return IsEOF() && IsBOF(); }

    // Inside NetPost the dataset's own post; anywhere else NetPost.
    void Post() override;

    void SetNetState(TTavrDBNetState value) override;
    void NetEdit() override;
    void NetPost() override;
    void NetNext() override;
    void NetPrev() override;
    void NetFirst() override;
    void NetLast() override;
    void NetRefresh() override;
    void ClearTable() override;
    void NewRecord() override;
    bool IsEOF() const override;
    bool IsBOF() const override;

    // --- validation of the document (TavrDBValidation.cpp) ---
    // Checks the document; when a check fails, shows why and aborts silently.
    void ValidateExtensii();
    // Runs one rule row of the rule editor; shows " SQL OK!" on success.
    void TestSQLValidare(TDataSet* cfgActions);
    // The rows of the document's SQL actions with that code; mesaj gets the
    // action's message ("?" when none matched). The caller owns the table.
    TMemTable* CursorFromDesignSQL(int aActionID, QString& mesaj);
    // Records the markers of an SQL text in ReplaceFldList.
    void FilterFieldsToReplaceFldList(const QString& sql);
    void ResetReplaceFldList();
    void ResetLocalSQLMod();
    // Per dataset of the document, the upper-cased fields its rules use.
    const QList<QPair<QPointer<TTavrDBTable>, QStringList>>& ReplaceFldList();
    TLocalSQLMod* LocalSQLMod();

    // --- diagnostics (TavrDBTableDiag.cpp) ---
    void SaveTestPostValues();
    void CompareTestPostValues();
    // The debug dump, appended to lines, or written to the trace window when null.
    void BuildDebugDump(bool canPost, const QString& moment, QStringList* lines);
    void SaveDebugDump(const QString& moment, const QString& fileName);

protected:
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void InternalRefresh() override;
    void BeforeTableOpen() override {}
    void AfterTableOpen() override {}
    bool GetChanged() override;
    bool GetObjectChanged() const override;
    qint64 GetMasterRecord() const override;
    void DoPostDetails() override { PostDetails(); }
    void DoDeleteDetails() override { DeleteDetails(); }
    void DoCancelDetails() override { CancelDetails(); }
    void DoLockDetails(bool) override { LockDetails(); }
    void DoUnlockDetails() override { UnlockDetails(); }
    void DetailsOpened() override;
    void EmptyDocument() override;

private:
    friend struct TValidationRun;
    QList<QPointer<TTavrDBDetailTable>> FDetails;
    QString FClearTempsName;
    std::unique_ptr<QList<QPair<QPointer<TTavrDBTable>, QStringList>>> FReplaceFldList;
    std::unique_ptr<TLocalSQLMod> FLocalSQLMod;
};

class TTavrDBDetailTable : public TTavrDBTable {
    Q_OBJECT
    friend class TTavrDBMasterTable;
public:
    using TTavrDBMasterChanged = std::function<void(QObject* sender, qint64 cod)>;

    explicit TTavrDBDetailTable(QObject* owner = nullptr);
    ~TTavrDBDetailTable() override;

    TTavrDBMasterChanged OnMasterChange;
    // Free reference for the host.
    TTavrDBTable* RecMasterTable = nullptr;

    TTavrDBMasterTable* MasterTable() const { return FMasterTable; }
    virtual void SetMasterTable(TTavrDBMasterTable* value);
    // The next temporary code of a new line: -1, -2, ...
    int NextPKValue() { return --FPKValue; }

    void NetEdit() override;
    void NetPost() override;
    void NetDelete() override {}
    void NetCancel() override;
    void NetAppend() override {}
    void NetNext() override {}
    void NetPrev() override {}
    void NetFirst() override {}
    void NetLast() override {}
    void NetRefresh() override;
    void LoadProcParams() override;
    void LockRecord(bool) override {}
    void UnlockRecord() override {}
    void DeleteRecord() override {}
    void PostRecord() override {}
    void NewRecord() override {}

protected:
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoAfterInsert() override;
    void DoBeforeRefresh() override;
    void InternalRefresh() override;
    void DoAfterRefresh() override;
    void InternalEdit() override;
    void InternalInsert() override;
    void BeforeTableOpen() override {}
    void AfterTableOpen() override {}
    void CloneAfterInsert(TDataSet* dataSet) override;
    bool GetObjectChanged() const override;
    qint64 GetMasterRecord() const override;

private:
    // The clones as they were before a refresh, with their index and filter.
    void RemakeClones();
    void CheckMasterEditing();
    void InitNewLine(TDataSet* dataSet);
    void RenumberLines();

    QPointer<TTavrDBMasterTable> FMasterTable;
    int FPKValue = 0;
    bool FLoadedOnce = false;
};

// Asks whether to write or drop the changes of a master before the
// navigator moves on: True when it may go on.
bool ConfirmPostOrCancel(TDataSet* dataSet);
// Asks whether to drop the changes of a master: True when they were dropped.
bool ConfirmCancel(TDataSet* dataSet);

// Starting an edit from a data-aware control or grid: False when editing
// did not start; the user then gets a hint at the control, pointing to the
// form toolbar's "BEdit" button.
bool EditDataLink(TFieldDataLink* link);
bool EditField(TField* field, QWidget* control);
// Closes and reopens the dataset on the same record number.
void ReopenKeepRecNo(TDataSet* dataSet);
// The timed stop-mark hint of the core services (ticks of 200 ms, the
// button it refers to, the area of the control), installed by the program.
inline std::function<void(int ticks, QObject* button, const QRect& area)>& ShowTimeMessageHook =
    DataState.ShowTimeMessageHook;
