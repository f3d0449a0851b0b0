#pragma once
// The PostgreSQL driver on libpq: the extended query protocol for every
// statement (no value is ever written into SQL text), results read in as
// few round trips as the statement allows, pipelined batches.
//
// Every exchange with the server is one trip in libpq's pipeline mode: the
// statements go out together and their answers are read in order. A read
// goes through a server-side cursor whose first batch comes in the same
// trip as the statement, so a result that fits one batch costs one round
// trip. Outside a transaction, a statement whose last read fitted one batch
// is held past the trip's own commit and its close rides ahead of the next
// trip; any other (never read, or seen to read several batches) reads in a
// transaction of its own, so that the server never keeps rows nobody asked
// for yet, and its commit goes out behind its last batch, read by the next
// exchange: no read waits for more than its rows, unless its statement wrote
// (a function it called), when the read waits for the commit's answer.
//
// Batches come in binary, the first one too, unless the statement's last
// read showed a column of a type read only from its text (the driver
// remembers what the last read of a statement showed). Where the first
// batch shows such a column after all, its rows come again as text in one
// more trip, sent back to the server as they came, so that the statement
// never runs twice; where the server cannot send a type in binary, the read
// is undone (a read in a transaction that the statement was never read in
// goes under a savepoint for it) and made again as text.
//
// The session never blocks in the client library: it is in nonblocking
// mode, and every wait for the server goes through the exchange's wait
// (DbWait.h), bounded in time (CommandTimeout) and in the size of the
// answer (MaxAnswerMB), and given up on request. Nothing here may call
// PQexec, or PQgetResult while PQisBusy: the library would then wait on its
// own, without bound (GetResult and Exec are the ways). A wait that ends
// early asks the server to cancel the statement and closes the session,
// whose answers could no longer be read in order: the error says why
// (EDBEngineError::WaitFailure), and the next use opens a new session.
#include "platform/db/DbDriver.h"
#include "platform/db/PgReadGuard.h"
#include "platform/db/DbWait.h"
#include "platform/db/PgResult.h"

#include <QHash>
#include <vector>

class TPgCursor;
class TPgExchangeScope;
struct TPgAnswerCount;
struct TPgBoundValues;

class TPgDriver : public TDBDriver {
public:
    // Cancel gives up the waits of work lent to another thread.
    explicit TPgDriver(TDBCancel& Cancel) : FCancel(Cancel) {}
    ~TPgDriver() override;

    void Connect(const TDBConnectionParams& params) override;
    void Disconnect() override;
    // False also once the server ended the session or the link broke.
    bool Connected() const override { return FConn && PQstatus(FConn) == CONNECTION_OK; }
    void CheckNotWaiting() const override;
    QString Placeholder(int index) const override;
    qint64 ExecuteStatement(const QString& sql, const TDBBindValues& values) override;
    qint64 ExecuteScript(const QString& sql) override;
    std::unique_ptr<TDBCursor> Open(const QString& sql, const TDBBindValues& values, bool incremental) override;
    std::unique_ptr<TDBCall> BeginCall() override;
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
    friend class TPgExchangeScope;
    // The open session, free of a cursor that still reads (raises when closed or lost).
    PGconn* Session();
    // Sends what waits to go out and reads what came, after waiting for
    // either within the exchange's bounds; gives the session up (GiveUp)
    // when the wait ended early or the answer passed its size. forRoom: the
    // caller waits only for the socket to take more of what it sends (a
    // batch between its parts, a copy's rows), and nothing is waited for
    // once all of it went out.
    void AwaitIO(bool forRoom = false);
    // Runs a call of the library that reads or may read under the read
    // guard with the exchange's bound: a read, and every call that sends (a
    // statement, its values, a copy's rows or end, a flush), since a send
    // the socket cannot take at once makes the library read what the server
    // sent meanwhile, so that neither side waits on the other: a server
    // that floods while a large statement or copy goes out would else be
    // read into memory without bound. Answers what the call answered; gives
    // the session up (GiveUp) when the answer passed its size.
    template <class TCall>
    int Guarded(TCall call);
    // Of the bytes the socket received in all, those the exchange may take.
    qint64 ReadLimit() const;
    // The next result, waiting for it as long as the library would block.
    TPgResult GetResult();
    // A text of statements by the simple protocol (outside a trip), as
    // PQexec would run it: the last result, an error kept over later ones,
    // a COPY's start ending the reading.
    TPgResult Exec(const QByteArray& sql);
    // The bytes the statement's answer took so far in this exchange.
    qint64 ExchangeBytes();
    // The same with the socket's figure they were counted up to, for the
    // statement's next exchange to go on from.
    TPgAnswerCount AnswerCount();
    // The bytes the session's socket received so far (TCP_INFO); -1 on
    // another socket.
    qint64 SocketCount();
    // Asks the server to cancel what it runs (without waiting for it),
    // closes the session and raises the wait's failure.
    [[noreturn]] void GiveUp(TDBWaitFailure why);
    // Reads answers up to the next sync point into results; false when the
    // link broke first. Only called while a sync point is on its way.
    bool ReadToSync(std::vector<TPgResult>* results);
    // The session's TimeZone set to the program's, when the server knows it.
    void FollowProgramTimeZone();
    // Literals written into SQL text (a grid filter's, say) double their
    // quotes only: a session where a backslash escapes (the server's
    // standard_conforming_strings off, for a database, a role or by a SET)
    // would let such a text end its literal. The setting is put back on
    // before the session runs anything.
    void KeepStandardStrings();
    // Starts a trip; the close of the last cursor goes first when it waits.
    void BeginTrip();
    void Send(const QByteArray& sql, const TPgBoundValues& values, int resultFormat);
    // Ends the trip's statements with a sync point.
    void SyncTrip();
    // Reads the answers up to the next sync point: one result per statement
    // in order; raises the first error (the trip's statements then had no effect
    // outside a transaction), but a type without a binary form at the
    // statement at refusable (the later ones then did nothing either).
    std::vector<TPgResult> ReadTrip(int refusable = -1);
    // Raises when the server answered fewer statements than count.
    void ExpectAnswers(const std::vector<TPgResult>& results, size_t count);
    // The error of a server that answered got statements of count.
    EDBEngineError FewerAnswers(size_t got, size_t count) const;
    // Leaves pipeline mode once every answer is read.
    void EndTrip();
    // The last server-side cursor is read: it is closed ahead of the next trip.
    void CloseLater();
    // Sends the statements waiting for the next trip on their own and reads their answers.
    void SendWaiting();
    // The rows of a binary result as the server writes them in text, in one
    // trip (the pipeline stays on).
    std::vector<TPgResult> RowsAsText(const PGresult* binary);
    // A read in a transaction of its own (Open): the first batch is read
    // before the transaction's end is chosen. undoFirst: the trip first
    // undoes the transaction of a read that failed.
    std::unique_ptr<TDBCursor> OpenInOwnTransaction(const QByteArray& text, const TPgBoundValues& bound,
                                                    bool binaryFirst, bool undoFirst = false);
    // The answers of a trip sent without a sync point (what waited for the
    // trip first), up to count of them or the first error.
    std::vector<TPgResult> ReadAnswers(size_t count);
    // Commits the transaction a read opened for itself: waits for the
    // answer when the read wrote (FOwnWrote), raising a refusal; else the
    // next exchange reads it (TakeCommit). After an error the transaction is
    // undone (without raising: the error at hand is the one to tell).
    // runRest: the rest of an abandoned read's statement runs first,
    // unsent, and the commit is waited for.
    void EndOwnTransaction(bool runRest = false);
    void TakeCommit();
    void UndoOwnTransaction();
    [[noreturn]] void Fail(const PGresult* result);
    // Whether COPY into table does what INSERT does: a plain or partitioned
    // table without rules or row security. Asked once per table and session.
    bool TakesCopy(const QString& table);
    // Reads what is left of a COPY's answers; the last result, if any.
    TPgResult EndCopy();

    TDBCancel& FCancel;
    PGconn* FConn = nullptr;
    // The server and bounds of every exchange.
    TDBWaitTarget FTarget;
    qint64 FMaxAnswerBytes = 0;
    // The exchange under way (public calls open one, calls within them
    // share it), and whether it waits now: a call that reaches the session
    // meanwhile (from a timer served during the wait) is refused as busy.
    struct TExchange;
    TExchange* FExchange = nullptr;
    // The session's socket as the read guard watches it, taken once a
    // session: asking the system which file it is at every exchange cost a
    // small fetch a few system calls.
    TPgSocketId FSocket;
    // SocketCount's last figure, while the library read nothing since; -1: none.
    qint64 FSocketCount = -1;
    bool FInWait = false;
    // Something may wait in the library to go out: a call that sends came
    // after the last flush that sent everything.
    bool FMaySend = true;
    TPgCursor* FBusyCursor = nullptr; // a cursor with answers still on the wire
    // Statements for the next trip, whatever their answers: the close of
    // the last server-side cursor, the undoing of a refused check.
    QByteArrayList FWaiting;
    int FWaitingSent = 0; // of them, leading the trip under way
    bool FCommitInFlight = false; // a read's commit whose answer is still to be read
    bool FOwnWrote = false;       // the read in a transaction of its own wrote so far
    // What the last read of a statement showed: whether it took more than
    // one batch, and whether a column cannot be read in binary.
    struct TReadShape {
        bool Large = false;
        bool Text = false;
    };
    QHash<QByteArray, TReadShape> FReads;
    void Remember(const QByteArray& sql, TReadShape shape);
    // TakesCopy's answers by table name, until the session ends.
    QHash<QString, bool> FCopyTargets;
};
