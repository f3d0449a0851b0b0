// UPDATE, DELETE and INSERT texts, and the table reference and alias
// readers that queries and MERGE share.
#include "tools/orapg/OraToPGFamilies.h"

#include "framework/core/TextLines.h"
#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The lines of one statement, side by side in both forms.
struct TLines {
    QStringList Ora, PG;
    void Add(const TStringResult& line)
    {
        Ora.append(line.Ora);
        PG.append(line.PG);
    }
    // Every line followed by CR LF.
    TStringResult Text() const { return {LinesToText(Ora), LinesToText(PG)}; }
    // The same without the final line break.
    TStringResult TextWithoutLastBreak() const { return {JoinLines(Ora), JoinLines(PG)}; }
};

void AddWhere(TLines& lines, const TStringResult& where)
{
    if (where.Ora.isEmpty())
        return;
    lines.Add(TStringResult::Both(u"WHERE"_s));
    lines.Add(where);
}

} // namespace

TStringResult TOraDml::WhereCondition(const TNode& Statement)
{
    const TNode where = Child(Statement, u"where_clause"_s);
    return where.isNull() ? TStringResult() : T.GetCondition(Child(where, u"condition"_s));
}

TStringResult GetAliasClause(const TNode& Node)
{
    const TNode name = ChildPath(Node, {u"object_name"_s, u"full_name"_s});
    if (name.isNull())
        return {};
    const QString separator = NodeAttribute(Node, u"with_as"_s).toUpper() == u"TRUE"_s ? u" AS "_s : u" "_s;
    return TStringResult::Both(separator + NodeText(name));
}

TStringResult GetTableReference(const TNode& Node, QString& Alias)
{
    TStringResult r;
    Alias.clear();
    const TNode name = ChildPath(Node, {u"table_name"_s, u"full_name"_s});
    if (!name.isNull())
        r = TStringResult::Both(NodeText(name));
    const TNode alias = Child(Node, u"alias_clause"_s);
    if (!alias.isNull()) {
        const TStringResult a = GetAliasClause(alias);
        r += a;
        Alias = Trim(a.PG);
    }
    return r;
}

// The SET items and the WHERE read the target's columns.
TStringResult TOraDml::GetUpdateExpression(const TNode& aNode)
{
    const TDepthScope inSql(T.W.FInSql);
    TStringResult target;
    const TNode table = Child(aNode, u"target_table"_s);
    QString alias;
    const TNode named = Child(table, u"named_table_reference"_s);
    const TPushScope scope(T.FNames.Scopes,
                           named.isNull() ? TOraNames::TScope() : TOraNames::TScope{TOraQueries(T).NamedTable(named)});
    if (!named.isNull())
        target = GetTableReference(named, alias);
    else if (const TNode query = Child(table, u"query_table_reference"_s); !query.isNull()) {
        // PostgreSQL updates tables only, not the rows of a query.
        target = TOraQueries(T).AnalizaSelect(query);
        T.Untranslatable(u"UPDATE (SELECT ...)"_s);
    }

    TStringResult sets;
    const int total = CountChildNodes(aNode, u"set_clause"_s);
    int i = 0;
    for (TNode c = Child(aNode, u"set_clause"_s); !c.isNull(); c = c.nextSiblingElement(u"set_clause"_s)) {
        ++i;
        sets += T.GetExpression(c, true);
        if (i < total)
            sets += u",\r\n"_s;
    }

    TLines lines;
    lines.Add(u"UPDATE "_s + target);
    lines.Add(TStringResult::Both(u"SET"_s));
    lines.Add(sets);
    AddWhere(lines, WhereCondition(aNode));
    return lines.Text();
}

TStringResult TOraDml::GetDeleteExpression(const TNode& aNode)
{
    const TDepthScope inSql(T.W.FInSql);
    QString alias;
    const TNode named = ChildPath(aNode, {u"target_table"_s, u"named_table_reference"_s});
    const TPushScope scope(T.FNames.Scopes,
                           named.isNull() ? TOraNames::TScope() : TOraNames::TScope{TOraQueries(T).NamedTable(named)});
    const TStringResult target = named.isNull() ? TStringResult() : GetTableReference(named, alias);
    TLines lines;
    lines.Add(u"DELETE FROM "_s + target);
    AddWhere(lines, WhereCondition(aNode));
    return lines.TextWithoutLastBreak();
}

// The column names from First on, the target's alias dropped in PostgreSQL.
// A name that is missing leaves the statement to translate by hand: left
// out, the values would go to the wrong columns (or the text would begin
// with a separator PostgreSQL refuses).
TStringResult TOraDml::ColumnList(const TNode& First, const QString& TargetAlias)
{
    TStringResult columns;
    int n = 0;
    for (TNode c = First; !c.isNull(); c = c.nextSiblingElement()) {
        ++n;
        const QString column = NodeText(Child(c, u"full_name"_s));
        if (column.isEmpty()) {
            T.Untranslatable(u"coloana lipsa"_s);
            continue;
        }
        if (n > 1)
            columns += u", "_s;
        columns += TStringResult(column, TargetAlias.isEmpty() ? column : RemoveFirstCI(column, TargetAlias + u"."_s));
    }
    return columns;
}

QStringList TOraDml::ColumnNames(const TNode& First)
{
    QStringList names;
    for (TNode c = First; !c.isNull(); c = c.nextSiblingElement())
        names.append(NodeText(Child(c, u"full_name"_s)));
    return names;
}

// The values from First on, each with its alias, each of the type of the
// column it goes to (Kinds). A value that translates to nothing leaves the
// statement to translate by hand, as a missing column does.
TStringResult TOraDml::ValueList(const TNode& First, const QList<TOraValueType>& Kinds)
{
    TStringResult values;
    int n = 0;
    for (TNode v = First; !v.isNull(); v = v.nextSiblingElement()) {
        ++n;
        TStringResult item = T.GetExpression(v, false);
        if (n <= Kinds.size())
            item.PG = TOraExpressions(T).Stored(item, Kinds[n - 1]);
        if (const TNode alias = Child(v, u"alias_clause"_s); !alias.isNull())
            item += GetAliasClause(alias);
        if (item.Ora.isEmpty()) {
            T.Untranslatable(u"valoare lipsa"_s);
            continue;
        }
        if (n > 1)
            values += u", "_s;
        values += item;
    }
    return values;
}

TStringResult TOraDml::GetInsertExpression(const TNode& aNode)
{
    const TDepthScope inSql(T.W.FInSql);
    QString alias;
    const TNode named = ChildPath(aNode, {u"target_table"_s, u"named_table_reference"_s});
    TStringResult target = named.isNull() ? TStringResult() : GetTableReference(named, alias);
    if (Trim(alias).toUpper() == u"FIELDS"_s)
        target.PG = RemoveFirstCI(target.PG, u"FIELDS"_s);

    const TNode firstColumn = ChildPath(aNode, {u"column_list"_s, u"objectName"_s});
    const TStringResult columns = ColumnList(firstColumn, QString());
    // The values become of the types of the columns they go to.
    const QList<TOraValueType> kinds =
        named.isNull() ? QList<TOraValueType>()
                       : TOraNames::ColumnTypes(TOraQueries(T).NamedTable(named), ColumnNames(firstColumn));
    const TNode insertValues = Child(aNode, u"insert_values"_s);
    const bool isValues = !insertValues.isNull();
    TStringResult values;
    if (isValues) {
        values = ValueList(Child(insertValues, u"row_values"_s).firstChildElement(), kinds);
    } else if (const TNode query = Child(aNode, u"insert_query"_s); !query.isNull()) {
        T.W.FResultKinds = kinds;
        values = TOraQueries(T).GetQueryExpression(query);
        T.W.FResultKinds.clear();
    }

    TLines lines;
    lines.Add(u"INSERT INTO "_s + target);
    if (!columns.Ora.isEmpty()) {
        lines.Add(TStringResult::Both(u"("_s));
        lines.Add(columns);
        lines.Add(TStringResult::Both(u")"_s));
    }
    if (isValues) {
        lines.Add(TStringResult::Both(u"VALUES"_s));
        lines.Add(TStringResult::Both(u"("_s));
    }
    lines.Add(values);
    if (isValues)
        lines.Add(TStringResult::Both(u")"_s));
    return lines.TextWithoutLastBreak();
}

QString AddAliasAs(const QString& Table, const QString& Alias)
{
    const QString alias = Alias.toUpper();
    if (alias.contains(u"AS "_s))
        return Table;
    QStringList pieces;
    SplitByChar(Table.toUpper(), QLatin1Char(' '), pieces);
    if (pieces.size() >= 2 && pieces[1] == alias)
        return pieces[0] + u" AS "_s + pieces[1];
    return Table;
}

// Only the assigned column loses the alias; the value keeps its letters,
// since a string constant in it is data.
QString StripAliasInSet(const QString& Item, const QString& Alias)
{
    if (Alias.isEmpty())
        return Item;
    QStringList pieces;
    SplitByChar(Item, QLatin1Char('='), pieces);
    if (pieces.size() != 2)
        return Item;
    return RemoveFirstCI(pieces[0], Alias + u"."_s) + u"="_s + pieces[1];
}
