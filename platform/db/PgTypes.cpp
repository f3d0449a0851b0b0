/*
 * Turns column values sent by PostgreSQL, in binary or text form, into QVariants, and turns
 * QVariants into parameter text with a type oid to go with it. Binary values go through big-endian
 * readers once their length is checked; date and time texts go through a cursor that small helpers
 * move along in the order the server writes the parts. For the types that both decoders name,
 * binary and text give the same kind of QVariant. Input that fails a check throws EDBEngineError,
 * mostly through BadValue. On the writing side one shared test chooses between timestamp and
 * timestamptz, so a parameter's text and type agree.
 */
#include "platform/db/PgTypes.h"
#include "platform/db/DbError.h"
#include "platform/FormatSettings.h"
#include "platform/TextEncoding.h"
#include "platform/dataset/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <QLocale>
#include <QUuid>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Day 0 of the server's binary dates and timestamps. Adding it to a day count gives the Julian day
// QDate takes: day -1 becomes 2451544, which is 1999-12-31.
constexpr qint64 PgEpochJulianDay = 2451545; // 2000-01-01
constexpr qint64 UsecPerDay = Q_INT64_C(86400000000);

// The quint8 casts matter where char is signed: a byte 0xFF would otherwise widen to -1 and
// overwrite the high byte with ones. The wider readers are built on this one, and none of them
// checks bounds.
quint16 Be16(const char* p) { return quint16((quint8(p[0]) << 8) | quint8(p[1])); }
quint32 Be32(const char* p) { return (quint32(Be16(p)) << 16) | Be16(p + 2); }
quint64 Be64(const char* p) { return (quint64(Be32(p)) << 32) | Be32(p + 4); }

// Being noreturn, it lets functions such as MonthFromName end in a call to it without a return
// value.
[[noreturn]] void BadValue(const char* what)
{
    throw EDBEngineError(QStringLiteral("Cannot read a %1 value sent by the server").arg(QLatin1String(what)));
}

// Has to run before a fixed-size read, since the Be readers trust that their bytes exist.
void NeedLength(int length, int want, const char* what)
{
    if (length != want)
        BadValue(what);
}

QDate DateFromPgDays(qint64 days)
{
    // The two extremes of 32 bits are the server's infinity and -infinity. Without this test they
    // would pass for ordinary, very distant days.
    if (days == std::numeric_limits<qint32>::max() || days == std::numeric_limits<qint32>::min())
        throw EDBEngineError(QStringLiteral("Infinite dates are not supported"));
    return QDate::fromJulianDay(PgEpochJulianDay + days);
}

// 24:00:00 reads as the day's last millisecond, as in text.
QTime TimeFromUsec(qint64 usec)
{
    // QTime holds milliseconds, so the microseconds below that are cut off, not rounded: 1999
    // becomes 1 ms. Cutting also keeps 23:59:59.999999 within its own day.
    return usec >= UsecPerDay ? QTime(23, 59, 59, 999) : QTime::fromMSecsSinceStartOfDay(int(usec / 1000));
}

// Whole days and microseconds of the day, flooring for times before 2000.
void SplitUsec(qint64 usec, qint64& days, qint64& rest)
{
    days = usec / UsecPerDay;
    rest = usec % UsecPerDay;
    // C++ division truncates toward zero, which would leave a negative time of day. For usec = -1
    // the division gives day 0 and rest -1; the correction makes it day -1 and rest 86399999999,
    // the last microsecond of 1999-12-31.
    if (rest < 0) {
        rest += UsecPerDay;
        --days;
    }
}

QDateTime TimestampFromUsec(qint64 usec, bool utc)
{
    // Tested before the split, because afterwards the infinities can't be told from real days and
    // times.
    if (usec == std::numeric_limits<qint64>::max() || usec == std::numeric_limits<qint64>::min())
        throw EDBEngineError(QStringLiteral("Infinite dates are not supported"));
    qint64 days, rest;
    SplitUsec(usec, days, rest);
    const QDate date = QDate::fromJulianDay(PgEpochJulianDay + days);
    // An instant (timestamptz) is shown in the program's local time.
    if (utc)
        return AsWallClock(QDateTime(date, TimeFromUsec(rest), Qt::UTC).toLocalTime());
    return WallClock(date, TimeFromUsec(rest));
}

// --- text forms ------------------------------------------------------------

// A cursor over a date or time text.
struct TextReader {
    // The next unread character. The text need not end in a NUL, so reads are bounded by end.
    const char* p;
    const char* end;
    bool AtEnd() const { return p >= end; }
    bool Digit() const { return p < end && *p >= '0' && *p <= '9'; }
    bool Alpha() const { return p < end && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z'); }
    // Reads at least one digit and at most maxDigits, stopping at the first other character. The
    // default of nine keeps the sum within an int, as 999999999 is below 2^31.
    int Number(int maxDigits = 9)
    {
        if (!Digit())
            BadValue("date or time");
        int v = 0;
        for (int n = 0; Digit() && n < maxDigits; ++n)
            v = v * 10 + (*p++ - '0');
        return v;
    }
    // Returns an empty array, without failing, when the cursor is not on a letter; MonthFromName
    // then rejects it where a month was due.
    QByteArray Word()
    {
        const char* s = p;
        while (Alpha())
            ++p;
        return QByteArray(s, int(p - s));
    }
    void Expect(char c)
    {
        if (p >= end || *p != c)
            BadValue("date or time");
        ++p;
    }
    void SkipBlanks()
    {
        while (p < end && *p == ' ')
            ++p;
    }
};

// Compares just the first three letters, in either case, so "Dec" and "DECEMBER" both give 12. An
// unknown or empty name throws.
int MonthFromName(const QByteArray& name)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QByteArray lower = name.left(3).toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == months[i])
            return i + 1;
    }
    BadValue("date");
}

// "HH:MM:SS[.ffffff]"
QTime ReadTime(TextReader& r)
{
    // Ranges are not checked here: minute 75 yields an invalid QTime, which the callers must test
    // for. Seconds may be absent and then count as 0.
    const int h = r.Number(2);
    r.Expect(':');
    const int m = r.Number(2);
    int s = 0, ms = 0;
    if (!r.AtEnd() && *r.p == ':') {
        ++r.p;
        s = r.Number(2);
    }
    if (!r.AtEnd() && *r.p == '.') {
        ++r.p;
        // The scale runs 100, 10, 1 and then 0, so digits after the third are consumed but add
        // nothing: ".5" gives 500 ms and ".1239" gives 123 ms.
        int scale = 100;
        while (r.Digit()) {
            ms += (*r.p++ - '0') * scale;
            scale /= 10;
        }
    }
    // QTime has no hour 24, so the end of the day becomes its last millisecond, the same result
    // TimeFromUsec gives for the binary form.
    if (h == 24)
        return QTime(23, 59, 59, 999);
    return QTime(h, m, s, ms);
}

// A date as written: its year is made negative by a "BC" that may follow
// the time, and only then can the date be checked (February 29 of 5 BC
// exists, of AD 5 not).
struct TDateParts {
    int Year = 0, Month = 0, Day = 0;
};

// Splits a date by the server's style without judging it; the parts become a QDate in BcAdjusted,
// once the era is known. The cursor is left just after the date, where a time or "BC" may follow.
TDateParts ReadDate(TextReader& r, const TPgDateStyle& style)
{
    int y = 0, m = 0, d = 0;
    switch (style.Kind) {
    case TPgDateStyle::Iso:
        y = r.Number();
        r.Expect('-');
        m = r.Number(2);
        r.Expect('-');
        d = r.Number(2);
        break;
    case TPgDateStyle::German:
        d = r.Number(2);
        r.Expect('.');
        m = r.Number(2);
        r.Expect('.');
        y = r.Number();
        break;
    case TPgDateStyle::Sql:
    case TPgDateStyle::Postgres: {
        // These two styles differ in their separator, and both take their field order from
        // DayFirst: "31/12/2026" is day 31 with it set, while "12/31/2026" is the same day without
        // it.
        const char sep = style.Kind == TPgDateStyle::Sql ? '/' : '-';
        const int a = r.Number(2);
        r.Expect(sep);
        const int b = r.Number(2);
        r.Expect(sep);
        y = r.Number();
        d = style.DayFirst ? a : b;
        m = style.DayFirst ? b : a;
        break;
    }
    }
    return {y, m, d};
}

// Call it when the cursor has passed whatever the server writes between the date and "BC", or the
// era goes unnoticed. The result may be an invalid date, which callers check.
QDate BcAdjusted(const TDateParts& date, TextReader& r)
{
    r.SkipBlanks();
    // The length test comes first so that the comparison stays inside the text.
    if (r.end - r.p >= 2 && std::strncmp(r.p, "BC", 2) == 0) {
        r.p += 2;
        // The server's year N BC is year -N here (neither has a year 0).
        return QDate(-date.Year, date.Month, date.Day);
    }
    return QDate(date.Year, date.Month, date.Day);
}

// "+02", "-05:30" after an ISO timestamp; seconds east of UTC.
bool ReadIsoOffset(TextReader& r, int& offset)
{
    // Without a sign nothing is consumed and offset keeps its value, so the caller can go on
    // reading at the same place.
    if (r.AtEnd() || (*r.p != '+' && *r.p != '-'))
        return false;
    // The sign is applied to the whole sum at the end: "-05:30" is -(5 * 3600 + 30 * 60) = -19800,
    // not -5 hours plus 30 minutes.
    const int sign = *r.p++ == '-' ? -1 : 1;
    int secs = r.Number(2) * 3600;
    if (!r.AtEnd() && *r.p == ':') {
        ++r.p;
        secs += r.Number(2) * 60;
        if (!r.AtEnd() && *r.p == ':') {
            ++r.p;
            secs += r.Number(2);
        }
    }
    offset = sign * secs;
    return true;
}

// Reads date, time, offset and era in the order the style puts them, then settles the zone. With
// withZone the text is an instant and is converted to local time; without it, the clock reading is
// kept as written.
QDateTime ReadTimestamp(TextReader& r, const TPgDateStyle& style, bool withZone)
{
    QDate date;
    TDateParts parts;
    QTime time;
    if (style.Kind == TPgDateStyle::Postgres) {
        // "Sat Dec 12 01:02:03.5 2026" or, day first, "Sat 12 Dec 01:02:03.5 2026"
        r.Word();
        r.SkipBlanks();
        int d, m;
        // The text itself shows the order: a digit after the weekday means the day comes first.
        // DayFirst is not consulted here.
        if (r.Digit()) {
            d = r.Number(2);
            r.SkipBlanks();
            m = MonthFromName(r.Word());
        } else {
            m = MonthFromName(r.Word());
            r.SkipBlanks();
            d = r.Number(2);
        }
        r.SkipBlanks();
        time = ReadTime(r);
        r.SkipBlanks();
        // "BC" follows the year here.
        date = BcAdjusted({r.Number(), m, d}, r);
    } else {
        // Kept as bare parts until the time and offset are read, since a "BC" after them still
        // changes the year.
        parts = ReadDate(r, style);
        if (style.Kind == TPgDateStyle::Iso && !r.AtEnd() && *r.p == 'T')
            ++r.p;
        r.SkipBlanks();
        time = ReadTime(r);
    }
    if (!time.isValid())
        BadValue("timestamp");
    int offset = 0;
    // The offset must be consumed before BcAdjusted runs, as in "0044-03-15 12:00:00+00 BC".
    const bool withOffset = withZone && ReadIsoOffset(r, offset);
    // Elsewhere "BC" follows the time and its offset.
    if (style.Kind != TPgDateStyle::Postgres)
        date = BcAdjusted(parts, r);
    if (!date.isValid())
        BadValue("timestamp");
    QDateTime result;
    // An offset in the text wins over the session's zone, because it states exactly which instant
    // is meant.
    if (withOffset) {
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
    } else {
        // With no numeric offset, the clock reading is taken to be in the session's zone. If that
        // zone is invalid, the reading is returned unconverted.
        if (withZone && style.Zone.isValid())
            result = QDateTime(date, time, style.Zone).toLocalTime();
        else
            return WallClock(date, time);
    }
    return AsWallClock(result);
}

} // namespace

// Lists the types whose binary form DecodePgBinary understands. The ones without a case there,
// such as Text, Name and Json, are read by its default as UTF-8, so a new type whose binary form
// is not plain text needs a case there before it is added here.
bool PgBinaryDecodable(TPgOid type)
{
    switch (type) {
    case PgOid::Bool: case PgOid::Bytea: case PgOid::Char: case PgOid::Name: case PgOid::Int8:
    case PgOid::Int2: case PgOid::Int4: case PgOid::Text: case PgOid::Oid: case PgOid::Json:
    case PgOid::Float4: case PgOid::Float8: case PgOid::Bpchar: case PgOid::Varchar: case PgOid::Date:
    case PgOid::Time: case PgOid::Timestamp: case PgOid::Timestamptz: case PgOid::Numeric:
    case PgOid::Void: case PgOid::Uuid: case PgOid::Jsonb:
        return true;
    default:
        return false;
    }
}

TPgDateStyle TPgDateStyle::FromServer(const char* dateStyle, const char* timeZone)
{
    // A null timeZone or an unknown name leaves no usable zone, and ReadTimestamp then falls back
    // to the plain clock reading.
    TPgDateStyle s;
    if (timeZone)
        s.Zone = QTimeZone(QByteArray(timeZone));
    // The setting holds a style and a field order, as in "SQL, DMY", so the start picks Kind and a
    // search picks DayFirst. ISO matches none of the tests and leaves Kind at its initial value.
    const QByteArray v = QByteArray(dateStyle ? dateStyle : "ISO").toUpper();
    if (v.startsWith("GERMAN"))
        s.Kind = German;
    else if (v.startsWith("SQL"))
        s.Kind = Sql;
    else if (v.startsWith("POSTGRES"))
        s.Kind = Postgres;
    s.DayFirst = v.contains("DMY");
    return s;
}

std::vector<TPgRecordField> PgRecordFields(const char* data, int length)
{
    // The count of fields, then for each its type, its length (-1 for a
    // null) and its bytes.
    const char* const end = data + length;
    // Reads one big-endian 32-bit number and moves data past it, after checking that four bytes
    // remain.
    auto next = [&]() {
        if (end - data < 4)
            BadValue("record");
        const qint32 v = qint32(Be32(data));
        data += 4;
        return v;
    };
    const qint32 count = next();
    // Each field takes at least eight bytes, for its type and length, so this bound stops a
    // corrupt count from reserving a huge vector.
    if (count < 0 || count > (end - data) / 8)
        BadValue("record");
    std::vector<TPgRecordField> fields;
    fields.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        // Type and size are read in separate statements because the order of the two calls
        // matters.
        const TPgOid type = TPgOid(next());
        const qint32 size = next();
        if (size < -1 || size > end - data)
            BadValue("record");
        // A null field gets a null pointer, while an empty value keeps a pointer into the data
        // with length 0; that is how the two differ.
        fields.push_back({type, size < 0 ? nullptr : data, size < 0 ? 0 : int(size)});
        data += std::max(size, 0);
    }
    // Bytes left over mean that the count and the contents disagree.
    if (data != end)
        BadValue("record");
    return fields;
}

// Widens a float by way of its shortest decimal text, so that 0.1f becomes the double 0.1 and not
// 0.10000000149011612. That is also what DecodePgText gets from the text "0.1".
double PgRealValue(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    double d = value;
    std::from_chars(text, written.ptr, d);
    return d;
}

// Writes the number out from its base-10000 digits. Weight is the power of 10000 of the first
// digit and dscale the count of decimals to show. For digits 123, 4567, 8000 with weight 1 and
// dscale 1 the result is "1234567.8".
QByteArray DecodePgNumeric(const char* data, int length)
{
    if (length < 8)
        BadValue("numeric");
    const int ndigits = qint16(Be16(data));
    const int weight = qint16(Be16(data + 2));
    const quint16 sign = Be16(data + 4);
    const int dscale = qint16(Be16(data + 6));
    // Must precede the digit reads below, which rely on ndigits matching the bytes present.
    if (ndigits < 0 || length != 8 + 2 * ndigits || dscale < 0)
        BadValue("numeric");
    if (sign == 0xC000)
        return QByteArrayLiteral("NaN");
    if (sign == 0xD000)
        return QByteArrayLiteral("Infinity");
    if (sign == 0xF000)
        return QByteArrayLiteral("-Infinity");
    // Digits outside the stored range count as 0, as zero groups at either end may be left out of
    // the value.
    auto digit = [&](int i) -> int { return i >= 0 && i < ndigits ? int(Be16(data + 8 + 2 * i)) : 0; };
    QByteArray out;
    out.reserve(2 + 4 * (qMax(weight, 0) + 1) + dscale + 4);
    if (sign == 0x4000)
        out += '-';
    char buf[8];
    if (weight < 0) {
        out += '0';
    } else {
        // The first group goes without padding and later ones are padded to four places, or 1
        // followed by 23 would read as 123 and not 10023.
        out += QByteArray::number(digit(0));
        for (int i = 1; i <= weight; ++i) {
            std::snprintf(buf, sizeof buf, "%04d", digit(i));
            out.append(buf, 4);
        }
    }
    if (dscale > 0) {
        out += '.';
        // Starts at the group just after the point. With weight -2 that is index -1, which reads
        // as 0: digit 1000 with dscale 5 gives "0000" and then "1", so 0.00001. The last group is
        // cut to the decimals still due.
        for (int i = weight + 1, left = dscale; left > 0; ++i, left -= 4) {
            std::snprintf(buf, sizeof buf, "%04d", digit(i));
            out.append(buf, qMin(4, left));
        }
    }
    return out;
}

QVariant PgNumericValue(const QByteArray& text)
{
    // Whole numbers that fit stay exact; anything else is read as the
    // nearest double.
    if (!text.contains('.') && text.size() <= 18) {
        // Eighteen characters fit a qlonglong whatever the digits. "NaN" and "Infinity" also get
        // here, fail the conversion and fall through to their own tests.
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return QVariant(v);
    }
    if (text == "NaN")
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (text.endsWith("Infinity"))
        return QVariant(text.startsWith('-') ? -HUGE_VAL : HUGE_VAL);
    double d = 0;
    if (!TryPlainTextToFloat(std::string_view(text.constData(), size_t(text.size())), d))
        BadValue("numeric");
    return QVariant(d);
}

// Numeric straight from its base-10000 digits while the scaled value fits
// 18 decimal digits; through its text otherwise.
QVariant DecodePgNumericValue(const char* data, int length)
{
    static const qint64 Pow10[19] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                                     10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                                     100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                                     100000000000000000LL, 1000000000000000000LL};
    if (length >= 8) {
        const int ndigits = qint16(Be16(data));
        const int weight = qint16(Be16(data + 2));
        const quint16 sign = Be16(data + 4);
        const int dscale = qint16(Be16(data + 6));
        // Leaves NaN and the infinities to the text route.
        const bool plain = sign == 0x0000 || sign == 0x4000;
        // The whole part has at most (weight + 1) * 4 digits; together with dscale that must stay
        // within 18, so the sum below can't pass 64 bits. Weight 3 with dscale 2 just fits.
        if (plain && ndigits >= 0 && length == 8 + 2 * ndigits && dscale >= 0 && dscale <= 18 &&
            (weight + 1) * 4 + dscale <= 18 && weight >= -6) {
            qint64 scaled = 0;
            for (int i = 0; i < ndigits; ++i) {
                const qint64 d = Be16(data + 8 + 2 * i);
                // The power of ten that digit i has in the scaled value. For 12.345 the digits are
                // 12 and 3450 with weight 0 and dscale 3: the first gives 12 * 1000, the second
                // has e = -1 and gives 3450 / 10 = 345. The sum 12345 is then divided by 1000.
                const int e = 4 * (weight - i) + dscale;
                if (e >= 0)
                    scaled += d * Pow10[e];
                else if (e > -4)
                    scaled += d / Pow10[-e];
            }
            if (sign == 0x4000)
                scaled = -scaled;
            if (dscale == 0)
                return QVariant(qlonglong(scaled));
            // Both exact doubles: the one division rounds correctly.
            if (scaled <= (Q_INT64_C(1) << 53) && scaled >= -(Q_INT64_C(1) << 53))
                return QVariant(double(scaled) / double(Pow10[dscale]));
        }
    }
    return PgNumericValue(DecodePgNumeric(data, length));
}

// The default reads the bytes as UTF-8 text, so a caller should ask PgBinaryDecodable first: an
// unlisted type would come out as garbled text, not as an error.
QVariant DecodePgBinary(TPgOid type, const char* data, int length)
{
    switch (type) {
    case PgOid::Bool:
        NeedLength(length, 1, "boolean");
        return QVariant(data[0] != 0);
    case PgOid::Int2:
        NeedLength(length, 2, "smallint");
        // The cast through qint16 restores the sign: bytes FF FF are -1, not 65535.
        return QVariant(int(qint16(Be16(data))));
    case PgOid::Int4:
        NeedLength(length, 4, "integer");
        return QVariant(int(qint32(Be32(data))));
    case PgOid::Oid:
        NeedLength(length, 4, "oid");
        // An oid is unsigned and can exceed an int, hence the wider type.
        return QVariant(qlonglong(Be32(data)));
    case PgOid::Int8:
        NeedLength(length, 8, "bigint");
        return QVariant(qlonglong(qint64(Be64(data))));
    case PgOid::Float4: {
        NeedLength(length, 4, "real");
        const quint32 bits = Be32(data);
        float f;
        std::memcpy(&f, &bits, 4);
        return QVariant(PgRealValue(f));
    }
    case PgOid::Float8: {
        NeedLength(length, 8, "double precision");
        const quint64 bits = Be64(data);
        double d;
        std::memcpy(&d, &bits, 8);
        return QVariant(d);
    }
    case PgOid::Numeric:
        return DecodePgNumericValue(data, length);
    case PgOid::Date:
        NeedLength(length, 4, "date");
        return QVariant(DateFromPgDays(qint32(Be32(data))));
    case PgOid::Time:
        NeedLength(length, 8, "time");
        return QVariant(TimeFromUsec(qint64(Be64(data))));
    case PgOid::Timestamp:
        NeedLength(length, 8, "timestamp");
        return QVariant(TimestampFromUsec(qint64(Be64(data)), false));
    case PgOid::Timestamptz:
        NeedLength(length, 8, "timestamp");
        return QVariant(TimestampFromUsec(qint64(Be64(data)), true));
    case PgOid::Bytea:
        return QVariant(QByteArray(data, length));
    case PgOid::Uuid:
        NeedLength(length, 16, "uuid");
        return QVariant(QUuid::fromRfc4122(QByteArrayView(data, 16)).toString(QUuid::WithoutBraces));
    case PgOid::Jsonb:
        // A leading byte of 1 comes before the JSON text; it is checked and left out of the
        // result.
        if (length < 1 || data[0] != 1)
            BadValue("jsonb");
        return QVariant(QString::fromUtf8(data + 1, length - 1));
    case PgOid::Void:
        return QVariant();
    default:
        return QVariant(DecodeUtf8(QByteArrayView(data, length)));
    }
}

// Reads the server's text output. The style has to match the session's DateStyle and TimeZone,
// because "01/02/2026" alone doesn't tell day from month.
QVariant DecodePgText(TPgOid type, const char* data, int length, const TPgDateStyle& style)
{
    TextReader r{data, data + length};
    switch (type) {
    case PgOid::Bool:
        return QVariant(length > 0 && data[0] == 't');
    case PgOid::Int2:
    case PgOid::Int4: {
        bool ok = false;
        // The raw array wraps the bytes without copying them, which is enough as it lives just for
        // this conversion.
        const int v = QByteArray::fromRawData(data, length).toInt(&ok);
        if (!ok)
            BadValue("integer");
        return QVariant(v);
    }
    case PgOid::Int8:
    case PgOid::Oid: {
        bool ok = false;
        const qlonglong v = QByteArray::fromRawData(data, length).toLongLong(&ok);
        if (!ok)
            BadValue("integer");
        return QVariant(v);
    }
    case PgOid::Float4:
    case PgOid::Float8: {
        const QByteArray t(data, length);
        if (t == "NaN")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (t == "Infinity" || t == "-Infinity")
            return QVariant(t[0] == '-' ? -HUGE_VAL : HUGE_VAL);
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            BadValue("floating-point");
        return QVariant(v);
    }
    case PgOid::Numeric:
        return PgNumericValue(QByteArray(data, length));
    case PgOid::Date: {
        // ReadDate has moved the shared cursor by the time BcAdjusted's body runs, so the era is
        // looked for after the date.
        const QDate d = BcAdjusted(ReadDate(r, style), r);
        if (!d.isValid())
            BadValue("date");
        return QVariant(d);
    }
    case PgOid::Time: {
        const QTime t = ReadTime(r);
        if (!t.isValid())
            BadValue("time");
        return QVariant(t);
    }
    case PgOid::Timestamp:
        return QVariant(ReadTimestamp(r, style, false));
    case PgOid::Timestamptz:
        return QVariant(ReadTimestamp(r, style, true));
    case PgOid::Bytea: {
        const QByteArray t(data, length);
        if (t.startsWith("\\x"))
            return QVariant(QByteArray::fromHex(t.mid(2)));
        BadValue("bytea");
    }
    default:
        return QVariant(DecodeUtf8(QByteArrayView(data, length)));
    }
}

// Writes value with at least width digits and returns the position after them, without a NUL.
// Width pads but doesn't cut: 7 at width 2 gives "07", 12026 at width 4 gives "12026". Width must
// not exceed 20, the size of the buffer, which also holds the longest quint64.
char* PgWriteDigits(char* out, quint64 value, int width)
{
    char reversed[20];
    int n = 0;
    // Runs at least once, so that 0 yields a digit even at width 0.
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width)
        reversed[n++] = '0';
    while (n > 0)
        *out++ = reversed[--n];
    return out;
}

namespace {
char* PutTime(char* out, const QTime& time)
{
    // An invalid time writes nothing, as QTime::toString does.
    if (!time.isValid())
        return out;
    out = PgWriteDigits(out, quint64(time.hour()), 2);
    *out++ = ':';
    out = PgWriteDigits(out, quint64(time.minute()), 2);
    *out++ = ':';
    out = PgWriteDigits(out, quint64(time.second()), 2);
    *out++ = '.';
    return PgWriteDigits(out, quint64(time.msec()), 3);
}
} // namespace

// Returns the number of characters written, 12 for a valid time and 0 for an invalid one. The
// caller provides the room, and no NUL is added.
int PgWriteTime(char* out, const QTime& time) { return int(PutTime(out, time) - out); }

// Writes the ISO form and returns its length, with no NUL. A null time leaves just the date, and
// utc then has no effect.
int PgWriteDateTime(char* out, const QDate& date, const QTime* time, bool utc)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // The year is written without its sign, as the era carries it: year -44 becomes "0044" and "
    // BC" at the end. Widening to qint64 first keeps the negation from overflowing.
    char* p = PgWriteDigits(out, quint64(y < 0 ? -qint64(y) : qint64(y)), 4);
    *p++ = '-';
    p = PgWriteDigits(p, quint64(m), 2);
    *p++ = '-';
    p = PgWriteDigits(p, quint64(d), 2);
    if (time) {
        *p++ = ' ';
        p = PutTime(p, *time);
        if (utc) {
            std::memcpy(p, "+00", 3);
            p += 3;
        }
    }
    // The era goes last, after the time and offset, which is where ReadTimestamp looks for it in
    // ISO text.
    if (y < 0) {
        std::memcpy(p, " BC", 3);
        p += 3;
    }
    return int(p - out);
}

namespace {
QByteArray PgDateTimeText(const QDate& date, const QTime* time, bool utc = false)
{
    char text[PgDateTimeTextMax];
    return QByteArray(text, PgWriteDateTime(text, date, time, utc));
}
} // namespace

// Tells clock readings from instants. A UTC value counts as a clock reading too, so just values
// with a fixed offset or a named zone are instants. PgParamText and PgParamType both depend on
// this; changing one alone would send text that doesn't suit its type.
bool IsWallClockSpec(const QDateTime& value)
{
    return value.timeSpec() == Qt::LocalTime || value.timeSpec() == Qt::UTC;
}

QByteArray PgWallClockText(const QDateTime& wallClock)
{
    const QTime time = wallClock.time();
    return PgDateTimeText(wallClock.date(), &time);
}

// Produces the text for the type PgParamType reports, so the two switches have to be kept in step.
QByteArray PgParamText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        // The shortest text that reads back as the same double, so no precision is lost on the
        // way.
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: return PgDateTimeText(value.toDate(), nullptr);
    case QMetaType::QTime: {
        char text[PgDateTimeTextMax];
        return QByteArray(text, PgWriteTime(text, value.toTime()));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (IsWallClockSpec(dt))
            return PgWallClockText(dt);
        // An instant: written with its offset so a timestamptz keeps it.
        const QDateTime utc = dt.toUTC();
        // Noon at offset +02:00 is sent as 10:00:00.000+00, the same instant whatever the
        // session's zone.
        const QTime time = utc.time();
        return PgDateTimeText(utc.date(), &time, true);
    }
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

// Returns 0 for strings and other unlisted types, which leaves the server to infer the type from
// the statement.
TPgOid PgParamType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return PgOid::Bool;
    case QMetaType::Short: case QMetaType::UShort: return PgOid::Int2;
    case QMetaType::Int: return PgOid::Int4;
    // A UInt above 2147483647 would not fit int4.
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long:
        return PgOid::Int8;
    case QMetaType::Double: case QMetaType::Float: return PgOid::Float8;
    case QMetaType::QDate: return PgOid::Date;
    case QMetaType::QTime: return PgOid::Time;
    case QMetaType::QDateTime:
        return IsWallClockSpec(value.toDateTime()) ? PgOid::Timestamp : PgOid::Timestamptz;
    case QMetaType::QByteArray: return PgOid::Bytea;
    default: return 0;
    }
}
