// Queries: a SELECT with its clauses, set operations and WITH lists. ROWNUM
// limits become LIMIT and OFFSET, DUAL disappears, dictionary views become
// the information schema, sub-queries without alias get one.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString SchemaOfCompany = u"upper(current_setting('PKG_GLOBALS.FIRMANAME', true))"_s;

bool IsRownum(const TNode& e)
{
    return NodeAttribute(e, u"expr_type"_s) == u"simple_object_name_t"_s &&
           NodeText(ChildPath(e, {u"column_referenced_expr"_s, u"objectName"_s, u"full_name"_s}))
                   .trimmed()
                   .compare(u"ROWNUM"_s, Qt::CaseInsensitive) == 0;
}

// The conjuncts of a condition: the operands of the ANDs at its top.
void Conjuncts(const TNode& condition, QList<TNode>& out)
{
    // Walked as a list: a long AND chain nests one level per operand.
    QList<TNode> pending = {condition};
    while (!pending.isEmpty()) {
        const TNode c = pending.takeLast();
        const TNode binary = Child(c, u"binary_expr"_s);
        if (NodeAttribute(c, u"expr_type"_s) == u"logical_and_t"_s &&
            NodeAttribute(binary, u"operator"_s).toUpper() == u"AND"_s) {
            pending.append(Child(binary, u"second_expr"_s));
            pending.append(Child(binary, u"first_expr"_s));
        } else if (!c.isNull()) {
            out.append(c);
        }
    }
}

// The comparison of ROWNUM with something else, ROWNUM read on the left.
struct TRownumTest {
    QString Op;
    TNode Value;
};

bool RownumTest(const TNode& condition, TRownumTest& test)
{
    if (NodeAttribute(condition, u"expr_type"_s) != u"simple_comparison_t"_s)
        return false;
    const TNode comparison = Child(condition, u"comparison_expr"_s);
    const TNode first = Child(comparison, u"first_expr"_s);
    const TNode second = Child(comparison, u"second_expr"_s);
    test.Op = RemoveBlanks(NodeAttribute(comparison, u"type"_s));
    if (IsRownum(first)) {
        test.Value = second;
        return !second.isNull();
    }
    if (!IsRownum(second) || first.isNull())
        return false;
    test.Value = first;
    static const QHash<QString, QString> mirrored = {
        {u"<"_s, u">"_s}, {u">"_s, u"<"_s}, {u"<="_s, u">="_s}, {u">="_s, u"<="_s}};
    test.Op = mirrored.value(test.Op, test.Op);
    return true;
}

// The rows a ROWNUM test lets through, as a LIMIT value: ROWNUM counts
// only the rows already let through, so ROWNUM > 1 lets none through and
// ROWNUM = 5 none either. "ALL" is every row; empty when there is no such
// limit in PostgreSQL. Read as an offset (ROWNUM > n as "limit ALL offset
// n", ROWNUM = n as "limit 1 offset n - 1") the test would give the rows
// after the n-th, which Oracle never gives: no row gets a number above one
// before a first row was let through.
QString RowsLetThrough(const QString& op, const QString& value)
{
    bool isNumber = false;
    const double x = value.trimmed().toDouble(&isNumber);
    if (isNumber && std::isfinite(x)) {
        const auto rows = [](double n) { return QString::number(qlonglong(std::clamp(n, 0.0, 1e18))); };
        if (op == u"<="_s)
            return rows(std::floor(x));
        if (op == u"<"_s)
            return rows(std::ceil(x) - 1);
        if (op == u"="_s)
            return x == 1 ? u"1"_s : u"0"_s;
        if (op == u">"_s)
            return x < 1 ? u"ALL"_s : u"0"_s;
        if (op == u">="_s)
            return x <= 1 ? u"ALL"_s : u"0"_s;
        if (op == u"<>"_s || op == u"!="_s || op == u"^="_s)
            return x >= 1 && x == std::floor(x) ? rows(x - 1) : u"ALL"_s;
        return {};
    }
    // A NULL lets no row through; LIMIT NULL would let all.
    if (op == u"<="_s)
        return u"greatest(floor("_s + value + u"), 0)"_s;
    if (op == u"<"_s)
        return u"greatest(ceil("_s + value + u") - 1, 0)"_s;
    if (op == u"="_s)
        return u"CASE WHEN "_s + value + u" = 1 THEN 1 ELSE 0 END"_s;
    if (op == u">"_s)
        return u"CASE WHEN "_s + value + u" < 1 THEN NULL ELSE 0 END"_s;
    if (op == u">="_s)
        return u"CASE WHEN "_s + value + u" <= 1 THEN NULL ELSE 0 END"_s;
    return {};
}

// An aggregate in a select list: ROWNUM then limits the rows it reads.
bool HasAggregate(const QString& selectList)
{
    static const QRegularExpression aggregate(
        u"\\b(COUNT|SUM|AVG|MIN|MAX|LISTAGG|STRAGG3200|STRING_AGG|ARRAY_AGG)\\s*\\("_s,
        QRegularExpression::CaseInsensitiveOption);
    return selectList.contains(aggregate);
}

// A, B, ... Z, AA, AB, ...: the generated alias of the n-th sub-query
// (the character after Z would be "[", no name).
QString AliasLetters(int n)
{
    QString s;
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

} // namespace

TStringResult TOraQueries::AnalizaSelect(const TNode& aNode)
{
    const TDepthScope inSql(T.W.FInSql);
    TStringResult r;
    if (const TNode with = Child(aNode, u"cte_list"_s); !with.isNull())
        r += GetWithExpression(with);
    if (const TNode query = Child(aNode, u"query_expression"_s); !query.isNull())
        r += GetQueryExpression(query);
    return r;
}

TStringResult TOraQueries::GetQueryExpression(const TNode& QueryExpr)
{
    const TDepthScope inSql(T.W.FInSql);
    TStringResult r;
    QStringList ora, pg;
    if (!QueryExpr.isNull()) {
        const bool parenthesised = NodeAttribute(QueryExpr, u"is_parenthesis"_s).toUpper() == u"TRUE"_s;
        if (const TNode with = Child(QueryExpr, u"cte_list"_s); !with.isNull())
            r += GetWithExpression(with);
        if (const TNode spec = Child(QueryExpr, u"query_specification"_s); !spec.isNull())
            QuerySpecification(spec, parenthesised, ora, pg);
        else if (const TNode set = Child(QueryExpr, u"binary_query_expression"_s); !set.isNull())
            QuerySetOperation(set, parenthesised, ora, pg);
    }
    return r + TStringResult(JoinLines(ora), JoinLines(pg));
}

void TOraQueries::QuerySetOperation(const TNode& Binary, bool Parenthesised, QStringList& Ora, QStringList& PG)
{
    QString op = NodeAttribute(Binary, u"set_operator"_s);
    if (NodeAttribute(Binary, u"is_all"_s).toUpper() == u"TRUE"_s)
        op += u" ALL "_s;
    const TNode first = Child(Binary, u"first_query_expression"_s);
    const TNode second = Child(Binary, u"second_query_expression"_s);
    if (first.isNull() || second.isNull())
        return;
    if (Parenthesised) {
        Ora.append(u"("_s);
        PG.append(u"("_s);
    }
    // Both branches give the columns their values go to; the first names
    // the result's columns.
    const QList<TOraValueType> kinds = T.W.FResultKinds;
    const TStringResult a = GetQueryExpression(first);
    const TOraRow row = T.FNames.LastRow;
    Ora.append(a.Ora);
    PG.append(a.PG);
    Ora.append(op);
    PG.append(op.toUpper() == u"MINUS"_s ? u"EXCEPT"_s : op);
    T.W.FResultKinds = kinds;
    const TStringResult b = GetQueryExpression(second);
    T.FNames.LastRow = row;
    Ora.append(b.Ora);
    PG.append(b.PG);
    if (Parenthesised) {
        Ora.append(u")"_s);
        PG.append(u")"_s);
    }
}

// A WHERE whose top-level conjuncts test ROWNUM: Where gets the Oracle text
// of the whole condition and the PostgreSQL text of the other conjuncts,
// Limit the rows the tests let through (empty for all). False when no
// conjunct tests ROWNUM: Where is then the condition translated whole.
bool TOraQueries::RownumLimit(const TNode& Condition, QString& Limit, TStringResult& Where)
{
    Limit.clear();
    QList<TNode> conjuncts;
    Conjuncts(Condition, conjuncts);
    TRownumTest test;
    if (std::none_of(conjuncts.begin(), conjuncts.end(), [&](const TNode& e) { return RownumTest(e, test); })) {
        Where = T.GetCondition(Condition);
        return false;
    }
    QStringList ora, pg, limits;
    bool none = false;
    for (const TNode& e : conjuncts) {
        if (!RownumTest(e, test)) {
            const TStringResult c = T.GetCondition(e);
            ora.append(c.Ora);
            pg.append(c.PG);
            continue;
        }
        {
            TFlagScope allowed(T.W.FTestRewritten, true);
            ora.append(T.GetCondition(e).Ora);
        }
        const QString rows = RowsLetThrough(test.Op, Trim(T.GetExpression(test.Value, false).PG));
        if (rows.isEmpty())
            T.Untranslatable(u"ROWNUM"_s);
        else if (rows == u"0"_s)
            none = true;
        else if (rows != u"ALL"_s)
            limits.append(rows);
    }
    Where = TStringResult(ora.join(u" AND "_s), pg.join(u" AND "_s));
    if (none)
        Limit = u"0"_s;
    else if (limits.size() == 1)
        Limit = limits[0];
    else if (limits.size() > 1)
        Limit = u"least("_s + limits.join(u", "_s) + u")"_s;
    return true;
}

// ROWNUM numbers the rows WHERE lets through, before grouping, DISTINCT and
// sorting: with any of these the limit applies to the table in a
// sub-query of the same name, so that the rest of the query reads it
// unchanged. PostgreSQL wants LIMIT after ORDER BY and FOR UPDATE after
// both.
void TOraQueries::QuerySpecification(const TNode& Spec, bool Parenthesised, QStringList& Ora, QStringList& PG)
{
    // The columns an INSERT writes the values to are this query's, not its
    // sub-queries'.
    QList<TOraValueType> kinds = std::exchange(T.W.FResultKinds, {});
    // The tables first: the columns the rest reads are theirs.
    const TPushScope scope(T.FNames.Scopes, {});
    const TNode fromNode = Child(Spec, u"from_clause"_s);
    const TStringResult from = QueryFromClause(fromNode);
    // The targets then: a value read into a variable becomes of its kind.
    T.W.FIntoKinds.clear();
    const TStringResult intoList = QueryIntoList(Child(Spec, u"into_list"_s));
    const TStringResult intoClause = QueryIntoClause(Child(Spec, u"into_clause"_s));
    if (!T.W.FIntoKinds.isEmpty())
        kinds = T.W.FIntoKinds;
    TOraRow row;
    const TStringResult select = QuerySelectList(Child(Spec, u"select_list"_s), kinds, row);
    TStringResult where;
    QString limit;
    const bool rownum = RownumLimit(ChildPath(Spec, {u"where_clause"_s, u"condition"_s}), limit, where);
    const TStringResult hierarchy = QueryHierarchy(Child(Spec, u"hierarchial_clause"_s));
    const TStringResult orderBy = QueryOrderBy(Child(Spec, u"order_by_clause"_s));
    const TStringResult groupBy = QueryGroupBy(Child(Spec, u"group_by_clause"_s));
    const TNode havingNode = Child(Spec, u"having_clause"_s);
    const TStringResult having = havingNode.isNull() ? TStringResult() : T.GetExpression(havingNode, false);
    auto both = [&](const TStringResult& line) {
        Ora.append(line.Ora);
        PG.append(line.PG);
    };
    if (!hierarchy.Ora.isEmpty())
        T.Untranslatable(u"CONNECT BY"_s);

    if (Parenthesised)
        both(TStringResult::Both(u"("_s));
    // DISTINCT as written: a select list with MAX ... KEEP (DENSE_RANK ...)
    // is an aggregate of its own (KeepDenseRank), read per group, so its
    // GROUP BY stays and no DISTINCT stands in for it as it would for the
    // analytic reading of DENSE_RANK.
    const bool distinct = !Child(Spec, u"distinct_clause"_s).isNull();
    const QString distinctWord = distinct ? u" DISTINCT "_s : QString();
    both(u"SELECT "_s + TStringResult::Both(distinctWord) + select);
    // STRICT: like Oracle, no row raises no_data_found and more than one
    // too_many_rows, which the exception handlers of the source expect.
    const TStringResult into = intoClause.Ora.isEmpty() ? intoList : intoClause;
    if (!into.Ora.isEmpty())
        both(TStringResult(u"INTO "_s + into.Ora, u"INTO STRICT "_s + into.PG));

    QString table = from.PG;
    const QString tableName = from.Ora.section(QLatin1Char(' '), 0, 0).toUpper();
    const bool single = CountChildNodes(fromNode, u"table_reference"_s) == 1 &&
                        NodeAttribute(Child(fromNode, u"table_reference"_s), u"type"_s) == u"objectname"_s;
    const bool sequences = table.toUpper() == u"USER_OBJECTS"_s && where.Ora.toUpper().contains(u"SEQ_"_s);
    const bool columns = single && (tableName == u"USER_TAB_COLS"_s || tableName == u"USER_TAB_COLUMNS"_s);
    QString condition = where.PG;
    if (sequences) {
        condition = ReplaceFirstCI(condition, u"OBJECT_NAME"_s, u"upper(relname)"_s) +
                    u" AND upper(schemaname) = "_s + SchemaOfCompany;
    } else if (columns && !where.Ora.isEmpty()) {
        // The catalogue keeps names in lower case, Oracle's in upper case.
        static const QRegularExpression tableNameColumn(u"\\b((\\w+\\.)?)TABLE_NAME\\b"_s,
                                                        QRegularExpression::CaseInsensitiveOption);
        condition = RemoveFirstCI(condition.replace(tableNameColumn, u"upper(\\1Table_Name)"_s),
                                  u"AND ORDINAL_POSITION IS NOT NULL"_s);
        if (!condition.contains(u"TMP_"_s, Qt::CaseInsensitive))
            condition += u" and upper(TABLE_SCHEMA) = "_s + SchemaOfCompany;
    }
    const bool beforeTheRest = !limit.isEmpty() && (distinct || !orderBy.Ora.isEmpty() || !groupBy.Ora.isEmpty() ||
                                                    HasAggregate(select.Ora));
    if (beforeTheRest && !single)
        T.Untranslatable(u"ROWNUM"_s);
    const bool limitInFrom = beforeTheRest && single && from.PG.toUpper() != u"DUAL"_s;

    if (!from.Ora.isEmpty()) {
        Ora.append(u"FROM "_s + from.Ora);
        if (from.PG.toUpper() != u"DUAL"_s) {
            if (sequences)
                table = u"pg_statio_all_sequences"_s;
            else if (tableName == u"USER_TAB_COLS"_s)
                table = u"information_schema.Columns"_s;
            if (limitInFrom) {
                QString alias;
                GetTableReference(ChildPath(fromNode, {u"table_reference"_s, u"named_table_reference"_s}), alias);
                alias = RemoveFirstCI(alias, u"AS "_s);
                if (alias.isEmpty())
                    alias = table.section(QLatin1Char('.'), -1);
                PG.append(u"FROM (SELECT * FROM "_s + table +
                          (condition.isEmpty() ? QString() : u" WHERE "_s + condition) + u" limit "_s + limit +
                          u") "_s + alias);
            } else {
                PG.append(u"FROM "_s + table);
            }
        }
    }
    if (!where.Ora.isEmpty())
        Ora << u"WHERE "_s << u"  "_s + where.Ora;
    if (!condition.isEmpty() && !limitInFrom)
        PG << u"WHERE "_s << u"  "_s + condition;
    if (!hierarchy.Ora.isEmpty())
        both(u"  "_s + hierarchy);
    if (!groupBy.Ora.isEmpty()) {
        both(TStringResult::Both(u"GROUP BY "_s));
        both(u"  "_s + groupBy);
        if (!having.Ora.isEmpty()) {
            both(TStringResult::Both(u"HAVING "_s));
            both(u"  "_s + having);
        }
    }
    if (!orderBy.Ora.isEmpty()) {
        both(TStringResult::Both(u"ORDER BY "_s));
        both(u"  "_s + orderBy);
    }
    if (rownum && !limit.isEmpty() && !limitInFrom)
        PG.append(u"  limit "_s + limit);
    if (!Child(Spec, u"for_update_clause"_s).isNull())
        both(TStringResult::Both(u" FOR UPDATE NOWAIT"_s));
    if (Parenthesised)
        both(TStringResult::Both(u")"_s));
    T.FNames.LastRow = row;
}

TStringResult TOraQueries::QuerySelectList(const TNode& SelectList, const QList<TOraValueType>& Kinds, TOraRow& Row)
{
    TStringResult r;
    int counter = 0;
    for (TNode c = Child(SelectList, u"result_column"_s); !c.isNull(); c = c.nextSiblingElement()) {
        ++counter;
        const TNode e = Child(c, u"expression"_s);
        TStringResult item = e.isNull() ? T.GetCondition(Child(c, u"condition"_s)) : T.GetExpression(e, false);
        // The columns of the result: a table's for *, the alias or the
        // column's own name for the others.
        const QString written = Trim(item.Ora).toUpper();
        QString column = written.section(QLatin1Char('.'), -1);
        if (column == u"*"_s) {
            const QString table = written.section(QLatin1Char('.'), 0, -2);
            if (!T.FNames.Scopes.isEmpty())
                for (const TOraNames::TScopeTable& t : T.FNames.Scopes.last())
                    if (table.isEmpty() || table == t.Alias)
                        for (qsizetype i = 0; i < t.Row.Names.size(); ++i)
                            Row.Add(t.Row.Names[i], t.Row.Types[i]);
        }
        const TOraValueType type{item.Type, item.CharLength};
        if (counter <= Kinds.size())
            item.PG = TOraExpressions(T).Stored(item, Kinds[counter - 1]);
        if (const TNode aliasNode = Child(c, u"alias_clause"_s); !aliasNode.isNull()) {
            const TStringResult a = GetAliasClause(aliasNode);
            item.Ora += a.Ora;
            QString alias = Trim(a.PG);
            if (alias.toUpper().startsWith(u"AS "_s))
                alias = Trim(alias.mid(3));
            // A quoted label names the column as written, in Oracle as here:
            // upper-cased with its blanks made "_" it would name a column
            // the callers do not read.
            if (!alias.startsWith(QLatin1Char('"')))
                alias = alias.toUpper();
            // Always with AS: a label that is a keyword (DATA, VALUE, NAME) needs it.
            item.PG += u" AS "_s + alias;
            column = alias.toUpper();
        }
        if (column != u"*"_s)
            Row.Add(column, type);
        if (item.Ora.isEmpty())
            continue;
        if (counter > 1)
            r += u", "_s;
        r += item;
    }
    return r;
}

bool TOraQueries::PackageVariableTarget(const QString& Name, QString& Copy)
{
    QString type, prefix;
    if (Name.isEmpty() || !T.FindGlobalVariable(Name, type, prefix))
        return false;
    const QString variable = RemoveFirstCI(Name, prefix + u"."_s);
    Copy =
        u"glb_"_s + (prefix.compare(T.FPackageName, Qt::CaseInsensitive) == 0 ? QString() : prefix + u"_"_s) + variable;
    const QString entry = Copy + u"|"_s + type;
    if (!T.W.FIntoVarGlobale.contains(entry, Qt::CaseInsensitive))
        T.W.FIntoVarGlobale.append(entry);
    T.W.FIntoWritten.append(u"perform "_s + prefix + u"_Set"_s + variable + u"("_s + Copy + u");"_s);
    return true;
}

// A target keeps its kind, so that a value read into it is converted.
TStringResult TOraQueries::IntoTarget(const TNode& Target)
{
    if (NodeAttribute(Target, u"expr_type"_s) == u"simple_object_name_t"_s) {
        const TNode object = ChildPath(Target, {u"column_referenced_expr"_s, u"objectName"_s});
        NodeAttribute(object, u"object_type"_s);
        const QString name = NodeText(Child(object, u"full_name"_s));
        QString copy, type, prefix;
        if (PackageVariableTarget(name, copy)) {
            T.FindGlobalVariable(name, type, prefix);
            T.W.FIntoKinds.append(OraValueTypeOfName(type));
            return TStringResult(name, copy, OraTypeOfName(type));
        }
    }
    TFlagScope target(T.W.inAnalizaElementLeft, true);
    const TStringResult r = T.Operand(Target);
    // A variable's declared type, its length included.
    const TOraValueType declared = T.FNames.VariableType(r.Ora);
    T.W.FIntoKinds.append(declared.Kind != TOraType::Unknown ? declared : TOraValueType{r.Type, r.CharLength});
    return r;
}

// Every child of the list, ", " after each while fewer than the number of
// its "expression" children have been written.
TStringResult TOraQueries::IntoTargets(const TNode& List)
{
    TStringResult r;
    const int n = CountChildNodes(List, u"expression"_s);
    int written = 0;
    for (TNode e = List.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        r += IntoTarget(e);
        if (++written < n)
            r += u", "_s;
    }
    return r;
}

TStringResult TOraQueries::QueryIntoList(const TNode& IntoList)
{
    return JoinChildren(IntoList, u"expression"_s, [this](const TNode& e) { return IntoTarget(e); });
}

TStringResult TOraQueries::QueryIntoClause(const TNode& IntoClause)
{
    const TNode list = Child(IntoClause, u"expression_list"_s);
    return list.isNull() ? TStringResult() : IntoTargets(list);
}

TStringResult TOraQueries::QueryFromClause(const TNode& FromClause)
{
    TStringResult from;
    int counter = 0;
    for (TNode ref = Child(FromClause, u"table_reference"_s); !ref.isNull(); ref = ref.nextSiblingElement()) {
        if (++counter > 1)
            from += u", "_s;
        QueryTableReference(ref, from);
    }
    return from;
}

TOraNames::TScopeTable TOraQueries::NamedTable(const TNode& Named)
{
    return T.FNames.Table(NodeText(ChildPath(Named, {u"table_name"_s, u"full_name"_s})),
                          NodeText(ChildPath(Named, {u"alias_clause"_s, u"object_name"_s, u"full_name"_s})));
}

void TOraQueries::QueryTableReference(const TNode& Ref, TStringResult& From)
{
    const QString type = NodeAttribute(Ref, u"type"_s);
    if (type == u"objectname"_s) {
        QString alias;
        const TNode named = Child(Ref, u"named_table_reference"_s);
        From += GetTableReference(named, alias);
        T.FNames.Scopes.last().append(NamedTable(named));
        if (From.PG.contains(u"USER_TAB_COLUMNS"_s, Qt::CaseInsensitive))
            From.PG = ReplaceFirstCI(From.PG, u"USER_TAB_COLUMNS"_s, u"information_schema.columns"_s);
    } else if (type == u"join"_s) {
        QueryJoinedTable(Child(Ref, u"joined_table"_s), From);
    } else if (type == u"subquery"_s) {
        QuerySubquery(Child(Ref, u"query_table_reference"_s), From);
    }
}

// A sub-query's columns are those of its select list, under its alias.
void TOraQueries::QuerySubquery(const TNode& Query, TStringResult& From)
{
    From += AnalizaSelect(Query);
    TOraNames::TScopeTable table;
    table.Row = T.FNames.LastRow;
    if (const TNode alias = Child(Query, u"alias_clause"_s); !alias.isNull()) {
        const TStringResult a = GetAliasClause(alias);
        From += a;
        table.Alias = RemoveFirstCI(Trim(a.PG), u"AS "_s).toUpper().remove(QLatin1Char('"'));
    } else {
        if (T.W.FLastAlias == 0)
            T.W.FLastAlias = 64;
        ++T.W.FLastAlias;
        From.PG += u" "_s + AliasLetters(T.W.FLastAlias - 64) + u"_PG"_s;
    }
    if (!T.FNames.Scopes.isEmpty())
        T.FNames.Scopes.last().append(table);
}

// One side of a join; the second side comes after the join keyword.
void TOraQueries::QueryJoinSide(const TNode& Side, const QString& Keyword, TStringResult& From)
{
    const QString type = NodeAttribute(Side, u"type"_s);
    if (type == u"objectname"_s) {
        const TNode named = Child(Side, u"named_table_reference"_s);
        if (named.isNull())
            return;
        QString alias;
        From += Keyword + GetTableReference(named, alias);
        T.FNames.Scopes.last().append(NamedTable(named));
        return;
    }
    From += Keyword;
    if (type == u"subquery"_s) {
        const TNode query = Child(Side, u"query_table_reference"_s);
        QuerySubquery(query.isNull() ? Side : query, From);
    } else {
        QueryJoinedTable(Child(Side, u"joined_table"_s), From);
    }
}

void TOraQueries::QueryJoinedTable(const TNode& Join, TStringResult& From)
{
    // LEFTOUTER, RIGHTOUTER, FULLOUTER: the word before OUTER.
    QString word = NodeAttribute(Join, u"type"_s).toUpper();
    if (word.endsWith(u"OUTER"_s) && word.size() > 5)
        word.chop(5);
    const QString keyword = u"\r\n"_s + word + u" JOIN "_s;
    if (const TNode first = Child(Join, u"first_table_reference"_s); !first.isNull())
        QueryJoinSide(first, QString(), From);
    if (const TNode second = Child(Join, u"second_table_reference"_s); !second.isNull())
        QueryJoinSide(second, keyword, From);
    if (const TNode condition = Child(Join, u"join_condition"_s); !condition.isNull()) {
        const TStringResult c = T.GetCondition(condition);
        From.Ora += u" ON "_s + c.Ora;
        From.PG += u" ON "_s + c.PG;
    }
}

TStringResult TOraQueries::QueryHierarchy(const TNode& Hierarchy)
{
    TStringResult r;
    if (const TNode start = ChildPath(Hierarchy, {u"start_with_clause"_s, u"expression"_s}); !start.isNull())
        r = u"START WITH "_s + T.GetExpression(start, false);
    if (const TNode connect = ChildPath(Hierarchy, {u"connect_by_clause"_s, u"expression"_s}); !connect.isNull())
        r += u"\r\n CONNECT BY "_s + T.GetExpression(connect, false);
    return r;
}

TStringResult TOraQueries::QueryOrderBy(const TNode& OrderBy)
{
    return JoinChildren(OrderBy, u"order_by_item"_s, [this](const TNode& item) {
        QString direction = NodeAttribute(item, u"sort_order"_s);
        if (direction == u"none"_s)
            direction.clear();
        return T.GetExpression(Child(item, u"sort_key"_s), false) + u" "_s + direction;
    });
}

TStringResult TOraQueries::QueryGroupBy(const TNode& GroupBy)
{
    return JoinChildren(GroupBy, u"grouping_element"_s, [this](const TNode& element) {
        if (const TNode e = Child(element, u"grouping_expression"_s); !e.isNull())
            return T.GetExpression(e, false);
        const TNode rollup = Child(element, u"rollup_list"_s);
        if (rollup.isNull())
            return TStringResult();
        const auto expression = [this](const TNode& x) { return T.GetExpression(x, false); };
        return u" ROLLUP("_s + JoinChildren(rollup, u"expression"_s, expression) + u")"_s;
    });
}

TStringResult TOraQueries::GetWithExpression(const TNode& aNode)
{
    TStringResult r = TStringResult::Both(u"WITH \r\n"_s);
    const int n = CountChildNodes(aNode, u"cte"_s);
    int written = 0;
    for (TNode cte = Child(aNode, u"cte"_s); !cte.isNull(); cte = cte.nextSiblingElement(u"cte"_s)) {
        const QString name = NodeText(ChildPath(cte, {u"expression_name"_s, u"full_name"_s}));
        const TNode query = Child(cte, u"select_statement"_s);
        r += name + u" AS \r\n"_s + (query.isNull() ? TStringResult() : AnalizaSelect(query));
        if (++written < n)
            r += u", "_s;
        r += u"\r\n"_s;
    }
    return r;
}
