#include "framework/grid/TavrGridFilterMatch.h"

#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUtils.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/Values.h"
#include "platform/StrUtils.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A day's midnight as a wall clock, which no zone's rules move. A filter's
// day is a real one of the years 1 to 9999 (ReadFilterDate).
qint64 Midnight(const QDate& d) { return WallClockMs(WallClock(d)).value(); }

// The start of the day after: a period's end that every time of its last
// day stays before.
qint64 AfterDay(const QDate& d) { return Midnight(d.addDays(1)); }

// A scaled decimal exactly as the record store keeps it: the value times
// 10^decimals; false where the value comes from elsewhere (an edit buffer).
bool StoredDecimal(const TField* field, qint64& scaled, int& decimals)
{
    const TDataSet* dataSet = field->DataSet();
    quint32 record = 0;
    const TRecordStore* store = dataSet ? dataSet->StoredValue(field, record) : nullptr;
    const int column = field->FieldNo() - 1;
    if (!store || store->Kind(column) != vkScaled || store->IsNull(record, column))
        return false;
    scaled = qint64(store->Word(record, column));
    decimals = 0;
    for (qint64 s = store->Scale(column); s > 1; s /= 10)
        ++decimals;
    return true;
}

// A whole number of 10^-decimals as its digits, written into buffer (24
// characters): the digits without the zeros at their end.
TFilterDigits WholeDigits(qint64 value, int decimals, char* buffer)
{
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    const auto r = std::to_chars(buffer, buffer + 24, magnitude);
    int count = int(r.ptr - buffer);
    int exponent = -decimals;
    while (count > 0 && buffer[count - 1] == '0') {
        --count;
        ++exponent;
    }
    return {negative, buffer, count, exponent};
}

// A double's shortest digits that read back, written into buffer (32
// characters): the decimal a numeric held as a double came from, when it
// had no more than 15 digits.
TFilterDigits ShortestDigits(double v, char* buffer)
{
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int count = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            buffer[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    exponent -= count - 1;
    while (count > 0 && buffer[count - 1] == '0') {
        --count;
        ++exponent;
    }
    return {negative, buffer, count, exponent};
}

// Orders two numbers as PostgreSQL does: NaN equals NaN and comes after
// every other number.
int CompareFloat(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) - std::isnan(b);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The field against a number typed in the cell, as the server compares
// them: a float column as doubles (a real widened to double precision),
// every other number exactly, whole numbers of any length and decimals to
// their last digit; a boolean as its whole number.
int CompareNumber(const TField* field, TFilterServer server, double typed, const TFilterDecimal& exact)
{
    // SQLite's decimals and floats are its doubles, the typed number too.
    if (server == TFilterServer::SQLite && FilterComparesAsDouble(field, server))
        return CompareFloat(field->AsFloat(), typed);
    char buffer[32];
    const TFilterDigits number = DigitsOf(exact);
    switch (field->DataType()) {
    case ftBoolean: return CompareFilterDigits(WholeDigits(field->AsBoolean() ? 1 : 0, 0, buffer), number);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: return CompareFilterDigits(WholeDigits(field->AsLargeInt(), 0, buffer), number);
    case ftBCD:
    case ftFMTBcd: {
        qint64 scaled = 0;
        int decimals = 0;
        if (StoredDecimal(field, scaled, decimals))
            return CompareFilterDigits(WholeDigits(scaled, decimals, buffer), number);
        break;
    }
    case ftFloat:
        if (field->Precision() == 15)
            return CompareFloat(field->AsFloat(), typed);
        if (field->Precision() == 6)
            return CompareFloat(double(float(field->AsFloat())), typed);
        break;
    case ftCurrency: return CompareFloat(field->AsFloat(), typed);
    default: break;
    }
    // A numeric held as a double: the decimal it came from.
    const double v = field->AsFloat();
    if (std::isnan(v) || std::isinf(v))
        return std::isnan(v) || v > 0 ? 1 : -1;
    return CompareFilterDigits(ShortestDigits(v, buffer), number);
}

// A scaled decimal's text with the column's decimals, as the server writes
// it, from the exact value.
QString DecimalText(qint64 scaled, int decimals)
{
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString digits = QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A float as PostgreSQL writes it: the shortest digits that read back, in
// fixed notation from 1e-4 up to 10 to the type's digits (15 double
// precision, 6 real), else as d.ddde+XX.
QString PgFloatText(double v, int digits)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const bool real = digits == 6;
    char buffer[64];
    auto write = [&](std::chars_format format) {
        const auto r = real ? std::to_chars(buffer, buffer + sizeof buffer, float(v), format)
                            : std::to_chars(buffer, buffer + sizeof buffer, v, format);
        return QString::fromLatin1(buffer, int(r.ptr - buffer));
    };
    const QString scientific = write(std::chars_format::scientific);
    const int exponent = scientific.mid(scientific.indexOf(QLatin1Char('e')) + 1).toInt();
    return exponent >= -4 && exponent < digits ? write(std::chars_format::fixed) : scientific;
}

// The shortest digits that read back, never with an exponent: an unbounded
// numeric as the server writes it, but for a value's own trailing zeros.
QString PlainText(double v)
{
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return r.ec == std::errc() ? QString::fromLatin1(buffer, int(r.ptr - buffer)) : PgFloatText(v, 15);
}

// A numeric held as a double as PostgreSQL writes it: the shortest digits
// that read back, in plain notation (no exponent, no binary tail: 1E24 is
// 1000000000000000000000000), padded to the declared decimals.
QString HeldDecimalText(double v, int decimals)
{
    if (!std::isfinite(v))
        return PgFloatText(v, 15);
    char buffer[32];
    const TFilterDigits d = ShortestDigits(v, buffer);
    const QString digits = d.Count > 0 ? QString::fromLatin1(d.Digits, d.Count) : QStringLiteral("0");
    QString whole = digits, fraction;
    if (d.Count > 0 && d.Exponent > 0)
        whole += QString(d.Exponent, QLatin1Char('0'));
    else if (d.Count > 0 && d.Exponent < 0) {
        const qsizetype after = -d.Exponent;
        const QString padded = after >= d.Count ? QString(after - d.Count + 1, QLatin1Char('0')) + digits : digits;
        whole = padded.left(padded.size() - after);
        fraction = padded.right(after);
    }
    if (fraction.size() < decimals)
        fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
    const QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    return d.Negative && d.Count > 0 ? QLatin1Char('-') + text : text;
}

// A double as SQLite writes it (its printf's "%!.15g"): 15 digits at most,
// always a point ("5.0", "1.0e+15", "1.0e-05"), the infinities "Inf".
QString SqliteRealText(double v)
{
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // Its printf writes no sign on a negative zero.
    const QString text = QString::number(v == 0 ? 0.0 : v, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? text : text.left(e);
    if (!mantissa.contains(QLatin1Char('.')))
        mantissa += QStringLiteral(".0");
    return e < 0 ? mantissa : mantissa + text.mid(e);
}

// A number as the server writes it for a LIKE: PostgreSQL keeps a numeric
// column's decimals and writes a float's shortest digits; Oracle writes the
// shortest digits without an exponent; SQLite writes its doubles, and so
// every number but a whole one (the filter's condition reads it so).
QString ServerNumberText(const TField* field, TFilterServer server)
{
    if (server == TFilterServer::SQLite && FilterComparesAsDouble(field, server))
        return SqliteRealText(field->AsFloat());
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: return QString::number(field->AsLargeInt());
    case ftBCD:
    case ftFMTBcd:
        if (server == TFilterServer::PostgreSQL) {
            qint64 scaled = 0;
            int decimals = 0;
            if (StoredDecimal(field, scaled, decimals))
                return DecimalText(scaled, decimals);
            return field->Size() > 0 ? QString::number(field->AsFloat(), 'f', field->Size())
                                     : QString::number(field->AsLargeInt());
        }
        break;
    case ftFloat:
    case ftCurrency:
        if (server != TFilterServer::PostgreSQL)
            break;
        // A currency is a double, written as the server writes one.
        if (field->DataType() == ftCurrency || field->Precision() == 15 || field->Precision() == 6)
            return PgFloatText(field->AsFloat(), field->Precision() == 6 ? 6 : 15);
        // A numeric of over 18 digits, held as a double: the decimal that
        // double reads back as, with the declared decimals (the double's
        // own binary digits, 1E24 as 999999999999999983222784, are none of
        // the server's).
        if (field->Precision() > 0)
            return HeldDecimalText(field->AsFloat(), field->Size());
        return PlainText(field->AsFloat());
    default: break;
    }
    return PlainText(field->AsFloat());
}

// A char(n)'s value as the server compares it: on PostgreSQL without its
// pad blanks (its cast to text cuts them).
QString ServerText(const TField* field, TFilterServer server, QString s)
{
    if (server == TFilterServer::PostgreSQL && field->DataType() == ftFixedChar) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
    }
    return s;
}

// A date-time field that holds instants (a timestamptz): the server turns a
// wall clock compared with it into an instant of the program's zone.
bool HoldsInstants(const TField* field)
{
    return field->DataType() == ftDateTime && field->Precision() == InstantPrecision;
}

// A time of day as PostgreSQL writes it: "10:30:00", "10:30:00.5".
QString TimeText(const QTime& t)
{
    QString text = t.toString(QStringLiteral("HH:mm:ss"));
    if (t.msec() != 0)
        text += QLatin1Char('.') + QString::number(t.msec()).rightJustified(3, QLatin1Char('0'));
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A day as the framework's sessions write it (their date style is German,
// set as each connects): "05.03.2024", a year of four digits at least,
// "15.03.0044 BC" before year 1.
QString DayText(const QDate& d)
{
    const int year = d.year() < 0 ? -d.year() : d.year();
    return QStringLiteral("%1.%2.%3%4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(d.year() < 0 ? QStringLiteral(" BC") : QString());
}

// The zone a timestamptz shown in the program's zone is written with, as
// the session (in that zone) writes it: "EEST", "UTC". In the hour an
// autumn repeats the wall clock alone cannot tell which of the two.
QString ZoneText(const QDateTime& wallClock)
{
    return QTimeZone::systemTimeZone().abbreviation(QDateTime(wallClock.date(), wallClock.time()));
}

// A value's text as PostgreSQL's cast to text writes it: a number as
// above, a boolean "true" or "false", a time of day "10:30:00.5", a date
// and a time stamp in the sessions' date style ("05.03.2024 10:30:00", an
// instant with its zone), bytes in hexadecimal after "\x"; texts as they
// are (a char(n) without its pads).
QString ServerValueText(const TField* field, TFilterServer server)
{
    if (server == TFilterServer::PostgreSQL) {
        if (FilterKindOf(field->DataType()) == fvNumber)
            return ServerNumberText(field, server);
        switch (field->DataType()) {
        case ftBoolean: return field->AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        case ftTime: return TimeText(field->Value().toTime());
        case ftDate: return DayText(field->Value().toDate());
        case ftDateTime:
        case ftTimeStamp: {
            const QDateTime wallClock = AsWallClock(field->AsDateTime());
            QString text = DayText(wallClock.date()) + QLatin1Char(' ') + TimeText(wallClock.time());
            if (HoldsInstants(field))
                text += QLatin1Char(' ') + ZoneText(wallClock);
            return text;
        }
        case ftBlob:
        case ftGraphic:
        case ftBytes: return QStringLiteral("\\x") + QString::fromLatin1(field->AsBytes().toHex());
        default: break;
        }
    }
    // SQLite's time() of what it holds (see SqliteTimeText): "10:30:00",
    // without a fraction of a second.
    if (server == TFilterServer::SQLite && field->DataType() == ftTime)
        return field->Value().toTime().toString(QStringLiteral("HH:mm:ss"));
    return ServerText(field, server, field->AsString());
}

// A text as the server's UPPER(field::text) gives it, into upper: each
// letter upper-cased alone, as the server's upper() does (ß and ﬁ stay,
// where a whole-text upper-casing writes SS and FI).
const QString& ServerUpperText(const TField* field, TFilterServer server, QString& upper)
{
    UpperCaseByLetter(ServerValueText(field, server), upper);
    return upper;
}

// A text the server reads as a number of a whole-number column ("12"), or
// of any other ("-0.5", "1e3"): no decimal comma, no thousands.
bool IsSqlNumberText(const QString& text, bool whole)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return (whole ? integer : number).match(text).hasMatch();
}

// A text every server reads as the same date whatever its date style:
// "2024-06-01", with a time of day where the column keeps one (a date
// column would drop it).
bool IsIsoDateText(const QString& text, bool withTime)
{
    static const QRegularExpression day(QStringLiteral("^\\s*\\d{4}-\\d{2}-\\d{2}\\s*$"));
    static const QRegularExpression stamp(
        QStringLiteral("^\\s*\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?\\s*$"));
    return (withTime ? stamp : day).match(text).hasMatch();
}

// A wall clock the program's zone skips (a spring's lost hour) or shows
// twice (an autumn's repeated one): as an instant it is not the wall clock
// the records hold.
bool AmbiguousWallClock(const QDateTime& wallClock)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const qint64 asUtc = wallClock.toMSecsSinceEpoch();
    // The offsets a day before and after: the instants each would make.
    int matches = 0;
    qint64 first = 0;
    for (const qint64 day : {-86400000LL, 86400000LL}) {
        const int offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(asUtc + day, QTimeZone::utc()));
        const qint64 instant = asUtc - qint64(offset) * 1000;
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc())) != offset)
            continue;
        if (matches == 0 || instant != first)
            ++matches;
        first = instant;
    }
    return matches != 1;
}

// A number written with more digits than a double keeps: the records'
// language reads it through one.
bool BeyondDoubleDigits(const QString& written)
{
    int digits = 0;
    bool significant = false;
    for (const QChar c : written) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        significant = significant || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
        if (significant && c.isDigit())
            ++digits;
    }
    return digits > 15;
}

// A constant the server compares with the field as the records' language
// does: a number with numbers, a text with texts, a truth value with truth
// values; a text read as a number or a date only where both read it alike.
// The language reads a decimal through a double, which holds 15 digits: one
// of more digits compares otherwise than the server's exact value, and so
// does a bigint past 2^53 against a number with a fraction. A char(n)
// ignores its trailing blanks on the server, and a wall clock in the hour a
// change of time skips or repeats is another instant there.
bool ComparesAlike(const TField* field, const QVariant& constant, const QString& written)
{
    const bool text = constant.typeId() == QMetaType::QString;
    const bool truth = constant.typeId() == QMetaType::Bool;
    const bool fraction = constant.typeId() == QMetaType::Double;
    const TFieldType type = field->DataType();
    if ((type == ftBCD || type == ftFMTBcd) && field->Precision() > 15)
        return false;
    // A numeric the dataset holds as a double.
    if (type == ftFloat && field->Precision() != 15 && field->Precision() != 6)
        return false;
    if (fraction && BeyondDoubleDigits(written))
        return false;
    switch (type) {
    case ftFixedChar: return text && !constant.toString().endsWith(QLatin1Char(' '));
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo: return text;
    case ftLargeint: return text ? IsSqlNumberText(constant.toString(), true) : !truth && !fraction;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return text ? IsSqlNumberText(constant.toString(), true) : !truth;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return text ? IsSqlNumberText(constant.toString(), false) : !truth;
    case ftDate: return text && IsIsoDateText(constant.toString(), false);
    case ftDateTime:
    case ftTimeStamp: {
        if (!text || !IsIsoDateText(constant.toString(), true))
            return false;
        if (!HoldsInstants(field))
            return true;
        QString iso = constant.toString().trimmed();
        iso.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QDateTime wallClock = QDateTime::fromString(iso, Qt::ISODateWithMs);
        return wallClock.isValid() && !AmbiguousWallClock(WallClock(wallClock.date(), wallClock.time()));
    }
    case ftBoolean: return truth;
    default: return false;
    }
}

// A LIKE the server reads as the records' language does: over a text field
// (a char(n) keeps its pad blanks in the server's LIKE) or a text the
// expression makes; a constant pattern, with no backslash unless an ESCAPE
// of one character names the escape (the server escapes with a backslash),
// and not ending in a lone escape (which the server refuses). SQLite's
// LIKE ignores the case of a to z, the records' minds it: there a pattern
// holding one of them is read otherwise.
bool LikeReadAlike(const TFilterExpression::TLike& like, const TFields& fields, TFilterServer server)
{
    if (like.FieldIndex >= 0) {
        switch (fields[like.FieldIndex]->DataType()) {
        case ftString:
        case ftWideString:
        case ftMemo:
        case ftWideMemo: break;
        default: return false;
        }
    }
    if (like.Pattern.typeId() != QMetaType::QString)
        return false;
    const QString pattern = like.Pattern.toString();
    if (server == TFilterServer::SQLite &&
        std::any_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); }))
        return false;
    if (!like.HasEscape)
        return !pattern.contains(QLatin1Char('\\'));
    if (like.Escape.typeId() != QMetaType::QString || like.Escape.toString().size() > 1)
        return false;
    const QString escape = like.Escape.toString();
    if (escape.isEmpty())
        return true;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (pattern[i] == escape[0] && ++i == pattern.size())
            return false;
    return true;
}

// Two fields compared with each other as the server compares them: not a
// timestamptz with another date-time (the server compares instants, the
// records hold wall clocks, which an autumn's repeated hour shows twice and
// a spring's lost hour moves), not a char(n) with another text (the server
// then ignores the other's trailing blanks too).
bool FieldsComparedAlike(const TField* a, const TField* b)
{
    const auto dated = [](const TField* f) {
        return f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTimeStamp;
    };
    const auto text = [](const TField* f) {
        switch (f->DataType()) {
        case ftString:
        case ftWideString:
        case ftMemo:
        case ftWideMemo: return true;
        default: return false;
        }
    };
    if (dated(a) && dated(b) && (HoldsInstants(a) || HoldsInstants(b)))
        return false;
    return !((a->DataType() == ftFixedChar && text(b)) || (b->DataType() == ftFixedChar && text(a)));
}

// The server takes the expression as the condition the records' language
// evaluates: a condition (not a value), its constants compared alike, its
// LIKEs and its compared date-times read alike.
bool MeansWhatTheServerMeans(const TFilterExpression& raw, const TDataSet& dataSet, TFilterServer server)
{
    const TFields& fields = dataSet.Fields();
    if (!raw.IsCondition([&](int index) { return fields[index]->DataType() == ftBoolean; }))
        return false;
    bool alike = true;
    raw.ForEachConstantComparedWithField([&](int index, const QVariant& constant, const QString& written) {
        alike = alike && ComparesAlike(fields[index], constant, written);
    });
    raw.ForEachLike([&](const TFilterExpression::TLike& like) { alike = alike && LikeReadAlike(like, fields, server); });
    raw.ForEachFieldComparedWithField(
        [&](int a, int b) { alike = alike && FieldsComparedAlike(fields[a], fields[b]); });
    return alike;
}

// A value as the server compares it in a condition: a char(n) without its
// pad blanks, a real as the double it widens to.
QVariant ServerValue(const TField* field, TFilterServer server)
{
    if (field->IsNull())
        return QVariant();
    if (field->DataType() == ftFixedChar)
        return ServerText(field, server, field->AsString());
    if (field->DataType() == ftFloat && field->Precision() == 6)
        return double(float(field->AsFloat()));
    return field->Value();
}

} // namespace

bool TTavrFilterCell::Holds(TOp op, int toLow, int toHigh, bool highIncluded)
{
    const bool inside = toLow >= 0 && (highIncluded ? toHigh <= 0 : toHigh < 0);
    switch (op) {
    case opEq: return toLow == 0;
    case opNe: return toLow != 0;
    case opGt: return toLow > 0;
    case opGe: return toLow >= 0;
    case opLt: return toLow < 0;
    case opLe: return toLow <= 0;
    case opRange: return inside;
    case opOut: return !inside;
    default: return false;
    }
}

bool TTavrFilterCell::Fail(const QString& message)
{
    ErrMessage = message;
    return false;
}

bool TTavrFilterCell::CompileRaw(const QString& sql, const TDataSet* dataSet)
{
    // As on the server: an empty condition sets none, one that would not
    // stay one expression is refused.
    if (sql.trimmed().isEmpty())
        return true;
    if (!IsSelfContainedSqlExpression(sql))
        return Fail(MLCtrl32()->Text(QStringLiteral("mlEroareInConditie")));
    const QString typed = QLatin1Char('@') + sql;
    if (!dataSet)
        return Fail(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareInConditiaS")), {typed}));
    try {
        auto raw = std::make_shared<TFilterExpression>(sql, TFilterOptions(foNoPartialCompare));
        raw->Bind([dataSet](const QString& name) {
            const TField* f = dataSet->FindField(name);
            return f ? dataSet->Fields().IndexOf(f) : -1;
        });
        // Where the records' language would not mean what the server means,
        // the user is told, rather than shown other rows.
        if (!MeansWhatTheServerMeans(*raw, *dataSet, FilterServerOf(dataSet)))
            return Fail(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareInConditiaS")), {typed}));
        FRaw = std::move(raw);
    } catch (const Exception&) {
        // What the records' own filter language cannot read is said so.
        ErrMessage = FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareInConditiaS")), {typed});
        return false;
    }
    return true;
}

bool TTavrFilterCell::Compile(const QString& cellText, int dataType, const QStringList* pickList,
                              const TDataSet* dataSet, const TField* field)
{
    FTerms.clear();
    FNullAlso = FNotNull = false;
    FRaw.reset();
    ErrMessage.clear();
    const TFilterCellTerms cell = ReadFilterCell(cellText);
    if (cell.Raw)
        return CompileRaw(cell.RawSql, dataSet);
    // A kind the language does not know has no condition on the server either.
    if (dataType < 0 || dataType > 3)
        return true;
    FNullAlso = cell.AlsoNulls;
    FNotNull = cell.NotNull;
    const bool picks = pickList && !pickList->isEmpty() && (dataType == 0 || dataType == 3);
    for (const TFilterTerm& term : cell.Terms) {
        TTerm t;
        t.Join = term.Join;
        t.Negate = term.Negate;
        TFilterTerm numberTerm = term;
        int numberKind = dataType;
        if (picks && !IsYesNoPickList(*pickList)) {
            numberTerm.Low = PickListTermCode(*pickList, term.Low, term.Exact);
            numberTerm.Exact = true;
            if (numberTerm.Low.isEmpty()) {
                t.Rule = rNone; // no item of that name: in no row
                FTerms.push_back(t);
                continue;
            }
        } else if (picks || dataType == 3) {
            numberTerm = YesNoTerm(term);
            numberKind = 3;
        } else if (dataType == 0) {
            t.Rule = !term.HasSlash       ? (term.Exact ? rTextEquals : rTextContains)
                     : term.Low.isEmpty() ? rTextEnds
                                          : rTextStarts;
            t.Text = term.Low.isEmpty() ? term.High : term.Low;
            FTerms.push_back(t);
            continue;
        } else if (dataType == 2) {
            const TFilterDate date = ReadFilterDate(term, field);
            if (!date.Error.isEmpty())
                return Fail(date.Error);
            // A date compares whole days: on date-time columns every time of
            // the day is on that day, as the server compares them.
            t.Rule = rDate;
            t.From = Midnight(date.From);
            t.To = AfterDay(date.From);
            switch (date.Op) {
            case TFilterDate::opDay: t.Op = opRange; break;
            case TFilterDate::opNe: t.Op = opOut; break;
            case TFilterDate::opGe: t.Op = opGe; break;
            case TFilterDate::opLt: t.Op = opLt; break;
            case TFilterDate::opRange:
                t.Op = opRange;
                t.To = AfterDay(date.To);
                break;
            case TFilterDate::opGt:
            case TFilterDate::opLe:
                // After the day, up to its end: compared with the day after.
                t.Op = date.Op == TFilterDate::opGt ? opGe : opLt;
                t.From = t.To;
                break;
            }
            FTerms.push_back(t);
            continue;
        }
        const TFilterNumber n = ReadFilterNumber(numberTerm, numberKind, field);
        if (!n.Error.isEmpty())
            return Fail(n.Error);
        t.Rule = rNumber;
        t.Low = n.Low;
        t.High = n.High;
        t.Text = n.LowText;
        t.LowExact = n.LowExact;
        t.HighExact = n.HighExact;
        switch (n.Op) {
        case TFilterNumber::opEq: t.Op = opEq; break;
        case TFilterNumber::opNe: t.Op = opNe; break;
        case TFilterNumber::opGt: t.Op = opGt; break;
        case TFilterNumber::opGe: t.Op = opGe; break;
        case TFilterNumber::opLt: t.Op = opLt; break;
        case TFilterNumber::opLe: t.Op = opLe; break;
        case TFilterNumber::opRange: t.Op = opRange; break;
        case TFilterNumber::opContains: t.Op = opContains; break;
        }
        FTerms.push_back(t);
    }
    return true;
}

bool TTavrFilterCell::Evaluate(const TTerm& t, const TField* field, TFilterServer server) const
{
    try {
        switch (t.Rule) {
        case rAll: return true;
        case rNone: return false;
        case rTextContains: return ServerUpperText(field, server, FUpper).contains(t.Text);
        case rTextEquals: return ServerUpperText(field, server, FUpper) == t.Text;
        case rTextStarts: return ServerUpperText(field, server, FUpper).startsWith(t.Text);
        case rTextEnds: return ServerUpperText(field, server, FUpper).endsWith(t.Text);
        case rNumber: {
            // SQLite's LIKE ignores the case of its exponent's "e".
            if (t.Op == opContains)
                return ServerNumberText(field, server)
                    .contains(t.Text, server == TFilterServer::SQLite ? Qt::CaseInsensitive : Qt::CaseSensitive);
            // A number range includes its high end.
            const int toHigh = t.Op == opRange ? CompareNumber(field, server, t.High, t.HighExact) : 0;
            return Holds(t.Op, CompareNumber(field, server, t.Low, t.LowExact), toHigh, true);
        }
        case rDate: {
            // A date range ends before the day after its last one. A value
            // with no day (a null date a dataset hands as a value) is taken
            // as the null it stands for, not as a day millions of years back.
            const std::optional<qint64> value = WallClockMs(field->AsDateTime());
            if (!value)
                return FNullAlso;
            const qint64 v = *value;
            return Holds(t.Op, v < t.From ? -1 : v > t.From, v < t.To ? -1 : v > t.To, false);
        }
        }
    } catch (const std::exception&) {
        // A field that cannot give its value keeps the record in view.
        TraceIgnoredError(QStringLiteral("filter row"));
    }
    return true;
}

bool TTavrFilterCell::Matches(const TField* field) const
{
    if (!field)
        return true;
    const bool null = field->IsNull();
    if (FRaw) {
        if (null)
            return false;
        const TDataSet* dataSet = field->DataSet();
        const TFilterServer server = FilterServerOf(dataSet);
        try {
            return FRaw->Evaluate(
                [dataSet, server](int index) { return ServerValue(dataSet->Fields()[index], server); });
        } catch (const std::exception&) {
            // A value the condition cannot compare keeps the record in view.
            TraceIgnoredError(QStringLiteral("filter row"));
            return true;
        }
    }
    if (FTerms.empty())
        return FNullAlso ? null : FNotNull ? !null : true;
    if (null)
        return FNullAlso;
    // Judged at each record, not when the cell was read: the dataset may
    // have been reopened on another connection since, its filter kept.
    const TFilterServer server = FilterServerOf(field);
    bool result = true;
    for (const TTerm& t : FTerms) {
        const bool outcome = Evaluate(t, field, server) != t.Negate;
        result = t.Join == TFilterTerm::jFirst ? outcome
                 : t.Join == TFilterTerm::jOr  ? (result || outcome)
                                               : (result && outcome);
    }
    return result;
}
