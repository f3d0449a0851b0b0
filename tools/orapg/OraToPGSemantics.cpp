#include "tools/orapg/OraToPGSemantics.h"

#include "tools/orapg/OraToPGSupport.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

TOraType OraTypeOfName(const QString& Type)
{
    const QString t = RemoveBlanks(Type).toUpper();
    if (t.contains(QLatin1Char('%')) || t.startsWith(u"INTERVAL"_s))
        return TOraType::Unknown;
    for (const char16_t* text : {u"VARCHAR", u"NVARCHAR", u"CHAR", u"NCHAR", u"CLOB", u"NCLOB", u"LONG", u"STRING"})
        if (t.startsWith(QStringView(text)))
            return TOraType::Text;
    for (const char16_t* number :
         {u"NUMBER", u"NUMERIC", u"INTEGER", u"INT", u"PLS_INTEGER", u"BINARY_INTEGER", u"SMALLINT", u"DECIMAL",
          u"FLOAT", u"REAL", u"BINARY_DOUBLE", u"BINARY_FLOAT", u"NATURAL", u"POSITIVE", u"SIMPLE_INTEGER"})
        if (t.startsWith(QStringView(number)))
            return TOraType::Number;
    if (t.startsWith(u"DATE"_s) || t.startsWith(u"TIMESTAMP"_s))
        return TOraType::Date;
    if (t == u"BOOLEAN"_s)
        return TOraType::Boolean;
    return TOraType::Unknown;
}

// CHAR(5), CHAR(5 BYTE), NCHAR, CHARACTER(2): the blank-padded texts, one
// character long without a length.
static int CharLengthOf(const QString& compactUpper)
{
    if (!compactUpper.startsWith(u"CHAR"_s) && !compactUpper.startsWith(u"NCHAR"_s))
        return 0;
    static const QRegularExpression fixed(u"^N?CHAR(?:ACTER)?(?:\\((\\d+)(?:BYTE|CHAR)?\\))?$"_s);
    const QRegularExpressionMatch m = fixed.match(compactUpper);
    if (!m.hasMatch())
        return 0;
    return m.capturedLength(1) > 0 ? m.captured(1).toInt() : 1;
}

// VARCHAR2(40), VARCHAR2(40 CHAR), NVARCHAR2(10), VARCHAR(5).
static int TextLengthOf(const QString& compactUpper)
{
    static const QRegularExpression varying(u"^N?VARCHAR2?\\((\\d+)(?:BYTE|CHAR)?\\)$"_s);
    const QRegularExpressionMatch m = varying.match(compactUpper);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

TOraValueType OraValueTypeOfName(const QString& Type)
{
    const QString t = RemoveBlanks(Type).toUpper();
    return {OraTypeOfName(Type), CharLengthOf(t), TextLengthOf(t)};
}

TOraValueType OraValueTypeOfPg(const QString& Type)
{
    const QString t = Type.trimmed().toLower();
    if (t.startsWith(u"character varying"_s) || t.startsWith(u"varchar"_s) || t == u"text"_s || t == u"name"_s) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        return {TOraType::Text, 0, open < 0 ? 0 : t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt()};
    }
    if (t.startsWith(u"character"_s) || t.startsWith(u"bpchar"_s) || t.startsWith(u"char"_s)) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        const int length = open < 0 ? 1 : t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt();
        return {TOraType::Text, length};
    }
    for (const char16_t* number : {u"numeric", u"integer", u"bigint", u"smallint", u"real", u"double precision"})
        if (t.startsWith(QStringView(number)))
            return {TOraType::Number, 0};
    if (t.startsWith(u"timestamp"_s) || t == u"date"_s)
        return {TOraType::Date, 0};
    if (t == u"boolean"_s)
        return {TOraType::Boolean, 0};
    return {};
}

namespace {
const QRegularExpression& NumberPattern()
{
    static const QRegularExpression number(u"^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"_s);
    return number;
}
} // namespace

// A sign, digits with one point, an exponent: read without the pattern,
// constants are met all over a tree.
bool IsNumberLiteral(const QString& Text)
{
    const QStringView t = QStringView(Text).trimmed();
    const auto digit = [&t](qsizetype i) { return i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); };
    qsizetype i = 0, digits = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    for (; digit(i); ++i)
        ++digits;
    if (i < t.size() && t[i] == QLatin1Char('.'))
        for (++i; digit(i); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        const qsizetype from = i;
        while (digit(i))
            ++i;
        if (i == from || !OracleNumberText(Text).size())
            return false;
    }
    return i == t.size();
}

QString OracleNumberText(const QString& Text)
{
    const QRegularExpressionMatch m = NumberPattern().match(Text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return {};
    QString digits = m.captured(2) + m.captured(3);
    // The decimal point's place counted from the left of the digits.
    qsizetype point = m.capturedLength(2);
    if (m.capturedLength(4) > 0) {
        bool ok = false;
        const int exponent = m.captured(4).toInt(&ok);
        if (!ok || exponent > 1000 || exponent < -1000)
            return {};
        point += exponent;
    }
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    QString whole = digits.left(point), fraction = digits.mid(point);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return u"0"_s;
    QString text = whole;
    if (!fraction.isEmpty())
        text += u"."_s + fraction;
    return (m.captured(1) == u"-"_s ? u"-"_s : QString()) + text;
}

QString QuotedText(const QString& Text)
{
    QString s = Text;
    return u"'"_s + s.replace(u"'"_s, u"''"_s) + u"'"_s;
}

namespace {

// No trailing zeros, no zero before the point: 0.50 is ".5".
QString NumberText(const QString& x)
{
    return u"regexp_replace(trim_scale("_s + x + u")::text, '^(-?)0\\.', '\\1.')"_s;
}

QString DateText(const QString& x)
{
    return u"to_char("_s + x + u", '"_s + QString::fromUtf16(OracleDateFormat) + u"')"_s;
}

} // namespace

QString OracleTextOf(const QString& X, TOraType Type)
{
    switch (Type) {
    case TOraType::Text: return X;
    case TOraType::Null: return u"NULL"_s;
    case TOraType::Number: return NumberText(X);
    case TOraType::Date: return DateText(X);
    case TOraType::Boolean: return {};
    case TOraType::Unknown: break;
    }
    // Any type has a text form; the number and date branches read the value
    // back from it, so that every branch is valid whatever X is. format()
    // is no constant: the server cannot work a branch not taken out ahead,
    // and fail on a text that is no number. It makes NULL the empty text,
    // which no number reads: NULL is tested first. A CHAR keeps its blanks
    // in format()'s text, which a cast to text drops.
    const QString type = u"pg_typeof("_s + X + u")::text ~ '^("_s;
    const QString text = u"format('%s', "_s + X + u")"_s;
    return u"CASE WHEN "_s + X + u" IS NULL THEN NULL WHEN "_s + type +
           u"numeric|integer|bigint|smallint|real|double)' THEN "_s + NumberText(text + u"::numeric"_s) + u" WHEN "_s +
           type + u"timestamp|date)' THEN "_s + DateText(text + u"::timestamp"_s) + u" WHEN "_s + type +
           u"character)$' THEN "_s + text + u" ELSE "_s + X + u"::text END"_s;
}

namespace {
// Oracle's codes and messages of the errors PostgreSQL names by their
// SQLSTATE (ZV502: a value a procedural statement could not convert or
// keep); without a message SQLERRM stands in for Oracle's.
struct TOraError {
    const char* State;
    int Code;
    const char* Text;
};
constexpr TOraError kOraErrors[] = {
    {"P0002", 100, "ORA-01403: no data found"},
    {"P0003", -1422, "ORA-01422: exact fetch returns more than requested number of rows"},
    {"22012", -1476, "ORA-01476: divisor is equal to zero"},
    {"23505", -1, nullptr},
    {"ZV502", -6502, "ORA-06502: PL/SQL: numeric or value error"},
    {"22P02", -1722, "ORA-01722: invalid number"},
    {"22001", -12899, nullptr},
    {"22003", -1438, "ORA-01438: value larger than specified precision allowed for this column"},
    {"23502", -1400, nullptr},
    {"23503", -2291, nullptr},
    {"23514", -2290, nullptr},
    {"20000", -6592, "ORA-06592: CASE not found while executing CASE statement"},
};
} // namespace

// An error of RAISE_APPLICATION_ERROR keeps its number in the SQLSTATE ZRnnn.
QString OracleErrorCode(bool InHandler)
{
    if (!InHandler)
        return u"0"_s;
    QString cases;
    for (const TOraError& e : kOraErrors)
        cases += u"WHEN '"_s + QLatin1String(e.State) + u"' THEN "_s + QString::number(e.Code) + u" "_s;
    return u"CASE WHEN SQLSTATE LIKE 'ZR%' THEN -20000 - substr(SQLSTATE, 3)::int ELSE CASE SQLSTATE "_s + cases +
           u"END END"_s;
}

// Oracle's texts name a constraint as SCHEMA.NAME and a column as
// "SCHEMA"."TABLE"."COLUMN", in the upper case of Oracle's names; the
// server gives no column for a value too long, and one state for both
// sides of a foreign key (Oracle's ORA-02292 when a parent row with
// children goes), so those texts say less than Oracle's.
QString OracleErrorText(bool InHandler, const QString& Kept)
{
    if (!InHandler)
        return u"'ORA-0000: normal, successful completion'"_s;
    const auto part = [&Kept](int i) {
        return u"upper(coalesce("_s + Kept + u"["_s + QString::number(i) + u"], ''))"_s;
    };
    const QString constraint = u"' || "_s + part(6) + u" || '.' || "_s + part(3) + u" || '"_s;
    const QString column =
        u"\"' || "_s + part(6) + u" || '\".\"' || "_s + part(4) + u" || '\".\"' || "_s + part(5) + u" || '\""_s;
    const std::pair<const char*, QString> named[] = {
        {"23505", u"ORA-00001: unique constraint ("_s + constraint + u") violated"_s},
        {"23502", u"ORA-01400: cannot insert NULL into ("_s + column + u")"_s},
        {"23503", u"ORA-02291: integrity constraint ("_s + constraint + u") violated - parent key not found"_s},
        {"23514", u"ORA-02290: check constraint ("_s + constraint + u") violated"_s},
        {"22001", u"ORA-12899: value too large for column"_s},
    };
    QString cases;
    for (const TOraError& e : kOraErrors)
        if (e.Text)
            cases += u"WHEN '"_s + QLatin1String(e.State) + u"' THEN '"_s + QLatin1String(e.Text) + u"' "_s;
    if (!Kept.isEmpty())
        for (const auto& [state, text] : named)
            cases += u"WHEN '"_s + QLatin1String(state) + u"' THEN '"_s + text + u"' "_s;
    return u"CASE WHEN SQLSTATE LIKE 'ZR%' THEN 'ORA-20' || substr(SQLSTATE, 3) || ': ' || SQLERRM ELSE CASE SQLSTATE "_s +
           cases + u"ELSE SQLERRM END END"_s;
}

const QStringList& KeptErrorVariables()
{
    static const QStringList names = {u"zqe_err_con"_s, u"zqe_err_tab"_s, u"zqe_err_col"_s, u"zqe_err_sch"_s};
    return names;
}

// Written after every statement of a try region: the fixed parts are made
// once and the text in one piece.
QString KeepError(const QString& Kept, const QString& Code)
{
    static const QString head = [] {
        const QStringList& v = KeptErrorVariables();
        return u"GET STACKED DIAGNOSTICS "_s + v[0] + u" = CONSTRAINT_NAME, "_s + v[1] + u" = TABLE_NAME, "_s + v[2] +
               u" = COLUMN_NAME, "_s + v[3] + u" = SCHEMA_NAME; "_s;
    }();
    static const QString tail = u", SQLERRM, "_s + KeptErrorVariables().join(u", "_s) + u"];"_s;
    const QLatin1String array(" := ARRAY[");
    QString s;
    s.reserve(head.size() + Kept.size() + array.size() + Code.size() + tail.size());
    s.append(head).append(Kept).append(array).append(Code).append(tail);
    return s;
}

QString RaiseKeptError(const QString& Kept)
{
    const auto part = [&Kept](int i) { return u"coalesce("_s + Kept + u"["_s + QString::number(i) + u"], '')"_s; };
    return u"RAISE EXCEPTION USING ERRCODE = "_s + Kept + u"[1], MESSAGE = "_s + Kept + u"[2], CONSTRAINT = "_s +
           part(3) + u", TABLE = "_s + part(4) + u", COLUMN = "_s + part(5) + u", SCHEMA = "_s + part(6) + u";"_s;
}
