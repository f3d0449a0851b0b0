// Oracle's built-in functions where PostgreSQL names, shapes or means them
// otherwise: NULL and the empty text, a value's text, dates, and the
// functions PostgreSQL lacks. What cannot be said in PostgreSQL is left to
// translate by hand.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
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

// The parts of a date an Oracle date format reads.
struct TDateParts {
    bool Year = false, Month = false, Day = false, TwoDigitYear = false, Other = false;
};

TDateParts DateParts(const QString& format)
{
    TDateParts p;
    QString f = format.toUpper();
    // Quoted text in a format is literal.
    static const QRegularExpression quoted(u"\"[^\"]*\""_s);
    f.remove(quoted);
    static const QRegularExpression token(u"SYYYY|YYYY|RRRR|YYY|YEAR|YY|RR|Y|MONTH|MON|MM|RM|DDD|DD|J|HH24|HH12|HH|MI|"
                                          "SSSSS|SS|AM|PM|A\\.M\\.|P\\.M\\.|FX|FM|[A-Z]+"_s);
    for (QRegularExpressionMatchIterator i = token.globalMatch(f); i.hasNext();) {
        const QString t = i.next().captured();
        if (t == u"SYYYY"_s || t == u"YYYY"_s || t == u"RRRR"_s || t == u"YEAR"_s)
            p.Year = true;
        else if (t == u"YYY"_s || t == u"YY"_s || t == u"RR"_s || t == u"Y"_s)
            p.Year = p.TwoDigitYear = true;
        else if (t == u"MONTH"_s || t == u"MON"_s || t == u"MM"_s || t == u"RM"_s)
            p.Month = true;
        else if (t == u"DD"_s)
            p.Day = true;
        else if (t == u"DDD"_s)
            p.Day = p.Month = true;
        else if (t == u"J"_s)
            p.Year = p.Month = p.Day = true;
        else if (!(t == u"HH24"_s || t == u"HH12"_s || t == u"HH"_s || t == u"MI"_s || t == u"SS"_s ||
                   t == u"SSSSS"_s || t == u"AM"_s || t == u"PM"_s || t == u"A.M."_s || t == u"P.M."_s ||
                   t == u"FX"_s || t == u"FM"_s))
            p.Other = true;
    }
    return p;
}

bool AnyNull(const QList<TStringResult>& args)
{
    return std::any_of(args.begin(), args.end(), [](const TStringResult& a) { return a.Type == TOraType::Null; });
}

} // namespace

// An Oracle type name as PostgreSQL knows it, precision and length kept;
// a DATE holds the time of day.
static QString PgTypeText(const QString& type)
{
    if (type.trimmed().compare(u"DATE"_s, Qt::CaseInsensitive) == 0)
        return u"timestamp(0)"_s;
    QString t = type;
    t.replace(u"VARCHAR2"_s, u"VARCHAR"_s, Qt::CaseInsensitive);
    t.replace(u"NUMBER"_s, u"NUMERIC"_s, Qt::CaseInsensitive);
    return t;
}

// A value converted to a kind as Oracle converts it implicitly: a number or a
// date to its text, a text to a number or to a date in the sessions' format.
QString TOracleToPostGre::Converted(const TStringResult& e, TOraType To)
{
    if (e.Type == To || e.Type == TOraType::Null || To == TOraType::Unknown || To == TOraType::Null)
        return e.PG;
    switch (To) {
    case TOraType::Text: return e.Type == TOraType::Unknown ? e.PG : TextOperand(e);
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

// A value stored into a variable of the kind To: one of unknown kind stored
// into a text is Oracle's text of it (a number with its scale would keep
// its zeros otherwise).
QString TOracleToPostGre::Stored(const TStringResult& e, TOraType To)
{
    if (To == TOraType::Text && e.Type == TOraType::Unknown)
        return TextOperand(e);
    return Converted(e, To);
}

TOraType TOracleToPostGre::AggregateType(const QString& Upper, const QList<TStringResult>& Args)
{
    static const QStringList numbers = {u"COUNT"_s,      u"SUM"_s,   u"AVG"_s,    u"ROW_NUMBER"_s, u"RANK"_s,
                                        u"DENSE_RANK"_s, u"ABS"_s,   u"CEIL"_s,   u"FLOOR"_s,      u"SIGN"_s,
                                        u"SQRT"_s,       u"POWER"_s, u"EXP"_s,    u"LN"_s,         u"LOG"_s,
                                        u"ASCII"_s,      u"NTILE"_s, u"STDDEV"_s, u"VARIANCE"_s,   u"BITAND"_s};
    if (numbers.contains(Upper))
        return TOraType::Number;
    static const QStringList sameAsFirst = {u"MIN"_s,         u"MAX"_s,        u"LAG"_s,      u"LEAD"_s,
                                            u"FIRST_VALUE"_s, u"LAST_VALUE"_s, u"COALESCE"_s, u"NULLIF"_s};
    if (sameAsFirst.contains(Upper) && !Args.isEmpty())
        return Args[0].Type;
    return TOraType::Unknown;
}

TStringResult TOracleToPostGre::CastCall(const TNode& Cast)
{
    const TStringResult value = Operand(Child(Cast, u"expression"));
    const QString type = NodeText(ChildPath(Cast, {u"datatype", u"value"}));
    const TOraType to = OraTypeOfName(type);
    TStringResult r(u"( "_s + value.Ora + u" AS "_s + type + u")"_s, QString(), to);
    r.PG = u"( "_s + Converted(value, to) + u" AS "_s + PgTypeText(type) + u")"_s;
    return r;
}

// Null when Handled stays false: the call is an ordinary one.
TStringResult TOracleToPostGre::BuiltinCall(const QString& Upper, const QList<TStringResult>& Args, bool Distinct,
                                            bool& Handled)
{
    Handled = true;
    const qsizetype n = Args.size();
    auto pg = [&](qsizetype i) { return Args[i].PG; };
    auto text = [&](qsizetype i) { return Converted(Args[i], TOraType::Text); };
    auto result = [](const QString& p, TOraType t) { return TStringResult(QString(), p, t); };
    auto wrong = [&](const QString& why) {
        Untranslatable(Upper + u" "_s + why);
        return TStringResult();
    };
    // Oracle has no empty text: a text function that gives one gives NULL.
    auto nonEmpty = [](const QString& p) { return u"nullif("_s + p + u", '')"_s; };

    if (Upper == u"NVL"_s && n == 2) {
        const TOraType t = Args[0].Type == TOraType::Null ? Args[1].Type : Args[0].Type;
        return result(u"COALESCE("_s + pg(0) + u", "_s + Converted(Args[1], t) + u")"_s, t);
    }
    if (Upper == u"NVL2"_s && n == 3) {
        const TOraType t = Args[1].Type == TOraType::Null ? Args[2].Type : Args[1].Type;
        return result(u"CASE WHEN "_s + pg(0) + u" IS NOT NULL THEN "_s + pg(1) + u" ELSE "_s + Converted(Args[2], t) +
                          u" END"_s,
                      t);
    }
    if (Upper == u"DECODE"_s) {
        if (n < 3)
            return wrong(u"cu mai putin de trei argumente"_s);
        return Decode(Args);
    }
    if ((Upper == u"GREATEST"_s || Upper == u"LEAST"_s) && n >= 1) {
        // NULL as soon as one argument is NULL; the others converted to the
        // kind of the first.
        const TOraType t = Args[0].Type;
        QStringList values;
        for (qsizetype i = 0; i < n; ++i)
            values.append(i == 0 ? pg(0) : Converted(Args[i], t));
        if (AnyNull(Args))
            return result(u"NULL"_s, t);
        return result(Bound(values,
                            [&](const QStringList& v) {
                                return u"CASE WHEN num_nulls("_s + v.join(u", "_s) + u") > 0 THEN NULL ELSE "_s +
                                       Upper + u"("_s + v.join(u", "_s) + u") END"_s;
                            }),
                      t);
    }
    if (Upper == u"SUBSTR"_s && (n == 2 || n == 3))
        return result(nonEmpty(Substr(text(0), Args[1], n == 3 ? &Args[2] : nullptr)), TOraType::Text);
    if (Upper == u"INSTR"_s && n >= 2) {
        qlonglong start = 1, occurrence = 1;
        if ((n >= 3 && (!WholeLiteral(Args[2], start) || start != 1)) ||
            (n == 4 && (!WholeLiteral(Args[3], occurrence) || occurrence != 1)))
            return wrong(u"cu pozitie sau aparitie"_s);
        return result(u"strpos("_s + text(0) + u", "_s + text(1) + u")"_s, TOraType::Number);
    }
    if (Upper == u"LENGTH"_s && n == 1)
        return result(u"length("_s + text(0) + u")"_s, TOraType::Number);
    if ((Upper == u"UPPER"_s || Upper == u"LOWER"_s || Upper == u"INITCAP"_s) && n == 1)
        return result(Upper + u"("_s + text(0) + u")"_s, TOraType::Text);
    if ((Upper == u"LPAD"_s || Upper == u"RPAD"_s) && (n == 2 || n == 3)) {
        // A length below 1 gives NULL, as does a NULL pad.
        const QString call =
            Bound({text(0), WholeNumber(Args[1]), n == 3 ? text(2) : u"' '"_s}, [&](const QStringList& v) {
                return u"CASE WHEN "_s + v[1] + u" >= 1 THEN "_s + Upper + u"("_s + v[0] + u", "_s + v[1] + u", "_s +
                       v[2] + u") END"_s;
            });
        return result(nonEmpty(call), TOraType::Text);
    }
    if ((Upper == u"LTRIM"_s || Upper == u"RTRIM"_s) && (n == 1 || n == 2))
        return result(nonEmpty(Upper + u"("_s + text(0) + (n == 2 ? u", "_s + text(1) : QString()) + u")"_s),
                      TOraType::Text);
    if (Upper == u"REPLACE"_s && (n == 2 || n == 3)) {
        // A NULL to look for leaves the text; a NULL to put removes it.
        return result(nonEmpty(u"replace("_s + text(0) + u", coalesce("_s + text(1) + u", ''), coalesce("_s +
                               (n == 3 ? text(2) : u"NULL"_s) + u", ''))"_s),
                      TOraType::Text);
    }
    if (Upper == u"TRANSLATE"_s && n == 3)
        return result(nonEmpty(u"translate("_s + text(0) + u", "_s + text(1) + u", "_s + text(2) + u")"_s),
                      TOraType::Text);
    if (Upper == u"CONCAT"_s && n == 2) {
        QStringList parts;
        for (qsizetype i = 0; i < 2; ++i)
            if (Args[i].Type != TOraType::Null)
                parts.append(u"coalesce("_s + TextOperand(Args[i]) + u", '')"_s);
        return result(parts.isEmpty() ? u"NULL"_s : nonEmpty(parts.join(u" || "_s)), TOraType::Text);
    }
    if (Upper == u"CHR"_s && n == 1)
        return result(u"chr("_s + WholeNumber(Args[0]) + u")"_s, TOraType::Text);
    if (Upper == u"TO_CHAR"_s) {
        if (n == 1)
            return result(TextOperand(Args[0]), TOraType::Text);
        if (n == 2 && Args[0].Type == TOraType::Text)
            return wrong(u"al unui text"_s);
        if (n == 2)
            return result(u"to_char("_s + pg(0) + u", "_s + pg(1) + u")"_s, TOraType::Text);
        return wrong(u"cu parametri NLS"_s);
    }
    if (Upper == u"TO_NUMBER"_s) {
        if (n != 1)
            return wrong(u"cu format"_s);
        return result((IsSimpleOperand(pg(0)) ? pg(0) : u"("_s + pg(0) + u")"_s) + u"::numeric"_s, TOraType::Number);
    }
    if (Upper == u"TO_DATE"_s && (n == 1 || n == 2)) {
        if (n == 2 && Args[1].Type == TOraType::Null)
            return result(u"NULL"_s, TOraType::Date);
        const QString format = n == 2 ? LiteralText(pg(1)) : QString::fromUtf16(OracleDateFormat);
        if (format.isEmpty())
            return wrong(u"cu format necunoscut la traducere"_s);
        return ToDate(text(0), format);
    }
    if (Upper == u"TRUNC"_s && (n == 1 || n == 2)) {
        const bool dateFormat = n == 2 && Args[1].Type == TOraType::Text;
        if (Args[0].Type == TOraType::Date || dateFormat) {
            const QString unit = n == 1 ? u"day"_s : TruncUnit(LiteralText(pg(1)));
            if (unit.isEmpty())
                return wrong(u"cu formatul "_s + pg(1));
            return result(u"date_trunc('"_s + unit + u"', "_s + pg(0) + u")::timestamp(0)"_s, TOraType::Date);
        }
        return result(u"trunc("_s + pg(0) + (n == 2 ? u", "_s + WholeNumber(Args[1]) : QString()) + u")"_s,
                      TOraType::Number);
    }
    if (Upper == u"ROUND"_s && (n == 1 || n == 2)) {
        if (Args[0].Type == TOraType::Date || (n == 2 && Args[1].Type == TOraType::Text))
            return wrong(u"al unei date"_s);
        return result(u"ROUND(("_s + pg(0) + u")::numeric"_s + (n == 2 ? u", "_s + WholeNumber(Args[1]) : QString()) +
                          u")"_s,
                      TOraType::Number);
    }
    if (Upper == u"MOD"_s && n == 2) {
        // Oracle's MOD by zero is the dividend.
        return result(Bound({pg(0), pg(1)},
                            [](const QStringList& v) {
                                return u"CASE WHEN "_s + v[1] + u" = 0 THEN "_s + v[0] + u" ELSE mod("_s + v[0] +
                                       u", "_s + v[1] + u") END"_s;
                            }),
                      TOraType::Number);
    }
    if (Upper == u"ADD_MONTHS"_s && n == 2) {
        // The last day of a month gives the last day of the month reached.
        return result(Bound({pg(0), WholeNumber(Args[1])},
                            [](const QStringList& v) {
                                return u"(CASE WHEN "_s + v[0] + u"::date = (date_trunc('month', "_s + v[0] +
                                       u") + interval '1 month - 1 day')::date THEN date_trunc('month', "_s + v[0] +
                                       u") + ("_s + v[1] + u" + 1) * interval '1 month' - interval '1 day' + ("_s +
                                       v[0] + u" - date_trunc('day', "_s + v[0] + u")) ELSE "_s + v[0] + u" + "_s +
                                       v[1] + u" * interval '1 month' END)::timestamp(0)"_s;
                            }),
                      TOraType::Date);
    }
    if (Upper == u"LAST_DAY"_s && n == 1) {
        return result(Bound({pg(0)},
                            [](const QStringList& v) {
                                return u"(date_trunc('month', "_s + v[0] + u") + interval '1 month - 1 day' + ("_s +
                                       v[0] + u" - date_trunc('day', "_s + v[0] + u")))::timestamp(0)"_s;
                            }),
                      TOraType::Date);
    }
    if (Upper == u"LISTAGG"_s || Upper == u"STRAGG3200"_s || Upper == u"STRING_AGG"_s) {
        if (n < 1 || n > 2)
            return wrong(u"cu "_s + QString::number(n) + u" argumente"_s);
        // Numbers are joined as Oracle writes them; LISTAGG without a
        // separator joins without one, the others with a comma.
        const QString separator = n == 2 ? pg(1) : Upper == u"LISTAGG"_s ? u"''"_s : u"','"_s;
        return result(u"STRING_AGG("_s + (Distinct ? u"DISTINCT "_s : QString()) + TextOperand(Args[0]) + u", "_s +
                          separator + u")"_s,
                      TOraType::Text);
    }
    if (Upper == u"BITAND"_s && n == 2)
        return result(u"(CAST("_s + pg(0) + u" AS INTEGER) & "_s + pg(1) + u")"_s, TOraType::Number);
    if (Upper == u"REGEXP_REPLACE"_s && (n == 2 || n == 3)) {
        // Oracle replaces every match.
        return result(nonEmpty(u"regexp_replace("_s + text(0) + u", "_s + text(1) + u", coalesce("_s +
                               (n == 3 ? text(2) : u"NULL"_s) + u", ''), 'g')"_s),
                      TOraType::Text);
    }
    if (Upper == u"REGEXP_LIKE"_s && n == 2)
        return result(u"("_s + text(0) + u" ~ "_s + text(1) + u")"_s, TOraType::Boolean);
    static const QStringList absent = {
        u"MONTHS_BETWEEN"_s, u"NEXT_DAY"_s,        u"SYS_CONTEXT"_s,    u"USERENV"_s,
        u"SYS_GUID"_s,       u"REGEXP_SUBSTR"_s,   u"REGEXP_INSTR"_s,   u"DUMP"_s,
        u"VSIZE"_s,          u"NLS_UPPER"_s,       u"NLS_LOWER"_s,      u"SOUNDEX"_s,
        u"MEDIAN"_s,         u"RATIO_TO_REPORT"_s, u"WM_CONCAT"_s,      u"TO_TIMESTAMP"_s,
        u"NEW_TIME"_s,       u"NUMTODSINTERVAL"_s, u"NUMTOYMINTERVAL"_s};
    static const QStringList shaped = {
        u"NVL"_s,        u"NVL2"_s,     u"GREATEST"_s, u"LEAST"_s,          u"SUBSTR"_s,     u"LENGTH"_s, u"UPPER"_s,
        u"LOWER"_s,      u"INITCAP"_s,  u"LPAD"_s,     u"RPAD"_s,           u"LTRIM"_s,      u"RTRIM"_s,  u"REPLACE"_s,
        u"TRANSLATE"_s,  u"CONCAT"_s,   u"CHR"_s,      u"TO_DATE"_s,        u"TRUNC"_s,      u"ROUND"_s,  u"MOD"_s,
        u"ADD_MONTHS"_s, u"LAST_DAY"_s, u"BITAND"_s,   u"REGEXP_REPLACE"_s, u"REGEXP_LIKE"_s};
    if (absent.contains(Upper))
        return wrong(u"nu are pereche in PostgreSQL"_s);
    if (shaped.contains(Upper))
        return wrong(u"cu "_s + QString::number(n) + u" argumente"_s);
    Handled = false;
    return {};
}

// DECODE(x, s1, r1, ..., default): x equals a search also when both are
// NULL; x and the searches compare as the kind of the first search, and the
// results are of the kind of the first result (text when that is NULL).
TStringResult TOracleToPostGre::Decode(const QList<TStringResult>& Args)
{
    const qsizetype n = Args.size();
    TOraType resultType = Args[2].Type == TOraType::Null ? TOraType::Text : Args[2].Type;
    const TOraType searchType = Args[1].Type == TOraType::Null ? Args[0].Type : Args[1].Type;
    const QString x = Converted(Args[0], searchType);
    bool literalSearches = true;
    for (qsizetype i = 1; i + 1 < n; i += 2) {
        const TStringResult& s = Args[i];
        if (!(IsQuotedLiteral(s.PG) || (s.Type == TOraType::Number && IsNumberLiteral(s.PG))))
            literalSearches = false;
    }
    auto branches = [&](const QString& value, bool simple) {
        QString text = u"CASE "_s + (simple ? value + u" "_s : QString());
        for (qsizetype i = 1; i + 1 < n; i += 2) {
            const QString search = Converted(Args[i], searchType);
            const QString when = simple                           ? search
                                 : Args[i].Type == TOraType::Null ? value + u" IS NULL"_s
                                                                  : value + u" IS NOT DISTINCT FROM "_s + search;
            text += u"WHEN "_s + when + u" THEN "_s + Converted(Args[i + 1], resultType) + u" "_s;
        }
        if (n % 2 == 0)
            text += u"ELSE "_s + Converted(Args[n - 1], resultType) + u" "_s;
        return text + u"END"_s;
    };
    // Searches that are constants other than NULL: x is read once, and
    // "=" finds what DECODE finds.
    const QString pg =
        literalSearches ? branches(x, true) : Bound({x}, [&](const QStringList& v) { return branches(v[0], false); });
    return TStringResult(QString(), pg, resultType);
}

// SUBSTR(s, p[, l]): a position below 0 counts from the end (NULL when it
// is before the start), 0 is 1, fractions are cut, a length below 1 gives
// NULL.
QString TOracleToPostGre::Substr(const QString& S, const TStringResult& P, const TStringResult* L)
{
    qlonglong p = 0, l = 0;
    const bool literalLength = L && WholeLiteral(*L, l);
    if (literalLength && l < 1)
        return u"NULL"_s;
    QStringList values = {S, WholeNumber(P)};
    if (L && !literalLength)
        values.append(WholeNumber(*L));
    return Bound(values, [&](const QStringList& v) {
        const QString length = !L ? QString() : literalLength ? u", "_s + QString::number(l) : u", "_s + v[2];
        QString text;
        if (WholeLiteral(P, p) && p >= 0) {
            text = u"substr("_s + v[0] + u", "_s + QString::number(qMax(p, 1LL)) + length + u")"_s;
        } else if (WholeLiteral(P, p)) {
            text = u"CASE WHEN length("_s + v[0] + u") >= "_s + QString::number(-p) + u" THEN substr("_s + v[0] +
                   u", length("_s + v[0] + u") - "_s + QString::number(-p - 1) + length + u") END"_s;
        } else {
            text = u"CASE WHEN "_s + v[1] + u" > 0 THEN substr("_s + v[0] + u", "_s + v[1] + length + u") WHEN "_s +
                   v[1] + u" = 0 THEN substr("_s + v[0] + u", 1"_s + length + u") WHEN length("_s + v[0] + u") >= -"_s +
                   v[1] + u" THEN substr("_s + v[0] + u", length("_s + v[0] + u") + "_s + v[1] + u" + 1"_s + length +
                   u") END"_s;
        }
        if (L && !literalLength)
            text = u"CASE WHEN "_s + v[2] + u" >= 1 THEN "_s + text + u" END"_s;
        return text;
    });
}

// TO_DATE with a format known here: the parts the format leaves out are
// Oracle's: the current year and month, the first day, midnight.
TStringResult TOracleToPostGre::ToDate(const QString& S, const QString& Format)
{
    const TDateParts parts = DateParts(Format);
    if (parts.TwoDigitYear || parts.Other) {
        Untranslatable(u"TO_DATE cu formatul '"_s + Format + u"'"_s);
        return {};
    }
    const QString parsed = u"to_timestamp("_s + S + u", "_s + QuotedText(Format) + u")"_s;
    if (parts.Year && parts.Month && parts.Day)
        return TStringResult(QString(), parsed + u"::timestamp(0)"_s, TOraType::Date);
    auto part = [&](bool present, const QString& field, const QString& otherwise) {
        return present ? u"extract("_s + field + u" from zqe_d)::int"_s : otherwise;
    };
    const QString pg = u"(SELECT make_timestamp("_s +
                       part(parts.Year, u"year"_s, u"extract(year from LOCALTIMESTAMP)::int"_s) + u", "_s +
                       part(parts.Month, u"month"_s, u"extract(month from LOCALTIMESTAMP)::int"_s) + u", "_s +
                       part(parts.Day, u"day"_s, u"1"_s) +
                       u", extract(hour from zqe_d)::int, extract(minute from zqe_d)::int, extract(second from zqe_d))"
                       "::timestamp(0) FROM (SELECT "_s +
                       parsed + u" AS zqe_d) zqe_t WHERE zqe_d IS NOT NULL)"_s;
    return TStringResult(QString(), pg, TOraType::Date);
}

// The error keeps its number in its SQLSTATE (ZR and the last three digits),
// which SQLCODE gives back.
QString TOracleToPostGre::RaiseApplicationError(const QList<TStringResult>& Args, bool asStatement)
{
    qlonglong code = 0;
    if (!asStatement || Args.size() < 2 || Args.size() > 3 || !WholeLiteral(Args[0], code) || code > -20000 ||
        code < -20999) {
        Untranslatable(u"RAISE_APPLICATION_ERROR"_s);
        return {};
    }
    return u"RAISE EXCEPTION USING ERRCODE = 'ZR"_s +
           QString::number(-code - 20000).rightJustified(3, QLatin1Char('0')) + u"', MESSAGE = "_s +
           Converted(Args[1], TOraType::Text);
}
