#include "platform/dataset/MemTable.h"
#include "platform/AtomicFile.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTableFile.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/Values.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <type_traits>

TMemTable::TMemTable(QObject* owner) : TDataSet(owner) {}

TMemTable::~TMemTable()
{
    Destroying();
}

// --- opening and closing -----------------------------------------------------------

void TMemTable::CreateDataSet()
{
    Close();
    Open();
}

void TMemTable::InternalOpen()
{
    if (FPendingStore) {
        AdoptStore(std::move(FPendingStore));
        return;
    }
    if (FieldDefs().Count() == 0) {
        for (TField* f : Fields()) {
            if (f->FieldKind() == fkCalculated)
                continue;
            TFieldDef& def = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
            def.Precision = f->Precision();
            def.Kind = f->FieldKind();
        }
    }
    if (FieldDefs().Count() == 0)
        DatabaseError(QStringLiteral("Missing field definitions"), this);
    auto store = std::make_shared<TRecordStore>(FieldDefs());
    store->SetLogChanges(FCachedUpdates);
    AdoptStore(std::move(store));
}

void TMemTable::AdoptStore(std::shared_ptr<TRecordStore> store)
{
    FStore = std::move(store);
    FStore->Attach(this);
    SetRecordStore(FStore.get());
}

void TMemTable::InternalPrepareCursor()
{
    FColumnField.assign(size_t(FStore->ColumnCount()), -1);
    for (int i = 0; i < Fields().Count(); ++i)
        if (Fields()[i]->FieldNo() > 0)
            FColumnField[size_t(Fields()[i]->FieldNo() - 1)] = i;
    FSortKeys = SortKeysFor(FIndexName, FIndexFieldNames);
    BuildView();
}

void TMemTable::InternalClose()
{
    if (FStore)
        FStore->Detach(this);
    FStore.reset();
    SetRecordStore(nullptr);
    FView.Clear();
    FPositions.clear();
    ViewChanged();
    FColumnField.clear();
    FSortKeys.clear();
    FRangeActive = false;
}

void TMemTable::EmptyDataSet()
{
    CheckActive();
    // Every cursor's edit goes with the records, not only this one's: a
    // clone left editing a record that is gone would post it past the end
    // of the emptied store. Ended rather than refused (as a refresh, a load
    // or cancelling the changes are): no record it edits is left to post
    // to, and a document that failed to load must empty its lines whatever
    // a grid's clone was doing.
    for (TMemTable* cursor : std::vector<TMemTable*>(FStore->Cursors()))
        if (cursor->State() == dsInsert || cursor->State() == dsEdit)
            cursor->Cancel();
    DropRecords();
}

void TMemTable::DropRecords()
{
    FStore->Clear();
    FView.Clear();
    ChangedByThisCursor(TStoreChange::Reset);
    Resync(0);
}

// Another cursor's edit is posted by its record's number: records dropped
// under it (emptied, changes cancelled, a load that fails) leave it naming
// none, its post reading past its emptied view or writing onto another row.
void TMemTable::CheckNoOtherCursorEdits(const QString& what, qint64 record) const
{
    if (!FStore)
        return;
    const std::vector<TMemTable*>& cursors = FStore->Cursors();
    if (std::any_of(cursors.begin(), cursors.end(), [this, record](const TMemTable* cursor) {
            return cursor != this && cursor->State() == dsEdit && (record < 0 || cursor->CurrentRecord() == record);
        }))
        DatabaseError(QStringLiteral("Cannot %1 while another cursor edits %2: post or cancel it first")
                          .arg(what, record < 0 ? QStringLiteral("a record") : QStringLiteral("it")),
                      this);
}

// --- reading and writing records -------------------------------------------------------

QVariant TMemTable::InternalGetValue(qint64 record, const TField& field) const
{
    return FStore->Value(quint32(record), field.FieldNo() - 1);
}

qint64 TMemTable::InternalRecordAt(int position) const
{
    // A step that reads ahead answers from there: the usual step of a walk
    // over a small table then keeps no frame.
    if (position != FReadAt) {
        const int from = FReadAt;
        FReadAt = position;
        if ((position == from + 1 || position == from - 1) && !FStore->SlotsStayCached())
            return ReadAhead(position, position - from);
    }
    return FView[size_t(position)];
}

// Records of a sorted view lie anywhere in memory, so a walk would wait for
// each slot and then for its texts in turn: the slot of the record sixteen
// steps on and the texts of the one eight steps on are asked for now (its
// slot came meanwhile), and are there when the walk arrives. Not asked for
// a small table, whose slots stay in the processor's caches.
qint64 TMemTable::ReadAhead(int position, int step) const
{
    const qint64 slotAt = qint64(position) + 16 * step;
    const qint64 textAt = qint64(position) + 8 * step;
    const qint64 size = qint64(FView.size());
    if (slotAt >= 0 && slotAt < size)
        FStore->PrefetchSlot(FView[size_t(slotAt)]);
    if (textAt >= 0 && textAt < size && !TextsInViewOrder())
        FStore->PrefetchTexts(FView[size_t(textAt)]);
    return FView[size_t(position)];
}

// The values a post writes: the edit buffer, and for columns without a
// field the stored value. The buffers serve every post.
const QVariant* const* TMemTable::RecordValues(qint64 record)
{
    const size_t columns = size_t(FStore->ColumnCount());
    FPostValues.resize(columns);
    FStoredValues.resize(columns);
    for (size_t c = 0; c < columns; ++c) {
        const int f = FColumnField[c];
        if (f >= 0) {
            FPostValues[c] = &BufferValue(Fields()[f]);
        } else {
            FStoredValues[c] = record >= 0 ? FStore->Value(quint32(record), int(c)) : QVariant();
            FPostValues[c] = &FStoredValues[c];
        }
    }
    return FPostValues.data();
}

int TMemTable::InternalPost(bool inserting, int insertPosition)
{
    if (inserting) {
        const quint32 record = FStore->Add(RecordValues(-1));
        std::vector<quint32>& order = FStore->Order();
        const bool inMiddle = FSortKeys.empty() && insertPosition >= 0 && size_t(insertPosition) < FView.size();
        const auto before = inMiddle ? std::find(order.begin(), order.end(), FView[size_t(insertPosition)]) : order.end();
        const bool appended = before == order.end();
        order.insert(before, record);
        bool visible = false;
        try {
            visible = InView(record);
        } catch (...) {
            // A failing filter handler: the insert did not happen, so posting again adds one record.
            FStore->Remove(record);
            throw;
        }
        const int position = visible ? PlaceInView(record, insertPosition) : -1;
        // Other cursors place a record added at the end of the natural order; one added
        // in its middle has no place they could find without reading the whole order.
        ChangedByThisCursor(appended ? TStoreChange::Added : TStoreChange::Reset, record);
        return position;
    }
    const int position = CurrentPosition();
    const quint32 record = FView[size_t(position)];
    const QVariant* const* values = RecordValues(record);
    FStore->NotifyChanged(this, TStoreChange::Updating, record);
    ViewErase(size_t(position));
    try {
        FStore->Update(record, values);
    } catch (...) {
        // Nothing was written: the record goes back where it was.
        ViewInsert(size_t(position), record);
        ChangedByThisCursor(TStoreChange::Updated, record);
        throw;
    }
    bool visible = false;
    try {
        visible = InView(record);
    } catch (...) {
        // A failing filter handler: the record stays in view, in its new place.
        PlaceInView(record, position);
        ChangedByThisCursor(TStoreChange::Updated, record);
        throw;
    }
    const int at = visible ? PlaceInView(record, position) : -1;
    ChangedByThisCursor(TStoreChange::Updated, record);
    return at;
}

// Puts a record that belongs to the view in its place: by the order for a
// sorted view, at the given position for an unsorted one. Returns it.
int TMemTable::PlaceInView(quint32 record, int unsortedPosition)
{
    size_t position = 0;
    if (FSortKeys.empty()) {
        position = size_t(qBound(0, unsortedPosition, int(FView.size())));
        if (FViewAscending)
            FViewAscending = (position == 0 || FView[position - 1] < record) &&
                             (position == FView.size() || record < FView[position]);
    } else {
        position = FView.PartitionPoint([&](quint32 r) { return SortsBefore(r, record); });
    }
    ViewInsert(position, record);
    return int(position);
}

// The view gains or loses a record one by one: its samples follow.
void TMemTable::ViewInsert(size_t position, quint32 record)
{
    FView.Insert(position, record);
    FSamples.Inserted(*FStore, FView, position);
    ViewChanged();
    // A view that grew to be sampled one record at a time gets its samples then.
    if (FSamples.Empty() && FView.size() == kSampledViewSize && SampledView())
        FSamples.Build(*FStore, FView, FSortKeys.front().Column);
}

void TMemTable::ViewErase(size_t position)
{
    FView.Erase(position);
    FSamples.Erased(*FStore, FView, position);
    ViewChanged();
}

void TMemTable::AddToView(quint32 first)
{
    for (quint32 record = first; record < FStore->SlotCount(); ++record) {
        if (FStore->IsLive(record) && InView(record))
            PlaceInView(record, int(FView.size()));
    }
    // The other cursors over the store show the records too, each in its
    // view built once: told record by record, each would resync (and its
    // controls repaint) at every one.
    if (first < FStore->SlotCount())
        ChangedByThisCursor(TStoreChange::Reset);
}

void TMemTable::InternalDelete(int position)
{
    const quint32 record = FView[size_t(position)];
    // Deleted under another cursor's edit, the record would leave that
    // cursor on the next row, its post written over it (or past the last).
    CheckNoOtherCursorEdits(QStringLiteral("delete the record"), record);
    FStore->Remove(record);
    ViewErase(size_t(position));
    ChangedByThisCursor(TStoreChange::Removed, record);
}

void TMemTable::InternalRefresh()
{
    BuildView();
    // A descendant refreshes by reading its records anew: the other
    // cursors over them, left with their views, would name records that
    // are gone or are now other rows.
    ChangedByThisCursor(TStoreChange::Reset);
}

// The record the cursor is on, -1 on none (an empty view included).
qint64 TMemTable::CurrentRecord() const
{
    const int position = CurrentPosition();
    return position >= 0 && size_t(position) < FView.size() ? qint64(FView[size_t(position)]) : -1;
}

void TMemTable::ChangedByThisCursor(TStoreChange change, quint32 record)
{
    ViewChanged();
    FStore->NotifyChanged(this, change, record);
}

void TMemTable::ViewChanged()
{
    FPositionsValid = false;
    OrderChanged();
    // Samples of a view assigned anew serve no more.
    if (!FSamples.Empty() && !FSamples.Serve(FView))
        FSamples.Clear();
}

// Another cursor over the same records changed them: Updating comes before
// the record's values change, the others after.
void TMemTable::StoreChanged(TStoreChange change, quint32 record)
{
    if (!Active())
        return;
    if (change == TStoreChange::Updating) {
        FUpdatingAt = PositionOf(record);
        return;
    }
    const int position = CurrentPosition();
    const qint64 current = CurrentRecord();
    switch (change) {
    case TStoreChange::Reset:
    case TStoreChange::Updating:
        BuildView();
        break;
    case TStoreChange::Added:
        if (InView(record))
            PlaceInView(record, int(FView.size()));
        break;
    case TStoreChange::Updated: {
        const int was = FUpdatingAt;
        FUpdatingAt = -1;
        if (was >= 0)
            ViewErase(size_t(was));
        if (!InView(record))
            break;
        if (!FSortKeys.empty() || was >= 0) {
            // Its place in the natural order did not change.
            PlaceInView(record, was);
        } else if (FViewAscending) {
            PlaceInView(record, int(FView.PartitionPoint([record](quint32 r) { return r < record; })));
        } else {
            BuildView();
        }
        break;
    }
    case TStoreChange::Removed: {
        const int at = PositionOf(record);
        if (at >= 0)
            ViewErase(size_t(at));
        break;
    }
    }
    const bool live = current >= 0 && FStore->IsLive(quint32(current));
    int now = live ? PositionOf(quint32(current)) : -1;
    // The record this cursor edits, changed by another so that it leaves
    // this view, stays in it until the edit ends: the edit is posted by
    // position, and would land on the row that took its place.
    if (now < 0 && live && State() == dsEdit)
        now = PlaceInView(quint32(current), position);
    Resync(now >= 0 ? now : position);
}

// --- order, filter and range -----------------------------------------------------------

bool TMemTable::InView(quint32 record) const
{
    if (FRangeActive && (CompareToKey(record, FRangeStart, false) < 0 || CompareToKey(record, FRangeEnd, false) > 0))
        return false;
    return RecordAccepted(record);
}

void TMemTable::BuildView()
{
    const std::vector<quint32>& order = FStore->Order();
    if (!FRangeActive && !FilterActive() && FSortKeys.empty()) {
        // The natural order as it is, without a copy of it on the way.
        FViewAscending = std::is_sorted(order.begin(), order.end());
        FView.Assign(order);
        ViewChanged();
        return;
    }
    std::vector<quint32> view;
    if (!FRangeActive && !FilterActive()) {
        view = order;
    } else {
        for (quint32 record : order)
            if (InView(record))
                view.push_back(record);
    }
    FViewAscending = std::is_sorted(view.begin(), view.end());
    if (!FSortKeys.empty() && !FViewAscending)
        std::sort(view.begin(), view.end());  // equal keys keep the order the records were added in
    if (FSortKeys.size() == 1) {
        const TSortKey& key = FSortKeys.front();
        FStore->SortOnColumn(view, key.Column, key.CaseInsensitive, key.Descending, key.NullsLast);
    } else if (!FSortKeys.empty()) {
        std::stable_sort(view.begin(), view.end(), [this](quint32 a, quint32 b) { return CompareRecords(a, b) < 0; });
    }
    // A large sorted view of most of the records has their texts laid out
    // in its order: walking it then reads texts from one place after the
    // other instead of waiting on a far-off one at every record.
    constexpr size_t kArrangedViewSize = 1 << 15;
    FTextsArrangedAs = 0;
    if (!FSortKeys.empty() && view.size() >= kArrangedViewSize && 2 * view.size() >= order.size())
        FTextsArrangedAs = FStore->ArrangeTexts(view);
    FView.Assign(view);
    ViewChanged();
    // Sorted on a text, a large view keeps its samples from the start, so
    // that its first searches cost what the later ones do.
    if (SampledView())
        FSamples.Build(*FStore, FView, FSortKeys.front().Column);
}

bool TMemTable::SampledView() const
{
    return !FSortKeys.empty() && FView.size() >= kSampledViewSize && FStore->Kind(FSortKeys.front().Column) == vkText;
}

int TMemTable::CompareRecords(quint32 a, quint32 b) const
{
    for (const TSortKey& key : FSortKeys) {
        int c = FStore->Compare(a, b, key.Column, key.CaseInsensitive);
        if (c == 0)
            continue;
        if (key.NullsLast && (FStore->IsNull(a, key.Column) || FStore->IsNull(b, key.Column)))
            c = -c;
        return key.Descending ? -c : c;
    }
    return 0;
}

bool TMemTable::SortsBefore(quint32 a, quint32 b) const
{
    const int c = CompareRecords(a, b);
    return c != 0 ? c < 0 : a < b;
}

namespace {
std::span<const QVariant> Values(const QVariantList& list) { return {list.constData(), size_t(list.size())}; }

// The leading count values of key (all with -1, at most one per sort key),
// taken out of their QVariants once for comparing.
template <typename SortKeys>
TReadyKey ReadyKey(const TRecordStore& store, const SortKeys& sortKeys, std::span<const QVariant> key, int count)
{
    const size_t n = std::min(count < 0 ? key.size() : size_t(count), sortKeys.size());
    TReadyKey ready(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k)
        store.MakeKey(sortKeys[k].Column, key[k], ready[qsizetype(k)]);
    return ready;
}

// A search's order of texts (see TKeySamples::LowerBound) for an ASCII key
// in an ascending order that heeds case and puts nulls first.
struct TAsciiOrder {
    using TAfter = TAsciiOrder;
    // The key's bytes and the key itself, for texts that are not all ASCII.
    QByteArrayView Key;
    const QStringView* Text = nullptr;
    bool Prefix = false;
    // The key's head, for the steps among the samples: texts order by their
    // bytes here (one not all ASCII against an ASCII key as well, its UTF-8
    // and its UTF-16 ordering alike). The rest of AfterShared has a stale
    // one, which only the samples read.
    TKeySamples::THead KeyHead = TKeySamples::THead::Of(Key.data(), size_t(Key.size()));

    // Always inline: asked at every step of a search, and left out of line
    // it was a call a step with the key reread from memory.
    Q_ALWAYS_INLINE int operator()(const TStoredText* text, bool whole) const
    {
        if (!text)
            return -1;
        bool shorter = false;
        int c = text->Ascii ? CompareAsciiToKey(*text, Key, false, Prefix, whole ? nullptr : &shorter)
                            : CompareStoredText(*text, *Text, Qt::CaseSensitive, Prefix, whole ? nullptr : &shorter);
        if (shorter)
            return 0;
        if (c == 0 && !whole && !Prefix)
            c = 1;
        return c;
    }
    // Texts that all begin with shared (ASCII) order by those bytes where the
    // key differs in them; where the key begins with them and goes on, by
    // their bytes after them against the rest of the key. A key that ends
    // within them takes the general way (the texts' own lengths decide).
    bool AfterShared(const TStoredText& shared, int& side, TAsciiOrder& rest) const
    {
        if (!shared.Ascii)
            return false;
        side = CompareBytesInline(shared.Data, Key.data(), std::min(shared.Size, Key.size()));
        if (side != 0)
            return true;
        if (Key.size() <= shared.Size)
            return false;
        rest = *this;
        rest.Key = Key.sliced(shared.Size);
        return true;
    }
};

// Orders a record against a ready key; prefix lets the last text value
// match longer texts that begin with it.
template <typename SortKeys>
int CompareToReady(const TRecordStore& store, const SortKeys& sortKeys, quint32 record,
                   std::span<const TStoreKey> key, bool prefix)
{
    const size_t n = key.size();
    for (size_t k = 0; k < n; ++k) {
        const auto& sortKey = sortKeys[k];
        const TStoreKey& value = key[k];
        int c = store.CompareKey(record, sortKey.Column, value, sortKey.CaseInsensitive, prefix && k == n - 1);
        if (c == 0)
            continue;
        if (sortKey.NullsLast && (store.IsNull(record, sortKey.Column) || value.Invalid))
            c = -c;
        return sortKey.Descending ? -c : c;
    }
    return 0;
}
} // namespace

// Orders a record against the leading index fields; prefix lets the last
// text value match longer texts that begin with it.
int TMemTable::CompareToKey(quint32 record, const QVariantList& key, bool prefix, int count) const
{
    return CompareToReady(*FStore, FSortKeys, record, ReadyKey(*FStore, FSortKeys, Values(key), count), prefix);
}

int TMemTable::LowerBound(const QVariantList& key, bool prefix, int count) const
{
    if (FView.empty())
        return 0;
    // The key leaves its QVariants once, not at every probe.
    return LowerBound(ReadyKey(*FStore, FSortKeys, Values(key), count), prefix);
}

int TMemTable::LowerBound(std::span<const TStoreKey> ready, bool prefix) const
{
    if (!SamplesServe(ready.size()))
        return int(FView.PartitionPoint(
            [&](quint32 record) { return CompareToReady(*FStore, FSortKeys, record, ready, prefix) < 0; }));
    // Texts and their leading parts in the order of the view, as
    // CompareToReady orders records. A part orders its text as it does
    // itself, unless it begins the key (the rest of the text decides); one
    // equal to the key stands for a longer text, after it (equal for a
    // prefix search, which reads only as much as the key has).
    const TSortKey& sortKey = FSortKeys.front();
    const TStoreKey& value = ready.front();
    // The usual search, chosen once for the call: an ASCII key in an
    // ascending order that heeds case and puts nulls first, compared
    // without asking at every step what the key and the order are.
    if (!value.Null && value.Ascii && !sortKey.CaseInsensitive && !sortKey.Descending && !sortKey.NullsLast)
        return int(FSamples.LowerBound(
            *FStore, FView, TAsciiOrder{QByteArrayView(value.Latin1.data(), value.Latin1.size()), &value.Text, prefix}));
    return int(FSamples.LowerBound(*FStore, FView, [&](const TStoredText* text, bool whole) {
        bool shorter = false;
        int c = CompareTextToKey(text, value, sortKey.CaseInsensitive, prefix, whole ? nullptr : &shorter);
        if (shorter)
            return 0;
        if (c == 0 && !whole && !prefix)
            c = 1;
        if (sortKey.NullsLast && (!text || value.Invalid))
            c = -c;
        return sortKey.Descending ? -c : c;
    }));
}

// Samples serve a search on one value of the text first key of a large
// view: made with the view, they follow its records in and out.
bool TMemTable::SamplesServe(size_t keyValues) const
{
    return keyValues == 1 && SampledView() && FSamples.Serve(FView);
}

// A sorted view and an unsorted one whose numbers grow are searched; any
// other keeps a table of positions until it changes.
int TMemTable::PositionOf(quint32 record) const
{
    if (!FSortKeys.empty() || FViewAscending) {
        const size_t at = FSortKeys.empty() ? FView.PartitionPoint([record](quint32 r) { return r < record; })
                                            : FView.PartitionPoint([&](quint32 r) { return SortsBefore(r, record); });
        return at < FView.size() && FView[at] == record ? int(at) : -1;
    }
    if (!FPositionsValid) {
        FPositions.assign(FStore->SlotCount(), -1);
        for (size_t i = 0; i < FView.size(); ++i)
            FPositions[FView[i]] = int(i);
        FPositionsValid = true;
    }
    return record < FPositions.size() ? FPositions[record] : -1;
}

std::vector<TMemTable::TSortKey> TMemTable::SortKeysFor(const QString& indexName, const QString& fieldNames) const
{
    std::vector<TSortKey> keys;
    auto column = [this](const QString& name) {
        const int c = FieldDefs().IndexOf(name);
        if (c < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(name), this);
        return c;
    };
    if (!indexName.isEmpty()) {
        const TIndexDef* def = FIndexDefs.Find(indexName);
        if (!def)
            DatabaseError(QStringLiteral("Index '%1' not found").arg(indexName), this);
        const QStringList desc = SplitFieldNames(def->DescFields);
        const QStringList caseIns = SplitFieldNames(def->CaseInsFields);
        for (const QString& name : SplitFieldNames(def->Fields))
            keys.push_back({column(name),
                            def->Options.testFlag(ixDescending) || desc.contains(name, Qt::CaseInsensitive),
                            def->Options.testFlag(ixCaseInsensitive) || caseIns.contains(name, Qt::CaseInsensitive),
                            def->Options.testFlag(ixNullsLast)});
        return keys;
    }
    for (const QString& part : SplitFieldNames(fieldNames)) {
        const int colon = part.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? part : part.left(colon).trimmed();
        const QString flags = colon < 0 ? QString() : part.mid(colon + 1).trimmed().toUpper();
        for (QChar f : flags)
            if (f != QLatin1Char('A') && f != QLatin1Char('D') && f != QLatin1Char('N'))
                DatabaseError(QStringLiteral("Invalid index field option in '%1'").arg(part), this);
        keys.push_back({column(name), flags.contains(QLatin1Char('D')), flags.contains(QLatin1Char('N')), false});
    }
    return keys;
}

void TMemTable::SetOrder(const QString& indexName, const QString& fieldNames)
{
    if (Active()) {
        CheckBrowseMode();
        std::vector<TSortKey> keys = SortKeysFor(indexName, fieldNames);
        const qint64 record = CurrentRecord();
        FIndexName = indexName;
        FIndexFieldNames = fieldNames;
        FSortKeys = std::move(keys);
        FRangeActive = false;
        BuildView();
        Resync(record >= 0 ? PositionOf(quint32(record)) : 0);
        return;
    }
    FIndexName = indexName;
    FIndexFieldNames = fieldNames;
}

void TMemTable::SetIndexName(const QString& name)
{
    if (name.compare(FIndexName, Qt::CaseInsensitive) != 0 || !FIndexFieldNames.isEmpty())
        SetOrder(name, QString());
}

void TMemTable::SetIndexFieldNames(const QString& names)
{
    if (names != FIndexFieldNames || !FIndexName.isEmpty())
        SetOrder(QString(), names);
}

void TMemTable::AddIndex(const QString& name, const QString& fields, TIndexOptions options, const QString& descFields,
                         const QString& caseInsFields)
{
    if (name.trimmed().isEmpty() || SplitFieldNames(fields).isEmpty())
        DatabaseError(QStringLiteral("An index needs a name and fields"), this);
    TIndexDef& def = FIndexDefs.Add(name, fields, options);
    def.DescFields = descFields;
    def.CaseInsFields = caseInsFields;
    if (Active()) {
        try {
            SortKeysFor(name, QString());
        } catch (...) {
            FIndexDefs.Remove(name);
            throw;
        }
    }
}

void TMemTable::DeleteIndex(const QString& name)
{
    FIndexDefs.Remove(name);
    if (name.compare(FIndexName, Qt::CaseInsensitive) == 0)
        SetOrder(QString(), QString());
}

QList<TField*> TMemTable::IndexFields() const
{
    QList<TField*> fields;
    for (const TSortKey& key : FSortKeys) {
        const int f = FColumnField[size_t(key.Column)];
        if (f >= 0)
            fields << Fields()[f];
    }
    return fields;
}

void TMemTable::FilterChanged()
{
    BuildView();
    Resync(0);
    if (!IsEmpty())
        First();
}

// --- keys and ranges -------------------------------------------------------------------

QVariantList TMemTable::ConvertIndexKey(const QVariantList& values) const
{
    if (FSortKeys.empty())
        DatabaseError(QStringLiteral("No index currently active"), this);
    if (size_t(values.size()) > FSortKeys.size())
        DatabaseError(QStringLiteral("Too many key values: the index has %1 fields").arg(FSortKeys.size()), this);
    QVariantList key;
    for (int k = 0; k < values.size(); ++k) {
        const QVariant& v = values[k];
        const int f = FColumnField[size_t(FSortKeys[size_t(k)].Column)];
        if (!v.isValid() || v.isNull() || f < 0)
            key << QVariant();
        else
            key << (IsTextFieldType(Fields()[f]->DataType()) ? QVariant(v.toString()) : Fields()[f]->Convert(v));
    }
    return key;
}

void TMemTable::SetKey()
{
    BeginSetKey();
}

namespace {

// The key set in set-key state: the index fields up to the last one given.
QVariantList KeyFromBuffer(const QList<TField*>& indexFields, const QVariantList& buffer, const TFields& fields)
{
    QVariantList key;
    int last = -1;
    for (int k = 0; k < indexFields.size(); ++k) {
        key << buffer.value(fields.IndexOf(indexFields[k]));
        if (key.last().isValid())
            last = k;
    }
    return key.mid(0, last + 1);
}

} // namespace

bool TMemTable::GotoKey()
{
    if (State() != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in set key mode"), this);
    const QVariantList key = KeyFromBuffer(IndexFields(), KeyBuffer(), Fields());
    EndSetKey();
    return FindKey(key);
}

void TMemTable::GotoNearest()
{
    if (State() != dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in set key mode"), this);
    const QVariantList key = KeyFromBuffer(IndexFields(), KeyBuffer(), Fields());
    EndSetKey();
    FindNearest(key);
}

bool TMemTable::FindKey(const QVariantList& keyValues)
{
    CheckBrowseMode();
    const QVariantList key = ConvertIndexKey(keyValues);
    if (FView.empty())
        return false;
    // The key made ready once, for the search and the check of what it found.
    const TReadyKey ready = ReadyKey(*FStore, FSortKeys, Values(key), -1);
    const int position = LowerBound(ready, false);
    if (size_t(position) >= FView.size() || CompareToReady(*FStore, FSortKeys, FView[size_t(position)], ready, false) != 0)
        return false;
    GotoPosition(position);
    return true;
}

void TMemTable::FindNearest(const QVariantList& keyValues)
{
    CheckBrowseMode();
    if (const int position = NearestPosition(keyValues); position >= 0)
        GotoPosition(position);
}

int TMemTable::NearestPosition(const QVariantList& keyValues) const
{
    const QVariantList key = ConvertIndexKey(keyValues);
    if (FView.empty())
        return -1;
    return qMin(LowerBound(key, true), int(FView.size()) - 1);
}

void TMemTable::SetRange(const QVariantList& startValues, const QVariantList& endValues)
{
    CheckBrowseMode();
    FRangeStart = ConvertIndexKey(startValues);
    FRangeEnd = ConvertIndexKey(endValues);
    FRangeActive = true;
    BuildView();
    Resync(0);
    if (!IsEmpty())
        First();
}

void TMemTable::CancelRange()
{
    if (!FRangeActive)
        return;
    CheckBrowseMode();
    FRangeActive = false;
    const qint64 record = CurrentRecord();
    BuildView();
    Resync(record >= 0 ? PositionOf(quint32(record)) : 0);
}

// --- searching -------------------------------------------------------------------------

int TMemTable::LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                            TLocateOptions options) const
{
    // With the current order led by the first key field, search it
    // binarily and check the other keys on the records that match it.
    if (!FSortKeys.empty() && !keys.empty() && values[0].isValid() && keys[0]->FieldNo() > 0 &&
        FSortKeys[0].Column == keys[0]->FieldNo() - 1) {
        const bool text = IsTextFieldType(keys[0]->DataType());
        if (!text || FSortKeys[0].CaseInsensitive == options.testFlag(loCaseInsensitive)) {
            const bool prefix = text && options.testFlag(loPartialKey);
            // One key value made ready in place: a ready key's list was
            // a loop to build and one to take down, a search.
            TStoreKey value;
            FStore->MakeKey(FSortKeys[0].Column, values[0], value);
            const std::span<const TStoreKey> first(&value, 1);
            // An ASCII key against a text heeding case is weighed inline,
            // as the search weighs it (equal in any order, which only
            // turns unequal ones around); anything else as records compare.
            const int column = FSortKeys[0].Column;
            const bool ascii = FStore->Kind(column) == vkText && !value.Null && value.Ascii &&
                               !FSortKeys[0].CaseInsensitive;
            const TAsciiOrder order{QByteArrayView(value.Latin1.data(), value.Latin1.size()), &value.Text, prefix};
            const auto matchesFirst = [&](quint32 record) {
                if (!ascii)
                    return CompareToReady(*FStore, FSortKeys, record, first, prefix) == 0;
                TStoredText stored;
                const bool null = FStore->IsNull(record, column);
                return order(null ? nullptr : &(stored = FStore->Text(record, column)), true) == 0;
            };
            for (int pos = LowerBound(first, prefix); size_t(pos) < FView.size(); ++pos) {
                const quint32 record = FView[size_t(pos)];
                if (!matchesFirst(record))
                    break;
                bool match = true;
                if (keys.size() > 1) {
                    // A calculated key is read as the record shows it: the
                    // store has no column for it (read there, no record
                    // would match). Made here, the usual search by one key
                    // makes none.
                    TCalculatedReads calculated(*this);
                    for (size_t k = 1; k < keys.size() && match; ++k)
                        match = KeyMatches(SearchValue(calculated, pos, record, *keys[k]), values[k], options);
                }
                if (match)
                    return pos;
            }
            return -1;
        }
    }
    return TDataSet::LocateRecord(keys, values, options);
}

// --- bookmarks -------------------------------------------------------------------------

TBookmark TMemTable::InternalGetBookmark(int position) const
{
    const quint32 parts[2] = {FStore->Serial(), FView[size_t(position)]};
    return TBookmark(reinterpret_cast<const char*>(parts), sizeof parts);
}

int TMemTable::InternalBookmarkPosition(const TBookmark& bookmark) const
{
    if (bookmark.size() != 2 * sizeof(quint32))
        return -1;
    quint32 parts[2];
    std::memcpy(parts, bookmark.constData(), sizeof parts);
    if (parts[0] != FStore->Serial() || !FStore->IsLive(parts[1]))
        return -1;
    return PositionOf(parts[1]);
}

// --- copies, clones and files -------------------------------------------------------

void TMemTable::CopyDataSet(TDataSet* source, TCopyDataSetOptions options)
{
    if (!source || !source->Active())
        DatabaseError(QStringLiteral("Cannot copy from a closed dataset"), this);
    if (source == this)
        DatabaseError(QStringLiteral("Cannot copy a table into itself"), this);
    // The other cursors follow once the records are in: taken along before,
    // the source, when it is one of them (a clone), was read from the new
    // records, still empty, and the copy made none.
    std::vector<QPointer<TMemTable>> others;
    if (options.testFlag(coStructure)) {
        others = OtherCursors();
        Close();
        FieldDefs().Clear();
        for (TField* f : source->Fields()) {
            if (f->FieldKind() == fkCalculated)
                continue;
            TFieldDef& def = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
            def.Precision = f->Precision();
        }
        CreateDataSet();
    } else if (!Active()) {
        CreateDataSet();
    }
    CheckBrowseMode();
    if (!options.testFlag(coAppend)) {
        TakeAlong(others);
        return;
    }
    QList<TField*> from;
    for (int c = 0; c < FStore->ColumnCount(); ++c)
        from << source->FindField(FStore->FieldDefs()[c].Name);
    const TBookmark mark = source->GetBookmark();
    source->DisableControls();
    try {
        if (options.testFlag(coRestart))
            source->First();
        for (; !source->Eof(); source->Next()) {
            QVariantList values;
            for (int c = 0; c < FStore->ColumnCount(); ++c) {
                const int f = FColumnField[size_t(c)];
                const QVariant v = from[c] ? from[c]->Value() : QVariant();
                values << (v.isValid() && f >= 0 ? Fields()[f]->Convert(v) : v);
            }
            FStore->Order().push_back(FStore->Add(values));
        }
        if (source->BookmarkValid(mark))
            source->GotoBookmark(mark);
    } catch (...) {
        source->EnableControls();
        BuildView();
        ChangedByThisCursor(TStoreChange::Reset);
        Resync(0);
        TakeAlong(others);
        throw;
    }
    source->EnableControls();
    BuildView();
    ChangedByThisCursor(TStoreChange::Reset);
    Resync(0);
    TakeAlong(others);
}

void TMemTable::CloneCursor(TMemTable* source, bool reset, bool keepSettings)
{
    if (!source || !source->Active())
        DatabaseError(QStringLiteral("Cannot clone a closed dataset"), this);
    if (source == this)
        DatabaseError(QStringLiteral("Cannot clone a table's own cursor"), this);
    Close();
    FieldDefs() = source->FieldDefs();
    FIndexDefs = source->FIndexDefs;
    FIndexName.clear();
    FIndexFieldNames.clear();
    if (keepSettings) {
        FIndexName = source->FIndexName;
        FIndexFieldNames = source->FIndexFieldNames;
        SetFilterOptions(source->FilterOptions());
        SetFilter(source->Filter());
        SetOnFilterRecord(source->OnFilterRecord());
        SetFiltered(source->Filtered());
    }
    FPendingStore = source->FStore;
    Open();
    if (keepSettings && source->FRangeActive) {
        FRangeActive = true;
        FRangeStart = source->FRangeStart;
        FRangeEnd = source->FRangeEnd;
        BuildView();
        Resync(0);
    }
    const TBookmark mark = source->GetBookmark();
    if (!reset && BookmarkValid(mark))
        GotoBookmark(mark);
}

std::vector<QPointer<TMemTable>> TMemTable::OtherCursors() const
{
    std::vector<QPointer<TMemTable>> others;
    if (FStore)
        for (TMemTable* cursor : FStore->Cursors())
            if (cursor != this)
                others.emplace_back(cursor);
    return others;
}

// Left on the records this cursor let go, a clone showed rows the table no
// longer had, and its changes went to none. One of the same fields shows
// the new records, as after a refresh, in its own order, filter and range
// (an edit of a record gone ends); one whose fields the new records lack
// could only read wrong columns: it is closed, as a table whose records are
// gone is.
void TMemTable::TakeAlong(const std::vector<QPointer<TMemTable>>& cursors)
{
    for (const QPointer<TMemTable>& cursor : cursors) {
        if (!cursor || !cursor->Active() || cursor->FStore == FStore)
            continue;
        const bool range = cursor->FRangeActive;
        const QVariantList start = cursor->FRangeStart;
        const QVariantList end = cursor->FRangeEnd;
        cursor->Close();
        if (!Active() || !(cursor->FieldDefs() == FieldDefs()))
            continue;
        cursor->FPendingStore = FStore;
        cursor->Open();
        if (range) {
            cursor->FRangeActive = true;
            cursor->FRangeStart = start;
            cursor->FRangeEnd = end;
            cursor->BuildView();
            cursor->Resync(0);
        }
    }
}

QByteArray TMemTable::SaveToBytes() const
{
    CheckActive();
    return EncodeMemTable(*FStore);
}

void TMemTable::SaveToFile(const QString& fileName) const
{
    QString error;
    if (!WriteFileAtomic(fileName, SaveToBytes(), error))
        DatabaseError(QStringLiteral("Cannot write file '%1': %2").arg(fileName, error), this);
}

void TMemTable::LoadFromBytes(const QByteArray& bytes, const QString& sourceName, const TMemTableFieldCheck& check)
{
    // Whether the load fails, and empties the records under the edit, is
    // known only once it is read: refused before anything is.
    CheckNoOtherCursorEdits(QStringLiteral("load the table"));
    std::shared_ptr<TRecordStore> store;
    QString refused;
    try {
        store = DecodeMemTable(bytes, [&](const TFieldDefs& defs) {
            if (check)
                refused = check(defs);
            return refused.isEmpty();
        });
    } catch (const EDatabaseError& e) {
        if (Active())
            EmptyDataSet();
        const QString what = sourceName.isEmpty() ? QStringLiteral("table data") : QStringLiteral("'%1'").arg(sourceName);
        DatabaseError(QStringLiteral("Cannot load %1: %2").arg(what, e.Message()), this);
    }
    if (!store) {
        if (Active())
            EmptyDataSet();
        DatabaseError(refused, this);
    }
    store->SetLogChanges(FCachedUpdates);
    const std::vector<QPointer<TMemTable>> others = OtherCursors();
    Close();
    FieldDefs() = store->FieldDefs();
    FPendingStore = std::move(store);
    // An open that raised (an event handler) still lets the others go with
    // the records: left, they showed those the table had let go.
    try {
        Open();
    } catch (...) {
        TakeAlong(others);
        throw;
    }
    TakeAlong(others);
}

void TMemTable::LoadFromFile(const QString& fileName, const TMemTableFieldCheck& check)
{
    CheckNoOtherCursorEdits(QStringLiteral("load the table"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (Active())
            EmptyDataSet();
        DatabaseError(QStringLiteral("Cannot open file '%1': %2").arg(fileName, file.errorString()), this);
    }
    LoadFromBytes(file.readAll(), fileName, check);
}

// --- change log ------------------------------------------------------------------------

bool TMemTable::CachedUpdates() const
{
    return FCachedUpdates;
}

void TMemTable::SetCachedUpdates(bool value)
{
    FCachedUpdates = value;
    if (!FStore)
        return;
    if (!value)
        FStore->CommitChanges();
    FStore->SetLogChanges(value);
}

TUpdateStatus TMemTable::UpdateStatus() const
{
    if (State() == dsInsert)
        return usInserted;
    const int position = CurrentPosition();
    if (!FStore || position < 0)
        return usUnmodified;
    return FStore->UpdateStatus(quint32(InternalRecordAt(position)));
}

int TMemTable::ChangeCount() const
{
    return FStore ? int(FStore->ChangedRecords().size()) : 0;
}

void TMemTable::CommitUpdates()
{
    if (FStore)
        FStore->CommitChanges();
    ChangeLogChanged();
}

void TMemTable::CancelUpdates()
{
    CheckActive();
    // Cancelled, the inserted records go, the one another cursor edits with them.
    CheckNoOtherCursorEdits(QStringLiteral("cancel the changes"));
    Cancel();
    FStore->CancelChanges();
    BuildView();
    ChangedByThisCursor(TStoreChange::Reset);
    Resync(0);
    ChangeLogChanged();
}

size_t TMemTable::MemoryUsed() const
{
    return FStore ? FStore->MemoryUsed() + FView.MemoryUsed() + FSamples.MemoryUsed() : 0;
}
