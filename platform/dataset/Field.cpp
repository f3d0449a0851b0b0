#include "platform/dataset/Field.h"

#include "platform/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/StoredTextRead.h"
#include "platform/dataset/Values.h"

#include <cmath>
#include <limits>

TField::TField(QObject* owner, TFieldType dataType) : QObject(owner), FDataType(dataType) {}

TField::~TField()
{
    // An open dataset cannot lose a field under its records: it closes first.
    if (FDataSet) {
        if (FDataSet->Active())
            FDataSet->Close();
        FDataSet->RemoveField(this);
    }
}

void TField::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if ((FDataSet && FDataSet->Active()) || (dataSet && dataSet->Active()))
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), dataSet ? dataSet : FDataSet);
    if (FDataSet)
        FDataSet->RemoveField(this);
    FDataSet = nullptr;
    if (dataSet)
        dataSet->AddField(this);
}

void TField::SetFieldName(const QString& name)
{
    FFieldName = name;
    if (FDataSet)
        FDataSet->Fields().Changed();
}

int TField::Index() const
{
    return FDataSet ? FDataSet->Fields().IndexOf(this) : -1;
}

void TField::PropertyChanged()
{
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    PropertyChanged();
}

void TField::SetDisplayLabel(const QString& value)
{
    FDisplayLabel = value == FFieldName ? QString() : value;
    PropertyChanged();
}

int TField::DisplayWidth() const
{
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    switch (FDataType) {
    case ftString: case ftWideString: case ftFixedChar:
        return FSize > 0 ? FSize : 20;
    case ftBoolean: return 5;
    case ftSmallint: case ftWord: return 6;
    case ftDate: case ftTime: return 10;
    case ftDateTime: case ftTimeStamp: return 18;
    default: return 10;
    }
}

void TField::SetDisplayWidth(int value)
{
    FDisplayWidth = value;
    PropertyChanged();
}

void TField::SetDisplayFormat(const QString& value)
{
    FDisplayFormat = value;
    PropertyChanged();
}

// The slot of the record a read answers from at once: while the dataset
// browses its current record in the store this field's read plan is of,
// one test answers, and the slot the first read of the record looked up
// serves the others (the store lets it go when its slots move, so a read
// need not ask the store whether they did). Null: the read goes the way
// of StoredSlot.
Q_ALWAYS_INLINE const quint8* TField::PlannedSlot() const
{
    if (!FDataSet)
        return nullptr;
    quint32 record;
    const TRecordStore* const store = FDataSet->HeldReadContext(record);
    if (!store || store != FPlanStore)
        return nullptr;
    const quint8* slot = FDataSet->HeldReadSlot();
    if (!slot) {
        slot = store->SlotOf(record);
        FDataSet->KeepReadSlot(slot);
    }
    return slot;
}

// The store a read of this field answers from directly and the slot of
// the record in it, null where it goes the general way (no dataset, a
// calculated field, a value from elsewhere).
const quint8* TField::StoredSlot(const TRecordStore*& store) const
{
    if (const quint8* slot = PlannedSlot()) {
        store = FPlanStore;
        return slot;
    }
    quint32 record;
    store = StoredRecordPlanning(record);
    return store ? store->SlotOf(record) : nullptr;
}

const TRecordStore* TField::StoredRecordPlanning(quint32& record) const
{
    if (!FDataSet || FFieldNo < 1 || FFieldKind == fkCalculated)
        return nullptr;
    const TRecordStore* store = FDataSet->ReadContext(record);
    if (store && store != FPlanStore) {
        FPlace = store->PlaceOf(FFieldNo - 1);
        switch (FPlace.Kind) {
        case vkText: FPlannedRead = IsTextFieldType(FDataType) ? prText : prGeneral; break;
        case vkInt:
            switch (FDataType) {
            case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
                FPlannedRead = prInteger;
                break;
            default: FPlannedRead = prGeneral; break;
            }
            break;
        default: FPlannedRead = prGeneral; break;
        }
        FPlanStore = store;
    }
    return store;
}

// The reads a walk makes at every record (Value, AsString, AsInteger) take
// the planned slot inline and go no further; every other read goes out of
// line, so that the usual one keeps its registers off the stack.
QVariant TField::Value() const
{
    if (const quint8* slot = PlannedSlot())
        return FPlanStore->ValueIn(slot, FFieldNo - 1, FPlace);
    return ValueElsewhere();
}

bool TField::IsNull() const
{
    // A stored value answers by its null bit: a filter asks at every record
    // it weighs, and making the value (a text into a new QString) only to
    // ask cost it as much as its own test of the text.
    const TRecordStore* store;
    if (const quint8* slot = StoredSlot(store))
        return TRecordStore::ValueIsNullIn(slot, FPlace);
    return !Value().isValid();
}

QVariant TField::ValueElsewhere() const
{
    const TRecordStore* store;
    if (const quint8* slot = StoredSlot(store))
        return store->ValueIn(slot, FFieldNo - 1, FPlace);
    if (!FDataSet)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName), this);
    return FDataSet->GetFieldValue(this);
}

void TField::SetValue(const QVariant& value)
{
    if (!FDataSet)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName), this);
    FDataSet->SetFieldValue(this, value.isValid() && !value.isNull() ? Convert(value) : QVariant());
}

QVariant TField::OldValue() const
{
    return FDataSet ? FDataSet->GetOldFieldValue(this) : QVariant();
}

void TField::SetAsString(const QString& value)
{
    SetValue(value.isEmpty() && FDataType != ftString && FDataType != ftWideString && FDataType != ftFixedChar &&
                     FDataType != ftMemo && FDataType != ftWideMemo
                 ? QVariant()
                 : QVariant(value));
}

namespace {
// The copy of a string that only text holds.
Q_ALWAYS_INLINE QString ShareHeldAlone(QString& text)
{
    QString::DataPointer& d = text.data_ptr();
    d.d_ptr()->ref_.storeRelaxed(2);
    return QString(QString::DataPointer(d.d_ptr(), d.data(), d.size));
}
} // namespace

// A copy of FReadText for AsString's caller. A string only this field holds
// (as every read leaves it) is counted as shared by a plain store: no other
// reference exists to count it at the same time, and the locked add of an
// ordinary copy took a walk's text read about as long as the rest of it.
// The acquiring load pairs with the release of a copy let go on another
// thread, as a copy's own count would.
Q_ALWAYS_INLINE QString TField::ShareReadText() const
{
    QArrayData* const header = FReadText.data_ptr().d_ptr();
    if (!header || header->ref_.loadAcquire() != 1)
        return FReadText;
    return ShareHeldAlone(FReadText);
}

QString TField::AsString() const
{
    // A stored text is its own edit text: read without a QVariant on the way.
    // Read in place, only FReadText holds it: ShareReadText would only learn
    // that again from the count.
    if (const quint8* slot = PlannedSlot(); slot && FPlannedRead == prText) {
        TStoredText text;
        if (!FPlanStore->TextIn(slot, FPlace, text))
            return QString();
        if (text.FitsInPlace(FReadText)) {
            text.ReadInPlace(FReadText);
            return ShareHeldAlone(FReadText);
        }
    }
    return AsStringElsewhere();
}

QString TField::AsStringElsewhere() const
{
    const TRecordStore* store;
    if (const quint8* slot = StoredSlot(store); slot && FPlannedRead == prText) {
        TStoredText text;
        if (!store->TextIn(slot, FPlace, text))
            return QString();
        return text.ReadInto(FReadText) ? ShareHeldAlone(FReadText) : ShareReadText();
    }
    const QVariant v = Value();
    return v.isValid() ? GetText(v, false) : QString();
}

// A whole number kept as one in the store: reads it without a QVariant.
Q_ALWAYS_INLINE bool TField::StoredInteger(qint64& number) const
{
    const TRecordStore* store;
    const quint8* slot = StoredSlot(store);
    if (!slot || FPlannedRead != prInteger)
        return false;
    number = TRecordStore::IntegerIn(slot, FPlace);
    return true;
}

int TField::AsInteger() const
{
    // A number too large for an int raises its error out of line too.
    if (const quint8* slot = PlannedSlot(); slot && FPlannedRead == prInteger) {
        const qint64 v = TRecordStore::IntegerIn(slot, FPlace);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
    }
    return AsIntegerElsewhere();
}

int TField::AsIntegerElsewhere() const
{
    const qint64 v = AsLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        ConvertError(QVariant(v), "integer");
    return int(v);
}

qint64 TField::AsLargeInt() const
{
    if (qint64 number; StoredInteger(number))
        return number;
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            ConvertError(v, "integer");
        return qint64(std::llround(d));
    }
    default: {
        qint64 r = 0;
        if (!TryStrToInt64(v.toString().trimmed(), r))
            ConvertError(v, "integer");
        return r;
    }
    }
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Bool:
        return v.toDouble();
    case QMetaType::QDate:
        return double(QDate(1899, 12, 30).daysTo(v.toDate()));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default: {
        double r = 0;
        if (!TryStrToFloat(v.toString().trimmed(), r))
            ConvertError(v, "floating point");
        return r;
    }
    }
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return QDateTime();
    case QMetaType::QDateTime: return AsWallClock(v.toDateTime());
    case QMetaType::QDate: return WallClock(v.toDate());
    case QMetaType::QTime: return WallClock(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        QDateTime r;
        if (!TryStrToDateTime(v.toString(), r))
            ConvertError(v, "date and time");
        return AsWallClock(r);
    }
    default:
        ConvertError(v, "date and time");
    }
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return false;
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return v.toDouble() != 0;
    default: {
        const QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("0") || s.isEmpty())
            return false;
        ConvertError(v, "boolean");
    }
    }
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toUtf8();
}

void TField::SetText(const QString& text)
{
    if (OnSetText)
        OnSetText(this, text);
    else
        SetValue(ParseText(text));
}

QString TField::GetTextViaEvent(bool displayText) const
{
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    const QVariant v = Value();
    return v.isValid() ? GetText(v, displayText) : QString();
}

QString TField::GetText(const QVariant& value, bool) const
{
    return value.toString();
}

QVariant TField::ParseText(const QString& text) const
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool TField::TypeValidChar(QChar) const { return true; }

QVariant TField::Convert(const QVariant& value) const
{
    return value;
}

void TField::ConvertError(const QVariant& value, const char* kind) const
{
    QString text = value.toString();
    if (text.size() > 60)
        text = text.left(60) + QStringLiteral("...");
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                            .arg(text, QLatin1String(kind), FFieldName));
}

// --- strings ---------------------------------------------------------------

TStringField::TStringField(QObject* owner, TFieldType dataType) : TField(owner, dataType)
{
    SetSize(20);
}

QVariant TStringField::Convert(const QVariant& value) const
{
    // A string that fits goes through as it is, without a copy.
    if (value.typeId() == QMetaType::QString &&
        (Size() <= 0 || static_cast<const QString*>(value.constData())->size() <= Size()))
        return value;
    QString s;
    switch (value.typeId()) {
    case QMetaType::Double: s = FloatToStr(value.toDouble()); break;
    case QMetaType::QDate: s = DateToStr(value.toDate()); break;
    case QMetaType::QDateTime: s = DateTimeToStr(value.toDateTime()); break;
    case QMetaType::QTime: s = TimeToStr(value.toTime()); break;
    case QMetaType::Bool: s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
    default: s = value.toString();
    }
    if (Size() > 0 && s.size() > Size())
        s.truncate(Size());
    return s;
}

QVariant TStringField::ParseText(const QString& text) const
{
    return text;
}

// --- numbers ---------------------------------------------------------------

bool TNumericField::TypeValidChar(QChar c) const
{
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('e') ||
           c == QLatin1Char('E') || c == FormatSettings().DecimalSeparator;
}

QString TNumericField::GetText(const QVariant& value, bool displayText) const
{
    const QString format = displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
    if (!format.isEmpty())
        return FormatFloat(format, value.toDouble());
    if (value.typeId() == QMetaType::Double)
        return FloatToStr(value.toDouble());
    return value.toString();
}

QVariant TNumericField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    double d = 0;
    qint64 i = 0;
    if (TryStrToInt64(t, i))
        return i;
    if (TryStrToFloat(t, d))
        return d;
    ConvertError(text, "number");
}

namespace {

// Numbers from any variant: strings are read with the format settings.
QVariant NumberOf(const QVariant& value, const TField& field, bool& ok)
{
    ok = true;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case QMetaType::Double: case QMetaType::Float:
        return value.toDouble();
    default: {
        const QString t = value.toString().trimmed();
        qint64 i = 0;
        double d = 0;
        if (TryStrToInt64(t, i))
            return i;
        if (TryStrToFloat(t, d))
            return d;
        ok = false;
        return QVariant();
    }
    }
}

qint64 WholeNumber(const QVariant& value, const TField& field, bool& ok)
{
    // The usual integers read straight, without a variant in between.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        ok = true;
        return value.typeId() == QMetaType::Int ? *static_cast<const int*>(value.constData())
                                                : *static_cast<const qint64*>(value.constData());
    }
    const QVariant n = NumberOf(value, field, ok);
    if (!ok)
        return 0;
    if (n.typeId() == QMetaType::Double) {
        const double d = n.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) {
            ok = false;
            return 0;
        }
        return qint64(std::llround(d));
    }
    return n.toLongLong();
}

} // namespace

TIntegerField::TIntegerField(QObject* owner, TFieldType dataType) : TNumericField(owner, dataType) {}

QVariant TIntegerField::Convert(const QVariant& value) const
{
    // An int for an integer field is already what is kept.
    if (value.typeId() == QMetaType::Int && DataType() == ftInteger)
        return value;
    bool ok = false;
    const qint64 v = WholeNumber(value, *this, ok);
    qint64 low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    if (DataType() == ftSmallint) { low = -32768; high = 32767; }
    if (DataType() == ftWord) { low = 0; high = 65535; }
    if (!ok)
        ConvertError(value, "integer");
    if (v < low || v > high)
        throw EConvertError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                .arg(v).arg(FieldName()).arg(low).arg(high));
    return int(v);
}

bool TIntegerField::TypeValidChar(QChar c) const
{
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
}

QVariant TLargeintField::Convert(const QVariant& value) const
{
    bool ok = false;
    const qint64 v = WholeNumber(value, *this, ok);
    if (!ok)
        ConvertError(value, "integer");
    return v;
}

bool TLargeintField::TypeValidChar(QChar c) const
{
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
}

QVariant TFloatField::Convert(const QVariant& value) const
{
    bool ok = false;
    const QVariant n = NumberOf(value, *this, ok);
    if (!ok || !std::isfinite(n.toDouble()))
        ConvertError(value, "floating point");
    return n.toDouble();
}

QVariant TBCDField::Convert(const QVariant& value) const
{
    bool ok = false;
    const QVariant n = NumberOf(value, *this, ok);
    if (!ok)
        ConvertError(value, "BCD");
    if (Size() == 0) {
        const qint64 v = WholeNumber(n, *this, ok);
        if (!ok)
            ConvertError(value, "BCD");
        return v;
    }
    // Rounded to the field's decimals, as the stored value will be.
    const double scale = double(DecimalScale(Size()));
    const double scaled = std::round(n.toDouble() * scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        ConvertError(value, "BCD");
    return scaled / scale;
}

// --- booleans --------------------------------------------------------------

QVariant TBooleanField::Convert(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return value.toDouble() != 0;
    case QMetaType::QString: {
        const QVariant parsed = ParseText(value.toString());
        if (!parsed.isValid())
            ConvertError(value, "boolean");
        return parsed;
    }
    default:
        ConvertError(value, "boolean");
    }
}

QString TBooleanField::GetText(const QVariant& value, bool) const
{
    const QStringList texts = FDisplayValues.split(QLatin1Char(';'));
    const QString yes = texts.value(0), no = texts.value(1);
    return value.toBool() ? yes : no;
}

QVariant TBooleanField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const QStringList texts = FDisplayValues.split(QLatin1Char(';'));
    const QString yes = texts.value(0), no = texts.value(1);
    if (!yes.isEmpty() && yes.startsWith(t, Qt::CaseInsensitive))
        return true;
    if (!no.isEmpty() && no.startsWith(t, Qt::CaseInsensitive))
        return false;
    if (QStringLiteral("TRUE").startsWith(t, Qt::CaseInsensitive) || t == QLatin1String("1"))
        return true;
    if (QStringLiteral("FALSE").startsWith(t, Qt::CaseInsensitive) || t == QLatin1String("0"))
        return false;
    ConvertError(text, "boolean");
}

// --- dates and times -------------------------------------------------------

QVariant TDateTimeField::Convert(const QVariant& value) const
{
    // Values already of the field's kind go through untouched. A date-time is
    // kept as the wall clock it shows: a local time in the hour the spring
    // skips is no valid instant, yet a valid value of a timestamp.
    const int kind = value.typeId();
    // A null QDate, QTime or QDateTime is no value: it clears the field, as
    // the record store keeps it and a parameter sends it. Qt 5's isNull said
    // so and SetValue cleared; Qt 6's does not, and copying an empty date
    // (SetAsDateTime(other->AsDateTime())) was refused. Qt makes a day that
    // is none (30 February) the null date itself; an invalid value that is
    // not null (a date-time with no day, a time past the day) is refused.
    if (IsNullDateOrTime(value))
        return QVariant();
    if ((kind == QMetaType::QDate && DataType() == ftDate && value.toDate().isValid()) ||
        (kind == QMetaType::QTime && DataType() == ftTime && value.toTime().isValid()) ||
        (kind == QMetaType::QDateTime && DataType() != ftDate && DataType() != ftTime &&
         value.toDateTime().timeSpec() == Qt::UTC && value.toDateTime().isValid()))
        return value;
    QDateTime dt;
    switch (kind) {
    case QMetaType::QDateTime: dt = AsWallClock(value.toDateTime()); break;
    case QMetaType::QDate: dt = WallClock(value.toDate()); break;
    case QMetaType::QTime:
        // Qt makes a date with an invalid time its midnight: a time past
        // the day's end would be taken as 00:00, a time nobody gave.
        if (!value.toTime().isValid())
            ConvertError(value, "time");
        dt = WallClock(QDate(1899, 12, 30), value.toTime());
        break;
    case QMetaType::QString:
        if (!TryStrToDateTime(value.toString().trimmed(), dt))
            ConvertError(value, "date and time");
        dt = AsWallClock(dt);
        break;
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: {
        // Day numbers counted from 30 December 1899, as the system's dates are.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 3.0e6)
            ConvertError(value, "date and time");
        qint64 day = qint64(std::floor(d));
        int ms = int(std::llround((d - double(day)) * 86400000.0));
        if (ms >= 86400000) {
            ms -= 86400000;
            ++day;
        }
        dt = WallClock(QDate(1899, 12, 30).addDays(day), QTime::fromMSecsSinceStartOfDay(ms));
        break;
    }
    default:
        ConvertError(value, "date and time");
    }
    if (!dt.isValid())
        ConvertError(value, "date and time");
    switch (DataType()) {
    case ftDate: return dt.date();
    case ftTime: return dt.time();
    default: return dt;
    }
}

QString TDateTimeField::GetText(const QVariant& value, bool displayText) const
{
    const QDateTime dt = value.typeId() == QMetaType::QDate   ? WallClock(value.toDate())
                         : value.typeId() == QMetaType::QTime ? WallClock(QDate(1899, 12, 30), value.toTime())
                                                              : value.toDateTime();
    if (displayText && !DisplayFormat().isEmpty())
        return FormatDateTime(DisplayFormat(), dt);
    switch (DataType()) {
    case ftDate: return DateToStr(dt.date());
    case ftTime: return TimeToStr(dt.time());
    default: return DateTimeToStr(dt);
    }
}

QVariant TDateTimeField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    return Convert(t);
}

// --- large objects ---------------------------------------------------------

QVariant TBlobField::Convert(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QByteArray)
        return value;
    return value.toString().toUtf8();
}

QString TBlobField::GetText(const QVariant& value, bool displayText) const
{
    return displayText ? QStringLiteral("(BLOB)") : QString::fromUtf8(value.toByteArray());
}

QVariant TBlobField::ParseText(const QString& text) const
{
    return text.isEmpty() ? QVariant() : QVariant(text.toUtf8());
}

QVariant TMemoField::Convert(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString TMemoField::GetText(const QVariant& value, bool displayText) const
{
    return value.toString();
}

QVariant TMemoField::ParseText(const QString& text) const
{
    return text;
}
