#include "platform/db/PgStoreReader.h"
#include "platform/db/PgResult.h"
#include "platform/db/PgTextWords.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 PgEpochJulianDay = 2451545; // 2000-01-01
constexpr qint64 MsPerDay = 86400000;

// Read in a register: Qt's reading of two bytes went through the stack.
quint16 Be16(const char* p)
{
    quint16 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap16(v);
}
quint32 Be32(const char* p) { return qFromBigEndian<quint32>(p); }
quint64 Be64(const char* p) { return qFromBigEndian<quint64>(p); }

const qint64 Pow10[19] = {1,
                          10,
                          100,
                          1000,
                          10000,
                          100000,
                          1000000,
                          10000000,
                          100000000,
                          1000000000,
                          10000000000LL,
                          100000000000LL,
                          1000000000000LL,
                          10000000000000LL,
                          100000000000000LL,
                          1000000000000000LL,
                          10000000000000000LL,
                          100000000000000000LL,
                          1000000000000000000LL};

// digits / 10^count: the usual counts (a field's decimals within the last
// base-10000 digit) divide by a constant, which takes a few multiplications
// where dividing by a number read from a table took a fetch's most costly
// instruction.
qint64 DropDigits(qint64 digits, int count)
{
    switch (count) {
    case 1: return digits / 10;
    case 2: return digits / 100;
    case 3: return digits / 1000;
    default: return digits / Pow10[count];
    }
}

// A binary numeric as value × 10^decimals, when its own scale is no finer
// than that and the result keeps within 18 digits; false otherwise.
bool ScaledNumeric(const char* data, int length, int decimals, qint64& scaled)
{
    if (length < 8)
        return false;
    // The head in one read: digit count, weight, sign, scale.
    const quint64 head = Be64(data);
    const int count = qint16(head >> 48);
    const int weight = qint16(head >> 32);
    const quint16 sign = quint16(head >> 16);
    const int scale = qint16(head);
    if ((sign != 0x0000 && sign != 0x4000) || count < 0 || length != 8 + 2 * count || scale < 0 || scale > decimals)
        return false;
    qint64 value = 0;
    // The power of ten of the last base-10000 digit, in units of 10^-decimals.
    const int last = 4 * (weight - count + 1) + decimals;
    if (count <= 3 && last >= -3 && 4 * weight + decimals <= 12) {
        // The usual value: three base-10000 digits at most, the first no
        // higher than 10^12 (in units of 10^-decimals): under 7 * 10^16
        // whatever the digits hold, so it needs none of the checks below,
        // and it comes out as they would make it.
        qint64 digits = count > 0 ? qint64(Be16(data + 8)) : 0;
        if (count >= 2)
            digits = digits * 10000 + Be16(data + 10);
        if (count == 3)
            digits = digits * 10000 + Be16(data + 12);
        value = last >= 0 ? digits * Pow10[last] : DropDigits(digits, -last);
        scaled = sign == 0x4000 ? -value : value;
        return true;
    }
    if (count <= 4 && last > -19) {
        // Up to 16 decimal digits taken whole, then moved to the field's
        // decimals at once; digits past them are zeros (the numeric's scale
        // is no finer), so the division is exact.
        qint64 digits = 0;
        for (int i = 0; i < count; ++i)
            digits = digits * 10000 + Be16(data + 8 + 2 * i);
        if (digits != 0) {
            if (last > 18 || (last >= 0 && __builtin_mul_overflow(digits, Pow10[last], &value)))
                return false;
            if (last < 0)
                value = DropDigits(digits, -last);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const int e = 4 * (weight - i) + decimals;
            const qint64 digit = Be16(data + 8 + 2 * i);
            if (digit == 0)
                continue;
            if (e > 18)
                return false;
            if (e >= 0) {
                qint64 part = 0;
                if (__builtin_mul_overflow(digit, Pow10[e], &part) || __builtin_add_overflow(value, part, &value))
                    return false;
            } else if (e > -4) {
                value += digit / Pow10[-e];
            }
        }
    }
    // The text form's limit too, so that both forms read a value alike.
    if (value > Pow10[18] - 1)
        return false;
    scaled = sign == 0x4000 ? -value : value;
    return true;
}

} // namespace

TPgStoreReader::TPgStoreReader(const QList<TDBColumn>& columns, TRecordStore& store, const TPgDateStyle& style)
    : FColumns(columns), FStore(store), FStyle(style)
{
    for (int c = 0; c < columns.size(); ++c) {
        const TValueKind kind = store.Kind(c);
        FBinaryPlan.push_back(StepOf(c, WayOf(columns[c].Type, kind)));
        FTextPlan.push_back(StepOf(c, TextWayOf(columns[c].Type, kind)));
        if (kind == vkText || kind == vkBytes)
            FTextColumns.push_back(c);
    }
}

TPgStoreReader::TStep TPgStoreReader::StepOf(int column, TWay way) const
{
    int decimals = 0;
    for (qint64 s = FStore.Scale(column); s > 1; s /= 10)
        ++decimals;
    return {way, quint8(FStore.WordWidth(column)), quint16(column), FStore.WordOffset(column), decimals};
}

TPgStoreReader::TWay TPgStoreReader::WayOf(TPgOid type, TValueKind kind) const
{
    switch (type) {
    case PgOid::Text:
    case PgOid::Varchar:
    case PgOid::Bpchar:
    case PgOid::Name:
    case PgOid::Json:
    case PgOid::Char: return kind == vkText ? wText : wVariant;
    case PgOid::Int2: return kind == vkInt ? wInt2 : wVariant;
    case PgOid::Int4: return kind == vkInt ? wInt4 : wVariant;
    case PgOid::Int8: return kind == vkInt ? wInt8 : wVariant;
    case PgOid::Oid: return kind == vkInt ? wOid : wVariant;
    case PgOid::Bool: return kind == vkBool ? wBool : wVariant;
    case PgOid::Float4: return kind == vkFloat ? wFloat4 : wVariant;
    case PgOid::Float8: return kind == vkFloat ? wFloat8 : wVariant;
    case PgOid::Numeric: return kind == vkScaled ? wScaled : wVariant;
    case PgOid::Date: return kind == vkDate ? wDate : wVariant;
    case PgOid::Time: return kind == vkTime ? wTime : wVariant;
    case PgOid::Timestamp: return kind == vkDateTime ? wTimestamp : wVariant;
    case PgOid::Bytea: return kind == vkBytes ? wBytes : wVariant;
    default: return wVariant;
    }
}

TPgStoreReader::TWay TPgStoreReader::TextWayOf(TPgOid type, TValueKind kind) const
{
    const TWay binary = WayOf(type, kind);
    // Dates are read in the ISO style only; a time is written alike in every style.
    const bool iso = FStyle.Kind == TPgDateStyle::Iso;
    switch (binary) {
    case wVariant:
    case wText: return binary;
    case wInt2:
    case wInt4:
    case wInt8:
    case wOid: return wTextInt;
    case wBool: return wTextBool;
    case wFloat4:
    case wFloat8: return wTextFloat;
    case wScaled: return wTextScaled;
    case wDate: return iso ? wTextDate : wVariant;
    case wTime: return wTextTime;
    case wTimestamp: return iso ? wTextTimestamp : wVariant;
    case wBytes: return wTextBytes;
    default: return wVariant;
    }
}

namespace {

// A word's low bytes where a slot keeps them (the store lays a slot out
// little-endian): of an integer column four or eight, as wide as its field.
template <typename T>
Q_ALWAYS_INLINE void PutLow(quint8* at, quint64 word)
{
    const T low = T(word);
    std::memcpy(at, &low, sizeof low);
}

Q_ALWAYS_INLINE void PutInteger(quint8* at, int width, qint64 value)
{
    if (width == 8)
        PutLow<quint64>(at, quint64(value));
    else
        PutLow<quint32>(at, quint64(value));
}

} // namespace

// Inline where the row is read: a call for every value was a fifth of what a
// fetch ran on this side. Each way writes the width its kind always has
// (WayOf picks a way only for its kind); an integer's width is its field's.
Q_ALWAYS_INLINE bool TPgStoreReader::PutPlanned(const TStep& step, TRecordStore::TSlot slot, const char* data,
                                                int length)
{
    quint8* const at = slot + step.Offset;
    switch (step.Way) {
    case wInt2:
        if (length != 2)
            return false;
        PutInteger(at, step.Width, qint16(Be16(data)));
        return true;
    case wInt4:
        if (length != 4)
            return false;
        PutInteger(at, step.Width, qint32(Be32(data)));
        return true;
    case wInt8:
        if (length != 8)
            return false;
        PutInteger(at, step.Width, qint64(Be64(data)));
        return true;
    case wOid:
        if (length != 4)
            return false;
        PutInteger(at, step.Width, Be32(data));
        return true;
    case wFloat8:
        if (length != 8)
            return false;
        PutLow<quint64>(at, Be64(data));
        return true;
    case wBool:
        if (length != 1)
            return false;
        *at = data[0] != 0 ? 1 : 0;
        return true;
    case wFloat4: {
        if (length != 4)
            return false;
        const quint32 bits = Be32(data);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        const double d = PgRealValue(f);
        std::memcpy(at, &d, sizeof d);
        return true;
    }
    case wDate: {
        if (length != 4)
            return false;
        const qint32 days = qint32(Be32(data));
        // Infinite, or a Julian day past 32 bits (which the server's dates
        // never reach): refused by the general decoder, not cut to another day.
        if (days == std::numeric_limits<qint32>::min() || PgEpochJulianDay + days > std::numeric_limits<qint32>::max())
            return false;
        PutLow<quint32>(at, quint64(PgEpochJulianDay + days));
        return true;
    }
    case wTime: {
        if (length != 8)
            return false;
        const qint64 usec = qint64(Be64(data));
        if (usec < 0 || usec / 1000 >= MsPerDay)
            return false; // 24:00:00
        PutLow<quint32>(at, quint64(usec / 1000));
        return true;
    }
    case wTimestamp: {
        if (length != 8)
            return false;
        const qint64 usec = qint64(Be64(data));
        if (usec == std::numeric_limits<qint64>::max() || usec == std::numeric_limits<qint64>::min())
            return false;
        // Milliseconds from the start of the Julian day count, flooring for
        // times before 2000: a whole day is a whole number of milliseconds,
        // so days and the milliseconds of the day come in one division. The
        // usual time after 2000 takes the unsigned division, a multiplication
        // and a shift, without the signed one's corrections and remainder.
        const qint64 ms = usec >= 0 ? qint64(quint64(usec) / 1000) : (usec + 1) / 1000 - 1;
        PutLow<quint64>(at, quint64(PgEpochJulianDay * MsPerDay + ms));
        return true;
    }
    case wScaled: {
        qint64 scaled = 0;
        if (!ScaledNumeric(data, length, step.Decimals, scaled))
            return false;
        PutLow<quint64>(at, quint64(scaled));
        return true;
    }
    case wText: {
        // Five bytes: the text word's width.
        const quint64 word = FStore.AddUtf8Text(data, length);
        PutLow<quint32>(at, word);
        at[4] = quint8(word >> 32);
        return true;
    }
    case wVariant:
    case wBytes:
    case wTextInt:
    case wTextBool:
    case wTextFloat:
    case wTextScaled:
    case wTextDate:
    case wTextTime:
    case wTextTimestamp:
    case wTextBytes: return false; // PutDirect's, or the general decoder's
    }
    // Every way is named above: no check of the way's range before the
    // jump, at every value.
    Q_UNREACHABLE();
    return false;
}

bool TPgStoreReader::PutDirect(const TStep& step, TRecordStore::TSlot slot, int column, const char* data, int length)
{
    quint64 word = 0;
    bool read = true; // false: the text has no direct way
    switch (step.Way) {
    case wVariant:
    case wInt2:
    case wInt4:
    case wInt8:
    case wOid:
    case wBool:
    case wFloat4:
    case wFloat8:
    case wDate:
    case wTime:
    case wTimestamp:
    case wScaled:
    case wText: return false; // PutPlanned's, or the general decoder's
    case wBytes: word = FStore.AddBytes(QByteArrayView(data, length)); break;
    case wTextInt: read = PgTextInteger(data, length, word); break;
    case wTextBool: word = length > 0 && data[0] == 't' ? 1 : 0; break;
    case wTextFloat: read = PgTextDouble(data, length, word); break;
    case wTextScaled: read = PgTextScaled(data, length, step.Decimals, word); break;
    case wTextDate: read = PgTextDate(data, length, word); break;
    case wTextTime: read = PgTextTime(data, length, word); break;
    case wTextTimestamp: read = PgTextTimestamp(data, length, word); break;
    case wTextBytes:
        read = PgTextBytes(data, length, FBytes);
        if (read)
            word = FStore.AddBytes(FBytes);
        break;
    }
    if (read)
        FStore.SetWord(slot, column, word);
    return read;
}

// From the lengths of up to 64 rows spread over them: the first text
// block, grown by doubling as texts came, was copied a dozen times over in
// a read of ten thousand rows. An eighth more for lengths the rows read
// missed; every value counts a head's byte.
void TPgStoreReader::ReserveTexts(const PGresult* result, int row, int end, const TPgValueReads& pq)
{
    if (FTextColumns.empty() || end <= row)
        return;
    const qint64 rows = end - row;
    const qint64 samples = std::min<qint64>(rows, 64);
    size_t bytes = 0;
    for (qint64 i = 0; i < samples; ++i) {
        const int r = row + int(i * rows / samples);
        for (const int c : FTextColumns)
            bytes += size_t(pq.GetLength(result, r, c)) + 1;
    }
    bytes = bytes * size_t(rows) / size_t(samples);
    FStore.ReserveText(bytes + bytes / 8);
}

void TPgStoreReader::AddRows(const PGresult* result, int& row, int end)
{
    const bool binary = PQbinaryTuples(result);
    const TStep* const plan = binary ? FBinaryPlan.data() : FTextPlan.data();
    const int n = int(FColumns.size());
    const TStep* const planEnd = plan + n;
    const int columns = FStore.ColumnCount();
    // Copies, held in registers: every byte written into a slot could
    // otherwise be the table's, and be read again after each value.
    const TPgValueReads pq = PgValueReads();
    std::vector<quint32>& order = FStore.Order();
    if (end <= row)
        return;
    FStore.Reserve(quint32(end - row));
    // The order grows by the batch, doubling at least (so that a large
    // result is not copied at every batch): grown a record at a time it was
    // copied a dozen times over in a read of ten thousand rows.
    const size_t records = order.size() + size_t(end - row);
    if (records > order.capacity())
        order.reserve(std::max(records, 2 * order.capacity()));
    ReserveTexts(result, row, end, pq);
    // The rows are counted once read, all at once: those read whole before
    // a row that fails, and not that one, whose half-written slot the next
    // record takes.
    const int first = row;
    int r = row;
    try {
        TRecordStore::TSlotRun slots = FStore.SlotRun();
        for (; r < end; ++r) {
            const TRecordStore::TSlot slot = slots.Next();
            for (const TStep* step = plan; step != planEnd; ++step) {
                const int c = step->Column;
                // Only an empty value can be null: most values need no third call.
                const int length = pq.GetLength(result, r, c);
                if (length == 0 && pq.GetIsNull(result, r, c)) {
                    FStore.SetNull(slot, c);
                    continue;
                }
                const char* data = pq.GetValue(result, r, c);
                if (PutPlanned(*step, slot, data, length) || PutDirect(*step, slot, c, data, length))
                    continue;
                const TPgOid type = FColumns[c].Type;
                const QVariant value = binary ? DecodePgBinary(type, data, length)
                                              : DecodePgText(type, data, length, FStyle);
                if (value.isNull() || NoExactDecimal(FStore, c, value))
                    FStore.SetNull(slot, c);
                else
                    FStore.SetWord(slot, c, FStore.EncodeWord(c, value));
            }
            for (int c = n; c < columns; ++c)
                FStore.SetNull(slot, c);
        }
    } catch (...) {
        // Row r failed: it is taken, not read again.
        row = r + 1;
        FStore.AddSlots(quint32(r - first));
        throw;
    }
    row = end;
    FStore.AddSlots(quint32(end - first));
}
