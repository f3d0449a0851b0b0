#pragma once
// What a connection asks of its database driver. The connection and the
// query work on this interface; PgDriver (libpq) and SqliteDriver implement
// it. SQL texts reach a driver with their ":name" markers already replaced by
// the driver's placeholders; values come by position, each with a type code
// (PostgreSQL type OIDs, 0 = let the server decide).
#include "platform/db/DbError.h"
#include "platform/db/PgTypes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class TDBConnectionParams;
class TRecordStore;

struct TDBBindValue {
    QVariant Value; // null QVariant = SQL NULL
    TPgOid Type = 0;
};
using TDBBindValues = QList<TDBBindValue>;

struct TDBStatement {
    QString Sql;
    TDBBindValues Values;
};

// A result column as the driver describes it.
struct TDBColumn {
    QString Name;
    TPgOid Type = 0;    // PostgreSQL type OID (SQLite results are mapped to the same codes)
    int Size = 0;       // declared length of character columns, 0 = unbounded
    int Precision = 0;  // numeric(p, s)
    int Scale = -1;     // -1 = not declared
};

// Whether a value read for the store's column is a numeric's NaN or
// infinity that the column, an exact decimal, cannot hold: read as null.
bool NoExactDecimal(const TRecordStore& store, int column, const QVariant& value);

// Rows of one statement, read in order. While a PostgreSQL cursor still has
// rows on the wire the session is busy: the driver reads the rest into
// memory (Detach) before it runs anything else.
// A statement of a batch failed; Index is its 0-based position.
class EDBBatchError : public EDBEngineError {
public:
    EDBBatchError(const EDBEngineError& cause, int index, int count);
    int Index() const { return FIndex; }

private:
    int FIndex;
};

class TDBCursor {
public:
    TDBCursor() = default;
    TDBCursor(const TDBCursor&) = delete;
    TDBCursor& operator=(const TDBCursor&) = delete;
    virtual ~TDBCursor() = default;
    virtual const QList<TDBColumn>& Columns() const = 0;
    // Hands up to max rows (max < 0: all) to row, one array of Columns().size()
    // values each (the callee may move them out); false once no rows remain.
    virtual bool Fetch(int max, const std::function<void(QVariant* values)>& row) = 0;
    // The same rows straight into records of the store (its first
    // Columns().size() columns; any further ones stay null), each added to
    // its natural order.
    virtual bool FetchInto(int max, TRecordStore& store);
    // Reads every remaining row off the wire so the session is free again.
    virtual void Detach() {}
    // Ends the read before its last row, as a statement sent on its own
    // ends: what is left runs unread, and its failure is raised (a cursor
    // merely destroyed can only trace it).
    virtual void Finish() {}
    // The next read of rows goes on with a wait of which SpentMs is already
    // spent: the rest of a read taken right after its first rows keeps the
    // read's one bound.
    virtual void CarryWait(qint64 SpentMs) { (void)SpentMs; }
};

// One call of the program's that takes several steps with the server (a
// read: its statement and the rows it takes at once), held as one exchange
// while it lives: one bound of time and of the answer's size for all of it,
// the bound the wait's notice names.
class TDBCall {
public:
    virtual ~TDBCall() = default;
    // Of the bound, what the call spent waiting so far.
    virtual qint64 SpentMs() const = 0;
};

// A driver owns a session: it is never copied.
class TDBDriver {
public:
    TDBDriver() = default;
    TDBDriver(const TDBDriver&) = delete;
    TDBDriver& operator=(const TDBDriver&) = delete;
    virtual ~TDBDriver() = default;
    virtual void Connect(const TDBConnectionParams& params) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // Refuses, as busy, a call that would end the session while a statement
    // on it waits for the server in the event loop.
    virtual void CheckNotWaiting() const {}
    // The placeholder of the value at 0-based index ("$1", "?1").
    virtual QString Placeholder(int index) const = 0;
    // Runs exactly one statement (a text of several is refused); answers the
    // number of rows it touched.
    virtual qint64 ExecuteStatement(const QString& sql, const TDBBindValues& values) = 0;
    // Runs the statements of a text one after the other; it takes no values.
    // Answers the rows the last statement touched.
    virtual qint64 ExecuteScript(const QString& sql) = 0;
    // One statement, or a text of several when it has no values.
    qint64 Execute(const QString& sql, const TDBBindValues& values);
    // Runs a statement that yields rows. Incremental cursors leave the rows on
    // the wire until they are fetched.
    virtual std::unique_ptr<TDBCursor> Open(const QString& sql, const TDBBindValues& values, bool incremental) = 0;
    // The calls made while the answer lives are one exchange with the
    // server; null where nothing is awaited (SQLite).
    virtual std::unique_ptr<TDBCall> BeginCall() { return nullptr; }
    // Runs the statements in order as one unit: either all of them take
    // effect or none does and an EDBBatchError names the failing one.
    // Answers the rows each statement touched.
    virtual QList<qint64> ExecuteBatch(const QList<TDBStatement>& statements) = 0;
    // One statement once per row of values, the same way; the rows touched in all.
    qint64 ExecuteBatch(const QString& sql, const QList<TDBBindValues>& rows);
    // Inserts rows given as lines of COPY's text format (see PgCopy.h) into
    // the columns of table: fill appends lines to the buffer it is handed
    // and answers false once it gave the last. Answers the rows inserted, or
    // nothing, without touching the table, when the table does not take COPY
    // as it takes INSERT (a view, rules, row security, no such table) or the
    // driver has no COPY: the caller then inserts with statements.
    virtual std::optional<qint64> CopyRows(const QString& table, const QStringList& columns,
                                           const std::function<bool(QByteArray& lines)>& fill);
    // The result columns of one statement as the server describes it: the
    // statement is prepared, never run, so nothing it would do happens.
    virtual QList<TDBColumn> Describe(const QString& sql) = 0;
    // The open transaction has failed and can only be rolled back.
    virtual bool TransactionFailed() const { return false; }
};
