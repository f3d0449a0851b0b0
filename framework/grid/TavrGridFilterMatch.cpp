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

#include <charconv>
#include <cmath>

namespace {

QDateTime Midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The start of the day after: a period's end that every time of its last
// day stays before.
QDateTime AfterDay(const QDate& d) { return Midnight(d.addDays(1)); }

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
        if (IsPostgreSQL)
            return field->Size() > 0 ? QString::number(field->AsFloat(), 'f', field->Size())
                                     : QString::number(field->AsLargeInt());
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

// A text as the server's UPPER(field::text) gives it: each letter
// upper-cased alone, as the server's upper() does (ß and ﬁ stay, where a
// whole-text upper-casing writes SS and FI), and on PostgreSQL a char(n)'s
// pad blanks cut, as its cast to text cuts them.
QString ServerUpperText(const TField* field)
{
    QString s = field->AsString();
    if (IsPostgreSQL && field->DataType() == ftFixedChar) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(s[i], s[i + 1]));
            s[i] = QChar(QChar::highSurrogate(upper));
            s[i + 1] = QChar(QChar::lowSurrogate(upper));
            ++i;
        } else {
            s[i] = s[i].toUpper();
        }
    }
    return s;
}

} // namespace

template <typename T>
bool TTavrFilterCell::Holds(TOp op, const T& v, const T& low, const T& high, bool highIncluded)
{
    switch (op) {
    case opEq: return v == low;
    case opNe: return v != low;
    case opGt: return v > low;
    case opGe: return v >= low;
    case opLt: return v < low;
    case opLe: return v <= low;
    case opRange: return v >= low && (highIncluded ? v <= high : v < high);
    case opOut: return !(v >= low && (highIncluded ? v <= high : v < high));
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
            return Holds(t.Op, field->AsFloat(), t.Low, t.High, true);
        }
        // A date range ends before the day after its last one.
        case rDate: return Holds(t.Op, field->AsDateTime(), t.From, t.To, false);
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
            return FRaw->Evaluate([dataSet](int index) { return dataSet->Fields()[index]->Value(); });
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
