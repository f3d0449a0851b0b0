#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbParams.h"
#include "platform/dataset/Values.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"

namespace {

const QString DriverIdParam = QStringLiteral("DriverID");

QString SavepointName(int level) { return QStringLiteral("zq_sp_%1").arg(level); }

} // namespace

TDBConnection::TDBConnection(QObject* owner) : QObject(owner) {}

TDBConnection::~TDBConnection()
{
    if (FDriver)
        FDriver->Disconnect();
}

QString TDBConnection::DriverName() const { return FParams.Value(DriverIdParam); }

void TDBConnection::SetDriverName(const QString& name) { FParams.SetValue(DriverIdParam, name); }

namespace {
TDBDriverKind DriverKindNamed(const QString& name)
{
    const QString id = name.trimmed();
    if (id.compare(QLatin1String("PG"), Qt::CaseInsensitive) == 0)
        return TDBDriverKind::PostgreSQL;
    if (id.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return TDBDriverKind::SQLite;
    if (id.compare(QLatin1String("Ora"), Qt::CaseInsensitive) == 0)
        return TDBDriverKind::Oracle;
    return TDBDriverKind::None;
}
} // namespace

TDBDriverKind TDBConnection::DriverKind() const
{
    const quint64 stamp = FParams.Stamp();
    const quint64 known = FDriverKindOf.load(std::memory_order_relaxed);
    if (known != 0 && known >> 8 == stamp)
        return TDBDriverKind(known & 0xff);
    const TDBDriverKind kind = DriverKindNamed(DriverName());
    FDriverKindOf.store(stamp << 8 | quint64(kind), std::memory_order_relaxed);
    return kind;
}

void TDBConnection::AssignProperties(const TDBConnection& source)
{
    FParams = source.FParams;
    FLoginPrompt = source.FLoginPrompt;
    FTxOptions = source.FTxOptions;
}

void TDBConnection::CheckThread() const
{
    const std::thread::id worker = FWorker;
    if (worker != std::thread::id() && worker != std::this_thread::get_id())
        throw EDBEngineError(QStringLiteral("Conexiunea este ocupata: pe ea ruleaza o procedura in fundal"),
                             QStringLiteral("55006"));
}

void TDBConnection::CheckNotWaiting() const
{
    CheckThread();
    if (FDriver)
        FDriver->CheckNotWaiting();
}

bool TDBConnection::Connected() const
{
    CheckThread();
    return FDriver && FDriver->Connected();
}

void TDBConnection::SetConnected(bool value)
{
    CheckThread();
    // A lost session is still closed on request, so that it stays closed.
    if (value ? Connected() : !FDriver)
        return;
    if (value) {
        // A first open's set-up is one exchange too, as a reopen's is.
        const TDBConnectionCall call(this);
        // The exchange on the driver the connect replaces goes before it.
        if (FCall)
            FCall->FReopened.reset();
        DoConnect();
        if (FCall && FDriver)
            FCall->FReopened = FDriver->BeginCall();
        if (AfterConnect)
            AfterConnect(this);
    } else {
        // A close asked from a timer while a statement on this session waits
        // for the server would free the driver under the waiting statement:
        // the wait never returned. It is refused as busy, as any other call.
        CheckNotWaiting();
        DoDisconnect();
        if (AfterDisconnect)
            AfterDisconnect(this);
    }
}

void TDBConnection::DoConnect()
{
    std::unique_ptr<TDBDriver> driver;
    switch (DriverKind()) {
    case TDBDriverKind::PostgreSQL: driver = std::make_unique<TPgDriver>(FCancel); break;
    case TDBDriverKind::SQLite:
        driver = std::make_unique<TSqliteDriver>();
        break;
    case TDBDriverKind::Oracle:
        throw EDBEngineError(QStringLiteral("Oracle connections are not available in this build: "
                                            "there is no Oracle client on this platform"));
    case TDBDriverKind::None:
        if (DriverName().isEmpty())
            throw EDBEngineError(QStringLiteral("No database driver is set (DriverID)"));
        throw EDBEngineError(QStringLiteral("Unknown database driver \"%1\"").arg(DriverName()));
    }
    driver->Connect(FParams);
    FDriver = std::move(driver);
    FTxLevel = 0;
}

void TDBConnection::DoDisconnect()
{
    if (FCall)
        FCall->FReopened.reset();
    if (FDriver)
        FDriver->Disconnect();
    FDriver.reset();
    FTxLevel = 0;
}

TDBConnectionCall::TDBConnectionCall(TDBConnection* conn)
{
    if (!conn)
        return;
    conn->CheckThread();
    if (conn->FCall)
        return;
    FConn = conn;
    conn->FCall = this;
}

TDBConnectionCall::~TDBConnectionCall()
{
    FReopened.reset();
    if (FConn)
        FConn->FCall = nullptr;
}

TDBDriver* TDBConnection::Driver()
{
    CheckThread();
    if (!FDriver)
        throw EDBEngineError(QStringLiteral("The connection is not open"));
    if (!FDriver->Connected()) {
        // The server ended the session or the link broke (the command that
        // found it raised). Outside a transaction the next use simply opens a
        // new session; inside one, its work is gone and the caller must know.
        const bool inTransaction = FTxLevel > 0;
        FTxLevel = 0;
        if (inTransaction)
            throw EDBEngineError(QStringLiteral("Legatura cu serverul s-a intrerupt: ce a facut tranzactia s-a pierdut"),
                                 QStringLiteral("08006"));
        SetConnected(true);
    }
    return FDriver.get();
}

QString TDBConnection::NativeSQL(const QString& sql, const TSqlParamScan& scan)
{
    TDBDriver* driver = Driver();
    return RenderSqlParams(sql, scan, [driver](int index) { return driver->Placeholder(index); });
}

void TDBConnection::BeforeCommand()
{
    CheckThread();
    if (!FTxOptions.AutoCommit && FTxOptions.AutoStart && FTxLevel == 0)
        StartTransaction();
}

TDBBindValues TDBConnection::BindValues(const QVariantList& values)
{
    TDBBindValues bound;
    bound.reserve(values.size());
    // A null date or time goes as a typed NULL, as a query parameter's does:
    // the drivers count only a variant with no value as null, so it was
    // written out as the day 0000-00-00 the server refuses, and SQLite kept.
    for (const QVariant& v : values) {
        // One that is none yet not null was written as the day 0000-00-00
        // or as no text, which SQLite kept: refused, as a parameter refuses it.
        if (!IsNullDateOrTime(v) && IsDateOrTimeNone(v))
            DatabaseError(QStringLiteral("'%1' is not a valid date or time value for value %2 of the command")
                              .arg(v.toString().left(60))
                              .arg(bound.size() + 1));
        bound.append({IsNullDateOrTime(v) ? QVariant() : v, PgParamType(v)});
    }
    return bound;
}

namespace {

TSqlParamScan CheckedScan(const QString& sql, const QVariantList& values)
{
    TSqlParamScan scan = ScanSqlParams(sql);
    if (scan.Names.size() != values.size())
        throw EDBEngineError(QStringLiteral("The command has %1 parameters (%2) but %3 values were given")
                                 .arg(scan.Names.size())
                                 .arg(scan.Names.join(QStringLiteral(", ")))
                                 .arg(values.size()));
    return scan;
}

} // namespace

qint64 TDBConnection::ExecSQL(const QString& sql, const QVariantList& values)
{
    const TDBConnectionCall call(this);
    const TSqlParamScan scan = CheckedScan(sql, values);
    BeforeCommand();
    return Driver()->Execute(NativeSQL(sql, scan), BindValues(values));
}

qint64 TDBConnection::ExecStatement(const QString& sql, const QVariantList& values)
{
    const TDBConnectionCall call(this);
    const TSqlParamScan scan = CheckedScan(sql, values);
    BeforeCommand();
    return Driver()->ExecuteStatement(NativeSQL(sql, scan), BindValues(values));
}

QVariant TDBConnection::ExecSQLScalar(const QString& sql, const QVariantList& values)
{
    const TDBConnectionCall call(this);
    const TSqlParamScan scan = CheckedScan(sql, values);
    BeforeCommand();
    std::unique_ptr<TDBCursor> cursor = Driver()->Open(NativeSQL(sql, scan), BindValues(values), false);
    QVariant result;
    bool first = true;
    cursor->Fetch(1, [&](QVariant* row) {
        if (first && !cursor->Columns().isEmpty())
            result = std::move(row[0]);
        first = false;
    });
    cursor->Finish();
    return result;
}

QList<TDBColumn> TDBConnection::DescribeStatement(const QString& sql)
{
    const TDBConnectionCall call(this);
    const TSqlParamScan scan = ScanSqlParams(sql);
    BeforeCommand();
    return Driver()->Describe(NativeSQL(sql, scan));
}

void TDBConnection::StartTransaction()
{
    CheckThread();
    TDBDriver* driver = Driver();
    driver->Execute(FTxLevel == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + SavepointName(FTxLevel), {});
    ++FTxLevel;
}

void TDBConnection::Commit()
{
    CheckThread();
    if (FTxLevel == 0)
        return;
    if (!Connected()) {
        FTxLevel = 0;
        throw EDBEngineError(QStringLiteral("Tranzactia nu a fost salvata: legatura cu serverul s-a intrerupt"),
                             QStringLiteral("08006"));
    }
    TDBDriver* driver = Driver();
    if (FTxLevel > 1) {
        driver->Execute(QStringLiteral("RELEASE SAVEPOINT ") + SavepointName(FTxLevel - 1), {});
        --FTxLevel;
        return;
    }
    // A failed transaction "commits" on PostgreSQL as a rollback without any
    // error; say so instead of reporting success.
    const bool failed = driver->TransactionFailed();
    FTxLevel = 0;
    if (failed) {
        driver->Execute(QStringLiteral("ROLLBACK"), {});
        throw EDBEngineError(QStringLiteral("The transaction was rolled back: a command in it had failed"),
                             QStringLiteral("25P02"));
    }
    try {
        driver->Execute(QStringLiteral("COMMIT"), {});
    } catch (const EDBEngineError& e) {
        // The COMMIT went out and its answer never came (the wait was given
        // up, or the link broke): the server may well have saved the work.
        // Saying the request was undone would have the operator save it
        // again, twice; the outcome is said as unknown instead.
        if (e.WaitFailure() == TDBWaitFailure::None && !e.SQLState().startsWith(QLatin1String("08")))
            throw;
        EDBEngineError unknown(QStringLiteral("Nu se stie daca tranzactia a fost salvata: serverul nu a confirmat "
                                              "salvarea, iar legatura cu el s-a inchis. Verifica datele inainte sa "
                                              "repeti operatia."),
                               QStringLiteral("08007"));
        if (e.WaitFailure() != TDBWaitFailure::None)
            unknown.SetWaitFailure(e.WaitFailure(), e.ConnectTarget(), e.MaxAnswerBytes());
        throw unknown;
    }
}

void TDBConnection::Rollback()
{
    CheckThread();
    if (FTxLevel == 0)
        return;
    // A lost session took every level with it, yet only this one ends here:
    // forgetting the caller's too had its Commit report its lost work saved.
    if (!Connected()) {
        --FTxLevel;
        return;
    }
    TDBDriver* driver = Driver();
    if (FTxLevel > 1) {
        const QString sp = SavepointName(FTxLevel - 1);
        driver->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, {});
        driver->Execute(QStringLiteral("RELEASE SAVEPOINT ") + sp, {});
        --FTxLevel;
        return;
    }
    FTxLevel = 0;
    driver->Execute(QStringLiteral("ROLLBACK"), {});
}

void TDBConnection::RollbackToLevel(int level)
{
    CheckThread();
    // Also once the session was lost: the levels left set had the next
    // statement refused as a transaction whose work was lost, though the
    // work was the failed call's own, already reported.
    while (FTxLevel > level)
        Rollback();
}
