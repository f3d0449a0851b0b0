#pragma once
// Enumerations and small types shared by the dataset classes.
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QVariant>

class TDataSet;
class TField;

// Data types of fields and field definitions.
enum TFieldType {
    ftUnknown, ftString, ftWideString, ftFixedChar, ftSmallint, ftInteger, ftWord, ftLargeint,
    ftAutoInc, ftBoolean, ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime,
    ftTimeStamp, ftMemo, ftWideMemo, ftBlob, ftGraphic, ftBytes
};

// Dataset states. The framework keeps its own network state beside these
// (a separate enumeration on the framework table), so nothing here needs to
// know about it.
enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsOpening
};

// What a field is: stored data, calculated by OnCalcFields (not stored), or
// calculated but stored with the record (an index and a filter can use it).
enum TFieldKind { fkData, fkCalculated, fkInternalCalc };

// Notifications a dataset sends to its data sources and links.
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, deFocusControl
};

// How a field's or a column's text stands in its cell.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// Pending change of a record, kept for cached updates.
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// An opaque position of a record that survives scrolling; empty = none.
using TBookmark = QByteArray;

// Errors of the dataset layer. The dataset's Name prefixes the message
// ("Table1: Field 'X' not found") so the user sees which table failed.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void DatabaseError(const QString& message, const QObject* component = nullptr);

// Field name lists are written "A;B;C"; blanks around names are dropped.
QStringList SplitFieldNames(const QString& names);

// Strings and memos (their values are QStrings). Inline: every text read asks.
inline bool IsTextFieldType(TFieldType type)
{
    return type == ftString || type == ftWideString || type == ftFixedChar || type == ftMemo || type == ftWideMemo;
}

// Where one column's value lies in a record store's slots: the bytes from a
// slot's start, and the byte and bit of its null flag. A reader of the same
// column in many records looks it up once (TRecordStore::PlaceOf) instead
// of in the store's column table at every read.
struct TStoredPlace {
    quint32 Offset = 0;
    quint16 NullByte = 0;
    quint8 NullMask = 0;
    // The column's TValueKind and its bytes in the slot.
    quint8 Kind = 0;
    quint8 Width = 0;
};

// 10 to the number of decimals of a BCD field (0 to 18).
qint64 DecimalScale(int decimals);
