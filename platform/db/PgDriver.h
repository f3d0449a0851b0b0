#pragma once
// The PostgreSQL driver on libpq: the extended query protocol for every
// statement (no value is ever written into SQL text), results read in as
// few round trips as the statement allows, pipelined batches.
//
// Every exchange with the server is one trip in libpq's pipeline mode: the
// statements go out together and their answers are read in order. A read
// goes through a server-side cursor whose first batch comes in the same
// trip as the statement, so a result that fits one batch costs one round
// trip; the cursor's close rides ahead of the next trip. A statement whose
// last read took several batches reads in a transaction of its own, ended
// by one more trip after its last batch, and reads its first batch in
// binary too when that read showed every column could be.
#include "platform/db/DbDriver.h"
#include "platform/db/PgResult.h"

#include <QHash>
#include <vector>

class TPgCursor;
struct TPgBoundValues;

class TPgDriver : public TDBDriver {
public:
    TPgDriver() = default;
    ~TPgDriver() override;

    void Connect(const TDBConnectionParams& params) override;
    void Disconnect() override;
    // False also once the server ended the session or the link broke.
    bool Connected() const override { return FConn && PQstatus(FConn) == CONNECTION_OK; }
    QString Placeholder(int index) const override;
    qint64 ExecuteStatement(const QString& sql, const TDBBindValues& values) override;
    qint64 ExecuteScript(const QString& sql) override;
    std::unique_ptr<TDBCursor> Open(const QString& sql, const TDBBindValues& values, bool incremental) override;
    QList<qint64> ExecuteBatch(const QList<TDBStatement>& statements) override;
    using TDBDriver::ExecuteBatch;
    std::optional<qint64> CopyRows(const QString& table, const QStringList& columns,
                                   const std::function<bool(QByteArray& lines)>& fill) override;
    QList<TDBColumn> Describe(const QString& sql) override;

    bool TransactionFailed() const override { return FConn && PQtransactionStatus(FConn) == PQTRANS_INERROR; }

    PGconn* Handle() const { return FConn; }

    // The libpq options of a connection's parameters, as keyword and value.
    static QList<QPair<QByteArray, QByteArray>> ConnectOptions(const TDBConnectionParams& params);

private:
    friend class TPgCursor;
    // The open session, free of a cursor that still reads (raises when closed or lost).
    PGconn* Session();
    // Starts a trip; the close of the last cursor goes first when it waits.
    void BeginTrip();
    void Send(const QByteArray& sql, const TPgBoundValues& values, int resultFormat);
    // Ends the trip's statements with a sync point.
    void SyncTrip();
    // Reads the answers up to the next sync point: one result per statement
    // in order; raises the first error (the trip's statements then had no effect
    // outside a transaction).
    std::vector<TPgResult> ReadTrip();
    // Leaves pipeline mode once every answer is read.
    void EndTrip();
    // Sends the waiting cursor close on its own and reads its answer.
    void CloseWaitingCursor();
    // Commits the transaction a large read opened for itself; after an error
    // it is undone (without raising: the error at hand is the one to tell).
    void EndOwnTransaction();
    void UndoOwnTransaction();
    [[noreturn]] void Fail(const PGresult* result);
    // Whether COPY into table does what INSERT does: a plain or partitioned
    // table without rules or row security. Asked once per table and session.
    bool TakesCopy(const QString& table);
    // Reads what is left of a COPY's answers; the last result, if any.
    TPgResult EndCopy();

    PGconn* FConn = nullptr;
    TPgCursor* FBusyCursor = nullptr; // a cursor with answers still on the wire
    bool FCloseWaiting = false;       // the last server-side cursor is read but still open
    bool FCloseSent = false;          // its close leads the trip under way
    // Statements whose last read took more than one batch, and whether
    // every column of it could be read in binary.
    QHash<QByteArray, bool> FLargeReads;
    // TakesCopy's answers by table name, until the session ends.
    QHash<QString, bool> FCopyTargets;
};
