#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrProgres.h"
#include "core/ManualClock.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDocArchiveKey.h"
#include "framework/data/TavrSQLConnection.h"
#include "ErpTestSupport.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

class ErpConnectionTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (!IsSkipped())
            Conn->OnDirectCommand = [this](const QString& c) { Sent << c; };
    }
    QString Setting(const QString& name) { return Conn->ExecSQLScalar(QStringLiteral("SELECT current_setting(:N, true)"), {name}).toString(); }

    QStringList Sent;
};

TEST_F(ErpConnectionTest, SessionSetUpPreparesTheCompanySession)
{
    SessionValueKey = QStringLiteral("cheie-sesiune");
    Conn->SetAdmin(QStringLiteral("Demo"));
    Conn->Open();

    EXPECT_EQ(Setting(QStringLiteral("search_path")), QStringLiteral("public, demo, ravuviviv"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM tmp_zq_session")).toInt(), 0); // temporary tables made
    EXPECT_EQ(Setting(QStringLiteral("zq.session_value")), QStringLiteral("cheie-sesiune"));
    EXPECT_EQ(Setting(QStringLiteral("zq.doc_key")), DocArchiveKey());
    EXPECT_EQ(Setting(QStringLiteral("DateStyle")), QStringLiteral("German, DMY"));
    EXPECT_EQ(Setting(QStringLiteral("lc_numeric")), QStringLiteral("ro_RO.UTF-8"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ngest")).toInt(), 5); // the company is the default schema

    const TVariabileSesiune& vs = Conn->VS;
    EXPECT_EQ(vs.g_FirmaCurenta, 7);
    EXPECT_EQ(vs.g_DenFirmaPresc, QStringLiteral("DEMO"));
    EXPECT_EQ(vs.SysNumeFirma, QStringLiteral("Demo Comert SRL"));
    EXPECT_EQ(vs.SysAdmin, QStringLiteral("Popescu Ion"));
    EXPECT_EQ(vs.SysAdresa, QStringLiteral("Str. Lunga nr. 12 CP.001234"));
    EXPECT_EQ(vs.SysCodPostal, QStringLiteral("001234"));
    EXPECT_EQ(vs.SysOras, QStringLiteral("BUCURESTI SECTOR 3"));
    EXPECT_EQ(vs.SysJudet, QStringLiteral("B"));
    EXPECT_EQ(vs.SysTara, QStringLiteral("RO"));
    EXPECT_EQ(vs.SysTipReprezentant, 2);
    EXPECT_EQ(vs.SysCodReprezentant, 55);
    EXPECT_EQ(vs.SysBanca, QStringLiteral("?"));
    EXPECT_EQ(vs.g_sUser, QStringLiteral("?"));
    EXPECT_EQ(vs.g_Subunitate, 1);
    // The header read makes the user "?", so the planner switches follow.
    EXPECT_TRUE(Sent.contains(QStringLiteral("SET plan_cache_mode TO auto")));
    EXPECT_TRUE(Sent.contains(QStringLiteral("SET cursor_tuple_fraction =  1.0")));
}

TEST_F(ErpConnectionTest, HeaderOfAnotherTownAndCountry)
{
    Conn->SetAdmin(QStringLiteral("CLUJF"));
    Conn->SkipCreateTemps = true;
    // The company schema need not exist for the header to be read.
    Conn->Open();
    EXPECT_EQ(Setting(QStringLiteral("zq_pgtt.schema")), QStringLiteral("clujf"));
    EXPECT_EQ(Conn->VS.SysOras, QStringLiteral("Cluj-Napoca"));
    EXPECT_EQ(Conn->VS.SysTara, QStringLiteral("RO")); // an empty country is Romania
    EXPECT_EQ(Conn->VS.SysCodPostal, QStringLiteral("4000123"));
    EXPECT_EQ(Conn->VS.SysCapitalSocial, QStringLiteral("0"));
}

TEST_F(ErpConnectionTest, EmptyAdminRunsNoSetUpAndHostileSchemaNamesStayNames)
{
    Conn->Open();
    Conn->SetPlanCacheMode(); // no user yet: nothing is sent
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(Setting(QStringLiteral("DateStyle")), QStringLiteral("ISO, MDY"));
    Conn->Close();

    Conn->SetAdmin(QStringLiteral("x, public; DROP TABLE demo.ngest; --"));
    Conn->SkipCreateTemps = true;
    Conn->Open();
    EXPECT_EQ(Conn->VS.g_FirmaCurenta, 0); // no such company: the header stays empty
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM demo.ngest")).toInt(), 5);
}

TEST_F(ErpConnectionTest, ExecuteDirectRules)
{
    Conn->SetAdmin(QStringLiteral("DEMO"));
    Conn->SkipCreateTemps = true;
    Conn->Open();
    Sent.clear();

    EXPECT_EQ(Conn->ExecuteDirect(QStringLiteral("commit;")), 0); // outside a transaction: dropped
    EXPECT_TRUE(Sent.isEmpty());
    Conn->StartTransaction();
    Conn->ExecuteDirect(QStringLiteral("COMMIT;")); // inside one: sent
    EXPECT_EQ(Sent.size(), 1);
    Conn->Rollback();

    Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE t_direct (v integer)"));
    Conn->ExecuteDirect(QStringLiteral("BEGIN <PERFORM> 1; INSERT INTO t_direct VALUES (1); END;"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t_direct")).toInt(), 1);
    {
        // The row goes again even when an assertion fails.
        Conn->ExecuteDirect(QStringLiteral("INSERT INTO <owner>.ngest (codgest, den_gest) VALUES (99, 'Temp')"));
        const AtScopeEnd restore([this] { Conn->ExecuteDirect(QStringLiteral("DELETE FROM DEMO.ngest WHERE codgest = 99")); });
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT den_gest FROM demo.ngest WHERE codgest = 99")).toString(),
                  QStringLiteral("Temp"));
    }
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM demo.ngest")).toInt(), 5);

    // An autonomous block commits its own work even when the caller rolls back.
    Conn->StartTransaction();
    Conn->ExecuteDirect(QStringLiteral("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO t_direct VALUES (2); COMMIT; END;"));
    Conn->Rollback();
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t_direct")).toInt(), 1);

    EXPECT_THROW(Conn->ExecuteDirect(QStringLiteral("SELECT * FROM nu_exista")), std::exception);
}

TEST_F(ErpConnectionTest, OracleTextsAndRefusedConnection)
{
    TempExeFolder folder;
    IsPostgreSQL = false;
    EXPECT_EQ(Conn->SessionSettingsCommands().size(), 6);
    folder.Write(QStringLiteral("DBParams.ini"), "[ORACLE]\r\nTRACE_SQL=12\r\nTRACEFILE_EXT=zq'x\r\n");
    const QStringList commands = Conn->SessionSettingsCommands();
    ASSERT_EQ(commands.size(), 9);
    EXPECT_EQ(commands[6], QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = 'zqx'"));
    EXPECT_EQ(commands[8], QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name context forever, level 12'"));

    TTavrSQLConnection ora;
    ora.SetDriverName(QStringLiteral("Ora"));
    ora.Params().SetValue(QStringLiteral("Database"), QStringLiteral("ERP"));
    try {
        ora.Open();
        FAIL() << "an Oracle connection opened";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Oracle"))) << e.what();
    }
    EXPECT_EQ(SQLGetAdresaCall(QStringLiteral("a,b"), QStringLiteral("S")), QStringLiteral("S.GetAdresa (a,b)"));
    EXPECT_EQ(SQLVarcharCast(), QString());
}

TEST_F(ErpConnectionTest, SubUnitHeaderIsReadOncePerSubUnit)
{
    Conn->SetAdmin(QStringLiteral("DEMO"));
    Conn->SkipCreateTemps = true;
    Conn->Open();
    for (const qint64 never : {0, 1}) { // sub-units 0 and 1 are never read
        Conn->VS.SysNumeFirmaH = QStringLiteral("unread");
        Conn->GetDateSubunitH(never, false, false);
        EXPECT_EQ(Conn->VS.Old_g_Subunitate, 0) << never;
        EXPECT_EQ(Conn->VS.SysNumeFirmaH, QStringLiteral("unread")) << never;
    }

    Conn->GetDateSubunitH(2, false, false);
    const TVariabileSesiune& vs = Conn->VS;
    EXPECT_EQ(vs.Old_g_Subunitate, 2);
    EXPECT_EQ(vs.SysNumeFirmaH, QStringLiteral("Punct de lucru Cluj"));
    EXPECT_EQ(vs.SysCodFiscalH, QStringLiteral("RO555"));
    EXPECT_EQ(vs.SysAdresaH, QStringLiteral("Str. Fabricii nr. 7"));
    EXPECT_EQ(vs.SysOrasH, QStringLiteral("Cluj-Napoca"));
    EXPECT_EQ(vs.SysTaraH, QStringLiteral("RO")); // the country has no symbol
    EXPECT_EQ(vs.SysContBancaH, QStringLiteral("RO49AAAA1B31007593840000"));
    EXPECT_EQ(vs.SysDenBancaHTrez, QStringLiteral("Trezoreria Cluj"));
    EXPECT_TRUE(vs.SysSubunitEFact);
    EXPECT_FALSE(vs.SysSTATCOMUNITARH);

    // The same sub-unit again is not read: a changed value stays.
    Conn->VS.SysNumeFirmaH = QStringLiteral("changed");
    Conn->GetDateSubunitH(2, false, false);
    EXPECT_EQ(Conn->VS.SysNumeFirmaH, QStringLiteral("changed"));

    Conn->GetDateSubunitH(3, false, false);
    EXPECT_EQ(Conn->VS.SysOrasH, QStringLiteral("BUCURESTI SECTOR 2"));
    EXPECT_TRUE(Conn->VS.SysSTATCOMUNITARH);
    EXPECT_FALSE(Conn->VS.SysSubunitEFact);
}

// Reconnecting keeps the user and sub-unit only on the current connection,
// back on the same company, with a user who logged in; any other connect
// starts them over.
TEST_F(ErpConnectionTest, AReconnectKeepsTheUserOnlyOnTheCurrentConnectionOfTheSameCompany)
{
    struct Case {
        const char* name;
        bool current;
        qint64 company; // the company the session held before
        const char* user;
        bool kept;
    };
    const Case cases[] = {
        {"current, same company, known user", true, 7, "ION", true},
        {"not the current connection", false, 7, "ION", false},
        {"another company before", true, 8, "ION", false},
        {"user not known yet", true, 7, "?", false},
        {"no user", true, 7, "", false},
    };
    OpenCompany(); // DEMO, company 7
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conn->Close();
        CurrentSQLConnection = c.current ? Conn.get() : nullptr;
        Conn->VS.g_FirmaCurenta = c.company;
        Conn->VS.g_sUser = QString::fromUtf8(c.user);
        Conn->VS.g_Subunitate = 5;
        Conn->VS.Old_g_Subunitate = 5;
        Conn->Open();
        EXPECT_EQ(Conn->VS.g_FirmaCurenta, 7);
        EXPECT_EQ(Conn->VS.g_sUser, c.kept ? QString::fromUtf8(c.user) : QStringLiteral("?"));
        EXPECT_EQ(Conn->VS.g_Subunitate, c.kept ? 5 : 1);
        EXPECT_EQ(Conn->VS.Old_g_Subunitate, c.kept ? 5 : 0);
    }
}

// Oracle sessions cannot be opened here; the role commands are checked as
// the texts ExecuteDirect would send.
TEST(ErpConnectionOracle, RoleCommands)
{
    TStateGuard state{CoreState, DataState};
    IsPostgreSQL = false;
    TTavrSQLConnection conn;
    QStringList sent;
    conn.OnDirectCommand = [&](const QString& c) { sent << c; };
    auto run = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            // no session: the send itself fails after the text is known
        }
    };

    RolesSecurity = 1;
    run([&] { conn.SetRolFirma(QStringLiteral(" firma1 "), false); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("PKG_ZQ_ROLES.SET_FIRMA_ROLE('FIRMA1')"))) << sent[0].toStdString();
    EXPECT_EQ(conn.ExecuteDirect(QStringLiteral("set role dba;")), 0); // dropped while roles security is on
    EXPECT_EQ(sent.size(), 1);

    RolesSecurity = 0;
    conn.SetRolFirma(QStringLiteral("FIRMA2"), false); // roles off: nothing
    EXPECT_EQ(sent.size(), 1);
    run([&] { conn.SetRolFirma(QStringLiteral("FIRMA2"), true); });
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('ALL'); EXCEPTION WHEN OTHERS THEN NULL; END;"));
    run([&] { conn.ExecuteDirect(QStringLiteral("SET ROLE DBA")); });
    EXPECT_EQ(sent.size(), 3);
}

// The roles setting is read by the first call that needs it, on the
// session itself; a setting read as 0 (or one the server cannot give) sends
// nothing on that call even when forced; a later forced call opens every
// role. The session is a PostgreSQL one spoken to as Oracle: the read runs
// as Oracle writes it (over a copy of the settings table and the two Oracle
// functions it calls, made in a transaction that is undone), the role
// blocks are refused by this server after they are sent.
TEST_F(ErpConnectionTest, TheCallThatFirstReadsTheRolesSettingAsZeroSendsNothing)
{
    struct Case {
        const char* name;
        const char* setting; // nullptr: the server has no settings table
        int read;
        bool roleBlockFirst; // the first forced call sends the company's role block
    };
    const Case cases[] = {
        {"no settings table", nullptr, 0, false},
        {"setting 0", " 0 ", 0, false},
        {"setting 1", "1", 1, true},
    };
    const QString allRoles = QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('ALL'); EXCEPTION WHEN OTHERS THEN NULL; END;");
    OpenCompany();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsPostgreSQL = true;
        Conn->StartTransaction();
        if (c.setting) {
            Conn->ExecSQL(QStringLiteral("CREATE TABLE ravuviviv.zq_setari (cheie text, valoare text)"));
            Conn->ExecSQL(QStringLiteral("INSERT INTO ravuviviv.zq_setari VALUES ('SECURIZARE_ROLURI', :V), ('ALTA', '7')"),
                          {QString::fromUtf8(c.setting)});
            Conn->ExecSQL(QStringLiteral("CREATE FUNCTION ravuviviv.nvl(numeric, numeric) RETURNS numeric "
                                         "LANGUAGE sql AS 'SELECT coalesce($1, $2)'"));
            Conn->ExecSQL(QStringLiteral("CREATE FUNCTION ravuviviv.to_number(text) RETURNS numeric "
                                         "LANGUAGE sql AS 'SELECT CAST($1 AS numeric)'"));
        }
        IsPostgreSQL = false;
        RolesSecurity = -1;
        Sent.clear();
        try {
            Conn->SetRolFirma(QStringLiteral("firma1"), true);
        } catch (const std::exception&) {
            // the role block, sent, is no statement this server knows
        }
        EXPECT_EQ(RolesSecurity, c.read);
        if (c.roleBlockFirst) {
            ASSERT_EQ(Sent.size(), 1);
            EXPECT_TRUE(Sent[0].contains(QStringLiteral("SET_FIRMA_ROLE('FIRMA1')"))) << Sent[0].toStdString();
        } else {
            EXPECT_TRUE(Sent.isEmpty()) << Sent.join(QLatin1Char('\n')).toStdString();
            // Read once: the next forced call opens every role.
            try {
                Conn->SetRolFirma(QStringLiteral("firma1"), true);
            } catch (const std::exception&) {
                // refused by this server after it was sent
            }
            EXPECT_EQ(Sent, QStringList{allRoles});
        }
        IsPostgreSQL = true;
        Conn->Rollback();
    }
}

TEST_F(ErpConnectionTest, FailedSetUpLeavesTheSessionClosed)
{
    Conn->SetAdmin(QStringLiteral("CLUJF")); // no temporary-table procedure in that schema
    EXPECT_THROW(Conn->Open(), std::exception);
    EXPECT_FALSE(Conn->Connected());
    Conn->SkipCreateTemps = true;
    Conn->Open();
    EXPECT_TRUE(Conn->Connected());
}

namespace {

// The trace lines the test sees instead of the window.
struct TraceCapture {
    QStringList Lines;
    TraceCapture()
    {
        CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
        CoreState.TraceReceiver->OnTraceMsg = [this](const QString& line) { Lines << line; };
        CoreState.TraceReceiver->Exclusive = true;
    }
    ~TraceCapture() { CoreState.TraceReceiver.reset(); }
};

qint64 BackendPid(TDBConnection& conn) { return conn.ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); }

} // namespace

// Most ERP logins may not set the message language: the session keeps the
// server's, says so in one trace line, and is otherwise prepared in full,
// also inside the transaction its own set-up starts.
TEST_F(ErpConnectionTest, OrdinaryLoginsConnectWithTheServersMessageLanguage)
{
    Conn->Open(); // without a schema: no set-up
    const QString serverDefault = Setting(QStringLiteral("lc_messages"));
    struct Case {
        TestLogin Login;
        bool Refused;
    } cases[] = {{TestLogin::Superuser, false}, {TestLogin::Erp, true}, {TestLogin::ErpWithLanguage, false}};
    for (const Case& c : cases) {
        for (const bool autoCommit : {true, false}) {
            SCOPED_TRACE(QStringLiteral("login %1, auto-commit %2").arg(int(c.Login)).arg(autoCommit).toStdString());
            TraceCapture trace;
            TTavrSQLConnection conn;
            SetTestDbParams(conn, c.Login);
            conn.SetAdmin(QStringLiteral("DEMO"));
            conn.TxOptions().AutoCommit = autoCommit;
            conn.Open();
            auto setting = [&](const char* name) {
                return conn.ExecSQLScalar(QStringLiteral("SELECT current_setting(:N)"), {QString::fromLatin1(name)}).toString();
            };
            EXPECT_EQ(setting("lc_messages"), c.Refused ? serverDefault : QStringLiteral("ro_RO.UTF-8"));
            EXPECT_EQ(setting("lc_numeric"), QStringLiteral("ro_RO.UTF-8"));
            EXPECT_EQ(setting("DateStyle"), QStringLiteral("German, DMY"));
            EXPECT_EQ(conn.VS.SysNumeFirma, QStringLiteral("Demo Comert SRL"));
            EXPECT_EQ(trace.Lines.filter(QStringLiteral("mesajele serverului raman in limba lui")).size(), c.Refused ? 1 : 0)
                << trace.Lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(conn.InTransaction(), !autoCommit);
            EXPECT_FALSE(conn.Driver()->TransactionFailed());
            conn.Commit();
        }
    }
}

// A crafted schema setting names a schema and nothing else, and a direct
// command is one statement.
TEST_F(ErpConnectionTest, DirectCommandsCannotCarryASecondStatement)
{
    Conn->SetAdmin(QStringLiteral("DEMO"));
    Conn->SkipCreateTemps = true;
    Conn->Open();
    const QString count = QStringLiteral("SELECT count(*) FROM demo.ngest");
    for (const char* admin : {"demo.ngest; DELETE FROM demo.ngest; --", "demo\".ngest; DELETE FROM demo.ngest; --",
                              "demo.ngest WHERE false; DELETE FROM demo.ngest"}) {
        SCOPED_TRACE(admin);
        Conn->SetAdmin(QString::fromUtf8(admin));
        EXPECT_THROW(Conn->ExecuteDirect(QStringLiteral("SELECT count(*) FROM <owner>.ngest")), EDBEngineError);
        EXPECT_EQ(Conn->ExecSQLScalar(count).toInt(), 5);
    }
    Conn->SetAdmin(QStringLiteral("DEMO"));
    EXPECT_THROW(Conn->ExecuteDirect(QStringLiteral("UPDATE <owner>.ngest SET simbol = 'X'; DELETE FROM demo.ngest")),
                 EDBEngineError);
    EXPECT_EQ(Conn->ExecSQLScalar(count).toInt(), 5);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM demo.ngest WHERE simbol = 'X'")).toInt(), 0);
    // A block is one statement, whatever it holds.
    Conn->ExecuteDirect(QStringLiteral("BEGIN UPDATE <owner>.ngest SET simbol = 'X' WHERE codgest = 1; "
                                       "UPDATE <owner>.ngest SET simbol = 'Y' WHERE codgest = 2; END;"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT string_agg(simbol, ',' ORDER BY codgest) FROM demo.ngest "
                                                 "WHERE codgest <= 2")).toString(),
              QStringLiteral("X,Y"));
}

// A schema named with letters beyond A to Z is found as the server finds
// the bare name: those letters keep their case.
TEST_F(ErpConnectionTest, SchemaNamesFoldAsTheServerFoldsThem)
{
    TestDbAdmin(QStringLiteral("CREATE SCHEMA Școala AUTHORIZATION %1; "
                               "CREATE TABLE Școala.ngest AS SELECT * FROM demo.ngest WHERE codgest <= 2; "
                               "ALTER TABLE Școala.ngest OWNER TO %1")
                    .arg(TestDb(TestLogin::Erp).User));
    struct Case {
        const char* Typed;
        bool Found;
    } cases[] = {{"ȘCOALA", true}, {"Școala", true}, {" ȘcOaLa ", true}, {"școala", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Conn->Close();
        Conn->SetAdmin(QString::fromUtf8(c.Typed));
        Conn->SkipCreateTemps = true;
        Conn->Open();
        EXPECT_EQ(Setting(QStringLiteral("zq_pgtt.schema")), c.Found ? QStringLiteral("Școala") : QStringLiteral("școala"));
        if (c.Found)
            EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ngest")).toInt(), 2);
        else
            EXPECT_THROW(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ngest")), EDBEngineError);
    }
}

TEST_F(ErpConnectionTest, NestedLoopSwitchIsReadFromTheServer)
{
    Conn->SetAdmin(QStringLiteral("DEMO"));
    Conn->SkipCreateTemps = true;
    Conn->Open();
    ASSERT_FALSE(Conn->VS.g_sUser.isEmpty()); // the switches need a user
    for (const bool on : {false, true, false}) {
        Conn->SetNestedLoop(on);
        EXPECT_EQ(Conn->GetNestedLoop(), on);
    }
}

// The server ends the session: the connection says it is closed (the
// editor's reuse of its ERP connection looks at that), and the next read
// opens a new session with the company set-up again.
TEST_F(ErpConnectionTest, ALostSessionIsReplacedWithTheCompanySetUp)
{
    Conn->SetAdmin(QStringLiteral("DEMO"));
    Conn->Open();
    const qint64 first = BackendPid(*Conn);
    TestDbAdmin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first));
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    q.SetSQL(QStringLiteral("SELECT count(*) AS n FROM ngest"));
    EXPECT_THROW(q.Open(), EDBEngineError);
    EXPECT_FALSE(Conn->Connected());
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 5); // the company schema is the default one again
    EXPECT_NE(BackendPid(*Conn), first);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM tmp_zq_session")).toInt(), 0);
    EXPECT_EQ(Setting(QStringLiteral("DateStyle")), QStringLiteral("German, DMY"));
}

// A server that takes the connection and never answers: until the login
// time-out ends the connect, the operator sees the wait cursor, and the
// windows keep repainting (a timer still runs) without taking input; after
// a second, a window says which server is awaited and for how long at most,
// and the error says so too.
TEST(SQLConnection, ASilentServerShowsTheWaitCursorUntilTheThreadTimesOut)
{
    TStateGuard state{CoreState};
    InteractiveMode = true;
    const auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    const SilentServer server;
    TTavrSQLConnection conn;
    conn.SetDriverName(QStringLiteral("PG"));
    conn.Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conn.Params().SetValue(QStringLiteral("Port"), QString::number(server.Port()));
    conn.Params().SetValue(QStringLiteral("User_Name"), QStringLiteral("nimeni"));
    conn.Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("1"));
    std::optional<Qt::CursorShape> seen;
    QString busy, early, told;
    QTimer::singleShot(0, [&] {
        seen = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        try {
            conn.Connected();
        } catch (const EDBEngineError& e) {
            busy = e.SQLState();
        }
        clock->Advance(999);
        early = ProgressWindow() ? ProgressWindow()->Mesaj->text() : QString();
        clock->Advance(1);
        told = ProgressWindow() ? ProgressWindow()->Mesaj->text() : QString();
    });
    try {
        conn.Open();
        ADD_FAILURE() << "connected to a server that never answers";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Nu ma pot conecta la serverul PostgreSQL 127.0.0.1:%1: niciun raspuns in 2 secunde")
                      .arg(server.Port()));
    }
    EXPECT_TRUE(early.isEmpty()) << "a connect that answers within a second shows nothing";
    EXPECT_EQ(
        told,
        QStringLiteral("Conectare la serverul 127.0.0.1:%1 (se asteapta cel mult 2 secunde)...").arg(server.Port()));
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(seen, CoreState.SQLWaitCursor);
    EXPECT_EQ(busy, QStringLiteral("55006")) << "the connection is the worker's while it connects";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(conn.Connected());
}

// In an interactive program the connect runs on a worker thread. Meanwhile
// the connection refuses this thread, while another connection serves it;
// afterwards the session the worker opened serves this thread, the company
// set-up included.
TEST_F(ErpConnectionTest, AnInteractiveConnectRunsOnAWorkerThread)
{
    TTavrSQLConnection other;
    SetTestDbParams(other, TestLogin::Erp);
    other.Open();
    InteractiveMode = true;
    QString busy;
    int answer = 0;
    QTimer::singleShot(0, [&] {
        try {
            Conn->Connected();
        } catch (const EDBEngineError& e) {
            busy = e.SQLState();
        }
        answer = other.ExecSQLScalar(QStringLiteral("SELECT 7")).toInt();
    });
    OpenCompany();
    EXPECT_EQ(busy, QStringLiteral("55006"));
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ngest")).toInt(), 5);
    EXPECT_EQ(Conn->VS.g_DenFirmaPresc, QStringLiteral("DEMO"));
    Conn->Close();
    EXPECT_FALSE(Conn->Connected());
}
