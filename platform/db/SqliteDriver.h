#pragma once
// The SQLite driver: an in-memory database unless "Database" names a file.
// Every session has the Oracle-style NVL function. Result columns declared
// in the schema keep their declared type; computed columns take the type of
// their values.
#include "platform/db/DbDriver.h"

struct sqlite3;

class TSqliteDriver : public TDBDriver {
public:
    TSqliteDriver() = default;
    ~TSqliteDriver() override;

    void Connect(const TDBConnectionParams& params) override;
    void Disconnect() override;
    bool Connected() const override { return FDb != nullptr; }
    QString Placeholder(int index) const override;
    qint64 ExecuteStatement(const QString& sql, const TDBBindValues& values) override;
    qint64 ExecuteScript(const QString& sql) override;
    std::unique_ptr<TDBCursor> Open(const QString& sql, const TDBBindValues& values, bool incremental) override;
    QList<qint64> ExecuteBatch(const QList<TDBStatement>& statements) override;
    using TDBDriver::ExecuteBatch;
    QList<TDBColumn> Describe(const QString& sql) override;

    sqlite3* Handle() const { return FDb; }

private:
    sqlite3* Session() const;
    sqlite3* FDb = nullptr;
};
