#pragma once
// Reading a kept text into a QString: TStoredText::ReadInto and the widening
// of ASCII bytes it does, inline for a field's read of a walk (the call to
// an out-of-line widening made the read keep its registers on the stack).
// Included only where texts are read so, not with RecordStore.h: the
// processor's vector instructions stay out of the files that include that.
#include "platform/dataset/RecordStore.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// ASCII bytes to UTF-16 units, sixteen at a time where the processor can;
// the last block overlaps the one before it rather than ending in a loop of
// single bytes, so a text of four bytes or more is a few stores.
inline void WidenAscii(const char* in, qsizetype size, char16_t* out)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const auto widen16 = [&](qsizetype at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
    };
    if (size >= 16) {
        for (qsizetype i = 0; i + 16 < size; i += 16)
            widen16(i);
        widen16(size - 16);
        return;
    }
    if (size >= 4) {
        // Four pieces of four, the later ones drawn back to end at the last
        // byte: no branch on the size, which texts of mixed lengths (names of
        // cities) would mispredict at every other read.
        const auto widen4 = [&](qsizetype at) {
            qint32 four;
            std::memcpy(&four, in + at, sizeof four);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero));
        };
        const qsizetype last = size - 4;
        widen4(0);
        widen4(std::min<qsizetype>(4, last));
        widen4(std::min<qsizetype>(8, last));
        widen4(last);
        return;
    }
#endif
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(quint8(in[i]));
}

// Whether only d holds its characters, learnt by an acquiring load. A copy
// let go on another thread was read there before its count fell; Qt's own
// check loads the count relaxed, which would leave that reading unordered
// with a text then written into the room here (a data race on the
// characters that ThreadSanitizer reports).
inline bool HoldsItsRoomAlone(QString::DataPointer& d)
{
    const QArrayData* const header = d.d_ptr();
    return header && header->ref_.loadAcquire() == 1;
}

inline bool TStoredText::FitsInPlace(QString& text) const
{
    // Only a string no one else holds is written in place: a copy handed
    // out before (AsString's value) keeps the text it had. Its room is what
    // lies after its start: a string whose front was cut off keeps the cut
    // part of its allocation before it, which capacity() still counts.
    // The count is read last: nothing read before its acquiring load has to
    // be read again after it.
    QString::DataPointer& d = text.data_ptr();
    return Ascii && d.constAllocatedCapacity() - d.freeSpaceAtBegin() >= Size && HoldsItsRoomAlone(d);
}

inline void TStoredText::ReadInPlace(QString& text) const
{
    // The length is set in place, as QString::resize would in a string of
    // its own with the room; the room for the closing NUL is always there.
    QString::DataPointer& d = text.data_ptr();
    char16_t* const out = d.data();
    WidenAscii(Data, Size, out);
    d.size = Size;
    out[Size] = u'\0';
}

inline bool TStoredText::ReadInto(QString& text) const
{
    if (!FitsInPlace(text)) {
        // Through a copy: the caller's text, which only this way needs an
        // address, then stays in registers on the usual way.
        TStoredText(*this).ReadIntoGeneral(text);
        return false;
    }
    ReadInPlace(text);
    return true;
}
