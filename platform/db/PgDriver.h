#pragma once
// The PostgreSQL driver on libpq: the extended query protocol for every
// statement with values (no value is ever written into SQL text), binary
// results where every column type can be decoded, pipelined batches.
#include "platform/db/DbDriver.h"

#include <libpq-fe.h>

class TPgCursor;

class TPgDriver : public TDBDriver {
public:
    TPgDriver() = default;
    ~TPgDriver() override;

    void Connect(const TDBConnectionParams& params) override;
    void Disconnect() override;
    bool Connected() const override { return FConn != nullptr; }
    QString Placeholder(int index) const override;
    qint64 Execute(const QString& sql, const TDBBindValues& values) override;
    std::unique_ptr<TDBCursor> Open(const QString& sql, const TDBBindValues& values, bool incremental) override;
    QList<qint64> ExecuteBatch(const QList<TDBStatement>& statements) override;
    using TDBDriver::ExecuteBatch;

    bool TransactionFailed() const override { return FConn && PQtransactionStatus(FConn) == PQTRANS_INERROR; }

    PGconn* Handle() const { return FConn; }

private:
    friend class TPgCursor;
    PGconn* Session();
    // Raises the error of a failed result (and frees it); a good one is left to the caller.
    void CheckResult(PGresult* result);
    void Prepare(const QByteArray& sql, const TDBBindValues& values);

    PGconn* FConn = nullptr;
    TPgCursor* FBusyCursor = nullptr; // an incremental cursor with rows still on the wire
};
