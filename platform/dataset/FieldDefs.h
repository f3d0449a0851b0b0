#pragma once
// Field and index definitions: the structure of a dataset, from which its
// default fields are made and its memory table lays out its records.
#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QStringList>

// The precision that marks a date-time field as an instant.
constexpr int InstantPrecision = 1;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // characters of a string, decimals of a BCD number or a numeric kept as a float
    // Digits of a BCD number or a numeric kept as a float; of a server's
    // float, the significant digits it writes before an exponent (15, 6); of
    // a date-time, InstantPrecision for an instant (a timestamptz, kept as
    // the wall clock of the program's local time)
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    TFieldKind Kind = fkData;  // fkInternalCalc: stored, but filled by the program
};

// The definitions in order; names compare without regard to case.
class TFieldDefs {
public:
    TFieldDef& Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
    int Count() const { return int(FItems.size()); }
    const TFieldDef& operator[](int i) const { return FItems[i]; }
    TFieldDef& operator[](int i) { return FItems[i]; }
    int IndexOf(const QString& name) const;
    const TFieldDef* Find(const QString& name) const;
    // A field of that name holds texts (a string or a memo), or whole numbers.
    bool HoldsText(const QString& name) const;
    bool HoldsInteger(const QString& name) const;
    void Clear() { FItems.clear(); }
    bool operator==(const TFieldDefs& other) const;
    const QList<TFieldDef>& Items() const { return FItems; }

private:
    QList<TFieldDef> FItems;
};

enum TIndexOption {
    ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8,
    ixNullsLast = 16  // nulls sort after every value (by default they sort first)
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// A named order. Fields "A;B"; DescFields and CaseInsFields name the fields
// that sort descending or without regard to case (ixDescending and
// ixCaseInsensitive apply to all of them).
struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options;
    QString DescFields;
    QString CaseInsFields;
};

class TIndexDefs {
public:
    TIndexDef& Add(const QString& name, const QString& fields, TIndexOptions options = {});
    int Count() const { return int(FItems.size()); }
    const TIndexDef& operator[](int i) const { return FItems[i]; }
    int IndexOf(const QString& name) const;
    const TIndexDef* Find(const QString& name) const;
    void Remove(const QString& name);
    void Clear() { FItems.clear(); }

private:
    QList<TIndexDef> FItems;
};
