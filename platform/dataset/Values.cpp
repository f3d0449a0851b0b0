#include "platform/dataset/Values.h"

#include "platform/dataset/Field.h"

#include <cmath>

namespace {

bool IsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Bool:
    case QMetaType::UInt: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

template <typename T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

constexpr qint64 kMsPerDay = 86400000;

} // namespace

QDateTime WallClock(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QDateTime AsWallClock(const QDateTime& value)
{
    // A local time in a skipped hour is not valid, yet keeps its day and time.
    return value.timeSpec() == Qt::UTC ? value : WallClock(value.date(), value.time());
}

std::optional<qint64> WallClockMs(const QDateTime& value)
{
    // An invalid date's Julian day is Qt's stand-in, the smallest qint64:
    // multiplied, it overflowed into a false day instead of failing. The
    // day and time are asked, not the instant: a local time in the hour the
    // spring skips is no valid instant, yet a wall clock.
    const QDate date = value.date();
    const QTime time = value.time();
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 ms = 0;
    if (__builtin_mul_overflow(date.toJulianDay(), kMsPerDay, &ms) ||
        __builtin_add_overflow(ms, qint64(time.msecsSinceStartOfDay()), &ms))
        return std::nullopt;
    return ms;
}

QDateTime WallClockFromMs(qint64 ms)
{
    qint64 day = ms / kMsPerDay, rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --day;
    }
    return WallClock(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

bool IsNullDateOrTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(value.constData())->isNull();
    default: return false;
    }
}

int CompareDoubles(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    return na || nb ? int(na) - int(nb) : Order(a, b);
}

int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    if (IsText(a) && IsText(b)) {
        const int c = QStringView(a.toString()).compare(QStringView(b.toString()),
                                                        caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (IsNumber(a) && IsNumber(b)) {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return Order(a.toLongLong(), b.toLongLong());
        return CompareDoubles(a.toDouble(), b.toDouble());
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return Order(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return Order(a.toTime(), b.toTime());
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return Order(a.toByteArray(), b.toByteArray());
    if ((a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate) &&
        (b.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate)) {
        const QDateTime da = a.typeId() == QMetaType::QDate ? WallClock(a.toDate()) : a.toDateTime();
        const QDateTime db = b.typeId() == QMetaType::QDate ? WallClock(b.toDate()) : b.toDateTime();
        // By day, then time of day: defined for every value (an invalid one
        // first), where milliseconds overflow for an invalid or far day.
        if (const int c = Order(da.date(), db.date()))
            return c;
        return Order(da.time(), db.time());
    }
    const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool KeyMatches(const QVariant& value, const QVariant& key, TLocateOptions options)
{
    if (!key.isValid() || !value.isValid())
        return !key.isValid() && !value.isValid();
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (IsText(key) && (IsText(value) || options.testFlag(loPartialKey))) {
        const QString text = value.toString();
        return options.testFlag(loPartialKey) ? text.startsWith(key.toString(), cs)
                                              : text.compare(key.toString(), cs) == 0;
    }
    return CompareValues(value, key, false) == 0;
}

std::span<const QVariant> ConvertKeyValues(std::span<TField* const> keys, std::span<const QVariant> values,
                                           TKeyValues& converted, const QObject* dataSet)
{
    if (keys.size() != values.size())
        DatabaseError(QStringLiteral("Wrong number of key values: %1 fields, %2 values").arg(keys.size()).arg(values.size()),
                      dataSet);
    // A text key is not cut to the field's size: a longer key must not match.
    // A QString is valid: asked first, it spares the usual key a call into
    // Qt. It may still be null (a QVariant made of the type alone, as a
    // record keeps a null): that one becomes the invalid null key, as every
    // other null does, not an empty text.
    const auto stays = [&](size_t i) {
        const QVariant& v = values[i];
        return HoldsString(v) ? IsTextFieldType(keys[i]->DataType()) && !NullString(v) : !v.isValid();
    };
    size_t i = 0;
    while (i < keys.size() && stays(i))
        ++i;
    if (i == keys.size())
        return values;
    converted.append(values.data(), qsizetype(values.size()));
    for (; i < keys.size(); ++i) {
        const QVariant& v = values[i];
        if (stays(i))
            continue;
        if (v.isNull())
            converted[qsizetype(i)] = QVariant();
        else if (!IsTextFieldType(keys[i]->DataType()))
            converted[qsizetype(i)] = keys[i]->Convert(v);
        else
            converted[qsizetype(i)] = QVariant(v.toString());
    }
    return {converted.constData(), size_t(converted.size())};
}
