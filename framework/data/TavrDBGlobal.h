#pragma once
// Process-wide routines and tables of the data layer: display texts of
// codes read from the server once per process, the change log of saved
// records, and the constant tables other subsystems read.
#include "framework/data/DataState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class TDataSet;

// Data connections the form designer offers for lookups: connection name,
// key field and display fields (several separated by ";").
struct TDesignerDataConnection {
    const char* Connection;
    const char* KeyField;
    const char* DisplayFields;
};
extern const std::array<TDesignerDataConnection, 21> DesignerDataConnections;

// Exchange folder of the external SQL parser of the SQL translator.
inline QString& OraToPGServerFolder = DataState.OraToPGServerFolder;

// Pending field changes of saved records, filled by the framework tables;
// fields by position: person code, table name, field name, old value, new
// value, explanation. May be null.
inline TDataSet*& ChangeLogTable = DataState.ChangeLogTable;

// "CURRENT_TIMESTAMP" on PostgreSQL, "SysDate" on Oracle.
QString SQLCurrentTimestamp();
// The function that turns a text into a timestamp: "TO_TIMESTAMP" on
// PostgreSQL, "TO_DATE" on Oracle.
QString SQLToTimestampFunc();

// The display text of a code (e.g. a partner's name), read through the
// server's decode function once and kept for the life of the process.
// Server errors give an empty text, which is not kept; Failed, when given,
// says whether the server failed to answer (so that the caller keeps none).
QString GetTextFromServer(const QString& decodeTable, const QString& keyField, const QString& displayFields,
                          qint64 keyValue, const QString& separator, bool upperNames, bool* Failed = nullptr);
// The field expression the decode function gets for a list "A;B".
QString DecodeFieldExpression(const QString& displayFields, const QString& separator);
// What the client shows of the decode function's answer.
QString DecodedText(const QString& serverText, const QString& fieldExpression);
// Forgets the cached texts of one table (name upper-cased) and key.
void ForgetLookupText(const QString& decodeTable, qint64 keyValue);
void ClearLookupTextCache();
int LookupTextCacheCount();

// Writes the pending changes of one table (a "TMP_" work table counts as
// its base table) into the ERP's change log Pass_MODIF and drops them from
// ChangeLogTable once written. A failure is shown to the user (after the
// waits for a server; not when it only gave up the write with a wait around
// it, whose caller says that); the rows stay.
void WritePassModifLog(const QString& tableName, qint64 codMaster);
// The table name the change rows carry for a table or its work table.
QString PassModifTableName(const QString& tableName);
// Oracle block of the insert statements for the given rows; each row holds
// the six change fields.
QString PassModifOracleBlock(const QString& tableName, int codMaster, const QList<QVariantList>& rows,
                             const QString& userName);
void ClearNotifyModif();

// Puts the dataset into edit state unless it already edits or inserts.
void EnsureEdit(TDataSet* dataSet);
