#pragma once
// Memory about to be written all over, asked of the system in one call. Each
// first write to a page not yet backed stops the program while the kernel
// supplies the page; on a virtual machine that costs several microseconds a
// page, and a window's first paint writes a few megabytes of fresh backing
// store. Nothing happens where the system cannot do it (Linux before 5.14,
// other systems): the writes then bring the pages in as before.
#include <QImage>
#include <QtGlobal>

// Brings in, for writing, every whole page inside [Start, Start + Bytes).
// The contents stay as they are: nothing is written. Answers whether the
// system did it.
bool PrefaultForWriting(const void* Start, qsizetype Bytes);

// A window's backing store image, its pages asked for once. Asking again for
// pages already backed still walks them all (about 0.2 ms for a 3 MB window,
// 2-3 ms for a large one), which every later paint across the window (each
// activation repaints the frame; a grab or a render paints elsewhere) would
// pay for nothing: only an image not asked for last time is asked for.
class TImagePrefault {
public:
    // Brings in Image's pages unless it is the image asked for last time.
    // Answers whether it asked.
    bool Prefault(const QImage& Image);

private:
    const uchar* FBits = nullptr;
    qsizetype FBytes = 0;
};
