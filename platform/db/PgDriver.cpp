#include "platform/db/PgDriver.h"
#include "platform/db/DbConnectionParams.h"
#include "platform/db/DbError.h"

#include <poll.h>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace {

// Owns one PGresult.
struct ResultPtr {
    PGresult* R = nullptr;
    explicit ResultPtr(PGresult* r = nullptr) : R(r) {}
    ResultPtr(const ResultPtr&) = delete;
    ResultPtr& operator=(const ResultPtr&) = delete;
    ~ResultPtr() { PQclear(R); }
    PGresult* get() const { return R; }
};

QString Trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

EDBEngineError ResultError(PGconn* conn, const PGresult* result)
{
    if (!result)
        return EDBEngineError(Trimmed(PQerrorMessage(conn)));
    QString message = Trimmed(PQresultErrorMessage(result));
    if (message.isEmpty())
        message = Trimmed(PQerrorMessage(conn));
    return EDBEngineError(message, Trimmed(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                          Trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
}

bool ResultOk(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE || s == PGRES_EMPTY_QUERY;
}

// Text form of every value, kept alive for the libpq call.
struct BoundValues {
    std::vector<QByteArray> Texts;
    std::vector<const char*> Pointers;
    std::vector<TPgOid> Types;

    explicit BoundValues(const TDBBindValues& values)
    {
        Texts.reserve(values.size());
        for (const TDBBindValue& v : values) {
            Types.push_back(v.Type);
            if (v.Value.isNull()) {
                Texts.emplace_back();
                Pointers.push_back(nullptr);
            } else {
                Texts.push_back(PgParamText(v.Value));
                Pointers.push_back(Texts.back().constData());
            }
        }
    }
    int Count() const { return int(Pointers.size()); }
};

TDBColumn DescribeColumn(const PGresult* r, int i)
{
    TDBColumn c;
    c.Name = QString::fromUtf8(PQfname(r, i));
    c.Type = PQftype(r, i);
    const int mod = PQfmod(r, i);
    if (c.Type == PgOid::Numeric && mod >= 4) {
        c.Precision = ((mod - 4) >> 16) & 0xffff;
        c.Scale = (mod - 4) & 0xffff;
    } else if ((c.Type == PgOid::Varchar || c.Type == PgOid::Bpchar) && mod > 4) {
        c.Size = mod - 4;
    }
    return c;
}

} // namespace

// Rows of one statement, from one whole result, from single-row results read
// off the wire as they are fetched (incremental), or from a server-side
// cursor read in batches, so that a large result never sits in memory twice.
class TPgCursor : public TDBCursor {
public:
    enum TSource { Whole, SingleRows, ServerCursor };

    TPgCursor(TPgDriver* driver, QList<TDBColumn> columns, bool binary, TSource source, bool ownTransaction = false)
        : FDriver(driver), FColumns(std::move(columns)), FBinary(binary), FSource(source),
          FOwnTransaction(ownTransaction), FValues(FColumns.size())
    {
        if (!binary)
            FStyle = TPgDateStyle::FromServer(PQparameterStatus(driver->FConn, "DateStyle"),
                                              PQparameterStatus(driver->FConn, "TimeZone"));
        FLive = source != Whole;
        if (FLive)
            FDriver->FBusyCursor = this;
    }
    ~TPgCursor() override
    {
        if (FLive)
            Abandon();
        for (PGresult* r : FPending)
            PQclear(r);
        PQclear(FCurrent);
    }

    void AddResult(PGresult* r) { FPending.push_back(r); }

    const QList<TDBColumn>& Columns() const override { return FColumns; }

    bool Fetch(int max, const std::function<void(QVariant* values)>& row) override
    {
        int done = 0;
        while (max < 0 || done < max) {
            if (!FCurrent || FRow >= PQntuples(FCurrent)) {
                PQclear(FCurrent);
                FCurrent = nullptr;
                FCurrent = NextResult();
                FRow = 0;
                if (!FCurrent)
                    return false;
                continue;
            }
            EmitRow(FCurrent, FRow++, row);
            ++done;
        }
        return (FCurrent && FRow < PQntuples(FCurrent)) || !FPending.empty() || FLive;
    }

    void Detach() override
    {
        while (FLive) {
            if (PGresult* r = ReadLive())
                FPending.push_back(r);
        }
    }

private:
    PGresult* NextResult()
    {
        if (!FPending.empty()) {
            PGresult* r = FPending.front();
            FPending.pop_front();
            return r;
        }
        while (FLive) {
            if (PGresult* r = ReadLive())
                return r;
        }
        return nullptr;
    }

    void Finished()
    {
        FLive = false;
        FDriver->FBusyCursor = nullptr;
    }

    // A command of the server cursor failed: its own transaction is undone.
    [[noreturn]] void CursorFailed(PGresult* r)
    {
        EDBEngineError error = ResultError(FDriver->FConn, r);
        PQclear(r);
        Finished();
        if (FOwnTransaction)
            PQclear(PQexec(FDriver->FConn, "ROLLBACK"));
        throw error;
    }

    // Runs one command of the cursor's own; answers its result when it succeeded.
    PGresult* Command(const char* sql)
    {
        PGresult* r = PQexec(FDriver->FConn, sql);
        if (!ResultOk(r))
            CursorFailed(r);
        return r;
    }

    // Asks for the next batch without waiting, so the server works on it
    // while this side decodes the one before.
    void SendFetch()
    {
        if (!PQsendQueryParams(FDriver->FConn, "FETCH 5000 FROM zq_fetch", 0, nullptr, nullptr, nullptr, nullptr,
                               FBinary ? 1 : 0)) {
            const EDBEngineError error(Trimmed(PQerrorMessage(FDriver->FConn)));
            Finished();
            throw error;
        }
        FInFlight = true;
    }

    // The result of the batch asked for (null results after it are read off).
    PGresult* TakeFetch()
    {
        FInFlight = false;
        PGresult* first = nullptr;
        while (PGresult* r = PQgetResult(FDriver->FConn)) {
            if (first)
                PQclear(r);
            else
                first = r;
        }
        if (!ResultOk(first))
            CursorFailed(first);
        return first;
    }

    // The next result with rows; null when it was the end (the cursor is then done).
    PGresult* ReadLive()
    {
        if (FSource == ServerCursor) {
            if (!FInFlight)
                SendFetch();
            PGresult* r = TakeFetch();
            if (PQntuples(r) > 0) {
                SendFetch();
                return r;
            }
            PQclear(r);
            PQclear(Command("CLOSE zq_fetch"));
            if (FOwnTransaction)
                PQclear(Command("COMMIT"));
            Finished();
            return nullptr;
        }
        PGresult* r = PQgetResult(FDriver->FConn);
        if (!r) {
            Finished();
            return nullptr;
        }
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE)
            return r;
        if (!ResultOk(r)) {
            EDBEngineError error = ResultError(FDriver->FConn, r);
            PQclear(r);
            while (PGresult* rest = PQgetResult(FDriver->FConn))
                PQclear(rest);
            Finished();
            throw error;
        }
        PQclear(r);
        return nullptr;
    }

    // Nobody wants the rest: drop it and leave the session clean.
    void Abandon()
    {
        PGconn* conn = FDriver->FConn;
        Finished();
        if (FSource == ServerCursor) {
            if (FInFlight) {
                FInFlight = false;
                while (PGresult* r = PQgetResult(conn))
                    PQclear(r);
            }
            // The statement ran: what it did (a function it called, say) stays,
            // as it would for a SELECT sent on its own.
            PQclear(PQexec(conn, "CLOSE zq_fetch"));
            if (FOwnTransaction)
                PQclear(PQexec(conn, "COMMIT"));
            return;
        }
        while (PGresult* r = PQgetResult(conn))
            PQclear(r);
    }

    void EmitRow(const PGresult* r, int rowIndex, const std::function<void(QVariant* values)>& row)
    {
        const int n = FColumns.size();
        for (int c = 0; c < n; ++c) {
            if (PQgetisnull(r, rowIndex, c)) {
                FValues[c] = QVariant();
                continue;
            }
            const char* data = PQgetvalue(r, rowIndex, c);
            const int length = PQgetlength(r, rowIndex, c);
            FValues[c] = FBinary ? DecodePgBinary(FColumns[c].Type, data, length, FWallClock)
                                 : DecodePgText(FColumns[c].Type, data, length, FStyle, FWallClock);
        }
        row(FValues.data());
    }

    TPgDriver* FDriver;
    QList<TDBColumn> FColumns;
    bool FBinary;
    TSource FSource;
    bool FOwnTransaction;
    TPgDateStyle FStyle;
    std::vector<QVariant> FValues;
    bool FLive = false;
    bool FInFlight = false; // a FETCH was sent and its answer not read yet
    std::deque<PGresult*> FPending;
    PGresult* FCurrent = nullptr;
    int FRow = 0;
};

namespace {

// Whether a statement reads rows only, so that a server-side cursor can run it.
bool IsPlainQuery(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const QStringView rest = QStringView(sql).mid(i);
    for (const char* word : {"select", "values", "table"}) {
        const qsizetype len = qsizetype(std::strlen(word));
        if (rest.size() > len && rest.left(len).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 &&
            !rest[len].isLetterOrNumber() && rest[len] != QLatin1Char('_'))
            // SELECT ... INTO makes a table: not for a cursor.
            return !sql.contains(QLatin1String(" into "), Qt::CaseInsensitive);
    }
    return false;
}

} // namespace

TPgDriver::~TPgDriver() { Disconnect(); }

void TPgDriver::Connect(const TDBConnectionParams& params)
{
    Disconnect();
    QList<QByteArray> keys, values;
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys.append(key);
            values.append(value.toUtf8());
        }
    };
    add("host", params.Value(QStringLiteral("Server")));
    add("port", params.Value(QStringLiteral("Port")));
    add("dbname", params.Value(QStringLiteral("Database")));
    add("user", params.Value(QStringLiteral("User_Name")));
    add("password", params.Value(QStringLiteral("Password")));
    add("application_name", params.Value(QStringLiteral("ApplicationName")));
    const QString timeout = params.Value(QStringLiteral("LoginTimeout"));
    add("connect_timeout", timeout.isEmpty() ? QStringLiteral("15") : timeout);
    // Qt strings are Unicode: the wire always carries UTF-8.
    add("client_encoding", QStringLiteral("UTF8"));
    std::vector<const char*> k, v;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString reason = Trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        throw EDBEngineError(QStringLiteral("Cannot connect to the PostgreSQL server: %1").arg(reason),
                             QStringLiteral("08001"), reason);
    }
    // Notices (NOTICE, WARNING) are not errors; they are not printed either.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    FConn = conn;
}

void TPgDriver::Disconnect()
{
    if (FBusyCursor) {
        // The cursor outlives the session only as rows in memory.
        try {
            FBusyCursor->Detach();
        } catch (const EDBEngineError&) {
        }
    }
    if (FConn)
        PQfinish(FConn);
    FConn = nullptr;
}

QString TPgDriver::Placeholder(int index) const { return QLatin1Char('$') + QString::number(index + 1); }

PGconn* TPgDriver::Session()
{
    if (!FConn)
        throw EDBEngineError(QStringLiteral("The connection is not open"));
    if (FBusyCursor)
        FBusyCursor->Detach();
    return FConn;
}

void TPgDriver::CheckResult(PGresult* result)
{
    if (result && ResultOk(result))
        return;
    EDBEngineError error = ResultError(FConn, result);
    PQclear(result);
    throw error;
}

qint64 TPgDriver::Execute(const QString& sql, const TDBBindValues& values)
{
    PGconn* conn = Session();
    const QByteArray text = sql.toUtf8();
    PGresult* r;
    if (values.isEmpty()) {
        r = PQexec(conn, text.constData());
    } else {
        BoundValues b(values);
        r = PQexecParams(conn, text.constData(), b.Count(), b.Types.data(), b.Pointers.data(), nullptr, nullptr, 0);
    }
    CheckResult(r);
    const qint64 rows = QByteArray(PQcmdTuples(r)).toLongLong();
    PQclear(r);
    return rows;
}

void TPgDriver::Prepare(const QByteArray& sql, const TDBBindValues& values)
{
    std::vector<TPgOid> types;
    for (const TDBBindValue& v : values)
        types.push_back(v.Type);
    PGresult* r = PQprepare(FConn, "", sql.constData(), int(types.size()), types.data());
    CheckResult(r);
    PQclear(r);
}

std::unique_ptr<TDBCursor> TPgDriver::Open(const QString& sql, const TDBBindValues& values, bool incremental)
{
    PGconn* conn = Session();
    Prepare(sql.toUtf8(), values);
    PGresult* description = PQdescribePrepared(conn, "");
    CheckResult(description);
    ResultPtr described(description);
    QList<TDBColumn> columns;
    bool binary = true;
    for (int i = 0; i < PQnfields(described.get()); ++i) {
        columns.append(DescribeColumn(described.get(), i));
        binary = binary && PgBinaryDecodable(columns.last().Type);
    }
    BoundValues b(values);
    const int format = binary ? 1 : 0;
    if (incremental) {
        if (!PQsendQueryPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, format))
            throw EDBEngineError(Trimmed(PQerrorMessage(conn)));
        PQsetSingleRowMode(conn);
        return std::make_unique<TPgCursor>(this, columns, binary, TPgCursor::SingleRows);
    }
    if (IsPlainQuery(sql)) {
        // Read in batches through a server-side cursor, in a transaction of
        // its own when none is open.
        const bool own = PQtransactionStatus(conn) == PQTRANS_IDLE;
        if (own) {
            PGresult* begun = PQexec(conn, "BEGIN");
            CheckResult(begun);
            PQclear(begun);
        }
        const QByteArray declare = "DECLARE zq_fetch NO SCROLL CURSOR FOR " + sql.toUtf8();
        PGresult* r = PQexecParams(conn, declare.constData(), b.Count(), b.Types.data(), b.Pointers.data(), nullptr,
                                   nullptr, 0);
        if (!ResultOk(r)) {
            EDBEngineError error = ResultError(conn, r);
            PQclear(r);
            if (own)
                PQclear(PQexec(conn, "ROLLBACK"));
            throw error;
        }
        PQclear(r);
        return std::make_unique<TPgCursor>(this, columns, binary, TPgCursor::ServerCursor, own);
    }
    PGresult* r = PQexecPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, format);
    CheckResult(r);
    auto cursor = std::make_unique<TPgCursor>(this, columns, binary, TPgCursor::Whole);
    cursor->AddResult(r);
    return cursor;
}

QList<qint64> TPgDriver::ExecuteBatch(const QList<TDBStatement>& statements)
{
    QList<qint64> touched(statements.size(), 0);
    if (statements.isEmpty())
        return touched;
    PGconn* conn = Session();

    // Statements go out pipelined, each text prepared once while it repeats;
    // results are read while sending so that neither side blocks on a full
    // socket buffer. Everything between two syncs runs as one implicit
    // transaction on the server: one failure undoes it all.
    std::vector<int> sentItems; // per pipeline item: statement index, or -1 - index for its prepare
    size_t answered = 0;
    bool synced = false;
    int failedAt = -1;
    std::optional<EDBEngineError> failure;
    auto take = [&](PGresult* r) {
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_PIPELINE_SYNC) {
            synced = true;
        } else if (answered < sentItems.size()) {
            const int item = sentItems[answered++];
            if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
                if (item >= 0)
                    touched[item] = QByteArray(PQcmdTuples(r)).toLongLong();
            } else if (!failure && s != PGRES_PIPELINE_ABORTED) {
                failure = ResultError(conn, r);
                failedAt = item >= 0 ? item : -1 - item;
            }
        }
        PQclear(r);
    };
    auto drainReady = [&]() {
        if (!PQconsumeInput(conn))
            return;
        // A null result ends one item's results; two in a row mean nothing
        // more has arrived.
        bool lastWasNull = false;
        while (!synced && !PQisBusy(conn)) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                if (lastWasNull)
                    break;
                lastWasNull = true;
                continue;
            }
            lastWasNull = false;
            take(r);
        }
    };
    auto flush = [&]() {
        int pending;
        while ((pending = PQflush(conn)) == 1) {
            pollfd pfd{PQsocket(conn), POLLIN | POLLOUT, 0};
            ::poll(&pfd, 1, 1000);
            if (pfd.revents & POLLIN)
                drainReady();
        }
        return pending == 0;
    };

    PQsetnonblocking(conn, 1);
    PQenterPipelineMode(conn);
    bool sent = true;
    const QString* prepared = nullptr;
    for (int i = 0; i < statements.size() && sent; ++i) {
        const TDBStatement& st = statements[i];
        BoundValues b(st.Values);
        if (!prepared || *prepared != st.Sql) {
            const QByteArray text = st.Sql.toUtf8();
            sent = PQsendPrepare(conn, "", text.constData(), b.Count(), b.Types.data());
            sentItems.push_back(-1 - i);
            prepared = &st.Sql;
        }
        sent = sent && PQsendQueryPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, 0);
        sentItems.push_back(i);
        sent = sent && flush();
    }
    if (sent)
        sent = PQpipelineSync(conn) && flush();
    PQsetnonblocking(conn, 0);
    while (sent && !synced) {
        if (PGresult* r = PQgetResult(conn))
            take(r);
        else if (PQstatus(conn) != CONNECTION_OK)
            sent = false;
    }
    const QString wireError = sent ? QString() : Trimmed(PQerrorMessage(conn));
    PQexitPipelineMode(conn);
    if (!sent)
        throw EDBEngineError(wireError);
    if (failure)
        throw EDBBatchError(*failure, failedAt, int(statements.size()));
    return touched;
}
