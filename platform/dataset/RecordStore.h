#pragma once
// The records of a memory table, kept compactly: blocks of fixed-size slots
// (per record a status byte, one null bit per column, then each value in the
// fewest bytes its kind needs) and blocks of UTF-8 text for strings and
// blobs, so a record costs no heap object of its own, a text is turned into
// a QString only when asked for, and growing never copies more than one
// block. Records are numbered from 0 and keep their number for life: a
// deleted record stays behind as a tombstone (the change log needs it, and a
// bookmark to it must come out invalid), until Clear. Several cursors
// (clones) may share one store.
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/SlotArena.h"

#include <QDateTime>
#include <QVarLengthArray>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class TMemTable;

// What a cursor tells the other cursors of a store about its change.
// Updating comes before a record's values change (while a sorted view still
// finds it by them), Updated after; Added is a record put at the end of the
// natural order; Reset asks for the whole view again.
enum class TStoreChange { Reset, Added, Updating, Updated, Removed };

// How a column's values are kept (and written to a file).
enum TValueKind { vkInt, vkBool, vkFloat, vkScaled, vkDate, vkTime, vkDateTime, vkText, vkBytes, vkNone };
TValueKind ValueKindOf(TFieldType type);
inline bool IsDateKind(TValueKind kind) { return kind == vkDate || kind == vkTime || kind == vkDateTime; }

// A value's text as kept: its UTF-8 bytes and whether they are all ASCII.
struct TStoredText {
    const char* Data = nullptr;
    qsizetype Size = 0;
    bool Ascii = true;
    QByteArrayView Utf8() const { return QByteArrayView(Data, Size); }
    QString ToString() const;
    // The same into text, in its own room when no one else holds it and
    // it is large enough: a walk reading every record into one string
    // allocates only when a text is longer than any before it, or while the
    // last one read is still held. Inline for an ASCII text that fits, the
    // usual read of a walk; the rest goes through ReadIntoGeneral. True
    // when it was read in place: only text holds its characters then.
    // Defined in StoredTextRead.h, with its two halves: whether text takes
    // this text in its own room, and the read into it then. Declared inline,
    // so that a file calling them without that header is told as it
    // compiles, not left to link only where another file kept a copy.
    inline bool ReadInto(QString& text) const;
    inline bool FitsInPlace(QString& text) const;
    inline void ReadInPlace(QString& text) const;
    void ReadIntoGeneral(QString& text) const;
};

// Orders two kept texts as their QStrings compare (UTF-16 units), without
// making them: the ASCII ones directly, the rest decoded on the stack.
int CompareStoredTexts(const TStoredText& a, const TStoredText& b, Qt::CaseSensitivity cs);
// Orders a kept text against a QString; with prefix, a text equals every
// longer text it begins. shorter, when given, tells whether the text came
// out before the key as a leading part of it (a longer text it begins might
// then lie on either side of the key).
int CompareStoredText(const TStoredText& text, QStringView key, Qt::CaseSensitivity cs, bool prefix,
                      bool* shorter = nullptr);

// A key made ready for many comparisons with one column's values: the text
// (and whether it is all ASCII), the number or the bytes taken out of the
// QVariant once; the word of the other kinds is encoded at the first
// comparison with a value that is not null, so a key the column cannot hold
// fails there, as comparing the QVariant did.
struct TStoreKey {
    // Of a kind compared by its word: the key itself, read in place as the
    // text below is (a copy was two calls into Qt a search).
    const QVariant* Value = nullptr;
    bool Null = true;
    bool Invalid = true;
    // The text: the key's own QString where it is one, read in place (a
    // ready key lives only while the values it was made from do, and
    // sharing a QString costs two atomic counts a search), else Converted.
    QStringView Text;
    QString Converted;
    bool Ascii = false;
    // The text's bytes, when it is all ASCII: a search costs no allocation
    // for a key of usual length.
    QVarLengthArray<char, 64> Latin1;
    QByteArray Bytes;
    double Number = 0;
    bool ByNumber = false;
    mutable bool Encoded = false;
    mutable quint64 Word = 0;
};
// A key of one or a few values, ready: a search on one column allocates none.
using TReadyKey = QVarLengthArray<TStoreKey, 2>;

// Orders n bytes as memcmp does (-1, 0 or 1), eight at a time in
// registers: the texts a search compares are short, and a call to memcmp
// for each of its steps cost more than the bytes themselves.
inline int CompareBytesInline(const char* a, const char* b, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return quint8(a[i]) < quint8(b[i]) ? -1 : 1;
    return 0;
}

// An ASCII text against an ASCII key's bytes, as QLatin1String::compare
// orders them (case folding of ASCII is its lower case); shorter as above.
inline int CompareAsciiToKey(const TStoredText& text, QByteArrayView key, bool caseInsensitive, bool prefix,
                             bool* shorter)
{
    qsizetype n = text.Size;
    if (prefix && n > key.size())
        n = key.size();
    const qsizetype common = std::min(n, key.size());
    if (caseInsensitive) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        for (qsizetype i = 0; i < common; ++i) {
            const char a = lower(text.Data[i]), b = lower(key[i]);
            if (a != b)
                return quint8(a) < quint8(b) ? -1 : 1;
        }
    } else if (const int c = CompareBytesInline(text.Data, key.data(), common); c != 0) {
        return c;
    }
    if (shorter)
        *shorter = n < key.size();
    return n < key.size() ? -1 : (n > key.size() ? 1 : 0);
}

// Orders a kept text (null for a null value) against a ready key of a text
// column, as CompareKey orders a record's text; shorter as above. Inline:
// a search makes a few dozen of these.
inline int CompareTextToKey(const TStoredText* text, const TStoreKey& key, bool caseInsensitive, bool prefix,
                            bool* shorter = nullptr)
{
    if (shorter)
        *shorter = false;
    if (!text || key.Null)
        return !text == key.Null ? 0 : (!text ? -1 : 1);
    if (text->Ascii && key.Ascii)
        return CompareAsciiToKey(*text, QByteArrayView(key.Latin1.data(), key.Latin1.size()), caseInsensitive,
                                 prefix, shorter);
    return CompareStoredText(*text, key.Text, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive, prefix,
                             shorter);
}

class TRecordStore {
public:
    // A record's slot while a reader fills it.
    using TSlot = quint8*;

    explicit TRecordStore(const TFieldDefs& defs);

    const TFieldDefs& FieldDefs() const { return FDefs; }
    // Tells stores apart in bookmarks: a bookmark of another store is invalid.
    quint32 Serial() const { return FSerial; }
    int ColumnCount() const { return FDefs.Count(); }

    // Adds a record (values by column, each in its field's type; missing ones null).
    quint32 Add(const QVariantList& values);
    // The same from values kept elsewhere: one pointer for every column.
    quint32 Add(const QVariant* const* values);
    // Adds a record whose values a reader writes straight in, without a
    // QVariant each: NewSlot gives the next record's slot, cleared; the
    // reader sets every column with SetWord (in the form Word answers; texts
    // and blobs from their words below) or SetNull, then AddSlot counts the
    // record and answers its number. A slot not added is reused by the next.
    TSlot NewSlot()
    {
        if (FSlots >= FSlotRoom)
            GrowSlots(FSlots + 1);
        quint8* slot = Slot(FSlots);
        ClearSlot(slot, NewStatus(), FHeaderBytes);
        return slot;
    }
    // The same for a reader adding many records at once, after Reserve for
    // them all: Next gives the slots of the records after the last counted,
    // one after another, each cleared as NewSlot clears it; AddSlots then
    // counts so many of them at once. The slot of a record not counted is
    // reused, as NewSlot's is. A run holds the slots' blocks as they were:
    // nothing may grow them while it lasts. A record's slot, its count and
    // its place in the natural order, taken one by one, cost a reader some
    // fifteen instructions a record.
    class TSlotRun {
    public:
        TSlot Next()
        {
            FSlot = (FRecord & ((1u << kBlockShift) - 1)) == 0 ? FBlocks[FRecord >> kBlockShift] : FSlot + FBytes;
            ++FRecord;
            ClearSlot(FSlot, FStatus, FHeaderBytes);
            return FSlot;
        }

    private:
        friend class TRecordStore;
        TSlotRun(const TRecordStore& store)
            : FBlocks(store.FData.data()), FRecord(store.FSlots), FBytes(store.FRecordBytes),
              FHeaderBytes(store.FHeaderBytes), FStatus(store.NewStatus())
        {
            // The first slot of a run inside a block follows the one before it.
            if ((FRecord & ((1u << kBlockShift) - 1)) != 0)
                FSlot = FBlocks[FRecord >> kBlockShift] + size_t((FRecord & ((1u << kBlockShift) - 1)) - 1) * FBytes;
        }
        quint8* const* FBlocks;
        quint32 FRecord;
        int FBytes;
        int FHeaderBytes;
        quint8 FStatus;
        quint8* FSlot = nullptr;
    };
    TSlotRun SlotRun() const { return TSlotRun(*this); }
    // Counts count slots given out by a run as records, and puts them at the
    // end of the natural order.
    void AddSlots(quint32 count);
    // Room for that many more records at once, for a reader that knows how
    // many come (the slots do not grow step by step then).
    void Reserve(quint32 records)
    {
        if (FSlots + records > FSlotRoom)
            GrowSlots(FSlots + records);
    }
    void SetWord(TSlot slot, int column, quint64 word) const { PutWord(slot, column, word); }
    // Where a column's word lies in a slot (bytes from its start) and how
    // many bytes it takes, for a reader that looks them up once a result and
    // writes the word's low bytes there itself (SetWord looks them up at
    // every value). A date's invalid day is SetWord's alone to write.
    quint32 WordOffset(int column) const { return FColumns[size_t(column)].Offset; }
    int WordWidth(int column) const { return FColumns[size_t(column)].Width; }
    void SetNull(TSlot slot, int column) const { SetNullBit(slot, column, true); }
    quint32 AddSlot() { return FSlots++; }
    // The word of a value in the column's form (a QVariant of its field's
    // type); of a text given as UTF-8; of a blob.
    quint64 EncodeWord(int column, const QVariant& value);
    // Room for about so many more bytes of texts and blobs (with their
    // heads), for a reader that can tell: while the first block grows by
    // doubling, it grows at once to hold them (to no more than a whole
    // block) instead of doubling again and again as they come.
    void ReserveText(size_t bytes);
    // Inline for a text under 64 bytes that is all ASCII, the usual one: a
    // reader adds one at every text value, and the call, the check and the
    // copy made apart cost several times the text's bytes.
    quint64 AddUtf8Text(const char* data, qsizetype length)
    {
        if (length < 64) {
            // Its head is one byte: the length shifted left once, ASCII.
            const size_t room = size_t(1 + length);
            quint64 word = 0;
            char* p = TextSpace(room, word);
            *p = char(length << 1);
            if (CopyShortAscii(p + 1, data, length))
                return word;
            FText.back().Used -= room;
        }
        return AddOtherUtf8Text(data, length);
    }
    quint64 AddBytes(QByteArrayView bytes);
    // Overwrites a record; with LogChanges the first change keeps the original.
    void Update(quint32 record, const QVariant* const* values);
    void Remove(quint32 record);
    void Clear();

    // Every record number ever given out (live or deleted).
    quint32 SlotCount() const { return FSlots; }
    bool IsLive(quint32 record) const;
    bool IsNull(quint32 record, int column) const { return NullBit(Slot(record), column); }
    // A date is made here, inline: a walk that shows one reads it at every
    // record, and Decode's call and its switch over every kind cost more
    // than the date itself.
    QVariant Value(quint32 record, int column) const { return Value(record, column, PlaceOf(column)); }
    // The same with the column's place looked up before (PlaceOf).
    QVariant Value(quint32 record, int column, const TStoredPlace& place) const
    {
        return ValueIn(Slot(record), column, place);
    }
    // Whether ValueIn hands out a null, without making the value: its null
    // bit, or a column of no kind, which reads as null.
    static bool ValueIsNullIn(const quint8* slot, const TStoredPlace& place)
    {
        return IsNullAt(slot, place) || place.Kind == vkNone;
    }
    QVariant ValueIn(const quint8* slot, int column, const TStoredPlace& place) const
    {
        if (place.Kind == vkDate && !IsNullAt(slot, place)) {
            // Four bytes; the invalid date is kept as the smallest of them.
            qint32 day;
            std::memcpy(&day, slot + place.Offset, sizeof day);
            return QVariant(day == std::numeric_limits<qint32>::min() ? QDate() : QDate::fromJulianDay(day));
        }
        return Decode(slot, column);
    }
    // A text column's value, read as the column keeps it (false for a
    // null): a walk reads one at every record, and Text's way through
    // GetWord's switch over every width cost more than the read itself.
    bool TextOf(quint32 record, int column, TStoredText& text) const
    {
        return TextOf(record, PlaceOf(column), text);
    }
    bool TextOf(quint32 record, const TStoredPlace& place, TStoredText& text) const
    {
        return TextIn(Slot(record), place, text);
    }
    bool TextIn(const quint8* slot, const TStoredPlace& place, TStoredText& text) const
    {
        if (IsNullAt(slot, place))
            return false;
        text = TextAt(TextWordAt(slot + place.Offset));
        return true;
    }
    // The same for a whole number's column (vkInt: an int's four bytes or a
    // large integer's eight), 0 for a null.
    qint64 IntegerOf(quint32 record, int column) const { return IntegerOf(record, PlaceOf(column)); }
    qint64 IntegerOf(quint32 record, const TStoredPlace& place) const { return IntegerIn(Slot(record), place); }
    static qint64 IntegerIn(const quint8* slot, const TStoredPlace& place)
    {
        if (IsNullAt(slot, place))
            return 0;
        if (place.Width == 4) {
            qint32 v;
            std::memcpy(&v, slot + place.Offset, sizeof v);
            return v;
        }
        qint64 v;
        std::memcpy(&v, slot + place.Offset, sizeof v);
        return v;
    }
    // A record's slot, for reads of several of its columns (ValueIn,
    // TextIn, IntegerIn); it stays there until the slots move (the first
    // block growing, Clear), which lets go of the slot every cursor kept.
    const quint8* SlotOf(quint32 record) const { return Slot(record); }
    // Where a column's values lie in every slot of this store (they lie
    // there as long as the store lives).
    TStoredPlace PlaceOf(int column) const
    {
        const TColumn& c = FColumns[size_t(column)];
        return {c.Offset, quint16(1 + unsigned(column) / 8), quint8(1u << (unsigned(column) % 8)), quint8(c.Kind),
                c.Width};
    }
    // A date-time column's value as its wall-clock date and time in a
    // QDateTime marked Qt::UTC (invalid for null): no time-zone lookup.
    QDateTime WallClock(quint32 record, int column) const;
    // The value before the pending change (the current value when none).
    QVariant OldValue(quint32 record, int column) const;
    // A value as kept, for writers that need no QVariant: the column's kind,
    // its word (vkInt, vkBool, vkScaled times Scale, vkDate as a Julian day,
    // vkTime and vkDateTime in milliseconds, vkFloat as the double's bits),
    // and the UTF-8 of a text or the bytes of a blob. Not for nulls.
    TValueKind Kind(int column) const { return FColumns[size_t(column)].Kind; }
    qint64 Scale(int column) const { return FColumns[size_t(column)].Scale; }
    quint64 Word(quint32 record, int column) const { return GetWord(Slot(record), column); }
    TStoredText Text(quint32 record, int column) const { return TextAt(Word(record, column)); }
    QByteArrayView Bytes(quint32 record, int column) const;
    // Ask the processor for a record's slot, or for the texts its slot
    // points to (one column's, or every text column's), ahead of reading
    // them: a walk or a search over records spread in memory then waits for
    // several at once instead of one after the other.
    // The slots are few enough to stay in the processor's caches: asking
    // for them ahead of reading would cost more than it saves.
    bool SlotsStayCached() const { return SlotsStayCached(FSlots); }
    // The same for the slots of so many records (those of a view a search reads).
    bool SlotsStayCached(size_t records) const { return records * RecordBytes() < kCachedSlotBytes; }
    static constexpr size_t kCachedSlotBytes = size_t(512) << 10;
    void PrefetchSlot(quint32 record) const
    {
        const quint8* slot = Slot(record);
        __builtin_prefetch(slot);
        // Its end's line, where the slot runs into the next.
        const quint8* end = slot + FRecordBytes - 1;
        if ((quintptr(slot) ^ quintptr(end)) >= 64)
            __builtin_prefetch(end);
    }
    void PrefetchText(quint32 record, int column) const
    {
        const quint8* slot = Slot(record);
        if (!NullBit(slot, column))
            __builtin_prefetch(TextPointer(GetWord(slot, column)));
    }
    // A record's texts are kept side by side: the first one not null brings
    // the others' line with it.
    void PrefetchTexts(quint32 record) const
    {
        const quint8* slot = Slot(record);
        for (const int column : FTextColumns) {
            if (!NullBit(slot, column)) {
                __builtin_prefetch(TextPointer(GetWord(slot, column)));
                return;
            }
        }
    }
    // Lays the texts and blobs out again, those of the given records first
    // and in that order, then every other record's, then the originals the
    // change log keeps: a walk in that order then reads them one after the
    // other instead of from all over memory, and the room that edits left
    // behind is given back. A TStoredText taken before points nowhere after.
    // Answers the arrangement's number (never 0).
    quint32 ArrangeTexts(const std::vector<quint32>& records);
    // The number of the last arrangement, until the texts are cleared.
    quint32 TextArrangement() const { return FTextArrangement; }
    // Orders two records on one column (nulls first).
    int Compare(quint32 a, quint32 b, int column, bool caseInsensitive) const;
    // Orders a record against a key in the column's type (nulls first); with
    // prefix, a text equals every longer text it begins.
    // The key is made in its place (made: a key newly made, since what a
    // kind leaves unset is kept): a search copies none of its parts. A text
    // key reads key's QString in place: key outlives made.
    void MakeKey(int column, const QVariant& key, TStoreKey& made) const;
    int CompareKey(quint32 record, int column, const TStoreKey& key, bool caseInsensitive, bool prefix) const
    {
        // A text is compared inline: every search ends on one.
        if (Kind(column) != vkText)
            return CompareScalarKey(record, column, key);
        const quint8* slot = Slot(record);
        if (NullBit(slot, column))
            return CompareTextToKey(nullptr, key, caseInsensitive, prefix);
        const TStoredText text = TextAt(GetWord(slot, column));
        return CompareTextToKey(&text, key, caseInsensitive, prefix);
    }

    // Sorts records on one column, keeping the given order among equals;
    // the values are pulled out once so the sort does not chase them.
    void SortOnColumn(std::vector<quint32>& records, int column, bool caseInsensitive, bool descending,
                      bool nullsLast) const;

    // The change log, kept while LogChanges is set.
    bool LogChanges() const { return FLogChanges; }
    void SetLogChanges(bool value) { FLogChanges = value; }
    TUpdateStatus UpdateStatus(quint32 record) const;
    // Records with a pending change, deleted ones included, in number order.
    std::vector<quint32> ChangedRecords() const;
    // Forgets the pending changes (they were applied elsewhere).
    void CommitChanges();
    // Undoes the pending changes; the natural order is rebuilt.
    void CancelChanges();

    // Live records in their natural (insertion) order.
    std::vector<quint32>& Order() { return FOrder; }
    const std::vector<quint32>& Order() const { return FOrder; }

    // Bytes held for records, texts and the natural order.
    size_t MemoryUsed() const;
    // Bytes one record takes besides its texts and blobs (its slot and its
    // place in the natural order).
    size_t RecordBytes() const { return size_t(FRecordBytes) + sizeof(quint32); }

    // Cursors that show this store; each hears of the others' changes.
    void Attach(TMemTable* cursor);
    void Detach(TMemTable* cursor);
    const std::vector<TMemTable*>& Cursors() const { return FCursors; }
    void NotifyChanged(TMemTable* origin, TStoreChange change, quint32 record);

private:
    enum TSlotStatus : quint8 { sUnmodified = 0, sModified = 1, sInserted = 2, sDeleted = 3, sGone = 4 };
    // How a column's word sits in a slot: Width bytes at Offset (4 bytes
    // sign-extended; a date keeps the invalid date's day as the smallest int32).
    struct TColumn {
        TValueKind Kind;
        qint64 Scale;
        quint32 Offset;
        quint8 Width;
    };

    static constexpr int kBlockShift = 12;                // records per block: 4096
    static constexpr size_t kTextBlock = size_t(1) << 20; // bytes per text block
    // A text's word, kept in 5 bytes: block, then offset. Every text starts
    // within the first kTextBlock bytes of its block (a longer one starts a
    // block of its own), so 20 bits hold the offset and 20 the block.
    static constexpr int kTextOffsetBits = 20;
    static constexpr int kTextWordBytes = 5;
    const quint8* Slot(quint32 record) const
    {
        return FData[record >> kBlockShift] + size_t(record & ((1u << kBlockShift) - 1)) * FRecordBytes;
    }
    quint8* Slot(quint32 record)
    {
        return FData[record >> kBlockShift] + size_t(record & ((1u << kBlockShift) - 1)) * FRecordBytes;
    }
    quint64 GetWord(const quint8* slot, int column) const;
    // A text's or blob's word at p: four bytes and one joined in a
    // register. Five copied into a word on the stack and read back whole
    // wait for the two stores to land (the processor cannot forward them
    // to one load), on every read.
    static quint64 TextWordAt(const quint8* p)
    {
        quint32 low;
        std::memcpy(&low, p, sizeof low);
        return quint64(low) | quint64(p[4]) << 32;
    }
    // CompareKey for the columns that do not hold texts.
    int CompareScalarKey(quint32 record, int column, const TStoreKey& key) const;
    void PutWord(quint8* slot, int column, quint64 word) const;
    void GrowSlots(quint32 records);
    // The slots given out moved: no cursor may read the one it kept.
    void SlotsMoved() const;
    // Room for bytes in the last text block; word tells where they are:
    // block number, then offset.
    char* TextSpace(size_t bytes, quint64& word)
    {
        if (FText.empty() || FText.back().Used + bytes > FText.back().Capacity)
            GrowText(bytes);
        TTextBlock& block = FText.back();
        word = (quint64(FText.size() - 1) << kTextOffsetBits) | quint64(block.Used);
        char* p = block.Data.get() + block.Used;
        block.Used += bytes;
        return p;
    }
    // A last text block with room for bytes.
    void GrowText(size_t bytes);
    // The first text block, the only one, moved into capacity bytes.
    void GrowFirstText(size_t capacity);
    struct TTextBlock {
        std::unique_ptr<char[]> Data;
        size_t Capacity = 0;
        size_t Used = 0;
    };
    static const char* PointerIn(const std::vector<TTextBlock>& blocks, quint64 word)
    {
        return blocks[word >> kTextOffsetBits].Data.get() + (word & ((quint64(1) << kTextOffsetBits) - 1));
    }
    const char* TextPointer(quint64 word) const { return PointerIn(FText, word); }
    static quint8 Status(const quint8* slot) { return slot[0]; }
    quint8 NewStatus() const { return FLogChanges ? sInserted : sUnmodified; }
    // A new record's status, without null bits: also over one left by an
    // add that failed half-way; every value is written before it is read.
    // The usual one byte of null bits is cleared in place: a call to memset
    // cost a reader some twenty instructions a record.
    static void ClearSlot(quint8* slot, quint8 status, int headerBytes)
    {
        slot[0] = status;
        if (headerBytes == 2)
            slot[1] = 0;
        else
            std::memset(slot + 1, 0, size_t(headerBytes - 1));
    }
    static void SetStatus(quint8* slot, quint8 status) { slot[0] = status; }
    // Unsigned: a signed column's division by 8 cost a read three more instructions.
    static bool NullBit(const quint8* slot, int column)
    {
        return (slot[1 + unsigned(column) / 8] >> (unsigned(column) % 8)) & 1;
    }
    static bool IsNullAt(const quint8* slot, const TStoredPlace& place)
    {
        return (slot[place.NullByte] & place.NullMask) != 0;
    }
    static void SetNullBit(quint8* slot, int column, bool isNull);
    void Encode(quint8* slot, int column, const QVariant& value);
    QVariant Decode(const quint8* slot, int column) const;
    quint64 EncodeScalar(int column, const QVariant& value) const;
    // Refuses a value that reads as no date or time, naming the field.
    [[noreturn]] void NotADateOrTime(int column, const QVariant& value) const;
    quint64 AddText(QStringView text);
    // AddUtf8Text's other texts: longer, or not all ASCII.
    quint64 AddOtherUtf8Text(const char* data, qsizetype length);
    // Copies n bytes (n < 64) eight at a time, the last eight overlapping
    // those before, and answers whether every one is ASCII.
    static bool CopyShortAscii(char* to, const char* from, qsizetype n)
    {
        quint64 seen = 0, eight;
        if (n < 8) {
            for (qsizetype i = 0; i < n; ++i) {
                seen |= quint8(from[i]);
                to[i] = from[i];
            }
            return seen < 0x80;
        }
        for (qsizetype i = 0; i + 8 < n; i += 8) {
            std::memcpy(&eight, from + i, 8);
            seen |= eight;
            std::memcpy(to + i, &eight, 8);
        }
        std::memcpy(&eight, from + n - 8, 8);
        seen |= eight;
        std::memcpy(to + n - 8, &eight, 8);
        return (seen & Q_UINT64_C(0x8080808080808080)) == 0;
    }
    // A text's head in the arena: its byte count shifted left once, the low
    // bit set when some byte is not ASCII, in 7-bit groups, low ones first
    // (a high bit: more follow; one byte for a text under 64 bytes). p is
    // left on the bytes after it. Inline: a search reads one at every step.
    static quint64 ReadHead(const char*& p)
    {
        quint64 head = quint8(*p++);
        if (head < 0x80)
            return head;
        head &= 0x7F;
        for (int shift = 7;; shift += 7) {
            const quint8 b = quint8(*p++);
            head |= quint64(b & 0x7F) << shift;
            if (b < 0x80)
                return head;
        }
    }
    TStoredText TextAt(quint64 word) const
    {
        const char* p = TextPointer(word);
        const quint64 head = ReadHead(p);
        return {p, qsizetype(head >> 1), (head & 1) == 0};
    }
    QByteArrayView BytesViewAt(quint64 word) const;
    int CompareWords(int column, quint64 a, quint64 b, bool caseInsensitive) const;

    TFieldDefs FDefs;
    quint32 FSerial;
    std::vector<TColumn> FColumns;
    // The columns kept in the text blocks (texts and blobs).
    std::vector<int> FTextColumns;
    int FRecordBytes = 1;
    // The status byte and the null bits.
    int FHeaderBytes = 1;
    quint32 FSlots = 0;
    // Slots the blocks hold.
    quint32 FSlotRoom = 0;
    // Slot blocks; the first grows by doubling (FFirstCapacity records) so a
    // small table stays small, every later one holds a whole block and lies
    // in FLaterBlocks.
    std::vector<quint8*> FData;
    std::unique_ptr<quint8[]> FFirstBlock;
    quint32 FFirstCapacity = 0;
    TSlotArena FLaterBlocks;
    std::vector<TTextBlock> FText;
    quint32 FTextArrangement = 0;
    quint32 FArrangements = 0;
    std::vector<quint32> FOrder;
    bool FLogChanges = false;
    std::unordered_map<quint32, std::vector<quint8>> FOriginals;
    std::vector<TMemTable*> FCursors;
};

// A slot keeps a word's low bytes first, and a text's word as its five low
// bytes: PutWord and GetWord copy them as they lie in memory.
static_assert(std::endian::native == std::endian::little, "record slots are laid out little-endian");

inline quint64 TRecordStore::GetWord(const quint8* slot, int column) const
{
    const TColumn& c = FColumns[size_t(column)];
    const quint8* p = slot + c.Offset;
    switch (c.Width) {
    case 1: return *p;
    case 4: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        if (c.Kind == vkDate && v == std::numeric_limits<qint32>::min())
            return quint64(std::numeric_limits<qint64>::min());
        return quint64(qint64(v));
    }
    case kTextWordBytes: return TextWordAt(p);
    default: {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

inline void TRecordStore::PutWord(quint8* slot, int column, quint64 word) const
{
    const TColumn& c = FColumns[size_t(column)];
    quint8* p = slot + c.Offset;
    switch (c.Width) {
    case 1: *p = quint8(word); break;
    case 4: {
        const qint32 v = c.Kind == vkDate && qint64(word) == std::numeric_limits<qint64>::min()
                             ? std::numeric_limits<qint32>::min()
                             : qint32(qint64(word));
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case kTextWordBytes: std::memcpy(p, &word, kTextWordBytes); break;
    default: std::memcpy(p, &word, sizeof word); break;
    }
}
