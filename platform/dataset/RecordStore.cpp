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

qint64 Pow10(qint64 n)
{
    qint64 r = 1;
    for (qint64 i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace

TRecordStore::TRecordStore(const TFieldDefs& defs) : FDefs(defs)
{
    static quint32 serial = 0;
    FSerial = ++serial;
    for (int c = 0; c < FDefs.Count(); ++c) {
        const TFieldDef& def = FDefs[c];
        TKind kind = kInt;
        qint64 scale = 1;
        switch (def.DataType) {
        case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftWideMemo: kind = kText; break;
        case ftBlob: case ftGraphic: case ftBytes: kind = kBytes; break;
        case ftBoolean: kind = kBool; break;
        case ftFloat: case ftCurrency: kind = kFloat; break;
        case ftBCD: case ftFMTBcd: kind = kScaled; scale = Pow10(qBound(0, def.Size, 18)); break;
        case ftDate: kind = kDate; break;
        case ftTime: kind = kTime; break;
        case ftDateTime: case ftTimeStamp: kind = kDateTime; break;
        case ftUnknown:
            DatabaseError(QStringLiteral("Field '%1' has no data type").arg(def.Name));
        default: kind = kInt; break;
        }
        FKinds.push_back(kind);
        FScales.push_back(scale);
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

quint64 TRecordStore::AddText(const QString& text)
{
    const quint64 offset = FText.size();
    const quint32 length = quint32(text.size());
    FText.push_back(char16_t(length & 0xFFFF));
    FText.push_back(char16_t(length >> 16));
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    FText.insert(FText.end(), data, data + length);
    return offset;
}

quint64 TRecordStore::AddBytes(const QByteArray& bytes)
{
    const quint64 offset = FText.size();
    const quint32 length = quint32(bytes.size());
    FText.push_back(char16_t(length & 0xFFFF));
    FText.push_back(char16_t(length >> 16));
    const size_t units = (size_t(length) + 1) / 2;
    const size_t at = FText.size();
    FText.resize(at + units, 0);
    if (length > 0)
        std::memcpy(FText.data() + at, bytes.constData(), length);
    return offset;
}

QStringView TRecordStore::TextAt(quint64 offset) const
{
    const char16_t* p = FText.data() + offset;
    const quint32 length = quint32(p[0]) | (quint32(p[1]) << 16);
    return QStringView(p + 2, qsizetype(length));
}

QByteArray TRecordStore::BytesAt(quint64 offset) const
{
    const char16_t* p = FText.data() + offset;
    const quint32 length = quint32(p[0]) | (quint32(p[1]) << 16);
    return QByteArray(reinterpret_cast<const char*>(p + 2), qsizetype(length));
}

quint64 TRecordStore::EncodeWord(int column, const QVariant& value)
{
    switch (FKinds[column]) {
    case kText: return AddText(value.toString());
    case kBytes: return AddBytes(value.toByteArray());
    default: return EncodeScalar(column, value);
    }
}

quint64 TRecordStore::EncodeScalar(int column, const QVariant& value) const
{
    switch (FKinds[column]) {
    case kInt: return quint64(value.toLongLong());
    case kBool: return value.toBool() ? 1 : 0;
    case kFloat: return DoubleToWord(value.toDouble());
    case kScaled: {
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
    case kDate: return quint64(value.toDate().toJulianDay());
    case kTime: return quint64(value.toTime().msecsSinceStartOfDay());
    case kDateTime: {
        const QDateTime dt = value.toDateTime();
        return quint64(dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay());
    }
    case kText: case kBytes: break;
    }
    return 0;
}

void TRecordStore::Encode(quint64* slot, int column, const QVariant& value)
{
    const bool isNull = !value.isValid() || value.isNull();
    // The word first: encoding may grow the text arena but never FData.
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
    case kInt:
        if (FDefs[column].DataType == ftLargeint)
            return QVariant(qint64(w));
        return QVariant(int(qint64(w)));
    case kBool: return QVariant(w != 0);
    case kFloat: return QVariant(WordToDouble(w));
    case kScaled:
        if (FScales[column] == 1)
            return QVariant(qint64(w));
        return QVariant(double(qint64(w)) / double(FScales[column]));
    case kDate: return QVariant(QDate::fromJulianDay(qint64(w)));
    case kTime: return QVariant(QTime::fromMSecsSinceStartOfDay(int(w)));
    case kDateTime: {
        const qint64 v = qint64(w);
        qint64 day = v / kMsPerDay, ms = v % kMsPerDay;
        if (ms < 0) { ms += kMsPerDay; --day; }
        return QVariant(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms))));
    }
    case kText: return QVariant(TextAt(w).toString());
    case kBytes: return QVariant(BytesAt(w));
    }
    return QVariant();
}

quint32 TRecordStore::Add(const QVariantList& values)
{
    const quint32 record = FSlots;
    // Encode into a scratch slot first so a value out of range adds nothing.
    std::vector<quint64> slot(size_t(FRecordWords), 0);
    slot[0] = FLogChanges ? sInserted : sUnmodified;
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot.data(), c, values.value(c));
    FData.insert(FData.end(), slot.begin(), slot.end());
    ++FSlots;
    return record;
}

void TRecordStore::Update(quint32 record, const QVariantList& values)
{
    std::vector<quint64> slot(Slot(record), Slot(record) + FRecordWords);
    for (int c = 0; c < ColumnCount(); ++c)
        Encode(slot.data(), c, values.value(c));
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
    const auto it = std::find(FOrder.begin(), FOrder.end(), record);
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

QVariant TRecordStore::OldValue(quint32 record, int column) const
{
    const auto it = FOriginals.find(record);
    return Decode(it != FOriginals.end() ? it->second.data() : Slot(record), column);
}

int TRecordStore::CompareWords(int column, quint64 a, quint64 b, bool caseInsensitive, bool prefix) const
{
    switch (FKinds[column]) {
    case kFloat:
        return Cmp(WordToDouble(a), WordToDouble(b));
    case kText: {
        QStringView ta = TextAt(a);
        const QStringView tb = TextAt(b);
        if (prefix && ta.size() > tb.size())
            ta = ta.first(tb.size());
        const int c = ta.compare(tb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case kBytes: {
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
    case kText: {
        QStringView text = TextAt(w);
        const QString k = key.toString();
        if (prefix && text.size() > k.size())
            text = text.first(k.size());
        const int c = text.compare(QStringView(k), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case kBytes:
        return Cmp(BytesAt(w), key.toByteArray());
    case kFloat:
        return Cmp(WordToDouble(w), key.toDouble());
    case kScaled:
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
    return FData.capacity() * sizeof(quint64) + FText.capacity() * sizeof(char16_t) +
           FOrder.capacity() * sizeof(quint32);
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

void TRecordStore::NotifyChanged(TMemTable* origin)
{
    for (TMemTable* cursor : std::vector<TMemTable*>(FCursors))
        if (cursor != origin)
            cursor->StoreChanged();
}
