// Simple comparisons, with the row-count tests that PostgreSQL writes
// otherwise, and parenthesised expressions. ROWNUM tests are the query's
// (a LIMIT) or untranslatable.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The row count of the last statement tested against a whole number: FOUND
// says whether it touched any row, which is all that zero tells apart.
QString RowCountTest(const TNode& comparison, const QString& op)
{
    const QString name =
        NodeText(ChildPath(comparison, {u"first_expr"_s, u"column_referenced_expr"_s, u"objectName"_s, u"full_name"_s}));
    if (Trim(name).compare(u"SQL%ROWCOUNT"_s, Qt::CaseInsensitive) != 0)
        return {};
    bool isNumber = false;
    const int n = Trim(NodeText(ChildPath(comparison, {u"second_expr"_s, u"constant_expr"_s, u"literal"_s, u"value"_s})))
                      .toInt(&isNumber);
    const QString o = RemoveBlanks(op);
    if (!isNumber)
        return {};
    if ((o == u"="_s && n == 0) || (o == u"<"_s && n == 1) || (o == u"<="_s && n == 0))
        return u"NOT FOUND"_s;
    if (((o == u"<>"_s || o == u"!="_s || o == u">"_s) && n == 0) || (o == u">="_s && n == 1))
        return u"FOUND"_s;
    return {};
}

} // namespace

// Values of different kinds compare as Oracle converts them: a text with a
// number as numbers, a text with a date as a date in the sessions' format.
TStringResult TOracleToPostGre::GetComparareSimpla(const TNode& aNode)
{
    TStringResult r;
    const TNode comparison = Child(aNode, u"comparison_expr");
    if (comparison.isNull())
        return r;
    const QString op = NodeAttribute(comparison, u"type");
    const QString found = RowCountTest(comparison, op);
    TFlagScope rewritten(FTestRewritten, FTestRewritten || !found.isEmpty());
    TStringResult left = Operand(Child(comparison, u"first_expr"));
    TStringResult right = Operand(Child(comparison, u"second_expr"));
    // A constant read through this package function is text: a number
    // compared with it must be text too.
    const bool quoting = left.PG.contains(u"SELECT PKG_CATEGCONST_GETVALCONSTANTA.ZQE_RESULT"_s, Qt::CaseInsensitive);
    auto asNumber = [](const TStringResult& e) {
        return e.PG.startsWith(QLatin1Char('\'')) ? e.PG : u"("_s + e.PG + u")::numeric"_s;
    };
    auto asDate = [](const TStringResult& e) {
        return u"to_timestamp("_s + e.PG + u", '"_s + QString::fromUtf16(OracleDateFormat) + u"')::timestamp(0)"_s;
    };
    QString leftPG = left.PG, rightPG = right.PG;
    if (quoting && IsInt32Text(right.PG)) {
        rightPG = u"'"_s + right.PG + u"'"_s;
    } else if (quoting && IsNumberLiteral(right.PG)) {
        // Oracle compares a text with a number as numbers: 0.50 = 0.5.
        leftPG = u"("_s + Trim(left.PG) + u")::numeric"_s;
    } else if (left.Type == TOraType::Text && right.Type == TOraType::Number) {
        leftPG = asNumber(left);
    } else if (left.Type == TOraType::Number && right.Type == TOraType::Text) {
        rightPG = asNumber(right);
    } else if (left.Type == TOraType::Date && right.Type == TOraType::Text) {
        rightPG = asDate(right);
    } else if (left.Type == TOraType::Text && right.Type == TOraType::Date) {
        leftPG = asDate(left);
    }
    r.Ora = u" "_s + left.Ora + u" "_s + op + u" "_s + right.Ora;
    r.PG = u" "_s + leftPG + u" "_s + op + u" "_s + rightPG;
    if (!found.isEmpty())
        r.PG = found;
    r.Type = TOraType::Boolean;
    return r;
}

TStringResult TOracleToPostGre::GetExpresieIntreparanteze(const TNode& aNode, bool isUpdateSet)
{
    const TNode parenthesis = Child(aNode, u"parenthesis_expr"_s);
    if (parenthesis.isNull())
        return {};
    TStringResult r = TStringResult::Both(u"( "_s);
    const TStringResult inner = GetExpression(Child(parenthesis, u"first_expr"), isUpdateSet);
    if (inner.Ora.isEmpty())
        Untranslatable(u"paranteze goale"_s);
    r += u" "_s + inner + u") "_s;
    r.Type = inner.Type;
    return r;
}
