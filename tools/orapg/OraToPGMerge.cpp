// MERGE becomes PostgreSQL's own MERGE, which reads the target as it was
// before the statement, as Oracle does: source rows that match no target
// row are each inserted, even when they repeat a key, and a target row that
// two source rows would update is an error.
#include "tools/orapg/OraToPGFamilies.h"

#include "framework/core/TextLines.h"
#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

// " AND condition" of a branch's WHERE clause, or nothing.
TStringResult TOraDml::BranchCondition(const TNode& Action, TStringResult& OracleWhere)
{
    // Without a WHERE clause OracleWhere is left as the caller passed it, which is empty in both
    // callers, so they can append it without a test.
    const TNode where = Child(Action, u"where_clause");
    if (where.isNull())
        return {};
    const TStringResult c = T.Operand(Child(where, u"condition"));
    // The two halves go to different places, which is why they are returned apart. Oracle's WHERE
    // ends the branch, while PostgreSQL's condition stands before THEN: UPDATE SET a = 1 WHERE b >
    // 0 turns into WHEN MATCHED AND b > 0 THEN UPDATE SET a = 1.
    OracleWhere = TStringResult(u" WHERE "_s + c.Ora, QString());
    return TStringResult(QString(), u" AND "_s + c.PG);
}

// The values become of the types of the target's columns they go to.
TStringResult TOraDml::MergeInsertAction(const TNode& Action, const QString& TargetAlias,
                                         const TOraNames::TScopeTable& Target)
{
    const TNode firstColumn = ChildPath(Action, {u"column_list_reference", u"objectName"});
    const TStringResult columns = ColumnList(firstColumn, TargetAlias);
    // Types are matched to values by position. ColumnTypes gives one entry for each name in the
    // list, and the types of all the target's columns when there are no names.
    const TStringResult values =
        ValueList(ChildPath(Action, {u"row_values", u"expression"}),
                  TOraNames::ColumnTypes(Target, ColumnNames(firstColumn)));
    TStringResult where;
    const TStringResult condition = BranchCondition(Action, where);
    return TStringResult(
        u"WHEN NOT MATCHED THEN INSERT ("_s + columns.Ora + u") VALUES ("_s + values.Ora + u") "_s + where.Ora,
        u"WHEN NOT MATCHED"_s + condition.PG + u" THEN INSERT ("_s + columns.PG + u") VALUES ("_s + values.PG + u")"_s);
}

// PostgreSQL names the updated columns without the target's alias.
TStringResult TOraDml::MergeUpdateAction(const TNode& Action, const QString& TargetAlias)
{
    const TStringResult set = JoinChildren(Action, u"assignment_set_clause"_s, [&](const TNode& a) {
        TStringResult e = T.GetExpression(a, true);
        // Only the PostgreSQL half is changed; the Oracle text keeps the alias as it was written.
        e.PG = StripAliasInSet(e.PG, TargetAlias);
        return e;
    });
    if (set.Ora.isEmpty())
        T.Untranslatable(u"MERGE fara SET"_s);
    TStringResult where;
    const TStringResult condition = BranchCondition(Action, where);
    return TStringResult(u"WHEN MATCHED THEN UPDATE SET "_s + set.Ora + where.Ora,
                         u"WHEN MATCHED"_s + condition.PG + u" THEN UPDATE SET "_s + set.PG);
}

TStringResult TOraDml::AnalizaMerge(const TNode& aNode)
{
    // Lives until the method returns, so it covers both tables, the condition and the branches,
    // and ends on the early return below as well.
    const TDepthScope inSql(T.W.FInSql);
    const TNode targetTable = Child(aNode, u"target_table");
    const TNode sourceTable = Child(aNode, u"source_table");
    const TNode searchCondition = Child(aNode, u"search_condition");
    if (targetTable.isNull() || sourceTable.isNull() || searchCondition.isNull()) {
        T.Untranslatable(u"MERGE incomplet"_s);
        return {};
    }

    // The condition and the branches read the columns of both tables.
    TStringResult target, source, insertAction, updateAction;
    QString targetAlias;
    TOraNames::TScopeTable targetScope;
    // Has to come before the tables are read, because they are added to Scopes.last(), the scope
    // opened here.
    const TPushScope scope(T.FNames.Scopes, {});
    if (const TNode named = Child(targetTable, u"named_table_reference"); !named.isNull()) {
        target = GetTableReference(named, targetAlias);
        targetScope = TOraQueries(T).NamedTable(named);
        // The target goes in before the source. ColumnType takes the first table that has the
        // column, so an unqualified name found in both gets the target's type.
        T.FNames.Scopes.last().append(targetScope);
    } else {
        T.Untranslatable(u"MERGE fara tinta"_s);
    }
    if (const TNode named = Child(sourceTable, u"named_table_reference"); !named.isNull()) {
        QString alias;
        source = GetTableReference(named, alias);
        T.FNames.Scopes.last().append(TOraQueries(T).NamedTable(named));
    } else if (const TNode query = Child(sourceTable, u"query_table_reference"); !query.isNull()) {
        source = TOraQueries(T).AnalizaSelect(query);
        source.PG = Trim(source.PG);
        // PostgreSQL wants a query after USING in brackets; they are added only when the trimmed
        // text does not already start with one.
        if (!source.PG.startsWith(QLatin1Char('(')))
            source.PG = u"("_s + source.PG + u")"_s;
        TOraNames::TScopeTable sourceScope;
        // LastRow holds the columns of the last query translated, so it is copied at once: a
        // sub-query in the condition or in a branch could replace it.
        sourceScope.Row = T.FNames.LastRow;
        if (const TNode alias = Child(query, u"alias_clause"); !alias.isNull()) {
            const TStringResult a = GetAliasClause(alias);
            source += a;
            // ColumnType compares upper-case qualifiers with this alias, so an alias text such as
            // AS src has to be stored as SRC.
            sourceScope.Alias = RemoveFirstCI(Trim(a.PG), u"AS "_s).toUpper();
        } else {
            // Only the PostgreSQL text gets this name. The scope's alias stays empty, so
            // ColumnType finds these columns by unqualified names alone.
            source.PG += u" merge_source"_s;
        }
        T.FNames.Scopes.last().append(sourceScope);
    } else {
        T.Untranslatable(u"MERGE fara sursa"_s);
    }
    // Translated only now that the scope holds both tables; any earlier, the types of their
    // columns could not be looked up.
    const TStringResult condition = T.Operand(searchCondition);
    // Oracle's MERGE has at most one branch of each kind, so one result for each is enough, in
    // whatever order they were written.
    for (TNode action = Child(aNode, u"merge_action"); !action.isNull();
         action = action.nextSiblingElement(u"merge_action")) {
        if (const TNode insert = Child(action, u"merge_insert_action"); !insert.isNull())
            insertAction = MergeInsertAction(insert, targetAlias, targetScope);
        else if (const TNode update = Child(action, u"merge_update_action"); !update.isNull())
            updateAction = MergeUpdateAction(update, targetAlias);
        else
            T.Untranslatable(u"MERGE cu ramura necunoscuta"_s);
    }
    const QStringList ora = {u"MERGE INTO "_s + target.Ora, u"USING "_s + source.Ora,
                             u"ON ( "_s + condition.Ora + u" )"_s, insertAction.Ora, updateAction.Ora};
    // The update goes before the insert here and after it in the Oracle text. The order changes
    // nothing, since a source row is either matched or not. An absent branch adds no entry to this
    // list.
    QStringList pg = {u"MERGE INTO "_s + target.PG, u"USING "_s + source.PG, u"ON ( "_s + condition.PG + u" )"_s};
    if (!updateAction.PG.isEmpty())
        pg.append(updateAction.PG);
    if (!insertAction.PG.isEmpty())
        pg.append(insertAction.PG);
    return TStringResult(JoinLines(ora), JoinLines(pg));
}
