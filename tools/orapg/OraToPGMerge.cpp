// MERGE becomes a loop over the source rows: an UPDATE of the target and,
// when it found no row, an INSERT.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

TStringResult TOracleToPostGre::MergeInsertAction(const QDomElement& Action, const QString& TargetAlias)
{
    const TStringResult columns = ColumnList(ChildPath(Action, {u"column_list_reference"_s, u"objectName"_s}), TargetAlias);
    const TStringResult values = ValueList(ChildPath(Action, {u"row_values"_s, u"expression"_s}));
    return u"WHEN NOT MATCHED THEN INSERT ("_s + columns + u") VALUES ("_s + values + u") "_s;
}

TStringResult TOracleToPostGre::MergeUpdateAction(const QDomElement& Action, const QString& TargetAlias)
{
    return u"WHEN MATCHED THEN UPDATE SET "_s +
           JoinChildren(Action, u"assignment_set_clause"_s, [&](const QDomElement& a) {
               TStringResult e = GetExpression(a, false);
               e.PG = StripAliasInSet(e.PG, TargetAlias);
               return e;
           });
}

// A source without alias is read into a record named after its table (the
// name its columns are qualified with), or "merge_source" for a query.
TStringResult TOracleToPostGre::AnalizaMerge(const QDomElement& aNode)
{
    const QDomElement targetTable = Child(aNode, u"target_table"_s);
    const QDomElement sourceTable = Child(aNode, u"source_table"_s);
    const QDomElement searchCondition = Child(aNode, u"search_condition"_s);
    if (targetTable.isNull() || sourceTable.isNull() || searchCondition.isNull())
        return {};

    TStringResult target, source, insertAction, updateAction;
    QString targetAlias, sourceAlias;
    if (const QDomElement named = Child(targetTable, u"named_table_reference"_s); !named.isNull())
        target = GetTableReference(named, targetAlias);
    if (const QDomElement named = Child(sourceTable, u"named_table_reference"_s); !named.isNull()) {
        source = GetTableReference(named, sourceAlias);
        source.PG = u"( SELECT * FROM "_s + source.PG + u")"_s;
        if (sourceAlias.isEmpty())
            sourceAlias = NodeText(ChildPath(named, {u"table_name"_s, u"full_name"_s}));
    } else if (const QDomElement query = Child(sourceTable, u"query_table_reference"_s); !query.isNull()) {
        source = AnalizaSelect(query);
        if (const QDomElement alias = Child(query, u"alias_clause"_s); !alias.isNull()) {
            const TStringResult a = GetAliasClause(alias);
            source.Ora += a.Ora;
            sourceAlias = Trim(a.PG);
        }
        if (sourceAlias.isEmpty())
            sourceAlias = u"merge_source"_s;
    }
    const TStringResult condition = GetExpression(searchCondition, false);
    for (QDomElement action = Child(aNode, u"merge_action"_s); !action.isNull();
         action = action.nextSiblingElement(u"merge_action"_s)) {
        if (const QDomElement insert = Child(action, u"merge_insert_action"_s); !insert.isNull())
            insertAction = MergeInsertAction(insert, targetAlias);
        if (const QDomElement update = Child(action, u"merge_update_action"_s); !update.isNull())
            updateAction = MergeUpdateAction(update, targetAlias);
    }

    FOraOutput << u"MERGE INTO "_s + target.Ora << u"USING "_s + source.Ora << u"ON ( "_s + condition.Ora + u" )"_s
               << insertAction.Ora << updateAction.Ora;
    if (!FCursoareLoop.contains(sourceAlias.toUpper()))
        FCursoareLoop.append(sourceAlias.toUpper());

    FPGOutput.append(u"FOR "_s + sourceAlias + u" IN "_s + source.PG + u" LOOP"_s);
    QString insert = insertAction.PG;
    insert.remove(u"WHEN NOT MATCHED THEN INSERT"_s, Qt::CaseInsensitive);
    // PostgreSQL names an INSERT target's alias only after AS.
    if (!updateAction.PG.isEmpty()) {
        QString update = updateAction.PG;
        update.remove(u"WHEN MATCHED THEN UPDATE"_s, Qt::CaseInsensitive);
        FPGOutput << u"UPDATE  "_s + target.PG << update << u"WHERE"_s << condition.PG + u";"_s;
        if (!insertAction.PG.isEmpty())
            FPGOutput << u"IF NOT FOUND THEN  "_s << u"  INSERT INTO "_s + AddAliasAs(target.PG, targetAlias)
                      << insert + u";"_s << u"END IF;  "_s;
    } else if (!insertAction.PG.isEmpty()) {
        // Without an UPDATE to tell, the ON condition itself decides that
        // the row is new: a matched row is not inserted twice.
        FPGOutput << u"IF NOT EXISTS (SELECT 1 FROM "_s + target.PG + u" WHERE "_s + condition.PG + u") THEN  "_s
                  << u"  INSERT INTO "_s + AddAliasAs(target.PG, targetAlias) << insert + u";"_s << u"END IF;  "_s;
    }
    FPGOutput.append(u"END LOOP;"_s);
    return {};
}
