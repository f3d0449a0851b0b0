#include "platform/db/PgTextWords.h"

#include <QDate>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 Max18Digits = Q_INT64_C(999999999999999999);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A hex digit's value; -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Exactly count digits at p.
bool Digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(p[i]))
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// "YYYY-MM-DD" (four or more year digits) at the start of [p, end): its
// Julian day, p moved past it.
bool ReadDate(const char*& p, const char* end, qint64& julianDay)
{
    int year = 0, digits = 0;
    while (p < end && IsDigit(*p) && digits < 9) {
        year = year * 10 + (*p++ - '0');
        ++digits;
    }
    int month = 0, day = 0;
    if (digits < 4 || end - p < 6 || p[0] != '-' || !Digits(p + 1, 2, month) || p[3] != '-' ||
        !Digits(p + 4, 2, day))
        return false;
    p += 6;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    julianDay = date.toJulianDay();
    return true;
}

// "HH:MM:SS[.ffffff]" making up the whole of [p, end), in milliseconds.
bool ReadTime(const char* p, const char* end, qint64& ms)
{
    int h = 0, m = 0, s = 0;
    if (end - p < 8 || !Digits(p, 2, h) || p[2] != ':' || !Digits(p + 3, 2, m) || p[5] != ':' ||
        !Digits(p + 6, 2, s) || h > 23 || m > 59 || s > 59)
        return false;
    p += 8;
    int fraction = 0;
    if (p < end) {
        if (*p++ != '.' || p == end)
            return false;
        // Milliseconds are the first three digits; the rest is cut off.
        for (int scale = 100; p < end; ++p, scale /= 10) {
            if (!IsDigit(*p))
                return false;
            fraction += (*p - '0') * scale;
        }
    }
    ms = ((h * 60 + m) * 60 + s) * 1000 + fraction;
    return true;
}

} // namespace

bool PgTextInteger(const char* data, int length, quint64& word)
{
    const char* p = data;
    const char* const end = data + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 19)
        return false;
    quint64 value = 0;
    for (; p < end; ++p) {
        if (!IsDigit(*p))
            return false;
        value = value * 10 + quint64(*p - '0');
    }
    // Nineteen digits may pass the range of a qint64.
    if (value > (negative ? quint64(1) << 63 : (quint64(1) << 63) - 1))
        return false;
    word = negative ? quint64(0) - value : value;
    return true;
}

bool PgTextDouble(const char* data, int length, quint64& word)
{
    // "NaN" and "Infinity" end in a letter: they take the general way.
    if (length == 0 || !IsDigit(data[length - 1]))
        return false;
    double value = 0;
    const std::from_chars_result r = std::from_chars(data, data + length, value);
    if (r.ec != std::errc() || r.ptr != data + length)
        return false;
    std::memcpy(&word, &value, sizeof word);
    return true;
}

bool PgTextScaled(const char* data, int length, int decimals, quint64& word)
{
    const char* p = data;
    const char* const end = data + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    qint64 value = 0;
    int digits = 0, fractionDigits = 0;
    bool point = false, any = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(*p))
            return false;
        any = true;
        if (point && ++fractionDigits > decimals)
            return false;
        // Leading zeros take no room.
        if (value == 0 && *p == '0')
            continue;
        if (++digits > 18)
            return false;
        value = value * 10 + (*p - '0');
    }
    if (!any)
        return false;
    for (int i = fractionDigits; i < decimals; ++i) {
        if (value > Max18Digits / 10)
            return false;
        value *= 10;
    }
    word = quint64(negative ? -value : value);
    return true;
}

bool PgTextDate(const char* data, int length, quint64& word)
{
    const char* p = data;
    qint64 day = 0;
    // A day past the store's 32 bits takes the general way, which refuses it:
    // cut to 32 bits here it became another day.
    if (!ReadDate(p, data + length, day) || p != data + length || day <= std::numeric_limits<qint32>::min() ||
        day > std::numeric_limits<qint32>::max())
        return false;
    word = quint64(day);
    return true;
}

bool PgTextTime(const char* data, int length, quint64& word)
{
    qint64 ms = 0;
    if (!ReadTime(data, data + length, ms))
        return false;
    word = quint64(ms);
    return true;
}

bool PgTextTimestamp(const char* data, int length, quint64& word)
{
    const char* p = data;
    const char* const end = data + length;
    qint64 day = 0, ms = 0;
    // Nine digits of year make a day whose milliseconds overflow 64 bits.
    qint64 at = 0;
    if (!ReadDate(p, end, day) || p == end || *p++ != ' ' || !ReadTime(p, end, ms) ||
        __builtin_mul_overflow(day, MsPerDay, &at) || __builtin_add_overflow(at, ms, &at))
        return false;
    word = quint64(at);
    return true;
}

bool PgTextBytes(const char* data, int length, QByteArray& bytes)
{
    if (length < 2 || data[0] != '\\' || data[1] != 'x' || length % 2 != 0)
        return false;
    bytes.resize((length - 2) / 2);
    char* out = bytes.data();
    for (int i = 2; i < length; i += 2) {
        const int high = HexValue(data[i]), low = HexValue(data[i + 1]);
        if (high < 0 || low < 0)
            return false;
        *out++ = char(high << 4 | low);
    }
    return true;
}
