#pragma once
// Comparing field values: the one ordering used by indexes, ranges, key
// searches and filters, so that they always agree.
#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QList>
#include <QVarLengthArray>
#include <QVariant>
#include <optional>
#include <span>

// A date-time value is a wall clock: a day and a time of day in no time
// zone, as a timestamp column holds it. A QDateTime holding one is marked
// Qt::UTC, which no zone's rules move or refuse (a local time inside
// the hour the spring skips does not exist), and wall clocks are compared
// by their day and time, never as instants.
QDateTime WallClock(const QDate& date, const QTime& time = QTime(0, 0));
// The day and time a value shows, whatever its spec, as a wall clock.
QDateTime AsWallClock(const QDateTime& value);
// A wall clock as milliseconds from the start of Julian day 0, and back.
// An invalid value (a null QDateTime: no value), or one more than some 292
// million years from that day, has none: its day times a day's milliseconds
// would overflow 64 bits.
std::optional<qint64> WallClockMs(const QDateTime& value);
QDateTime WallClockFromMs(qint64 ms);

// Whether a value is a null QDate, QTime or QDateTime: no value, as Qt 5's
// QVariant::isNull answered for one (Qt 6's answers false) and as a null
// date-time field reads (TField::AsDateTime).
bool IsNullDateOrTime(const QVariant& value);

// Orders two floats as SQL servers do: NaN (a PostgreSQL float8 or
// numeric holds it) equals NaN and follows every number. Compared as
// plain doubles it was equal to every number, and a sort on the column
// had no order to keep, a search for a number stopped at it.
int CompareDoubles(double a, double b);

// Orders two non-null values of the same field: numbers by value, texts by
// code point (or folded case), dates and times in time order (wall clocks).
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

// Whether a record's value matches a search key (both already in the
// field's type): null matches only null; texts honour the locate options.
bool KeyMatches(const QVariant& value, const QVariant& key, TLocateOptions options);

// Whether a key holds a QString, and whether that one is null (made of the
// type alone), asked of the QVariant's own data: a search asks it of every
// key, and QVariant's typeId and isNull are calls into Qt. A QString made
// with another copy of its type's interface is asked the usual way.
inline bool HoldsString(const QVariant& v)
{
    const QtPrivate::QMetaTypeInterface* type = v.data_ptr().typeInterface();
    return type == QMetaType::fromType<QString>().iface() || (type && v.typeId() == QMetaType::QString);
}
// For a QString held (HoldsString), what QVariant::isNull answers.
inline bool NullString(const QVariant& v) { return v.data_ptr().is_null; }

// The key values turned into the key fields' types (a text key is never cut
// to the field's size): values themselves where none needs turning (a text
// searched for is most often a QString already, and a search then copies
// no key), else their turned copies, kept in converted. Raises
// EDatabaseError when the counts differ and EConvertError when a key
// cannot be a value of its field.
// A search's few key values: made without an allocation.
using TKeyValues = QVarLengthArray<QVariant, 4>;
std::span<const QVariant> ConvertKeyValues(std::span<TField* const> keys, std::span<const QVariant> values,
                                           TKeyValues& converted, const QObject* dataSet);
