#pragma once
// Comparing field values: the one ordering used by indexes, ranges, key
// searches and filters, so that they always agree.
#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QVariant>

// Orders two non-null values of the same field: numbers by value, texts by
// code point (or folded case), dates and times in time order.
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

// Whether a record's value matches a search key (both already in the
// field's type): null matches only null; texts honour the locate options.
bool KeyMatches(const QVariant& value, const QVariant& key, TLocateOptions options);

// The key values turned into the key fields' types (a text key is never cut
// to the field's size). Raises EDatabaseError when the counts differ and
// EConvertError when a key cannot be a value of its field.
QVariantList ConvertKeyValues(const QList<TField*>& keys, const QVariantList& values,
                              const QObject* dataSet);
