/*
 * Opens a database session and prepares it for one company, on PostgreSQL or Oracle. SetConnected
 * connects through DoConnect and, when FAdmin names a schema, runs InitVariabileSesiune: schema,
 * temporary tables or role, session keys, company data into VS, then language and planner
 * settings. ExecuteDirect is the common way for commands: it fills in the owner, translates for
 * the server, traces and runs them. GetDateSkema and GetDateSubunitH fill VS from the company and
 * unit tables, and the free functions at the end read VS or build pieces of SQL that differ
 * between the servers.
 */
#include "framework/data/TavrSQLConnection.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrSQLWait.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDocArchiveKey.h"
#include "framework/data/TavrSqlText.h"
#include "framework/data/TavrWorkerCall.h"
#include "platform/dataset/Field.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {
// The first row of the query, by column name; a missing row reads as empty.
struct TRow {
    TTavrDBSQLTable& q;
    // A column the query lacks answers null just as an empty result does, so Str gives an empty
    // text and Int and Float give 0 in both cases.
    TField* Field(const char* column) const { return q.IsEmpty() ? nullptr : q.FindField(QString::fromLatin1(column)); }
    QString Str(const char* column) const
    {
        TField* f = Field(column);
        return f ? f->AsString() : QString();
    }
    qint64 Int(const char* column) const
    {
        TField* f = Field(column);
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    }
    double Float(const char* column) const
    {
        TField* f = Field(column);
        return f && !f->IsNull() ? f->AsFloat() : 0;
    }
};
} // namespace

TTavrSQLConnection::TTavrSQLConnection(QObject* owner) : TDBConnection(owner)
{
    Params().SetValue(QStringLiteral("CharacterSet"), DBCharacterSet);
    // VS points into this connection's own ZQ_Params, so the pointer must not be used once the
    // connection is gone.
    VS.ZQ_Params = &ZQ_Params;
}

void TTavrSQLConnection::DoConnect()
{
    if (IsPostgreSQL && !Connected()) {
        Params().SetValue(QStringLiteral("ApplicationName"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // The installation's choice of an encrypted, verified link, and of
        // the bounds of a statement's wait and answer (a report that
        // rightly runs longer, or reads more, than the defaults allow),
        // unless the parameters make their own.
        for (const QString& key : {QStringLiteral("SSLMode"), QStringLiteral("SSLRootCert"),
                                   QStringLiteral("CommandTimeout"), QStringLiteral("MaxAnswerMB")})
            if (Params().Value(key).trimmed().isEmpty())
                Params().SetValue(
                    key, ReadIniString(QStringLiteral("POSTGRESQL"), key.toUpper(), QString(), DBParamsIni).trimmed());
    }
    // Values kept from an earlier session do not carry over into the new one.
    ZQ_Params.clear();
    // A server that takes the connection and does not answer holds the connect
    // for the login time-out (LoginTimeoutSeconds): meanwhile the operator sees
    // the wait cursor over windows that still repaint, and soon which server
    // is awaited and for how long at most. A local file opens at once.
    const TSQLWaitCursor wait;
    // The worker is used only from the main thread and while the wait cursor is shown; otherwise
    // the connect runs right here and blocks the calling thread.
    if (wait.Shown() && DriverKind() == TDBDriverKind::PostgreSQL &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        RunOnWorker(
            *this, [this] { TDBConnection::DoConnect(); }, QStringLiteral("Conectare"),
            QStringLiteral("Conectare la serverul %1 (se asteapta cel mult %2 secunde)...")
                .arg(ServerAddress(Params()))
                .arg(LoginTimeoutSeconds(Params())));
    } else
        TDBConnection::DoConnect();
}

void TTavrSQLConnection::SetConnected(bool value)
{
    // A new session's set-up (its own steps, then the company's below) is one
    // exchange from right after the connect: a server that answers each step
    // just before the bound would otherwise hold the open for that bound once
    // per step, while the notice says "cel mult" one bound.
    const TDBConnectionCall call(value ? this : nullptr);
    TDBConnection::SetConnected(value);
    // A disconnect ends here, and so does a connection without a schema, which stays open as a
    // plain session. Setting true on an open connection with a schema goes through the whole
    // set-up again.
    if (!Connected() || FAdmin.isEmpty())
        return;
    try {
        InitVariabileSesiune();
    } catch (...) {
        // A session whose set-up failed works in the wrong schema or with the
        // wrong settings: it is closed, never left open as if it were ready.
        TDBConnection::SetConnected(false);
        // The caller gets the error of the failed step, not one about the closed connection.
        throw;
    }
}

// The order matters. The schema comes first, as later steps work in it, and the company data must
// be in VS before SetSessionSetings, whose planner switches look at VS.g_sUser. An error that
// leaves any step makes SetConnected close the session.
void TTavrSQLConnection::InitVariabileSesiune()
{
    if (IsPostgreSQL) {
        // The schema is the operator's text: it travels as a quoted identifier.
        ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + SchemaIdent(FAdmin, true) + QStringLiteral(",RavuViviv"), true);
        // With SkipCreateTemps the procedure is not called; the session only records the schema in
        // a setting, folded the way the server folds identifiers. The last argument, false, makes
        // it last for the session and not just the transaction.
        if (SkipCreateTemps)
            ExecSQL(QStringLiteral("SELECT set_config('zq_pgtt.schema', :S, false)"), {FoldPgIdentifier(FAdmin.trimmed())});
        else
            CreateTemps();
    } else {
        ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + SchemaIdent(FAdmin, false));
        SetRolFirma(FAdmin, false);
    }
    SetSesiuneVal();
    SetSesiuneDoc();
    // A further connection of an interactive program takes over the values of the current one,
    // signed-in user included, without asking the server. Otherwise they are read from the
    // company's record.
    if (InteractiveMode && CurrentSQLConnection)
        CloneVariabileSesiune(VS, CurrentSQLConnection->VS);
    else
        GetDateSkema();
    // Runs last because PlannerSwitch does nothing while VS.g_sUser is empty; the step before
    // gives it a value, at least "?" when GetDateSkema reads the company.
    SetSessionSetings();
}

void TTavrSQLConnection::CreateTemps()
{
    TSQLWaitCursor cursor;
    ExecuteDirect(QStringLiteral("CALL ") + SchemaIdent(FAdmin, IsPostgreSQL) + QStringLiteral(".CREATE_ZQ_TEMPS()"));
}

// The position of a command is part of the agreement with SetSessionSetings. On PostgreSQL, item 0
// must be the message language, which may be refused, and item 1 the block that is sent without
// translation. Inserting a command before them would give it their treatment.
QStringList TTavrSQLConnection::SessionSettingsCommands() const
{
    // The message language first, apart from the number settings: it needs a
    // grant that ordinary logins seldom have, and only it may be refused.
    if (IsPostgreSQL)
        return {QStringLiteral("DO $$ \nBEGIN \n"
                               "  SET LC_MESSAGES=\"Romanian_Romania.1250\"; \n"
                               "EXCEPTION WHEN invalid_parameter_value THEN \n"
                               "  SET LC_MESSAGES=\"ro_RO.UTF-8\"; \n"
                               "END$$;"),
                QStringLiteral("DO $$ \nBEGIN \n"
                               "  SET LC_NUMERIC =\"Romanian_Romania.1250\"; \n"
                               "  SET LC_TIME    =\"Romanian_Romania.1250\"; \n"
                               "  SET LC_MONETARY=\"Romanian_Romania.1250\"; \n"
                               "EXCEPTION WHEN OTHERS THEN \n"
                               "  SET LC_NUMERIC =\"ro_RO.UTF-8\"; \n"
                               "  SET LC_TIME    =\"ro_RO.UTF-8\"; \n"
                               "  SET LC_MONETARY=\"ro_RO.UTF-8\"; \n"
                               "END$$;"),
                QStringLiteral("SET datestyle TO GERMAN")};
    // Territory and language come first because Oracle resets the dependent settings with them:
    // the territory sets number characters and date format, the language sets date language and
    // sort. In ".," the first character is the decimal sign and the second the group separator, so
    // numbers keep a decimal point despite the Romanian territory.
    QStringList commands = {QStringLiteral("ALTER SESSION SET NLS_TERRITORY          = \"ROMANIA\""),
                            QStringLiteral("ALTER SESSION SET NLS_LANGUAGE           = \"ROMANIAN\""),
                            QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE      = \"ROMANIAN\""),
                            QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = \".,\""),
                            QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT        = \"DD.MM.YYYY\""),
                            QStringLiteral("ALTER SESSION SET NLS_SORT               = \"BINARY\"")};
    const QString level = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACE_SQL"), QStringLiteral("?"), DBParamsIni);
    const QString suffix = ReadIniString(QStringLiteral("ORACLE"), QStringLiteral("TRACEFILE_EXT"), QStringLiteral("zqe"), DBParamsIni);
    // "?" is the default for a missing entry and means no tracing; any other text, even an empty
    // one, adds the trace commands.
    if (level != QLatin1String("?")) {
        bool numeric = false;
        // Text that is not a number falls back to level 0: "12" ends the command with "level 12",
        // "abc" with "level 0".
        const int n = level.trimmed().toInt(&numeric);
        // Both values come from a file: only a number and a plain word reach the server.
        QString cleanSuffix = suffix;
        cleanSuffix.remove(QLatin1Char('\''));
        commands << QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = '") + cleanSuffix + QLatin1Char('\'')
                 << QStringLiteral("ALTER SESSION SET TIMED_STATISTICS = TRUE ")
                 << QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name context forever, level ") +
                        QString::number(numeric ? n : 0) + QLatin1Char('\'');
    }
    return commands;
}

void TTavrSQLConnection::SetSessionSetings()
{
    const QStringList commands = SessionSettingsCommands();
    for (int i = 0; i < commands.size(); ++i) {
        // Only the first PostgreSQL command may fail without ending the set-up; an error from any
        // other one goes up to SetConnected.
        if (IsPostgreSQL && i == 0)
            SetMessageLanguage(commands[i]);
        else
            ExecuteDirect(commands[i], IsPostgreSQL && i == 1);
    }
    if (IsPostgreSQL) {
        SetPlanCacheMode();
        SetCursor_Tuple_Fraction();
    }
}

void TTavrSQLConnection::SetMessageLanguage(const QString& command)
{
    // Best effort: a login without the right to set it (or a server without
    // the locale) keeps the server's language; the error texts the global
    // handler knows read the same in English. Inside a transaction a refusal
    // must not spoil it.
    BeforeCommand();
    // PostgreSQL refuses every further command of a transaction after an error. With a transaction
    // already open, a nested one is started, so that a refusal can be rolled back without losing
    // the outer work.
    const bool savepoint = InTransaction();
    if (savepoint)
        StartTransaction();
    try {
        ExecStatement(command);
        if (savepoint)
            Commit();
    } catch (const EDBEngineError& e) {
        if (savepoint)
            Rollback();
        // Only two refusals are accepted: 42501, a missing right, and 22023, an invalid parameter
        // value such as an unknown locale. Any other error is passed on.
        if (e.SQLState() != QLatin1String("42501") && e.SQLState() != QLatin1String("22023"))
            throw;
        TraceMsg(QStringLiteral("SetSessionSetings: "),
                 QStringLiteral("mesajele serverului raman in limba lui (") + e.ServerMessage() + QLatin1Char(')'));
    }
}

// Switches the Oracle session to the roles of one company. The name last set is remembered in
// FRolFirma, so repeated calls cost nothing unless aForce is set. RolesSecurity says whether
// company roles are in use: negative means not asked yet, 0 off.
void TTavrSQLConnection::SetRolFirma(const QString& aSkema, bool aForce)
{
    if (IsPostgreSQL)
        return;
    const QString name = aSkema.trimmed().toUpper();
    if (name.isEmpty() || (name == FRolFirma && !aForce))
        return;
    if (RolesSecurity == 0) {
        // With company roles off, a forced call turns on all roles granted to the login; a refusal
        // is swallowed inside the block.
        if (aForce)
            ExecuteDirect(QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('ALL'); EXCEPTION WHEN OTHERS THEN NULL; END;"), true);
        return;
    }
    if (RolesSecurity < 0) {
        // Set to 0 before the query, so the setting is asked for once and a failed read leaves
        // company roles off.
        RolesSecurity = 0;
        try {
            RolesSecurity = ExecSQLScalar(QStringLiteral("SELECT NVL(MAX(TO_NUMBER(TRIM(VALOARE))), 0) FROM RAVUVIVIV.ZQ_SETARI "
                                                         "WHERE CHEIE = 'SECURIZARE_ROLURI'"))
                                .toInt();
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("SECURIZARE_ROLURI"));
            RolesSecurity = 0;
        }
        if (RolesSecurity == 0)
            return;
    }
    // The package call is run as text inside the block. Written directly, a missing package would
    // stop the whole block from compiling and the handler could not catch it. The q'[...]' quoting
    // lets the quoted name stand inside, as in SET_FIRMA_ROLE('FIRMA1'). The listed error codes
    // are ignored and others raised again.
    ExecuteDirect(QStringLiteral("BEGIN   IF SYS_CONTEXT('USERENV', 'SESSION_USER') NOT IN ('SYS', 'SYSTEM') THEN     "
                                 "EXECUTE IMMEDIATE q'[BEGIN RAVUVIVIV.PKG_ZQ_ROLES.SET_FIRMA_ROLE(") +
                      SqlQuoted(name) +
                      QStringLiteral("); END;]'; "
                                     "  END IF; "
                                     "EXCEPTION WHEN OTHERS THEN "
                                     "  IF SQLCODE IN (-6550, -201, -4068, -942, -6598) THEN NULL; ELSE RAISE; END IF; "
                                     "END;"),
                  true);
    // Remembered only after the block has run, so a call that threw is tried again next time.
    FRolFirma = name;
}

// Gives the session its value key, as a bound parameter. An empty key or a closed connection skips
// the step. A failure is only traced and the set-up goes on, unless the error ended the session,
// since later steps would then have nothing to run on.
void TTavrSQLConnection::SetSesiuneVal()
{
    if (SessionValueKey.isEmpty() || !Connected())
        return;
    try {
        if (IsPostgreSQL)
            ExecSQLScalar(QStringLiteral("SELECT ravuviviv.pkg_zq_val_setsesiune(:K)"), {SessionValueKey});
        else
            ExecSQL(QStringLiteral("BEGIN RAVUVIVIV.PKG_ZQ_VAL.SetSesiune(:K); END;"), {SessionValueKey});
    } catch (const std::exception& e) {
        // A wait given up ended the session: the set-up stops there.
        if (EndedTheSession(e))
            throw;
        TraceMsg(QStringLiteral("SetSesiuneVal: "), QString::fromUtf8(e.what()));
    }
}

// Works as SetSesiuneVal does, with the document archive's key, but does not test the key for
// being empty. The trace names the schema and leaves the key out.
void TTavrSQLConnection::SetSesiuneDoc()
{
    if (!Connected())
        return;
    try {
        if (IsPostgreSQL)
            ExecSQLScalar(QStringLiteral("SELECT ravuviviv.pkg_zq_val_setsesiunedoc(:K)"), {DocArchiveKey()});
        else
            ExecSQL(QStringLiteral("BEGIN RAVUVIVIV.PKG_ZQ_VAL.SetSesiuneDoc(:K); END;"), {DocArchiveKey()});
        TraceMsg(QStringLiteral("SetSesiuneDoc: "),
                 QStringLiteral("cheia arhivei de documente pusa pe sesiune (") + FAdmin + QLatin1Char(')'));
    } catch (const std::exception& e) {
        if (EndedTheSession(e))
            throw;
        TraceMsg(QStringLiteral("SetSesiuneDoc: "), QString::fromUtf8(e.what()));
    }
}

void TTavrSQLConnection::PlannerSwitch(const QString& command)
{
    if (IsPostgreSQL && !VS.g_sUser.isEmpty())
        ExecuteDirect(command);
}

void TTavrSQLConnection::SetPlanCacheMode() { PlannerSwitch(QStringLiteral("SET plan_cache_mode TO auto")); }
// At 1.0 the server plans a cursor for reading all its rows, rather than favouring a fast first
// row.
void TTavrSQLConnection::SetCursor_Tuple_Fraction() { PlannerSwitch(QStringLiteral("SET cursor_tuple_fraction =  1.0")); }
void TTavrSQLConnection::SetEnable_MergeJoin(bool flag)
{
    PlannerSwitch(flag ? QStringLiteral("SET ENABLE_MERGEJOIN TO TRUE") : QStringLiteral("SET ENABLE_MERGEJOIN TO FALSE"));
}
// Turning the switch off makes the planner avoid nested loops where it has another way; it does
// not forbid them.
void TTavrSQLConnection::SetNestedLoop(bool flag)
{
    PlannerSwitch(flag ? QStringLiteral("SET ENABLE_NESTLOOP TO TRUE") : QStringLiteral("SET ENABLE_NESTLOOP TO FALSE"));
}

// Oracle has no such switch here, so it answers true. With SetNestedLoop, a caller can note the
// state, change it and put it back.
bool TTavrSQLConnection::GetNestedLoop()
{
    if (!IsPostgreSQL)
        return true;
    // The setting is a text already (PostgreSQL has no to_char of a text).
    return ExecSQLScalar(QStringLiteral("SELECT Upper(setting) FROM pg_settings where name = 'enable_nestloop'"))
               .toString() == QLatin1String("ON");
}

// FAdmin has to come along because SetConnected prepares a session only when it is filled, and the
// two Skip flags choose the path that set-up takes.
void TTavrSQLConnection::CloneProperties(const TTavrSQLConnection& source)
{
    FAdmin = source.FAdmin;
    FAssigned = source.FAssigned;
    FIsInPool = source.FIsInPool;
    // A copy prepares its session as the source did.
    SkipCreateTemps = source.SkipCreateTemps;
    SkipGetDateSkema = source.SkipGetDateSkema;
    AssignProperties(source);
    CloneVariabileSesiune(VS, source.VS);
}

// Reads the company whose schema is FAdmin and fills the company part of VS. For the shared
// schema, or with SkipGetDateSkema, it returns and leaves VS as it was.
void TTavrSQLConnection::GetDateSkema()
{
    const QString admin = FAdmin.toUpper();
    if (admin == QLatin1String("RAVUVIVIV") || SkipGetDateSkema)
        return;
    const QString cr = QStringLiteral("\r");
    const QString sql =
        QStringLiteral("SELECT ") + cr +
        QStringLiteral("  F.CODFIRMA,F.DENFIRMA,F.SKEMAFIRMA, F.EMAIL, F.NUMEADMIN || ' ' || F.Prenumeadmin as Administrator, ") + cr +
        QStringLiteral("  F.CODFISCAL, ") + cr + QStringLiteral("  F.NRJ AS NRREGCOM,") + cr + QStringLiteral(" ") +
        SQLGetAdresaCall(QStringLiteral("f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, null"), QStringLiteral("RavuVIVIV")) +
        QStringLiteral(" AS ADRESA, ") + cr +
        QStringLiteral("  l.den_localit AS ORAS, j.SimbAuto AS JUDET, f.capitals, f.telefon1, f.telefon2, f.fax, F.IDFIRMA, "
                       "F.Version, F.ISZQRETAIL, F.CODPOSTAL, F.SECTOR, F.TIPREPREZENTANT, F.CODREPREZENTANT, T.SimbAuto,") + cr +
        QStringLiteral("  f.ADRESAWEB ") + cr + QStringLiteral("FROM RAVUVIVIV.FIRMA F ") + cr +
        QStringLiteral("  LEFT JOIN RAVUVIVIV.nlocalit l  ON l.CODlocalit = f.CODlocalit ") + cr +
        QStringLiteral("  LEFT JOIN RAVUVIVIV.ntari T ON T.codtara = l.codTara ") + cr +
        QStringLiteral("  LEFT JOIN RAVUVIVIV.njudet j ON j.codjudet = l.codjudet ") + cr +
        // The schema name is the operator's text: it travels as a value.
        QStringLiteral("WHERE  UPPER(F.SKEMAFIRMA) = :SKEMA");
    TTavrDBSQLTable q;
    q.SetConnection(this);
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("SKEMA")).SetAsString(admin);
    q.Open();
    const TRow row{q};

    // A code on file is padded and also added to the address as " CP." and the code; an empty one
    // stays empty and adds nothing.
    const QString postal = row.Str("CodPostal").isEmpty() ? QString() : PadPostalCode(row.Str("CodPostal"));
    const QString postalSuffix = postal.isEmpty() ? QString() : QStringLiteral(" CP.") + postal;
    // When no company has this schema, this is 0 and the texts below come out empty; nothing is
    // thrown.
    const qint64 codFirma = row.Int("CODFIRMA");
    // Must be worked out before VS.g_FirmaCurenta is overwritten below. Reloading company 5 on the
    // current connection while 5 is already set and a user is signed in keeps user and unit.
    // Moving to company 7, or loading on another connection, starts over with user "?" and unit 1.
    const bool keepUser = CurrentSQLConnection == this && codFirma == VS.g_FirmaCurenta && !VS.g_sUser.isEmpty() &&
                          VS.g_sUser != QLatin1String("?");
    if (!keepUser) {
        // With 0 here, GetDateSubunitH does not take the next unit for one already read, even if
        // it has the same number as in the previous company.
        VS.Old_g_Subunitate = 0;
        VS.Old_g_FirmaCurenta = 0;
        VS.g_Subunitate = 1;
        VS.g_sUser = QStringLiteral("?");
    }
    VS.g_FirmaCurenta = codFirma;
    VS.g_DenFirmaPresc = row.Str("SkemaFirma");
    VS.SysNumeFirma = row.Str("DenFirma");
    VS.SysCodFiscal = row.Str("CodFiscal");
    VS.SysNrRegCom = row.Str("NrRegCom");
    VS.SysAdresa = row.Str("Adresa") + postalSuffix;
    VS.SysTara = row.Str("SimbAuto");
    VS.SysOras = row.Str("Oras");
    VS.SysJudet = row.Str("Judet");
    VS.SysIDFirma = row.Str("IDFirma");
    VS.SysAdmin = row.Str("Administrator");
    VS.SysAdresaEmail = row.Str("EMAIL");
    VS.SysCodPostal = postal;
    // The pattern groups thousands and shows at most two decimals; a missing capital reads as 0
    // and shows "0".
    VS.SysCapitalSocial = FormatFloat(QStringLiteral("#,##0.##"), row.Float("CAPITALS"));
    VS.SysTelefon1 = row.Str("Telefon1");
    VS.SysTelefon2 = row.Str("Telefon2");
    VS.SysFax = row.Str("Fax");
    VS.SysUserMail.clear();
    VS.SysAdresaWeb = row.Str("ADRESAWEB");
    if (VS.SysTara.isEmpty())
        VS.SysTara = QStringLiteral("RO");
    VS.SysOras = TownWithSector(VS.SysOras, row.Str("SECTOR"));
    VS.SysTipReprezentant = row.Int("TIPREPREZENTANT");
    VS.SysCodReprezentant = row.Int("CODREPREZENTANT");
    // The bank data is not part of this query, so it is reset here; otherwise the previous
    // company's accounts would stay in VS.
    VS.SysContBanca = VS.SysDenBanca = VS.SysBanca = QStringLiteral("?");
    for (QString* s : {&VS.SysContBanca2, &VS.SysBanca2, &VS.SysDenBanca2, &VS.SysDenBanca3, &VS.SysContBanca3,
                       &VS.SysBanca3, &VS.SysBancaTrez, &VS.SysDenBancaTrez, &VS.SysContBancaTrez})
        s->clear();
}

// Fills the unit part of VS, the fields ending in H. Units up to 1 and the unit read last are
// skipped, and the skip also leaves out the message at the end.
void TTavrSQLConnection::GetDateSubunitH(qint64 aSubunit, bool holding, bool mesajCF)
{
    if (aSubunit <= 1 || aSubunit == VS.Old_g_Subunitate)
        return;
    const QString cr = QStringLiteral("\r");
    // The tables NSubunit, NAgenda and the others carry no schema, so they are found through the
    // one InitVariabileSesiune set. The unit is a number and can be put into the text directly.
    const QString sql =
        QStringLiteral("SELECT ") + cr + QStringLiteral("  s.den_subunit AS DENFIRMA, A.EMAIL, s.cif CODFISCAL, ") + cr +
        QStringLiteral("  S.RegCom NRREGCOM, A.GLN, BC.NRCONT, BCT.NRCONT NRCONTTREZ, Bk.Denumire DenBanca, Bk.CodSwift, "
                       "BkT.Denumire DenTREZ, BkT.CodSwift CodSwiftTrez, ") + cr + QStringLiteral(" ") +
        SQLGetAdresaCall(QStringLiteral("a.sector") + SQLVarcharCast() + QStringLiteral(",a.strada,a.nr1 ") + SQLVarcharCast() +
                             QStringLiteral(",a.nr2,a.bloc,a.scara,a.etaj,a.Apart, null"),
                         QStringLiteral("RavuVIVIV")) +
        QStringLiteral(" AS ADRESA, ") + cr +
        QStringLiteral("  a.sector, l.den_localit AS ORAS, j.SimbAuto AS JUDET, a.telefon telefon1, eFact, ") + cr +
        QStringLiteral("  s.numepresc as subNumePresc, T.SimbAuto, T.STATCOMUNITAR") + cr + QStringLiteral("FROM NSubunit S ") + cr +
        QStringLiteral("  LEFt JOIN NAgenda a on a.CodSubunit = S.CODSUBUNIT") + cr +
        QStringLiteral("  LEFT JOIN nlocalit l  ON l.CODlocalit = a.CODlocalit ") + cr +
        QStringLiteral("  LEFT JOIN ntari T ON T.codtara = l.codTara ") + cr +
        QStringLiteral("  LEFT JOIN njudet j ON j.codjudet = l.codjudet ") + cr +
        QStringLiteral("  LEFT JOIN NBANKCONT BC on BC.CODBANKCONT = S.CODBANKCONT") + cr +
        QStringLiteral("  LEFT JOIN NBANKCONT BCT on BCT.CODBANKCONT = S.CODBANKCONTTREZ") + cr +
        QStringLiteral("  LEFT JOIN NBANK Bk on Bk.CODBANK = BC.CODBANK") + cr +
        QStringLiteral("  LEFT JOIN NBANK BkT on BkT.CODBANK = BCT.CODBANK") + cr +
        QStringLiteral("WHERE  S.CodSubunit = ") + QString::number(aSubunit);
    TTavrDBSQLTable q;
    q.SetConnection(this);
    q.SetSQL(sql);
    q.Open();
    const TRow row{q};
    // Noted only after the query has opened, so a failed read is tried again at the next call. A
    // unit without a record is noted too, and its fields become empty.
    VS.Old_g_Subunitate = aSubunit;
    VS.SysNumeFirmaH = row.Str("DenFirma");
    VS.SysSubNumePrescH = row.Str("subNumePresc");
    VS.SysAdresaEmailH = row.Str("eMail");
    VS.SysCodFiscalH = row.Str("CodFiscal");
    VS.SysNrRegComH = row.Str("NrRegCom");
    VS.SysGLNH = row.Str("GLN");
    VS.SysAdresaH = row.Str("Adresa");
    VS.SysOrasH = row.Str("Oras");
    VS.SysTaraH = row.Str("SimbAuto");
    VS.SysJudetH = row.Str("Judet");
    VS.SysTelefon1H = row.Str("Telefon1");
    VS.SysContBancaH = row.Str("NRCONT");
    VS.SysContBancaHTrez = row.Str("NRCONTTrez");
    VS.SysDenBancaH = row.Str("DenBanca");
    VS.SysCodSwiftH = row.Str("CodSwift");
    // Only a stored 1 counts as true; an empty field reads as 0 and gives false.
    VS.SysSTATCOMUNITARH = row.Int("STATCOMUNITAR") == 1;
    VS.SysDenBancaHTrez = row.Str("DenTrez");
    VS.SysCodSwiftHTrez = row.Str("CodSwiftTrez");
    VS.SysSubunitEFact = row.Int("EFACT") == 1;
    if (VS.SysTaraH.isEmpty())
        VS.SysTaraH = QStringLiteral("RO");
    VS.SysOrasH = TownWithSector(VS.SysOrasH, row.Str("SECTOR"));
    // Both flags must be set for the operator to see the new data, so a caller can switch units
    // quietly.
    if (holding && mesajCF)
        TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlDateFirmaCurentaSSSSSSSS")),
                                  {VS.SysNumeFirmaH, VS.SysCodFiscalH, VS.SysNrRegComH, VS.SysAdresaH, VS.SysOrasH,
                                   VS.SysJudetH, VS.SysTaraH, VS.g_DenFirmaPresc}),
                       MLCtrl32()->Text(QStringLiteral("mlHoldingDateFirmaCurenta")), mtInformation, 0,
                       TMsgDlgButtons{mbOK}, mbOK, 0);
}

// Prepares a command for the connected server and runs it. The result is 0 on every path, so
// success means that nothing was thrown. With skipTranslation the translators are told to leave
// the text's syntax alone, which the DO blocks and PL/SQL blocks of the set-up ask for.
int TTavrSQLConnection::ExecuteDirect(const QString& command, bool skipTranslation)
{
    const TContorScope timing(QStringLiteral("TTavrSQLConnection.Execute"));
    QString c = ExpandOwner(command, FAdmin, IsPostgreSQL);
    // In Oracle, SET ROLE replaces the roles that are on. With company roles in use, this command
    // would undo what SetRolFirma set, so it is dropped.
    if (!IsPostgreSQL && RolesSecurity == 1 && IsBareCommand(c, QStringLiteral("SET ROLE DBA")))
        return 0;
    // With no transaction open there is nothing to commit, so the command is not sent.
    if (IsPostgreSQL && !InTransaction() && IsBareCommand(c, QStringLiteral("COMMIT")))
        return 0;
    bool autonomous = false;
    if (IsPostgreSQL) {
        // With _Ora_Syntax set, the text goes to PostgreSQL as it was written, apart from the
        // filled-in owner.
        if (!_Ora_Syntax)
            c = PgDirectCommand(c, skipTranslation, autonomous);
    } else {
        c = OraDirectCommand(c, skipTranslation);
    }
    TraceSQL(c);
    // The hook sees the final text, after translation and before it runs, so it is also told of
    // commands that then fail.
    if (OnDirectCommand)
        OnDirectCommand(c);
    try {
        // One statement only: a text that holds more is refused by the server.
        if (autonomous) {
            // The command gets a transaction level of its own, committed at once or rolled back
            // before the error goes on.
            StartTransaction();
            try {
                ExecStatement(c);
                Commit();
            } catch (...) {
                Rollback();
                throw;
            }
        } else {
            ExecStatement(c);
        }
    } catch (const std::exception& e) {
        // The error is noted here and still reaches the caller; the time is traced only for
        // commands that succeeded.
        TraceMsg(QString::fromUtf8(e.what()), QStringLiteral("ExecuteDirect "));
        throw;
    }
    TraceSQLTime(QString());
    return 0;
}

// Without a connection the current one is asked, and 0 is answered when there is none either.
qint64 GetFirmaCurenta(const TTavrSQLConnection* conn)
{
    const TTavrSQLConnection* c = conn ? conn : CurrentSQLConnection;
    return c ? c->VS.g_FirmaCurenta : 0;
}

QString GetDenFirmaPresc(const TTavrSQLConnection* conn)
{
    const TTavrSQLConnection* c = conn ? conn : CurrentSQLConnection;
    return c ? c->VS.g_DenFirmaPresc : QString();
}

QString SQLGetAdresaCall(const QString& args, const QString& schema)
{
    if (IsPostgreSQL)
        return QStringLiteral("(Select GetAdresa.ZQE_Result from  ") + schema + QStringLiteral(".GetAdresa (Null,") + args +
               QStringLiteral("))");
    return schema + QStringLiteral(".GetAdresa (") + args + QLatin1Char(')');
}

// Added after number columns passed as text arguments: PostgreSQL does not turn a number into text
// by itself when it looks for a matching function, while Oracle converts it.
QString SQLVarcharCast() { return IsPostgreSQL ? QStringLiteral("::varchar") : QString(); }
