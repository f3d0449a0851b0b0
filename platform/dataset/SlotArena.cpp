/*
 * Blocks come from malloc first, then from a pointer moved through huge-page groups; FMemory owns
 * both until Clear.
 */
#include "platform/dataset/SlotArena.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>

quint8* TSlotArena::Take(size_t bytes)
{
    // The total before this block decides, so one that crosses 4 MB is still a heap block.
    if (FTaken < kHeapBytes) {
        auto* block = static_cast<quint8*>(std::malloc(bytes));
        if (!block)
            throw std::bad_alloc();
        FMemory.emplace_back(block);
        FTaken += bytes;
        return block;
    }
    // What remains of the old group is not handed out again.
    if (FLeft < bytes) {
        // aligned_alloc wants a multiple of the alignment: 17 MB becomes 18 MB.
        const size_t size = (std::max(bytes, kGroupBytes) + kHugePage - 1) / kHugePage * kHugePage;
        auto* group = static_cast<quint8*>(std::aligned_alloc(kHugePage, size));
        if (!group)
            throw std::bad_alloc();
        FMemory.emplace_back(group);
#ifdef MADV_HUGEPAGE
        // Only advice: where the system keeps no huge pages, small ones serve.
        madvise(group, size, MADV_HUGEPAGE);
#endif
        FNext = group;
        FLeft = size;
    }
    quint8* block = FNext;
    FNext += bytes;
    FLeft -= bytes;
    FTaken += bytes;
    return block;
}

void TSlotArena::Clear()
{
    // Every pointer Take gave dangles from here.
    FMemory.clear();
    FMemory.shrink_to_fit();
    FTaken = 0;
    FNext = nullptr;
    FLeft = 0;
}
