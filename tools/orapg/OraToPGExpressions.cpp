// Expressions by kind, and function calls: built-in functions rebuilt for
// PostgreSQL, package functions mapped to the generated functions.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QHash>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The number of arguments in an argument text: commas inside parentheses
// and string constants belong to the argument that holds them.
int CountArguments(const QString& args)
{
    if (args.isEmpty())
        return 0;
    int n = 1, depth = 0;
    bool quoted = false;
    for (QChar c : args) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(0, depth - 1);
        else if (c == QLatin1Char(',') && depth == 0)
            ++n;
    }
    return n;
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

} // namespace

TStringResult TOracleToPostGre::GetExpression(const QDomElement& aNode, bool isUpdateSet)
{
    using T = TOracleToPostGre;
    using THandler = std::function<TStringResult(T&, const QDomElement&, bool)>;
    static const QHash<QString, THandler> handlers = {
        {u"ref_arrow_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieRefArrow(n); }},
        {u"null_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieNull(n); }},
        {u"exists_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieExists(n); }},
        {u"between_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieBetween(n); }},
        {u"simple_source_token_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieSimpleToken(n); }},
        {u"pattern_matching_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieLike(n); }},
        {u"concatenate_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresieConcatenare(n); }},
        {u"list_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresie_Lista(n); }},
        {u"in_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinExpresie_IN(n); }},
        {u"assignment_t"_s, [](T& t, const QDomElement& n, bool u) { return t.GetInfoDinAssignment(n, u); }},
        {u"simple_object_name_t"_s,
         [](T& t, const QDomElement& n, bool u) {
             QString objType;
             return t.GetInfoColoanaSimpla(n, objType, u);
         }},
        {u"simple_comparison_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetComparareSimpla(n); }},
        {u"simple_constant_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoConstantaSimpla(n); }},
        {u"function_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinFunctie(n); }},
        {u"case_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinCase(n); }},
        {u"arithmetic_minus_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_plus_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_times_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_divide_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_modulo_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinArithmeticOp(n); }},
        {u"unary_minus_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinUnaryExpr(n, u"-"_s); }},
        {u"unary_plus_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinUnaryExpr(n, u"+"_s); }},
        {u"unary_prior_t"_s, [](T& t, const QDomElement& n, bool) { return t.GetInfoDinUnaryExpr(n, u"prior"_s); }},
        {u"subquery_t"_s,
         [](T& t, const QDomElement& n, bool) {
             const QDomElement q = Child(n, u"subquery_expr"_s);
             return q.isNull() ? TStringResult() : t.AnalizaSelect(q);
         }},
        {u"parenthesis_t"_s, [](T& t, const QDomElement& n, bool u) { return t.GetExpresieIntreparanteze(n, u); }},
    };
    const QString type = NodeAttribute(aNode, u"expr_type"_s);
    if (type.startsWith(u"logical"_s))
        return GetInfoDinExpresieLogica(aNode);
    const auto h = handlers.constFind(type);
    return h == handlers.constEnd() ? TStringResult() : (*h)(*this, aNode, isUpdateSet);
}

TStringResult TOracleToPostGre::GetCondition(const QDomElement& aNode) { return GetExpression(aNode, false); }

QString TOracleToPostGre::MapBuiltinName(const QString& Name)
{
    const QString u = Name.toUpper();
    if (u == u"LISTAGG"_s)
        return u"STRING_AGG"_s;
    if (u == u"NVL"_s)
        return u"COALESCE"_s;
    if (u == u"SYSDATE"_s || u == u"SYSTIMESTAMP"_s)
        return u"CURRENT_TIMESTAMP"_s;
    static const std::pair<QString, QString> dictionary[] = {
        {u"COLUMN_ID"_s, u"ORDINAL_POSITION"_s},
        {u"DATA_PRECISION"_s, u"NUMERIC_PRECISION"_s},
        {u"DATA_SCALE"_s, u"NUMERIC_SCALE"_s},
        {u"DATA_LENGTH"_s, u"CHARACTER_MAXIMUM_LENGTH"_s},
    };
    // Oracle names are not case-sensitive: column_id is COLUMN_ID.
    for (const auto& [oracle, standard] : dictionary)
        if (ContainsCI(Name, oracle))
            return ReplaceFirstCI(Name, oracle, standard);
    return Name;
}

bool TOracleToPostGre::FindPackageFunction(TStringResult& Name, int& Count, QString& Kind)
{
    Name.PG = Name.Ora;
    Count = 0;
    const QString upper = Name.Ora.toUpper();
    if (upper == u"STRING_AGG"_s || upper == u"STRAGG3200"_s || upper == u"NR1"_s || upper == u"NR2"_s)
        return false;
    QStringList pieces;
    SplitByChar(Name.Ora, QLatin1Char('.'), pieces);
    const QString schema = SkemaOraVozive.toUpper();
    auto find = [this](const QString& s, const QString& p, const QString& f) {
        return FFunctii->FindKey({s, p, f});
    };
    bool found = false;
    if (pieces.size() == 1) {
        found = find(schema, FPackageName.toUpper(), pieces[0].toUpper());
        if (found) {
            if (!FPackageName.isEmpty())
                Name.PG = FPackageName.toUpper() + u"_"_s + Name.Ora;
        } else {
            found = find(schema, QString(), pieces[0].toUpper());
        }
    } else if (pieces.size() == 3 && pieces[0].toUpper() == u"RAVUVIVIV"_s) {
        found = find(u"RAVUVIVIV"_s, pieces[1].toUpper(), pieces[2].toUpper());
        if (found)
            Name.PG = pieces[1] + u"_"_s + pieces[2];
    } else if (pieces.size() == 2) {
        found = find(schema, Trim(pieces[0]).toUpper(), Trim(pieces[1]).toUpper());
        if (found)
            Name.PG = pieces[0] + u"_"_s + Trim(pieces[1]);
    }
    if (found) {
        Count = FFunctii->FieldByName(u"PGParams"_s)->AsInteger();
        Kind = FFunctii->FieldByName(u"TipObiect"_s)->AsString();
    }
    return found;
}

QString TOracleToPostGre::PadCallArguments(const QString& Call, int Count, const QString& Kind)
{
    const qsizetype p = Call.indexOf(QLatin1Char('('));
    QString name = Call, args;
    if (p >= 0 && p != Call.size() - 1) {
        name = Call.left(p);
        args = Call.mid(p + 1, Call.size() - p - 2);
    }
    int n = CountArguments(args);
    if (Kind == u"FUNCTION"_s) {
        args = args.isEmpty() ? u"NULL"_s : u"NULL,"_s + args;
        ++n;
    }
    // After a named argument PostgreSQL takes no positional one: the
    // parameters not named keep their defaults.
    if (args.contains(u"=>"_s))
        return name + u"("_s + args + u")"_s;
    for (; n < Count; ++n)
        args += args.isEmpty() ? u"NULL"_s : u",NULL"_s;
    return name + u"("_s + args + u")"_s;
}

QString TOracleToPostGre::CallArgument(const QDomElement& Arg, const QString& Mapped, int k, TStringResult& Result)
{
    const TStringResult a = GetExpression(Arg, false);
    Result.Ora += a.Ora;
    // string_agg joins texts; Oracle's aggregates take numbers as well.
    if ((Mapped == u"LISTAGG"_s || Mapped == u"STRAGG3200"_s || Mapped == u"STRING_AGG"_s) && k == 1)
        Result.PG += AsVarchar(a.PG);
    else if (Mapped == u"PKG_CARNETEDOC_SOLVENUMARDOC"_s && k == 2)
        Result.PG += u"("_s + a.PG + u")::character varying"_s;
    else if (Mapped == u"ROUND"_s && k == 1)
        Result.PG += u"("_s + a.PG + u")::numeric"_s;
    else if (Mapped == u"ROUND"_s && !IsInt32Text(a.PG))
        Result.PG += u"("_s + a.PG + u")::int"_s;
    else
        Result.PG += a.PG;
    return a.PG;
}

// The "(" arguments ")" of a call, with the rewrites of the functions that
// PostgreSQL names or shapes otherwise. Mapped is the upper-cased name.
TStringResult TOracleToPostGre::CallArgumentList(const QDomElement& Call, const QString& Mapped, QStringList& Args)
{
    TStringResult r;
    const QDomElement list = ChildPath(Call, {u"generic_function"_s, u"functionArgs"_s});
    if (list.isNull())
        return r;
    r += u"("_s;
    int k = 0;
    for (QDomElement a = Child(list, u"expression"_s); !a.isNull(); a = a.nextSiblingElement()) {
        if (++k > 1)
            r += u", "_s;
        Args.append(CallArgument(a, Mapped, k, r));
    }
    r.Ora += u")"_s;
    return r;
}

// MAX (or MIN) of x over the rows that rank first (or last) by the keys,
// per group: the first x when the rows are ordered by the keys (reversed
// for LAST, with Oracle's places for NULL), then by x itself.
TStringResult TOracleToPostGre::KeepDenseRank(const QDomElement& Keep, const QDomElement& Call,
                                              const TStringResult& Text, const QStringList& Args)
{
    TStringResult r = Text;
    const bool last = NodeAttribute(Keep, u"last"_s).toUpper() == u"TRUE"_s;
    r.Ora += u"KEEP (Dense_Rank "_s;
    if (last)
        r.Ora += u" LAST "_s;
    else if (NodeAttribute(Keep, u"first"_s).toUpper() == u"FALSE"_s)
        r.Ora += u" FIRST "_s;
    const QDomElement order = Child(Keep, u"order_by_clause"_s);
    if (!order.isNull())
        r.Ora += u" ORDER BY "_s + QueryOrderBy(order).Ora;
    r.Ora += u") "_s;

    const QString function = NodeText(ChildPath(Call, {u"functionName"_s, u"full_name"_s})).toUpper();
    if ((function != u"MAX"_s && function != u"MIN"_s) || Args.size() != 1 || order.isNull()) {
        Untranslatable(u"KEEP"_s);
        return r;
    }
    QStringList keys;
    for (QDomElement item = Child(order, u"order_by_item"_s); !item.isNull();
         item = item.nextSiblingElement(u"order_by_item"_s)) {
        const bool descending = NodeAttribute(item, u"sort_order"_s).toUpper() == u"DESC"_s;
        keys.append(GetExpression(Child(item, u"sort_key"_s), false).PG +
                    (descending != last ? u" DESC NULLS FIRST"_s : u" ASC NULLS LAST"_s));
    }
    keys.append(Args[0] + (function == u"MAX"_s ? u" DESC NULLS LAST"_s : u" ASC NULLS LAST"_s));
    r.PG = u"(array_agg("_s + Args[0] + u" ORDER BY "_s + keys.join(u", "_s) + u"))[1]"_s;
    return r;
}

TStringResult TOracleToPostGre::GetFunctionCall(const QDomElement& aNode, QString& callType, QString& builtIn,
                                                QString& aggregateType, bool asStatement)
{
    TStringResult r;
    const QDomElement call = Child(aNode, u"functionCall"_s);
    if (call.isNull())
        return r;
    callType = NodeAttribute(call, u"type"_s);
    builtIn = NodeAttribute(call, u"builtIn"_s);
    aggregateType = NodeAttribute(call, u"aggregateType"_s);
    const QDomElement functionName = Child(call, u"functionName"_s);
    if (functionName.isNull())
        return r;

    TStringResult name;
    bool found = false;
    int count = 0;
    QString kind;
    if (const QDomElement full = Child(functionName, u"full_name"_s); !full.isNull()) {
        name.Ora = r.Ora = NodeText(full);
        found = FindPackageFunction(name, count, kind);
        r.PG = found ? name.PG : MapBuiltinName(name.PG);
    }
    const QString mapped = name.PG.toUpper();

    QStringList args;
    if (callType == u"unknown_t"_s || callType == u"chr_t"_s) {
        const TStringResult list = CallArgumentList(call, mapped, args);
        const bool hasList = !ChildPath(call, {u"generic_function"_s, u"functionArgs"_s}).isNull();
        r.Ora += list.Ora;
        r.PG += list.PG;
        if (hasList) {
            if (mapped == u"STRAGG3200"_s)
                r.PG = ReplaceFirstCI(r.PG, u"STRAGG3200"_s, u"STRING_AGG"_s) + u",','"_s;
            else if (mapped == u"STRING_AGG"_s)
                r.PG += u",','"_s;
            else if (mapped == u"LISTAGG"_s && args.size() == 1)
                r.PG += u",''"_s; // no separator, as in Oracle
            else if (mapped == u"TRUNC"_s && (ContainsCI(r.PG, u"DAT"_s) || ContainsCI(r.PG, u"TIME"_s)))
                r.PG = ReplaceFirstCI(r.PG, u"TRUNC("_s, u"DATE_TRUNC('DAY',"_s);
            r.PG += u")"_s;
            if (!args.isEmpty() && mapped == u"TO_NUMBER"_s)
                r.PG = (IsSimpleOperand(args[0]) ? args[0] : u"("_s + args[0] + u")"_s) + u"::numeric"_s;
            if (mapped == u"DECODE"_s && args.size() > 2) {
                r.PG = u"CASE \r"_s;
                for (int i = 1; i <= args.size() - 1; i += 2) {
                    if (i + 1 == args.size())
                        r.PG += u" ELSE  "_s + args[i];
                    else if (args[i].compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
                        r.PG += u" WHEN  "_s + args[0] + u" IS NULL THEN "_s + args[i + 1];
                    else
                        r.PG += u" WHEN  "_s + args[0] + u"="_s + args[i] + u" THEN "_s + args[i + 1];
                }
                r.PG += u" END "_s;
            }
            // PostgreSQL's to_date drops the time of day an Oracle DATE keeps.
            if (mapped == u"TO_DATE"_s && args.size() == 2)
                r.PG = u"TO_TIMESTAMP("_s + args[0] + u", "_s + args[1] + u")::timestamp(0)"_s;
            if (mapped == u"BITAND"_s && args.size() >= 2)
                r.PG = u"(CAST("_s + args[0] + u" AS INTEGER) & "_s + args[1] + u")"_s;
        }
        if (mapped == u"TO_CHAR"_s && args.size() == 1)
            r.PG = RemoveFirstCI(r.PG, u"TO_CHAR"_s) + u"::varchar"_s;
        if (!found) {
            if (asStatement)
                r.PG = u"PERFORM "_s + r.PG;
            if (!hasList)
                r.PG += u"()"_s;
        } else if (asStatement) {
            r.PG = u"PERFORM "_s + PadCallArguments(r.PG, count, kind);
        } else {
            r.PG = u"(SELECT "_s + name.PG + u".ZQE_RESULT FROM "_s + PadCallArguments(r.PG, count, kind) + u")"_s;
        }
    } else if (callType == u"trim_t"_s) {
        const QDomElement trim = Child(call, u"trim_function"_s);
        if (!trim.isNull()) {
            r += u"( "_s;
            if (const QDomElement source = Child(trim, u"source_expr"_s); !source.isNull())
                r += GetExpression(source, false);
            r += u")"_s;
        }
    } else if (callType == u"extract_t"_s) {
        const QDomElement extract = Child(call, u"extract_function"_s);
        if (!extract.isNull()) {
            r += u"( "_s;
            if (const QDomElement time = Child(extract, u"time"_s); !time.isNull())
                r += NodeText(time);
            if (const QDomElement e = Child(extract, u"expression"_s); !e.isNull())
                r += u" FROM "_s + GetExpression(e, false);
            r += u")"_s;
        }
    } else if (callType == u"cast_t"_s) {
        const QDomElement cast = Child(call, u"cast_function"_s);
        if (!cast.isNull()) {
            r += u"( "_s;
            if (const QDomElement e = Child(cast, u"expression"_s); !e.isNull())
                r += GetExpression(e, false);
            if (const QDomElement type = ChildPath(cast, {u"datatype"_s, u"value"_s}); !type.isNull())
                r += TStringResult(u" AS "_s + NodeText(type), u" AS "_s + PgTypeText(NodeText(type)));
            r += u")"_s;
        }
    }
    if (const QDomElement keep = Child(call, u"keep_dense_rank"_s); !keep.isNull())
        r = KeepDenseRank(keep, call, r, args);
    return r;
}
