#include "platform/db/PgDriver.h"
#include "platform/db/DbConnectionParams.h"
#include "platform/db/DbError.h"

#include <poll.h>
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

// Rows of one statement: one whole result, or single-row results read as
// they are fetched (incremental).
class TPgCursor : public TDBCursor {
public:
    TPgCursor(TPgDriver* driver, QList<TDBColumn> columns, bool binary)
        : FDriver(driver), FColumns(std::move(columns)), FBinary(binary), FValues(FColumns.size())
    {
        if (!binary)
            FStyle = TPgDateStyle::FromServer(PQparameterStatus(driver->FConn, "DateStyle"),
                                              PQparameterStatus(driver->FConn, "TimeZone"));
    }
    ~TPgCursor() override
    {
        if (FOnWire) {
            // Nobody wants the rest: read it off the wire and drop it.
            while (PGresult* r = PQgetResult(FDriver->FConn))
                PQclear(r);
            FDriver->FBusyCursor = nullptr;
        }
        for (PGresult* r : FPending)
            PQclear(r);
        PQclear(FWhole);
    }

    void SetWhole(PGresult* r) { FWhole = r; }
    void SetOnWire() { FOnWire = true; }

    const QList<TDBColumn>& Columns() const override { return FColumns; }

    bool Fetch(int max, const std::function<void(QVariant* values)>& row) override
    {
        int done = 0;
        if (FWhole) {
            const int rows = PQntuples(FWhole);
            while (FRow < rows && (max < 0 || done < max)) {
                EmitRow(FWhole, FRow++, row);
                ++done;
            }
            return FRow < rows;
        }
        while (max < 0 || done < max) {
            PGresult* r = NextSingle();
            if (!r)
                return false;
            if (PQntuples(r) > 0) {
                EmitRow(r, 0, row);
                ++done;
            }
            PQclear(r);
        }
        return !FPending.empty() || FOnWire;
    }

    void Detach() override
    {
        while (FOnWire) {
            if (PGresult* r = ReadWire())
                FPending.push_back(r);
        }
    }

private:
    // Next single-row result with a row, from memory or the wire; null at the end.
    PGresult* NextSingle()
    {
        if (!FPending.empty()) {
            PGresult* r = FPending.front();
            FPending.pop_front();
            return r;
        }
        while (FOnWire) {
            if (PGresult* r = ReadWire())
                return r;
        }
        return nullptr;
    }

    // One result off the wire; null when it was the closing one (no rows).
    PGresult* ReadWire()
    {
        PGresult* r = PQgetResult(FDriver->FConn);
        if (!r) {
            FOnWire = false;
            FDriver->FBusyCursor = nullptr;
            return nullptr;
        }
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE)
            return r;
        if (!ResultOk(r)) {
            EDBEngineError error = ResultError(FDriver->FConn, r);
            PQclear(r);
            while (PGresult* rest = PQgetResult(FDriver->FConn))
                PQclear(rest);
            FOnWire = false;
            FDriver->FBusyCursor = nullptr;
            throw error;
        }
        PQclear(r);
        return nullptr;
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
    TPgDateStyle FStyle;
    std::vector<QVariant> FValues;
    PGresult* FWhole = nullptr;
    int FRow = 0;
    bool FOnWire = false;
    std::deque<PGresult*> FPending;
};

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
    CheckResult(PQprepare(FConn, "", sql.constData(), int(types.size()), types.data()));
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
    auto cursor = std::make_unique<TPgCursor>(this, columns, binary);
    BoundValues b(values);
    const int format = binary ? 1 : 0;
    if (!incremental) {
        PGresult* r = PQexecPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, format);
        CheckResult(r);
        cursor->SetWhole(r);
        return cursor;
    }
    if (!PQsendQueryPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, format))
        throw EDBEngineError(Trimmed(PQerrorMessage(conn)));
    PQsetSingleRowMode(conn);
    cursor->SetOnWire();
    FBusyCursor = cursor.get();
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
