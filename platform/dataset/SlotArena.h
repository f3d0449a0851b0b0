#pragma once
// TSlotArena: the memory of a record store's slot blocks past the first.
// A walk over a large table in an order other than its records' reaches
// every slot on a page of its own, and with pages of 4 KB the processor's
// table of page addresses holds few of them: each slot would wait for a
// page lookup before its bytes. Once a store holds more than a few
// megabytes of slots, its blocks are carved from groups of whole huge pages
// (2 MB) that the system is asked to back as such; a smaller store keeps
// its blocks on the heap, so that it never holds a huge page it hardly uses.
#include <QtGlobal>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

class TSlotArena {
public:
    // Room for bytes (uninitialised), held until Clear.
    quint8* Take(size_t bytes);
    void Clear();

    static constexpr size_t kHugePage = size_t(2) << 20;
    // Bytes taken from the heap before blocks come from huge pages.
    static constexpr size_t kHeapBytes = size_t(4) << 20;
    // Bytes of a group of huge pages (a larger block gets one of its own).
    static constexpr size_t kGroupBytes = size_t(16) << 20;

private:
    struct TFree {
        void operator()(quint8* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<quint8, TFree>> FMemory;
    size_t FTaken = 0;
    quint8* FNext = nullptr;
    size_t FLeft = 0;
};
