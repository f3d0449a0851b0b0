/*
 * Turns a record into a COPY text line in two passes: the first adds up an upper bound of bytes
 * for its columns, the second writes through a raw pointer into the buffer grown by that much, and
 * the unused tail is cut off. The Put functions check no room and return the position after their
 * last byte, so MaxBytes must cover whatever PutValue writes for the same kind.
 */
#include "platform/db/PgCopy.h"
#include "platform/db/PgTypes.h"
#include "platform/dataset/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The most bytes a value can take: a text 2 per byte (an escaped character
// takes 2), a blob 2 per byte after "\\x".
qsizetype MaxBytes(const TRecordStore& store, quint32 record, int column)
{
    if (store.IsNull(record, column))
        return 2;
    switch (store.Kind(column)) {
    case vkText: return 2 * store.Text(record, column).Size;
    case vkBytes: return 3 + 2 * store.Bytes(record, column).size();
    // Above the limits of 24 and 32 bytes that PutInt and PutDouble give to_chars; a longer form
    // added to PutValue needs this raised.
    default: return 48;
    }
}

char* PutInt(char* p, qint64 value) { return std::to_chars(p, p + 24, value).ptr; }

// A decimal kept as value / scale, exactly.
char* PutScaled(char* p, qint64 value, qint64 scale)
{
    if (scale <= 1)
        return PutInt(p, value);
    // Counts the zeros of the scale, which must be a power of ten: 1000 gives 3, so -5 becomes
    // -0.005. The sign is written apart because the whole part, 0, would lose it.
    int decimals = 0;
    for (qint64 s = scale; s > 1; s /= 10)
        ++decimals;
    quint64 magnitude = quint64(value);
    if (value < 0) {
        *p++ = '-';
        // Negated as unsigned, since the magnitude of the lowest qint64, 2^63, does not fit a
        // qint64.
        magnitude = 0 - magnitude;
    }
    p = PgWriteDigits(p, magnitude / quint64(scale), 1);
    *p++ = '.';
    return PgWriteDigits(p, magnitude % quint64(scale), decimals);
}

char* PutDouble(char* p, double value)
{
    if (std::isnan(value)) {
        std::memcpy(p, "NaN", 3);
        return p + 3;
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-Infinity" : "Infinity";
        const size_t length = std::strlen(text);
        std::memcpy(p, text, length);
        return p + length;
    }
    return std::to_chars(p, p + 32, value).ptr;
}

// A text's UTF-8 with COPY's escapes for backslash, tab, newline and return.
char* PutText(char* p, QByteArrayView text)
{
    // Going byte by byte is right for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and match none of the cases.
    for (const char c : text) {
        switch (c) {
        case '\\':
            *p++ = '\\';
            *p++ = '\\';
            break;
        case '\t':
            *p++ = '\\';
            *p++ = 't';
            break;
        case '\n':
            *p++ = '\\';
            *p++ = 'n';
            break;
        case '\r':
            *p++ = '\\';
            *p++ = 'r';
            break;
        default: *p++ = c;
        }
    }
    return p;
}

// bytea's hex form, its backslash escaped for COPY.
char* PutBytes(char* p, QByteArrayView bytes)
{
    static const char hex[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = '\\';
    *p++ = 'x';
    // Without the quint8 cast a byte from 0x80 up could be a negative char and index before the
    // table.
    for (const char b : bytes) {
        *p++ = hex[quint8(b) >> 4];
        *p++ = hex[quint8(b) & 15];
    }
    return p;
}

char* PutValue(char* p, const TRecordStore& store, quint32 record, int column)
{
    // A text that itself reads \N stays distinct from this marker, because PutText doubles its
    // backslash.
    if (store.IsNull(record, column)) {
        *p++ = '\\';
        *p++ = 'N';
        return p;
    }
    const quint64 word = store.Word(record, column);
    switch (store.Kind(column)) {
    case vkInt: return PutInt(p, qint64(word));
    case vkBool: *p++ = word ? 't' : 'f'; return p;
    case vkFloat: {
        double d;
        std::memcpy(&d, &word, sizeof d);
        return PutDouble(p, d);
    }
    case vkScaled: return PutScaled(p, qint64(word), store.Scale(column));
    case vkDate: return p + PgWriteDateTime(p, QDate::fromJulianDay(qint64(word)), nullptr);
    case vkTime: return p + PgWriteTime(p, QTime::fromMSecsSinceStartOfDay(int(word)));
    case vkDateTime: {
        const QDateTime wallClock = WallClockFromMs(qint64(word));
        const QTime time = wallClock.time();
        return p + PgWriteDateTime(p, wallClock.date(), &time);
    }
    case vkText: return PutText(p, store.Text(record, column).Utf8());
    case vkBytes: return PutBytes(p, store.Bytes(record, column));
    case vkNone: break;
    }
    return p;
}

} // namespace

void PgAppendCopyLine(QByteArray& out, const TRecordStore& store, quint32 record, int columns)
{
    // The extra byte per column pays for the separators: three columns take two tabs and the
    // newline.
    qsizetype room = 0;
    for (int c = 0; c < columns; ++c)
        room += 1 + MaxBytes(store, record, c);
    const qsizetype start = out.size();
    out.resize(start + room);
    char* const begin = out.data() + start;
    char* p = begin;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            *p++ = '\t';
        p = PutValue(p, store, record, c);
    }
    *p++ = '\n';
    out.truncate(start + (p - begin));
}
