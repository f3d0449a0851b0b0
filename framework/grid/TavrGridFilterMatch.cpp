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
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Values.h"
#include "platform/StrUtils.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

// A day's midnight as a wall clock, which no zone's rules move.
qint64 Midnight(const QDate& d) { return WallClockMs(WallClock(d)); }

// The start of the day after: a period's end that every time of its last
// day stays before.
qint64 AfterDay(const QDate& d) { return Midnight(d.addDays(1)); }

// A scaled decimal exactly as the record store keeps it: the value times
// 10^decimals; false where the value comes from elsewhere (an edit buffer).
bool StoredDecimal(const TField* field, qint64& scaled, int& decimals)
{
    const auto* table = qobject_cast<const TMemTable*>(field->DataSet());
    quint32 record = 0;
    const TRecordStore* store = table ? table->StoredValue(field, record) : nullptr;
    const int column = field->FieldNo() - 1;
    if (!store || store->Kind(column) != vkScaled || store->IsNull(record, column))
        return false;
    scaled = qint64(store->Word(record, column));
    decimals = 0;
    for (qint64 s = store->Scale(column); s > 1; s /= 10)
        ++decimals;
    return true;
}

// A decimal as the server's SQL writes it ("-12.50", "5", ".5", "1e3") as
// a whole number of 10^-decimals; false for one too long to hold exactly.
bool ReadDecimal(const QString& text, __int128& value, int& decimals)
{
    value = 0;
    decimals = -1;
    int digits = 0;
    bool negative = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))
            negative = c == QLatin1Char('-');
        else if (c == QLatin1Char('.') && decimals < 0)
            decimals = 0;
        else if (c.isDigit() && c.unicode() < 128 && digits < 19) {
            value = value * 10 + (c.unicode() - '0');
            if (value != 0)
                ++digits;
            if (decimals >= 0)
                ++decimals;
        } else
            return false;
    }
    decimals = qMax(decimals, 0);
    if (negative)
        value = -value;
    return decimals <= 18;
}

__int128 Pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Orders two numbers as PostgreSQL does: NaN equals NaN and comes after
// every other number.
int CompareFloat(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) - std::isnan(b);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The value as a yes/no term reads it: PostgreSQL casts it to a whole
// number, a float rounding half to even and a decimal half away from zero.
double YesNoValue(const TField* field)
{
    const double v = field->AsFloat();
    if (!IsPostgreSQL)
        return v;
    const bool isFloat = field->DataType() == ftFloat || field->DataType() == ftCurrency;
    return isFloat ? std::nearbyint(v) : std::round(v);
}

// The field against a number typed in the cell (its SQL text given too):
// exactly where the store keeps a decimal, else as doubles.
int CompareNumber(const TField* field, double typed, const QString& typedText, bool yesNo)
{
    if (yesNo)
        return CompareFloat(YesNoValue(field), typed);
    qint64 scaled = 0;
    int fieldDecimals = 0;
    __int128 number = 0;
    int decimals = 0;
    if (StoredDecimal(field, scaled, fieldDecimals) && ReadDecimal(typedText, number, decimals)) {
        const int common = qMax(fieldDecimals, decimals);
        const __int128 a = __int128(scaled) * Pow10(common - fieldDecimals);
        const __int128 b = number * Pow10(common - decimals);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    return CompareFloat(field->AsFloat(), typed);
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

// A number as the server writes it for a LIKE: PostgreSQL keeps a numeric
// column's decimals and writes a float's shortest digits; Oracle writes the
// shortest digits without an exponent.
QString ServerNumberText(const TField* field)
{
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: return QString::number(field->AsLargeInt());
    case ftBCD:
    case ftFMTBcd:
        if (IsPostgreSQL) {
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
        if (!IsPostgreSQL)
            break;
        if (field->Precision() == 15 || field->Precision() == 6)
            return PgFloatText(field->AsFloat(), field->Precision());
        if (field->Precision() > 0)
            return QString::number(field->AsFloat(), 'f', field->Size());
        return PlainText(field->AsFloat());
    default: break;
    }
    return PlainText(field->AsFloat());
}

// A value's text as the server compares it: on PostgreSQL a char(n)'s pad
// blanks do not count (its cast to text cuts them).
QString ServerText(const TField* field, QString s)
{
    if (IsPostgreSQL && field->DataType() == ftFixedChar) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
    }
    return s;
}

// A text as the server's UPPER(field::text) gives it: each letter
// upper-cased alone, as the server's upper() does (ß and ﬁ stay, where a
// whole-text upper-casing writes SS and FI).
QString ServerUpperText(const TField* field)
{
    return UpperCaseByLetter(ServerText(field, field->AsString()));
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

// A constant the server compares with the field as the records' language
// does: a number with numbers, a text with texts, a truth value with truth
// values; a text read as a number or a date only where both read it alike.
// The language reads a decimal through a double, which holds 15 digits: one
// of more digits compares otherwise than the server's exact value.
bool ComparesAlike(const TField* field, const QVariant& constant)
{
    const bool text = constant.typeId() == QMetaType::QString;
    const bool truth = constant.typeId() == QMetaType::Bool;
    const TFieldType type = field->DataType();
    if ((type == ftBCD || type == ftFMTBcd) && field->Precision() > 15)
        return false;
    switch (type) {
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftWideMemo: return text;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
        return text ? IsSqlNumberText(constant.toString(), true) : !truth;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return text ? IsSqlNumberText(constant.toString(), false) : !truth;
    case ftDate: return text && IsIsoDateText(constant.toString(), false);
    case ftDateTime: case ftTimeStamp: return text && IsIsoDateText(constant.toString(), true);
    case ftBoolean: return truth;
    default: return false;
    }
}

// The server takes the expression as the condition the records' language
// evaluates: a condition (not a value), its constants compared alike.
bool MeansWhatTheServerMeans(const TFilterExpression& raw, const TDataSet& dataSet)
{
    const TFields& fields = dataSet.Fields();
    if (!raw.IsCondition([&](int index) { return fields[index]->DataType() == ftBoolean; }))
        return false;
    bool alike = true;
    raw.ForEachConstantComparedWithField([&](int index, const QVariant& constant) {
        alike = alike && ComparesAlike(fields[index], constant);
    });
    return alike;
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
        if (!MeansWhatTheServerMeans(*raw, *dataSet))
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
                              const TDataSet* dataSet)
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
            const TFilterDate date = ReadFilterDate(term);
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
        const TFilterNumber n = ReadFilterNumber(numberTerm, numberKind);
        if (!n.Error.isEmpty())
            return Fail(n.Error);
        t.Rule = rNumber;
        t.Low = n.Low;
        t.High = n.High;
        t.Text = n.LowText;
        t.HighText = n.HighText;
        t.YesNo = n.YesNo;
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

bool TTavrFilterCell::Evaluate(const TTerm& t, const TField* field) const
{
    try {
        switch (t.Rule) {
        case rAll: return true;
        case rNone: return false;
        case rTextContains: return ServerUpperText(field).contains(t.Text);
        case rTextEquals: return ServerUpperText(field) == t.Text;
        case rTextStarts: return ServerUpperText(field).startsWith(t.Text);
        case rTextEnds: return ServerUpperText(field).endsWith(t.Text);
        case rNumber: {
            if (t.Op == opContains)
                return ServerNumberText(field).contains(t.Text);
            // A number range includes its high end.
            const int toHigh = t.Op == opRange ? CompareNumber(field, t.High, t.HighText, t.YesNo) : 0;
            return Holds(t.Op, CompareNumber(field, t.Low, t.Text, t.YesNo), toHigh, true);
        }
        case rDate: {
            // A date range ends before the day after its last one.
            const qint64 v = WallClockMs(field->AsDateTime());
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
        try {
            return FRaw->Evaluate([dataSet](int index) {
                const TField* f = dataSet->Fields()[index];
                return f->DataType() == ftFixedChar && !f->IsNull() ? QVariant(ServerText(f, f->AsString())) : f->Value();
            });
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
    bool result = true;
    for (const TTerm& t : FTerms) {
        const bool outcome = Evaluate(t, field) != t.Negate;
        result = t.Join == TFilterTerm::jFirst ? outcome
                 : t.Join == TFilterTerm::jOr  ? (result || outcome)
                                               : (result && outcome);
    }
    return result;
}
