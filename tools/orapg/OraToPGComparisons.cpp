// Simple comparisons, with the row-count test and the ROWNUM equality that
// PostgreSQL writes otherwise, and parenthesised expressions.
#include "tools/orapg/OraToPGTools.h"

#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

TStringResult TOracleToPostGre::GetComparareSimpla(const QDomElement& aNode)
{
    TStringResult r;
    const QDomElement comparison = Child(aNode, u"comparison_expr"_s);
    if (comparison.isNull())
        return r;
    const QString op = NodeAttribute(comparison, u"type"_s);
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
        r.PG += quoting && IsInt32Text(e.PG) ? u" '"_s + e.PG + u"'"_s : u" "_s + e.PG;
    }
    const QString compact = RemoveBlanks(r.PG).toUpper();
    if (compact == u"SQL%ROWCOUNT=0"_s)
        r.PG = u"NOT FOUND"_s;
    else if (compact.contains(u"ROWNUM="_s))
        r.PG = ReplaceFirstCI(compact, u"ROWNUM="_s, u"limit "_s);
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
