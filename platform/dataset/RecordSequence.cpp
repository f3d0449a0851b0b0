/*
 * Changes a sequence of record numbers held in chunks. FStarts must stay in step with the chunk
 * sizes, since lookups search it, and each change ends in KeepChunk because the chunk remembered
 * for reading may have moved, grown or gone. The two counters tell holders of derived results that
 * the sequence changed.
 */
#include "platform/dataset/RecordSequence.h"

#include <algorithm>

void TRecordSequence::Assign(const std::vector<quint32>& records)
{
    FChunks.clear();
    FStarts.clear();
    for (size_t at = 0; at < records.size(); at += kChunk) {
        const size_t end = std::min(records.size(), at + kChunk);
        FChunks.emplace_back(records.begin() + ptrdiff_t(at), records.begin() + ptrdiff_t(end));
        FStarts.push_back(at);
    }
    if (FChunks.empty()) {
        FChunks.emplace_back();
        FStarts.push_back(0);
    }
    FSize = records.size();
    KeepChunk(0);
    ++FGeneration;
    FChanges = 0;
}

void TRecordSequence::Clear()
{
    Assign({});
}

void TRecordSequence::ShiftStarts(size_t fromChunk, ptrdiff_t by)
{
    for (size_t i = fromChunk; i < FStarts.size(); ++i)
        FStarts[i] = size_t(ptrdiff_t(FStarts[i]) + by);
}

// Position runs from 0 to the size, where the record is appended.
void TRecordSequence::Insert(size_t position, quint32 record)
{
    // At a chunk boundary the record joins the end of the chunk before, so
    // appending grows the last chunk.
    size_t c = position == 0 ? 0 : ChunkOf(position - 1);
    std::vector<quint32>* chunk = &FChunks[c];
    size_t offset = position - FStarts[c];
    if (chunk->size() >= kChunk) {
        if (c + 1 == FChunks.size() && offset == chunk->size()) {
            // Appending to a full last chunk starts a new one.
            FChunks.emplace_back();
            FChunks.back().reserve(kChunk);
            // FSize does not count the new record yet, so it is exactly the position where this
            // chunk starts.
            FStarts.push_back(FSize);
            ++c;
            offset = 0;
        } else {
            // Splits a full chunk in two. Inserting at offset 1500 of 2048 leaves 1024 on each
            // side, and the record goes to offset 476 of the right one. Offset 1024 itself stays
            // at the end of the left half, where nothing has to move.
            const size_t half = chunk->size() / 2;
            std::vector<quint32> right(chunk->begin() + ptrdiff_t(half), chunk->end());
            chunk->resize(half);
            FChunks.insert(FChunks.begin() + ptrdiff_t(c) + 1, std::move(right));
            FStarts.insert(FStarts.begin() + ptrdiff_t(c) + 1, FStarts[c] + half);
            if (offset > half) {
                ++c;
                offset -= half;
            }
        }
        // Taken again, because adding a chunk may have moved the table that the old pointer led
        // into.
        chunk = &FChunks[c];
    }
    chunk->insert(chunk->begin() + ptrdiff_t(offset), record);
    ShiftStarts(c + 1, 1);
    ++FSize;
    KeepChunk(c);
    ++FChanges;
}

// Position must be below the size.
void TRecordSequence::Erase(size_t position)
{
    const size_t c = ChunkOf(position);
    std::vector<quint32>& chunk = FChunks[c];
    chunk.erase(chunk.begin() + ptrdiff_t(position - FStarts[c]));
    ShiftStarts(c + 1, -1);
    --FSize;
    ++FChanges;
    // The later starts are already lowered, so dropping the empty chunk's entry leaves the rest
    // correct. A sole chunk stays even when empty, as KeepChunk and Insert need one.
    if (chunk.empty() && FChunks.size() > 1) {
        FChunks.erase(FChunks.begin() + ptrdiff_t(c));
        FStarts.erase(FStarts.begin() + ptrdiff_t(c));
    }
    // Chunk c may be gone by now, but chunk 0 exists in any case.
    KeepChunk(0);
}

std::vector<quint32> TRecordSequence::ToVector() const
{
    std::vector<quint32> records;
    records.reserve(FSize);
    for (const std::vector<quint32>& chunk : FChunks)
        records.insert(records.end(), chunk.begin(), chunk.end());
    return records;
}

size_t TRecordSequence::MemoryUsed() const
{
    // Counts capacity, so room reserved but not yet used is included.
    size_t bytes = FStarts.capacity() * sizeof(size_t) + FChunks.capacity() * sizeof(std::vector<quint32>);
    for (const std::vector<quint32>& chunk : FChunks)
        bytes += chunk.capacity() * sizeof(quint32);
    return bytes;
}
