#include "framework/grid/TavrGridFilterMatch.h"

#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUtils.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrGridFilter.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QLocale>
#include <cstring>

namespace {

const QChar RangeSeparator = QLatin1Char('/');

struct TParts {
    int Day = 0, Month = 0, Year = 0;
    bool Read = false;
};

TParts DateParts(const QString& text)
{
    TParts p;
    FilterDateParts(text, p.Day, p.Month, p.Year);
    p.Read = p.Year != 0;
    return p;
}

QDate DayOf(int year, int month, int day) { return QDate(year, month, day); }

QDateTime Midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The start of the day after: a period's end that every time of its last
// day stays before.
QDateTime AfterDay(const QDate& d) { return Midnight(d.addDays(1)); }

int LastDay(int month, int year) { return DaysInMonthOf(month, year); }

// A leading "<>", ">" or "<" taken off the text; empty when there is none.
QString TakeOperator(QString& text)
{
    for (const char* o : {"<>", ">", "<"})
        if (text.startsWith(QLatin1String(o))) {
            text.remove(0, int(std::strlen(o)));
            return QLatin1String(o);
        }
    return {};
}

// A number as the server writes it for a LIKE: PostgreSQL keeps a numeric
// column's decimals, Oracle writes the shortest form.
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
        if (IsPostgreSQL && field->Size() > 0)
            return QString::number(field->AsFloat(), 'f', field->Size());
        break;
    default: break;
    }
    return QString::number(field->AsFloat(), 'g', QLocale::FloatingPointShortest);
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

bool TTavrFilterCell::Fail(const QString& typed)
{
    ErrMessage = FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareInConditiaS")), {typed});
    return false;
}

bool TTavrFilterCell::Compile(const QString& cellText, int dataType, const QStringList* pickList)
{
    FTerms.clear();
    FNullAlso = FNotNull = false;
    ErrMessage.clear();
    // A kind the language does not know has no condition on the server either.
    if (dataType < 0 || dataType > 3)
        return true;
    QString text = cellText;
    if (text.startsWith(QLatin1Char('?'))) {
        FNullAlso = true;
        text.remove(0, 1);
        if (text.startsWith(QLatin1Char(';')))
            text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("!?"))) {
        FNotNull = true;
        text.remove(0, 2);
    }
    TJoin join = jFirst;
    while (!text.isEmpty()) {
        const qsizetype semi = text.indexOf(QLatin1Char(';'));
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        qsizetype end = text.size();
        TJoin next = jFirst;
        if (semi >= 0 && amp >= 0 && amp < semi) {
            end = amp;
            next = jAnd;
        } else if (semi >= 0) {
            end = semi;
            next = jOr;
        } else if (amp >= 0) {
            end = amp;
            next = jAnd;
        }
        QString term = text.left(end);
        text.remove(0, end == text.size() ? end : end + 1);
        TTerm t;
        t.Join = join;
        t.Negate = term.startsWith(QLatin1Char('!'));
        if (t.Negate)
            term.remove(0, 1);
        const bool exact = term.contains(QLatin1Char('='));
        term.remove(QLatin1Char('='));
        if (term.isEmpty() || term == RangeSeparator)
            break; // an empty term ends the cell: the terms before it decide
        if (!CompileTerm(t, term, exact, dataType, pickList))
            return false;
        FTerms.push_back(t);
        join = next;
    }
    return true;
}

bool TTavrFilterCell::CompileTerm(TTerm& t, const QString& term, bool exact, int dataType, const QStringList* pickList)
{
    const qsizetype slash = term.indexOf(RangeSeparator);
    const bool hasSlash = slash >= 0;
    const QString low = hasSlash ? term.left(slash) : term;
    const QString high = hasSlash ? term.mid(slash + 1, 255) : QString();
    const bool picks = pickList && !pickList->isEmpty() && (dataType == 0 || dataType == 3);
    if (picks ? IsYesNoPickList(*pickList) : dataType == 3)
        return CompileNumber(t, term.contains(QLatin1Char('D')) ? QStringLiteral("1") : QStringLiteral("0"), {},
                             hasSlash, true);
    if (picks) {
        const QString code = PickListTermCode(*pickList, low, exact);
        if (code.isEmpty()) {
            t.Rule = rNone;
            return true;
        }
        return CompileNumber(t, code, high, hasSlash, true);
    }
    switch (dataType) {
    case 0:
        t.Rule = !hasSlash ? (exact ? rTextEquals : rTextContains) : low.isEmpty() ? rTextEnds : rTextStarts;
        t.Text = low.isEmpty() ? high : low;
        return true;
    case 1: return CompileNumber(t, low, high, hasSlash, exact);
    default: return CompileDate(t, low, high, hasSlash, exact);
    }
}

bool TTavrFilterCell::CompileNumber(TTerm& t, const QString& lowText, const QString& high, bool hasSlash, bool exact)
{
    t.Rule = rNumber;
    if (lowText.isEmpty()) {
        t.Op = opLe;
        return TryStrToFloat(high, t.Low) || Fail(RangeSeparator + high);
    }
    QString low = lowText;
    const QString op = TakeOperator(low);
    if (!TryStrToFloat(low, t.Low))
        return Fail(lowText);
    if (op == QLatin1String("<>"))
        t.Op = opNe;
    else if (op == QLatin1String(">"))
        t.Op = exact ? opGe : opGt;
    else if (op == QLatin1String("<"))
        t.Op = exact ? opLe : opLt;
    else if (!high.isEmpty()) {
        // A range upside down is a mistake the user is told of.
        if (!TryStrToFloat(high, t.High) || t.High < t.Low)
            return Fail(lowText + RangeSeparator + high);
        t.Op = opRange;
    } else if (hasSlash)
        t.Op = opGe;
    else if (exact)
        t.Op = opEq;
    else {
        t.Op = opContains;
        // The server looks for the number as it writes numbers.
        t.Text = low.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return true;
}

bool TTavrFilterCell::CompileDate(TTerm& t, const QString& lowText, const QString& highText, bool hasSlash, bool exact)
{
    t.Rule = rDate;
    auto build = [&](const TParts& p, const QString& typed, QDate& d) {
        d = DayOf(p.Year, p.Month, p.Day);
        return d.isValid() || Fail(typed);
    };
    if (lowText.isEmpty()) {
        TParts p = DateParts(highText);
        if (!p.Read)
            return Fail(RangeSeparator + highText);
        if (p.Month == 0)
            p.Month = 12;
        if (p.Day == 0)
            p.Day = LastDay(p.Month, p.Year);
        QDate d;
        if (!build(p, RangeSeparator + highText, d))
            return false;
        t.Op = opLt;
        t.From = AfterDay(d);
        return true;
    }
    QString low = lowText;
    QString op = TakeOperator(low);
    TParts from = DateParts(low);
    if (!from.Read)
        return Fail(lowText);
    // An operator needs a whole date; on a month or a year it is dropped.
    if (from.Day == 0 || from.Month == 0)
        op.clear();
    // A date compares whole days: on date-time columns every time of the
    // day is on that day, as the server compares them.
    if (!op.isEmpty()) {
        QDate d;
        if (!build(from, lowText, d))
            return false;
        t.From = Midnight(d);
        t.To = AfterDay(d);
        if (op == QLatin1String("<>"))
            t.Op = opOut;
        else if (op == QLatin1String(">")) {
            t.Op = opGe;
            if (!exact)
                t.From = t.To;
        } else {
            t.Op = opLt;
            if (exact)
                t.From = t.To;
        }
        return true;
    }
    const bool whole = from.Day != 0 && from.Month != 0;
    if (hasSlash || !whole) {
        TParts to = from;
        if (!highText.isEmpty()) {
            to = DateParts(highText);
            if (!to.Read)
                return Fail(highText);
        }
        if (from.Month == 0)
            from.Month = 1;
        if (from.Day == 0)
            from.Day = 1;
        QDate a, b;
        if (!build(from, lowText, a))
            return false;
        t.From = Midnight(a);
        if (hasSlash && highText.isEmpty()) {
            t.Op = opGe;
            return true;
        }
        if (to.Month == 0)
            to.Month = 12;
        if (to.Day == 0)
            to.Day = LastDay(to.Month, to.Year);
        const QString typed = highText.isEmpty() ? lowText : lowText + RangeSeparator + highText;
        if (!build(to, typed, b))
            return false;
        if (b < a)
            return Fail(typed);
        t.Op = opRange;
        t.To = AfterDay(b);
        return true;
    }
    QDate d;
    if (!build(from, lowText, d))
        return false;
    t.Op = opRange;
    t.From = Midnight(d);
    t.To = AfterDay(d);
    return true;
}

bool TTavrFilterCell::Evaluate(const TTerm& t, const TField* field) const
{
    try {
        switch (t.Rule) {
        case rAll: return true;
        case rNone: return false;
        case rTextContains: return field->AsString().toUpper().contains(t.Text);
        case rTextEquals: return field->AsString().toUpper() == t.Text;
        case rTextStarts: return field->AsString().toUpper().startsWith(t.Text);
        case rTextEnds: return field->AsString().toUpper().endsWith(t.Text);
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
    if (FTerms.empty())
        return FNullAlso ? null : FNotNull ? !null : true;
    if (null)
        return FNullAlso;
    bool result = true;
    for (const TTerm& t : FTerms) {
        const bool outcome = Evaluate(t, field) != t.Negate;
        result = t.Join == jFirst ? outcome : t.Join == jOr ? (result || outcome) : (result && outcome);
    }
    return result;
}
