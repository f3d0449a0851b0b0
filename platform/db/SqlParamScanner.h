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

// How the character at a position of an SQL text is read: as code, inside a
// quoted string ('...'; E'...' takes backslash escapes), or inside other
// text that is no code (a quoted identifier, a comment, a dollar-quoted body).
enum class TSqlTextPlace { Code, String, EscapedString, OtherText };
TSqlTextPlace SqlTextPlaceAt(const QString& sql, qsizetype at);

// What the code of an SQL text holds outside quoted strings, quoted
// identifiers, comments and dollar-quoted bodies: its bare words (keywords
// and names), upper-cased, in order, and the number of statements (parts
// between ";" that hold code).
struct TSqlCode {
    QStringList Words;
    int Statements = 0;
};
TSqlCode ScanSqlCode(const QString& sql);

// Whether the text is one statement that only reads rows (SELECT, VALUES,
// TABLE, or WITH without a data-modifying part), so that a server-side
// cursor can run it: no SELECT ... INTO, one statement.
bool SqlReadsRowsOnly(const TSqlCode& code);
// Whether it locks the rows it reads (FOR UPDATE, FOR SHARE, ...).
bool SqlLocksRows(const TSqlCode& code);

// A name as a quoted SQL identifier ("a""b"), exactly as written.
QString QuoteSqlIdentifier(const QString& name);
