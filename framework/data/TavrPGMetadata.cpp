/*
 * Builds the SQL text that lists PostgreSQL tables and views with their schema and a scope number.
 * PGMetaTablesSQL joins the pieces: PGMetaScopeCondition filters the rows and PGMetaScopeColumn
 * labels them. Both rely on the aliases N and A of its FROM clause, and nothing is run here.
 */
#include "framework/data/TavrPGMetadata.h"
#include "framework/data/TavrSqlText.h"

QString PGMetaScopeCondition(const QString& schema, TPGObjectScopes scopes, const QString& objectColumn)
{
    if (!schema.isEmpty())
        return QStringLiteral("N.NSPNAME = ") + SqlQuoted(schema);
    if (scopes == (osMy | osOther | osSystem))
        return QString();
    QString text;
    // Each part ends in " OR ", so parts can be added in any combination; osMy alone gives
    // "((A.USENAME = USER))" once the tail is cut.
    if (scopes & osMy)
        text += QStringLiteral("(A.USENAME = USER) OR ");
    if (scopes & osOther)
        text += QStringLiteral("(A.USENAME <> USER) AND ") +
                QStringLiteral("NOT ((N.NSPNAME = 'information_schema') OR (N.NSPNAME = 'pg_catalog') OR ") +
                QStringLiteral("(N.NSPNAME = 'dbo') OR (N.NSPNAME = 'sys') OR ") + QStringLiteral("(substr(") +
                objectColumn + QStringLiteral(", 1, 3) = 'pg_')) OR ");
    if (scopes & osSystem)
        text += QStringLiteral("(N.NSPNAME = 'information_schema') OR (N.NSPNAME = 'pg_catalog') OR ") +
                QStringLiteral("(substr(") + objectColumn + QStringLiteral(", 1, 3) = 'pg_') OR ");
    // No scope asked for must list nothing, whereas an empty text would mean no filter at all.
    if (text.isEmpty())
        return QStringLiteral("(1 = 0)");
    // Cuts the last " OR ", which is four characters long.
    text.chop(4);
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// The system test comes first, so a table the user owns in "dbo" reads 2 and not 0.
QString PGMetaScopeColumn(const QString& objectColumn)
{
    return QStringLiteral("CASE WHEN (N.NSPNAME = 'information_schema') OR (N.NSPNAME = 'pg_catalog') OR "
                          "(N.NSPNAME = 'dbo') OR (N.NSPNAME = 'sys') OR (SUBSTR(") +
           objectColumn + QStringLiteral(", 1, 3) = 'pg_') THEN ") + QStringLiteral("2") +
           QStringLiteral(" WHEN A.USENAME = USER THEN ") + QStringLiteral("0") + QStringLiteral(" ELSE ") +
           QStringLiteral("1") + QStringLiteral(" ") + QStringLiteral("END::SMALLINT");
}

QString PGMetaTablesSQL(const QString& schema, TPGObjectScopes scopes)
{
    const QString object = QStringLiteral("C.RELNAME");
    const QString condition = PGMetaScopeCondition(schema, scopes, object);
    // The kinds 'r', 'v' and 'p' are ordinary tables, views and partitioned tables. An empty
    // condition must also leave out the " AND ", or the statement would end in a dangling
    // operator.
    return QStringLiteral("SELECT N.NSPNAME AS SCHEMA_NAME, C.RELNAME AS TABLE_NAME, ") + PGMetaScopeColumn(object) +
           QStringLiteral(" AS TABLE_SCOPE FROM PG_CATALOG.PG_CLASS C "
                          "JOIN PG_CATALOG.PG_NAMESPACE N ON N.OID = C.RELNAMESPACE "
                          "JOIN PG_CATALOG.PG_USER A ON A.USESYSID = C.RELOWNER "
                          "WHERE C.RELKIND IN ('r', 'v', 'p')") +
           (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition) + QStringLiteral(" ORDER BY 1, 2");
}
