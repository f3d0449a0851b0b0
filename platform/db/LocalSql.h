#pragma once
// TLocalSQL: datasets as tables of an SQLite connection, through SQLite's
// virtual-table interface, so SQL can join and sort them without a server.
// Each registered dataset becomes a temporary table named after it (or the
// given name); its rows are read through the dataset's cursor (order,
// filter) every time a statement scans it, never copied. A dataset that is
// closed or freed while registered makes the statement fail with an error
// naming it.
#include "platform/db/DbConnection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>

class TDataSet;
struct sqlite3;

class TLocalSQL : public QObject {
    Q_OBJECT
public:
    explicit TLocalSQL(QObject* owner = nullptr);
    ~TLocalSQL() override;

    // An SQLite connection ("DriverID" "SQLite").
    TDBConnection* Connection() const { return FConnection; }
    void SetConnection(TDBConnection* connection);

    // Activating opens the connection when needed and creates the tables of
    // the datasets registered so far.
    bool Active() const { return FActive; }
    void SetActive(bool value);

    // Registers an open dataset under name (empty: its Name); a later dataset
    // of the same name takes the table over.
    void AddDataSet(TDataSet* dataSet, const QString& name = QString());
    // Drops every registered table.
    void ClearDataSets();
    int DataSetCount() const { return int(FEntries.size()); }

    // For the virtual tables.
    struct TEntry {
        QPointer<TDataSet> DataSet;
        QString DataSetName; // kept for the error once the dataset is gone
        QString Table;
        QStringList Fields;
    };
    const TEntry* Entry(int key) const;

private:
    sqlite3* Handle() const;
    void CreateTable(int key);
    void DropTable(const QString& table);

    QPointer<TDBConnection> FConnection;
    bool FActive = false;
    sqlite3* FRegisteredOn = nullptr; // the session the module was registered on
    std::map<int, TEntry> FEntries;
    int FNextKey = 1;
};
