/*
 * Runs SQL over in-memory tables through an SQLite connection of its own, each table registered
 * under the object name it was given. AddCursor and CloneCursor collect the tables in FCursors,
 * and RunSql registers that list afresh before it executes a statement. Tables stay listed from
 * one run to the next until ClearCursors deletes them.
 */
#include "framework/data/TavrLocalSQLMod.h"
#include "platform/db/DbQuery.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

TLocalSQLMod::TLocalSQLMod(QObject* owner) : QObject(owner)
{
    Connection = new TDBConnection(this);
    Connection->SetDriverName(QStringLiteral("SQLite"));
    Connection->SetLoginPrompt(false);
    FDLocalSQL = new TLocalSQL(this);
    FDLocalSQL->SetConnection(Connection);
    Query = new TDBQuery(this);
    Query->SetConnection(Connection);
    Connection->Open();
}

TLocalSQLMod::~TLocalSQLMod()
{
    if (FDLocalSQL->Active())
        FDLocalSQL->SetActive(false);
    Query->Close();
    ClearCursors();
    Connection->Close();
}

void TLocalSQLMod::AddCursor(TMemTable* source, const QString& numeTabela)
{
    auto* table = new TMemTable(this);
    table->setObjectName(numeTabela);
    table->CloneCursor(source, true);
    FCursors.append(table);
}

// Takes only the source's current record: the new table gets the same field definitions and a
// single row, filled by field position.
void TLocalSQLMod::CloneCursor(TDataSet* source, const QString& numeTabela)
{
    auto* table = new TMemTable(this);
    table->setObjectName(numeTabela);
    FCursors.append(table);
    table->FieldDefs() = source->FieldDefs();
    table->CreateDataSet();
    table->Append();
    const int n = qMin(table->Fields().Count(), source->Fields().Count());
    for (int i = 0; i < n; ++i)
        table->Fields()[i]->SetValue(source->Fields()[i]->Value());
    table->Post();
}

void TLocalSQLMod::RunSql(const QString& aSql, bool asCmd, const QVariantMap& values)
{
    if (!FDLocalSQL->Active())
        FDLocalSQL->SetActive(true);
    // A result still open from the previous run is closed before the tables behind it are
    // unregistered.
    if (Query->Active())
        Query->Close();
    FDLocalSQL->ClearDataSets();
    for (TMemTable* table : FCursors)
        FDLocalSQL->AddDataSet(table, table->objectName());
    QString sql = aSql;
    sql.replace(QLatin1String("Coalesce"), QStringLiteral("Nvl"), Qt::CaseInsensitive);
    Query->SetSQL(sql);
    // A value whose name matches no parameter of the statement is skipped.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (TDBParam* p = Query->FindParam(it.key()))
            p->SetValue(it.value());
    if (asCmd)
        Query->ExecSQL();
    else
        Query->Open();
}

void TLocalSQLMod::ClearCursors()
{
    // Unregistering comes first, so that FDLocalSQL keeps no table that the loop deletes.
    FDLocalSQL->ClearDataSets();
    for (TMemTable* table : FCursors) {
        if (table->Active())
            table->Close();
        delete table;
    }
    FCursors.clear();
}
