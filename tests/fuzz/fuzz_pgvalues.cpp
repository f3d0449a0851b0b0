// Values as the PostgreSQL server sends them, in text and in binary form.
// The first byte picks the column type, the second the form and the session's
// DateStyle; the rest is the value. Decoding either gives a value or raises
// EDBEngineError; a value of a plain type written as a parameter text reads
// back the same.
#include "platform/db/DbError.h"
#include "platform/db/PgTypes.h"

#include <QDate>
#include <cmath>
#include <cstdint>

namespace {
const TPgOid kTypes[] = {PgOid::Bool,      PgOid::Bytea,     PgOid::Char,     PgOid::Name,    PgOid::Int8,
                         PgOid::Int2,      PgOid::Int4,      PgOid::Text,     PgOid::Oid,     PgOid::Json,
                         PgOid::Float4,    PgOid::Float8,    PgOid::Money,    PgOid::Bpchar,  PgOid::Varchar,
                         PgOid::Date,      PgOid::Time,      PgOid::Timestamp, PgOid::Timestamptz,
                         PgOid::Interval,  PgOid::Timetz,    PgOid::Numeric,  PgOid::Uuid,    PgOid::Jsonb};

// Types whose parameter text reads back as the very same value.
bool RoundTrips(TPgOid type, const QVariant& v)
{
    switch (type) {
    case PgOid::Bool: case PgOid::Int2: case PgOid::Int4: case PgOid::Int8: case PgOid::Text: case PgOid::Varchar:
    case PgOid::Date:
        return true;
    case PgOid::Float8: case PgOid::Numeric:
        return v.typeId() != QMetaType::Double || std::isfinite(v.toDouble());
    default:
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const TPgOid type = kTypes[data[0] % std::size(kTypes)];
    const uint8_t mode = data[1];
    const char* value = reinterpret_cast<const char*>(data + 2);
    const int length = int(size - 2);
    static const char* const styles[] = {"ISO, MDY", "German, DMY", "SQL, DMY", "Postgres, MDY", "SQL, MDY",
                                         "Postgres, DMY", "ISO, DMY", "German"};
    const TPgDateStyle style = TPgDateStyle::FromServer(styles[(mode >> 2) & 7], "Europe/Bucharest");
    QVariant v;
    try {
        if (mode & 1) {
            if (!PgBinaryDecodable(type))
                return 0;
            v = DecodePgBinary(type, value, length);
        } else {
            v = DecodePgText(type, value, length, style);
        }
    } catch (const EDBEngineError&) {
        return 0;
    }
    (void)v.toString();
    if (!RoundTrips(type, v) || (type == PgOid::Text && v.toString().contains(QChar(0))))
        return 0;
    const QByteArray text = PgParamText(v);
    const TPgDateStyle iso = TPgDateStyle::FromServer("ISO, MDY", "UTC");
    const QVariant back = DecodePgText(type, text.constData(), int(text.size()), iso);
    const bool same = v.typeId() == QMetaType::Double ? back.toDouble() == v.toDouble() : back == v;
    if (!same)
        __builtin_trap();
    return 0;
}
