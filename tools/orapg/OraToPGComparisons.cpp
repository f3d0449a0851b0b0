// Simple comparisons, values of different kinds compared as Oracle converts
// them, and parenthesised expressions. ROWNUM tests are the query's (a
// LIMIT) or untranslatable.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// A text constant: Oracle's constants are CHAR, compared blank-padded with
// a CHAR or another constant.
bool IsTextLiteral(const TStringResult& e) { return e.Type == TOraType::Text && IsStringLiteral(e.PG); }

// A text constant that may be a date: PostgreSQL would read it by its own
// date style, Oracle by the sessions' format.
bool MayBeDate(const TStringResult& e)
{
    static const QRegularExpression date(u"^\\s*\\d{1,4}[./-]\\d{1,2}([./-]\\d{1,4})?(\\s.*)?$"_s);
    return IsTextLiteral(e) && StringLiteralText(e.PG).contains(date);
}

} // namespace

// Values of different kinds compare as Oracle converts them: a text (or a
// value of unknown kind) with a number as numbers, a text with a date as a
// date in the sessions' format. A CHAR compares with a CHAR or a text
// constant without its trailing blanks, with any other text with them; so
// do two text constants. A value of unknown kind met with anything but a
// number or NULL may be a CHAR, a text or a date, each comparing otherwise:
// the comparison is left to translate by hand.
void TOraExpressions::CompareAsOracle(TStringResult& Left, TStringResult& Right)
{
    FlagUnknownComparison(Left, Right);
    auto asNumber = [](const TStringResult& e) {
        return IsStringLiteral(e.PG) ? e.PG : u"("_s + e.PG + u")::numeric"_s;
    };
    auto asDate = [](const TStringResult& e) {
        return u"to_timestamp("_s + e.PG + u", '"_s + QString::fromUtf16(OracleDateFormat) + u"')::timestamp(0)"_s;
    };
    const bool leftText = Left.Type == TOraType::Text || Left.Type == TOraType::Unknown;
    const bool rightText = Right.Type == TOraType::Text || Right.Type == TOraType::Unknown;
    if (leftText && Right.Type == TOraType::Number) {
        Left.PG = asNumber(Left);
    } else if (Left.Type == TOraType::Number && rightText) {
        Right.PG = asNumber(Right);
    } else if (Left.Type == TOraType::Date && Right.Type == TOraType::Text) {
        Right.PG = asDate(Right);
    } else if (Left.Type == TOraType::Text && Right.Type == TOraType::Date) {
        Left.PG = asDate(Left);
    } else if (Left.CharLength > 0 || Right.CharLength > 0 || (IsTextLiteral(Left) && IsTextLiteral(Right))) {
        const bool padded =
            (Left.CharLength > 0 || IsTextLiteral(Left)) && (Right.CharLength > 0 || IsTextLiteral(Right));
        Left.PG = padded ? u"rtrim("_s + Left.PG + u")"_s : Converted(Left, TOraType::Text);
        Right.PG = padded ? u"rtrim("_s + Right.PG + u")"_s : Converted(Right, TOraType::Text);
    }
}

void TOraExpressions::FlagUnknownComparison(const TStringResult& A, const TStringResult& B)
{
    if (A.Type != TOraType::Unknown && B.Type != TOraType::Unknown)
        return;
    const TStringResult& other = A.Type == TOraType::Unknown ? B : A;
    if (other.Type == TOraType::Unknown || other.Type == TOraType::Date ||
        (other.Type == TOraType::Text && (!IsTextLiteral(other) || MayBeDate(other))))
        T.Untranslatable(u"comparatie cu o valoare de tip necunoscut"_s);
}

TStringResult TOraExpressions::GetComparareSimpla(const TNode& aNode)
{
    TStringResult r;
    const TNode comparison = Child(aNode, u"comparison_expr");
    if (comparison.isNull())
        return r;
    const QString op = NodeAttribute(comparison, u"type");
    TStringResult left = T.Operand(Child(comparison, u"first_expr"));
    TStringResult right = T.Operand(Child(comparison, u"second_expr"));
    // A constant read through this package function is text: a number
    // compared with it must be text too.
    const bool quoting = left.PG.contains(u"SELECT PKG_CATEGCONST_GETVALCONSTANTA.ZQE_RESULT"_s, Qt::CaseInsensitive);
    const QString leftOra = left.Ora, rightOra = right.Ora;
    if (quoting && IsInt32Text(right.PG)) {
        right.PG = u"'"_s + right.PG + u"'"_s;
    } else if (quoting && IsNumberLiteral(right.PG)) {
        // Oracle compares a text with a number as numbers: 0.50 = 0.5.
        left.PG = u"("_s + Trim(left.PG) + u")::numeric"_s;
    } else {
        if (quoting)
            left.Type = TOraType::Text;
        CompareAsOracle(left, right);
    }
    r.Ora = u" "_s + leftOra + u" "_s + op + u" "_s + rightOra;
    r.PG = u" "_s + left.PG + u" "_s + op + u" "_s + right.PG;
    r.Type = TOraType::Boolean;
    return r;
}

// An empty pair of parentheses is refused where "( " and ") " alone would
// be written: PostgreSQL would read them as nothing, or refuse the text.
TStringResult TOraExpressions::GetExpresieIntreparanteze(const TNode& aNode, bool isUpdateSet)
{
    const TNode parenthesis = Child(aNode, u"parenthesis_expr"_s);
    if (parenthesis.isNull())
        return {};
    TStringResult r = TStringResult::Both(u"( "_s);
    const TStringResult inner = T.GetExpression(Child(parenthesis, u"first_expr"), isUpdateSet);
    if (inner.Ora.isEmpty())
        T.Untranslatable(u"paranteze goale"_s);
    r += u" "_s + inner + u") "_s;
    r.Type = inner.Type;
    r.CharLength = inner.CharLength;
    return r;
}
