#include "framework/data/TavrDBSQLTable.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "framework/data/TavrWorkerCall.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <exception>

namespace {
// The application object as owner means no owner (docs/architecture.md,
// component model); the component list still shows the object as the
// application's.
bool ApplicationOwned(QObject* owner) { return owner && owner == QCoreApplication::instance(); }
QObject* RealOwner(QObject* owner) { return ApplicationOwned(owner) ? nullptr : owner; }
} // namespace

TTavrDBSQLTable::TTavrDBSQLTable(QObject* owner) : TDBQuery(RealOwner(owner))
{
    if (ApplicationOwned(owner))
        ListAsApplicationComponent(this);
    SetCachedUpdates(true);
    KeepOracleSyntax = IsPostgreSQL;
}

TTavrDBSQLTable::~TTavrDBSQLTable()
{
    delete FClone;
    FClone = nullptr;
}

TMemTable* TTavrDBSQLTable::Clone()
{
    if (!FClone) {
        FClone = new TMemTable(this);
        FClone->CloneCursor(this, false, true);
    }
    return FClone;
}

void TTavrDBSQLTable::TakeModuleConnection()
{
    if (Connection())
        return;
    // A data module of the framework publishes its connection.
    if (const auto* module = qobject_cast<const TTavrDBModule*>(parent())) {
        if (TTavrSQLConnection* conn = module->SQLConnection()) {
            SetConnection(conn);
            return;
        }
    }
    if (CurrentSQLConnection)
        SetConnection(CurrentSQLConnection);
}

void TTavrDBSQLTable::ApplyOwnerMacro()
{
    QString sql = SQL();
    auto* conn = qobject_cast<TTavrSQLConnection*>(Connection());
    if (!IsPostgreSQL || ConectatLaOracle) {
        sql = ExpandOwner(sql, conn ? conn->Admin() : QString(), false);
    } else {
        KeepOracleSyntax = true;
        sql.remove(QLatin1String("<owner>."), Qt::CaseInsensitive);
    }
    if (sql != SQL())
        SetSQL(sql);
}

void TTavrDBSQLTable::DoBeforeOpen()
{
    TakeModuleConnection();
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    ApplyOwnerMacro();
    TraceSQL(SQL());
    if (IsPostgreSQL) {
        TDBConnection* conn = Connection();
        FLevelBeforeOpen = conn ? conn->TransactionLevel() : 0;
        if (Tranzactional && conn)
            conn->StartTransaction();
        FOpening = true;
    }
    try {
        if (OnBindParams)
            OnBindParams(this, Params());
        TDBQuery::DoBeforeOpen();
    } catch (...) {
        UndoOpenTransaction();
        throw;
    }
}

void TTavrDBSQLTable::InternalClose()
{
    // An open that failed (its statement, its read, a field of the
    // program's missing from the result) closes here, its transaction with it.
    UndoOpenTransaction();
    TDBQuery::InternalClose();
}

void TTavrDBSQLTable::DoAfterOpen()
{
    TraceSQLTime(QString());
    for (TField* f : Fields()) {
        f->SetReadOnly(false);
        if (IsPostgreSQL)
            f->SetRequired(false);
    }
    try {
        TDBQuery::DoAfterOpen();
        // A failed read closes the query, and its transaction with it.
        FetchRestOfOpen();
    } catch (...) {
        UndoOpenTransaction();
        throw;
    }
    if (!FOpening)
        return;
    FOpening = false;
    TDBConnection* conn = Connection();
    if (OpenBeganTransaction()) {
        try {
            conn->Commit();
        } catch (const std::exception&) {
            // The rows are read; the failed commit is not hidden.
            TraceIgnoredError(QStringLiteral("Commit after a read"));
            try {
                conn->Rollback();
            } catch (const std::exception&) {
                TraceIgnoredError(QStringLiteral("Rollback after a failed commit"));
            }
        }
    }
}

bool TTavrDBSQLTable::OpenBeganTransaction() const
{
    TDBConnection* conn = Connection();
    return IsPostgreSQL && conn && conn->TransactionLevel() > FLevelBeforeOpen;
}

// A read that failed (a row's error) aborted the transaction the open
// began: left open, it would have the server refuse every later statement
// of the session until something rolled it back. Within the caller's
// transaction the open's own is a savepoint, rolled back to alone. A
// session lost under the open took its transaction along: the level it
// left set had the next statement refused as if work of the caller's had
// been lost.
void TTavrDBSQLTable::UndoOpenTransaction()
{
    if (!FOpening)
        return;
    FOpening = false;
    TDBConnection* conn = Connection();
    if (!conn)
        return;
    try {
        conn->RollbackToLevel(FLevelBeforeOpen);
    } catch (const std::exception&) {
        // The read's own error is the one the caller hears.
        TraceIgnoredError(QStringLiteral("Rollback after a failed read"));
    }
}

void TTavrDBSQLTable::DoBeforeRefresh()
{
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    TDBQuery::DoBeforeRefresh();
}

void TTavrDBSQLTable::DoAfterClose()
{
    delete FClone;
    FClone = nullptr;
    TDBQuery::DoAfterClose();
}

void TTavrDBSQLTable::DoBeforeExecute()
{
    TakeModuleConnection();
    ApplyOwnerMacro();
    TDBQuery::DoBeforeExecute();
}

TTavrDBStoredProc::TTavrDBStoredProc(QObject* owner) : TDBStoredProc(RealOwner(owner))
{
    if (ApplicationOwned(owner))
        ListAsApplicationComponent(this);
}

void TTavrDBStoredProc::SetProcName(const QString& value)
{
    QString v = value;
    if (FSqlConnection) {
        v = v.trimmed().toUpper();
        if (!v.contains(QLatin1String("RAVUVIVIV")) && !ForceSkema) {
            const QString schema = FSqlConnection->Admin().toUpper();
            if (!v.startsWith(schema + QLatin1Char('.')))
                v = schema + QLatin1Char('.') + v;
        }
    }
    if (IsPostgreSQL)
        v = PGProcName(v);
    FProcName = v;
    SetStoredProcName(v);
    if (FSqlConnection && FSqlConnection->Connected() && !Prepared())
        Prepare();
}

void TTavrDBStoredProc::SetSqlConnection(TTavrSQLConnection* value)
{
    FSqlConnection = value;
    SetConnection(value);
    if (!value)
        return;
    FProcName = FProcName.toUpper();
    const QString schema = value->Admin().toUpper();
    if (!FProcName.contains(QLatin1String("RAVUVIVIV")) && !FProcName.contains(schema))
        FProcName = schema + QLatin1Char('.') + FProcName;
}

QString TTavrDBStoredProc::ParamsTrace() const
{
    QString text = FProcName + QLatin1Char('(');
    for (int i = 0; i < const_cast<TTavrDBStoredProc*>(this)->Params().Count(); ++i) {
        const TDBParam& p = const_cast<TTavrDBStoredProc*>(this)->Params()[i];
        text += p.Name() + QStringLiteral(" = ") + p.AsString() + QStringLiteral("; ");
    }
    return text + QLatin1Char(')');
}

void TTavrDBStoredProc::DoBeforeOpen()
{
    StartContor(QStringLiteral("TTavrDBStoredProc.Open"));
    TDBStoredProc::DoBeforeOpen();
    TraceSQL(ParamsTrace());
}

void TTavrDBStoredProc::DoAfterOpen()
{
    QString text;
    if (Params().Count() > 0 && Params()[0].Name() == QLatin1String("RESULT"))
        text = Params()[0].Name() + QStringLiteral(" = ") + Params()[0].AsString();
    TraceSQLTime(text);
    TDBStoredProc::DoAfterOpen();
    FetchRestOfOpen();
    StopContor(QStringLiteral("TTavrDBStoredProc.Open"));
}

void TTavrDBStoredProc::ExecProc()
{
    const TContorScope timing(QStringLiteral("TTavrDBStoredProc.Execproc"));
    if (RunOnThread)
        ExecProcOnThread();
    else
        TDBStoredProc::ExecProc();
}

void TTavrDBStoredProc::ExecProcOnThread()
{
    // The session and the routine's arguments are made ready here, so that
    // the worker only runs the call. The worker's error comes back with its
    // own type, not as a plain Exception of its text: the global handler
    // reads a server error's code to say a lock conflict, a missing
    // reference or a time-out in the user's words, which a bare text would
    // lose (its message is still the server's).
    TDBConnection* conn = CheckConnection();
    Prepare();
    RunOnWorker(
        *conn, [this] { TDBStoredProc::ExecProc(); }, DBWaitCaption,
        DBWaitNotice({ServerAddress(conn->Params()), CommandTimeoutSeconds(conn->Params())}));
}
