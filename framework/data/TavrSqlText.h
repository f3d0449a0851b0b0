#pragma once
// Text transformations the ERP connection applies to ad-hoc commands before
// it sends them: schema macro, PostgreSQL package names, Oracle-style blocks.
#include <QString>

// PostgreSQL form of package-qualified names: PKG_X.PROC -> PKG_X_PROC.
QString PGProcName(const QString& text);

// Removes the autonomous-transaction pragma, its DECLARE and the COMMIT of an
// Oracle-style block. Answers whether the block was autonomous.
bool StripAutonomousTransaction(QString& command);

// Replaces every "<owner>" (any case) by the schema as a quoted identifier
// (SchemaIdent): a schema setting can name a schema and nothing else. The
// first rule put the setting in as typed, so a setting holding
// "x; DROP TABLE ..." became statements of its own; quoted, FIRMA1 reads
// "firma1" on PostgreSQL and "FIRMA1" on Oracle, the schema it always meant.
QString ExpandOwner(const QString& command, const QString& admin, bool postgres);

// The command with ";" removed, trimmed and upper-cased equals word.
bool IsBareCommand(const QString& command, const QString& word);

// What ExecuteDirect sends on PostgreSQL (without "<owner>", which is
// expanded first): macros and the DO wrapper unless skipTranslation, and the
// autonomous-transaction strip always. autonomous tells the caller to run
// the command in a transaction of its own.
QString PgDirectCommand(const QString& command, bool skipTranslation, bool& autonomous);
// What ExecuteDirect sends on Oracle: the "<PERFORM>" and "<NULL>" macros removed.
QString OraDirectCommand(const QString& command, bool skipTranslation);

// A name as PostgreSQL folds an unquoted identifier in a UTF-8 database:
// only the letters A to Z become lower case ("ȘCOALA" is "Școala").
QString FoldPgIdentifier(const QString& name);
// A schema name typed by an operator, as an identifier that means what the
// bare name would mean: folded as the server folds unquoted names, then
// quoted, so that no text around it can change the statement.
QString SchemaIdent(const QString& name, bool postgres);
// A text as an SQL string literal (quotes doubled).
QString SqlQuoted(const QString& text);
