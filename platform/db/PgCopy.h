#pragma once
// Records of a store as lines of COPY's text format, written straight from
// the values as kept (no QVariant on the way): a tab between values, \N for
// null, backslash escapes for backslash, tab, newline and carriage return,
// texts in UTF-8. Values take the forms the server reads in any DateStyle and
// lc_numeric, as parameters do: ISO dates, '.' decimals, exact scaled
// decimals, the shortest text that reads back the same double.
#include "platform/dataset/RecordStore.h"

#include <QByteArray>

// Appends the values of the record's first columns as one line.
void PgAppendCopyLine(QByteArray& out, const TRecordStore& store, quint32 record, int columns);
