// The six per-table stored procedures of a framework table (their names per
// dialect, their parameters and the transactions around them) and record
// locking, which on PostgreSQL goes through the functions LOCKDOCEDITAT and
// UNLOCKDOCEDITAT of the database.
#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "framework/data/TavrUserRights.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>

namespace {
// LockRefusal searches the server's message for exactly this text, so it has to match the server's
// wording letter by letter.
const QString LockedByOther = QStringLiteral("Inregistrarea este editata de un alt utilizator");

// Parameter i of a procedure; a procedure with fewer arguments than the
// table passes is a clear error, not a crash.
TDBParam& ProcParam(TTavrDBStoredProc& proc, int i)
{
    // The index counts from 0 but the message from 1: a procedure with one parameter asked for i =
    // 1 is reported as being passed 2.
    if (i >= proc.Params().Count())
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlProceduraSAreSParametriTabelaIiTransmiteS")),
                                   {proc.ProcName(), QString::number(proc.Params().Count()), QString::number(i + 1)}));
    return proc.Params()[i];
}

// A refused lock always reads as the server's sentence, on one line.
QString LockRefusal(const QString& message)
{
    const qsizetype at = message.indexOf(LockedByOther);
    if (at < 0)
        return LockedByOther;
    // Drops what the server puts before the sentence and keeps what follows it up to the first
    // line break. "ERROR: " + sentence + " (7)\nCONTEXT: ..." becomes the sentence + " (7)".
    // Cutting at both characters in turn leaves the text before whichever comes first.
    QString text = message.mid(at);
    for (QChar stop : {QLatin1Char('\n'), QLatin1Char('\r')}) {
        const qsizetype end = text.indexOf(stop);
        if (end >= 0)
            text.truncate(end);
    }
    return text;
}

QString Now() { return FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), CoreState.HolderClock()); }
} // namespace

QString TTavrDBTable::LockKey() const
{
    // Upper-casing comes first so that "TMP_" is found in any case: "Tmp_Nparttr_2" becomes
    // "NPARTTR". Lock and unlock both use this key, so a change here affects both.
    QString key = FTableName.toUpper();
    const qsizetype tmp = key.indexOf(QLatin1String("TMP_"));
    if (tmp >= 0)
        key.remove(tmp, 4);
    // A second working copy of a table ("NPARTTR_2") locks the same records.
    static const QRegularExpression copySuffix(QStringLiteral("_\\d+$"));
    key.remove(copySuffix);
    return key;
}

QString TTavrDBTable::GetStoredProcName(TTavrDBTableSPTypes index) const { return FSQLProcs[index]->StoredProcName(); }

void TTavrDBTable::SetStoredProcName(TTavrDBTableSPTypes index, const QString& value)
{
    // The name of an open procedure is left as it is; the call is then ignored without an error.
    if (!FSQLProcs[index]->Active())
        FSQLProcs[index]->SetStoredProcName(value);
}

void TTavrDBTable::LoadProcParams()
{
    TTavrSQLConnection* conn = TableConnection();
    const QString prefix = conn->Admin() + QLatin1Char('.');
    const QString package = QualifyWithOwner(prefix, FPackageName);
    // TableSPStruc must stand in the order of the enum, since one index serves both. The clear
    // procedure belongs to no package; the others join package and name with "_" on PostgreSQL and
    // "." elsewhere, as in PK_P and PK.P.
    for (size_t i = 0; i < FSQLProcs.size(); ++i) {
        const QString name = QString::fromLatin1(TableSPStruc[i].SPName);
        FSQLProcs[i]->SetStoredProcName(i == tspCLEAR ? QualifyWithOwner(prefix, name)
                                                      : package + (IsPostgreSQL ? QLatin1Char('_') : QLatin1Char('.')) + name);
    }
    // Bound once; again when a host asks for it or the table was given
    // another connection (its procedures must run in the table's session).
    if (FAlreadyLoaded && !ReloadTableProcs && FSQLProcs[tspCLEAR]->SqlConnection() == conn)
        return;
    FAlreadyLoaded = true;
    // Closing and unpreparing makes BindProc prepare each procedure again on the new connection
    // instead of reusing a statement of the old one.
    for (auto& proc : FSQLProcs) {
        proc->Close();
        proc->SetSqlConnection(conn);
        proc->Unprepare();
    }
    // Only the clear procedure is bound here; the others are bound by their own binders.
    BindClearParams();
}

// Safe to repeat: a procedure that is still prepared is not prepared again. The table keeps
// ownership of the returned object.
TTavrDBStoredProc& TTavrDBTable::BindProc(TTavrDBTableSPTypes index)
{
    TTavrDBStoredProc& proc = *FSQLProcs[index];
    proc.SetProcName(proc.StoredProcName());
    if (!proc.Prepared())
        proc.Prepare();
    return proc;
}

void TTavrDBTable::BindGotoParams() { ProcParam(BindProc(tspGOTO), 0).SetAsFMTBCD(MasterRecord()); }

void TTavrDBTable::BindClearParams() { ProcParam(BindProc(tspCLEAR), 0).SetAsString(FTableName); }

void TTavrDBTable::BindLockParams() { ProcParam(BindProc(tspLOCK), 0).SetAsFMTBCD(MasterRecord()); }

void TTavrDBTable::BindInsertParams() { BindProc(tspINSERT); }

void TTavrDBTable::BindDeleteParams() { ProcParam(BindProc(tspDELETE), 0).SetAsFMTBCD(MasterRecord()); }

// Parameter 0 tells the procedure whether the record is new (1) or edited (0); in any other
// network state it is not touched. Parameter 1 goes in as 0 and brings back the code of the posted
// record, which PostRecord reads.
void TTavrDBTable::BindPostParams()
{
    TTavrDBStoredProc& proc = BindProc(tspPOST);
    if (FNetState == dsNetInsert)
        ProcParam(proc, 0).SetAsFMTBCD(1);
    else if (FNetState == dsNetEdit)
        ProcParam(proc, 0).SetAsFMTBCD(0);
    ProcParam(proc, 1).SetAsFMTBCD(0);
}

// EAbort has to be caught first and passed on unchanged, because it means a silent stop; the
// general handler would turn it into a visible error. Everything else is raised again with the
// name of the table in the message.
void TTavrDBTable::RunClearing(const QString& what, const std::function<void()>& work)
{
    try {
        work();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // What to do about a failure a person can act on goes with it.
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlTabelaDeLucruSNuAPututFiGolitaS")),
                                   {what, DBErrorText(e, QStringLiteral("#"))}));
    }
}

void TTavrDBTable::ClearTable()
{
    RunClearing(FTableName, [this] {
        // Bound on each call, because the procedure is unprepared again after it has run.
        BindClearParams();
        InPgTransaction([this] { FSQLProcs[tspCLEAR]->ExecProc(); });
        FSQLProcs[tspCLEAR]->Unprepare();
    });
}

void TTavrDBTable::NewRecord()
{
    // Emptied first, so the insert procedure does not add to the rows of the previous record. This
    // is done before the insert's transaction starts, so a failed insert does not bring those rows
    // back.
    ClearTable();
    InPgTransaction([this] {
        BindInsertParams();
        FSQLProcs[tspINSERT]->ExecProc();
    });
    FSQLProcs[tspINSERT]->Unprepare();
    // The earlier value is put back on both paths, so a call made during a running reload does not
    // clear the flag too soon.
    const bool was = inNetRefresh;
    inNetRefresh = true;
    try {
        Refresh();
    } catch (...) {
        inNetRefresh = was;
        throw;
    }
    inNetRefresh = was;
}

void TTavrDBTable::DeleteRecord()
{
    // Details go before their header and share its transaction on PostgreSQL, so a failure in
    // either step rolls back both.
    InPgTransaction([this] {
        DoDeleteDetails();
        BindDeleteParams();
        FSQLProcs[tspDELETE]->ExecProc();
    });
    FSQLProcs[tspDELETE]->Unprepare();
}

void TTavrDBTable::PostRecord()
{
    // Reset first, so that a failed post does not leave the code of an earlier record behind.
    FLastRecId = 0;
    TTavrDBStoredProc& proc = *FSQLProcs[tspPOST];
    InPgTransaction([&] {
        SaveTouchesLockedDocs = true;
        BindPostParams();
        // Both the switch and a handler are needed. The handler receives FLastRecId by reference
        // and has to fill it in itself, since parameter 1 is read, and the log written, only on
        // the local path.
        if (RemotePostRecord && OnRemotePostRecord) {
            OnRemotePostRecord(this, &proc, FLastRecId);
        } else {
            TraceMsg(QString(), Now() + QStringLiteral(" Start SP_Post"));
            {
                const TContorScope timing(QStringLiteral("SP_PostRec ") + proc.ProcName());
                proc.ExecProc();
            }
            FLastRecId = ProcParam(proc, 1).AsLargeInt();
            WritePassModifLog(FTableName, FLastRecId);
            TraceMsg(QString(), Now() + QStringLiteral(" end SP_Post"));
        }
        StepCrono(QStringLiteral(" SP_POST"), objectName());
        // A failure leaves the switch set: the exception handler reads it.
        SaveTouchesLockedDocs = false;
    });
    proc.Unprepare();
}

void TTavrDBTable::LockRecord(bool fakeLock)
{
    // Marks the record as locked without asking the server or locking the details.
    if (fakeLock || SkipLockRecord) {
        FIsLocked = true;
        return;
    }
    if (!IsPostgreSQL) {
        // Details are locked before the header. The flag is set only after the procedure succeeds,
        // so an exception leaves the table unlocked.
        DoLockDetails(false);
        BindLockParams();
        FSQLProcs[tspLOCK]->ExecProc();
        FIsLocked = true;
        return;
    }
    TTavrSQLConnection* conn = TableConnection();
    const QString firstField = Fields().Count() > 0 ? Fields()[0]->FieldName() : QString();
    // For record 15 and user 3 this gives a block such as BEGIN PERFORM LOCKDOCEDITAT(
    // 'NPARTTR','COD',15,3); END; where the second argument is the name of the table's first
    // field, or empty when it has no fields.
    const QString command = QStringLiteral("BEGIN PERFORM LOCKDOCEDITAT( ") + SqlQuoted(LockKey()) + QLatin1Char(',') +
                            SqlQuoted(firstField) + QLatin1Char(',') + QString::number(MasterRecord()) +
                            QLatin1Char(',') + QString::number(CurrentUserCode) + QStringLiteral("); END;");
    try {
        InPgTransaction([&] { conn->ExecuteDirect(command); });
    } catch (Exception& e) {
        // Only the text changes; the same exception object travels on, so its type is kept for the
        // callers.
        e.SetMessage(LockRefusal(e.Message()));
        throw;
    }
    FIsLocked = true;
}

void TTavrDBTable::UnlockRecord()
{
    // Makes the call harmless when nothing is locked, for example when it is repeated.
    if (!FIsLocked)
        return;
    if (!IsPostgreSQL) {
        DoUnlockDetails();
        FIsLocked = false;
        return;
    }
    TTavrSQLConnection* conn = TableConnection();
    // MasterRecord is read now and not remembered from the lock, so this must run while the table
    // still stands on the locked record.
    const QString command = QStringLiteral("BEGIN PERFORM UNLOCKDOCEDITAT(") + SqlQuoted(LockKey()) + QLatin1Char(',') +
                            QString::number(MasterRecord()) + QLatin1Char(',') + QString::number(CurrentUserCode) +
                            QStringLiteral("); END;");
    InPgTransaction([&] { conn->ExecuteDirect(command); });
    // Cleared only after the server call succeeds; after a failure the table still counts as
    // locked and the unlock can be tried again.
    FIsLocked = false;
}
