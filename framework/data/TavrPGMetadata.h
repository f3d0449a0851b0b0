#pragma once
// Which PostgreSQL schemas count as system schemas when the ERP's tables,
// views and procedures are listed: besides "information_schema",
// "pg_catalog" and names starting with "pg_", the schemas "dbo" and "sys",
// so that they do not show up among the ERP's own objects.
#include <QFlags>
#include <QString>

enum TPGObjectScope { osMy = 1, osOther = 2, osSystem = 4 };
Q_DECLARE_FLAGS(TPGObjectScopes, TPGObjectScope)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPGObjectScopes)

// The condition on the listed objects (N: pg_namespace, A: the owner's
// pg_user row; objectColumn names the object). Empty when every scope is
// asked for; a named schema asks for that schema alone.
QString PGMetaScopeCondition(const QString& schema, TPGObjectScopes scopes, const QString& objectColumn);
// The scope column of a listing: 0 own, 1 other user's, 2 system.
QString PGMetaScopeColumn(const QString& objectColumn);
// Lists the tables and views (schema, name, scope) of the given scopes.
QString PGMetaTablesSQL(const QString& schema, TPGObjectScopes scopes);
