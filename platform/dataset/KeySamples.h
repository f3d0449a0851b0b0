#pragma once
// TKeySamples: what a search over a view sorted on a text needs to know of
// its records, kept in a few compact blocks. Every kStep-th record is a
// sample, its text copied whole; the records from one sample to the next
// share a leading part of their texts (at most kMaxShared bytes, taken from
// the sample), and each keeps the next two bytes of its own text. A search
// finds its place among the samples in memory small enough to stay in the
// cache, then among the parts of the records of one group, and reads a
// record itself only where its part cannot tell (the key begins with it): a
// binary search over the whole view waits on two far-apart reads (the
// record's slot, then its text) at every step. Once records went in or out
// of the view one by one, the parts no longer stand at their positions, but
// the samples still narrow the search to a few records around the group.
#include "platform/dataset/RecordSequence.h"
#include "platform/dataset/RecordStore.h"

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <vector>

class TKeySamples {
public:
    static constexpr size_t kStep = 32;

    bool Empty() const { return FPlaces.empty(); }
    void Clear();
    // Keeps the texts of column (a text column) of the view's records.
    void Build(const TRecordStore& store, const TRecordSequence& view, int column);
    // Whether the samples were made from the view's current assignment, with
    // fewer records put in or taken out one by one since than they were made
    // from, and whether they were made from exactly the records it holds.
    bool Serve(const TRecordSequence& view) const
    {
        return !Empty() && view.Generation() == FGeneration && view.Changes() - FChanges < FViewSize;
    }
    bool Current(const TRecordSequence& view) const { return Serve(view) && view.Changes() == FChanges; }
    // The first position of the view (one the samples serve) whose record
    // is not before the key; before holds for a leading part of the view.
    // order(text, whole) orders a record's text, or a leading part of it
    // when whole is false (null for a null one), against the key in the
    // view's order: below 0 before, above 0 not before, 0 when the part
    // cannot tell. A record whose part cannot tell is read, together with
    // its neighbours that cannot either. Where records went in or out since
    // the samples were made, a group they did not enter or leave is searched
    // so where it stands now, any other as LowerBoundAfterChanges does.
    template <typename Order>
    size_t LowerBound(const TRecordStore& store, const TRecordSequence& view, Order order) const
    {
        const size_t low = SampleLowerBound(order); // the first sample not before
        // Within the group of the last sample before: after it, before the next.
        const size_t group = low - 1;
        ptrdiff_t shift = 0; // from where the group was to where it is
        if (low == 0 || !GroupShift(view, group, shift))
            return view.Changes() == FChanges ? 0 : LowerBoundAfterChanges(store, view, order, low);
        size_t first = group * kStep + 1;
        size_t last = low == FPlaces.size() ? FViewSize : low * kStep;
        const auto now = [shift](size_t position) { return size_t(ptrdiff_t(position) + shift); };
        if (first < last)
            PrefetchGroup(view, now(first), first);
        char buffer[kMaxShared + 2];
        auto partOrder = [&](size_t position) {
            TStoredText text;
            bool whole = true;
            const TStoredText* part = Part(group, position, buffer, text, whole);
            return order(part, whole);
        };
        // Every step keeps the answer between first and last.
        while (first < last) {
            const size_t mid = (first + last) / 2;
            const int c = partOrder(mid);
            if (c != 0) {
                (c < 0 ? first = mid + 1 : last = mid);
                continue;
            }
            // The records next to mid whose parts cannot tell either (most
            // often those that begin as the key does) are read together.
            size_t from = mid, to = mid + 1;
            while (from > first && partOrder(from - 1) == 0)
                --from;
            while (to < last && partOrder(to) == 0)
                ++to;
            ReadAhead(store, view, now(from), now(to));
            size_t at = from, end = to;
            while (at < end) {
                const size_t m = (at + end) / 2;
                TStoredText text;
                (order(RecordText(store, view, now(m), text), true) < 0 ? at = m + 1 : end = m);
            }
            if (at > from && at < to)
                return now(at);
            (at == from ? last = from : first = to);
        }
        return now(first);
    }
    size_t MemoryUsed() const
    {
        return (FPlaces.capacity() + FTopPlaces.capacity()) * sizeof(quint32) + FShared.capacity() * sizeof(quint16) +
               FBytes.capacity() + FTopBytes.capacity() + FParts.capacity();
    }

private:
    // When the samples were made the answer lay after the group's first
    // record and not after the next group's; every record put in or taken
    // out since moved it by one at most. The records of that range, so
    // widened, are searched by their texts, the last few of them asked for
    // all at once; an answer at an edge of the range is checked against the
    // record beyond it, and one that fails (the count of changes rules it
    // out) is looked for in the whole view.
    template <typename Order>
    size_t LowerBoundAfterChanges(const TRecordStore& store, const TRecordSequence& view, Order order, size_t low) const
    {
        auto before = [&](size_t position) {
            TStoredText text;
            return order(RecordText(store, view, position, text), true) < 0;
        };
        auto search = [&](size_t first, size_t last) {
            bool asked = false;
            while (first < last) {
                if (!asked && last - first <= kStep / 2) {
                    ReadAhead(store, view, first, last);
                    asked = true;
                }
                const size_t mid = (first + last) / 2;
                (before(mid) ? first = mid + 1 : last = mid);
            }
            return first;
        };
        const size_t changes = view.Changes() - FChanges, size = view.size();
        const size_t after = low == 0 ? 0 : (low - 1) * kStep + 1;
        const size_t last = std::min(size, (low == FPlaces.size() ? FViewSize : low * kStep) + changes);
        const size_t first = std::min(after > changes ? after - changes : 0, last);
        const size_t at = search(first, last);
        if ((at == first && first > 0 && !before(first - 1)) || (at == last && last < size && before(last)))
            return search(0, size);
        return at;
    }

    // The first sample not before: among every kStep-th sample first (a
    // block small enough to stay in the cache), then among the kStep
    // samples after the last of those before, asked for at once.
    template <typename Order>
    size_t SampleLowerBound(Order order) const
    {
        auto search = [&](const std::vector<quint32>& places, const std::vector<char>& bytes, size_t low,
                          size_t high) {
            while (low < high) {
                const size_t mid = (low + high) / 2;
                TStoredText text;
                if (order(SampleText(places, bytes, mid, text), true) < 0)
                    low = mid + 1;
                else
                    high = mid;
            }
            return low;
        };
        const size_t top = search(FTopPlaces, FTopBytes, 0, FTopPlaces.size());
        if (top == 0)
            return 0;
        const size_t first = (top - 1) * kStep + 1;
        const size_t last = top == FTopPlaces.size() ? FPlaces.size() : top * kStep;
        PrefetchSamples(first, last);
        return search(FPlaces, FBytes, first, last);
    }
    // Asks for the samples from first to last.
    void PrefetchSamples(size_t first, size_t last) const;
    // Asks for the record numbers from the view's position on, and the
    // parts of the group from the samples' first on.
    void PrefetchGroup(const TRecordSequence& view, size_t position, size_t first) const;
    // Where the group's sample and the next one (or the view's end) moved
    // since the samples were made: false when a record went in or out
    // between them, or too many changes ago to tell.
    bool GroupShift(const TRecordSequence& view, size_t group, ptrdiff_t& shift) const;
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
    // Appends a text (null: a null one) to a block of samples; false when
    // the block would outgrow its 32-bit places.
    static bool AddSample(std::vector<quint32>& places, std::vector<char>& bytes, const TStoredText& text);
    // A sample's text (read into text), null for a null one. Each is kept
    // at its place in bytes: its length with kNotAscii for a text that is
    // not all ASCII, then its UTF-8.
    static const TStoredText* SampleText(const std::vector<quint32>& places, const std::vector<char>& bytes,
                                         size_t i, TStoredText& text);
    // The record's text as far as it is kept (read into text, its bytes in
    // buffer), null for a null one; whole tells whether that is all of it.
    const TStoredText* Part(size_t group, size_t position, char* buffer, TStoredText& text, bool& whole) const;

    // By group: where its sample lies in FBytes (kNull for a null one); how
    // many of the sample's bytes every record of the group begins with,
    // with kSharedNotAscii when they are not all ASCII.
    std::vector<quint32> FPlaces;
    std::vector<quint16> FShared;
    std::vector<char> FBytes;
    // By position, two bytes: the record's next ASCII characters after the
    // shared ones (0 past the last kept), kWhole in the first when its text
    // ends there; a null text keeps 0, then kWhole.
    std::vector<quint8> FParts;
    // Every kStep-th sample again, kept as FPlaces and FBytes keep them.
    std::vector<quint32> FTopPlaces;
    std::vector<char> FTopBytes;
    // The view's size, assignment and count of changes they were made at.
    size_t FViewSize = 0;
    size_t FGeneration = 0;
    size_t FChanges = 0;
    int FColumn = -1;
};
