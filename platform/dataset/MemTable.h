#pragma once
// TMemTable: a dataset whose records live in memory (a TRecordStore). It adds
// named indexes and index field lists, key searches, ranges, filters,
// cursor clones over shared records, copying from another dataset, saving to
// and loading from a file (MemTableFile.h), and the change log that cached
// updates are built on.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/KeySamples.h"
#include "platform/dataset/RecordSequence.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class TRecordStore;
enum class TStoreChange;

// What a reader asks of a file's fields: the reason it refuses them (a
// message naming the file), empty when they will do.
using TMemTableFieldCheck = std::function<QString(const TFieldDefs& Defs)>;

enum TCopyDataSetOption { coStructure = 1, coRestart = 2, coAppend = 4 };
Q_DECLARE_FLAGS(TCopyDataSetOptions, TCopyDataSetOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCopyDataSetOptions)

class TMemTable : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
public:
    explicit TMemTable(QObject* owner = nullptr);
    ~TMemTable() override;

    // Opens an empty table with FieldDefs (made from the persistent fields
    // when there are none). Open does the same.
    void CreateDataSet();
    // Drops every record; the structure stays. Refused while another cursor
    // over the records edits one (as are a load and CancelUpdates).
    void EmptyDataSet();
    // Copies another dataset: coStructure takes its fields (the table is
    // re-created), coRestart starts from its first record, coAppend appends
    // its records. The source ends on the record it was on.
    void CopyDataSet(TDataSet* source, TCopyDataSetOptions options = {coStructure, coRestart, coAppend});
    // Shows the records of another open memory table through a cursor of its
    // own (index, filter, range, position); changes through either are seen
    // by both. keepSettings takes the source's index, filter and range;
    // reset starts at the first record instead of the source's current one.
    void CloneCursor(TMemTable* source, bool reset = false, bool keepSettings = false);

    // The file format is described in MemTableFile.h. A file that cannot be
    // read raises EDatabaseError and leaves the table empty (open with its
    // old structure when it was open), never half-loaded; a load while
    // another cursor over the records edits one is refused. With check, a
    // file whose fields it refuses raises its reason before any record is
    // read.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName, const TMemTableFieldCheck& check = {});
    QByteArray SaveToBytes() const;
    void LoadFromBytes(const QByteArray& bytes, const QString& sourceName = QString(),
                       const TMemTableFieldCheck& check = {});

    // --- indexes ---
    TIndexDefs& IndexDefs() { return FIndexDefs; }
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = {},
                  const QString& descFields = QString(), const QString& caseInsFields = QString());
    void DeleteIndex(const QString& name);
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    // "A;B:D;C:N": ":D" descending, ":N" without regard to case, ":A" ascending.
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    // Fields of the current order (empty for the natural order).
    QList<TField*> IndexFields() const;

    // --- keys and ranges, on the fields of the current order ---
    void SetKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const QVariantList& keyValues);
    void FindNearest(const QVariantList& keyValues);
    // The position FindNearest goes to, without going there (-1: no records).
    int NearestPosition(const QVariantList& keyValues) const;
    // Shows only records whose leading index fields lie between the two
    // keys, both included (fewer values than fields compare a prefix).
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void CancelRange();
    bool RangeActive() const { return FRangeActive; }

    // --- change log ---
    // Keeps what changed since the last CommitUpdates (inserted, modified,
    // deleted records with their old values).
    bool CachedUpdates() const;
    void SetCachedUpdates(bool value);
    TUpdateStatus UpdateStatus() const;
    int ChangeCount() const;
    bool UpdatesPending() const { return ChangeCount() > 0; }
    void CommitUpdates();
    void CancelUpdates();

    // The records themselves (shared with clones); null while closed.
    std::shared_ptr<TRecordStore> Store() const { return FStore; }
    // Bytes used by the records, their texts and this cursor's order.
    size_t MemoryUsed() const;

protected:
    // Runs after CommitUpdates and CancelUpdates changed the change log; a
    // descendant that shows records by their change follows it here.
    virtual void ChangeLogChanged() {}
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(FView.size()); }
    qint64 InternalRecordAt(int position) const override;
    // Final: fields read the store directly (SetRecordStore), so a
    // descendant's reading of its own would not be asked.
    QVariant InternalGetValue(qint64 record, const TField& field) const final;
    int InternalPost(bool inserting, int insertPosition) override;
    void InternalDelete(int position) override;
    void InternalRefresh() override;
    TBookmark InternalGetBookmark(int position) const override;
    int InternalBookmarkPosition(const TBookmark& bookmark) const override;
    void InternalPrepareCursor() override;
    void FilterChanged() override;
    int LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                     TLocateOptions options) const override;

protected:
    // Records the store added at the end of its natural order from first on
    // (a fetch) join this cursor's view in their places, without building it
    // again; the other cursors over the store build theirs.
    void AddToView(quint32 first);
    // Empties the store, every cursor over it told (EmptyDataSet without
    // its checks, for a descendant about to fill it anew).
    void DropRecords();
    // Refuses what would drop or replace records while another cursor over
    // the store edits one: "Cannot <what> while another cursor edits ...".
    // Given a record, only while another cursor edits that one.
    void CheckNoOtherCursorEdits(const QString& what, qint64 record = -1) const;

private:
    friend class TRecordStore;
    struct TSortKey {
        int Column;
        bool Descending;
        bool CaseInsensitive;
        bool NullsLast;
    };

    void StoreChanged(TStoreChange change, quint32 record);
    void SetOrder(const QString& indexName, const QString& fieldNames);
    std::vector<TSortKey> SortKeysFor(const QString& indexName, const QString& fieldNames) const;
    void BuildView();
    bool InView(quint32 record) const;
    int CompareRecords(quint32 a, quint32 b) const;
    // The order of a sorted view: the index fields, then the record number.
    bool SortsBefore(quint32 a, quint32 b) const;
    int PlaceInView(quint32 record, int unsortedPosition);
    int CompareToKey(quint32 record, const QVariantList& key, bool prefix, int count = -1) const;
    int LowerBound(const QVariantList& key, bool prefix, int count = -1) const;
    int LowerBound(std::span<const TStoreKey> ready, bool prefix) const;
    // A view large enough and sorted on a text first, whose searches samples serve.
    // Views of at least so many records sorted on a text keep samples.
    static constexpr size_t kSampledViewSize = 1024;
    bool SampledView() const;
    bool SamplesServe(size_t keyValues) const;
    void ViewChanged();
    void ViewInsert(size_t position, quint32 record);
    void ViewErase(size_t position);
    // Answers the record at position.
    qint64 ReadAhead(int position, int step) const;
    int PositionOf(quint32 record) const;
    qint64 CurrentRecord() const;
    QVariantList ConvertIndexKey(const QVariantList& values) const;
    const QVariant* const* RecordValues(qint64 record);
    void AdoptStore(std::shared_ptr<TRecordStore> store);
    // Before and after this cursor replaces the records with others (a
    // load, a copy with its structure): the other cursors over the old ones
    // follow it to the new ones, or close when their fields differ.
    std::vector<QPointer<TMemTable>> OtherCursors() const;
    void TakeAlong(const std::vector<QPointer<TMemTable>>& cursors);
    void ChangedByThisCursor(TStoreChange change, quint32 record = 0);

    std::shared_ptr<TRecordStore> FStore;
    std::shared_ptr<TRecordStore> FPendingStore;
    // The records this cursor shows, in its order. A sorted view is ordered
    // on the index fields and then the record number, so every record has
    // one place a binary search finds; an unsorted one follows the natural
    // order, and FViewAscending says whether its record numbers grow.
    TRecordSequence FView;
    bool FViewAscending = true;
    // Positions by record, for an unsorted view whose numbers do not grow.
    mutable std::vector<int> FPositions;
    mutable bool FPositionsValid = false;
    // The position read last: reading the next (or the one before) asks
    // for the records further on ahead of time.
    mutable int FReadAt = -1;
    // The store's text arrangement this view's order made (0 for none):
    // while it stands, a walk finds the texts one after the other and asks
    // ahead for the slots alone.
    quint32 FTextsArrangedAs = 0;
    bool TextsInViewOrder() const { return FTextsArrangedAs != 0 && FTextsArrangedAs == FStore->TextArrangement(); }
    // Samples of a large sorted view's first key texts for searches on one
    // text (see KeySamples.h), made with the view and following its records
    // in and out.
    TKeySamples FSamples;
    // Where the record another cursor is about to change was in this view.
    int FUpdatingAt = -1;
    std::vector<int> FColumnField;
    TIndexDefs FIndexDefs;
    QString FIndexName;
    QString FIndexFieldNames;
    std::vector<TSortKey> FSortKeys;
    bool FRangeActive = false;
    QVariantList FRangeStart;
    QVariantList FRangeEnd;
    bool FCachedUpdates = false;
    // What a post writes, by column: the edit buffer's values where a field
    // shows the column, else the stored ones (kept in FStoredValues).
    std::vector<const QVariant*> FPostValues;
    std::vector<QVariant> FStoredValues;
};
