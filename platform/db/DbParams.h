#pragma once
// Parameters of queries and stored procedures. A parameter has a name, a
// data type (from its first value, from the program, or from the catalogue
// for a stored procedure), a direction and one value per row of an array
// execution. Values go to the server typed: BCD and FMTBcd as numeric.
#include "platform/db/DbDriver.h"
#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TDBParam {
public:
    explicit TDBParam(const QString& name = QString(), TParamType paramType = ptInput)
        : FName(name), FParamType(paramType)
    {
    }

    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }
    int NumericScale() const { return FNumericScale; }
    void SetNumericScale(int value) { FNumericScale = value; }
    // The server's type for this parameter (a stored procedure's argument).
    QString ServerTypeName() const { return FServerTypeName; }
    void SetServerTypeName(const QString& name) { FServerTypeName = name; }

    // The value (of the first row of an array).
    QVariant Value() const { return FValues.value(0); }
    // Sets the value; a parameter without a type takes the value's type.
    void SetValue(const QVariant& value) { SetValues(0, value); }
    // Null as it goes to the server: no value, a null value, or a null date or time.
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const { return Value().toString(); }
    void SetAsString(const QString& v) { SetTyped(ftWideString, v); }
    int AsInteger() const { return Value().toInt(); }
    void SetAsInteger(int v) { SetTyped(ftInteger, v); }
    qint64 AsLargeInt() const { return Value().toLongLong(); }
    void SetAsLargeInt(qint64 v) { SetTyped(ftLargeint, v); }
    double AsFloat() const { return Value().toDouble(); }
    void SetAsFloat(double v) { SetTyped(ftFloat, v); }
    // BCD values travel to the server as numeric, exactly.
    double AsBCD() const { return Value().toDouble(); }
    void SetAsBCD(const QVariant& v) { SetTyped(ftBCD, v); }
    void SetAsFMTBCD(const QVariant& v) { SetTyped(ftFMTBcd, v); }
    QDateTime AsDateTime() const { return Value().toDateTime(); }
    void SetAsDateTime(const QDateTime& v) { SetTyped(ftDateTime, v); }
    QDate AsDate() const { return Value().toDate(); }
    void SetAsDate(const QDate& v) { SetTyped(ftDate, v); }
    bool AsBoolean() const { return Value().toBool(); }
    void SetAsBoolean(bool v) { SetTyped(ftBoolean, v); }

    // Array execution: one value per row.
    int ArraySize() const { return int(FValues.size()); }
    void SetArraySize(int size);
    QVariant Values(int row) const { return FValues.value(row); }
    void SetValues(int row, const QVariant& value);

    // The value of a row as the server should receive it.
    TDBBindValue Bind(int row = 0) const;

private:
    void SetTyped(TFieldType type, const QVariant& value);

    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType;
    int FSize = 0;
    int FPrecision = 0;
    int FNumericScale = 0;
    QString FServerTypeName;
    QVariantList FValues{QVariant()};
};

// The parameters of one statement; names compare without regard to case.
class TDBParams {
public:
    int Count() const { return int(FItems.size()); }
    TDBParam& operator[](int i) { return *FItems[i]; }
    const TDBParam& operator[](int i) const { return *FItems[i]; }
    TDBParam* FindParam(const QString& name) const;
    // Raises EDatabaseError naming the parameter when there is none.
    TDBParam& ParamByName(const QString& name) const;
    TDBParam& Add(const QString& name, TParamType paramType = ptInput);
    void Clear() { FItems.clear(); }
    // Makes the list hold exactly these names in this order; parameters
    // already there keep their type and value.
    void Rebuild(const QStringList& names);

    // Rows of an array execution (the largest of the parameters').
    int ArraySize() const;
    void SetArraySize(int size);

private:
    QList<std::shared_ptr<TDBParam>> FItems;
};

// The server type of a field type (0: let the server decide).
TPgOid WireTypeOf(TFieldType type);
// The value in the form the server type expects.
TDBBindValue BindValueOf(TFieldType type, const QVariant& value);
// A timestamp from its wall-clock date and time (a QDateTime of any spec;
// invalid is null), as BindValueOf gives a local-time one.
TDBBindValue WallClockBindValue(const QDateTime& wallClock);
// A date or time that is none yet not null (a date-time with no day, a time
// outside the day): no column reads it back, so it is never sent.
bool IsDateOrTimeNone(const QVariant& value);
// The field type that holds values like this one.
TFieldType FieldTypeOfValue(const QVariant& value);
