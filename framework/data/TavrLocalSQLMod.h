#pragma once
// Runs SQL over in-memory copies of framework datasets, without the ERP
// server: the master table checks the record being edited and its details
// with it. Every registered table is a table of an in-memory SQLite
// database, named after it.
#include <QList>
#include <QObject>
#include <QVariantMap>

class TDataSet;
class TDBConnection;
class TDBQuery;
class TLocalSQL;
class TMemTable;

class TLocalSQLMod : public QObject {
    Q_OBJECT
public:
    explicit TLocalSQLMod(QObject* owner = nullptr);
    ~TLocalSQLMod() override;

    TDBConnection* Connection = nullptr;
    TLocalSQL* FDLocalSQL = nullptr;
    // Holds the result of the last RunSql that was not a command.
    TDBQuery* Query = nullptr;

    // A table named nume over all records of the source (shared, not copied).
    void AddCursor(TMemTable* source, const QString& numeTabela);
    // A one-row table named nume holding the source's current record.
    void CloneCursor(TDataSet* source, const QString& numeTabela);
    // Runs the statement over the registered tables (COALESCE runs as NVL);
    // values go to the statement's ":name" parameters of those names.
    void RunSql(const QString& aSql, bool asCmd, const QVariantMap& values = {});
    void ClearCursors();
    int CursorCount() const { return int(FCursors.size()); }

private:
    QList<TMemTable*> FCursors;
};
