// Queries: a SELECT with its clauses, set operations and WITH lists. ROWNUM
// limits become LIMIT and OFFSET, DUAL disappears, dictionary views become
// the information schema, sub-queries without alias get one.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString SchemaOfCompany = u"upper(current_setting('PKG_GLOBALS.FIRMANAME', true))"_s;

// A value a ROWNUM limit can take: a number or a name. Anything longer
// holds further conditions, which a limit would silently drop.
bool IsLimitValue(const QString& v)
{
    if (v.isEmpty())
        return false;
    for (QChar c : v)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char(':') ||
              c == QLatin1Char('$') || c == QLatin1Char('#')))
            return false;
    return true;
}

// The LIMIT (and OFFSET) text of a WHERE clause that is a ROWNUM limit;
// empty when it is not one.
QString RownumLimit(const QString& where)
{
    const QString compact = RemoveBlanks(where).toUpper();
    if (!compact.startsWith(u"ROWNUM"_s))
        return {};
    for (const QString& op : {u"<="_s, u">="_s, u">"_s, u"="_s, u"<"_s}) {
        QStringList pieces;
        SplitByChar(QString(compact).replace(op, u"|"_s), QLatin1Char('|'), pieces);
        if (pieces.size() != 2)
            continue;
        const QString v = pieces[1];
        if (!IsLimitValue(v))
            return {};
        bool isNumber = false;
        int n = v.toInt(&isNumber);
        if (!isNumber)
            n = 1;
        if (op == u"<="_s)
            return u"limit "_s + v;
        if (op == u">="_s)
            return u"limit ALL offset "_s + QString::number(n - 1);
        if (op == u">"_s)
            return u"limit ALL offset "_s + v;
        if (op == u"="_s)
            return u"limit 1 offset "_s + QString::number(n - 1);
        return u"limit "_s + QString::number(n - 1);
    }
    return {};
}

// A, B, ... Z, AA, AB, ...: the generated alias of the n-th sub-query.
QString AliasLetters(int n)
{
    QString s;
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

} // namespace

TStringResult TOracleToPostGre::AnalizaSelect(const QDomElement& aNode)
{
    TStringResult r;
    if (const QDomElement with = Child(aNode, u"cte_list"_s); !with.isNull())
        r += GetWithExpression(with);
    if (const QDomElement query = Child(aNode, u"query_expression"_s); !query.isNull())
        r += GetQueryExpression(query);
    return r;
}

TStringResult TOracleToPostGre::GetQueryExpression(const QDomElement& QueryExpr)
{
    TStringResult r;
    QStringList ora, pg;
    if (!QueryExpr.isNull()) {
        const bool parenthesised = NodeAttribute(QueryExpr, u"is_parenthesis"_s).toUpper() == u"TRUE"_s;
        if (const QDomElement with = Child(QueryExpr, u"cte_list"_s); !with.isNull())
            r += GetWithExpression(with);
        if (const QDomElement spec = Child(QueryExpr, u"query_specification"_s); !spec.isNull())
            QuerySpecification(spec, parenthesised, ora, pg);
        else if (const QDomElement set = Child(QueryExpr, u"binary_query_expression"_s); !set.isNull())
            QuerySetOperation(set, parenthesised, ora, pg);
    }
    return r + TStringResult(JoinLines(ora), JoinLines(pg));
}

void TOracleToPostGre::QuerySetOperation(const QDomElement& Binary, bool Parenthesised, QStringList& Ora,
                                         QStringList& PG)
{
    QString op = NodeAttribute(Binary, u"set_operator"_s);
    if (NodeAttribute(Binary, u"is_all"_s).toUpper() == u"TRUE"_s)
        op += u" ALL "_s;
    const QDomElement first = Child(Binary, u"first_query_expression"_s);
    const QDomElement second = Child(Binary, u"second_query_expression"_s);
    if (first.isNull() || second.isNull())
        return;
    if (Parenthesised) {
        Ora.append(u"("_s);
        PG.append(u"("_s);
    }
    const TStringResult a = GetQueryExpression(first);
    Ora.append(a.Ora);
    PG.append(a.PG);
    Ora.append(op);
    PG.append(op.toUpper() == u"MINUS"_s ? u"EXCEPT"_s : op);
    const TStringResult b = GetQueryExpression(second);
    Ora.append(b.Ora);
    PG.append(b.PG);
    if (Parenthesised) {
        Ora.append(u")"_s);
        PG.append(u")"_s);
    }
}

// PostgreSQL wants LIMIT after ORDER BY and FOR UPDATE after both, so a
// ROWNUM limit and FOR UPDATE close the query.
void TOracleToPostGre::QuerySpecification(const QDomElement& Spec, bool Parenthesised, QStringList& Ora,
                                          QStringList& PG)
{
    const TStringResult select = QuerySelectList(Child(Spec, u"select_list"_s));
    const TStringResult intoList = QueryIntoList(Child(Spec, u"into_list"_s));
    const TStringResult from = QueryFromClause(Child(Spec, u"from_clause"_s));
    const TStringResult intoClause = QueryIntoClause(Child(Spec, u"into_clause"_s));
    const TStringResult where = GetCondition(ChildPath(Spec, {u"where_clause"_s, u"condition"_s}));
    const TStringResult hierarchy = QueryHierarchy(Child(Spec, u"hierarchial_clause"_s));
    const TStringResult orderBy = QueryOrderBy(Child(Spec, u"order_by_clause"_s));
    const TStringResult groupBy = QueryGroupBy(Child(Spec, u"group_by_clause"_s));
    const QDomElement havingNode = Child(Spec, u"having_clause"_s);
    const TStringResult having = havingNode.isNull() ? TStringResult() : GetExpression(havingNode, false);
    auto both = [&](const TStringResult& line) {
        Ora.append(line.Ora);
        PG.append(line.PG);
    };

    if (Parenthesised)
        both(TStringResult::Both(u"("_s));
    const bool distinct = !Child(Spec, u"distinct_clause"_s).isNull();
    const bool denseRank = select.Ora.toUpper().contains(u"DENSE_RANK"_s);
    Ora.append(u"SELECT "_s + (distinct ? u" DISTINCT "_s : QString()) + select.Ora);
    PG.append(u"SELECT "_s + (distinct || denseRank ? u" DISTINCT "_s : QString()) + select.PG);
    // STRICT: like Oracle, no row raises no_data_found and more than one
    // too_many_rows, which the exception handlers of the source expect.
    const TStringResult into = intoClause.Ora.isEmpty() ? intoList : intoClause;
    if (!into.Ora.isEmpty())
        both(TStringResult(u"INTO "_s + into.Ora, u"INTO STRICT "_s + into.PG));

    QString table = from.PG;
    const bool sequences = table.toUpper() == u"USER_OBJECTS"_s && where.Ora.toUpper().contains(u"SEQ_"_s);
    const bool columns = table.toUpper() == u"USER_TAB_COLS"_s;
    if (!from.Ora.isEmpty()) {
        Ora.append(u"FROM "_s + from.Ora);
        if (from.PG.toUpper() != u"DUAL"_s) {
            if (sequences)
                table = u"pg_statio_all_sequences"_s;
            else if (columns)
                table = u"information_schema.Columns"_s;
            PG.append(u"FROM "_s + table);
        }
    }

    const QString limit = RownumLimit(where.PG);
    if (!where.Ora.isEmpty()) {
        Ora << u"WHERE "_s << u"  "_s + where.Ora;
        if (limit.isEmpty()) {
            QString text = where.PG;
            if (text.toUpper() != u"LIMIT 1"_s)
                PG.append(u"WHERE "_s);
            if (sequences) {
                text = ReplaceFirstCI(text, u"OBJECT_NAME"_s, u"upper(relname)"_s) +
                       u" AND upper(schemaname) = "_s + SchemaOfCompany;
            } else if (columns) {
                text = RemoveFirstCI(ReplaceFirstCI(text, u"TABLE_NAME"_s, u"upper(Table_Name)"_s),
                                     u"AND ORDINAL_POSITION IS NOT NULL"_s);
                if (!text.toUpper().contains(u"TMP_"_s))
                    text += u" and upper(TABLE_SCHEMA) = "_s + SchemaOfCompany;
            }
            PG.append(u"  "_s + text);
        }
    }
    if (!hierarchy.Ora.isEmpty())
        both(u"  "_s + hierarchy);
    if (!groupBy.Ora.isEmpty()) {
        const bool keepGroups = !JoinLines(Ora).toUpper().contains(u"DENSE_RANK"_s);
        Ora << u"GROUP BY "_s << u"  "_s + groupBy.Ora;
        if (keepGroups)
            PG << u"GROUP BY "_s << u"  "_s + groupBy.PG;
        if (!having.Ora.isEmpty()) {
            both(TStringResult::Both(u"HAVING "_s));
            both(u"  "_s + having);
        }
    }
    if (!orderBy.Ora.isEmpty()) {
        both(TStringResult::Both(u"ORDER BY "_s));
        both(u"  "_s + orderBy);
    }
    if (!where.Ora.isEmpty() && !limit.isEmpty())
        PG.append(u"  "_s + limit);
    if (!Child(Spec, u"for_update_clause"_s).isNull())
        both(TStringResult::Both(u" FOR UPDATE NOWAIT"_s));
    if (Parenthesised)
        both(TStringResult::Both(u")"_s));
}

TStringResult TOracleToPostGre::QuerySelectList(const QDomElement& SelectList)
{
    TStringResult r;
    int counter = 0;
    for (QDomElement c = Child(SelectList, u"result_column"_s); !c.isNull(); c = c.nextSiblingElement()) {
        ++counter;
        const QDomElement e = Child(c, u"expression"_s);
        TStringResult item = e.isNull() ? GetCondition(Child(c, u"condition"_s)) : GetExpression(e, false);
        if (const QDomElement aliasNode = Child(c, u"alias_clause"_s); !aliasNode.isNull()) {
            const TStringResult a = GetAliasClause(aliasNode);
            item.Ora += a.Ora;
            QString alias = Trim(a.PG).toUpper();
            if (alias.startsWith(u"AS "_s))
                alias = RemoveFirstCI(alias, u"AS "_s);
            alias.remove(QLatin1Char('"'));
            alias.replace(QLatin1Char(' '), QLatin1Char('_'));
            // Always with AS: a label that is a keyword (DATA, VALUE, NAME) needs it.
            item.PG += u" AS "_s + alias;
        }
        if (item.Ora.isEmpty())
            continue;
        if (counter > 1)
            r += u", "_s;
        r += item;
    }
    return r;
}

// A package variable selected into is read into a local copy, declared by
// the function and written back to its setting right after the statement.
TStringResult TOracleToPostGre::QueryIntoList(const QDomElement& IntoList)
{
    TStringResult r;
    int counter = 0;
    for (QDomElement e = Child(IntoList, u"expression"_s); !e.isNull(); e = e.nextSiblingElement()) {
        ++counter;
        const QString name =
            NodeText(ChildPath(e, {u"column_referenced_expr"_s, u"objectName"_s, u"full_name"_s}));
        if (name.isEmpty())
            continue;
        if (counter > 1)
            r += u", "_s;
        r.Ora += name;
        QString type, prefix;
        if (!FindGlobalVariable(name, type, prefix)) {
            r.PG += name;
            continue;
        }
        const QString variable = RemoveFirstCI(name, prefix + u"."_s);
        const QString copy = u"glb_"_s +
                             (prefix.compare(FPackageName, Qt::CaseInsensitive) == 0 ? QString() : prefix + u"_"_s) +
                             variable;
        r.PG += copy;
        const QString entry = copy + u"|"_s + type;
        if (!FIntoVarGlobale.contains(entry, Qt::CaseInsensitive))
            FIntoVarGlobale.append(entry);
        FIntoWritten.append(u"perform "_s + prefix + u"_Set"_s + variable + u"("_s + copy + u");"_s);
    }
    return r;
}

TStringResult TOracleToPostGre::QueryIntoClause(const QDomElement& IntoClause)
{
    const QDomElement list = Child(IntoClause, u"expression_list"_s);
    return list.isNull() ? TStringResult() : ExpressionList(list);
}

TStringResult TOracleToPostGre::QueryFromClause(const QDomElement& FromClause)
{
    TStringResult from;
    int counter = 0;
    for (QDomElement ref = Child(FromClause, u"table_reference"_s); !ref.isNull(); ref = ref.nextSiblingElement()) {
        if (++counter > 1)
            from += u", "_s;
        QueryTableReference(ref, from);
    }
    return from;
}

void TOracleToPostGre::QueryTableReference(const QDomElement& Ref, TStringResult& From)
{
    const QString type = NodeAttribute(Ref, u"type"_s);
    if (type == u"objectname"_s) {
        QString alias;
        From += GetTableReference(Child(Ref, u"named_table_reference"_s), alias);
        if (From.PG.toUpper().contains(u"USER_TAB_COLUMNS"_s))
            From.PG = ReplaceFirstCI(From.PG, u"USER_TAB_COLUMNS"_s, u"information_schema.columns"_s);
    } else if (type == u"join"_s) {
        QueryJoinedTable(Child(Ref, u"joined_table"_s), From);
    } else if (type == u"subquery"_s) {
        QuerySubquery(Child(Ref, u"query_table_reference"_s), From);
    }
}

void TOracleToPostGre::QuerySubquery(const QDomElement& Query, TStringResult& From)
{
    From += AnalizaSelect(Query);
    if (const QDomElement alias = Child(Query, u"alias_clause"_s); !alias.isNull()) {
        From += GetAliasClause(alias);
        return;
    }
    if (FLastAlias == 0)
        FLastAlias = 64;
    ++FLastAlias;
    From.PG += u" "_s + AliasLetters(FLastAlias - 64) + u"_PG"_s;
}

// One side of a join; the second side comes after the join keyword.
void TOracleToPostGre::QueryJoinSide(const QDomElement& Side, const QString& Keyword, TStringResult& From)
{
    const QString type = NodeAttribute(Side, u"type"_s);
    if (type == u"objectname"_s) {
        const QDomElement named = Child(Side, u"named_table_reference"_s);
        if (named.isNull())
            return;
        QString alias;
        From += Keyword + GetTableReference(named, alias);
        return;
    }
    From += Keyword;
    if (type == u"subquery"_s) {
        const QDomElement query = Child(Side, u"query_table_reference"_s);
        QuerySubquery(query.isNull() ? Side : query, From);
    } else {
        QueryJoinedTable(Child(Side, u"joined_table"_s), From);
    }
}

void TOracleToPostGre::QueryJoinedTable(const QDomElement& Join, TStringResult& From)
{
    // LEFTOUTER, RIGHTOUTER, FULLOUTER: the word before OUTER.
    QString word = NodeAttribute(Join, u"type"_s).toUpper();
    if (word.endsWith(u"OUTER"_s) && word.size() > 5)
        word.chop(5);
    const QString keyword = u"\r\n"_s + word + u" JOIN "_s;
    if (const QDomElement first = Child(Join, u"first_table_reference"_s); !first.isNull())
        QueryJoinSide(first, QString(), From);
    if (const QDomElement second = Child(Join, u"second_table_reference"_s); !second.isNull())
        QueryJoinSide(second, keyword, From);
    if (const QDomElement condition = Child(Join, u"join_condition"_s); !condition.isNull()) {
        const TStringResult c = GetCondition(condition);
        From.Ora += u" ON "_s + c.Ora;
        From.PG += u" ON "_s + ReplaceFirstCI(c.PG, u"AND LIMIT"_s, u"limit"_s);
    }
}

TStringResult TOracleToPostGre::QueryHierarchy(const QDomElement& Hierarchy)
{
    TStringResult r;
    if (const QDomElement start = ChildPath(Hierarchy, {u"start_with_clause"_s, u"expression"_s}); !start.isNull())
        r = u"START WITH "_s + GetExpression(start, false);
    if (const QDomElement connect = ChildPath(Hierarchy, {u"connect_by_clause"_s, u"expression"_s});
        !connect.isNull())
        r += u"\r\n CONNECT BY "_s + GetExpression(connect, false);
    return r;
}

TStringResult TOracleToPostGre::QueryOrderBy(const QDomElement& OrderBy)
{
    return JoinChildren(OrderBy, u"order_by_item"_s, [this](const QDomElement& item) {
        QString direction = NodeAttribute(item, u"sort_order"_s);
        if (direction == u"none"_s)
            direction.clear();
        return GetExpression(Child(item, u"sort_key"_s), false) + u" "_s + direction;
    });
}

TStringResult TOracleToPostGre::QueryGroupBy(const QDomElement& GroupBy)
{
    return JoinChildren(GroupBy, u"grouping_element"_s, [this](const QDomElement& element) {
        if (const QDomElement e = Child(element, u"grouping_expression"_s); !e.isNull())
            return GetExpression(e, false);
        const QDomElement rollup = Child(element, u"rollup_list"_s);
        if (rollup.isNull())
            return TStringResult();
        const auto expression = [this](const QDomElement& x) { return GetExpression(x, false); };
        return u" ROLLUP("_s + JoinChildren(rollup, u"expression"_s, expression) + u")"_s;
    });
}

TStringResult TOracleToPostGre::GetWithExpression(const QDomElement& aNode)
{
    TStringResult r = TStringResult::Both(u"WITH \r\n"_s);
    const int n = CountChildNodes(aNode, u"cte"_s);
    int written = 0;
    for (QDomElement cte = Child(aNode, u"cte"_s); !cte.isNull(); cte = cte.nextSiblingElement(u"cte"_s)) {
        const QString name = NodeText(ChildPath(cte, {u"expression_name"_s, u"full_name"_s}));
        const QDomElement query = Child(cte, u"select_statement"_s);
        r += name + u" AS \r\n"_s + (query.isNull() ? TStringResult() : AnalizaSelect(query));
        if (++written < n)
            r += u", "_s;
        r += u"\r\n"_s;
    }
    return r;
}
