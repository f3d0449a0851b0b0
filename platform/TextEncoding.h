#pragma once
// The system's "ANSI" code page is Windows-1250 (Central European). Files
// written by the Windows programs that share ours (settings, reports) use it
// unless they carry a byte-order mark. Conversions go through glibc's iconv.
#include <QByteArray>
#include <QString>

#include <cstring>

// Every byte decodes to one character. The five bytes that Windows-1250 leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) become U+0081 and so on, so that
// decoding followed by EncodeCp1250 gives back the very same bytes.
QString DecodeCp1250(const QByteArray& bytes);

// The same text as UTF-8, each byte read as DecodeCp1250 reads it.
QByteArray Cp1250ToUtf8(const QByteArray& bytes);

// False when text holds a character that Windows-1250 cannot represent;
// out is then unspecified.
bool EncodeCp1250(const QString& text, QByteArray& out);

// UTF-8 decoded character for character: a leading byte-order mark stays
// the character U+FEFF. QString::fromUtf8 drops it, so a text that went
// through storage as UTF-8 would come back one character short.
QString DecodeUtf8(QByteArrayView bytes);

// Whether every byte is below 0x80. Eight at a time, a text of eight or
// more ending with its last eight (overlapping the ones before), so a short
// text (a code, a name) takes no byte-by-byte tail; inline, as every text a
// reader fetches into a table is asked.
inline bool IsAscii(QByteArrayView bytes)
{
    constexpr quint64 High = Q_UINT64_C(0x8080808080808080);
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    if (n < 8) {
        unsigned high = 0;
        for (qsizetype i = 0; i < n; ++i)
            high |= quint8(p[i]);
        return high < 0x80;
    }
    quint64 eight;
    for (qsizetype i = 0; i + 8 < n; i += 8) {
        std::memcpy(&eight, p + i, sizeof eight);
        if (eight & High)
            return false;
    }
    std::memcpy(&eight, p + n - 8, sizeof eight);
    return (eight & High) == 0;
}

// Whether bytes are well-formed UTF-8 (an empty text is): no overlong forms,
// surrogates or code points past U+10FFFF. Checked in place, without decoding.
bool IsValidUtf8(QByteArrayView bytes);

// Whether bytes are well-formed UTF-16 in that byte order: whole code units,
// every surrogate in a pair.
bool IsValidUtf16(QByteArrayView bytes, bool littleEndian);
