#include "platform/PagePrefault.h"

#include <cstdint>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(Q_OS_LINUX) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older headers lack the name
#endif

bool PrefaultForWriting(const void* Start, qsizetype Bytes)
{
#if defined(Q_OS_LINUX)
    if (!Start || Bytes <= 0)
        return false;
    // Only whole pages: a page shared with memory outside the range is left
    // to whoever writes it.
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = std::uintptr_t(Start), end = begin + std::uintptr_t(Bytes);
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1), to = end & ~(page - 1);
    return to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(Start);
    Q_UNUSED(Bytes);
    return false;
#endif
}

bool TImagePrefault::Prefault(const QImage& Image)
{
    // Read only: bits() would detach an image shared with another.
    const uchar* bits = Image.constBits();
    const qsizetype bytes = Image.sizeInBytes();
    if (bits == FBits && bytes == FBytes)
        return false;
    FBits = bits;
    FBytes = bytes;
    return PrefaultForWriting(bits, bytes);
}
