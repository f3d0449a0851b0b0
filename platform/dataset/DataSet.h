#pragma once
// TDataSet: the cursor over records that fields, data sources, grids and
// data-aware controls work with. It keeps the state machine (inactive,
// browse, edit, insert, set key), the events, the fields and the edit
// buffer; where the records live is left to a descendant.
//
// How a descendant plugs in
// -------------------------
// A descendant supplies the records through the protected Internal* hooks:
//   InternalOpen      fill FieldDefs (when the program gave none) and load the
//                     data; the core then makes the default fields (or binds
//                     the persistent ones) by calling BindFields.
//   InternalPrepareCursor
//                     the fields and the filter are ready: build the order
//                     the cursor shows.
//   InternalClose     drop the data.
//   InternalRecordCount / InternalRecordAt
//                     how many records the cursor shows (after filter and
//                     range) and an opaque handle for the record at a
//                     0-based position, in the cursor's order.
//   InternalGetValue  read a record: one field of the record with that handle.
//   SetRecordStore    optional: a descendant whose handles are the records of
//                     a TRecordStore names it, and the fields then read the
//                     stored records' values from it directly (a walk reads
//                     every field of every record; the hook's QVariant and
//                     its calls were most of a read), InternalGetValue
//                     serving the rest.
//   InternalPost      write the edit buffer (BufferValue) as a new record or
//                     over the current one; returns the record's position.
//   InternalDelete    remove the record at a position.
//   InternalRefresh   read the data again.
//   InternalGetBookmark / InternalBookmarkPosition
//                     a bookmark for a position and back (-1: no longer there).
//   FilterChanged     the filter text, Filtered or OnFilterRecord changed;
//                     test records with RecordAccepted.
// A descendant's destructor calls Destroying() first, while its hooks still
// work. TMemTable implements the hooks over a compact record store with
// indexes, ranges and filters. A database query derives from TMemTable:
// it overrides InternalOpen to set FieldDefs from the result and append the
// rows (AppendRecord, or the store directly), and InternalPost /
// InternalDelete to write to the server before (or, with cached updates,
// instead of) calling the memory table's own, whose change log keeps each
// record's TUpdateStatus.
//
// Everything runs on the user interface thread; nothing here locks.
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

#include <QList>
#include <QObject>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TDataSource;
class TFilterExpression;
class TRecordStore;

// The fields of a dataset in order; names compare without regard to case.
class TFields {
public:
    int Count() const { return int(FList.size()); }
    TField* operator[](int i) const { return FList[i]; }
    TField* Fields(int i) const { return FList[i]; }
    int IndexOf(const TField* field) const { return FList.indexOf(const_cast<TField*>(field)); }
    TField* FindField(const QString& name) const;
    QList<TField*>::const_iterator begin() const { return FList.begin(); }
    QList<TField*>::const_iterator end() const { return FList.end(); }

private:
    friend class TDataSet;
    friend class TField; // a renamed field tells its list
    void Changed() { ++FChanges; }
    QList<TField*> FList;
    // Counts the changes of the list and of its fields' names: what a name
    // finds holds while it stays the same.
    quint64 FChanges = 0;
};

class TDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
    using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    // --- life ---
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool value);
    TDataSetState State() const { return FState; }

    // --- navigation ---
    void First();
    void Last();
    // Inline: a walk steps here at every record. Browsing with no one to
    // tell of the step (no data source, no scroll handler) and a record
    // after the current one, the step is only the move; every other step
    // goes through MoveBy.
    void Next()
    {
        if (FState == dsBrowse && FDataSources.isEmpty() && !BeforeScroll && !AfterScroll && !FEof &&
            FCurrent + 1 < InternalRecordCount()) {
            FBof = false;
            ++FCurrent;
            FCalcRow = -2;
            FDisplayOverride = -1;
            // The read context of the new record, made here once for the
            // reads of all its fields.
            FReadStore = FRecordStore;
            FReadSlot = nullptr;
            if (FRecordStore)
                FReadRecord = quint32(InternalRecordAt(FCurrent));
            return;
        }
        MoveBy(1);
    }
    void Prior() { MoveBy(-1); }
    // Moves up to distance records; returns how many it moved.
    int MoveBy(int distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty() const;
    // 1-based number of the current record in the cursor's order; 0 when
    // there is none (empty, or a record being inserted).
    int RecNo() const;
    void SetRecNo(int value);
    int RecordCount() const;

    // --- editing ---
    void Edit();
    void Insert();
    void Append();
    // Virtual: a framework table routes a post made anywhere else through
    // its own network post.
    virtual void Post();
    void Cancel();
    void Delete();
    // Appends (inserts) a record with these values for the first fields, posted.
    void AppendRecord(const QVariantList& values);
    void InsertRecord(const QVariantList& values);
    bool Modified() const { return FModified; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    virtual bool CanModify() const { return !FReadOnly; }
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    // Makes data-aware controls write their pending text into the fields.
    void UpdateRecord();
    void Refresh();

    // --- controls ---
    // Nesting: controls hear nothing until as many EnableControls as
    // DisableControls came; then they get one data-set-changed notice.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- bookmarks ---
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void GotoBookmark(const TBookmark& bookmark);
    void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
    // False when the record was deleted or is outside the filter or range.
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Order of two bookmarks in the cursor (-1, 0, 1); an empty one sorts first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // --- searching ---
    // keyValues is one value or a QVariantList for several key fields.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The result field values (one value, or a QVariantList) of the first
    // matching record, without moving; a null QVariant when none matches.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- fields ---
    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    TField* FindField(const QString& name) const { return FFields.FindField(name); }
    TField* FieldByName(const QString& name) const;
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    // Values of "A;B" (one value or a QVariantList); writes need edit state.
    QVariant FieldValues(const QString& names) const;
    void SetFieldValues(const QString& names, const QVariant& values);
    // Persistent fields were given by the program (they survive Close).
    bool DefaultFields() const { return FDefaultFields; }

    // --- filter ---
    QString Filter() const { return FFilterText; }
    // Raises EDatabaseError on a text that does not parse (the old one stays).
    void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions value);
    // Setting the handler re-filters an open, filtered dataset.
    void SetOnFilterRecord(TFilterRecordEvent handler);
    const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }

    // --- events ---
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord, OnCalcFields;

    // --- used by fields, data sources and links ---
    QVariant GetFieldValue(const TField* field) const;
    // The record store a read of the field answers from, with the record
    // in it (its column is the field's FieldNo less one); null where the
    // value comes from elsewhere (a calculated field, an edit buffer, a
    // key being set, no record) or the descendant names no store. Inline:
    // fields read every value of a walk through it.
    const TRecordStore* StoredValue(const TField* field, quint32& record) const
    {
        if (!FRecordStore || field->FieldNo() < 1)
            return nullptr;
        const qint64 stored = StoredRecordOf(field);
        record = quint32(stored);
        return stored >= 0 ? FRecordStore : nullptr;
    }
    // The same for a stored field of this dataset's own (FieldNo above 0,
    // not calculated), which a field asks for at every read: while the
    // dataset browses its current record, the store and the record kept
    // since the last move (the read context) answer with one test, the
    // rest goes through ReadContextNow.
    const TRecordStore* ReadContext(quint32& record) const
    {
        const TRecordStore* store = FReadStore ? FReadStore : ReadContextNow();
        Q_ASSERT(!FReadStore || ReadContextHolds());
        record = FReadRecord;
        return store;
    }
    // The read context as it stands, null when there is none (it is not
    // made here): a field whose read plan is of that store reads at once.
    const TRecordStore* HeldReadContext(quint32& record) const
    {
        Q_ASSERT(!FReadStore || ReadContextHolds());
        record = FReadRecord;
        return FReadStore;
    }
    // The slot of the read context's record, kept by the first read of it
    // for the others (null: not yet); a store whose slots move lets it go
    // (KeepReadSlot(nullptr)) in every cursor over it.
    const quint8* HeldReadSlot() const { return FReadSlot; }
    void KeepReadSlot(const quint8* slot) const { FReadSlot = slot; }
    void SetFieldValue(TField* field, const QVariant& value);
    QVariant GetOldFieldValue(const TField* field) const;
    void DataEvent(TDataEvent event, qintptr info)
    {
        if (event == deFieldChange || event == deDataSetChange || event == deDataSetScroll || event == deLayoutChange)
            FCalcRow = -2;
        // A dataset walked with no control on it tells no one, at once.
        if (FDisableCount > 0 || !FDataSources.isEmpty())
            TellDataSources(event, info);
    }
    // The rows a grid can paint: the records plus the one being inserted.
    int DisplayCount() const;
    // The row of the current record among them (-1 when there is none).
    int DisplayIndex() const;
    // Makes field reads answer from another row without moving or any
    // event; -1 (or the current row) goes back to the current record.
    void SetDisplayRecord(int displayIndex);
    void AddField(TField* field);
    void RemoveField(TField* field);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);

protected:
    // Steps around opening, closing and refreshing for descendants that add
    // their own; each raises the matching event.
    virtual void DoBeforeOpen() { DoEvent(BeforeOpen); }
    virtual void DoAfterOpen() { DoEvent(AfterOpen); }
    virtual void DoBeforeClose() { DoEvent(BeforeClose); }
    virtual void DoAfterClose() { DoEvent(AfterClose); }
    virtual void DoBeforeRefresh() { DoEvent(BeforeRefresh); }
    virtual void DoAfterRefresh() { DoEvent(AfterRefresh); }
    virtual void DoAfterInsert() { DoEvent(AfterInsert); }
    virtual void DoAfterPost() { DoEvent(AfterPost); }

    virtual void InternalOpen() = 0;
    virtual void InternalPrepareCursor() {}
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    virtual qint64 InternalRecordAt(int position) const = 0;
    virtual QVariant InternalGetValue(qint64 record, const TField& field) const = 0;
    // The store whose record numbers InternalRecordAt hands out, or null
    // (see StoredValue); its values must be what InternalGetValue answers.
    void SetRecordStore(const TRecordStore* store)
    {
        FRecordStore = store;
        ForgetReadContext();
        ForgetReadPlans();
    }
    // inserting: a new record, which was shown at insertPosition; otherwise
    // the current record. Returns the record's position afterwards (-1 when
    // the cursor no longer shows it).
    virtual int InternalPost(bool inserting, int insertPosition) = 0;
    virtual void InternalDelete(int position) = 0;
    virtual void InternalRefresh() {}
    virtual TBookmark InternalGetBookmark(int position) const = 0;
    virtual int InternalBookmarkPosition(const TBookmark& bookmark) const = 0;
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalCancel() {}
    virtual void FilterChanged() {}
    // Position of the first record whose key fields match, or -1; scans
    // unless a descendant knows better (an index). The fields and values
    // stay the caller's: a search makes no list of them.
    virtual int LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                             TLocateOptions options) const;
    // A search's reads of calculated fields in records other than the
    // current one: what OnCalcFields makes of the record shown at a
    // position, as a grid shows it (no event, no move). When it goes, the
    // record shown and the calculated values already made are as before,
    // also when the handler raised. A handler that closes the dataset or
    // changes its records or their order fails the search, and one that
    // searches by calculated fields is refused (see Value).
    class TCalculatedReads {
    public:
        explicit TCalculatedReads(const TDataSet& dataSet) : FDataSet(const_cast<TDataSet&>(dataSet)) {}
        // Inline: a search by stored keys alone, the usual one, only asks
        // whether anything was saved.
        ~TCalculatedReads()
        {
            if (FSaved)
                Restore();
        }
        TCalculatedReads(const TCalculatedReads&) = delete;
        TCalculatedReads& operator=(const TCalculatedReads&) = delete;
        QVariant Value(int position, const TField& field);

    private:
        struct TSaved {
            int Shown;
            int CalcRow;
            QVariantList CalcValues;
            quint64 Closes;
            quint64 OrderChanges;
            TDataSetState State;
        };
        void Restore();
        // The records at the positions weighed are not those the search
        // began with: some were added, taken away or moved, or a record
        // being inserted (by the handler) shifts the rows after it.
        bool RecordsChanged() const
        {
            return FDataSet.FOrderChanges != FSaved->OrderChanges || FDataSet.FState != FSaved->State;
        }
        TDataSet& FDataSet;
        std::optional<TSaved> FSaved;
    };
    // A key field's value in the record at position for a search: a
    // stored one as the record holds it, a calculated one through reads.
    QVariant SearchValue(TCalculatedReads& reads, int position, qint64 record, const TField& field) const
    {
        return field.FieldKind() == fkCalculated ? reads.Value(position, field) : InternalGetValue(record, field);
    }

    // Called first by a descendant's destructor: closes without firing the
    // dataset's events (their handlers may be gone already); data sources
    // still hear that it closed.
    void Destroying();
    // Makes the default fields from FieldDefs, or binds the persistent ones.
    void BindFields();
    // Values of the edit buffer, for InternalPost.
    const QVariant& BufferValue(const TField* field) const;
    // Whether the record passes Filter and OnFilterRecord (true unless Filtered).
    bool RecordAccepted(qint64 record) const;
    bool FilterActive() const { return FFiltered && (FFilterExpression || FOnFilterRecord); }
    // Moves to a position with the scroll events, as a search does.
    void GotoPosition(int position);
    // After the descendant reordered or re-read its records: go to the
    // record (by position) and tell the controls.
    void Resync(int position);
    int CurrentPosition() const { return FCurrent; }
    void SetState(TDataSetState state);
    // Virtual: a descendant may refuse more states than a closed one.
    virtual void CheckActive() const;
    void CheckBrowseState() const;
    // Values set to fields while in the set-key state (by field index).
    const QVariantList& KeyBuffer() const { return FKeyValues; }
    void BeginSetKey();
    void EndSetKey();
    // The stored record a read of the field answers from; -1 when the value
    // comes from elsewhere (a buffer, the calculated values, no record).
    qint64 StoredRecordOf(const TField* field) const
    {
        // A field is one of this dataset's exactly when it names it as its own.
        if (field->DataSet() != this || field->FieldKind() == fkCalculated)
            return -1;
        // Browsing the current record, the most common read.
        if (FReadStore) {
            Q_ASSERT(ReadContextHolds());
            return FReadRecord;
        }
        return StoredRecordNow();
    }
    // The records' order changed (a record put in or taken out, the order
    // made anew or another one shown): the record of the read context may
    // stand elsewhere now.
    void OrderChanged() const
    {
        ForgetReadContext();
        ++FOrderChanges;
    }

private:
    void TellDataSources(TDataEvent event, qintptr info);
    // StoredRecordOf without a read context: makes one when browsing the
    // current record.
    qint64 StoredRecordNow() const;
    // ReadContext without one: makes it when it may be, else answers as
    // StoredValue does.
    const TRecordStore* ReadContextNow() const;
    // StoredRecordOf in every state but browsing the current record.
    qint64 StoredRecordElsewhere() const;
    // Everything that changes the record a read answers from (a move, a
    // state, another row shown, the records or their order, the store, a
    // calculation or a filter that may do any of these) lets the read
    // context go; it is made again at the next read.
    void ForgetReadContext() const { FReadStore = nullptr; }
    // The fields' read plans (see TField) are of a store and of the fields'
    // numbers in it: a new store, or the fields bound anew, lets them go
    // (another store may come at the address of one freed).
    void ForgetReadPlans();
    // Whether the read context is the current record's as browsing reads
    // it (checked by the debug build at every read that trusts it).
    bool ReadContextHolds() const;
    void DoEvent(const TDataSetNotifyEvent& event) { if (event) event(this); }
    void OpenCursor();
    void CloseCursor();
    void BeginInsertAppend(bool append);
    void InitEditBuffer(bool fromCurrent);
    void CheckRequiredFields();
    void ClearBuffers();
    void CalcFields() const;
    void MoveTo(int position);
    int ReadPosition() const;
    bool Editing() const { return FState == dsEdit || FState == dsInsert; }
    QList<TField*> FieldList(const QString& names) const;
    // The same for a search's few key fields, made without an allocation.
    using TKeyFields = QVarLengthArray<TField*, 4>;
    TKeyFields KeyFields(const QString& names) const;
    // KeyFields for Locate and Lookup, which name the same key fields call
    // after call: the last answer is kept while the fields and their names
    // stay as they were, and a search reads it in place, held till the
    // search ends. A search that finds it held (one a handler started
    // while another ran) makes its own list: it must neither change the
    // list the other reads nor let it go.
    struct TSearchKeys {
        TKeyFields Own;
        std::span<TField* const> Fields;
        bool* Held = nullptr;
        TSearchKeys() = default;
        TSearchKeys(const TSearchKeys&) = delete;
        TSearchKeys& operator=(const TSearchKeys&) = delete;
        ~TSearchKeys()
        {
            if (Held)
                *Held = false;
        }
    };
    void SearchKeyFields(const QString& names, TSearchKeys& keys);
    struct TKeyFieldsMemo {
        // The names' characters themselves: a QString made over a caller's
        // buffer (fromRawData) would share that buffer, which may go first.
        QVarLengthArray<QChar, 32> Names;
        TKeyFields Fields;
        quint64 Changes = 0;
        bool Held = false;
    };
    void CompileFilter();
    void ChangeFilter(bool always, const std::function<void()>& change);
    // Lets go of the default fields (they leave Fields) when there are any.
    void FreeDefaultFields();

    TFields FFields;
    TKeyFieldsMemo FKeyFieldsMemo;
    TFieldDefs FFieldDefs;
    TDataSetState FState = dsInactive;
    int FCurrent = -1;
    const TRecordStore* FRecordStore = nullptr;
    // The read context: while the dataset browses its current record, the
    // store (FRecordStore) and the record in it its stored fields answer
    // from, kept between reads (a walk reads several fields at each
    // record); null when a read must find its record first.
    mutable const TRecordStore* FReadStore = nullptr;
    mutable quint32 FReadRecord = 0;
    mutable const quint8* FReadSlot = nullptr;
    int FInsertPosition = -1;
    int FDisplayOverride = -1;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    bool FReadOnly = false;
    bool FDefaultFields = false;
    // The default fields, which the dataset made and owns; Fields lists them.
    std::vector<std::unique_ptr<TField>> FOwnedFields;
    bool FInNewRecord = false;
    int FDisableCount = 0;
    TDataSetState FDisabledState = dsInactive;
    bool FLayoutChangedWhileDisabled = false;
    QVariantList FEditValues;
    QVariantList FKeyValues;
    mutable QVariantList FCalcValues;
    mutable int FCalcRow = -2;
    // FCalcRow of the values of the record a filter weighs, which may stand
    // in no row (-2: none calculated, -1: no record).
    static constexpr int kFilterCalcRow = -3;
    mutable bool FCalculating = false;
    // How many times the dataset was closed, and its records or their order
    // changed: a search whose calculation did either sees the positions it
    // weighs no longer hold.
    quint64 FCloses = 0;
    mutable quint64 FOrderChanges = 0;
    int FCalcFieldCount = 0;
    mutable qint64 FFilterRecord = -1;
    mutable TDataSetState FStateBeforeFilter = dsInactive;
    QList<TDataSource*> FDataSources;
    QString FFilterText;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    std::unique_ptr<TFilterExpression> FFilterExpression;
    TFilterRecordEvent FOnFilterRecord;
};
