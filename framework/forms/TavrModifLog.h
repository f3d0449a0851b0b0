#pragma once
// The log of changes a host program keeps while its main window lives
// (FormsState.ModifLogDataSet: person, table, field, old value, new value,
// explanation). When the main window goes, the changes become one block of
// inserts into Pass_MODIF, each statement with parameter markers and its
// values bound after it, appended as one item to "Mesaje/NotifyModifTable.txt"
// beside the executable. No value is ever spliced into the SQL text.
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

struct TModifLogStatement {
    // The insert with its markers; Values are in marker order.
    QString Sql;
    QStringList Values;
};

// The insert of one change.
QString ModifLogInsertSql();
// The records of DataSet as statements, last record first; each record is
// deleted once taken. Nothing for a missing or empty dataset.
QList<TModifLogStatement> TakeModifLog(TDataSet* DataSet);
// The block as written: "BEGIN", each statement followed by a comment line
// with its values (a JSON array of texts), then "Commit; END;".
QString ModifLogBlock(const QList<TModifLogStatement>& Statements);
// Appends DataSet's log to the file; a failure leaves a trace, nothing else.
void WriteModifLog(TDataSet* DataSet);
