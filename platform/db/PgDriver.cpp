#include "platform/db/PgDriver.h"
#include "platform/Trace.h"
#include "platform/db/DbConnectionParams.h"
#include "platform/db/DbError.h"
#include "platform/db/PgCancel.h"
#include "platform/db/PgConnect.h"
#include "platform/db/PgReadGuard.h"
#include "platform/db/PgStoreReader.h"
#include "platform/db/SqlParamScanner.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <sys/ioctl.h>
#include <algorithm>
#include <functional>
#include <deque>
#include <optional>

namespace {

// Rows asked for at a time from a server-side cursor.
constexpr int FetchBatch = 5000;
const QByteArray FetchCursor = "zq_fetch";
const QByteArray FetchNext = "FETCH 5000 FROM " + FetchCursor;
// The savepoint of a read in a transaction.
const QByteArray ReadSavepoint = "zq_read";
// Asked behind each batch of a read in a transaction of its own: whether its
// statement wrote so far (a function it called), which gives the transaction
// an id. The older name of the function: the newer one
// (pg_current_xact_id_if_assigned) exists only from PostgreSQL 13, and an
// ERP server may be older (this one is there from PostgreSQL 10 on);
// without it every new read failed there. Named with its schema, so that
// a function of that name on the session's search path is never called in
// its place.
const QByteArray WroteCheck = "SELECT pg_catalog.txid_current_if_assigned() IS NOT NULL";
// Statements whose last read is remembered, at most.
constexpr int RememberedReads = 1024;

QString Trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

EDBEngineError LostError(PGconn* conn)
{
    return EDBEngineError(QStringLiteral("Legatura cu serverul PostgreSQL s-a intrerupt (serverul sau reteaua au "
                                         "inchis-o): %1")
                              .arg(Trimmed(PQerrorMessage(conn))),
                          QStringLiteral("08006"));
}

EDBEngineError ResultError(PGconn* conn, const PGresult* result)
{
    // The library's own result for a link that broke carries no SQLSTATE:
    // said as a lost link, not as the library's bare words.
    const QString state = result ? Trimmed(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    if (state.isEmpty() && PQstatus(conn) != CONNECTION_OK)
        return LostError(conn);
    if (!result)
        return EDBEngineError(Trimmed(PQerrorMessage(conn)));
    QString message = Trimmed(PQresultErrorMessage(result));
    if (message.isEmpty())
        message = Trimmed(PQerrorMessage(conn));
    return EDBEngineError(message, state, Trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
}

bool SaysWrote(const PGresult* r)
{
    return r && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) && PQgetvalue(r, 0, 0)[0] == 't';
}

bool ResultOk(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE || s == PGRES_EMPTY_QUERY;
}

// The next answer of a trip: null at the end of one statement's answers,
// and raised as lost when the link broke or nothing more can come (two ends
// in a row), so that a reader never waits for ever.
struct TTripReader {
    PGconn* Conn;
    std::function<TPgResult()> Get;
    bool LastWasEnd = false;
    // False when the link broke (or the trip has no more answers).
    bool Next(TPgResult& result)
    {
        result = Get();
        if (!result && (LastWasEnd || PQstatus(Conn) != CONNECTION_OK))
            return false;
        LastWasEnd = !result;
        return true;
    }
};

// A text for the server: the wire carries texts up to their first NUL, so a
// text holding one would reach the server cut short (a filter's literal or a
// schema's name ending in the middle): it is refused whole, in words.
[[noreturn]] void NulRefused();

void CheckNoNul(const QByteArray& text)
{
    if (text.contains('\0'))
        NulRefused();
}

// The same for a statement's text and its values before they are converted.
void CheckNoNul(const TDBStatement& statement)
{
    if (statement.Sql.contains(QChar(0)))
        NulRefused();
    for (const TDBBindValue& v : statement.Values)
        if (v.Value.typeId() == QMetaType::QString && v.Value.toString().contains(QChar(0)))
            NulRefused();
}

void NulRefused()
{
    throw EDBEngineError(QStringLiteral("Un text trimis serverului PostgreSQL contine caracterul NUL (codul 0), pe "
                                        "care serverul nu il poate primi: textul s-ar fi oprit la el. Cererea nu "
                                        "a fost trimisa; sterge caracterul din text (de exemplu din numele firmei "
                                        "sau dintr-un filtru)."),
                         QStringLiteral("22021"));
}

// Whether every column of the result can be read from its binary form.
bool BinaryDecodable(const PGresult* r)
{
    for (int i = 0; i < PQnfields(r); ++i) {
        if (!PgBinaryDecodable(PQftype(r, i)))
            return false;
    }
    return true;
}

TDBColumn DescribeColumn(const PGresult* r, int i)
{
    TDBColumn c;
    c.Name = QString::fromUtf8(PQfname(r, i));
    c.Type = PQftype(r, i);
    const int mod = PQfmod(r, i);
    if (c.Type == PgOid::Numeric && mod >= 4) {
        c.Precision = ((mod - 4) >> 16) & 0xffff;
        // The scale is the low 11 bits, signed: numeric(5,-2) holds whole
        // numbers rounded to hundreds, up to 7 digits. Read as 2046
        // decimals, every value but zero was out of the field's range and
        // the statement could not be read.
        const int scale = (((mod - 4) & 0x7ff) ^ 1024) - 1024;
        c.Scale = qMax(scale, 0);
        c.Precision -= qMin(scale, 0);
    } else if ((c.Type == PgOid::Varchar || c.Type == PgOid::Bpchar) && mod > 4) {
        c.Size = mod - 4;
    }
    return c;
}

} // namespace

// Text form of every value, kept alive for the libpq call.
struct TPgBoundValues {
    std::vector<QByteArray> Texts;
    std::vector<const char*> Pointers;
    std::vector<TPgOid> Types;

    TPgBoundValues() = default;
    explicit TPgBoundValues(const TDBBindValues& values)
    {
        Texts.reserve(values.size());
        for (const TDBBindValue& v : values) {
            Types.push_back(v.Type);
            if (v.Value.isNull()) {
                Texts.emplace_back();
                Pointers.push_back(nullptr);
            } else {
                Texts.push_back(PgParamText(v.Value));
                CheckNoNul(Texts.back());
                Pointers.push_back(Texts.back().constData());
            }
        }
    }
    int Count() const { return int(Pointers.size()); }
};

// What an exchange keeps: its wait, and where the bytes of its answer are
// counted from.
struct TPgDriver::TExchange {
    std::unique_ptr<TDBWait> Wait;
    qint64 Base = 0;         // of the statement's answer, before this exchange
    qint64 SocketStart = -1; // the bytes the socket had received at the start; -1: counted here
    TPgSocketId Socket;      // as the read guard watches it
    qint64 Counted = 0;      // counted here: what waited to be read before each read
};

// A statement's count of its answer's bytes, which each of its exchanges
// goes on from and brings up to date: the bytes, and the figure of the
// socket's received bytes they were counted up to (-1: none, the next
// exchange counts from its own start).
struct TPgAnswerCount {
    qint64 Bytes = 0;
    qint64 SocketAt = -1;
};

// One exchange with the server, from a public call to its end: the calls
// within it share it.
class TPgExchangeScope {
public:
    // answered: the statement's count, which the exchange goes on from and
    // brings up to date. apart: within another statement's exchange too the
    // statement counts on from its own count, and the other one on from
    // after it (a busy read's rest, taken into memory before another
    // statement goes out).
    explicit TPgExchangeScope(TPgDriver& driver, TPgAnswerCount* answered = nullptr, qint64 spentMs = 0,
                              bool apart = false)
        : FDriver(driver), FAnswered(answered)
    {
        driver.CheckNotWaiting();
        if (apart && answered && driver.FExchange && driver.FConn) {
            CountApart(*driver.FExchange, *answered);
            return;
        }
        if (driver.FExchange || !driver.FConn)
            return;
        FOwn.emplace();
        TDBWaitTarget target = driver.FTarget;
        target.SpentMs = spentMs;
        FOwn->Wait = MakeDBWait(target, driver.FCancel);
        FOwn->Base = answered ? answered->Bytes : 0;
        // A cursor read call by call goes on from the very figure its count
        // reached, so what came between its calls counts too: a new count
        // here left that out (1.2 MB read call by call passed a bound of
        // 1 MB), and going on from the driver's last figure, which the calls
        // in between may move, still let it pass now and then on a busy
        // machine. Another statement counts from now: what came meanwhile is
        // not its answer (a busy read's next batch, taken into memory when
        // this one starts), and counting it refused an answer under the
        // bound and closed the session.
        if (!answered)
            driver.FSocketCount = -1;
        if (driver.FSocket.Socket >= 0)
            FOwn->SocketStart = answered && answered->SocketAt >= 0 ? answered->SocketAt : driver.SocketCount();
        if (FOwn->SocketStart >= 0)
            FOwn->Socket = driver.FSocket;
        driver.FExchange = &*FOwn;
    }
    ~TPgExchangeScope()
    {
        if (FOther) {
            if (FDriver.FConn)
                *FAnswered = FDriver.AnswerCount();
            FOther->Base = FOtherBytes;
            FOther->Counted = 0;
            if (FOther->SocketStart >= 0 && FDriver.FConn)
                FOther->SocketStart = FDriver.SocketCount();
            return;
        }
        if (!FOwn) {
            // Within a call's exchange the statement's count goes on too.
            if (FAnswered && FDriver.FExchange && FDriver.FConn)
                *FAnswered = FDriver.AnswerCount();
            return;
        }
        if (FAnswered)
            *FAnswered = FDriver.AnswerCount();
        FDriver.FExchange = nullptr;
    }
    TPgExchangeScope(const TPgExchangeScope&) = delete;
    TPgExchangeScope& operator=(const TPgExchangeScope&) = delete;
    // Of the bound, what the exchange it belongs to spent so far.
    qint64 SpentMs() const { return FDriver.FExchange ? FDriver.FExchange->Wait->SpentMs() : 0; }

private:
    // Counted with the other statement, a busy read's rest took the read
    // past the bound unrefused (its own count never saw it) and refused a
    // statement under the bound, closing the session.
    void CountApart(TPgDriver::TExchange& other, const TPgAnswerCount& answered)
    {
        FOther = &other;
        FOtherBytes = FDriver.ExchangeBytes();
        other.Base = answered.Bytes;
        other.Counted = 0;
        if (other.SocketStart >= 0)
            other.SocketStart = answered.SocketAt >= 0 ? answered.SocketAt : FDriver.SocketCount();
    }

    TPgDriver& FDriver;
    TPgAnswerCount* FAnswered;
    std::optional<TPgDriver::TExchange> FOwn;
    TPgDriver::TExchange* FOther = nullptr; // the other statement's exchange, counting apart
    qint64 FOtherBytes = 0;                 // its bytes when this one began
};

// Rows of one statement: from one whole answer, from single-row answers read
// off the wire as they are fetched (incremental), or from a server-side
// cursor read batch by batch with the next batch always on its way, so that
// a large result never sits in memory twice. Batches come in binary where
// every column type can be decoded so (the first as TPgDriver::Open asked
// for it).
class TPgCursor : public TDBCursor {
public:
    enum TSource { Whole, SingleRows, ServerCursor };

    // ownTransaction: a server cursor in a transaction of its own, ended when
    // it is. The first rows are first's, or asText's where given (the same
    // rows made text).
    TPgCursor(TPgDriver* driver, TPgResult first, TSource source, bool ownTransaction = false,
              std::vector<TPgResult> asText = {})
        : FDriver(driver), FSource(source), FOwnTransaction(ownTransaction),
          FStyle(TPgDateStyle::FromServer(PQparameterStatus(driver->FConn, "DateStyle"),
                                          PQparameterStatus(driver->FConn, "TimeZone"))),
          FAnswered(driver->AnswerCount())
    {
        for (int i = 0; i < PQnfields(first.get()); ++i) {
            FColumns.append(DescribeColumn(first.get(), i));
            FBinaryFetch = FBinaryFetch && PgBinaryDecodable(FColumns.last().Type);
        }
        FValues.resize(size_t(FColumns.size()));
        if (asText.empty())
            asText.push_back(std::move(first));
        for (TPgResult& rows : asText) {
            if (PQntuples(rows.get()) > 0)
                FPending.push_back(std::move(rows));
        }
        FLive = source != Whole;
        if (FLive)
            FDriver->FBusyCursor = this;
        if (source == ServerCursor)
            SendFetch();
    }
    ~TPgCursor() override
    {
        if (FLive)
            Abandon();
    }

    const QList<TDBColumn>& Columns() const override { return FColumns; }

    bool Fetch(int max, const std::function<void(QVariant* values)>& row) override
    {
        const auto scope = Exchange();
        return EachRow(max, [&](const PGresult* r, int& next, int end) {
            while (next < end)
                EmitRow(r, next++, row);
        });
    }

    bool FetchInto(int max, TRecordStore& store) override
    {
        const auto scope = Exchange();
        TPgStoreReader reader(FColumns, store, FStyle);
        return EachRow(max, [&](const PGresult* r, int& next, int end) { reader.AddRows(r, next, end); });
    }

    void Detach() override
    {
        try {
            const auto scope = Exchange(true);
            while (FLive) {
                if (TPgResult r = ReadLive())
                    FPending.push_back(std::move(r));
            }
        } catch (const EDBEngineError& error) {
            // The rest failed for another statement (refused past the bound,
            // given up, a row's error): kept, its reader is told once past
            // the rows taken. Without it the rows taken ended the read as if
            // they were all, a cut answer handed as whole.
            FFailure = error;
            throw;
        }
    }

    void Finish() override
    {
        if (FLive)
            End();
    }

    void CarryWait(qint64 SpentMs) override { FCarriedMs = SpentMs; }

    // The session was closed under the cursor: what it read stays, nothing more comes.
    void Lost()
    {
        FLive = false;
        FInFlight = false;
    }

private:
    // The exchange of a read that still needs the server; apart: counted
    // apart from another statement's exchange it runs in.
    std::unique_ptr<TPgExchangeScope> Exchange(bool apart = false)
    {
        return FLive ? std::make_unique<TPgExchangeScope>(*FDriver, &FAnswered, std::exchange(FCarriedMs, 0), apart)
                     : nullptr;
    }

    // Hands up to max rows (max < 0: all) to each, a result's rows at a
    // time: each(result, FRow, end) takes rows FRow .. end - 1, moving FRow
    // past every row it takes. False once no rows remain.
    template <typename F>
    bool EachRow(int max, F&& each)
    {
        int done = 0;
        while (max < 0 || done < max) {
            const int rows = FCurrent ? PQntuples(FCurrent.get()) : 0;
            if (FRow >= rows) {
                FCurrent = NextResult();
                FRow = 0;
                if (!FCurrent)
                    return false;
                continue;
            }
            const int from = FRow;
            each(FCurrent.get(), FRow, max < 0 ? rows : std::min(rows, from + (max - done)));
            done += FRow - from;
        }
        // A failure kept is still to come: a reader that stopped at the
        // rows taken would end the read without it.
        return (FCurrent && FRow < PQntuples(FCurrent.get())) || !FPending.empty() || FLive || FFailure;
    }

    TPgResult NextResult()
    {
        if (!FPending.empty()) {
            TPgResult r = std::move(FPending.front());
            FPending.pop_front();
            return r;
        }
        while (FLive) {
            if (TPgResult r = ReadLive())
                return r;
        }
        if (FFailure)
            throw *FFailure;
        return nullptr;
    }

    // Nothing of this cursor is on the wire any more. Its own transaction
    // is committed (EndOwnTransaction): what the statement did stays, as for
    // a SELECT sent on its own; any other cursor is closed by the next trip.
    void Finished()
    {
        FLive = false;
        FDriver->FBusyCursor = nullptr;
        if (FOwnTransaction)
            return FDriver->EndOwnTransaction();
        FDriver->EndTrip();
        if (FSource == ServerCursor)
            FDriver->CloseLater();
    }

    // Asks for the next batch without waiting, so that the server works on
    // it while this side decodes the one before.
    void SendFetch()
    {
        FDriver->Send(FetchNext, TPgBoundValues(), FBinaryFetch ? 1 : 0);
        if (FOwnTransaction)
            FDriver->Send(WroteCheck, TPgBoundValues(), 0);
        FDriver->SyncTrip();
        FInFlight = true;
    }

    // The batch asked for.
    TPgResult TakeFetch()
    {
        FInFlight = false;
        std::vector<TPgResult> results;
        const bool linked = FDriver->ReadToSync(&results);
        for (TPgResult& r : results) {
            if (!ResultOk(r.get()))
                Failed(ResultError(FDriver->FConn, r.get()));
        }
        if (!linked || results.size() < (FOwnTransaction ? 2u : 1u))
            Failed(LostError(FDriver->FConn));
        if (FOwnTransaction && SaysWrote(results[1].get()))
            FDriver->FOwnWrote = true;
        return std::move(results.front());
    }

    [[noreturn]] void Failed(const EDBEngineError& error)
    {
        FLive = false;
        FDriver->FBusyCursor = nullptr;
        FDriver->EndTrip();
        if (FOwnTransaction)
            FDriver->UndoOwnTransaction();
        throw error;
    }

    // The next answer with rows; null when it was the end (the cursor is then done).
    TPgResult ReadLive()
    {
        PGconn* conn = FDriver->FConn;
        if (FSource == ServerCursor) {
            TPgResult r = TakeFetch();
            if (PQntuples(r.get()) == FetchBatch)
                SendFetch();
            else
                Finished();
            return PQntuples(r.get()) > 0 ? std::move(r) : nullptr;
        }
        TTripReader reader{conn, [this] { return FDriver->GetResult(); }};
        for (;;) {
            TPgResult r;
            if (!reader.Next(r))
                Failed(LostError(conn));
            if (!r)
                continue;
            switch (PQresultStatus(r.get())) {
            case PGRES_SINGLE_TUPLE:
                return r;
            case PGRES_PIPELINE_SYNC:
                Finished();
                return nullptr;
            case PGRES_TUPLES_OK:
                continue; // the end of the rows; the sync point follows
            default: {
                const EDBEngineError error = ResultError(conn, r.get());
                FDriver->ReadToSync(nullptr);
                Failed(error);
            }
            }
        }
    }

    // Nobody wants the rest: drop it and leave the session clean (End),
    // tracing what it met.
    void Abandon()
    {
        try {
            End();
        } catch (const EDBEngineError&) {
            // A later row failed, the commit failed and the server undid the
            // statement, or the wait for the rest ended and the session was
            // closed: nothing is left open.
            TraceIgnoredError(QStringLiteral("Ending an abandoned statement"));
            if (FDriver->FBusyCursor == this)
                FDriver->FBusyCursor = nullptr;
        }
    }

    // Drops the rest of the rows. A server cursor in a transaction (the
    // caller's) stays open until the next trip closes it; in a transaction of
    // its own the rest runs on the server before the commit, unsent: a
    // SELECT sent on its own runs whole, so what a function it calls does
    // for the rows nobody read is done as well (or undone with the rest,
    // should a later row fail). Raises the failure of a row dropped or of the
    // rest.
    void End()
    {
        const auto scope = Exchange();
        const bool rest = FInFlight;
        if (FInFlight) {
            // A batch asked for, dropped as it comes. Whether it wrote is
            // not read: its commit is waited for.
            FDriver->FOwnWrote = true;
        }
        if (FSource == SingleRows || FInFlight) {
            // Only the first failure is kept, never the rows.
            TTripReader reader{FDriver->FConn, [this] { return FDriver->GetResult(); }};
            TPgResult r, failure;
            bool linked = false;
            while (!linked && reader.Next(r)) {
                linked = r && PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC;
                if (r && !linked && !failure && !ResultOk(r.get()))
                    failure = std::move(r);
            }
            FInFlight = false;
            if (failure)
                Failed(ResultError(FDriver->FConn, failure.get()));
            if (!linked)
                Failed(LostError(FDriver->FConn));
        }
        if (FLive && FOwnTransaction && rest) {
            FLive = false;
            FDriver->FBusyCursor = nullptr;
            FDriver->EndOwnTransaction(true);
        } else if (FLive) {
            Finished();
        }
    }

    void EmitRow(const PGresult* r, int rowIndex, const std::function<void(QVariant* values)>& row)
    {
        const int n = int(FColumns.size());
        const bool binary = PQbinaryTuples(r);
        for (int c = 0; c < n; ++c) {
            if (PQgetisnull(r, rowIndex, c)) {
                FValues[size_t(c)] = QVariant();
                continue;
            }
            const char* data = PQgetvalue(r, rowIndex, c);
            const int length = PQgetlength(r, rowIndex, c);
            FValues[size_t(c)] = binary ? DecodePgBinary(FColumns[c].Type, data, length)
                                        : DecodePgText(FColumns[c].Type, data, length, FStyle);
        }
        row(FValues.data());
    }

    TPgDriver* FDriver;
    QList<TDBColumn> FColumns;
    TSource FSource;
    bool FOwnTransaction;
    TPgDateStyle FStyle;
    bool FBinaryFetch = true;
    TPgAnswerCount FAnswered; // the bytes of the answer read so far, against the driver's bound
    qint64 FCarriedMs = 0; // of the bound, spent before the next read (CarryWait)
    std::vector<QVariant> FValues;
    bool FLive = false;
    bool FInFlight = false; // a FETCH was sent and its answer not read yet
    std::deque<TPgResult> FPending;
    std::optional<EDBEngineError> FFailure; // what cut the rest short while taken into memory (Detach)
    TPgResult FCurrent;
    int FRow = 0;
};

TPgDriver::~TPgDriver() { Disconnect(); }

QList<QPair<QByteArray, QByteArray>> TPgDriver::ConnectOptions(const TDBConnectionParams& params)
{
    QList<QPair<QByteArray, QByteArray>> options;
    auto add = [&](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            options.append({QByteArray(key), value.trimmed().toUtf8()});
    };
    add("host", params.Value(QStringLiteral("Server")));
    add("port", params.Value(QStringLiteral("Port")));
    add("dbname", params.Value(QStringLiteral("Database")));
    add("user", params.Value(QStringLiteral("User_Name")));
    add("password", params.Value(QStringLiteral("Password")));
    add("application_name", params.Value(QStringLiteral("ApplicationName")));
    // A server that accepts the connection and never answers must not hold
    // the program for long.
    add("connect_timeout", QString::number(LoginTimeoutSeconds(params)));
    // Qt strings are Unicode: the wire always carries UTF-8.
    add("client_encoding", QStringLiteral("UTF8"));
    // Whether the link must be encrypted and the server's certificate
    // checked; without one, the client library's environment decides
    // (PGSSLMODE, PGSSLROOTCERT), else it encrypts when the server offers it.
    const QString sslMode = params.Value(QStringLiteral("SSLMode")).trimmed();
    static const QStringList sslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                         QStringLiteral("prefer"),    QStringLiteral("require"),
                                         QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!sslMode.isEmpty() && !sslModes.contains(sslMode))
        throw EDBEngineError(QStringLiteral("Modul de criptare SSLMode \"%1\" nu exista: se asteapta unul din %2. "
                                            "Corecteaza SSLMODE din DBParams.ini (sectiunea [POSTGRESQL]), parametrul "
                                            "SSLMode al conexiunii sau variabila PGSSLMODE.")
                                 .arg(sslMode, sslModes.join(QStringLiteral(", "))),
                             QStringLiteral("08001"));
    add("sslmode", sslMode);
    add("sslrootcert", params.Value(QStringLiteral("SSLRootCert")));
    return options;
}

void TPgDriver::Connect(const TDBConnectionParams& params)
{
    Disconnect();
    FTarget = {ServerAddress(params), CommandTimeoutSeconds(params)};
    FMaxAnswerBytes = MaxAnswerBytes(params);
    PGconn* conn = PgConnect(ConnectOptions(params),
                             {FTarget.Server, params.Value(QStringLiteral("Database")).trimmed(),
                              params.Value(QStringLiteral("User_Name")).trimmed(), LoginTimeoutSeconds(params)},
                             FCancel);
    // Notices (NOTICE, WARNING) are not errors; they are not printed either.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    // The library never waits on its own: every wait is the exchange's.
    if (PQsetnonblocking(conn, 1) != 0) {
        const EDBEngineError error(Trimmed(PQerrorMessage(conn)));
        PQfinish(conn);
        throw error;
    }
    FConn = conn;
    FSocket = PgSocketId(PQsocket(conn));
    FWaiting.clear();
    FWaitingSent = 0;
    FCopyTargets.clear();
    const TPgExchangeScope scope(*this);
    FollowProgramTimeZone();
}

void TPgDriver::FollowProgramTimeZone()
{
    // The program reads a timestamptz in its own local time and writes its
    // times as wall clocks, which the server places in the session's zone:
    // only in the program's zone do both mean the same instant.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/+.,:<>-]+$"));
    if (zone.isEmpty() || zone == PQparameterStatus(FConn, "TimeZone") ||
        !plain.match(QString::fromLatin1(zone)).hasMatch())
        return;
    const TPgResult r = Exec("SET TimeZone TO '" + zone + "'");
    if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
        return;
    try {
        Fail(r.get());
    } catch (const EDBEngineError&) {
        // A zone the server does not know leaves the session in its own.
        TraceIgnoredError(QStringLiteral("The session keeps the server's time zone"));
    }
}

void TPgDriver::CheckNotWaiting() const
{
    if (FInWait)
        throw EDBEngineError(QStringLiteral("Conexiunea este ocupata: asteapta raspunsul serverului la o alta comanda"),
                             QStringLiteral("55006"));
}

void TPgDriver::Disconnect()
{
    if (FBusyCursor) {
        // The cursor outlives the session only as rows in memory.
        try {
            FBusyCursor->Detach();
        } catch (const EDBEngineError&) {
            TraceIgnoredError(QStringLiteral("Keeping the rows of a cursor"));
        }
        if (FBusyCursor)
            FBusyCursor->Lost();
        FBusyCursor = nullptr;
    }
    if (FConn)
        PQfinish(FConn);
    FConn = nullptr;
    FSocketCount = -1;
    FWaiting.clear();
    FWaitingSent = 0;
    FCommitInFlight = false;
}

qint64 TPgDriver::SocketCount()
{
    // While no call that may read ran since the last count, nothing the
    // library took is missing from it: an exchange's end right after its
    // last read, a statement's running count and the next exchange's start
    // reuse it and spare a system call. The bytes the system received
    // meanwhile, unread, count at the next read, since the next exchange
    // starts from the same figure.
    if (FSocketCount < 0)
        FSocketCount = SocketBytesIn(PQsocket(FConn));
    return FSocketCount;
}

qint64 TPgDriver::ReadLimit() const
{
    return FExchange->SocketStart + FMaxAnswerBytes - FExchange->Base;
}

template <class TCall>
int TPgDriver::Guarded(TCall call)
{
    FMaySend = true;
    FSocketCount = -1; // the call may read
    if (!FExchange)
        return call();
    // The call stops near the bound whatever the library makes of it. Its
    // verdict is taken once the guard stopped watching: a cut that came
    // after the call returned would otherwise go unseen, and the next call
    // would find the session ended and say the link broke, not the answer
    // too large.
    TPgReadGuard guard(FExchange->Socket, ReadLimit());
    const int done = call();
    if (guard.End() || ExchangeBytes() > FMaxAnswerBytes)
        GiveUp(TDBWaitFailure::TooLarge);
    return done;
}

void TPgDriver::AwaitIO(bool forRoom)
{
    // The library reads while it flushes only when the socket cannot take
    // what it sends. With nothing left to send (a fetch's waits for the rows
    // of a batch already asked for) the flush neither sends nor reads: it
    // goes without a guard, and the count of what came is taken once, after
    // the read below. A guard and a count at each call cost a fetch a lock
    // and a system call a wait.
    const int flushed = FMaySend ? Guarded([this] { return PQflush(FConn); }) : PQflush(FConn);
    if (flushed < 0)
        Fail(nullptr);
    FMaySend = flushed != 0;
    // All went out between the caller's flush and this one: a wait for an
    // answer would last the exchange's whole bound and close the session,
    // since the server holds the answers to a batch's part until its end.
    if (forRoom && flushed == 0)
        return;
    TExchange& exchange = *FExchange;
    const int socket = PQsocket(FConn);
    FInWait = true;
    TDBWaitEnd end;
    try {
        end = exchange.Wait->Wait(socket, flushed == 1);
    } catch (...) {
        FInWait = false;
        throw;
    }
    FInWait = false;
    if (end != TDBWaitEnd::Ready)
        GiveUp(end == TDBWaitEnd::TimedOut ? TDBWaitFailure::NoAnswer : TDBWaitFailure::Cancelled);
    if (exchange.SocketStart < 0) {
        int waiting = 0;
        if (ioctl(socket, FIONREAD, &waiting) == 0)
            exchange.Counted += waiting;
    }
    // A failed read leaves the session broken: the next result says so.
    Guarded([this] { return PQconsumeInput(FConn); });
    FMaySend = flushed != 0; // a read sends nothing
}

TPgResult TPgDriver::GetResult()
{
    while (PQisBusy(FConn) && PQstatus(FConn) == CONNECTION_OK)
        AwaitIO();
    // An answer is ready, or the link broke and the result says so: the
    // library does not wait here.
    return TPgResult(PQgetResult(FConn));
}

TPgResult TPgDriver::Exec(const QByteArray& sql)
{
    CheckNoNul(sql);
    if (!Guarded([&] { return PQsendQuery(FConn, sql.constData()); }))
        Fail(nullptr);
    TPgResult last;
    while (TPgResult r = GetResult()) {
        const ExecStatusType status = PQresultStatus(r.get());
        if (!last || PQresultStatus(last.get()) != PGRES_FATAL_ERROR)
            last = std::move(r);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
            PQstatus(FConn) != CONNECTION_OK)
            break;
    }
    return last;
}

TPgAnswerCount TPgDriver::AnswerCount()
{
    const qint64 bytes = ExchangeBytes();
    // The figure ExchangeBytes just counted up to, kept by SocketCount.
    const bool bySocket = FExchange && FConn && FExchange->SocketStart >= 0;
    return {bytes, bySocket ? SocketCount() : -1};
}

qint64 TPgDriver::ExchangeBytes()
{
    if (!FExchange)
        return 0;
    const TExchange& exchange = *FExchange;
    const qint64 now = FConn && exchange.SocketStart >= 0 ? SocketCount() : -1;
    return exchange.Base + (now >= 0 ? now - exchange.SocketStart : exchange.Counted);
}

void TPgDriver::GiveUp(TDBWaitFailure why)
{
    // The server is asked to stop the statement; each session asks once (it
    // closes here), and a request held by a server that never answers delays
    // none to another server.
    if (PGcancel* cancel = PQgetCancel(FConn))
        PgAskServerToCancel(FTarget.Server, cancel);
    // The answers still on their way can no longer be read in order.
    if (FBusyCursor)
        FBusyCursor->Lost();
    FBusyCursor = nullptr;
    PQfinish(FConn);
    FConn = nullptr;
    FSocketCount = -1;
    FWaiting.clear();
    FWaitingSent = 0;
    FCommitInFlight = false;
    const TDBWaitTarget target = FTarget;
    QString text;
    switch (why) {
    case TDBWaitFailure::NoAnswer:
        text = QStringLiteral("Serverul PostgreSQL %1 nu a raspuns in %2 secunde; cererea a fost anulata si sesiunea "
                              "inchisa.")
                   .arg(target.Server)
                   .arg(target.Seconds);
        break;
    case TDBWaitFailure::Cancelled:
        text = QStringLiteral("Ai oprit asteptarea raspunsului serverului PostgreSQL %1; cererea a fost anulata si "
                              "sesiunea inchisa.")
                   .arg(target.Server);
        break;
    case TDBWaitFailure::TooLarge:
    case TDBWaitFailure::None:
        text = QStringLiteral("Raspunsul serverului PostgreSQL %1 depaseste %2 octeti; citirea s-a oprit si sesiunea "
                              "a fost inchisa.")
                   .arg(target.Server)
                   .arg(FMaxAnswerBytes);
        break;
    }
    EDBEngineError error(text, why == TDBWaitFailure::TooLarge ? QStringLiteral("54000") : QStringLiteral("57014"));
    error.SetWaitFailure(why, {target.Server, QString(), QString(), target.Seconds}, FMaxAnswerBytes);
    throw error;
}

QString TPgDriver::Placeholder(int index) const { return QLatin1Char('$') + QString::number(index + 1); }

PGconn* TPgDriver::Session()
{
    if (!FConn)
        throw EDBEngineError(QStringLiteral("The connection is not open"));
    if (FBusyCursor)
        FBusyCursor->Detach();
    if (FCommitInFlight) {
        // Only a read that wrote nothing leaves its commit behind: a refusal
        // undid nothing, and this call, which has no part in it, goes on.
        try {
            TakeCommit();
        } catch (const EDBEngineError&) {
            if (PQstatus(FConn) != CONNECTION_OK)
                throw;
            TraceIgnoredError(QStringLiteral("Ending the transaction of a read that wrote nothing"));
        }
    }
    if (PQstatus(FConn) != CONNECTION_OK)
        throw LostError(FConn);
    KeepStandardStrings();
    return FConn;
}

void TPgDriver::KeepStandardStrings()
{
    // The server tells every change of the setting; asking costs no trip.
    const char* setting = PQparameterStatus(FConn, "standard_conforming_strings");
    if (!setting || qstrcmp(setting, "off") != 0 || PQtransactionStatus(FConn) == PQTRANS_INERROR)
        return;
    const TPgResult r = Exec("SET standard_conforming_strings = on");
    if (!r || !ResultOk(r.get()))
        Fail(r.get());
}

void TPgDriver::BeginTrip()
{
    if (PQpipelineStatus(FConn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(FConn))
        throw EDBEngineError(Trimmed(PQerrorMessage(FConn)));
    // Each in a sync segment of its own: outside a transaction, should one
    // fail, nothing else does.
    for (const QByteArray& statement : std::as_const(FWaiting)) {
        Send(statement, TPgBoundValues(), 0);
        SyncTrip();
    }
    FWaitingSent = int(FWaiting.size());
    FWaiting.clear();
}

void TPgDriver::CloseLater() { FWaiting.append("CLOSE " + FetchCursor); }

void TPgDriver::Send(const QByteArray& sql, const TPgBoundValues& values, int resultFormat)
{
    CheckNoNul(sql);
    if (!Guarded([&] {
            return PQsendQueryParams(FConn, sql.constData(), values.Count(), values.Types.data(),
                                     values.Pointers.data(), nullptr, nullptr, resultFormat);
        }))
        Fail(nullptr);
}

void TPgDriver::SyncTrip()
{
    if (!Guarded([this] { return PQpipelineSync(FConn); }))
        Fail(nullptr);
}

std::vector<TPgResult> TPgDriver::ReadTrip(int refusable)
{
    bool linked = true;
    for (; FWaitingSent > 0; --FWaitingSent)
        linked = linked && ReadToSync(nullptr);
    std::vector<TPgResult> results;
    linked = linked && ReadToSync(&results);
    for (size_t i = 0; i < results.size(); ++i) {
        const PGresult* r = results[i].get();
        if (ResultOk(r))
            continue;
        if (int(i) == refusable && PQresultStatus(r) == PGRES_FATAL_ERROR &&
            Trimmed(PQresultErrorField(r, PG_DIAG_SQLSTATE)) == QLatin1String("42883"))
            break;
        Fail(r);
    }
    if (!linked)
        Fail(nullptr);
    return results;
}

bool TPgDriver::ReadToSync(std::vector<TPgResult>* results)
{
    TTripReader reader{FConn, [this] { return GetResult(); }};
    TPgResult r;
    while (reader.Next(r)) {
        if (!r)
            continue;
        if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            return true;
        if (results)
            results->push_back(std::move(r));
    }
    return false;
}

EDBEngineError TPgDriver::FewerAnswers(size_t got, size_t count) const
{
    return EDBEngineError(QStringLiteral("Serverul PostgreSQL %1 a trimis mai putine raspunsuri decat cererile "
                                         "trimise (%2 din %3): nu raspunde cum trebuie.")
                              .arg(FTarget.Server)
                              .arg(got)
                              .arg(count),
                          QStringLiteral("08P01"));
}

void TPgDriver::ExpectAnswers(const std::vector<TPgResult>& results, size_t count)
{
    if (results.size() >= count)
        return;
    // A server that answers fewer statements than it was sent is not one to
    // read on from: what it sent is not the answer to what was asked. The
    // session is closed: the client library still waits for the answers
    // that never came, cannot leave pipeline mode, and would take the next
    // calls' answers for them: after a ROLLBACK the session's next
    // statements failed, read out of step.
    const EDBEngineError error = FewerAnswers(results.size(), count);
    Disconnect();
    throw error;
}

void TPgDriver::EndTrip()
{
    if (FConn && PQpipelineStatus(FConn) != PQ_PIPELINE_OFF) {
        FSocketCount = -1; // leaving, the library flushes what waits to go out, which may read
        PQexitPipelineMode(FConn);
    }
}

void TPgDriver::Fail(const PGresult* result)
{
    const EDBEngineError error = result                             ? ResultError(FConn, result)
                                 : PQstatus(FConn) == CONNECTION_OK ? ResultError(FConn, nullptr)
                                                                     : LostError(FConn);
    FWaitingSent = 0;
    EndTrip();
    throw error;
}

void TPgDriver::SendWaiting()
{
    // A close fails only when the cursor is gone already.
    const QByteArrayList statements = std::exchange(FWaiting, {});
    for (const QByteArray& statement : statements)
        const TPgResult r = Exec(statement);
}

qint64 TPgDriver::ExecuteStatement(const QString& sql, const TDBBindValues& values)
{
    // The texts are made (and a NUL refused) before anything goes out.
    const QByteArray text = sql.toUtf8();
    CheckNoNul(text);
    const TPgBoundValues bound(values);
    const TPgExchangeScope scope(*this);
    Session();
    BeginTrip();
    Send(text, bound, 0);
    SyncTrip();
    const std::vector<TPgResult> results = ReadTrip();
    EndTrip();
    return results.empty() ? 0 : QByteArray(PQcmdTuples(results.front().get())).toLongLong();
}

qint64 TPgDriver::ExecuteScript(const QString& sql)
{
    const TPgExchangeScope scope(*this);
    Session();
    SendWaiting();
    // Several statements need the simple protocol, which takes no values.
    const TPgResult r = Exec(sql.toUtf8());
    if (!r || !ResultOk(r.get()))
        Fail(r.get());
    return QByteArray(PQcmdTuples(r.get())).toLongLong();
}

namespace {
class TPgCall : public TDBCall {
public:
    explicit TPgCall(TPgDriver& driver) : FScope(driver) {}
    qint64 SpentMs() const override { return FScope.SpentMs(); }

private:
    TPgExchangeScope FScope;
};
} // namespace

std::unique_ptr<TDBCall> TPgDriver::BeginCall() { return std::make_unique<TPgCall>(*this); }

std::unique_ptr<TDBCursor> TPgDriver::Open(const QString& sql, const TDBBindValues& values, bool incremental)
{
    const QByteArray text = sql.toUtf8();
    CheckNoNul(text);
    const TPgBoundValues bound(values);
    const TPgExchangeScope scope(*this);
    PGconn* conn = Session();
    if (incremental) {
        // Single-row mode applies to the first statement of the trip.
        SendWaiting();
        BeginTrip();
        Send(text, bound, 0);
        PQsetSingleRowMode(conn);
        SyncTrip();
        TPgResult first = GetResult();
        if (!first || !ResultOk(first.get())) {
            // The rest of the trip is read off, so the session stays usable.
            ReadToSync(nullptr);
            Fail(first.get());
        }
        return std::make_unique<TPgCursor>(this, std::move(first), TPgCursor::SingleRows);
    }
    const TSqlCode code = ScanSqlCode(sql);
    // Outside a transaction a statement known to fit one batch is declared
    // WITH HOLD, so that the trip's own commit ends its read in one round
    // trip. Any other reads in a transaction of its own, begun in the trip:
    // held, a cursor whose result turned out large would have the server
    // keep every row left at that commit before the first batch could be
    // used. Rows locked for update cannot be held.
    const bool idle = PQtransactionStatus(conn) == PQTRANS_IDLE;
    const auto known = FReads.constFind(text);
    const bool seen = known != FReads.constEnd();
    const bool own = idle && (!seen || known->Large);
    BeginTrip();
    // A lock takes a transaction id as a write does, which would make a new
    // locking read wait for its commit: it goes whole, committed in its trip,
    // unless seen to read several batches.
    if (!SqlReadsRowsOnly(code) || (idle && !(seen && known->Large) && SqlLocksRows(code))) {
        Send(text, bound, 0);
        SyncTrip();
        std::vector<TPgResult> results = ReadTrip();
        EndTrip();
        ExpectAnswers(results, 1);
        return std::make_unique<TPgCursor>(this, std::move(results.front()), TPgCursor::Whole);
    }
    // The first batch comes in binary, as the rest do, unless the
    // statement's last read showed a column of a type read only from its
    // text. A statement never read before in a transaction reads under a
    // savepoint, so that a type the server cannot send in binary does not
    // end the transaction: such a read is undone and made again as text
    // (outside a transaction the read's own is undone).
    const bool binaryFirst = !seen || !known->Text;
    if (own)
        return OpenInOwnTransaction(text, bound, binaryFirst);
    const bool guarded = !idle && !seen;
    if (guarded)
        Send("SAVEPOINT " + ReadSavepoint, TPgBoundValues(), 0);
    Send("DECLARE " + FetchCursor + " NO SCROLL CURSOR " + (idle ? "WITH HOLD " : "") + "FOR " + text, bound, 0);
    const size_t fetch = size_t(guarded) + 1;
    Send(FetchNext, TPgBoundValues(), binaryFirst ? 1 : 0);
    if (guarded)
        Send("RELEASE SAVEPOINT " + ReadSavepoint, TPgBoundValues(), 0);
    SyncTrip();
    std::vector<TPgResult> results = ReadTrip(binaryFirst && (idle || guarded) ? int(fetch) : -1);
    // The savepoint's release is answered too: a trip short of it would
    // leave the session waiting for it, out of step.
    ExpectAnswers(results, fetch + 1 + size_t(guarded));
    if (!ResultOk(results.at(fetch).get())) {
        // A type the server cannot send in binary: read as text from now on.
        EndTrip();
        Remember(text, {false, true});
        if (guarded)
            FWaiting << "ROLLBACK TO SAVEPOINT " + ReadSavepoint << "RELEASE SAVEPOINT " + ReadSavepoint;
        return Open(sql, values, incremental);
    }
    TPgResult first = std::move(results.at(fetch));
    const bool decodable = BinaryDecodable(first.get());
    const bool large = PQntuples(first.get()) >= FetchBatch;
    Remember(text, {large, !decodable});
    std::vector<TPgResult> asText;
    if (!decodable && PQbinaryTuples(first.get())) {
        try {
            asText = RowsAsText(first.get());
        } catch (const EDBEngineError&) {
            CloseLater();
            throw;
        }
    }
    if (!large) {
        EndTrip();
        CloseLater();
        return std::make_unique<TPgCursor>(this, std::move(first), TPgCursor::Whole, false, std::move(asText));
    }
    return std::make_unique<TPgCursor>(this, std::move(first), TPgCursor::ServerCursor, false, std::move(asText));
}

std::unique_ptr<TDBCursor> TPgDriver::OpenInOwnTransaction(const QByteArray& text, const TPgBoundValues& bound,
                                                           bool binaryFirst, bool undoFirst)
{
    // The trip has no sync point: the first batch is read while the
    // transaction is open, and what it shows decides how the read goes on.
    // Its start reads apart from a caller's BEGIN in the server's log.
    if (undoFirst)
        Send("ROLLBACK", TPgBoundValues(), 0);
    Send("START TRANSACTION", TPgBoundValues(), 0);
    Send("DECLARE " + FetchCursor + " NO SCROLL CURSOR FOR " + text, bound, 0);
    Send(FetchNext, TPgBoundValues(), binaryFirst ? 1 : 0);
    Send(WroteCheck, TPgBoundValues(), 0);
    if (!Guarded([this] { return PQsendFlushRequest(FConn); }))
        Fail(nullptr);
    const size_t fetch = undoFirst ? 3 : 2;
    const size_t count = fetch + 2;
    std::vector<TPgResult> answers = ReadAnswers(count);
    if (answers.size() < count || !ResultOk(answers.back().get())) {
        if (PQstatus(FConn) != CONNECTION_OK)
            Fail(nullptr);
        if (answers.empty() || PQresultStatus(answers.back().get()) != PGRES_FATAL_ERROR) {
            // The server answered fewer statements than it was sent (it
            // said the trip ended where an answer was due): its transaction
            // may have begun, and what comes next is no answer to anything
            // asked. Raising as it stood left that transaction open, every
            // later call of the session inside it, never committed. The
            // session is closed instead: the server ends the transaction
            // with it, and the next use opens a new one.
            size_t answered = answers.size();
            if (answered > 0 && !ResultOk(answers.back().get()))
                --answered;
            const EDBEngineError error = FewerAnswers(answered, count);
            Disconnect();
            throw error;
        }
        const PGresult* failed = answers.back().get();
        const bool refused = answers.size() == fetch + 1 && binaryFirst &&
                             Trimmed(PQresultErrorField(failed, PG_DIAG_SQLSTATE)) == QLatin1String("42883");
        SyncTrip();
        if (refused) {
            // A type the server cannot send in binary: the read is undone
            // and made again as text, in the next trip, which reads what is
            // left of this one first.
            FWaitingSent = 1;
            return OpenInOwnTransaction(text, bound, false, true);
        }
        // Nothing of the read stays.
        const EDBEngineError error = ResultError(FConn, failed);
        const bool linked = ReadToSync(nullptr);
        EndTrip();
        if (!linked)
            Fail(nullptr);
        UndoOwnTransaction();
        throw error;
    }
    TPgResult first = std::move(answers.at(fetch));
    FOwnWrote = SaysWrote(answers.back().get());
    const bool decodable = BinaryDecodable(first.get());
    const bool large = PQntuples(first.get()) >= FetchBatch;
    Remember(text, {large, !decodable});
    std::vector<TPgResult> asText;
    if (!decodable && PQbinaryTuples(first.get())) {
        // A column of a type read only from its text: the rows come again as
        // text, without the statement running again (what it did is done).
        try {
            asText = RowsAsText(first.get());
        } catch (const EDBEngineError&) {
            UndoOwnTransaction();
            throw;
        }
    }
    if (!large) {
        EndOwnTransaction();
        return std::make_unique<TPgCursor>(this, std::move(first), TPgCursor::Whole, false, std::move(asText));
    }
    return std::make_unique<TPgCursor>(this, std::move(first), TPgCursor::ServerCursor, true, std::move(asText));
}

std::vector<TPgResult> TPgDriver::ReadAnswers(size_t count)
{
    bool linked = true;
    for (; FWaitingSent > 0; --FWaitingSent)
        linked = linked && ReadToSync(nullptr);
    std::vector<TPgResult> answers;
    if (!linked)
        return answers;
    // The end of the last answer is not waited for: nothing follows it yet.
    TTripReader reader{FConn, [this] { return GetResult(); }};
    TPgResult r;
    while (answers.size() < count && reader.Next(r)) {
        if (!r)
            continue;
        const bool ok = ResultOk(r.get());
        answers.push_back(std::move(r));
        if (!ok)
            break;
    }
    return answers;
}

std::vector<TPgResult> TPgDriver::RowsAsText(const PGresult* binary)
{
    // Each row becomes a row of VALUES whose values are parameters of their
    // columns' types, sent as they came: the server reads them with the
    // types' own readers and writes them as text. An anonymous record, which
    // no reader takes, goes as a ROW of its fields. A statement takes at most
    // MaxParameters values, so the rows may need several, sent in one trip.
    constexpr size_t MaxParameters = 32767;
    struct TStatement {
        QByteArray Sql;
        std::vector<TPgOid> Types;
        std::vector<const char*> Values;
        std::vector<int> Lengths;
    };
    std::vector<TStatement> statements(1);
    // A value as an expression of the statement.
    std::function<QByteArray(TStatement&, TPgOid, const char*, int)> expression =
        [&](TStatement& to, TPgOid type, const char* data, int length) -> QByteArray {
        if (!data)
            return "NULL";
        if (type != PgOid::Record) {
            // A literal of no type keeps it only where the server could
            // tell it; its form is a text's.
            to.Types.push_back(type == PgOid::Unknown ? TPgOid(PgOid::Text) : type);
            to.Values.push_back(data);
            to.Lengths.push_back(length);
            return "$" + QByteArray::number(qsizetype(to.Types.size()));
        }
        QByteArrayList parts;
        for (const TPgRecordField& field : PgRecordFields(data, length))
            parts << expression(to, field.Type, field.Data, field.Length);
        return "ROW(" + parts.join(',') + ')';
    };
    auto addRow = [&](TStatement& to, int r) {
        QByteArray row = to.Sql.isEmpty() ? "VALUES (" : ",(";
        for (int c = 0; c < PQnfields(binary); ++c)
            row += (c > 0 ? "," : "") + expression(to, PQftype(binary, c),
                                                   PQgetisnull(binary, r, c) ? nullptr : PQgetvalue(binary, r, c),
                                                   PQgetlength(binary, r, c));
        to.Sql += row + ')';
    };
    for (int r = 0; r < PQntuples(binary); ++r) {
        TStatement& last = statements.back();
        const qsizetype sql = last.Sql.size();
        const size_t values = last.Types.size();
        addRow(last, r);
        if (last.Types.size() > MaxParameters && sql > 0) {
            // The row starts a statement of its own.
            last.Sql.truncate(sql);
            last.Types.resize(values);
            last.Values.resize(values);
            last.Lengths.resize(values);
            statements.emplace_back();
            addRow(statements.back(), r);
        }
    }
    for (const TStatement& statement : statements) {
        const std::vector<int> formats(statement.Types.size(), 1);
        if (!Guarded([&] {
                return PQsendQueryParams(FConn, statement.Sql.constData(), int(statement.Types.size()),
                                         statement.Types.data(), statement.Values.data(), statement.Lengths.data(),
                                         formats.data(), 0);
            }))
            Fail(nullptr);
    }
    SyncTrip();
    return ReadTrip();
}

void TPgDriver::Remember(const QByteArray& sql, TReadShape shape)
{
    if (FReads.size() >= RememberedReads && !FReads.contains(sql))
        FReads.clear();
    FReads.insert(sql, shape);
}

QList<TDBColumn> TPgDriver::Describe(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    CheckNoNul(text);
    const TPgExchangeScope scope(*this);
    Session();
    BeginTrip();
    if (!Guarded([&] { return PQsendPrepare(FConn, "", text.constData(), 0, nullptr); }) ||
        !Guarded([this] { return PQsendDescribePrepared(FConn, ""); }))
        Fail(nullptr);
    SyncTrip();
    const std::vector<TPgResult> results = ReadTrip();
    EndTrip();
    QList<TDBColumn> columns;
    if (results.empty())
        return columns;
    const PGresult* described = results.back().get();
    for (int i = 0; i < PQnfields(described); ++i)
        columns.append(DescribeColumn(described, i));
    return columns;
}

void TPgDriver::EndOwnTransaction(bool runRest)
{
    // Committing closes the cursor too. A read that wrote waits for the
    // answer, so that a refusal, which undid what it wrote, reaches its own
    // caller (and a session closed next loses nothing). Any other read
    // leaves the answer to the next exchange (TakeCommit): it waits for no
    // more than its rows.
    if (PQpipelineStatus(FConn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(FConn))
        Fail(nullptr);
    if (runRest)
        Send("MOVE FORWARD ALL IN " + FetchCursor, TPgBoundValues(), 0);
    // Spelled END as its start is START TRANSACTION: the read's own
    // transaction reads apart from a caller's BEGIN and COMMIT on the wire
    // and in the server's log.
    Send("END", TPgBoundValues(), 0);
    SyncTrip();
    FCommitInFlight = true;
    if (FOwnWrote)
        TakeCommit();
}

void TPgDriver::TakeCommit()
{
    FCommitInFlight = false;
    std::vector<TPgResult> results;
    const bool linked = ReadToSync(&results);
    if (!linked)
        Fail(nullptr);
    EndTrip();
    // A commit the server refused undid what the read's statement did; so
    // does a failure of the rest of the statement run ahead of it, which
    // leaves the transaction to be undone.
    for (const TPgResult& r : results) {
        if (ResultOk(r.get()))
            continue;
        const EDBEngineError error = ResultError(FConn, r.get());
        if (PQtransactionStatus(FConn) == PQTRANS_INERROR)
            UndoOwnTransaction();
        throw error;
    }
}

void TPgDriver::UndoOwnTransaction()
{
    if (PQstatus(FConn) != CONNECTION_OK)
        return;
    SendWaiting();
    const TPgResult undone = Exec("ROLLBACK");
}

QList<qint64> TPgDriver::ExecuteBatch(const QList<TDBStatement>& statements)
{
    QList<qint64> touched(statements.size(), 0);
    if (statements.isEmpty())
        return touched;
    for (const TDBStatement& st : statements)
        CheckNoNul(st);
    const TPgExchangeScope scope(*this);
    PGconn* conn = Session();
    SendWaiting();

    // Statements go out pipelined, each text prepared once while it repeats;
    // libpq sends its buffer as it fills, and every kFlushEvery statements
    // the buffer is pushed out and the answers that arrived are read, so
    // neither side blocks on a full socket buffer and no statement costs a
    // send of its own. Everything between two syncs runs as one implicit
    // transaction on the server: one failure undoes it all.
    constexpr int kFlushEvery = 64;
    std::vector<int> sentItems; // per pipeline item: statement index, or -1 - index for its prepare
    size_t answered = 0;
    bool synced = false;
    int failedAt = -1;
    std::optional<EDBEngineError> failure;
    auto take = [&](TPgResult r) {
        const ExecStatusType s = PQresultStatus(r.get());
        if (s == PGRES_PIPELINE_SYNC) {
            synced = true;
        } else if (answered < sentItems.size()) {
            const int item = sentItems[answered++];
            if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
                if (item >= 0)
                    touched[item] = QByteArray(PQcmdTuples(r.get())).toLongLong();
            } else if (!failure && s != PGRES_PIPELINE_ABORTED) {
                failure = ResultError(conn, r.get());
                failedAt = item >= 0 ? item : -1 - item;
            }
        }
    };
    auto drainReady = [&]() {
        // A null result ends one item's results; two in a row mean nothing
        // more has arrived.
        bool lastWasNull = false;
        while (!synced && !PQisBusy(conn)) {
            TPgResult r(PQgetResult(conn));
            if (!r) {
                if (lastWasNull)
                    break;
                lastWasNull = true;
                continue;
            }
            lastWasNull = false;
            take(std::move(r));
        }
    };
    auto flush = [&]() {
        int pending;
        while ((pending = Guarded([conn] { return PQflush(conn); })) == 1) {
            AwaitIO(true);
            drainReady();
        }
        return pending == 0;
    };

    PQenterPipelineMode(conn);
    bool sent = true;
    const QString* prepared = nullptr;
    // The statements between two flushes go out under one read guard: a
    // guard for each statement cost a batch of small ones half as much
    // again of the client's time.
    for (int from = 0; from < statements.size() && sent; from += kFlushEvery) {
        const int to = std::min<int>(int(statements.size()), from + kFlushEvery);
        sent = Guarded([&] {
            for (int i = from; i < to; ++i) {
                const TDBStatement& st = statements[i];
                const TPgBoundValues b(st.Values);
                if (!prepared || *prepared != st.Sql) {
                    const QByteArray text = st.Sql.toUtf8();
                    CheckNoNul(text);
                    sentItems.push_back(-1 - i);
                    prepared = &st.Sql;
                    if (!PQsendPrepare(conn, "", text.constData(), b.Count(), b.Types.data()))
                        return 0;
                }
                sentItems.push_back(i);
                if (!PQsendQueryPrepared(conn, "", b.Count(), b.Pointers.data(), nullptr, nullptr, 0))
                    return 0;
            }
            return 1;
        });
        if (to < statements.size())
            sent = sent && flush();
    }
    if (sent)
        sent = Guarded([conn] { return PQpipelineSync(conn); }) && flush();
    TTripReader reader{conn, [this] { return GetResult(); }};
    while (sent && !synced) {
        TPgResult r;
        if (!reader.Next(r))
            sent = false;
        else if (r)
            take(std::move(r));
    }
    FSocketCount = -1; // leaving, the library flushes what waits to go out, which may read
    if (!sent) {
        const EDBEngineError error = PQstatus(conn) == CONNECTION_OK ? EDBEngineError(Trimmed(PQerrorMessage(conn)))
                                                                     : LostError(conn);
        PQexitPipelineMode(conn);
        throw error;
    }
    PQexitPipelineMode(conn);
    if (failure)
        throw EDBBatchError(*failure, failedAt, int(statements.size()));
    return touched;
}

bool TPgDriver::TakesCopy(const QString& table)
{
    const auto known = FCopyTargets.constFind(table);
    if (known != FCopyTargets.cend())
        return *known;
    BeginTrip();
    Send("SELECT c.relkind IN ('r', 'p') AND NOT c.relhasrules AND NOT c.relrowsecurity FROM pg_class c "
         "WHERE c.oid = to_regclass($1)",
         TPgBoundValues(TDBBindValues{{QVariant(table), PgOid::Text}}), 0);
    SyncTrip();
    const std::vector<TPgResult> results = ReadTrip();
    EndTrip();
    const PGresult* r = results.empty() ? nullptr : results.front().get();
    const bool takes = r && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    FCopyTargets.insert(table, takes);
    return takes;
}

TPgResult TPgDriver::EndCopy()
{
    TPgResult last;
    TTripReader reader{FConn, [this] { return GetResult(); }};
    for (TPgResult r; reader.Next(r) && r;)
        last = std::move(r);
    return last;
}

std::optional<qint64> TPgDriver::CopyRows(const QString& table, const QStringList& columns,
                                          const std::function<bool(QByteArray& lines)>& fill)
{
    const TPgExchangeScope scope(*this);
    PGconn* conn = Session();
    if (!TakesCopy(table))
        return std::nullopt;
    SendWaiting();
    EndTrip();
    // COPY needs two trips (libpq sends the rows only once the server is
    // ready for them) but spares the server a statement's planning and
    // every parameter's conversion.
    const QByteArray sql =
        (QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(',')))).toUtf8();
    {
        const TPgResult start = Exec(sql);
        if (PQresultStatus(start.get()) != PGRES_COPY_IN)
            Fail(start.get());
    }
    // A buffer the library cannot take more into is sent first, waiting for
    // the server to read within the exchange's bound.
    auto put = [this](const std::function<int()>& call) {
        for (;;) {
            const int done = Guarded(call);
            if (done != 0)
                return done == 1;
            AwaitIO(true);
        }
    };
    QByteArray lines;
    try {
        for (bool more = true; more;) {
            lines.resize(0);
            more = fill(lines);
            if (!lines.isEmpty() && !put([&] { return PQputCopyData(conn, lines.constData(), int(lines.size())); }))
                Fail(nullptr);
        }
    } catch (...) {
        // The server undoes the rows it took; the session stays usable,
        // unless it was closed for want of an answer.
        try {
            if (FConn && put([conn] { return PQputCopyEnd(conn, "the rows could not be written"); }))
                EndCopy();
        } catch (const EDBEngineError&) {
            TraceIgnoredError(QStringLiteral("Ending a copy that failed"));
        }
        throw;
    }
    if (!put([conn] { return PQputCopyEnd(conn, nullptr); }))
        Fail(nullptr);
    const TPgResult done = EndCopy();
    if (!done || !ResultOk(done.get()))
        Fail(done.get());
    return QByteArray(PQcmdTuples(done.get())).toLongLong();
}
