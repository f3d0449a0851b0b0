#pragma once
// TRecordSequence: record numbers in a cursor's order, kept in chunks of at
// most a few thousand, so that putting a record in or taking one out moves
// one chunk and a table of chunk starts instead of the whole order. Reading
// by position finds the chunk by its start; reading in sequence reuses the
// chunk found last.
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

class TRecordSequence {
public:
    TRecordSequence() = default;
    // Not copied: the chunk read last is kept by its address.
    TRecordSequence(const TRecordSequence&) = delete;
    TRecordSequence& operator=(const TRecordSequence&) = delete;

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    // Always inline: a search reads it at its steps, and the compiler left
    // it out of line in a large search.
    Q_ALWAYS_INLINE quint32 operator[](size_t position) const { return *At(position); }

    // Asks the processor for the record number at position ahead of reading it.
    void Prefetch(size_t position) const { __builtin_prefetch(At(position)); }

    void Assign(const std::vector<quint32>& records);
    void Clear();
    void Insert(size_t position, quint32 record);
    void Erase(size_t position);
    // Which assignment the sequence holds (every Assign and Clear makes a
    // new one), and how many records went in or out one by one since: what
    // was worked out from the sequence knows whether it still holds.
    size_t Generation() const { return FGeneration; }
    size_t Changes() const { return FChanges; }
    std::vector<quint32> ToVector() const;
    // Bytes held by the chunks and their starts.
    size_t MemoryUsed() const;

    // The first position whose record does not satisfy before (which holds
    // for a leading part of the sequence and not after it), looking at each
    // chunk's first record before going into one chunk.
    template <typename Before>
    size_t PartitionPoint(Before before) const
    {
        if (FSize == 0)
            return 0;
        size_t low = 0, high = FChunks.size();  // first chunk whose head is not before
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (before(FChunks[mid].front()))
                low = mid + 1;
            else
                high = mid;
        }
        if (low == 0)
            return 0;
        const std::vector<quint32>& chunk = FChunks[low - 1];
        size_t first = 1, last = chunk.size();  // the head is known to be before
        while (first < last) {
            const size_t mid = (first + last) / 2;
            if (before(chunk[mid]))
                first = mid + 1;
            else
                last = mid;
        }
        return FStarts[low - 1] + first;
    }

    // The same within positions [first, last), where it is known to lie.
    template <typename Before>
    size_t PartitionPoint(size_t first, size_t last, Before before) const
    {
        while (first < last) {
            const size_t mid = (first + last) / 2;
            if (before((*this)[mid]))
                first = mid + 1;
            else
                last = mid;
        }
        return first;
    }

private:
    static constexpr size_t kChunk = 2048;
    // The last chunk whose start is not after the position (inline: a
    // search over a view of several chunks moves between them at its steps).
    size_t ChunkOf(size_t position) const
    {
        const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), position);
        return size_t(it - FStarts.begin()) - 1;
    }
    void ShiftStarts(size_t fromChunk, ptrdiff_t by);
    Q_ALWAYS_INLINE const quint32* At(size_t position) const
    {
        if (position - FLastStart >= FLastSize)
            KeepChunk(ChunkOf(position));
        return FLastRecords + (position - FLastStart);
    }
    // Makes chunk c the one read last (again after it changed).
    void KeepChunk(size_t c) const
    {
        FLastRecords = FChunks[c].data();
        FLastStart = FStarts[c];
        FLastSize = FChunks[c].size();
    }

    // Never empty chunks; FStarts[i] is the position of FChunks[i]'s first
    // record. An empty sequence keeps one empty chunk so reads need no test.
    std::vector<std::vector<quint32>> FChunks{1};
    std::vector<size_t> FStarts{0};
    size_t FSize = 0;
    // The chunk read last, kept apart from the tables: a read in sequence
    // finds its record in one load instead of after the chunk's entry.
    mutable const quint32* FLastRecords = nullptr;
    mutable size_t FLastStart = 0;
    mutable size_t FLastSize = 0;
    size_t FGeneration = 0;
    size_t FChanges = 0;
};
