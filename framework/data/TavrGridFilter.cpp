#include "framework/data/TavrGridFilter.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUtils.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBUtils.h"

#include <cmath>
#include <cstring>

namespace {
const QChar RangeSeparator = QLatin1Char('/');
const QChar NullMarker = QLatin1Char('?');

// How the condition is written: the PostgreSQL form only for the server
// dialect PostgreSQL; the local filter and Oracle share the other form.
struct TDialect {
    bool Pg;
    bool FireDAC;
    QString Range(const QString& a, const QString& low, const QString& high) const
    {
        return Pg ? a + QStringLiteral(">=") + low + QStringLiteral(" AND ") + a + QStringLiteral("<=") + high
                  : a + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + high;
    }
    QString Day(const QString& field) const
    {
        return Pg ? QStringLiteral("to_date(To_Char(") + field + QStringLiteral(", 'DD.MM.YYYY'),'DD.MM.YYYY')")
                  : QStringLiteral("trunc(") + field + QLatin1Char(')');
    }
    QString TextCast() const { return Pg ? QStringLiteral("::text") : QString(); }
    QString NumberCast() const { return Pg ? QStringLiteral("::VARCHAR") : QString(); }
    QString Nvl() const { return FireDAC ? QStringLiteral("NVL") : QStringLiteral("COALESCE"); }
};

struct TTerm {
    QString Low, High;
    bool HasSlash = false;
    bool Exact = false;
};

struct TTermResult {
    QString Condition;
    QString Display;
};

void Warn(const QString& text, const QString& caption)
{
    TavrMessageDlg(text, caption, mtWarning, 0, {mbOK}, mbOK, 0);
}

QString Ml(const char* key) { return MLCtrl32()->Text(QString::fromLatin1(key)); }

// A number as typed, when it reads as one (decimal comma), written with a point.
bool SqlNumber(const QString& text, QString& sql)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        return false;
    sql = text.trimmed();
    sql.replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}

// A term that does not read is shown to the user, never taken for "every row".
TTermResult Unreadable(const QString& typed, const QString& field)
{
    Warn(FormatText(Ml("mlEroareInConditiaS"), {typed}), field);
    return {};
}

TTermResult NumberRule(const TDialect& d, const QString& field, const TTerm& t, int kind)
{
    QString high;
    if (t.Low.isEmpty()) {
        if (!SqlNumber(t.High, high))
            return Unreadable(RangeSeparator + t.High, field);
        return {field + QStringLiteral("<=") + high, QStringLiteral("<=") + high};
    }
    QString low = t.Low;
    QString op;
    for (const char* o : {"<>", ">", "<"}) {
        if (low.startsWith(QLatin1String(o))) {
            op = QLatin1String(o);
            low.remove(0, op.size());
            break;
        }
    }
    if (!SqlNumber(low, low))
        return Unreadable(t.Low, field);
    const QString nvl = d.Nvl() + QLatin1Char('(') + field + QStringLiteral(",0)");
    if (op == QLatin1String("<>"))
        return {field + QStringLiteral("<>") + low, QStringLiteral(" <> ") + low};
    if (op == QLatin1String(">"))
        return t.Exact ? TTermResult{nvl + QStringLiteral(">=") + low, QStringLiteral(" >= ") + low}
                       : TTermResult{nvl + QStringLiteral(">") + low, QStringLiteral(" > ") + low};
    if (op == QLatin1String("<"))
        return t.Exact ? TTermResult{nvl + QStringLiteral("<=") + low, QStringLiteral(" <= ") + low}
                       : TTermResult{nvl + QStringLiteral("<") + low, QStringLiteral(" < ") + low};
    if (!t.High.isEmpty()) {
        if (!SqlNumber(t.High, high))
            return Unreadable(t.Low + RangeSeparator + t.High, field);
        if (high.toDouble() < low.toDouble()) {
            Warn(Ml("mlEroareInConditie"), field);
            return {};
        }
        return {d.Range(field, low, high), low + QStringLiteral("..") + high};
    }
    if (!t.HasSlash) {
        if (kind == fvYesNo)
            return {nvl + QLatin1Char('=') + low, QLatin1Char('=') + low};
        if (!t.Exact)
            return {field + d.NumberCast() + QStringLiteral(" LIKE '%") + low + QStringLiteral("%'"),
                    QStringLiteral("'contine ") + low};
        return {field + QLatin1Char('=') + low, QLatin1Char('=') + low};
    }
    return {field + QStringLiteral(">=") + low, QStringLiteral(">=") + low};
}

QString QuotedPart(QString text)
{
    // Inside a literal a quote is written twice; nothing else changes.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return text;
}

// A typed text inside a LIKE pattern: "%" and "_" stand for themselves,
// escaped by "!" (the same escape on every server).
QString LikePart(const QString& text)
{
    QString escaped = QuotedPart(text);
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return escaped;
}

QString Like(const QString& value, const QString& pattern)
{
    return value + QStringLiteral(" like '") + pattern + QStringLiteral("' escape '!'");
}

TTermResult TextRule(const TDialect& d, const QString& field, const TTerm& t)
{
    const QString u = QStringLiteral("UPPER(") + field + d.TextCast() + QLatin1Char(')');
    if (!t.HasSlash) {
        if (t.Exact)
            return {u + QStringLiteral(" = '") + QuotedPart(t.Low) + QLatin1Char('\''), QLatin1Char('=') + t.Low};
        return {Like(u, QLatin1Char('%') + LikePart(t.Low) + QLatin1Char('%')), QStringLiteral("'contine ") + t.Low};
    }
    // A text range begins with its low part; the high part does not count.
    if (!t.Low.isEmpty())
        return {Like(u, LikePart(t.Low) + QLatin1Char('%')), QStringLiteral("'incepe cu ") + t.Low};
    return {Like(u, QLatin1Char('%') + LikePart(t.High)), QStringLiteral("'se termina cu ") + t.High};
}

// The whole term decides: with "D" anywhere it is yes; a range separator
// keeps its meaning (from yes, from no).
TTermResult YesNoRule(const TDialect& d, const QString& field, const TTerm& t)
{
    TTerm yesNo;
    yesNo.Low = (t.Low + t.High).contains(QLatin1Char('D')) ? QStringLiteral("1") : QStringLiteral("0");
    yesNo.HasSlash = t.HasSlash;
    return NumberRule(d, field, yesNo, fvYesNo);
}

TTermResult PickListRule(const TDialect& d, const QString& field, const TTerm& t, const QStringList& items, int kind)
{
    if (IsYesNoPickList(items))
        return YesNoRule(d, field, t);
    TTerm byCode = t;
    byCode.Low = PickListTermCode(items, t.Low, t.Exact);
    // An item that is not in the list is in no row.
    if (byCode.Low.isEmpty())
        return {QStringLiteral("1=0"), QStringLiteral("'contine ") + t.Low};
    byCode.Exact = true;
    return NumberRule(d, field, byCode, kind);
}

// --- dates --------------------------------------------------------------------------------

struct TDateParts {
    int Day = 0, Month = 0, Year = 0;
};

TDateParts ParseDate(const QString& text)
{
    TDateParts date;
    FilterDateParts(text, date.Day, date.Month, date.Year);
    return date;
}

bool Complete(const TDateParts& p) { return p.Day > 0 && p.Month > 0; }

QString DateText(const TDateParts& p, bool padded)
{
    auto n = [&](int v) { return padded ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v); };
    return n(p.Day) + QLatin1Char('.') + n(p.Month) + QLatin1Char('.') + QString::number(p.Year);
}

TDateParts FromStart(TDateParts p)
{
    if (p.Day == 0) {
        p.Day = 1;
        if (p.Month == 0)
            p.Month = 1;
    }
    return p;
}

TDateParts ToEnd(TDateParts p)
{
    if (p.Month == 0)
        p.Month = 12;
    if (p.Day == 0)
        p.Day = DaysInMonthOf(p.Month, p.Year);
    return p;
}

QString ToDate(const QString& date) { return QStringLiteral("to_date('") + date + QStringLiteral("', 'dd.mm.yyyy')"); }

TTermResult DateRule(const TDialect& d, const QString& field, const TTerm& t)
{
    // A date that cannot be made is an error the user sees; the term adds nothing.
    auto valid = [&](const TDateParts& p, const QString& typed) {
        if (QDate(p.Year, p.Month, p.Day).isValid())
            return true;
        Warn(FormatText(Ml("mlEroareInConditiaS"), {typed}), field);
        return false;
    };
    auto compare = [&](const QString& op, const QString& date) {
        return d.Day(field) + QLatin1Char(' ') + op + QLatin1Char(' ') + ToDate(date);
    };
    auto range = [&](const TDateParts& from, const TDateParts& to, const QString& display) -> TTermResult {
        return {d.Range(d.Day(field), ToDate(DateText(from, true)), ToDate(DateText(to, true))), display};
    };

    if (t.Low.isEmpty()) {
        const TDateParts high = ToEnd(ParseDate(t.High));
        if (!valid(high, t.High))
            return {};
        return {compare(QStringLiteral("<="), DateText(high, true)), QStringLiteral("<=") + t.High};
    }
    QString low = t.Low;
    for (const char* o : {"<>", ">", "<"}) {
        if (!low.startsWith(QLatin1String(o)))
            continue;
        QString op = QLatin1String(o);
        const TDateParts date = ParseDate(low.mid(op.size()));
        low.remove(0, op.size());
        if (!Complete(date))
            break; // an operator on a month or a year is ignored
        if (!valid(date, low))
            return {};
        if (op != QLatin1String("<>") && t.Exact)
            op += QLatin1Char('=');
        return {compare(op, DateText(date, false)), op + low};
    }
    if (t.HasSlash && !t.High.isEmpty()) {
        const TDateParts from = FromStart(ParseDate(low));
        const TDateParts to = ToEnd(ParseDate(t.High));
        if (!valid(from, low) || !valid(to, t.High))
            return {};
        const QDate a(from.Year, from.Month, from.Day), b(to.Year, to.Month, to.Day);
        if (a > b) {
            Warn(FormatText(Ml("mlEroareInConditieSs"), {DateToStr(a), DateToStr(b)}), field);
            return {};
        }
        return range(from, to, low + QStringLiteral("..") + t.High);
    }
    const TDateParts date = ParseDate(low);
    if (t.HasSlash) {
        const TDateParts from = FromStart(date);
        if (!valid(from, low))
            return {};
        return {compare(QStringLiteral(">="), DateText(from, true)), QStringLiteral(">=") + low};
    }
    if (Complete(date)) {
        if (!valid(date, low))
            return {};
        // The whole day, whatever the time of day.
        const QString text = DateText(date, true);
        return {compare(QStringLiteral("="), text), QLatin1Char('=') + text};
    }
    // A month or a year: all of it.
    const TDateParts from = FromStart(date);
    const TDateParts to = ToEnd(date);
    if (!valid(from, low) || !valid(to, low))
        return {};
    return range(from, to, DateText(from, true) + QStringLiteral("..") + DateText(to, true));
}
} // namespace

void FilterDateParts(const QString& text, int& day, int& month, int& year)
{
    day = month = year = 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return;
    QList<int> numbers;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 65535)
            return;
        numbers.append(n);
    }
    const int y = numbers.last() < 1000 ? numbers.last() + 2000 : numbers.last();
    // Years the server's date functions take.
    if (y > 9999)
        return;
    year = y;
    if (numbers.size() >= 2)
        month = numbers[numbers.size() - 2];
    if (numbers.size() == 3)
        day = numbers[0];
}

bool IsYesNoPickList(const QStringList& items)
{
    return items.size() == 2 && items[0].startsWith(QLatin1String("0=="));
}

QString PickListTermCode(const QStringList& items, const QString& term, bool exact)
{
    for (int i = 0; i < items.size(); ++i) {
        const QString text = ItemText(items[i]).toUpper();
        // An item without its own code stands for its position, counted from 1.
        const QString code = items[i].contains(QLatin1String("==")) ? ItemCode(items[i]) : QString::number(i + 1);
        if (exact ? text == term || code == term : text.contains(term))
            return code;
    }
    return {};
}

bool IsSelfContainedSqlExpression(const QString& sql)
{
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // E'...' and U&'...' escape quotes with a backslash, Oracle's
            // q'[...]' with its own brackets: not allowed in a filter.
            if (c == QLatin1Char('\'') && i > 0) {
                const QChar before = sql[i - 1].toUpper();
                const QChar twoBefore = i > 1 ? sql[i - 2] : QChar();
                const bool word = twoBefore.isLetterOrNumber() || twoBefore == QLatin1Char('_');
                if ((before == QLatin1Char('E') || before == QLatin1Char('Q') || before == QLatin1Char('&')) && !word)
                    return false;
            }
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= sql.size())
                    return false;
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j;
            continue;
        }
        if (c == QLatin1Char(';') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            return false;
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            return false;
        if (c == QLatin1Char('('))
            ++depth;
        if (c == QLatin1Char(')') && --depth < 0)
            return false;
    }
    return depth == 0;
}

void ComposeColumnFilter(QString& condition, const QString& title, const QString& field, const QString& filterText,
                         int kind, QString& description, const QStringList* pickList, bool fireDACSyntax)
{
    const TDialect d{IsPostgreSQL && !fireDACSyntax, fireDACSyntax};
    condition.clear();
    description.clear();
    QString text = filterText;
    bool alsoNulls = false, notNull = false;

    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        condition = text.mid(at + 1, 500);
        // The user's own condition must stay one expression inside its parentheses.
        if (!IsSelfContainedSqlExpression(condition) || condition.trimmed().isEmpty()) {
            if (!condition.trimmed().isEmpty())
                Warn(Ml("mlEroareInConditie"), field);
            condition.clear();
        } else {
            description = QStringLiteral("@11 $1") + condition;
        }
    } else {
        description = QStringLiteral(" $5@9 ") + title + QStringLiteral("~=~@11 $1");
        if (text.startsWith(NullMarker)) {
            alsoNulls = true;
            // "?;term": null or the term; the ";" only joins them.
            text.remove(0, 1);
            if (text.startsWith(QLatin1Char(';')))
                text.remove(0, 1);
        } else if (text.startsWith(QLatin1String("!?"))) {
            notNull = true;
            text.remove(0, 2);
        }
        QString pendingJoin;
        while (!text.isEmpty()) {
            if (text.endsWith(QLatin1Char(';')))
                text.chop(1);
            QString term;
            QString join;
            const qsizetype semi = text.indexOf(QLatin1Char(';'));
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (semi >= 0 && (amp < 0 || semi < amp)) {
                term = text.left(semi);
                text.remove(0, semi + 1);
                join = QStringLiteral(" OR ");
            } else {
                if (semi < 0 && text.endsWith(QLatin1Char('&')))
                    text.chop(1);
                const qsizetype andAt = text.indexOf(QLatin1Char('&'));
                if (andAt >= 0) {
                    term = text.left(andAt);
                    text.remove(0, andAt + 1);
                    join = QStringLiteral(" AND ");
                } else {
                    term = text;
                    text.clear();
                }
            }
            const bool negated = term.startsWith(QLatin1Char('!'));
            if (negated)
                term.remove(0, 1);
            TTerm t;
            t.Exact = term.contains(QLatin1Char('='));
            term.remove(QLatin1Char('='));
            const qsizetype slash = term.indexOf(RangeSeparator);
            t.HasSlash = slash >= 0;
            t.Low = t.HasSlash ? term.left(slash) : term;
            t.High = t.HasSlash ? term.mid(slash + 1, 500) : QString();
            if (t.Low.isEmpty() && t.High.isEmpty())
                break;

            const bool picks = pickList && !pickList->isEmpty() && (kind == fvText || kind == fvYesNo);
            TTermResult r;
            if (picks)
                r = PickListRule(d, field, t, *pickList, kind);
            else if (kind == fvText)
                r = TextRule(d, field, t);
            else if (kind == fvNumber)
                r = NumberRule(d, field, t, kind);
            else if (kind == fvDate)
                r = DateRule(d, field, t);
            else if (kind == fvYesNo)
                r = YesNoRule(d, field, t);
            // A term that yields nothing adds neither a condition nor a joiner.
            if (r.Condition.isEmpty())
                continue;
            // Terms join strictly left to right: what stands before is one
            // operand, so "a;b&c" is (a or b) and c, as the grid reads it.
            const QString operand = negated ? QStringLiteral("NOT(") + r.Condition + QLatin1Char(')') : r.Condition;
            condition =
                condition.isEmpty() ? operand : QLatin1Char('(') + condition + QLatin1Char(')') + pendingJoin + operand;
            pendingJoin = join;
            const QString prefix = !negated ? QString() : kind == fvText && !picks ? QStringLiteral("NU") : QStringLiteral("<>");
            description += prefix + QLatin1Char(' ') + r.Display + QStringLiteral(" $5");
            if (join == QLatin1String(" OR "))
                description += QStringLiteral("$5 sau $1");
            else if (join == QLatin1String(" AND "))
                description += QStringLiteral("$5 si $1");
        }
    }

    if (!condition.isEmpty()) {
        condition = field + QStringLiteral(" is not null and (") + condition + QLatin1Char(')');
        if (alsoNulls)
            condition = field + QStringLiteral(" is null or (") + condition + QLatin1Char(')');
    } else if (alsoNulls || notNull) {
        condition = field + QStringLiteral(" is ") + (notNull ? QStringLiteral("not") : QString()) + QStringLiteral(" null ");
    } else {
        description.clear();
    }
}

void FilterFieldKey(int kind, QChar& key)
{
    const char16_t k = key.unicode();
    auto control = [&] { return k == 8 || k == 13 || k == 27; };
    auto among = [&](const char* set) { return k > 0 && k < 128 && std::strchr(set, char(k)) != nullptr; };
    bool ok = false;
    switch (kind) {
    case fvText:
    case fvYesNo: {
        const char16_t upper = key.toUpper().unicode();
        ok = control() || (k < 128 && upper >= u' ' && upper <= u'}' && upper != u'%');
        break;
    }
    case fvNumber:
        if (key == QLatin1Char('.'))
            key = FormatSettings().DecimalSeparator;
        ok = control() || key == FormatSettings().DecimalSeparator || among("!&-0123456789;<=>@/");
        break;
    case fvDate:
        ok = control() || among("!&.0123456789;<=>@/");
        break;
    default:
        break;
    }
    if (!ok)
        key = QChar(0);
}

double RoundToDecimals(double value, int decimals)
{
    if (std::fabs(value) < 1e-10)
        return 0;
    const double v = value + (value > 0 ? 1e-10 : -1e-10);
    const double scale = std::pow(10.0, decimals);
    double whole = 0;
    const double fraction = std::modf(v, &whole);
    // std::round rounds halves away from zero.
    return whole + std::round(fraction * scale) / scale;
}

QString CalcResultText(double value)
{
    return FormatFloat(value == std::trunc(value) ? QStringLiteral("0") : QStringLiteral("0.##########"), value);
}

double EvaluateExpression(const QString& text, bool& error, bool& hadMulDiv)
{
    error = false;
    if (!CalcExpressionHook) {
        error = true;
        return 0;
    }
    return CalcExpressionHook(text, error, hadMulDiv);
}
