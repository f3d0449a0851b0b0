// Oracle's built-in functions where PostgreSQL names, shapes or means them
// otherwise, as one table (name, argument counts, handler): NULL and the
// empty text, a value's text, dates, format models, and the functions
// PostgreSQL lacks. What cannot be said in PostgreSQL is left to translate by
// hand. Also the implicit conversions between kinds.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGFormats.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsQuotedLiteral(const QString& pg)
{
    return pg.size() >= 2 && pg.startsWith(QLatin1Char('\'')) && pg.endsWith(QLatin1Char('\''));
}

// The text of a string literal, quotes undone; empty when pg is none.
QString LiteralText(const QString& pg)
{
    if (!IsQuotedLiteral(pg))
        return {};
    return pg.mid(1, pg.size() - 2).replace(u"''"_s, u"'"_s);
}

// A whole number literal's value.
bool WholeLiteral(const TStringResult& e, qlonglong& value)
{
    if (e.Type != TOraType::Number)
        return false;
    const QString text = OracleNumberText(e.PG);
    if (text.isEmpty())
        return false;
    // Oracle cuts a position or a length to its whole part.
    bool ok = false;
    value = text.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    if (text.startsWith(u"-."_s) || text.startsWith(QLatin1Char('.')))
        value = 0, ok = true;
    return ok;
}

// A whole number for a parameter PostgreSQL wants as integer: Oracle cuts
// the fraction, a cast would round it.
QString WholeNumber(const TStringResult& e)
{
    qlonglong v = 0;
    if (WholeLiteral(e, v))
        return QString::number(v);
    return u"trunc("_s + e.PG + u")::int"_s;
}

// The PostgreSQL unit of date_trunc for an Oracle TRUNC format; empty for
// one PostgreSQL has none for.
QString TruncUnit(const QString& format)
{
    static const QHash<QString, QString> units = {
        {u"DD"_s, u"day"_s},     {u"DDD"_s, u"day"_s},     {u"J"_s, u"day"_s},      {u"MM"_s, u"month"_s},
        {u"MON"_s, u"month"_s},  {u"MONTH"_s, u"month"_s}, {u"RM"_s, u"month"_s},   {u"YYYY"_s, u"year"_s},
        {u"SYYYY"_s, u"year"_s}, {u"YEAR"_s, u"year"_s},   {u"SYEAR"_s, u"year"_s}, {u"YYY"_s, u"year"_s},
        {u"YY"_s, u"year"_s},    {u"Y"_s, u"year"_s},      {u"Q"_s, u"quarter"_s},  {u"IW"_s, u"week"_s},
        {u"HH"_s, u"hour"_s},    {u"HH12"_s, u"hour"_s},   {u"HH24"_s, u"hour"_s},  {u"MI"_s, u"minute"_s},
        {u"CC"_s, u"century"_s}, {u"SCC"_s, u"century"_s},
    };
    return units.value(format.trimmed().toUpper());
}

bool AnyNull(const QList<TStringResult>& args)
{
    return std::any_of(args.begin(), args.end(), [](const TStringResult& a) { return a.Type == TOraType::Null; });
}

// An Oracle type name as PostgreSQL knows it, precision and length kept;
// a DATE holds the time of day.
QString PgTypeText(const QString& type)
{
    if (type.trimmed().compare(u"DATE"_s, Qt::CaseInsensitive) == 0)
        return u"timestamp(0)"_s;
    QString t = type;
    t.replace(u"VARCHAR2"_s, u"VARCHAR"_s, Qt::CaseInsensitive);
    t.replace(u"NUMBER"_s, u"NUMERIC"_s, Qt::CaseInsensitive);
    return t;
}

// The year a short year element reads, completed as Oracle completes it
// (zqe_y the year read, zqe_c the current one): YY and Y... in the current
// century (decade, millennium), RR in the century nearest the current year.
QString CompletedYear(const QString& shortYear)
{
    if (shortYear == u"RR"_s)
        return u"CASE WHEN zqe_y >= 100 THEN zqe_y ELSE zqe_c / 100 * 100 + zqe_y + CASE WHEN zqe_y < 50 AND "
               "zqe_c % 100 >= 50 THEN 100 WHEN zqe_y >= 50 AND zqe_c % 100 < 50 THEN -100 ELSE 0 END END"_s;
    const QString unit = shortYear == u"Y"_s ? u"10"_s : shortYear == u"YY"_s ? u"100"_s : u"1000"_s;
    return u"CASE WHEN zqe_y < "_s + unit + u" THEN zqe_c / "_s + unit + u" * "_s + unit + u" + zqe_y ELSE zqe_y END"_s;
}

} // namespace

// One call of a built-in function, and what its handler may use of the
// translator.
struct TBuiltinCall {
    TOracleToPostGre& T;
    const QString& Upper;
    // The name as PostgreSQL calls it, in the letters it was written in.
    const QString& Written;
    const QList<TStringResult>& Args;
    bool Distinct;
    bool AsStatement;

    qsizetype Count() const { return Args.size(); }
    const QString& pg(qsizetype i) const { return Args[i].PG; }
    QString Text(qsizetype i) const { return TOraExpressions(T).Converted(Args[i], TOraType::Text); }
    QString Converted(const TStringResult& e, TOraType To) const { return TOraExpressions(T).Converted(e, To); }
    QString TextOperand(const TStringResult& e) const { return TOraExpressions(T).TextOperand(e); }
    void FlagUnknownComparison(const TStringResult& A, const TStringResult& B) const
    {
        TOraExpressions(T).FlagUnknownComparison(A, B);
    }
    QString Bound(const QStringList& Values, const std::function<QString(const QStringList&)>& Body) const
    {
        return TOraExpressions(T).Bound(Values, Body);
    }
    static TStringResult Result(const QString& PG, TOraType Type) { return {QString(), PG, Type}; }
    TStringResult Wrong(const QString& Why) const
    {
        T.Untranslatable(Why.isEmpty() ? Upper : Upper + u" "_s + Why);
        return {};
    }
    // Oracle has no empty text: a text function that gives one gives NULL.
    static QString NonEmpty(const QString& p) { return u"nullif("_s + p + u", '')"_s; }
};

namespace {

using THandler = TStringResult (*)(TBuiltinCall&);

struct TBuiltin {
    const char16_t* Name;
    // The argument counts the handler takes; others are left to translate
    // by hand.
    int MinArgs, MaxArgs;
    THandler Handler;
};

// NVL(a, b) is of a's kind, b converted to it. When a's kind is not known,
// a constant b is given as text, which the server reads as a's type.
TStringResult Nvl(TBuiltinCall& c)
{
    const TStringResult& a = c.Args[0];
    const TStringResult& b = c.Args[1];
    TOraType t = a.Type == TOraType::Null ? b.Type : a.Type;
    QString second = c.Converted(b, t);
    if (t == TOraType::Unknown && b.Type == TOraType::Number && IsNumberLiteral(b.PG))
        second = QuotedText(OracleNumberText(b.PG));
    else if (t == TOraType::Unknown && b.Type == TOraType::Date)
        t = TOraType::Date;
    TStringResult r = TBuiltinCall::Result(u"COALESCE("_s + a.PG + u", "_s + second + u")"_s, t);
    r.CharLength = a.CharLength;
    return r;
}

TStringResult Nvl2(TBuiltinCall& c)
{
    const TOraType t = c.Args[1].Type == TOraType::Null ? c.Args[2].Type : c.Args[1].Type;
    return c.Result(u"CASE WHEN "_s + c.pg(0) + u" IS NOT NULL THEN "_s + c.pg(1) + u" ELSE "_s +
                        c.Converted(c.Args[2], t) + u" END"_s,
                    t);
}

// DECODE(x, s1, r1, ..., default): x equals a search also when both are
// NULL; x and the searches compare as the kind of the first search, and the
// results are of the kind of the first result (text when that is NULL). A
// CASE of "x = s" branches would never find a NULL; a DECODE of two
// arguments (no function of PostgreSQL's) is left to translate by hand.
TStringResult Decode(TBuiltinCall& c)
{
    const QList<TStringResult>& args = c.Args;
    const qsizetype n = args.size();
    const TOraType resultType = args[2].Type == TOraType::Null ? TOraType::Text : args[2].Type;
    const TOraType searchType = args[1].Type == TOraType::Null ? args[0].Type : args[1].Type;
    QString x = c.Converted(args[0], searchType);
    bool literalSearches = true, textSearches = true;
    for (qsizetype i = 1; i + 1 < n; i += 2) {
        const TStringResult& s = args[i];
        if (s.Type != TOraType::Null)
            c.FlagUnknownComparison(args[0], s);
        if (!(IsStringLiteral(s.PG) || (s.Type == TOraType::Number && IsNumberLiteral(s.PG))))
            literalSearches = false;
        textSearches = textSearches && s.Type == TOraType::Text && IsStringLiteral(s.PG);
    }
    // A CHAR or a constant compares with constants blank-padded.
    const bool padded = literalSearches && textSearches &&
                        (args[0].CharLength > 0 || (args[0].Type == TOraType::Text && IsStringLiteral(args[0].PG)));
    if (padded)
        x = u"rtrim("_s + args[0].PG + u")"_s;
    auto branches = [&](const QString& value, bool simple) {
        QString text = u"CASE "_s + (simple ? value + u" "_s : QString());
        for (qsizetype i = 1; i + 1 < n; i += 2) {
            const QString search = padded
                                       ? QuotedText(StringLiteralText(args[i].PG).remove(QRegularExpression(u" +$"_s)))
                                       : c.Converted(args[i], searchType);
            const QString when = simple                           ? search
                                 : args[i].Type == TOraType::Null ? value + u" IS NULL"_s
                                                                  : value + u" IS NOT DISTINCT FROM "_s + search;
            text += u"WHEN "_s + when + u" THEN "_s + c.Converted(args[i + 1], resultType) + u" "_s;
        }
        if (n % 2 == 0)
            text += u"ELSE "_s + c.Converted(args[n - 1], resultType) + u" "_s;
        return text + u"END"_s;
    };
    // Searches that are constants other than NULL: x is read once, and
    // "=" finds what DECODE finds.
    const QString pg = literalSearches ? branches(x, true)
                                       : c.Bound({x}, [&](const QStringList& v) { return branches(v[0], false); });
    return c.Result(pg, resultType);
}

// NULL as soon as one argument is NULL; the others converted to the kind of
// the first.
TStringResult GreatestOrLeast(TBuiltinCall& c)
{
    const TOraType t = c.Args[0].Type;
    if (AnyNull(c.Args))
        return c.Result(u"NULL"_s, t);
    QStringList values;
    for (qsizetype i = 0; i < c.Count(); ++i)
        values.append(i == 0 ? c.pg(0) : c.Converted(c.Args[i], t));
    return c.Result(c.Bound(values,
                            [&](const QStringList& v) {
                                return u"CASE WHEN num_nulls("_s + v.join(u", "_s) + u") > 0 THEN NULL ELSE "_s +
                                       c.Upper + u"("_s + v.join(u", "_s) + u") END"_s;
                            }),
                    t);
}

// SUBSTR(s, p[, l]): a position below 0 counts from the end (NULL when it
// is before the start), 0 is 1, fractions are cut, a length below 1 gives
// NULL.
TStringResult Substr(TBuiltinCall& c)
{
    const TStringResult& P = c.Args[1];
    const TStringResult* L = c.Count() == 3 ? &c.Args[2] : nullptr;
    qlonglong p = 0, l = 0;
    const bool literalLength = L && WholeLiteral(*L, l);
    if (literalLength && l < 1)
        return c.Result(u"NULL"_s, TOraType::Text);
    QStringList values = {c.Text(0), WholeNumber(P)};
    if (L && !literalLength)
        values.append(WholeNumber(*L));
    const QString text = c.Bound(values, [&](const QStringList& v) {
        const QString length = !L ? QString() : literalLength ? u", "_s + QString::number(l) : u", "_s + v[2];
        QString t;
        if (WholeLiteral(P, p) && p >= 0) {
            t = u"substr("_s + v[0] + u", "_s + QString::number(qMax(p, 1LL)) + length + u")"_s;
        } else if (WholeLiteral(P, p)) {
            t = u"CASE WHEN length("_s + v[0] + u") >= "_s + QString::number(-p) + u" THEN substr("_s + v[0] +
                u", length("_s + v[0] + u") - "_s + QString::number(-p - 1) + length + u") END"_s;
        } else {
            t = u"CASE WHEN "_s + v[1] + u" > 0 THEN substr("_s + v[0] + u", "_s + v[1] + length + u") WHEN "_s +
                v[1] + u" = 0 THEN substr("_s + v[0] + u", 1"_s + length + u") WHEN length("_s + v[0] + u") >= -"_s +
                v[1] + u" THEN substr("_s + v[0] + u", length("_s + v[0] + u") + "_s + v[1] + u" + 1"_s + length +
                u") END"_s;
        }
        if (L && !literalLength)
            t = u"CASE WHEN "_s + v[2] + u" >= 1 THEN "_s + t + u" END"_s;
        return t;
    });
    return c.Result(c.NonEmpty(text), TOraType::Text);
}

TStringResult Instr(TBuiltinCall& c)
{
    qlonglong start = 1, occurrence = 1;
    if ((c.Count() >= 3 && (!WholeLiteral(c.Args[2], start) || start != 1)) ||
        (c.Count() == 4 && (!WholeLiteral(c.Args[3], occurrence) || occurrence != 1)))
        return c.Wrong(u"cu pozitie sau aparitie"_s);
    return c.Result(u"strpos("_s + c.Text(0) + u", "_s + c.Text(1) + u")"_s, TOraType::Number);
}

TStringResult Length(TBuiltinCall& c) { return c.Result(u"length("_s + c.Text(0) + u")"_s, TOraType::Number); }

TStringResult CaseOfText(TBuiltinCall& c) { return c.Result(c.Upper + u"("_s + c.Text(0) + u")"_s, TOraType::Text); }

// A length below 1 gives NULL, as does a NULL pad.
TStringResult Pad(TBuiltinCall& c)
{
    const QString call = c.Bound({c.Text(0), WholeNumber(c.Args[1]), c.Count() == 3 ? c.Text(2) : u"' '"_s},
                                 [&](const QStringList& v) {
                                     return u"CASE WHEN "_s + v[1] + u" >= 1 THEN "_s + c.Upper + u"("_s + v[0] +
                                            u", "_s + v[1] + u", "_s + v[2] + u") END"_s;
                                 });
    return c.Result(c.NonEmpty(call), TOraType::Text);
}

TStringResult TrimSide(TBuiltinCall& c)
{
    return c.Result(c.NonEmpty(c.Upper + u"("_s + c.Text(0) + (c.Count() == 2 ? u", "_s + c.Text(1) : QString()) + u")"_s),
                    TOraType::Text);
}

// A NULL to look for leaves the text; a NULL to put removes it.
TStringResult Replace(TBuiltinCall& c)
{
    return c.Result(c.NonEmpty(u"replace("_s + c.Text(0) + u", coalesce("_s + c.Text(1) + u", ''), coalesce("_s +
                               (c.Count() == 3 ? c.Text(2) : u"NULL"_s) + u", ''))"_s),
                    TOraType::Text);
}

TStringResult Translate(TBuiltinCall& c)
{
    return c.Result(c.NonEmpty(u"translate("_s + c.Text(0) + u", "_s + c.Text(1) + u", "_s + c.Text(2) + u")"_s),
                    TOraType::Text);
}

TStringResult Concat(TBuiltinCall& c)
{
    QStringList parts;
    for (const TStringResult& a : c.Args)
        if (a.Type != TOraType::Null)
            parts.append(u"coalesce("_s + c.TextOperand(a) + u", '')"_s);
    return c.Result(parts.isEmpty() ? u"NULL"_s : c.NonEmpty(parts.join(u" || "_s)), TOraType::Text);
}

TStringResult Chr(TBuiltinCall& c) { return c.Result(u"chr("_s + WholeNumber(c.Args[0]) + u")"_s, TOraType::Text); }

// A model PostgreSQL reads otherwise is rewritten element by element; a
// number that does not fit the model is all '#', as Oracle writes it.
TStringResult ToChar(TBuiltinCall& c)
{
    const TStringResult& x = c.Args[0];
    if (c.Count() == 1)
        return c.Result(c.TextOperand(x), TOraType::Text);
    if (c.Count() == 3)
        return c.Wrong(u"cu parametri NLS"_s);
    if (x.Type == TOraType::Text)
        return c.Wrong(u"al unui text"_s);
    if (c.Args[1].Type == TOraType::Null || x.Type == TOraType::Null)
        return c.Result(u"NULL"_s, TOraType::Text);
    const QString model = LiteralText(c.pg(1));
    if (model.isEmpty())
        return c.Wrong(u"cu format necunoscut la traducere"_s);
    // A date and a number are written by models of their own.
    if (x.Type == TOraType::Unknown)
        return c.Wrong(u"al unei valori de tip necunoscut"_s);
    const bool number = x.Type == TOraType::Number;
    if (!number) {
        const TDateFormat f = DateFormatModel(model, false);
        if (!f.Unknown.isEmpty())
            return c.Wrong(u"cu elementul "_s + f.Unknown);
        return c.Result(u"to_char("_s + x.PG + u", "_s + QuotedText(f.PG) + u")"_s, TOraType::Text);
    }
    const TNumberFormat f = NumberFormatModel(model);
    if (!f.Unknown.isEmpty())
        return c.Wrong(u"cu elementul "_s + f.Unknown);
    const QString text = c.Bound({u"to_char("_s + x.PG + u", "_s + QuotedText(f.PG) + u")"_s},
                                 [](const QStringList& v) {
                                     return u"CASE WHEN "_s + v[0] + u" LIKE '%#%' THEN repeat('#', length("_s + v[0] +
                                            u")) ELSE "_s + v[0] + u" END"_s;
                                 });
    return c.Result(text, TOraType::Text);
}

// Oracle refuses a text with more digits than its model has places, where
// PostgreSQL would drop them: such a text fails as one that is no number.
TStringResult ToNumber(TBuiltinCall& c)
{
    const TStringResult& s = c.Args[0];
    if (c.Count() == 3)
        return c.Wrong(u"cu parametri NLS"_s);
    if (c.Count() == 1)
        return c.Result((IsSimpleOperand(s.PG) ? s.PG : u"("_s + s.PG + u")"_s) + u"::numeric"_s, TOraType::Number);
    if (c.Args[1].Type == TOraType::Null)
        return c.Result(u"NULL"_s, TOraType::Number);
    const QString model = LiteralText(c.pg(1));
    if (model.isEmpty())
        return c.Wrong(u"cu format necunoscut la traducere"_s);
    const TNumberFormat f = NumberFormatModel(model);
    if (!f.Unknown.isEmpty())
        return c.Wrong(u"cu elementul "_s + f.Unknown);
    const QString fits = u"'^\\s*[<+-]?\\s*,*([0-9],*){0,"_s + QString::number(f.IntegerDigits) + u"}"_s +
                         (f.Decimals > 0 ? u"(\\.[0-9]{0,"_s + QString::number(f.Decimals) + u"})?"_s : QString()) +
                         u"\\s*[>+-]?\\s*$'"_s;
    const QString text = c.Bound({c.Text(0)}, [&](const QStringList& v) {
        return u"CASE WHEN "_s + v[0] + u" ~ "_s + fits + u" THEN to_number("_s + v[0] + u", "_s + QuotedText(f.PG) +
               u") ELSE ("_s + v[0] + u" || ' ?')::numeric END"_s;
    });
    return c.Result(text, TOraType::Number);
}

// The parts a model leaves out are Oracle's: the current year and month,
// the first day, midnight; a year of fewer digits is completed as Oracle
// completes it.
TStringResult ToDate(TBuiltinCall& c)
{
    if (c.Count() == 3)
        return c.Wrong(u"cu parametri NLS"_s);
    if (c.Count() == 2 && c.Args[1].Type == TOraType::Null)
        return c.Result(u"NULL"_s, TOraType::Date);
    const QString model = c.Count() == 2 ? LiteralText(c.pg(1)) : QString::fromUtf16(OracleDateFormat);
    if (model.isEmpty())
        return c.Wrong(u"cu format necunoscut la traducere"_s);
    const TDateFormat f = DateFormatModel(model, true);
    if (!f.Unknown.isEmpty())
        return c.Wrong(u"cu elementul "_s + f.Unknown);
    const QString parsed = u"to_timestamp("_s + c.Text(0) + u", "_s + QuotedText(f.PG) + u")"_s;
    if (f.Year && f.Month && f.Day && f.ShortYear.isEmpty())
        return c.Result(parsed + u"::timestamp(0)"_s, TOraType::Date);
    auto part = [](bool present, const QString& field, const QString& otherwise) {
        return present ? u"extract("_s + field + u" from zqe_d)::int"_s : otherwise;
    };
    const QString year = !f.Year               ? u"zqe_c"_s
                         : f.ShortYear.isEmpty() ? part(true, u"year"_s, {})
                                                 : CompletedYear(f.ShortYear);
    // A year 00 read as four digits is the year before 1 AD.
    const QString pg = u"(SELECT make_timestamp("_s + year + u", "_s +
                       part(f.Month, u"month"_s, u"extract(month from LOCALTIMESTAMP)::int"_s) + u", "_s +
                       part(f.Day, u"day"_s, u"1"_s) +
                       u", extract(hour from zqe_d)::int, extract(minute from zqe_d)::int, extract(second from zqe_d))"
                       "::timestamp(0) FROM (SELECT zqe_d, greatest(extract(year from zqe_d)::int, 0) AS zqe_y, "
                       "extract(year from LOCALTIMESTAMP)::int AS zqe_c FROM (SELECT "_s +
                       parsed + u" AS zqe_d) zqe_t) zqe_t WHERE zqe_d IS NOT NULL)"_s;
    return c.Result(pg, TOraType::Date);
}

// A value of unknown kind may be a date or a number, which TRUNC and ROUND
// treat apart: without a format it is left to translate by hand.
TStringResult Trunc(TBuiltinCall& c)
{
    const bool dateFormat = c.Count() == 2 && c.Args[1].Type == TOraType::Text;
    if (c.Args[0].Type == TOraType::Date || dateFormat) {
        const QString unit = c.Count() == 1 ? u"day"_s : TruncUnit(LiteralText(c.pg(1)));
        if (unit.isEmpty())
            return c.Wrong(u"cu formatul "_s + c.pg(1));
        return c.Result(u"date_trunc('"_s + unit + u"', "_s + c.pg(0) + u")::timestamp(0)"_s, TOraType::Date);
    }
    if (c.Args[0].Type == TOraType::Unknown && c.Count() == 1)
        return c.Wrong(u"al unei valori de tip necunoscut"_s);
    return c.Result(u"trunc("_s + c.pg(0) + (c.Count() == 2 ? u", "_s + WholeNumber(c.Args[1]) : QString()) + u")"_s,
                    TOraType::Number);
}

TStringResult Round(TBuiltinCall& c)
{
    if (c.Args[0].Type == TOraType::Date || (c.Count() == 2 && c.Args[1].Type == TOraType::Text))
        return c.Wrong(u"al unei date"_s);
    if (c.Args[0].Type == TOraType::Unknown && c.Count() == 1)
        return c.Wrong(u"al unei valori de tip necunoscut"_s);
    return c.Result(u"ROUND(("_s + c.pg(0) + u")::numeric"_s +
                        (c.Count() == 2 ? u", "_s + WholeNumber(c.Args[1]) : QString()) + u")"_s,
                    TOraType::Number);
}

// Oracle's MOD by zero is the dividend.
TStringResult Mod(TBuiltinCall& c)
{
    return c.Result(c.Bound({c.pg(0), c.pg(1)},
                            [](const QStringList& v) {
                                return u"CASE WHEN "_s + v[1] + u" = 0 THEN "_s + v[0] + u" ELSE mod("_s + v[0] +
                                       u", "_s + v[1] + u") END"_s;
                            }),
                    TOraType::Number);
}

// The last day of a month gives the last day of the month reached.
TStringResult AddMonths(TBuiltinCall& c)
{
    return c.Result(c.Bound({c.pg(0), WholeNumber(c.Args[1])},
                            [](const QStringList& v) {
                                return u"(CASE WHEN "_s + v[0] + u"::date = (date_trunc('month', "_s + v[0] +
                                       u") + interval '1 month - 1 day')::date THEN date_trunc('month', "_s + v[0] +
                                       u") + ("_s + v[1] + u" + 1) * interval '1 month' - interval '1 day' + ("_s +
                                       v[0] + u" - date_trunc('day', "_s + v[0] + u")) ELSE "_s + v[0] + u" + "_s +
                                       v[1] + u" * interval '1 month' END)::timestamp(0)"_s;
                            }),
                    TOraType::Date);
}

TStringResult LastDay(TBuiltinCall& c)
{
    return c.Result(c.Bound({c.pg(0)},
                            [](const QStringList& v) {
                                return u"(date_trunc('month', "_s + v[0] + u") + interval '1 month - 1 day' + ("_s +
                                       v[0] + u" - date_trunc('day', "_s + v[0] + u")))::timestamp(0)"_s;
                            }),
                    TOraType::Date);
}

// Numbers are joined as Oracle writes them; LISTAGG without a separator
// joins without one, the others with a comma.
TStringResult StringAgg(TBuiltinCall& c)
{
    const QString separator = c.Count() == 2 ? c.pg(1) : c.Upper == u"LISTAGG"_s ? u"''"_s : u"','"_s;
    return c.Result(u"STRING_AGG("_s + (c.Distinct ? u"DISTINCT "_s : QString()) + c.TextOperand(c.Args[0]) + u", "_s +
                        separator + u")"_s,
                    TOraType::Text);
}

TStringResult Bitand(TBuiltinCall& c)
{
    return c.Result(u"(CAST("_s + c.pg(0) + u" AS INTEGER) & "_s + c.pg(1) + u")"_s, TOraType::Number);
}

// Oracle replaces every match.
TStringResult RegexpReplace(TBuiltinCall& c)
{
    return c.Result(c.NonEmpty(u"regexp_replace("_s + c.Text(0) + u", "_s + c.Text(1) + u", coalesce("_s +
                               (c.Count() == 3 ? c.Text(2) : u"NULL"_s) + u", ''), 'g')"_s),
                    TOraType::Text);
}

TStringResult RegexpLike(TBuiltinCall& c)
{
    return c.Result(u"("_s + c.Text(0) + u" ~ "_s + c.Text(1) + u")"_s, TOraType::Boolean);
}

// The error keeps its number in its SQLSTATE (ZR and the last three digits),
// which SQLCODE gives back.
TStringResult RaiseApplicationError(TBuiltinCall& c)
{
    qlonglong code = 0;
    if (!c.AsStatement || !WholeLiteral(c.Args[0], code) || code > -20000 || code < -20999)
        return c.Wrong(QString());
    return c.Result(u"RAISE EXCEPTION USING ERRCODE = 'ZR"_s +
                        QString::number(-code - 20000).rightJustified(3, QLatin1Char('0')) + u"', MESSAGE = "_s +
                        c.Converted(c.Args[1], TOraType::Text),
                    TOraType::Unknown);
}

TStringResult NoCounterpart(TBuiltinCall& c) { return c.Wrong(u"nu are pereche in PostgreSQL"_s); }

// Functions PostgreSQL has under the same name and shape: a number, or the
// kind of the first argument.
TStringResult SameNumber(TBuiltinCall& c)
{
    QStringList args;
    for (const TStringResult& a : c.Args)
        args.append(a.PG);
    return c.Result(c.Written + u"("_s + (c.Distinct ? u"DISTINCT "_s : QString()) + args.join(u", "_s) + u")"_s,
                    TOraType::Number);
}

// Of the kind of the first argument: MIN, MAX and the others of a CHAR are
// a CHAR, its blanks kept.
TStringResult SameAsFirst(TBuiltinCall& c)
{
    TStringResult r = SameNumber(c);
    r.Type = c.Args[0].Type;
    r.CharLength = c.Args[0].CharLength;
    return r;
}

constexpr int Any = 1000;

constexpr TBuiltin Builtins[] = {
    {u"NVL", 2, 2, Nvl},
    {u"NVL2", 3, 3, Nvl2},
    {u"DECODE", 3, Any, Decode},
    {u"GREATEST", 1, Any, GreatestOrLeast},
    {u"LEAST", 1, Any, GreatestOrLeast},
    {u"SUBSTR", 2, 3, Substr},
    {u"INSTR", 2, 4, Instr},
    {u"LENGTH", 1, 1, Length},
    {u"UPPER", 1, 1, CaseOfText},
    {u"LOWER", 1, 1, CaseOfText},
    {u"INITCAP", 1, 1, CaseOfText},
    {u"LPAD", 2, 3, Pad},
    {u"RPAD", 2, 3, Pad},
    {u"LTRIM", 1, 2, TrimSide},
    {u"RTRIM", 1, 2, TrimSide},
    {u"REPLACE", 2, 3, Replace},
    {u"TRANSLATE", 3, 3, Translate},
    {u"CONCAT", 2, 2, Concat},
    {u"CHR", 1, 1, Chr},
    {u"TO_CHAR", 1, 3, ToChar},
    {u"TO_NUMBER", 1, 3, ToNumber},
    {u"TO_DATE", 1, 3, ToDate},
    {u"TRUNC", 1, 2, Trunc},
    {u"ROUND", 1, 2, Round},
    {u"MOD", 2, 2, Mod},
    {u"ADD_MONTHS", 2, 2, AddMonths},
    {u"LAST_DAY", 1, 1, LastDay},
    {u"LISTAGG", 1, 2, StringAgg},
    {u"STRAGG3200", 1, 2, StringAgg},
    {u"STRING_AGG", 1, 2, StringAgg},
    {u"BITAND", 2, 2, Bitand},
    {u"REGEXP_REPLACE", 2, 3, RegexpReplace},
    {u"REGEXP_LIKE", 2, 2, RegexpLike},
    {u"RAISE_APPLICATION_ERROR", 2, 3, RaiseApplicationError},
    {u"COUNT", 0, Any, SameNumber},
    {u"SUM", 0, Any, SameNumber},
    {u"AVG", 0, Any, SameNumber},
    {u"ROW_NUMBER", 0, Any, SameNumber},
    {u"RANK", 0, Any, SameNumber},
    {u"DENSE_RANK", 0, Any, SameNumber},
    {u"ABS", 0, Any, SameNumber},
    {u"CEIL", 0, Any, SameNumber},
    {u"FLOOR", 0, Any, SameNumber},
    {u"SIGN", 0, Any, SameNumber},
    {u"SQRT", 0, Any, SameNumber},
    {u"POWER", 0, Any, SameNumber},
    {u"EXP", 0, Any, SameNumber},
    {u"LN", 0, Any, SameNumber},
    {u"LOG", 0, Any, SameNumber},
    {u"ASCII", 0, Any, SameNumber},
    {u"NTILE", 0, Any, SameNumber},
    {u"STDDEV", 0, Any, SameNumber},
    {u"VARIANCE", 0, Any, SameNumber},
    {u"MIN", 1, Any, SameAsFirst},
    {u"MAX", 1, Any, SameAsFirst},
    {u"LAG", 1, Any, SameAsFirst},
    {u"LEAD", 1, Any, SameAsFirst},
    {u"FIRST_VALUE", 1, Any, SameAsFirst},
    {u"LAST_VALUE", 1, Any, SameAsFirst},
    {u"COALESCE", 1, Any, SameAsFirst},
    {u"NULLIF", 1, Any, SameAsFirst},
    {u"MONTHS_BETWEEN", 0, Any, NoCounterpart},
    {u"NEXT_DAY", 0, Any, NoCounterpart},
    {u"SYS_CONTEXT", 0, Any, NoCounterpart},
    {u"USERENV", 0, Any, NoCounterpart},
    {u"SYS_GUID", 0, Any, NoCounterpart},
    {u"REGEXP_SUBSTR", 0, Any, NoCounterpart},
    {u"REGEXP_INSTR", 0, Any, NoCounterpart},
    {u"DUMP", 0, Any, NoCounterpart},
    {u"VSIZE", 0, Any, NoCounterpart},
    {u"NLS_UPPER", 0, Any, NoCounterpart},
    {u"NLS_LOWER", 0, Any, NoCounterpart},
    {u"SOUNDEX", 0, Any, NoCounterpart},
    {u"MEDIAN", 0, Any, NoCounterpart},
    {u"RATIO_TO_REPORT", 0, Any, NoCounterpart},
    {u"WM_CONCAT", 0, Any, NoCounterpart},
    {u"TO_TIMESTAMP", 0, Any, NoCounterpart},
    {u"NEW_TIME", 0, Any, NoCounterpart},
    {u"NUMTODSINTERVAL", 0, Any, NoCounterpart},
    {u"NUMTOYMINTERVAL", 0, Any, NoCounterpart},
    {u"REMAINDER", 0, Any, NoCounterpart},
};

const TBuiltin* FindBuiltin(const QString& upper)
{
    static const QHash<QStringView, const TBuiltin*> index = [] {
        QHash<QStringView, const TBuiltin*> h;
        for (const TBuiltin& b : Builtins)
            h.insert(QStringView(b.Name), &b);
        return h;
    }();
    return index.value(QStringView(upper), nullptr);
}

} // namespace

TStringResult TOraCalls::CallBuiltin(const QString& Upper, const QString& Written, const QList<TStringResult>& Args,
                                     bool Distinct, bool asStatement, bool& Handled)
{
    const TBuiltin* b = FindBuiltin(Upper);
    Handled = b != nullptr;
    if (!b)
        return {};
    TBuiltinCall call{T, Upper, Written, Args, Distinct, asStatement};
    if (Args.size() < b->MinArgs || Args.size() > b->MaxArgs)
        return call.Wrong(u"cu "_s + QString::number(Args.size()) + u" argumente"_s);
    return b->Handler(call);
}

// A value converted to a kind as Oracle converts it implicitly: a number or a
// date to its text, a text to a number or to a date in the sessions' format.
QString TOraExpressions::Converted(const TStringResult& e, TOraType To)
{
    if (To == TOraType::Text && e.CharLength > 0)
        return TextOperand(e);
    if (e.Type == To || e.Type == TOraType::Null || To == TOraType::Unknown || To == TOraType::Null)
        return e.PG;
    switch (To) {
    case TOraType::Text: return TextOperand(e);
    case TOraType::Number:
        if (e.Type == TOraType::Text && !IsQuotedLiteral(e.PG))
            return u"("_s + e.PG + u")::numeric"_s;
        return e.PG;
    case TOraType::Date:
        if (e.Type == TOraType::Text)
            return u"to_timestamp("_s + e.PG + u", '"_s + QString::fromUtf16(OracleDateFormat) + u"')::timestamp(0)"_s;
        return e.PG;
    default: return e.PG;
    }
}

// A value stored into a variable, a column or a result of the type To. A
// text longer than a VARCHAR2(n) or a CHAR(n) is an error in Oracle, where
// PostgreSQL drops the blanks beyond n: a blank just beyond n becomes a
// character the store refuses. A value that cannot end in a blank (a
// number, a date, a constant or a join ending in a character) is stored
// as it is.
QString TOraExpressions::Stored(const TStringResult& e, TOraValueType To)
{
    const QString v = Converted(e, To.Kind);
    const int limit = To.TextLength > 0 ? To.TextLength : To.CharLength;
    const int longest = e.CharLength > 0 ? e.CharLength : e.TextLength;
    if (To.Kind != TOraType::Text || limit <= 0 || (e.Type != TOraType::Text && e.Type != TOraType::Unknown) ||
        (longest > 0 && longest <= limit))
        return v;
    static const QRegularExpression endsInCharacter(u"[^' ]'\\)?$"_s);
    if (e.CharLength == 0 && v.contains(endsInCharacter) && (IsStringLiteral(v) || v.startsWith(QLatin1Char('('))))
        return v;
    // A repetition of a regular expression counts to 255 at most.
    const QString characters = limit <= 255 ? u".{"_s + QString::number(limit) + u"}"_s
                                            : u"(?:.{255}){"_s + QString::number(limit / 255) + u"}.{"_s +
                                                  QString::number(limit % 255) + u"}"_s;
    return u"regexp_replace("_s + v + u", '^("_s + characters + u") ', '\\1?')"_s;
}

TStringResult TOraCalls::CastCall(const TNode& Cast)
{
    const TStringResult value = T.Operand(Child(Cast, u"expression"));
    const QString type = NodeText(ChildPath(Cast, {u"datatype", u"value"}));
    const TOraType to = OraTypeOfName(type);
    TStringResult r(u"( "_s + value.Ora + u" AS "_s + type + u")"_s, QString(), to);
    r.PG = u"( "_s + TOraExpressions(T).Converted(value, to) + u" AS "_s + PgTypeText(type) + u")"_s;
    return r;
}
