#include "framework/data/TavrGridFilter.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUtils.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBUtils.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <charconv>

#include <cmath>
#include <cstring>

namespace {
const QChar RangeSeparator = QLatin1Char('/');
const QChar NullMarker = QLatin1Char('?');

// How the condition is written: the PostgreSQL form only for the server
// dialect PostgreSQL; the local filter and Oracle share the other form;
// SQLite, which has neither trunc() nor to_date(), takes the other form
// with its own days and number texts.
struct TDialect {
    bool Pg;
    bool FireDAC;
    bool Lite = false;
    QString Range(const QString& a, const QString& low, const QString& high) const
    {
        return Pg ? a + QStringLiteral(">=") + low + QStringLiteral(" AND ") + a + QStringLiteral("<=") + high
                  : a + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + high;
    }
    QString Day(const QString& field) const
    {
        if (Lite)
            return QStringLiteral("date(") + field + QLatin1Char(')');
        return Pg ? QStringLiteral("to_date(To_Char(") + field + QStringLiteral(", 'DD.MM.YYYY'),'DD.MM.YYYY')")
                  : QStringLiteral("trunc(") + field + QLatin1Char(')');
    }
    QString TextCast() const { return Pg ? QStringLiteral("::text") : QString(); }
    QString NumberCast() const { return Pg ? QStringLiteral("::VARCHAR") : QString(); }
    // A day as the condition writes it: SQLite's date() gives "2024-03-05".
    QString DayLiteral(const QDate& day, const QString& text) const
    {
        if (Lite)
            return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        return QStringLiteral("to_date('") + text + QStringLiteral("', 'dd.mm.yyyy')");
    }
    QString Nvl() const { return FireDAC ? QStringLiteral("NVL") : QStringLiteral("COALESCE"); }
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

QString Unreadable(const QString& typed) { return FormatText(Ml("mlEroareInConditiaS"), {typed}); }

// The field holds numbers a number term compares with: whole numbers,
// decimals, floats, and a boolean as its whole number. Unknown: assumed so.
bool HoldsNumbers(const TField* values)
{
    return !values || FilterKindOf(values->DataType()) == fvNumber || values->DataType() == ftBoolean;
}

// A whole number column (a boolean read as its whole number among them).
bool HoldsWholeNumbers(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftBoolean: return true;
    default: return false;
    }
}

// The literal SQLite reads as a whole number: digits alone, within 64 bits.
// Any other it reads as a double.
bool SqliteWholeLiteral(const QString& sql)
{
    for (const QChar c : sql)
        if (c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E'))
            return false;
    bool ok = false;
    sql.toLongLong(&ok);
    return ok;
}

// A double's exact decimal value (a double has at most 767 significant
// digits).
TFilterDecimal ExactDecimalOf(double value)
{
    char text[800];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 767);
    TFilterDecimal exact;
    ReadFilterDecimal(QString::fromLatin1(text, int(r.ptr - text)), exact);
    return exact;
}

// A number as typed, when it reads as one (decimal comma), written with a
// point; read exactly too, as the server reads the literal.
bool SqlNumber(const QString& text, double& value, TFilterDecimal& exact, QString& sql)
{
    if (!TryStrToFloat(text, value))
        return false;
    sql = text.trimmed();
    sql.replace(QLatin1Char(','), QLatin1Char('.'));
    return ReadFilterDecimal(sql, exact);
}

// A number a float column cannot be compared with: the server turns it into
// a double first and refuses one that comes out as zero (a double's range
// ends before the number's digits).
bool BeyondDouble(double value, const TFilterDecimal& exact) { return value == 0 && !exact.Digits.isEmpty(); }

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

TTermResult NumberRule(const TDialect& d, const QString& field, const TFilterNumber& n, const TField* values)
{
    // PostgreSQL compares no boolean with a number: a boolean is read as its
    // whole number. Every other column keeps its own values, which a cast to
    // a whole number would round or refuse (a bigint past int, NaN).
    const bool boolean = d.Pg && values && values->DataType() == ftBoolean;
    // SQLite keeps a decimal as a double, or as a whole number where it is
    // one, and reads a literal with a fraction through its own conversion:
    // the value and the literal are both taken as doubles, as the records
    // hold them, and its text is the one it writes of a double ("5.0",
    // "1.0e+15").
    const bool real = d.Lite && FilterComparesAsDouble(values);
    auto asReal = [&](const QString& e) { return real ? QStringLiteral("CAST(") + e + QStringLiteral(" AS REAL)") : e; };
    const QString number = boolean ? field + QStringLiteral("::int") : field;
    const QString value =
        asReal(n.NullFree ? d.Nvl() + QLatin1Char('(') + number + QStringLiteral(",0)") : number);
    const QString low = asReal(n.LowText);
    switch (n.Op) {
    case TFilterNumber::opEq: return {value + QLatin1Char('=') + low, n.Display};
    case TFilterNumber::opNe: return {value + QStringLiteral("<>") + low, n.Display};
    case TFilterNumber::opGt: return {value + QLatin1Char('>') + low, n.Display};
    case TFilterNumber::opGe: return {value + QStringLiteral(">=") + low, n.Display};
    case TFilterNumber::opLt: return {value + QLatin1Char('<') + low, n.Display};
    case TFilterNumber::opLe: return {value + QStringLiteral("<=") + low, n.Display};
    case TFilterNumber::opRange: return {d.Range(asReal(number), low, asReal(n.HighText)), n.Display};
    case TFilterNumber::opContains: break;
    }
    const QString text = real ? QStringLiteral("printf('%!.15g', ") + number + QLatin1Char(')') : number + d.NumberCast();
    return {text + QStringLiteral(" LIKE '%") + n.LowText + QStringLiteral("%'"), n.Display};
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

// SQLite keeps a time of day as the text it was given ("10:30",
// "23:59:59.999") where the record reads the time itself: both sides read
// it as time() writes it, "10:30:00", as the records write a time on it.
QString SqliteTimeText(const QString& field) { return QStringLiteral("time(") + field + QLatin1Char(')'); }

TTermResult TextRule(const TDialect& d, const QString& field, const TFilterTerm& t)
{
    const QString u = QStringLiteral("UPPER(") + field + d.TextCast() + QLatin1Char(')');
    if (!t.HasSlash) {
        if (t.Exact)
            return {u + QStringLiteral(" = '") + QuotedPart(t.Low) + QLatin1Char('\''), QLatin1Char('=') + t.Low};
        return {Like(u, QLatin1Char('%') + LikePart(t.Low) + QLatin1Char('%')), QStringLiteral("'contine ") + t.Low};
    }
    // A text range begins with its low part; the high part does not count.
    // The rule was first written as a comparison with both parts and a "%"
    // after each (UPPER(F)>='A%' AND UPPER(F)<='C%'), where "%" is no
    // wildcard but a character: "CA" fell outside A/C while "C" was in, and
    // the grid's own filter of loaded rows, which reads the same cell as
    // "begins with A", showed other rows than the server sent. Both sides
    // read it one way.
    if (!t.Low.isEmpty())
        return {Like(u, LikePart(t.Low) + QLatin1Char('%')), QStringLiteral("'incepe cu ") + t.Low};
    return {Like(u, QLatin1Char('%') + LikePart(t.High)), QStringLiteral("'se termina cu ") + t.High};
}

// --- dates --------------------------------------------------------------------------------

struct TDateParts {
    int Day = 0, Month = 0, Year = 0;
};

// "yyyy", "mm.yyyy" or "dd.mm.yyyy" (a year under 1000 is of this century);
// zeros when the text does not read.
TDateParts ParseDate(const QString& text)
{
    TDateParts date;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return date;
    QList<int> numbers;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 65535)
            return date;
        numbers.append(n);
    }
    const int y = numbers.last() < 1000 ? numbers.last() + 2000 : numbers.last();
    // Years the server's date functions take.
    if (y > 9999)
        return date;
    date.Year = y;
    if (numbers.size() >= 2)
        date.Month = numbers[numbers.size() - 2];
    if (numbers.size() == 3)
        date.Day = numbers[0];
    return date;
}

bool Complete(const TDateParts& p) { return p.Day > 0 && p.Month > 0; }

QDate DateOf(const TDateParts& p) { return QDate(p.Year, p.Month, p.Day); }

QString DateText(const TDateParts& p, bool padded)
{
    auto n = [&](int v) { return padded ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v); };
    return n(p.Day) + QLatin1Char('.') + n(p.Month) + QLatin1Char('.') + QString::number(p.Year);
}

// A period's first day: a missing day is the 1st, and only then a missing
// month January ("5.0.2024" stays no date).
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

TTermResult DateRule(const TDialect& d, const QString& field, const TFilterDate& date)
{
    auto compare = [&](const QString& op) {
        return d.Day(field) + QLatin1Char(' ') + op + QLatin1Char(' ') + d.DayLiteral(date.From, date.FromText);
    };
    switch (date.Op) {
    case TFilterDate::opDay: return {compare(QStringLiteral("=")), date.Display};
    case TFilterDate::opNe: return {compare(QStringLiteral("<>")), date.Display};
    case TFilterDate::opGt: return {compare(QStringLiteral(">")), date.Display};
    case TFilterDate::opGe: return {compare(QStringLiteral(">=")), date.Display};
    case TFilterDate::opLt: return {compare(QStringLiteral("<")), date.Display};
    case TFilterDate::opLe: return {compare(QStringLiteral("<=")), date.Display};
    case TFilterDate::opRange: break;
    }
    return {d.Range(d.Day(field), d.DayLiteral(date.From, date.FromText), d.DayLiteral(date.To, date.ToText)),
            date.Display};
}
} // namespace

TFilterServer FilterServerOf(const TDataSet* records)
{
    if (const auto* query = qobject_cast<const TDBQuery*>(records))
        if (query->Connection() && query->Connection()->DriverKind() == TDBDriverKind::SQLite)
            return TFilterServer::SQLite;
    return IsPostgreSQL ? TFilterServer::PostgreSQL : TFilterServer::Oracle;
}

TFilterServer FilterServerOf(const TField* values) { return FilterServerOf(values ? values->DataSet() : nullptr); }

bool FilterComparesAsDouble(const TField* values)
{
    return values && FilterComparesAsDouble(values, FilterServerOf(values));
}

bool FilterComparesAsDouble(const TField* values, TFilterServer server)
{
    if (!values)
        return false;
    const TFieldType type = values->DataType();
    if (server == TFilterServer::SQLite)
        return FilterKindOf(type) == fvNumber && !HoldsWholeNumbers(type);
    return type == ftCurrency || (type == ftFloat && (values->Precision() == 15 || values->Precision() == 6));
}

int FilterKindOf(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return fvNumber;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: return fvDate;
    case ftBoolean: return fvYesNo;
    default: return fvText;
    }
}

bool ReadFilterDecimal(QStringView sql, TFilterDecimal& value)
{
    value = TFilterDecimal();
    qsizetype i = 0;
    const qsizetype n = sql.size();
    if (i < n && (sql[i] == QLatin1Char('-') || sql[i] == QLatin1Char('+')))
        value.Negative = sql[i++] == QLatin1Char('-');
    // The digits as written, and how many of them follow the point.
    auto& digits = value.Digits;
    qint64 fraction = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const char16_t c = sql[i].unicode();
        if (c >= u'0' && c <= u'9') {
            any = true;
            if (point)
                ++fraction;
            if (c != u'0' || !digits.isEmpty())
                digits.append(char(c));
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    qint64 exponent = 0;
    if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
        ++i;
        bool negative = false;
        if (i < n && (sql[i] == QLatin1Char('-') || sql[i] == QLatin1Char('+')))
            negative = sql[i++] == QLatin1Char('-');
        const qsizetype start = i;
        for (; i < n && sql[i] >= QLatin1Char('0') && sql[i] <= QLatin1Char('9'); ++i)
            if ((exponent = exponent * 10 + (sql[i].unicode() - u'0')) > 1000000000)
                return false;
        if (i == start)
            return false;
        if (negative)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    // PostgreSQL's numeric: at most 16383 decimals as written, at most
    // 131072 digits before the point.
    if (fraction - exponent > 16383)
        return false;
    // Leading zeros of the whole part were not kept; trailing zeros go into
    // the exponent.
    qint64 last = exponent - fraction;
    while (!digits.isEmpty() && digits.last() == '0') {
        digits.removeLast();
        ++last;
    }
    if (!digits.isEmpty() && last + digits.size() > 131072)
        return false;
    // Zero has no digits, no sign and no power of ten.
    value.Exponent = digits.isEmpty() ? 0 : int(last);
    value.Negative = value.Negative && !digits.isEmpty();
    return true;
}

TFilterDigits DigitsOf(const TFilterDecimal& value)
{
    return {value.Negative, value.Digits.constData(), int(value.Digits.size()), value.Exponent};
}

int CompareFilterDigits(const TFilterDigits& a, const TFilterDigits& b)
{
    const int signA = a.Count == 0 ? 0 : (a.Negative ? -1 : 1);
    const int signB = b.Count == 0 ? 0 : (b.Negative ? -1 : 1);
    if (signA != signB || signA == 0)
        return signA < signB ? -1 : (signA > signB ? 1 : 0);
    // Same sign: the magnitudes by the place of the first digit, then digit
    // by digit (a longer run of the same digits has more after them).
    int magnitude = 0;
    const qint64 leadA = qint64(a.Exponent) + a.Count, leadB = qint64(b.Exponent) + b.Count;
    if (leadA != leadB) {
        magnitude = leadA < leadB ? -1 : 1;
    } else {
        const int common = qMin(a.Count, b.Count);
        const int c = std::memcmp(a.Digits, b.Digits, size_t(common));
        magnitude = c != 0 ? (c < 0 ? -1 : 1) : (a.Count < b.Count ? -1 : (a.Count > b.Count ? 1 : 0));
    }
    return signA * magnitude;
}

TFilterCellTerms ReadFilterCell(const QString& filterText)
{
    TFilterCellTerms cell;
    QString text = filterText;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        cell.Raw = true;
        cell.RawSql = text.mid(at + 1, 500);
        return cell;
    }
    if (text.startsWith(NullMarker)) {
        cell.AlsoNulls = true;
        // "?;t" (or "?&t"): null or t; the separator only joins them. Any
        // other character after the marker begins the first term.
        text.remove(0, 1);
        if (text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('&')))
            text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("!?"))) {
        cell.NotNull = true;
        text.remove(0, 2);
    }
    TFilterTerm::TJoin join = TFilterTerm::jFirst;
    while (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        QString term;
        TFilterTerm::TJoin next = TFilterTerm::jFirst;
        const qsizetype semi = text.indexOf(QLatin1Char(';'));
        if (semi < 0 && text.endsWith(QLatin1Char('&')))
            text.chop(1);
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (semi >= 0 && (amp < 0 || semi < amp)) {
            term = text.left(semi);
            text.remove(0, semi + 1);
            next = TFilterTerm::jOr;
        } else if (amp >= 0) {
            term = text.left(amp);
            text.remove(0, amp + 1);
            next = TFilterTerm::jAnd;
        } else {
            term = text;
            text.clear();
        }
        TFilterTerm t;
        t.Join = join;
        t.Negate = term.startsWith(QLatin1Char('!'));
        if (t.Negate)
            term.remove(0, 1);
        t.Exact = term.contains(QLatin1Char('='));
        term.remove(QLatin1Char('='));
        const qsizetype slash = term.indexOf(RangeSeparator);
        t.HasSlash = slash >= 0;
        t.Low = t.HasSlash ? term.left(slash) : term;
        t.High = t.HasSlash ? term.mid(slash + 1, 500) : QString();
        // An empty term ends the cell: the terms before it decide.
        if (t.Low.isEmpty() && t.High.isEmpty())
            break;
        t.Then = next;
        cell.Terms.append(t);
        join = next;
    }
    return cell;
}

TFilterNumber ReadFilterNumber(const TFilterTerm& t, int kind, const TField* values)
{
    TFilterNumber n;
    // A number on a column of texts or dates: the server would refuse the
    // statement, the user is told instead.
    if (!HoldsNumbers(values)) {
        n.Error = Unreadable(t.HasSlash ? t.Low + RangeSeparator + t.High : t.Low);
        return n;
    }
    if (t.Low.isEmpty()) {
        if (!SqlNumber(t.High, n.Low, n.LowExact, n.LowText))
            n.Error = Unreadable(RangeSeparator + t.High);
        n.Op = TFilterNumber::opLe;
        n.Display = QStringLiteral("<=") + n.LowText;
    } else {
        QString low = t.Low;
        const QString op = TakeOperator(low);
        if (!SqlNumber(low, n.Low, n.LowExact, n.LowText)) {
            n.Error = Unreadable(t.Low);
            return n;
        }
        // The operators compare the value with null as 0 (the same where the
        // cell's condition keeps nulls out).
        n.NullFree = op == QLatin1String(">") || op == QLatin1String("<");
        if (op == QLatin1String("<>")) {
            n.Op = TFilterNumber::opNe;
            n.Display = QStringLiteral(" <> ") + n.LowText;
        } else if (op == QLatin1String(">")) {
            n.Op = t.Exact ? TFilterNumber::opGe : TFilterNumber::opGt;
            n.Display = (t.Exact ? QStringLiteral(" >= ") : QStringLiteral(" > ")) + n.LowText;
        } else if (op == QLatin1String("<")) {
            n.Op = t.Exact ? TFilterNumber::opLe : TFilterNumber::opLt;
            n.Display = (t.Exact ? QStringLiteral(" <= ") : QStringLiteral(" < ")) + n.LowText;
        } else if (!t.High.isEmpty()) {
            if (!SqlNumber(t.High, n.High, n.HighExact, n.HighText))
                n.Error = Unreadable(t.Low + RangeSeparator + t.High);
            else if (CompareFilterDecimals(n.HighExact, n.LowExact) < 0)
                n.Error = Ml("mlEroareInConditie"); // a range upside down
            n.Op = TFilterNumber::opRange;
            n.Display = n.LowText + QStringLiteral("..") + n.HighText;
        } else if (t.HasSlash) {
            n.Op = TFilterNumber::opGe;
            n.Display = QStringLiteral(">=") + n.LowText;
        } else if (kind == fvYesNo || t.Exact) {
            n.Op = TFilterNumber::opEq;
            n.NullFree = kind == fvYesNo;
            n.Display = QLatin1Char('=') + n.LowText;
        } else {
            // The server looks for the number as it writes numbers.
            n.Op = TFilterNumber::opContains;
            n.Display = QStringLiteral("'contine ") + n.LowText;
        }
    }
    // A float column takes the number as a double: one no double holds is
    // refused there.
    if (n.Error.isEmpty() && n.Op != TFilterNumber::opContains && FilterComparesAsDouble(values) &&
        (BeyondDouble(n.Low, n.LowExact) || (n.Op == TFilterNumber::opRange && BeyondDouble(n.High, n.HighExact))))
        n.Error = Unreadable(t.HasSlash ? t.Low + RangeSeparator + t.High : t.Low);
    // SQLite compares a whole number exactly with the double it reads a
    // literal with a fraction, an exponent or beyond 64 bits as.
    if (n.Error.isEmpty() && values && HoldsWholeNumbers(values->DataType()) &&
        FilterServerOf(values) == TFilterServer::SQLite) {
        if (!SqliteWholeLiteral(n.LowText))
            n.LowExact = ExactDecimalOf(n.Low);
        if (n.Op == TFilterNumber::opRange && !SqliteWholeLiteral(n.HighText))
            n.HighExact = ExactDecimalOf(n.High);
    }
    return n;
}

TFilterTerm YesNoTerm(const TFilterTerm& t)
{
    TFilterTerm yesNo = t;
    yesNo.Low = (t.Low + t.High).contains(QLatin1Char('D')) ? QStringLiteral("1") : QStringLiteral("0");
    yesNo.High.clear();
    yesNo.Exact = false;
    return yesNo;
}

TFilterDate ReadFilterDate(const TFilterTerm& t, const TField* values)
{
    TFilterDate date;
    // A date on a column that holds no dates (a time of day among them): the
    // server would refuse the statement or compare the first day of year 1.
    if (values && values->DataType() != ftDate && values->DataType() != ftDateTime &&
        values->DataType() != ftTimeStamp) {
        date.Error = Unreadable(t.HasSlash ? t.Low + RangeSeparator + t.High : t.Low);
        return date;
    }
    // A date that cannot be made is an error the user sees; the term adds nothing.
    auto made = [&](const TDateParts& p, const QString& typed, QDate& d) {
        d = DateOf(p);
        if (!d.isValid() && date.Error.isEmpty())
            date.Error = Unreadable(typed);
        return d.isValid();
    };
    if (t.Low.isEmpty()) {
        const TDateParts high = ToEnd(ParseDate(t.High));
        date.Op = TFilterDate::opLe;
        made(high, t.High, date.From);
        date.FromText = DateText(high, true);
        date.Display = QStringLiteral("<=") + t.High;
        return date;
    }
    QString low = t.Low;
    QString op = TakeOperator(low);
    const TDateParts typed = ParseDate(low);
    if (!op.isEmpty() && Complete(typed)) {
        made(typed, low, date.From);
        date.FromText = DateText(typed, false);
        if (op == QLatin1String("<>"))
            date.Op = TFilterDate::opNe;
        else if (op == QLatin1String(">"))
            date.Op = t.Exact ? TFilterDate::opGe : TFilterDate::opGt;
        else
            date.Op = t.Exact ? TFilterDate::opLe : TFilterDate::opLt;
        if (op != QLatin1String("<>") && t.Exact)
            op += QLatin1Char('=');
        date.Display = op + low;
        return date;
    }
    // An operator on a month or a year is ignored.
    if (t.HasSlash && !t.High.isEmpty()) {
        const TDateParts from = FromStart(ParseDate(low));
        const TDateParts to = ToEnd(ParseDate(t.High));
        date.Op = TFilterDate::opRange;
        if (made(from, low, date.From) && made(to, t.High, date.To) && date.From > date.To)
            date.Error = FormatText(Ml("mlEroareInConditieSs"), {DateToStr(date.From), DateToStr(date.To)});
        date.FromText = DateText(from, true);
        date.ToText = DateText(to, true);
        date.Display = low + QStringLiteral("..") + t.High;
        return date;
    }
    if (t.HasSlash) {
        const TDateParts from = FromStart(typed);
        date.Op = TFilterDate::opGe;
        made(from, low, date.From);
        date.FromText = DateText(from, true);
        date.Display = QStringLiteral(">=") + low;
        return date;
    }
    if (Complete(typed)) {
        // The whole day, whatever the time of day.
        date.Op = TFilterDate::opDay;
        made(typed, low, date.From);
        date.FromText = DateText(typed, true);
        date.Display = QLatin1Char('=') + date.FromText;
        return date;
    }
    // A month or a year: all of it.
    const TDateParts from = FromStart(typed);
    const TDateParts to = ToEnd(typed);
    date.Op = TFilterDate::opRange;
    if (made(from, low, date.From))
        made(to, low, date.To);
    date.FromText = DateText(from, true);
    date.ToText = DateText(to, true);
    date.Display = date.FromText + QStringLiteral("..") + date.ToText;
    return date;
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
                         int kind, QString& description, const QStringList* pickList, bool fireDACSyntax,
                         const TField* values)
{
    const bool lite = !fireDACSyntax && FilterServerOf(values) == TFilterServer::SQLite;
    const TDialect d{IsPostgreSQL && !fireDACSyntax && !lite, fireDACSyntax, lite};
    condition.clear();
    description.clear();
    const TFilterCellTerms cell = ReadFilterCell(filterText);
    if (cell.Raw) {
        condition = cell.RawSql;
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
        const bool picks = pickList && !pickList->isEmpty() && (kind == fvText || kind == fvYesNo);
        QString pendingJoin;
        for (const TFilterTerm& t : cell.Terms) {
            TTermResult r;
            QString error;
            if (picks && !IsYesNoPickList(*pickList)) {
                TFilterTerm byCode = t;
                byCode.Low = PickListTermCode(*pickList, t.Low, t.Exact);
                byCode.Exact = true;
                // An item that is not in the list is in no row.
                if (byCode.Low.isEmpty())
                    r = {QStringLiteral("1=0"), QStringLiteral("'contine ") + t.Low};
                else {
                    const TFilterNumber n = ReadFilterNumber(byCode, kind, values);
                    error = n.Error;
                    r = NumberRule(d, field, n, values);
                }
            } else if (kind == fvText && !picks)
                r = TextRule(d, lite && values && values->DataType() == ftTime ? SqliteTimeText(field) : field, t);
            else if (kind == fvNumber || kind == fvYesNo || picks) {
                const TFilterNumber n =
                    ReadFilterNumber(kind == fvYesNo || picks ? YesNoTerm(t) : t, picks ? fvYesNo : kind, values);
                error = n.Error;
                r = NumberRule(d, field, n, values);
            } else if (kind == fvDate) {
                const TFilterDate date = ReadFilterDate(t, values);
                error = date.Error;
                r = DateRule(d, field, date);
            }
            // A term that does not read is shown to the user, never taken for
            // "every row"; it adds neither a condition nor a joiner.
            if (!error.isEmpty()) {
                Warn(error, field);
                continue;
            }
            if (r.Condition.isEmpty())
                continue;
            // Terms join strictly left to right: what stands before is one
            // operand, so "a;b&c" is (a or b) and c, as the grid reads it.
            const QString operand = t.Negate ? QStringLiteral("NOT(") + r.Condition + QLatin1Char(')') : r.Condition;
            condition =
                condition.isEmpty() ? operand : QLatin1Char('(') + condition + QLatin1Char(')') + pendingJoin + operand;
            pendingJoin = t.Then == TFilterTerm::jOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            const QString prefix = !t.Negate                  ? QString()
                                   : kind == fvText && !picks ? QStringLiteral("NU")
                                                              : QStringLiteral("<>");
            description += prefix + QLatin1Char(' ') + r.Display + QStringLiteral(" $5");
            if (t.Then == TFilterTerm::jOr)
                description += QStringLiteral("$5 sau $1");
            else if (t.Then == TFilterTerm::jAnd)
                description += QStringLiteral("$5 si $1");
        }
    }

    if (!condition.isEmpty()) {
        condition = field + QStringLiteral(" is not null and (") + condition + QLatin1Char(')');
        if (cell.AlsoNulls)
            condition = field + QStringLiteral(" is null or (") + condition + QLatin1Char(')');
    } else if (cell.AlsoNulls || cell.NotNull) {
        condition = field + QStringLiteral(" is ") + (cell.NotNull ? QStringLiteral("not") : QString()) +
                    QStringLiteral(" null ");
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
