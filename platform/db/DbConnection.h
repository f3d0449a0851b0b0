#pragma once
// A database connection: PostgreSQL on libpq ("DriverID" "PG"), SQLite in
// memory ("SQLite"); "Ora" is a known dialect but no Oracle client exists in
// this build, so connecting with it fails with a clear error.
//
// Commands take ":name" parameters whose values are sent typed through the
// driver, never written into the SQL text. Transactions nest: a start inside
// a transaction sets a savepoint, and Commit or Rollback at that level
// releases or undoes only the work since it.
#include "platform/db/DbConnectionParams.h"
#include "platform/db/DbDriver.h"
#include "platform/db/DbWait.h"
#include "platform/db/SqlParamScanner.h"

#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

enum class TDBDriverKind { None, PostgreSQL, SQLite, Oracle };

// How commands outside an explicit transaction behave. With AutoCommit off
// and AutoStart on, the first command opens a transaction that stays open
// until Commit or Rollback; otherwise every command commits on its own.
struct TDBTxOptions {
    bool AutoCommit = true;
    bool AutoStart = true;
    bool AutoStop = true;
};

class TDBConnectionCall;

class TDBConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
public:
    using TConnectionEvent = std::function<void(TDBConnection* sender)>;

    explicit TDBConnection(QObject* owner = nullptr);
    ~TDBConnection() override;

    TDBConnectionParams& Params() { return FParams; }
    const TDBConnectionParams& Params() const { return FParams; }
    // The "DriverID" parameter.
    QString DriverName() const;
    void SetDriverName(const QString& name);
    TDBDriverKind DriverKind() const;
    // This layer never asks for a login; the flag is kept for its callers.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }
    TDBTxOptions& TxOptions() { return FTxOptions; }
    const TDBTxOptions& TxOptions() const { return FTxOptions; }
    // Copies the driver, the login flag, every parameter and the transaction
    // options from source (for a second session like the first).
    void AssignProperties(const TDBConnection& source);

    // False also once the server ended the session or the link to it broke;
    // the next use outside a transaction then opens a new session, with the
    // same set-up.
    bool Connected() const;
    virtual void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    // Refuses, as busy (55006), what would end or free this connection while
    // a statement on it waits for the server, in the event loop or on a
    // worker: its owners call it before they let go of the object.
    void CheckNotWaiting() const;

    // Runs right after the session opens (session set-up) and right after it closed.
    TConnectionEvent AfterConnect;
    TConnectionEvent AfterDisconnect;

    // Runs one command; values go to the ":name" parameters in order of their
    // first appearance. Answers the rows touched. A text without values may
    // hold several statements.
    qint64 ExecSQL(const QString& sql, const QVariantList& values = {});
    // The same for exactly one statement: a text that holds more is refused
    // by the server, so text built from outside input cannot add one.
    qint64 ExecStatement(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, null when there is no row.
    QVariant ExecSQLScalar(const QString& sql, const QVariantList& values = {});

    // The result columns of one statement, read from the server's
    // description of it: the statement is prepared, never run. Its ":name"
    // markers take the types the server infers.
    QList<TDBColumn> DescribeStatement(const QString& sql);

    void StartTransaction();
    // Commit and Rollback outside a transaction do nothing. Once the session
    // was lost, Rollback only forgets its level (the server undid it; a
    // caller's level below stays for the caller to learn of the loss) and
    // Commit raises.
    void Commit();
    void Rollback();
    // Ends the transaction and savepoints begun above level (a
    // TransactionLevel taken before them), also once the session was lost:
    // those levels are forgotten then, the caller's own below stays known for
    // the caller to learn of the loss.
    void RollbackToLevel(int level);
    bool InTransaction() const { return TransactionLevel() > 0; }
    // 0 outside a transaction, 1 in it, 2 and more inside savepoints.
    int TransactionLevel() const { return Connected() ? FTxLevel : 0; }

    // Lends the connection to a worker thread (an empty id takes it back):
    // until then every other thread that reaches it, a timer or a queued
    // call, is refused with a "busy" error (SQLSTATE 55006).
    void LendTo(std::thread::id worker)
    {
        FCancel.Reset();
        FWorker = worker;
    }
    // Gives up, from any thread, the waits of the work lent to a worker: the
    // wait under way ends at once, as does every later one until the
    // connection is lent or taken back (the statement is cancelled at the
    // server and the session closed; a connect stops).
    void CancelWork() { FCancel.Cancel(); }

    // For queries: the open driver session (raises when not connected), the
    // text in its placeholders, and the automatic start of a transaction.
    TDBDriver* Driver();
    QString NativeSQL(const QString& sql, const TSqlParamScan& scan);
    void BeforeCommand();
    // Typed values for a driver from plain values.
    static TDBBindValues BindValues(const QVariantList& values);

protected:
    // Opens and closes the session; descendants add their steps around these.
    virtual void DoConnect();
    virtual void DoDisconnect();

private:
    friend class TDBConnectionCall;
    // Raises the busy error on a thread other than the one it is lent to.
    void CheckThread() const;

    std::atomic<std::thread::id> FWorker{};
    TDBCancel FCancel;
    std::unique_ptr<TDBDriver> FDriver;
    TDBConnectionParams FParams;
    // The driver kind worked out from the parameters, with their stamp then:
    // (stamp << 8) | kind, 0 before the first. A filter asks at every
    // record it weighs, and reading the name anew cost it a fifth of a
    // keystroke's work.
    mutable std::atomic<quint64> FDriverKindOf{0};
    TDBTxOptions FTxOptions;
    bool FLoginPrompt = false;
    int FTxLevel = 0;
    TDBConnectionCall* FCall = nullptr; // the outermost call under way
};

// One call of the program's to its server (a command, a read, an open).
// When the call opens a session (an open, or a command that finds the last
// session lost), the session's set-up and the call's own statement are one
// exchange, from right after the connect to the call's end: one bound for
// all of it, as the wait's notice says. Calls inside a call are part of it.
// A null connection makes no call.
class TDBConnectionCall {
public:
    explicit TDBConnectionCall(TDBConnection* conn);
    ~TDBConnectionCall();
    TDBConnectionCall(const TDBConnectionCall&) = delete;
    TDBConnectionCall& operator=(const TDBConnectionCall&) = delete;

private:
    friend class TDBConnection;
    TDBConnection* FConn = nullptr; // set on the outermost call only
    std::unique_ptr<TDBCall> FReopened; // the exchange begun after the call's connect
};
