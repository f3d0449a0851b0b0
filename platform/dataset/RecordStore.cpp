#include "platform/dataset/RecordStore.h"

#include "platform/dataset/MemTable.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 kMsPerDay = 86400000;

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

} // namespace

qint64 DateTimeToJulianMs(const QDateTime& value)
{
    return value.date().toJulianDay() * kMsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime JulianMsToDateTime(qint64 value, Qt::TimeSpec spec)
{
    qint64 day = value / kMsPerDay, ms = value % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)), spec);
}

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

TRecordStore::TRecordStore(const TFieldDefs& defs) : FDefs(defs)
{
    static quint32 serial = 0;
    FSerial = ++serial;
    for (int c = 0; c < FDefs.Count(); ++c) {
        const TFieldDef& def = FDefs[c];
        const TValueKind kind = ValueKindOf(def.DataType);
        if (kind == vkNone)
            DatabaseError(QStringLiteral("Field '%1' has no data type").arg(def.Name));
        FKinds.push_back(kind);
        FScales.push_back(kind == vkScaled ? DecimalScale(def.Size) : 1);
    }
    // Header: 8 status bits, then one null bit per column.
    FHeaderWords = (8 + FDefs.Count() + 63) / 64;
    FRecordWords = FHeaderWords + FDefs.Count();
}

bool TRecordStore::NullBit(const quint64* slot, int column)
{
    const int bit = 8 + column;
    return (slot[bit / 64] >> (bit % 64)) & 1;
}

void TRecordStore::SetNullBit(quint64* slot, int column, bool isNull)
{
    const int bit = 8 + column;
    const quint64 mask = quint64(1) << (bit % 64);
    if (isNull)
        slot[bit / 64] |= mask;
    else
        slot[bit / 64] &= ~mask;
}

// Room for units characters in the last text block (a new block when they
// do not fit); word tells where they are: block number, then offset.
char16_t* TRecordStore::TextSpace(size_t units, quint64& word)
{
    if (FText.empty() || FText.back().Used + units > FText.back().Capacity) {
        TTextBlock* last = FText.empty() ? nullptr : &FText.back();
        if (last && FText.size() == 1 && last->Capacity < kTextBlock && last->Used + units <= kTextBlock) {
            // The first block grows by doubling, so a small table stays small.
            const size_t capacity = std::min(kTextBlock, std::max(last->Capacity * 2, last->Used + units));
            auto data = std::make_unique_for_overwrite<char16_t[]>(capacity);
            std::memcpy(data.get(), last->Data.get(), last->Used * sizeof(char16_t));
            last->Data = std::move(data);
            last->Capacity = capacity;
        } else {
            TTextBlock block;
            block.Capacity = FText.empty() ? std::max<size_t>(units, 256) : std::max(units, kTextBlock);
            block.Data = std::make_unique_for_overwrite<char16_t[]>(block.Capacity);
            FText.push_back(std::move(block));
        }
    }
    TTextBlock& block = FText.back();
    word = (quint64(FText.size() - 1) << 32) | quint64(block.Used);
    char16_t* p = block.Data.get() + block.Used;
    block.Used += units;
    return p;
}

quint64 TRecordStore::AddText(QStringView text)
{
    const quint32 length = quint32(text.size());
    quint64 word = 0;
    char16_t* p = TextSpace(2 + size_t(length), word);
    p[0] = char16_t(length & 0xFFFF);
    p[1] = char16_t(length >> 16);
    if (length > 0)
        std::memcpy(p + 2, text.utf16(), size_t(length) * sizeof(char16_t));
    return word;
}

quint64 TRecordStore::AddUtf8Text(const char* data, qsizetype length)
{
    // ASCII goes unit by unit into room for the longest outcome (never more
    // units than bytes); the rest of a text with other characters through
    // Qt's decoder, as QString::fromUtf8 reads it.
    quint64 word = 0;
    char16_t* p = TextSpace(2 + size_t(length), word);
    qsizetype n = 0;
    while (n < length && quint8(data[n]) < 0x80) {
        p[2 + n] = char16_t(data[n]);
        ++n;
    }
    if (n < length) {
        const QString rest = QString::fromUtf8(data + n, length - n);
        std::memcpy(p + 2 + n, rest.utf16(), size_t(rest.size()) * sizeof(char16_t));
        n += rest.size();
    }
    FText.back().Used -= size_t(length - n);
    p[0] = char16_t(quint32(n) & 0xFFFF);
    p[1] = char16_t(quint32(n) >> 16);
    return word;
}

quint64 TRecordStore::AddBytes(QByteArrayView bytes)
{
    const quint32 length = quint32(bytes.size());
    quint64 word = 0;
    char16_t* p = TextSpace(2 + (size_t(length) + 1) / 2, word);
    p[0] = char16_t(length & 0xFFFF);
    p[1] = char16_t(length >> 16);
    p[2 + length / 2] = 0;
    if (length > 0)
        std::memcpy(p + 2, bytes.constData(), length);
    return word;
}

QStringView TRecordStore::TextAt(quint64 offset) const
{
    const char16_t* p = TextPointer(offset);
    const quint32 length = quint32(p[0]) | (quint32(p[1]) << 16);
    return QStringView(p + 2, qsizetype(length));
}

QByteArray TRecordStore::BytesAt(quint64 offset) const { return BytesViewAt(offset).toByteArray(); }

QByteArrayView TRecordStore::BytesViewAt(quint64 offset) const
{
    const char16_t* p = TextPointer(offset);
    const quint32 length = quint32(p[0]) | (quint32(p[1]) << 16);
    return QByteArrayView(reinterpret_cast<const char*>(p + 2), qsizetype(length));
}

QByteArrayView TRecordStore::Bytes(quint32 record, int column) const { return BytesViewAt(Word(record, column)); }

quint64 TRecordStore::EncodeWord(int column, const QVariant& value)
{
    switch (FKinds[column]) {
    case vkText: return AddText(value.toString());
    case vkBytes: return AddBytes(value.toByteArray());
    default: return EncodeScalar(column, value);
    }
}

quint64 TRecordStore::EncodeScalar(int column, const QVariant& value) const
{
    switch (FKinds[column]) {
    case vkInt: return quint64(value.toLongLong());
    case vkBool: return value.toBool() ? 1 : 0;
    case vkFloat: return DoubleToWord(value.toDouble());
    case vkScaled: {
        const qint64 scale = FScales[column];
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
    case vkDate: return quint64(value.toDate().toJulianDay());
    case vkTime: return quint64(value.toTime().msecsSinceStartOfDay());
    case vkDateTime: return quint64(DateTimeToJulianMs(value.toDateTime()));
    case vkText: case vkBytes: case vkNone: break;
    }
    return 0;
}

void TRecordStore::Encode(quint64* slot, int column, const QVariant& value)
{
    const bool isNull = !value.isValid() || value.isNull();
    // The word first: encoding may grow the text blocks but never the records.
    const quint64 word = isNull ? 0 : EncodeWord(column, value);
    SetNullBit(slot, column, isNull);
    slot[FHeaderWords + column] = word;
}

QVariant TRecordStore::Decode(const quint64* slot, int column) const
{
    if (NullBit(slot, column))
        return QVariant();
    const quint64 w = slot[FHeaderWords + column];
    switch (FKinds[column]) {
    case vkInt:
        if (FDefs[column].DataType == ftLargeint)
            return QVariant(qint64(w));
        return QVariant(int(qint64(w)));
    case vkBool: return QVariant(w != 0);
    case vkFloat: return QVariant(WordToDouble(w));
    case vkScaled:
        if (FScales[column] == 1)
            return QVariant(qint64(w));
        return QVariant(double(qint64(w)) / double(FScales[column]));
    case vkDate: return QVariant(QDate::fromJulianDay(qint64(w)));
    case vkTime: return QVariant(QTime::fromMSecsSinceStartOfDay(int(w)));
    case vkDateTime: return QVariant(JulianMsToDateTime(qint64(w)));
    case vkText: return QVariant(TextAt(w).toString());
    case vkBytes: return QVariant(BytesAt(w));
    case vkNone: break;
    }
    return QVariant();
}

quint32 TRecordStore::Add(const QVariantList& values)
{
    quint64* slot = NewSlot();
    const QVariant none;
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot, c, c < values.size() ? values[c] : none); // a value out of range adds nothing: FSlots stays
    return AddSlot();
}

quint64* TRecordStore::NewSlot()
{
    const quint32 record = FSlots;
    if ((record >> kBlockShift) >= FData.size()) {
        FData.emplace_back();
        // After the first block every block is filled: take its room at once.
        if (FData.size() > 1)
            FData.back().reserve(size_t(FRecordWords) << kBlockShift);
    }
    std::vector<quint64>& block = FData.back();
    const size_t at = size_t(record & ((1u << kBlockShift) - 1)) * size_t(FRecordWords);
    // A new slot comes zero-filled (no status, no null bits); one left by an
    // add that failed half-way is cleared.
    if (block.size() > at)
        std::fill(block.begin() + ptrdiff_t(at), block.end(), 0);
    else
        block.resize(at + size_t(FRecordWords));
    quint64* slot = block.data() + at;
    slot[0] = FLogChanges ? sInserted : sUnmodified;
    return slot;
}

void TRecordStore::Update(quint32 record, const QVariantList& values)
{
    std::vector<quint64> slot(Slot(record), Slot(record) + FRecordWords);
    const QVariant none;
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot.data(), c, c < values.size() ? values[c] : none);
    quint64* target = Slot(record);
    if (FLogChanges && Status(target) == sUnmodified) {
        FOriginals.emplace(record, std::vector<quint64>(target, target + FRecordWords));
        SetStatus(slot.data(), sModified);
    }
    std::copy(slot.begin(), slot.end(), target);
}

void TRecordStore::Remove(quint32 record)
{
    quint64* slot = Slot(record);
    const quint64 status = Status(slot);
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
    FText.clear();
    FText.shrink_to_fit();
    FOrder.clear();
    FOrder.shrink_to_fit();
    FOriginals.clear();
    FSlots = 0;
}

bool TRecordStore::IsLive(quint32 record) const
{
    if (record >= FSlots)
        return false;
    const quint64 status = Status(Slot(record));
    return status != sDeleted && status != sGone;
}

bool TRecordStore::IsNull(quint32 record, int column) const
{
    return NullBit(Slot(record), column);
}

QVariant TRecordStore::Value(quint32 record, int column) const
{
    return Decode(Slot(record), column);
}

QDateTime TRecordStore::WallClock(quint32 record, int column) const
{
    const quint64* slot = Slot(record);
    Q_ASSERT(FKinds[column] == vkDateTime);
    if (NullBit(slot, column))
        return QDateTime();
    return JulianMsToDateTime(qint64(slot[FHeaderWords + column]), Qt::UTC);
}

QVariant TRecordStore::OldValue(quint32 record, int column) const
{
    const auto it = FOriginals.find(record);
    return Decode(it != FOriginals.end() ? it->second.data() : Slot(record), column);
}

int TRecordStore::CompareWords(int column, quint64 a, quint64 b, bool caseInsensitive, bool prefix) const
{
    switch (FKinds[column]) {
    case vkFloat:
        return Cmp(WordToDouble(a), WordToDouble(b));
    case vkText: {
        QStringView ta = TextAt(a);
        const QStringView tb = TextAt(b);
        if (prefix && ta.size() > tb.size())
            ta = ta.first(tb.size());
        const int c = ta.compare(tb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case vkBytes: {
        const QByteArray ba = BytesAt(a), bb = BytesAt(b);
        return Cmp(ba, bb);
    }
    default:
        return Cmp(qint64(a), qint64(b));
    }
}

int TRecordStore::Compare(quint32 a, quint32 b, int column, bool caseInsensitive) const
{
    const quint64* sa = Slot(a);
    const quint64* sb = Slot(b);
    const bool na = NullBit(sa, column), nb = NullBit(sb, column);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    return CompareWords(column, sa[FHeaderWords + column], sb[FHeaderWords + column], caseInsensitive, false);
}

int TRecordStore::CompareKey(quint32 record, int column, const QVariant& key, bool caseInsensitive, bool prefix) const
{
    const quint64* slot = Slot(record);
    const bool nr = NullBit(slot, column);
    const bool nk = !key.isValid() || key.isNull();
    if (nr || nk)
        return nr == nk ? 0 : (nr ? -1 : 1);
    const quint64 w = slot[FHeaderWords + column];
    switch (FKinds[column]) {
    case vkText: {
        QStringView text = TextAt(w);
        const QString k = key.toString();
        if (prefix && text.size() > k.size())
            text = text.first(k.size());
        const int c = text.compare(QStringView(k), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case vkBytes:
        return Cmp(BytesAt(w), key.toByteArray());
    case vkFloat:
        return Cmp(WordToDouble(w), key.toDouble());
    case vkScaled:
        if (key.typeId() == QMetaType::Double)
            return Cmp(double(qint64(w)) / double(FScales[column]), key.toDouble());
        [[fallthrough]];
    default: {
        // Keys arrive in the field's type, so the encoding of both agrees.
        const quint64 k = EncodeScalar(column, key);
        return Cmp(qint64(w), qint64(k));
    }
    }
}

void TRecordStore::SortOnColumn(std::vector<quint32>& records, int column, bool caseInsensitive, bool descending,
                                bool nullsLast) const
{
    // 16 bytes a record: the text (or the value), its length (for other
    // kinds 1 when null) and the position in the given order.
    struct TItem {
        union {
            const char16_t* Text;  // null for a null text
            quint64 Word;
        };
        quint32 Length;
        quint32 Position;
    };
    const bool text = FKinds[column] == vkText;
    std::vector<TItem> items(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const quint64* slot = Slot(records[i]);
        const bool isNull = NullBit(slot, column);
        TItem& item = items[i];
        item.Position = quint32(i);
        if (text) {
            const QStringView view = isNull ? QStringView() : TextAt(slot[FHeaderWords + column]);
            item.Text = isNull ? nullptr : view.utf16();
            item.Length = quint32(view.size());
        } else {
            item.Word = slot[FHeaderWords + column];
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
        std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
            int c = 0;
            if (!a.Text || !b.Text)
                c = a.Text == b.Text ? 0 : (a.Text ? -nullSign : nullSign);
            else
                c = QStringView(a.Text, qsizetype(a.Length)).compare(QStringView(b.Text, qsizetype(b.Length)), cs);
            return finish(c, a, b);
        });
    } else {
        std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
            int c = 0;
            if (a.Length || b.Length)
                c = a.Length == b.Length ? 0 : (a.Length ? nullSign : -nullSign);
            else
                c = CompareWords(column, a.Word, b.Word, caseInsensitive, false);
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
        const quint64 status = Status(Slot(r));
        if (status == sModified || status == sInserted || status == sDeleted)
            result.push_back(r);
    }
    return result;
}

void TRecordStore::CommitChanges()
{
    for (quint32 r = 0; r < FSlots; ++r) {
        quint64* slot = Slot(r);
        const quint64 status = Status(slot);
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
        quint64* slot = Slot(r);
        const quint64 status = Status(slot);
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
    for (const auto& block : FData)
        bytes += block.capacity() * sizeof(quint64);
    for (const TTextBlock& block : FText)
        bytes += block.Capacity * sizeof(char16_t);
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
