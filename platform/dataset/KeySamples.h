#pragma once
// TKeySamples: what a search over a view sorted on a text needs to know of
// its records, kept in a few compact blocks. The view is cut into groups of
// records, each led by a sample, its text copied whole; the records of a
// group share a leading part of their texts (at most kMaxShared bytes, taken
// from the sample), and each keeps the next two bytes of its own text. A
// search finds its place among the samples in memory small enough to stay
// in the cache, then among the parts of the records of one group, and reads
// a record itself only where its part cannot tell (the key begins with it):
// a binary search over the whole view waits on two far-apart reads (the
// record's slot, then its text) at every step.
//
// The groups lie in segments of a few dozen, each with blocks of its own
// and the view position it starts at, so that a record put in or taken out
// changes one segment and the starts after it: the samples stay exact
// through appends and edits, and the first search after a change costs what
// the others do. A record joins the group of the record before it when its
// text begins with the group's shared bytes, and makes a group of its own
// otherwise; a group or a segment grown to twice its made size is halved.
#include "platform/dataset/RecordSequence.h"
#include "platform/dataset/RecordStore.h"

#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

class TKeySamples {
public:
    // Records per group and groups per segment, as made.
    static constexpr size_t kStep = 32;

    // The first twelve bytes of a text (zeros past its end), as two numbers
    // that order as the bytes do: kept beside each sample's place, they tell
    // most steps among the samples from one read, where the text itself lies
    // elsewhere, a second read that waits on the first. Texts whose heads
    // differ order as their heads do, for any key: a byte past the shorter
    // one's end reads 0, which orders it first, as its end does; heads that
    // are equal (texts that begin alike, or one that goes on with NULs)
    // leave the order to the texts.
    struct THead {
        quint64 High = 0;
        quint32 Low = 0;
        // Inline: made for every search's key.
        static THead Of(const char* data, size_t size)
        {
            THead head;
            if (size >= 12) {
                std::memcpy(&head.High, data, 8);
                std::memcpy(&head.Low, data + 8, 4);
            } else {
                // No bytes come with no pointer (the order a search keeps
                // for a group's rest has an empty key until it is set), and
                // memcpy must not be given a null one even for none.
                char bytes[12] = {};
                if (size > 0)
                    std::memcpy(bytes, data, size);
                std::memcpy(&head.High, bytes, 8);
                std::memcpy(&head.Low, bytes + 8, 4);
            }
            head.High = qFromBigEndian(head.High);
            head.Low = qFromBigEndian(head.Low);
            return head;
        }
        bool operator==(const THead&) const = default;
        bool operator<(const THead& o) const { return High != o.High ? High < o.High : Low < o.Low; }
    };

    bool Empty() const { return FSegments.empty(); }
    void Clear();
    // Keeps the texts of column (a text column) of the view's records.
    void Build(const TRecordStore& store, const TRecordSequence& view, int column);
    // Whether they were made from the view's current assignment and were
    // told of every record put in or taken out since.
    bool Serve(const TRecordSequence& view) const
    {
        return !Empty() && view.Generation() == FGeneration && view.Changes() == FChanges;
    }
    // The view has just gained the record at position, or lost the one that
    // was there; samples that served the view before keep serving it.
    void Inserted(const TRecordStore& store, const TRecordSequence& view, size_t position);
    void Erased(const TRecordStore& store, const TRecordSequence& view, size_t position);

    // The first position of the view (one the samples serve) whose record
    // is not before the key; before holds for a leading part of the view.
    // order(text, whole) orders a record's text, or a leading part of it
    // when whole is false (null for a null one), against the key in the
    // view's order: below 0 before, above 0 not before, 0 when the part
    // cannot tell. A record whose part cannot tell is read, together with
    // its neighbours that cannot either. An order may also tell a group at
    // once from the bytes all its records begin with: AfterShared(shared,
    // side, rest) sets side (below 0 all before, above 0 none), or when 0
    // rest, its type TAfter, an order of the bytes after them; false where
    // it cannot. An order whose texts order by their bytes, as memcmp does,
    // gives the key's head as KeyHead: a sample whose head differs is then
    // ordered by its head alone.
    template <typename Order>
    size_t LowerBound(const TRecordStore& store, const TRecordSequence& view, Order order) const
    {
        // The last segment whose first sample is before the key.
        const size_t next = SampleLowerBound(FTopPlaces, FTopBytes, 0, FTopPlaces.size(), order);
        if (next == 0)
            return 0;
        const size_t s = next - 1;
        const TSegment& segment = FSegments[s];
        const size_t start = FStarts[s];
        const size_t groups = segment.Starts.size();
        // Its last group whose sample is before (the first one's is). A
        // view whose slots stay in the caches has samples that do too:
        // asking for them ahead would cost more than it saves. Its own
        // records count, not the store's: records appended and taken out
        // again leave their slots behind, which no search reads.
        const bool cached = store.SlotsStayCached(FViewSize);
        if (!cached)
            PrefetchSamples(segment);
        const size_t low = SampleLowerBound(segment.Places, segment.Bytes, 1, groups, order);
        const size_t group = low - 1;
        // Within the group, after its sample, before the next group's.
        size_t first = segment.Starts[group] + 1;
        size_t last = low == groups ? SegmentSize(s) : segment.Starts[low];
        if (first < last && !cached)
            PrefetchGroup(view, segment, start, first, last);
        const TStoredText shared = SharedPart(segment, group);
        // An order that can weigh the group's shared bytes against the key
        // once does so: when they differ the whole group lies on one side,
        // and otherwise each record is told by its own bytes after them.
        if constexpr (requires { typename Order::TAfter; }) {
            int side = 0;
            typename Order::TAfter rest;
            if (shared.Size > 0 && order.AfterShared(shared, side, rest)) {
                if (side != 0)
                    return start + (side < 0 ? last : first);
                return GroupLowerBound(store, view, start, first, last, cached, order, [&](size_t offset) {
                    char bytes[2];
                    TStoredText text;
                    bool whole = true;
                    const TStoredText* part = OwnPart(segment, offset, bytes, text, whole);
                    return rest(part, whole);
                });
            }
        }
        // Each record's part is read after a copy of the shared bytes.
        char buffer[kMaxShared + 2];
        if (shared.Size > 0)
            std::memcpy(buffer, shared.Data, size_t(shared.Size));
        const TStoredText copied{buffer, shared.Size, shared.Ascii};
        return GroupLowerBound(store, view, start, first, last, cached, order, [&](size_t offset) {
            TStoredText text;
            bool whole = true;
            const TStoredText* part = Part(segment, offset, copied, buffer, text, whole);
            return order(part, whole);
        });
    }
    size_t MemoryUsed() const;

private:
    // Groups of consecutive records of the view. By group: the offset of its
    // sample in the segment, how many of the sample's bytes every record of
    // the group begins with (with kSharedNotAscii when they are not all
    // ASCII) and where the sample lies in Bytes (kNull for a null one). By
    // record: two bytes, the record's next ASCII characters after the shared
    // ones (0 past the last kept), kWhole in the first when its text ends
    // there; a null text keeps 0, then kWhole (and its group shares none).
    // A sample's place in Bytes and its head, kept together (in 16 bytes)
    // so that every change of the samples moves both.
    struct TPlace {
        quint64 High = 0;
        quint32 Low = 0;
        quint32 At = 0;
        THead Head() const { return {High, Low}; }
    };
    struct TSegment {
        std::vector<quint16> Starts;
        std::vector<quint16> Shared;
        std::vector<TPlace> Places;
        std::vector<char> Bytes;
        std::vector<quint8> Parts;
        // Bytes of samples replaced since Bytes was made.
        size_t Garbage = 0;
    };

    // The first position from the segment's offsets first to last (a group's
    // records after its sample) that is not before the key: partOrder(offset)
    // orders a record by its kept part, 0 where that cannot tell, and order
    // orders a record's text when read.
    template <typename Order, typename PartOrder>
    size_t GroupLowerBound(const TRecordStore& store, const TRecordSequence& view, size_t start, size_t first,
                           size_t last, bool cached, Order& order, PartOrder partOrder) const
    {
        // Every step keeps the answer between first and last (chosen
        // without a branch, as among the samples).
        while (first < last) {
            const size_t mid = (first + last) / 2;
            const int c = partOrder(mid);
            if (c != 0) [[likely]] {
                first = c < 0 ? mid + 1 : first;
                last = c < 0 ? last : mid;
                continue;
            }
            // The records next to mid whose parts cannot tell either (most
            // often those that begin as the key does) are read together.
            size_t from = mid, to = mid + 1;
            while (from > first && partOrder(from - 1) == 0)
                --from;
            while (to < last && partOrder(to) == 0)
                ++to;
            if (!cached)
                ReadAhead(store, view, start + from, start + to);
            size_t at = from, end = to;
            while (at < end) {
                const size_t m = (at + end) / 2;
                TStoredText text;
                (order(RecordText(store, view, start + m, text), true) < 0 ? at = m + 1 : end = m);
            }
            if (at > from && at < to)
                return start + at;
            (at == from ? last = from : first = to);
        }
        return start + first;
    }

    // The first sample from low to high of a block that is not before.
    template <typename Order>
    static size_t SampleLowerBound(const std::vector<TPlace>& places, const std::vector<char>& bytes, size_t low,
                                   size_t high, Order& order)
    {
        // Chosen without a branch: which half holds the answer cannot be
        // foreseen, and a wrong guess at every step costs more than the step.
        while (low < high) {
            const size_t mid = (low + high) / 2;
            bool before;
            if constexpr (requires { order.KeyHead; }) {
                const THead head = places[mid].Head();
                if (head == order.KeyHead) [[unlikely]] {
                    TStoredText text;
                    before = order(SampleText(places, bytes, mid, text), true) < 0;
                } else {
                    before = head < order.KeyHead;
                }
            } else {
                TStoredText text;
                before = order(SampleText(places, bytes, mid, text), true) < 0;
            }
            low = before ? mid + 1 : low;
            high = before ? high : mid;
        }
        return low;
    }
    size_t SegmentSize(size_t s) const { return (s + 1 < FStarts.size() ? FStarts[s + 1] : FViewSize) - FStarts[s]; }
    // Asks for a segment's samples.
    static void PrefetchSamples(const TSegment& segment);
    // Asks for the record numbers of the segment's offsets from first to
    // last, and their parts (a group's may span two lines of each).
    static void PrefetchGroup(const TRecordSequence& view, const TSegment& segment, size_t start, size_t first,
                              size_t last);
    // Asks for the slots, then the texts, of the records from first to last.
    void ReadAhead(const TRecordStore& store, const TRecordSequence& view, size_t first, size_t last) const;
    // The text of the record at position, null for a null one.
    const TStoredText* RecordText(const TRecordStore& store, const TRecordSequence& view, size_t position,
                                  TStoredText& text) const;

    static constexpr size_t kMaxShared = 254;
    static constexpr quint32 kNull = 0xFFFFFFFFu;
    static constexpr quint32 kNotAscii = 0x80000000u;
    static constexpr quint16 kSharedNotAscii = 0x8000u;
    static constexpr quint8 kWhole = 0x80u;
    // Appends a text (null: a null one) to a block of samples at index
    // (a new place there); false when the block would outgrow its 32-bit places.
    static bool AddSample(std::vector<TPlace>& places, std::vector<char>& bytes, size_t index,
                          const TStoredText* text);
    // A sample's text (read into text), null for a null one. Each is kept
    // at its place in bytes: its length with kNotAscii for a text that is
    // not all ASCII, then its UTF-8.
    static const TStoredText* SampleText(const std::vector<TPlace>& places, const std::vector<char>& bytes,
                                         size_t i, TStoredText& text);
    // Sets the sample at index to text, leaving the old one's bytes behind
    // (made again once more than half are left behind); false as AddSample.
    static bool ReplaceSample(std::vector<TPlace>& places, std::vector<char>& bytes, size_t& garbage, size_t index,
                              const TStoredText* text);
    // The record's two bytes after the shared ones.
    static void MakePart(const TStoredText* text, size_t shared, quint8* part);
    // The bytes every record of the group begins with, where its sample keeps them.
    static TStoredText SharedPart(const TSegment& segment, size_t group);
    // The record's text as far as it is kept (read into text: the group's
    // shared part, kept in buffer, with the record's bytes after it), null
    // for a null one; whole tells whether that is all of it.
    static const TStoredText* Part(const TSegment& segment, size_t offset, const TStoredText& shared, char* buffer,
                                   TStoredText& text, bool& whole);
    // The record's kept bytes after the shared ones alone (read into text,
    // kept in buffer, which has room for two), null for a null one; whole as above.
    static const TStoredText* OwnPart(const TSegment& segment, size_t offset, char* buffer, TStoredText& text,
                                      bool& whole);

    // The segment holding position, and its group holding the segment's offset.
    size_t SegmentOf(size_t position) const;
    static size_t GroupOf(const TSegment& segment, size_t offset);
    // Whether a text begins with the group's shared bytes (a null text only
    // where they are none), so that it may join the group.
    static bool Joins(const TSegment& segment, size_t group, const TStoredText* text);
    // Cuts segment s's group before offset (in the group, not its first);
    // the records from there on make a group with the same shared bytes,
    // led by the record at that offset. False as AddSample.
    bool SplitGroup(const TRecordStore& store, const TRecordSequence& view, size_t s, size_t group, size_t offset);
    // Moves the second half of segment s's groups into a segment of their own.
    bool SplitSegment(size_t s);
    // Segment s's first sample changed: the top block follows.
    bool FirstSampleChanged(size_t s);
    // Moves the view positions of the segments after s by step.
    void ShiftStarts(size_t s, ptrdiff_t step);
    // Whether the view's change is the next one after those followed (they
    // are dropped otherwise), counting it.
    bool Follows(const TRecordSequence& view);

    std::vector<TSegment> FSegments;
    // By segment: the view position of its first record.
    std::vector<size_t> FStarts;
    // By segment, its first sample again, kept as a segment keeps its samples.
    std::vector<TPlace> FTopPlaces;
    std::vector<char> FTopBytes;
    size_t FTopGarbage = 0;
    // The view's size, assignment and count of changes they follow.
    size_t FViewSize = 0;
    size_t FGeneration = 0;
    size_t FChanges = 0;
    int FColumn = -1;
};

// Read at every step of a search: always inline (the compiler left it out
// of line, a call at every record a search reads).
Q_ALWAYS_INLINE const TStoredText* TKeySamples::RecordText(const TRecordStore& store, const TRecordSequence& view,
                                                           size_t position, TStoredText& text) const
{
    const quint32 record = view[position];
    if (store.IsNull(record, FColumn))
        return nullptr;
    text = store.Text(record, FColumn);
    return &text;
}

inline const TStoredText* TKeySamples::SampleText(const std::vector<TPlace>& places, const std::vector<char>& bytes,
                                                  size_t i, TStoredText& text)
{
    const quint32 place = places[i].At;
    if (place == kNull)
        return nullptr;
    quint32 head;
    std::memcpy(&head, bytes.data() + place, sizeof head);
    text = {bytes.data() + place + sizeof head, qsizetype(head & ~kNotAscii), (head & kNotAscii) == 0};
    return &text;
}

inline TStoredText TKeySamples::SharedPart(const TSegment& segment, size_t group)
{
    const quint16 shared = segment.Shared[group];
    const size_t size = shared & ~kSharedNotAscii;
    // A null sample's group shares none (and has no place in Bytes).
    if (size == 0)
        return {nullptr, 0, true};
    return {segment.Bytes.data() + segment.Places[group].At + sizeof(quint32), qsizetype(size),
            (shared & kSharedNotAscii) == 0};
}

inline const TStoredText* TKeySamples::Part(const TSegment& segment, size_t offset, const TStoredText& shared, char* buffer,
                                     TStoredText& text, bool& whole)
{
    const quint8* part = &segment.Parts[2 * offset];
    if (part[0] == 0 && part[1] == kWhole) {
        whole = true;
        return nullptr;
    }
    text = shared;
    for (int k = 0; k < 2 && (part[k] & ~kWhole) != 0; ++k)
        buffer[text.Size++] = char(part[k] & ~kWhole);
    whole = (part[0] & kWhole) != 0;
    return &text;
}

inline const TStoredText* TKeySamples::OwnPart(const TSegment& segment, size_t offset, char* buffer, TStoredText& text,
                                               bool& whole)
{
    const quint8* part = &segment.Parts[2 * offset];
    if (part[0] == 0 && part[1] == kWhole) {
        whole = true;
        return nullptr;
    }
    text = {buffer, 0, true};
    for (int k = 0; k < 2 && (part[k] & ~kWhole) != 0; ++k)
        buffer[text.Size++] = char(part[k] & ~kWhole);
    whole = (part[0] & kWhole) != 0;
    return &text;
}
