#pragma once
// Memory about to be written all over, asked of the system in one call. Each
// first write to a page not yet backed stops the program while the kernel
// supplies the page; on a virtual machine that costs several microseconds a
// page, and a window's first paint writes a few megabytes of fresh backing
// store. Nothing happens where the system cannot do it (Linux before 5.14,
// other systems): the writes then bring the pages in as before.
#include <QtGlobal>

// Brings in, for writing, every whole page inside [Start, Start + Bytes).
// The contents stay as they are: nothing is written. Answers whether the
// system did it.
bool PrefaultForWriting(const void* Start, qsizetype Bytes);
