// Simple comparisons, with the row-count tests that PostgreSQL writes
// otherwise, and parenthesised expressions. ROWNUM tests are the query's
// (a LIMIT) or untranslatable.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// The row count of the last statement tested against a whole number: FOUND
// says whether it touched any row, which is all that zero tells apart.
QString RowCountTest(const QDomElement& comparison, const QString& op)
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

bool IsNumericLiteral(const QString& text)
{
    static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    return number.match(Trim(text)).hasMatch();
}

} // namespace

TStringResult TOracleToPostGre::GetComparareSimpla(const QDomElement& aNode)
{
    TStringResult r;
    const QDomElement comparison = Child(aNode, u"comparison_expr"_s);
    if (comparison.isNull())
        return r;
    const QString op = NodeAttribute(comparison, u"type"_s);
    const QString found = RowCountTest(comparison, op);
    TFlagScope rewritten(FTestRewritten, FTestRewritten || !found.isEmpty());
    // A constant read through this package function is text: a number
    // compared with it must be text too.
    bool quoting = false;
    if (const QDomElement first = Child(comparison, u"first_expr"_s); !first.isNull()) {
        r += u" "_s + GetExpression(first, false);
        quoting = r.PG.toUpper().contains(u"SELECT PKG_CATEGCONST_GETVALCONSTANTA.ZQE_RESULT"_s);
    }
    r += u" "_s + op;
    if (const QDomElement second = Child(comparison, u"second_expr"_s); !second.isNull()) {
        const TStringResult e = GetExpression(second, false);
        r.Ora += u" "_s + e.Ora;
        if (quoting && IsInt32Text(e.PG)) {
            r.PG += u" '"_s + e.PG + u"'"_s;
        } else if (quoting && IsNumericLiteral(e.PG)) {
            // Oracle compares a text with a number as numbers: 0.50 = 0.5.
            const qsizetype operatorAt = r.PG.size() - op.size() - 1;
            r.PG = u" ("_s + Trim(r.PG.left(operatorAt)) + u")::numeric "_s + op + u" "_s + e.PG;
        } else {
            r.PG += u" "_s + e.PG;
        }
    }
    if (!found.isEmpty())
        r.PG = found;
    return r;
}

TStringResult TOracleToPostGre::GetExpresieIntreparanteze(const QDomElement& aNode, bool isUpdateSet)
{
    const QDomElement parenthesis = Child(aNode, u"parenthesis_expr"_s);
    if (parenthesis.isNull())
        return {};
    TStringResult r = TStringResult::Both(u"( "_s);
    if (const QDomElement first = Child(parenthesis, u"first_expr"_s); !first.isNull())
        r += u" "_s + GetExpression(first, isUpdateSet);
    return r + u") "_s;
}
