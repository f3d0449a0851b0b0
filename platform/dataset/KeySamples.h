#pragma once
// TKeySamples: every kStep-th record of a view sorted on a text, with that
// text copied into one block. A search over a large view first finds its
// place among the samples, in memory small enough to stay in the cache, and
// then reads the records themselves only within kStep positions: a binary
// search over the whole view waits on two far-apart reads (the record's
// slot, then its text) at every step.
#include "platform/dataset/RecordStore.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

class TRecordSequence;

class TKeySamples {
public:
    static constexpr size_t kStep = 32;

    bool Empty() const { return FPlaces.empty(); }
    void Clear();
    // Samples the texts of column (a text column) at every kStep-th position.
    void Build(const TRecordStore& store, const TRecordSequence& view, int column);
    // Where the first position whose record is not before lies (before
    // holds for a leading part of the view): between first and last, both
    // included (last: the view's size when every record may be before).
    // before takes a sampled text, null for a null one.
    template <typename Before>
    void Narrow(Before before, size_t& first, size_t& last) const
    {
        size_t low = 0, high = FPlaces.size();  // the first sample not before
        while (low < high) {
            const size_t mid = (low + high) / 2;
            TStoredText text;
            if (before(Sample(mid, text)))
                low = mid + 1;
            else
                high = mid;
        }
        first = low == 0 ? 0 : (low - 1) * kStep + 1;
        last = low == FPlaces.size() ? FViewSize : low * kStep;
    }
    size_t MemoryUsed() const { return FPlaces.capacity() * sizeof(quint32) + FBytes.capacity(); }

private:
    static constexpr quint32 kNull = 0xFFFFFFFFu;
    static constexpr quint32 kNotAscii = 0x80000000u;
    // A sample's text (read into text), null for a null one. Each is kept
    // at its place in FBytes: its length with kNotAscii for a text that is
    // not all ASCII, then its UTF-8.
    const TStoredText* Sample(size_t i, TStoredText& text) const;

    std::vector<quint32> FPlaces;
    std::vector<char> FBytes;
    size_t FViewSize = 0;
};
