// The expression analysers: names (columns, variables, package variables,
// functions without arguments, sequences), binary operators, constants and
// the small shapes around them.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The right operand of a concatenation as text: dates in the day format,
// codes and numbers (by their usual names) cast to varchar, anything else
// cast too, since coalesce with '' needs text whatever the operand's type.
QString ConcatCast(const QString& x)
{
    const QString u = x.toUpper();
    if (u.contains(u"DATA"_s))
        return u"To_Char("_s + x + u",'dd.mm.yyyy')"_s;
    for (const QString& word : {u"COD"_s, u"RECID"_s, u"NR"_s, u"ZILE"_s})
        if (u.contains(word))
            return x + u"::varchar "_s;
    return AsVarchar(x);
}

} // namespace

bool TOracleToPostGre::StandsAlone(const QDomElement& aNode) const
{
    return aNode.parentNode().toElement().tagName() == u"plsql_basic_statement"_s;
}

// A getter of a package variable called inside an expression: a variable
// of the package being translated is read as its getter reads it (its
// default included); any other getter is called, since only it knows the
// default of its package. Empty when the function is no generated getter.
QString TOracleToPostGre::GetterRewrite(const QString& Function)
{
    const QString u = Function.toUpper();
    QStringList p;
    SplitByChar(u, QLatin1Char('_'), p);
    if (p.size() < 3 || p[0] != u"PKG"_s || !p[2].startsWith(u"GET"_s))
        return {};
    QString variable = p[2];
    for (qsizetype i = 3; i < p.size(); ++i)
        variable += (i >= 4 ? u"_"_s : QString()) + p[i];
    variable = RemoveFirstCI(variable, u"GET"_s);
    const QString package = p[0] + u"_"_s + p[1];
    if (package.compare(FPackageName, Qt::CaseInsensitive) != 0 || !FVarGlobale->FindKey({variable}) ||
        !FFunctii->Locate(u"NumeSkema;NumePacket;NumeVarGlobala"_s,
                          QVariantList{SkemaOraVozive.toUpper(), package, variable}) ||
        FFunctii->FieldByName(u"PGParams"_s)->AsInteger() != 2)
        return {};
    return PackageVariableRead(FVarGlobale->FieldByName(u"NumeOriginal"_s)->AsString(),
                               FVarGlobale->FieldByName(u"TipData"_s)->AsString(), FPackageName);
}

// A variable never set in the session reads as its declared default (its
// Oracle text, as the getters use it), as the package would have
// initialised it; one set to NULL is stored empty and reads as NULL.
QString TOracleToPostGre::PackageVariableRead(const QString& Name, const QString& Type, const QString& Prefix)
{
    bool hasScale = false;
    const QString bare = RemoveFirstCI(Name, Prefix + u"."_s);
    QString setting = u"current_setting('"_s + Prefix + u"."_s + bare + u"', true)"_s;
    const QString initial = Prefix.compare(FPackageName, Qt::CaseInsensitive) == 0 && FVarGlobale->FindKey({bare.toUpper()})
                                ? FVarGlobale->FieldByName(u"ValIni"_s)->AsString()
                                : QString();
    if (!initial.isEmpty())
        setting = u"coalesce("_s + setting + u", "_s + AsVarchar(initial) + u")"_s;
    QString read = u"nullif("_s + setting + u", '')"_s;
    if (IsNumericType(Type, hasScale))
        read += u"::numeric"_s;
    else if (MapDataType(Type) != u"varchar"_s && MapDataType(Type) != Type)
        read += u"::"_s + MapDataType(Type);
    return read;
}

TStringResult TOracleToPostGre::GetInfoColoanaSimpla(const QDomElement& aNode, QString& ObjType, bool isUpdateSet)
{
    const bool alone = StandsAlone(aNode);
    const QDomElement object = ChildPath(aNode, {u"column_referenced_expr"_s, u"objectName"_s});
    const QDomElement full = Child(object, u"full_name"_s);
    if (full.isNull())
        return {};
    ObjType = NodeAttribute(object, u"object_type"_s);
    const QString name = NodeText(full);
    TStringResult r = TStringResult::Both(name);
    if (ObjType == u"unknown"_s || ObjType == u"column"_s)
        r.PG = MapBuiltinName(name);
    if (ObjType == u"column"_s) {
        if (const QDomElement part = Child(object, u"part_name"_s); isUpdateSet && !part.isNull())
            r.PG = NodeText(part);
        r.PG.remove(QLatin1Char('"'));
    }
    if (inAnalizaElementLeft)
        return r;
    // Pseudo-columns PostgreSQL has no counterpart of, outside the tests the
    // query and the comparison turn into a LIMIT or FOUND.
    const QString upperName = Trim(name).toUpper();
    if (!FTestRewritten && (upperName == u"ROWNUM"_s || upperName.endsWith(u"%ROWCOUNT"_s) ||
                            upperName.endsWith(u"%ISOPEN"_s) || upperName == u"LEVEL"_s))
        Untranslatable(upperName.contains(QLatin1Char('%')) ? upperName.section(QLatin1Char('%'), -1).prepend(u"%"_s)
                                                            : upperName);
    // The state of the last fetch or statement is FOUND in PostgreSQL,
    // whichever cursor it came from.
    if (name.endsWith(u"%NOTFOUND"_s, Qt::CaseInsensitive)) {
        r.PG = u"NOT FOUND"_s;
        return r;
    }
    if (name.endsWith(u"%FOUND"_s, Qt::CaseInsensitive)) {
        r.PG = u"FOUND"_s;
        return r;
    }

    QString type, prefix;
    if (FindGlobalVariable(name, type, prefix) && !inGetInfoVarGlobale) {
        r.PG = PackageVariableRead(name, type, prefix);
        return r;
    }
    TStringResult function;
    function.Ora = name;
    int count = 0;
    QString kind;
    if (FindPackageFunction(function, count, kind)) {
        const QString call = PadCallArguments(function.PG, count, kind);
        const QString getter = alone ? QString() : GetterRewrite(function.PG);
        if (alone)
            r.PG = u"PERFORM "_s + call;
        else if (!getter.isEmpty())
            r.PG = getter;
        else
            r.PG = u"(SELECT "_s + function.PG + u".ZQE_RESULT FROM "_s + call + u")"_s;
    } else if (alone) {
        r.PG = u"PERFORM "_s + r.PG + u"()"_s;
    }
    const QString upper = name.toUpper();
    if (upper.contains(u"SEQ_"_s) && upper.contains(u"NEXTVAL"_s))
        r.PG = u"NEXTVAL('"_s + QString(upper).remove(u".NEXTVAL"_s) + u"')"_s;
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBinara(const QDomElement& aNode, const QString& defaultOp,
                                                         bool isUpdateSet)
{
    TStringResult r;
    QString op = defaultOp.isEmpty() ? NodeAttribute(aNode, u"operator"_s) : defaultOp;
    const bool negated = NodeAttribute(aNode, u"not"_s).toUpper() == u"TRUE"_s;
    if (negated && (op == u"IN"_s || op == u"LIKE"_s))
        op = u"NOT "_s + op;
    const bool concatenation = op == u"||"_s;

    if (const QDomElement first = Child(aNode, u"first_expr"_s); !first.isNull()) {
        const QString type = NodeAttribute(first, u"expr_type"_s);
        TStringResult e;
        {
            TFlagScope left(inAnalizaElementLeft, type == u"simple_object_name_t"_s && op == u"="_s);
            e = GetExpression(first, isUpdateSet);
        }
        r.Ora += e.Ora;
        if (concatenation && type != u"simple_constant_t"_s && !e.PG.toUpper().contains(u"COALESCE"_s))
            r.PG += u"coalesce("_s + AsVarchar(e.PG) + u",'')"_s;
        else
            r.PG += e.PG;
    }
    if (const QDomElement second = Child(aNode, u"second_expr"_s); !second.isNull()) {
        const TStringResult e = GetExpression(second, false);
        const QString type = NodeAttribute(second, u"expr_type"_s);
        r.Ora += u" "_s + op + u" "_s + e.Ora;
        if (concatenation && type != u"simple_constant_t"_s)
            r.PG += u" "_s + op + u" coalesce("_s + ConcatCast(e.PG) + u",'')"_s;
        else
            r.PG += u" "_s + op + u" "_s + e.PG;
    }
    return r;
}

TStringResult TOracleToPostGre::GetInfoConstantaSimpla(const QDomElement& aNode)
{
    const QDomElement value = ChildPath(aNode, {u"constant_expr"_s, u"literal"_s, u"value"_s});
    if (value.isNull())
        return {};
    TStringResult r = TStringResult::Both(NodeText(value));
    if (r.PG.toUpper().contains(u"NUMBER("_s))
        r.PG.replace(u"NUMBER("_s, u"NUMERIC("_s, Qt::CaseInsensitive);
    else if (r.PG.toUpper().contains(u"VARCHAR2"_s))
        r.PG.replace(u"VARCHAR2"_s, u"VARCHAR"_s, Qt::CaseInsensitive);
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinAssignment(const QDomElement& aNode, bool isUpdateSet)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"assignment_expr"_s), u"="_s, isUpdateSet);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieLogica(const QDomElement& aNode)
{
    if (NodeAttribute(aNode, u"expr_type"_s) == u"logical_not_t"_s)
        return u" NOT "_s + GetInfoDinExpresieBinara(Child(aNode, u"not_expr"_s), QString(), false);
    return GetInfoDinExpresieBinara(Child(aNode, u"binary_expr"_s), QString(), false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieConcatenare(const QDomElement& aNode)
{
    return GetInfoDinExpresieLogica(aNode);
}

TStringResult TOracleToPostGre::GetInfoDinExpresie_IN(const QDomElement& aNode)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"in_expr"_s), u"IN"_s, false);
}

// Every child of the list, ", " after each while fewer than the number of
// its "expression" children have been written.
TStringResult TOracleToPostGre::ExpressionList(const QDomElement& List)
{
    TStringResult r;
    const int n = CountChildNodes(List, u"expression"_s);
    int written = 0;
    for (QDomElement e = List.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        r += GetExpression(e, false);
        if (++written < n)
            r += u", "_s;
    }
    return r;
}

TStringResult TOracleToPostGre::GetInfoDinExpresie_Lista(const QDomElement& aNode)
{
    const QDomElement list = ChildPath(aNode, {u"list_expr"_s, u"expression_list"_s});
    return u"("_s + ExpressionList(list) + u")"_s;
}

TStringResult TOracleToPostGre::GetInfoDinBoundClause(const QDomElement& aNode)
{
    const QDomElement lower = Child(aNode, u"lower_bound"_s);
    const QDomElement upper = Child(aNode, u"upper_bound"_s);
    if (lower.isNull() || upper.isNull())
        return {};
    return GetExpression(lower, false) + u".."_s + GetExpression(upper, false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieSimpleToken(const QDomElement& aNode)
{
    return TStringResult::Both(NodeText(Child(aNode, u"unknown_expr"_s)));
}

TStringResult TOracleToPostGre::GetInfoDinExpresieNull(const QDomElement& aNode)
{
    const QDomElement null = Child(aNode, u"null_expr"_s);
    if (null.isNull())
        return {};
    const bool negated = NodeAttribute(null, u"not"_s).toUpper() == u"TRUE"_s;
    return GetInfoDinExpresieBinara(null, QString(), false) + (negated ? u" IS NOT NULL "_s : u" IS NULL "_s);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieLike(const QDomElement& aNode)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"like_expr"_s), u"LIKE"_s, false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieBetween(const QDomElement& aNode)
{
    const QDomElement between = Child(aNode, u"between_expr"_s);
    const QDomElement first = Child(between, u"first_expr"_s);
    const QDomElement second = Child(between, u"second_expr"_s);
    const QDomElement third = Child(between, u"third_expr"_s);
    if (first.isNull() || second.isNull() || third.isNull())
        return {};
    return GetExpression(first, false) + u" BETWEEN "_s + GetExpression(second, false) + u" AND "_s +
           GetExpression(third, false);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieExists(const QDomElement& aNode)
{
    const QDomElement exists = Child(aNode, u"exists_expr"_s);
    return exists.isNull() ? TStringResult() : u" EXISTS "_s + AnalizaSelect(exists);
}

TStringResult TOracleToPostGre::GetInfoDinExpresieRefArrow(const QDomElement& aNode)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"binary_expr"_s), QString(), false);
}

TStringResult TOracleToPostGre::GetInfoDinArithmeticOp(const QDomElement& aNode)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"binary_expr"_s), QString(), false);
}

// PRIOR is a word of its own: the Oracle text keeps it apart from its operand.
TStringResult TOracleToPostGre::GetInfoDinUnaryExpr(const QDomElement& aNode, const QString& Expresie)
{
    if (Expresie != u"prior"_s)
        return Expresie + GetInfoDinExpresieBinara(Child(aNode, u"unary_expr"_s), QString(), false);
    Untranslatable(u"PRIOR"_s);
    return u"PRIOR "_s + GetInfoDinExpresieBinara(Child(aNode, u"unary_expr"_s), QString(), false);
}

TStringResult TOracleToPostGre::GetInfoDinFunctie(const QDomElement& aNode)
{
    const QDomElement call = Child(aNode, u"functionCall_expr"_s);
    if (call.isNull())
        return {};
    QString callType, builtIn, aggregateType;
    return GetFunctionCall(call, callType, builtIn, aggregateType, StandsAlone(aNode));
}

TStringResult TOracleToPostGre::GetInfoDinCase(const QDomElement& aNode)
{
    const QDomElement expression = Child(aNode, u"case_expr"_s);
    if (expression.isNull())
        return {};
    const TStringResult selector = GetExpression(Child(expression, u"input_expression"_s), false);
    TStringResult branches, otherwise;
    for (QDomElement c = expression.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == u"when_then_clause"_s) {
            const TStringResult w = GetCondition(Child(c, u"search_expression"_s));
            const TStringResult t = GetExpression(Child(c, u"result_expression"_s), false);
            if (!w.Ora.isEmpty() || !t.Ora.isEmpty())
                branches += u" WHEN "_s + w + u" THEN "_s + t + u"\r\n"_s;
        } else if (c.tagName() == u"else_expression"_s) {
            otherwise = GetExpression(c, false);
        }
    }
    TStringResult r = u"CASE "_s + selector + u"\r\n"_s + branches;
    if (!otherwise.Ora.isEmpty())
        r += u" ELSE "_s + otherwise;
    return r + u"\r\n END "_s;
}
