#pragma once
// Finds the ":name" parameter markers of an SQL text. Markers inside quoted
// strings ('...', E'...'), quoted identifiers ("..."), comments (-- and
// nested /* */) and dollar-quoted bodies ($tag$...$tag$) are text, and so
// are "::" casts and ":=" assignments. An unterminated string or comment
// runs to the end of the text (the server reports it).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TSqlParamMarker {
    qsizetype Offset = 0; // of the ':'
    qsizetype Length = 0; // ':' and the name
    int Index = 0;        // into TSqlParamScan::Names
};

struct TSqlParamScan {
    // Distinct names in order of first use; names compare without regard to case.
    QStringList Names;
    QList<TSqlParamMarker> Markers;
};

TSqlParamScan ScanSqlParams(const QString& sql);

// The text with every marker replaced by placeholder(index) (0-based index
// into Names), for example "$1" for PostgreSQL or "?1" for SQLite.
QString RenderSqlParams(const QString& sql, const TSqlParamScan& scan, const std::function<QString(int index)>& placeholder);

// A name as a quoted SQL identifier ("a""b"), exactly as written.
QString QuoteSqlIdentifier(const QString& name);
