#include "platform/dataset/RecordStore.h"
#include "platform/dataset/StoredTextRead.h"

#include "platform/dataset/MemTable.h"
#include "platform/dataset/Values.h"
#include "platform/TextEncoding.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A text's word keeps its block and offset in the low six bytes of a slot.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

namespace {

template <typename T>
int Cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

double WordToDouble(quint64 w)
{
    double d;
    std::memcpy(&d, &w, sizeof d);
    return d;
}

quint64 DoubleToWord(double d)
{
    quint64 w;
    std::memcpy(&w, &d, sizeof w);
    return w;
}

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int CompareBytes(QByteArrayView a, QByteArrayView b)
{
    const int c = a.size() && b.size() ? std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size()))) : 0;
    return c != 0 ? Sign(c) : Cmp(a.size(), b.size());
}

// Writes a text's head (see TRecordStore::ReadHead), answering its size.
int PutHead(char* p, quint64 value)
{
    int n = 0;
    while (value >= 0x80) {
        p[n++] = char(quint8(value) | 0x80);
        value >>= 7;
    }
    p[n++] = char(value);
    return n;
}

int HeadSize(quint64 value)
{
    int n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// The UTF-8 byte count of UTF-16 units; a lone surrogate counts as the
// replacement character it is written as.
qsizetype Utf8Size(QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            ++bytes;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

void PutUtf8(char* p, QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = s[i];
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            const char32_t u = QChar::isSurrogate(c) ? char32_t(0xFFFD) : c;
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
}

} // namespace

namespace {

// UTF-16 units to their low bytes, eight at a time where the processor can
// (the last block overlapping the one before it); answers whether every
// unit was ASCII, for only then are the bytes the text. Made for every
// search's key: a unit at a time was a tenth of a search's instructions.
bool NarrowAscii(const char16_t* in, qsizetype size, char* out)
{
#ifdef __SSE2__
    if (size >= 8) {
        __m128i all = _mm_setzero_si128();
        const auto narrow8 = [&](qsizetype at) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            all = _mm_or_si128(all, units);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(units, units));
        };
        for (qsizetype i = 0; i + 8 < size; i += 8)
            narrow8(i);
        narrow8(size - 8);
        const __m128i high = _mm_and_si128(all, _mm_set1_epi16(qint16(0xFF80)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    char16_t all = 0;
    for (qsizetype i = 0; i < size; ++i) {
        all |= in[i];
        out[i] = char(in[i]);
    }
    return all < 0x80;
}

// A kept text that is not all ASCII in UTF-16 into out, which has room for
// its byte count in units (UTF-8 never takes fewer bytes than UTF-16 units);
// gives the units written. A leading U+FEFF is part of the text, as its
// QString holds it (DecodeUtf8): a decoder left to drop it as a byte order
// mark would read another text.
qsizetype DecodeInto(QByteArrayView utf8, char16_t* out)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar* const begin = reinterpret_cast<QChar*>(out);
    return decoder.appendToBuffer(begin, utf8) - begin;
}

// A kept text in UTF-16, on the stack when short.
using TUnits = QVarLengthArray<char16_t, 256>;

QStringView Widen(const TStoredText& text, TUnits& units)
{
    units.resize(text.Size);
    if (text.Ascii) {
        WidenAscii(text.Data, text.Size, units.data());
        return QStringView(units.data(), text.Size);
    }
    return QStringView(units.data(), DecodeInto(text.Utf8(), units.data()));
}

// UTF-8 bytes order texts by code point; UTF-16 units differ from that only
// in putting a character past U+FFFF (lead byte F0..F4, a surrogate pair)
// before U+E000..U+FFFF (lead byte EE or EF).
int CompareUtf8AsUtf16(const TStoredText& a, const TStoredText& b)
{
    const auto* pa = reinterpret_cast<const quint8*>(a.Data);
    const auto* pb = reinterpret_cast<const quint8*>(b.Data);
    const qsizetype n = std::min(a.Size, b.Size);
    qsizetype i = 0;
    while (i < n && pa[i] == pb[i])
        ++i;
    if (i == n)
        return Cmp(a.Size, b.Size);
    const quint8 x = pa[i], y = pb[i];
    // Both bytes lead their characters unless the texts agree on the lead.
    if ((x & 0xC0) != 0x80) {
        if (x >= 0xF0 && (y == 0xEE || y == 0xEF))
            return -1;
        if (y >= 0xF0 && (x == 0xEE || x == 0xEF))
            return 1;
    }
    return x < y ? -1 : 1;
}

} // namespace

TValueKind ValueKindOf(TFieldType type)
{
    switch (type) {
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftWideMemo: return vkText;
    case ftBlob: case ftGraphic: case ftBytes: return vkBytes;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc: return vkInt;
    case ftBoolean: return vkBool;
    case ftFloat: case ftCurrency: return vkFloat;
    case ftBCD: case ftFMTBcd: return vkScaled;
    case ftDate: return vkDate;
    case ftTime: return vkTime;
    case ftDateTime: case ftTimeStamp: return vkDateTime;
    case ftUnknown: break;
    }
    return vkNone;
}

QString TStoredText::ToString() const
{
    return Ascii ? QString::fromLatin1(Data, Size) : DecodeUtf8(QByteArrayView(Data, Size));
}

void TStoredText::ReadIntoGeneral(QString& text) const
{
    // As ReadInto: in place only in a string of its own with the room.
    QString::DataPointer& d = text.data_ptr();
    if (!HoldsItsRoomAlone(d) || d.constAllocatedCapacity() - d.freeSpaceAtBegin() < Size) {
        text = ToString();
        return;
    }
    char16_t* const out = d.data();
    if (Ascii) {
        WidenAscii(Data, Size, out);
        d.size = Size;
    } else {
        d.size = DecodeInto(Utf8(), out);
    }
    out[d.size] = u'\0';
}

int CompareStoredTexts(const TStoredText& a, const TStoredText& b, Qt::CaseSensitivity cs)
{
    if (a.Ascii && b.Ascii) {
        if (cs == Qt::CaseSensitive)
            return CompareBytes(a.Utf8(), b.Utf8());
        return Sign(QLatin1String(a.Data, a.Size).compare(QLatin1String(b.Data, b.Size), cs));
    }
    if (cs == Qt::CaseSensitive)
        return CompareUtf8AsUtf16(a, b);
    TUnits ua, ub;
    return Sign(Widen(a, ua).compare(Widen(b, ub), cs));
}

int CompareStoredText(const TStoredText& text, QStringView key, Qt::CaseSensitivity cs, bool prefix, bool* shorter)
{
    // A text before the key is a leading part of it when it equals the key cut to its length.
    auto order = [&](auto t) {
        if (prefix && t.size() > key.size())
            t = t.first(key.size());
        const int c = Sign(t.compare(key, cs));
        if (shorter)
            *shorter = c < 0 && t.size() < key.size() && t.compare(key.first(t.size()), cs) == 0;
        return c;
    };
    if (text.Ascii)
        return order(QLatin1String(text.Data, text.Size));
    TUnits units;
    return order(Widen(text, units));
}

TRecordStore::TRecordStore(const TFieldDefs& defs) : FDefs(defs)
{
    // Tables are made on more than one thread (the translator's, a worker's):
    // two stores must not be given one serial.
    static std::atomic<quint32> serial = 0;
    FSerial = ++serial;
    // The status byte, the null bits, then the values.
    quint32 offset = 1 + quint32(FDefs.Count() + 7) / 8;
    for (int c = 0; c < FDefs.Count(); ++c) {
        const TFieldDef& def = FDefs[c];
        const TValueKind kind = ValueKindOf(def.DataType);
        if (kind == vkNone)
            DatabaseError(QStringLiteral("Field '%1' has no data type").arg(def.Name));
        quint8 width = 8;
        switch (kind) {
        case vkBool: width = 1; break;
        // Only a large integer is read back wider than an int.
        case vkInt: width = def.DataType == ftLargeint ? 8 : 4; break;
        case vkDate: case vkTime: width = 4; break;
        case vkText: case vkBytes: width = kTextWordBytes; break;
        default: break;
        }
        FColumns.push_back({kind, kind == vkScaled ? DecimalScale(def.Size) : 1, offset, width});
        if (kind == vkText || kind == vkBytes)
            FTextColumns.push_back(c);
        offset += width;
    }
    FRecordBytes = int(offset);
    FHeaderBytes = 1 + (FDefs.Count() + 7) / 8;
}

void TRecordStore::SetNullBit(quint8* slot, int column, bool isNull)
{
    const quint8 mask = quint8(1u << (column % 8));
    if (isNull)
        slot[1 + column / 8] |= mask;
    else
        slot[1 + column / 8] &= quint8(~mask);
}

// A new block when bytes do not fit the last one.
void TRecordStore::GrowText(size_t bytes)
{
    TTextBlock* last = FText.empty() ? nullptr : &FText.back();
    if (last && FText.size() == 1 && last->Capacity < kTextBlock && last->Used + bytes <= kTextBlock) {
        // The first block grows by doubling, so a small table stays small.
        GrowFirstText(std::min(kTextBlock, std::max(last->Capacity * 2, last->Used + bytes)));
        return;
    }
    // A block past the first is whole, or holds one longer text alone.
    static_assert(kTextBlock <= size_t(1) << kTextOffsetBits);
    if (FText.size() >> (kTextWordBytes * 8 - kTextOffsetBits))
        DatabaseError(QStringLiteral("Too much text for one memory table"));
    TTextBlock block;
    block.Capacity = FText.empty() ? std::max<size_t>(bytes, 256) : std::max(bytes, kTextBlock);
    block.Data = std::make_unique_for_overwrite<char[]>(block.Capacity);
    FText.push_back(std::move(block));
}

void TRecordStore::GrowFirstText(size_t capacity)
{
    TTextBlock& first = FText.front();
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(data.get(), first.Data.get(), first.Used);
    first.Data = std::move(data);
    first.Capacity = capacity;
}

void TRecordStore::ReserveText(size_t bytes)
{
    if (bytes == 0 || FText.size() > 1)
        return;
    if (FText.empty()) {
        GrowText(std::min(kTextBlock, bytes));
        return;
    }
    // Doubling at least, as a text would: reads of a few rows at a time
    // do not copy the block at every read.
    const TTextBlock& first = FText.front();
    if (first.Used + bytes > first.Capacity && first.Capacity < kTextBlock)
        GrowFirstText(std::min(kTextBlock, std::max(first.Capacity * 2, first.Used + bytes)));
}

quint64 TRecordStore::AddText(QStringView text)
{
    // Most texts are ASCII: narrowed in one pass into room for exactly that,
    // given back when some unit is not.
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    quint64 head = quint64(n) << 1;
    quint64 word = 0;
    const size_t room = size_t(HeadSize(head) + n);
    char* p = TextSpace(room, word);
    char* const data = p + PutHead(p, head);
    char16_t units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        units |= s[i];
        data[i] = char(s[i]);
    }
    if (units < 0x80)
        return word;
    FText.back().Used -= room;
    const qsizetype bytes = Utf8Size(text);
    head = (quint64(bytes) << 1) | 1;
    p = TextSpace(size_t(HeadSize(head) + bytes), word);
    PutUtf8(p + PutHead(p, head), text);
    return word;
}

quint64 TRecordStore::AddOtherUtf8Text(const char* data, qsizetype length)
{
    // Other characters go through Qt's decoder, so a malformed sequence
    // reads as QString::fromUtf8 reads it.
    if (!IsAscii(QByteArrayView(data, length)))
        return AddText(DecodeUtf8(QByteArrayView(data, length)));
    const quint64 head = quint64(length) << 1;
    quint64 word = 0;
    char* p = TextSpace(size_t(HeadSize(head) + length), word);
    p += PutHead(p, head);
    if (length > 0)
        std::memcpy(p, data, size_t(length));
    return word;
}

quint64 TRecordStore::AddBytes(QByteArrayView bytes)
{
    const quint64 head = quint64(bytes.size()) << 1;
    quint64 word = 0;
    char* p = TextSpace(size_t(HeadSize(head) + bytes.size()), word);
    p += PutHead(p, head);
    if (!bytes.isEmpty())
        std::memcpy(p, bytes.data(), size_t(bytes.size()));
    return word;
}

quint32 TRecordStore::ArrangeTexts(const std::vector<quint32>& records)
{
    // Numbered apart from every arrangement before, also across a Clear.
    if (++FArrangements == 0)
        ++FArrangements;
    FTextArrangement = FArrangements;
    if (FTextColumns.empty() || FText.empty())
        return FTextArrangement;
    // The slots in the order their texts go: the records given, then the rest.
    std::vector<quint32> sequence;
    sequence.reserve(FSlots);
    std::vector<bool> placed(FSlots);
    for (const quint32 record : records) {
        if (record < FSlots && !placed[record]) {
            placed[record] = true;
            sequence.push_back(record);
        }
    }
    for (quint32 record = 0; record < FSlots; ++record)
        if (!placed[record])
            sequence.push_back(record);
    // The slots lie anywhere: each is asked for ahead, and ahead(slot) is
    // told of it once it came.
    const auto forEachText = [&](auto&& visit, auto&& ahead) {
        for (size_t i = 0; i < sequence.size(); ++i) {
            if (i + 16 < sequence.size())
                PrefetchSlot(sequence[i + 16]);
            if (i + 8 < sequence.size())
                ahead(Slot(sequence[i + 8]));
            for (const int column : FTextColumns)
                if (!NullBit(Slot(sequence[i]), column))
                    visit(Slot(sequence[i]), column);
        }
        for (auto& [record, original] : FOriginals)
            for (const int column : FTextColumns)
                if (!NullBit(original.data(), column))
                    visit(original.data(), column);
    };
    // Every text whole, head and bytes, into new blocks first; the slots are
    // told only once all are there, so a failure leaves the store as it was.
    std::vector<TTextBlock> old = std::move(FText);
    FText.clear();
    std::vector<quint64> words;
    words.reserve((sequence.size() + FOriginals.size()) * FTextColumns.size());
    try {
        forEachText(
            [&](const quint8* slot, int column) {
                const char* from = PointerIn(old, GetWord(slot, column));
                const char* data = from;
                const quint64 head = ReadHead(data);
                const size_t bytes = size_t(data - from) + size_t(head >> 1);
                quint64 word = 0;
                std::memcpy(TextSpace(bytes, word), from, bytes);
                words.push_back(word);
            },
            [&](const quint8* slot) {
                for (const int column : FTextColumns)
                    if (!NullBit(slot, column))
                        __builtin_prefetch(PointerIn(old, GetWord(slot, column)));
            });
    } catch (...) {
        FText = std::move(old);
        throw;
    }
    size_t next = 0;
    forEachText([&](quint8* slot, int column) { PutWord(slot, column, words[next++]); }, [](const quint8*) {});
    return FTextArrangement;
}

QByteArrayView TRecordStore::BytesViewAt(quint64 word) const { return TextAt(word).Utf8(); }

QByteArrayView TRecordStore::Bytes(quint32 record, int column) const { return BytesViewAt(Word(record, column)); }

quint64 TRecordStore::EncodeWord(int column, const QVariant& value)
{
    switch (Kind(column)) {
    case vkText:
        // A QString as it is, without a copy of it.
        if (value.typeId() == QMetaType::QString)
            return AddText(*static_cast<const QString*>(value.constData()));
        return AddText(value.toString());
    case vkBytes: return AddBytes(value.toByteArray());
    default: return EncodeScalar(column, value);
    }
}

void TRecordStore::NotADateOrTime(int column, const QVariant& value) const
{
    const char* kind = Kind(column) == vkDate ? "date" : Kind(column) == vkTime ? "time" : "date and time";
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                            .arg(value.toString().left(60), QLatin1String(kind), FDefs[column].Name));
}

quint64 TRecordStore::EncodeScalar(int column, const QVariant& value) const
{
    switch (Kind(column)) {
    case vkInt:
        // The usual types read straight, the rest through Qt's conversions.
        if (value.typeId() == QMetaType::Int)
            return quint64(qint64(*static_cast<const int*>(value.constData())));
        if (value.typeId() == QMetaType::LongLong)
            return quint64(*static_cast<const qint64*>(value.constData()));
        return quint64(value.toLongLong());
    case vkBool: return value.toBool() ? 1 : 0;
    case vkFloat: return DoubleToWord(value.toDouble());
    case vkScaled: {
        const qint64 scale = Scale(column);
        if (value.typeId() != QMetaType::Double) {
            const qint64 v = value.toLongLong();
            qint64 r = 0;
            if (__builtin_mul_overflow(v, scale, &r))
                DatabaseError(QStringLiteral("Value out of range for field '%1'").arg(FDefs[column].Name));
            return quint64(r);
        }
        const double scaled = std::round(value.toDouble() * double(scale));
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
            DatabaseError(QStringLiteral("Value out of range for field '%1'").arg(FDefs[column].Name));
        return quint64(qint64(scaled));
    }
    case vkDate: {
        // A day is kept in 32 bits: millions of years either way. A value
        // that reads as no date (a text that is none; Encode keeps a null
        // QDate as null) is refused: its Julian day, Qt's stand-in, read
        // back as no date or saved a file that would not load again.
        const QDate date =
            value.typeId() == QMetaType::QDate ? *static_cast<const QDate*>(value.constData()) : value.toDate();
        if (!date.isValid())
            NotADateOrTime(column, value);
        const qint64 day = date.toJulianDay();
        if (day <= std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max())
            DatabaseError(QStringLiteral("Value out of range for field '%1'").arg(FDefs[column].Name));
        return quint64(day);
    }
    case vkTime: {
        // An invalid time's milliseconds are no time of day.
        const QTime time = value.toTime();
        if (!time.isValid())
            NotADateOrTime(column, value);
        return quint64(time.msecsSinceStartOfDay());
    }
    case vkDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.date().isValid() || !dateTime.time().isValid())
            NotADateOrTime(column, value);
        const std::optional<qint64> ms = WallClockMs(dateTime);
        if (!ms)
            DatabaseError(QStringLiteral("Value out of range for field '%1'").arg(FDefs[column].Name));
        return quint64(*ms);
    }
    case vkText: case vkBytes: case vkNone: break;
    }
    return 0;
}

void TRecordStore::Encode(quint8* slot, int column, const QVariant& value)
{
    // A null date or time in a column of a date kind is kept as null: Qt's
    // stand-in day for it read back as no date, or as another day.
    const bool isNull = !value.isValid() || value.isNull() || (IsDateKind(Kind(column)) && IsNullDateOrTime(value));
    // The word first: encoding may grow the text blocks but never the records.
    const quint64 word = isNull ? 0 : EncodeWord(column, value);
    SetNullBit(slot, column, isNull);
    PutWord(slot, column, word);
}

QVariant TRecordStore::Decode(const quint8* slot, int column) const
{
    if (NullBit(slot, column))
        return QVariant();
    const quint64 w = GetWord(slot, column);
    switch (Kind(column)) {
    case vkInt:
        if (FDefs[column].DataType == ftLargeint)
            return QVariant(qint64(w));
        return QVariant(int(qint64(w)));
    case vkBool: return QVariant(w != 0);
    case vkFloat: return QVariant(WordToDouble(w));
    case vkScaled:
        if (Scale(column) == 1)
            return QVariant(qint64(w));
        return QVariant(double(qint64(w)) / double(Scale(column)));
    case vkDate: return QVariant(QDate::fromJulianDay(qint64(w)));
    case vkTime: return QVariant(QTime::fromMSecsSinceStartOfDay(int(w)));
    case vkDateTime: return QVariant(WallClockFromMs(qint64(w)));
    case vkText: return QVariant(TextAt(w).ToString());
    case vkBytes: return QVariant(BytesViewAt(w).toByteArray());
    case vkNone: break;
    }
    return QVariant();
}

quint32 TRecordStore::Add(const QVariantList& values)
{
    static const QVariant none;
    QVarLengthArray<const QVariant*, 32> pointers;
    for (int c = 0; c < ColumnCount(); ++c)
        pointers.append(c < values.size() ? &values[c] : &none);
    return Add(pointers.data());
}

quint32 TRecordStore::Add(const QVariant* const* values)
{
    quint8* slot = NewSlot();
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot, c, *values[c]); // a value out of range adds nothing: FSlots stays
    return AddSlot();
}

void TRecordStore::AddSlots(quint32 count)
{
    // The order first: should it fail to grow, no record is counted that it lacks.
    const size_t at = FOrder.size();
    FOrder.resize(at + count);
    std::iota(FOrder.begin() + std::ptrdiff_t(at), FOrder.end(), FSlots);
    FSlots += count;
}

// Blocks for the first records records: the first block grows by doubling
// (so a small table stays small) up to a whole one, the later ones come whole.
void TRecordStore::GrowSlots(quint32 records)
{
    constexpr quint32 whole = 1u << kBlockShift;
    if (FFirstCapacity < whole) {
        quint32 capacity = std::max<quint32>(FFirstCapacity, 16);
        while (capacity < records && capacity < whole)
            capacity *= 2;
        auto data = std::make_unique_for_overwrite<quint8[]>(size_t(capacity) * size_t(FRecordBytes));
        if (FFirstBlock)
            std::memcpy(data.get(), FFirstBlock.get(), size_t(FSlots) * size_t(FRecordBytes));
        FFirstBlock = std::move(data);
        SlotsMoved();
        if (FData.empty())
            FData.push_back(nullptr);
        FData[0] = FFirstBlock.get();
        FFirstCapacity = capacity;
    }
    while ((FData.size() << kBlockShift) < records)
        FData.push_back(FLaterBlocks.Take(size_t(FRecordBytes) << kBlockShift));
    FSlotRoom = FData.size() == 1 ? FFirstCapacity : quint32(FData.size() << kBlockShift);
}

void TRecordStore::SlotsMoved() const
{
    for (const TMemTable* cursor : FCursors)
        cursor->KeepReadSlot(nullptr);
}

void TRecordStore::Update(quint32 record, const QVariant* const* values)
{
    std::vector<quint8> slot(Slot(record), Slot(record) + FRecordBytes);
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot.data(), c, *values[c]);
    quint8* target = Slot(record);
    if (FLogChanges && Status(target) == sUnmodified) {
        FOriginals.emplace(record, std::vector<quint8>(target, target + FRecordBytes));
        SetStatus(slot.data(), sModified);
    }
    std::copy(slot.begin(), slot.end(), target);
}

void TRecordStore::Remove(quint32 record)
{
    quint8* slot = Slot(record);
    const quint8 status = Status(slot);
    SetStatus(slot, FLogChanges && status != sInserted ? sDeleted : sGone);
    // The natural order mostly grows with the record numbers: look there first.
    size_t low = 0, high = FOrder.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (FOrder[mid] < record)
            low = mid + 1;
        else
            high = mid;
    }
    auto it = FOrder.begin() + ptrdiff_t(low);
    if (it == FOrder.end() || *it != record)
        it = std::find(FOrder.begin(), FOrder.end(), record);
    if (it != FOrder.end())
        FOrder.erase(it);
}

void TRecordStore::Clear()
{
    FData.clear();
    FData.shrink_to_fit();
    FFirstBlock.reset();
    FLaterBlocks.Clear();
    FFirstCapacity = 0;
    FSlotRoom = 0;
    SlotsMoved();
    FText.clear();
    FText.shrink_to_fit();
    FTextArrangement = 0;
    FOrder.clear();
    FOrder.shrink_to_fit();
    FOriginals.clear();
    FSlots = 0;
}

bool TRecordStore::IsLive(quint32 record) const
{
    if (record >= FSlots)
        return false;
    const quint8 status = Status(Slot(record));
    return status != sDeleted && status != sGone;
}

QDateTime TRecordStore::WallClock(quint32 record, int column) const
{
    const quint8* slot = Slot(record);
    Q_ASSERT(Kind(column) == vkDateTime);
    if (NullBit(slot, column))
        return QDateTime();
    return WallClockFromMs(qint64(GetWord(slot, column)));
}

QVariant TRecordStore::OldValue(quint32 record, int column) const
{
    const auto it = FOriginals.find(record);
    return Decode(it != FOriginals.end() ? it->second.data() : Slot(record), column);
}

int TRecordStore::CompareWords(int column, quint64 a, quint64 b, bool caseInsensitive) const
{
    switch (Kind(column)) {
    case vkFloat:
        return CompareDoubles(WordToDouble(a), WordToDouble(b));
    case vkText:
        return CompareStoredTexts(TextAt(a), TextAt(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    case vkBytes:
        return CompareBytes(BytesViewAt(a), BytesViewAt(b));
    default:
        return Cmp(qint64(a), qint64(b));
    }
}

int TRecordStore::Compare(quint32 a, quint32 b, int column, bool caseInsensitive) const
{
    const quint8* sa = Slot(a);
    const quint8* sb = Slot(b);
    const bool na = NullBit(sa, column), nb = NullBit(sb, column);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    return CompareWords(column, GetWord(sa, column), GetWord(sb, column), caseInsensitive);
}

void TRecordStore::MakeKey(int column, const QVariant& key, TStoreKey& k) const
{
    // A QString key (the usual one) is valid, and its callers make a null
    // one the invalid key (ConvertKeyValues, ConvertIndexKey): it needs
    // neither asked (each is a call into Qt a search pays).
    const bool isString = HoldsString(key);
    Q_ASSERT(!isString || !NullString(key));
    k.Invalid = !isString && !key.isValid();
    k.Null = !isString && (k.Invalid || key.isNull());
    if (k.Null)
        return;
    switch (Kind(column)) {
    case vkText: {
        // A QString key is read where it is.
        if (isString) {
            k.Text = *static_cast<const QString*>(key.constData());
        } else {
            k.Converted = key.toString();
            k.Text = k.Converted;
        }
        // Whether it is all ASCII and its bytes if so, in one pass (the
        // bytes of a key that is not are left unread).
        k.Latin1.resize(k.Text.size());
        k.Ascii = NarrowAscii(reinterpret_cast<const char16_t*>(k.Text.utf16()), k.Text.size(), k.Latin1.data());
        break;
    }
    case vkBytes: k.Bytes = key.toByteArray(); break;
    case vkFloat: k.Number = key.toDouble(); break;
    case vkScaled:
        k.ByNumber = key.typeId() == QMetaType::Double;
        if (k.ByNumber) {
            k.Number = key.toDouble();
            break;
        }
        [[fallthrough]];
    default:
        // Encoded at its first comparison, as the field's type encodes it.
        k.Value = &key;
        break;
    }
}

int TRecordStore::CompareScalarKey(quint32 record, int column, const TStoreKey& key) const
{
    const quint8* slot = Slot(record);
    const bool nr = NullBit(slot, column);
    if (nr || key.Null)
        return nr == key.Null ? 0 : (nr ? -1 : 1);
    const quint64 w = GetWord(slot, column);
    switch (Kind(column)) {
    case vkBytes:
        return CompareBytes(BytesViewAt(w), key.Bytes);
    case vkFloat:
        return CompareDoubles(WordToDouble(w), key.Number);
    case vkScaled:
        if (key.ByNumber)
            return Cmp(double(qint64(w)) / double(Scale(column)), key.Number);
        [[fallthrough]];
    default: {
        // Keys arrive in the field's type, so the encoding of both agrees.
        if (!key.Encoded) {
            key.Word = EncodeScalar(column, *key.Value);
            key.Encoded = true;
        }
        return Cmp(qint64(w), qint64(key.Word));
    }
    }
}

void TRecordStore::SortOnColumn(std::vector<quint32>& records, int column, bool caseInsensitive, bool descending,
                                bool nullsLast) const
{
    // 16 bytes a record: the text (or the value), its length with the
    // non-ASCII mark in the top bit (for other kinds 1 when null) and the
    // position in the given order.
    struct TItem {
        union {
            const char* Text;  // null for a null text
            quint64 Word;
        };
        quint32 Length;
        quint32 Position;
    };
    constexpr quint32 kNotAscii = 0x80000000u;
    const bool text = Kind(column) == vkText;
    std::vector<TItem> items(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const quint8* slot = Slot(records[i]);
        const bool isNull = NullBit(slot, column);
        TItem& item = items[i];
        item.Position = quint32(i);
        if (text) {
            const TStoredText stored = isNull ? TStoredText() : TextAt(GetWord(slot, column));
            item.Text = isNull ? nullptr : stored.Data;
            item.Length = quint32(stored.Size) | (stored.Ascii ? 0 : kNotAscii);
        } else {
            item.Word = isNull ? 0 : GetWord(slot, column);
            item.Length = isNull ? 1 : 0;
        }
    }
    // Nulls sort first, or last with nullsLast; descending turns the whole order.
    const int nullSign = nullsLast ? 1 : -1;
    const int direction = descending ? -1 : 1;
    auto finish = [direction](int c, const TItem& a, const TItem& b) {
        c *= direction;
        return c != 0 ? c < 0 : a.Position < b.Position;
    };
    if (text) {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        auto stored = [](const TItem& item) {
            return TStoredText{item.Text, qsizetype(item.Length & ~kNotAscii), (item.Length & kNotAscii) == 0};
        };
        std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
            int c = 0;
            if (!a.Text || !b.Text)
                c = a.Text == b.Text ? 0 : (a.Text ? -nullSign : nullSign);
            else
                c = CompareStoredTexts(stored(a), stored(b), cs);
            return finish(c, a, b);
        });
    } else {
        std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
            int c = 0;
            if (a.Length || b.Length)
                c = a.Length == b.Length ? 0 : (a.Length ? nullSign : -nullSign);
            else
                c = CompareWords(column, a.Word, b.Word, caseInsensitive);
            return finish(c, a, b);
        });
    }
    const std::vector<quint32> given = records;
    for (size_t i = 0; i < items.size(); ++i)
        records[i] = given[items[i].Position];
}

TUpdateStatus TRecordStore::UpdateStatus(quint32 record) const
{
    switch (Status(Slot(record))) {
    case sModified: return usModified;
    case sInserted: return usInserted;
    case sDeleted: return usDeleted;
    default: return usUnmodified;
    }
}

std::vector<quint32> TRecordStore::ChangedRecords() const
{
    std::vector<quint32> result;
    for (quint32 r = 0; r < FSlots; ++r) {
        const quint8 status = Status(Slot(r));
        if (status == sModified || status == sInserted || status == sDeleted)
            result.push_back(r);
    }
    return result;
}

void TRecordStore::CommitChanges()
{
    for (quint32 r = 0; r < FSlots; ++r) {
        quint8* slot = Slot(r);
        const quint8 status = Status(slot);
        if (status == sModified || status == sInserted)
            SetStatus(slot, sUnmodified);
        else if (status == sDeleted)
            SetStatus(slot, sGone);
    }
    FOriginals.clear();
}

void TRecordStore::CancelChanges()
{
    for (quint32 r = 0; r < FSlots; ++r) {
        quint8* slot = Slot(r);
        const quint8 status = Status(slot);
        const auto it = FOriginals.find(r);
        if (it != FOriginals.end())
            std::copy(it->second.begin(), it->second.end(), slot);
        if (status == sInserted)
            SetStatus(slot, sGone);
        else if (status == sModified || status == sDeleted)
            SetStatus(slot, sUnmodified);
    }
    FOriginals.clear();
    FOrder.clear();
    for (quint32 r = 0; r < FSlots; ++r)
        if (IsLive(r))
            FOrder.push_back(r);
}

size_t TRecordStore::MemoryUsed() const
{
    size_t bytes = FOrder.capacity() * sizeof(quint32);
    if (!FData.empty())
        bytes += (size_t(FFirstCapacity) + ((FData.size() - 1) << kBlockShift)) * size_t(FRecordBytes);
    for (const TTextBlock& block : FText)
        bytes += block.Capacity;
    return bytes;
}

void TRecordStore::Attach(TMemTable* cursor)
{
    if (std::find(FCursors.begin(), FCursors.end(), cursor) == FCursors.end())
        FCursors.push_back(cursor);
}

void TRecordStore::Detach(TMemTable* cursor)
{
    FCursors.erase(std::remove(FCursors.begin(), FCursors.end(), cursor), FCursors.end());
}

void TRecordStore::NotifyChanged(TMemTable* origin, TStoreChange change, quint32 record)
{
    if (FCursors.size() < 2)
        return;
    for (TMemTable* cursor : std::vector<TMemTable*>(FCursors))
        if (cursor != origin)
            cursor->StoreChanged(change, record);
}
