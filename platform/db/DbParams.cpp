#include "platform/db/DbParams.h"
#include "platform/dataset/Values.h"

#include <QLocale>
#include <cmath>

TPgOid WireTypeOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: return PgOid::Int2;
    case ftInteger: case ftWord: case ftAutoInc: return PgOid::Int4;
    case ftLargeint: return PgOid::Int8;
    case ftFloat: return PgOid::Float8;
    case ftCurrency: case ftBCD: case ftFMTBcd: return PgOid::Numeric;
    case ftBoolean: return PgOid::Bool;
    case ftDate: return PgOid::Date;
    case ftTime: return PgOid::Time;
    case ftDateTime: case ftTimeStamp: return PgOid::Timestamp;
    case ftBlob: case ftGraphic: case ftBytes: return PgOid::Bytea;
    default: return 0;
    }
}

TFieldType FieldTypeOfValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short: case QMetaType::UShort: return ftSmallint;
    case QMetaType::Int: return ftInteger;
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: return ftLargeint;
    case QMetaType::Double: case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::QString: return ftWideString;
    default: return ftUnknown;
    }
}

TDBBindValue BindValueOf(TFieldType type, const QVariant& value)
{
    // A null date or time is sent as null (as WallClockBindValue sends one):
    // written out it was the day "0000-00-00" the server refuses, or no
    // text at all for a time.
    if (!value.isValid() || value.isNull() || IsNullDateOrTime(value))
        return {QVariant(), WireTypeOf(type)};
    switch (type) {
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        // Exact decimal text: the shortest form that reads back the same double.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return {QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest), PgOid::Numeric};
        return {value.toString(), PgOid::Numeric};
    case ftDate:
        return {value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().date()) : QVariant(value.toDate()),
                PgOid::Date};
    case ftTime:
        return {value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().time()) : QVariant(value.toTime()),
                PgOid::Time};
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? WallClock(value.toDate()) : value.toDateTime();
        return {dt, PgParamType(dt)};
    }
    case ftUnknown:
        return {value, PgParamType(value)};
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftWideMemo:
        return {value.toString(), 0};
    default:
        return {value, WireTypeOf(type)};
    }
}

bool TDBParam::IsNull() const
{
    // A null QDate, QTime or QDateTime is sent as NULL (BindValueOf), so it
    // answers null here too; Qt 6's QVariant::isNull no longer counts it.
    const QVariant value = Value();
    return !value.isValid() || value.isNull() || IsNullDateOrTime(value);
}

TDBBindValue WallClockBindValue(const QDateTime& wallClock)
{
    if (!wallClock.date().isValid())
        return {QVariant(), PgOid::Timestamp};
    return {QString::fromLatin1(PgWallClockText(wallClock)), PgOid::Timestamp};
}

void TDBParam::SetTyped(TFieldType type, const QVariant& value)
{
    FDataType = type;
    SetValues(0, value);
}

void TDBParam::SetArraySize(int size)
{
    FValues.resize(qMax(1, size));
}

void TDBParam::SetValues(int row, const QVariant& value)
{
    if (row < 0)
        DatabaseError(QStringLiteral("Parameter '%1': row %2 is out of range").arg(FName).arg(row));
    if (row >= FValues.size())
        FValues.resize(row + 1);
    if (FDataType == ftUnknown && value.isValid() && !value.isNull())
        FDataType = FieldTypeOfValue(value);
    FValues[row] = value;
}

bool IsDateOrTimeNone(const QVariant& v)
{
    return (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
           (v.typeId() == QMetaType::QTime && !v.toTime().isValid()) ||
           (v.typeId() == QMetaType::QDateTime &&
            (!v.toDateTime().date().isValid() || !v.toDateTime().time().isValid()));
}

TDBBindValue TDBParam::Bind(int row) const
{
    const TDBBindValue bound = BindValueOf(FDataType, FValues.value(row));
    // A date or time that is none yet not null (a date-time with no day, a
    // time outside the day) was written as the day 0000-00-00 or a time
    // past the day: SQLite kept that text, which no date column reads back.
    // Refused naming the parameter, as a field refuses it.
    if (IsDateOrTimeNone(bound.Value))
        DatabaseError(QStringLiteral("'%1' is not a valid date or time value for parameter '%2'")
                          .arg(FValues.value(row).toString().left(60), FName));
    return bound;
}

TDBParam* TDBParams::FindParam(const QString& name) const
{
    for (const auto& p : FItems) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

TDBParam& TDBParams::ParamByName(const QString& name) const
{
    if (TDBParam* p = FindParam(name))
        return *p;
    DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TDBParam& TDBParams::Add(const QString& name, TParamType paramType)
{
    FItems.append(std::make_shared<TDBParam>(name, paramType));
    return *FItems.last();
}

void TDBParams::Rebuild(const QStringList& names)
{
    QList<std::shared_ptr<TDBParam>> items;
    for (const QString& name : names) {
        std::shared_ptr<TDBParam> kept;
        for (const auto& p : FItems) {
            if (p->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = p;
                break;
            }
        }
        items.append(kept ? kept : std::make_shared<TDBParam>(name));
    }
    FItems = std::move(items);
}

int TDBParams::ArraySize() const
{
    int size = 1;
    for (const auto& p : FItems)
        size = qMax(size, p->ArraySize());
    return size;
}

void TDBParams::SetArraySize(int size)
{
    for (const auto& p : FItems)
        p->SetArraySize(size);
}
