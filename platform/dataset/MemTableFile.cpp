/*
 * Turns a record store into one block of checksummed bytes and back. EncodeMemTable writes fields
 * and records into a payload through TWriter, and MemTableFileOf puts the header in front.
 * DecodeMemTable tests the header and checksum first, then the fields, then the record count
 * against the bytes left and the memory allowed, and only then fills a new store through TReader.
 * The values carry no type marks of their own, so WriteValue and ReadValue must agree on the width
 * and meaning of each kind.
 */
#include "platform/dataset/MemTableFile.h"

#include "platform/dataset/RecordStore.h"
#include "platform/dataset/Values.h"
#include "platform/TextEncoding.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <vector>
#include <cstring>
#include <zlib.h>

namespace {

const char kMagic[8] = {'Z', 'Q', 'M', 'E', 'M', 'T', 'A', 'B'};
constexpr quint32 kVersion = 1;
// 8 bytes of magic, 4 of version, 8 of length and 4 of checksum: exactly what MemTableFileOf
// writes before the payload.
constexpr int kHeaderSize = 24;
constexpr quint32 kMaxFields = 4096;
constexpr qint64 kMsPerDay = 86400000;

class TWriter {
public:
    QByteArray Bytes;
    // Callers name T explicitly, because its size is the number of bytes that go into the file.
    template <typename T>
    void Put(T value)
    {
        const T le = qToLittleEndian(value);
        Bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
    }
    void PutDouble(double value)
    {
        quint64 bits;
        // The double travels as its bit pattern in an integer, so Put can order its bytes like
        // those of other numbers.
        std::memcpy(&bits, &value, sizeof bits);
        Put<quint64>(bits);
    }
    void PutBlock(const QByteArray& data)
    {
        Put<quint32>(quint32(data.size()));
        Bytes.append(data);
    }
};

class TReader {
public:
    TReader(const char* data, qint64 size) : FData(data), FSize(size) {}
    template <typename T>
    T Get(const char* what)
    {
        T value;
        // Copied rather than read through a cast pointer, since a value can start at any byte of
        // the payload and need not be aligned.
        std::memcpy(&value, Take(sizeof value, what), sizeof value);
        return qFromLittleEndian(value);
    }
    double GetDouble(const char* what)
    {
        const quint64 bits = Get<quint64>(what);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArray GetBytes(qint64 n, const char* what) { return QByteArray(Take(n, what), qsizetype(n)); }
    // A 32-bit length stays positive in the qint64 that GetBytes takes, so a huge one fails in
    // Take before memory is set aside for it.
    QByteArray GetBlock(const char* what) { return GetBytes(Get<quint32>(what), what); }
    qint64 Remaining() const { return FSize - FPos; }

private:
    const char* Take(qint64 n, const char* what)
    {
        // Compared with what is left instead of adding n to FPos, which could overflow. With 24
        // bytes and FPos at 20, asking for 8 fails because only 4 remain, and FPos does not move.
        if (n < 0 || n > FSize - FPos)
            Fail(QStringLiteral("the data ends inside %1").arg(QLatin1String(what)));
        const char* p = FData + FPos;
        FPos += n;
        return p;
    }
    // Borrowed: the bytes must outlive the reader.
    const char* FData;
    qint64 FSize;
    qint64 FPos = 0;

public:
    [[noreturn]] static void Fail(const QString& why) { throw EDatabaseError(why); }
};

// The store keeps only real days and times of day, and date-times that
// milliseconds count (RecordStore's EncodeScalar). A value that is not one
// is refused: written as Qt's stand-in day it made a file that no longer
// loads.
void WriteDateOrTime(TWriter& w, TValueKind kind, const QVariant& v)
{
    std::optional<qint64> word;
    if (kind == vkDate && v.toDate().isValid())
        word = v.toDate().toJulianDay();
    else if (kind == vkTime && v.toTime().isValid())
        word = v.toTime().msecsSinceStartOfDay();
    else if (kind == vkDateTime)
        word = WallClockMs(v.toDateTime());
    if (!word)
        throw EDatabaseError(QStringLiteral("'%1' is not a date or time that a file keeps").arg(v.toString()));
    // The last millisecond of a day is 86399999, which fits 32 bits. ReadValue takes a time back
    // at this same width.
    if (kind == vkTime)
        w.Put<qint32>(qint32(*word));
    else
        w.Put<qint64>(*word);
}

// Nulls never come here: EncodeMemTable marks them in the bitmap and writes no bytes for them.
void WriteValue(TWriter& w, TValueKind kind, int size, const QVariant& v)
{
    switch (kind) {
    case vkInt: w.Put<qint64>(v.toLongLong()); break;
    case vkBool: w.Put<quint8>(v.toBool() ? 1 : 0); break;
    case vkFloat: w.PutDouble(v.toDouble()); break;
    case vkScaled:
        // A double is scaled and rounded to the nearest integer: with size 2, 12.34 is stored as
        // 1234. Cutting off instead would lose a unit when the product lands just below a whole
        // number. Other types go out as the integer they hold, unscaled.
        w.Put<qint64>(v.typeId() == QMetaType::Double ? qint64(std::llround(v.toDouble() * double(DecimalScale(size))))
                                                      : v.toLongLong());
        break;
    case vkDate: case vkTime: case vkDateTime: WriteDateOrTime(w, kind, v); break;
    case vkText: w.PutBlock(v.toString().toUtf8()); break;
    case vkBytes: w.PutBlock(v.toByteArray()); break;
    case vkNone: break;
    }
}

// Strings whose field size bounds their length.
bool IsSizedText(TFieldType type) { return type == ftString || type == ftWideString || type == ftFixedChar; }

QString ReadText(TReader& r, const TFieldDef& def)
{
    const QByteArray bytes = r.GetBlock("a text");
    if (!IsValidUtf8(bytes))
        TReader::Fail(QStringLiteral("a text of field '%1' is not valid UTF-8").arg(def.Name));
    // A leading U+FEFF is the text's own, kept (QString::fromUtf8 would drop
    // it as a byte order mark, and the next session would read another text).
    QString text = DecodeUtf8(bytes);
    // A size of 0 sets no limit, in step with EncodeMemTable, which widens only sizes above 0.
    if (IsSizedText(def.DataType) && def.Size > 0 && text.size() > def.Size)
        TReader::Fail(QStringLiteral("a text of field '%1' is longer than the field's size %2").arg(def.Name).arg(def.Size));
    return text;
}

QVariant ReadValue(TReader& r, const TFieldDef& def)
{
    // The same clamp as in EncodeMemTable, or the two sides would scale by different powers. 10^18
    // is the largest power of ten that a qint64 holds.
    const int size = qBound(0, def.Size, 18);
    switch (ValueKindOf(def.DataType)) {
    case vkInt: return r.Get<qint64>("a number");
    case vkBool: return r.Get<quint8>("a boolean") != 0;
    case vkFloat: return r.GetDouble("a number");
    case vkScaled: {
        const qint64 v = r.Get<qint64>("a number");
        // Undoes the scaling of WriteValue: 1234 with size 2 becomes 12.34. With size 0 the
        // integer is returned as it is, so large values do not lose digits in a double.
        return size == 0 ? QVariant(v) : QVariant(double(v) / double(DecimalScale(size)));
    }
    case vkDate: {
        const QDate d = QDate::fromJulianDay(r.Get<qint64>("a date"));
        if (!d.isValid())
            TReader::Fail(QStringLiteral("a date is out of range"));
        return d;
    }
    case vkTime: {
        const qint32 ms = r.Get<qint32>("a time");
        if (ms < 0 || ms >= kMsPerDay)
            TReader::Fail(QStringLiteral("a time is out of range"));
        return QTime::fromMSecsSinceStartOfDay(ms);
    }
    case vkDateTime: {
        const QDateTime dt = WallClockFromMs(r.Get<qint64>("a date and time"));
        if (!dt.date().isValid())
            TReader::Fail(QStringLiteral("a date is out of range"));
        return dt;
    }
    case vkText: return ReadText(r, def);
    case vkBytes: return r.GetBlock("a blob");
    case vkNone: break;
    }
    // Not reached from DecodeMemTable, which refuses fields of kind vkNone while it reads the
    // field list.
    return QVariant();
}

} // namespace

qint64 MemTableMemoryAllowed(qint64 fileSize) { return (qint64(64) << 20) + 16 * fileSize; }

QByteArray EncodeMemTable(const TRecordStore& store)
{
    const TFieldDefs& defs = store.FieldDefs();
    TWriter w;
    w.Put<quint32>(quint32(defs.Count()));
    // Where each field's size is, so a text longer than it can widen it below.
    std::vector<qsizetype> sizeAt;
    std::vector<qint32> sizes;
    for (const TFieldDef& def : defs.Items()) {
        const QByteArray name = def.Name.toUtf8();
        w.Put<quint16>(quint16(name.size()));
        w.Bytes.append(name);
        w.Put<quint8>(quint8(def.DataType));
        // An offset and not a pointer, because the buffer may move as it grows.
        sizeAt.push_back(w.Bytes.size());
        sizes.push_back(def.Size);
        w.Put<qint32>(def.Size);
        w.Put<qint32>(def.Precision);
        // DecodeMemTable tests the same bits. Only fkInternalCalc has a bit of its own; a field of
        // another kind loads as fkData.
        w.Put<quint8>(quint8((def.Required ? 1 : 0) | (def.ReadOnly ? 2 : 0) | (def.Kind == fkInternalCalc ? 4 : 0)));
    }
    const std::vector<quint32>& order = store.Order();
    // The order decides which records are written and in what sequence. Their numbers are not
    // stored; loading takes new ones from Add.
    w.Put<quint64>(order.size());
    // Rounded up to whole bytes: 8 fields need 1 byte, 9 need 2.
    const int bitmapSize = (defs.Count() + 7) / 8;
    for (quint32 record : order) {
        QByteArray bitmap(bitmapSize, '\0');
        for (int c = 0; c < defs.Count(); ++c)
            if (store.IsNull(record, c))
                bitmap[c / 8] = char(bitmap[c / 8] | (1 << (c % 8)));
        w.Bytes.append(bitmap);
        for (int c = 0; c < defs.Count(); ++c) {
            if (store.IsNull(record, c))
                continue;
            const QVariant value = store.Value(record, c);
            WriteValue(w, ValueKindOf(defs[c].DataType), qBound(0, defs[c].Size, 18), value);
            // A text longer than its field (a database's row can hold one) widens the field, so the file loads.
            if (IsSizedText(defs[c].DataType) && sizes[c] > 0)
                sizes[c] = std::max(sizes[c], qint32(value.toString().size()));
        }
    }
    // Overwrites the declared sizes in place once the longest texts are known: a field of size 10
    // holding a text of 14 units is declared as 14. This has to come before MemTableFileOf, whose
    // checksum covers these bytes.
    for (int c = 0; c < defs.Count(); ++c)
        if (sizes[c] != defs[c].Size) {
            const qint32 le = qToLittleEndian(sizes[c]);
            std::memcpy(w.Bytes.data() + sizeAt[c], &le, sizeof le);
        }
    return MemTableFileOf(w.Bytes);
}

QByteArray MemTableFileOf(const QByteArray& payload)
{
    TWriter header;
    header.Bytes.append(kMagic, sizeof kMagic);
    header.Put<quint32>(kVersion);
    header.Put<quint64>(quint64(payload.size()));
    // crc32_z takes a size_t length, where zlib's crc32 would cut a payload of 4 GiB or more to 32
    // bits.
    header.Put<quint32>(quint32(crc32_z(0, reinterpret_cast<const Bytef*>(payload.constData()), size_t(payload.size()))));
    return header.Bytes + payload;
}

std::shared_ptr<TRecordStore> DecodeMemTable(const QByteArray& bytes,
                                             const std::function<bool(const TFieldDefs&)>& accept)
{
    // The size is tested first, so that neither the comparison nor the header reads run past the
    // end.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        TReader::Fail(QStringLiteral("not a memory table file"));
    TReader header(bytes.constData() + sizeof kMagic, kHeaderSize - qint64(sizeof kMagic));
    const quint32 version = header.Get<quint32>("the header");
    if (version != kVersion)
        TReader::Fail(QStringLiteral("file format version %1 is not supported").arg(version));
    const quint64 length = header.Get<quint64>("the header");
    const quint32 checksum = header.Get<quint32>("the header");
    // Once equal to a real size, the length converts to qint64 and size_t below without overflow.
    if (length != quint64(bytes.size() - kHeaderSize))
        TReader::Fail(QStringLiteral("the file is truncated or has extra bytes (%1 bytes of data expected, %2 found)")
                          .arg(length)
                          .arg(bytes.size() - kHeaderSize));
    const char* payload = bytes.constData() + kHeaderSize;
    if (crc32_z(0, reinterpret_cast<const Bytef*>(payload), size_t(length)) != checksum)
        TReader::Fail(QStringLiteral("the checksum does not match: the file is damaged"));

    TReader r(payload, qint64(length));
    const quint32 fieldCount = r.Get<quint32>("the field list");
    // Zero must be refused here: the bitmap would have no bytes, and the record count check below
    // divides by its size.
    if (fieldCount == 0 || fieldCount > kMaxFields)
        TReader::Fail(QStringLiteral("bad field count %1").arg(fieldCount));
    TFieldDefs defs;
    for (quint32 i = 0; i < fieldCount; ++i) {
        const QString name = QString::fromUtf8(r.GetBytes(r.Get<quint16>("the field list"), "the field list"));
        const quint8 type = r.Get<quint8>("the field list");
        const qint32 size = r.Get<qint32>("the field list");
        const qint32 precision = r.Get<qint32>("the field list");
        const quint8 flags = r.Get<quint8>("the field list");
        // The raw byte is compared before it is cast, so a type numbered above ftBytes is refused
        // until this bound is raised.
        if (type > ftBytes || ValueKindOf(TFieldType(type)) == vkNone)
            TReader::Fail(QStringLiteral("field '%1' has an unknown data type %2").arg(name).arg(type));
        if (size < 0 || precision < 0)
            TReader::Fail(QStringLiteral("field '%1' has a negative size").arg(name));
        if (name.trimmed().isEmpty() || defs.IndexOf(name) >= 0)
            TReader::Fail(QStringLiteral("a field name is empty or repeated ('%1')").arg(name));
        TFieldDef& def = defs.Add(name, TFieldType(type), size, flags & 1);
        def.Precision = precision;
        def.ReadOnly = flags & 2;
        def.Kind = flags & 4 ? fkInternalCalc : fkData;
    }
    if (accept && !accept(defs))
        return nullptr;
    const quint64 recordCount = r.Get<quint64>("the record count");
    const int bitmapSize = (defs.Count() + 7) / 8;
    // Even a record of nulls takes its bitmap, which bounds the count: with 9 fields and 100 bytes
    // left, at most 50 records fit. Dividing avoids the overflow that multiplying a huge count
    // could cause.
    if (recordCount > quint64(r.Remaining()) / quint64(bitmapSize))
        TReader::Fail(QStringLiteral("the record count %1 does not fit the file").arg(recordCount));
    auto store = std::make_shared<TRecordStore>(defs);
    // Fitting the file is not enough, as a record of nulls can be one byte there and a full slot
    // in memory. The limit is tested before the reserve, so a false count cannot cause a large
    // allocation.
    const qint64 allowed = MemTableMemoryAllowed(bytes.size());
    // Each record also takes a place in the view of the table that shows it.
    if (recordCount > quint64(allowed) / (store->RecordBytes() + sizeof(quint32)))
        TReader::Fail(QStringLiteral("its %1 records would take more than %2 MB of memory for a file of %3 bytes")
                          .arg(recordCount)
                          .arg(allowed >> 20)
                          .arg(bytes.size()));
    // Sized once: growing by doubling would hold up to three times the order at its peak.
    store->Order().reserve(size_t(recordCount));
    QVariantList values;
    for (quint64 n = 0; n < recordCount; ++n) {
        const QByteArray bitmap = r.GetBytes(bitmapSize, "a record");
        values.clear();
        for (int c = 0; c < defs.Count(); ++c) {
            const bool isNull = (quint8(bitmap[c / 8]) >> (c % 8)) & 1;
            // A null has no bytes in the file; reading some for it would shift all the values
            // after it.
            values << (isNull ? QVariant() : ReadValue(r, defs[c]));
        }
        store->Order().push_back(store->Add(values));
    }
    // Leftover bytes mean that the record count and the data disagree, even though the checksum
    // matched.
    if (r.Remaining() != 0)
        TReader::Fail(QStringLiteral("%1 bytes follow the last record").arg(r.Remaining()));
    return store;
}
