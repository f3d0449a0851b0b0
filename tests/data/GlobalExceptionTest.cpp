#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/DataStartup.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include "core/ScriptedAnswers.h"
#include "data/ErpTestSupport.h"
#include "look/LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"
#include "platform/PlatformState.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {
QString Shown(const QString& message)
{
    TTavrGlobalException handler;
    return handler.MessageFor(Exception(message));
}
} // namespace

TEST(GlobalException, OracleErrors)
{
    TStateGuard state{CoreState, DataState};
    struct Case { const char* raw; const char* shown; };
    const Case cases[] = {
        {"[FireDAC][Phys][Ora] ORA-00054: resource busy", "Aceasta inregistrare este blocata si nu poate fi editata "},
        {"ORA-00060: deadlock detected", "A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou"},
        {"ORA-02292: integrity constraint (ERP.FK_DOC) violated", "Exista referinte in baza de date la aceasta inregistrare !\r(ERP.FK_DOC)"},
        {"ORA-20200: voucher", "Exista voucher generat! Nu se poate sterge documentul."},
        {"ORA-20999: |XStoc insuficient| at line 4", "Stoc insuficient"},
        {"ORA-20999: | Stoc insuficient| at line 4", "Stoc insuficient"},
        {"ORA-01403: no data found", "Oracle Error: 1403 -  no data found"},
        {"ORA-xyz: odd", "Oracle Error: 0 -  odd"},
        {"[FireDAC][FireDAC] plain", "[FireDAC] plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

TEST(GlobalException, LockConflictDuringSaveIsReportedOnce)
{
    TStateGuard state{CoreState, DataState};
    SaveTouchesLockedDocs = true;
    EXPECT_TRUE(Shown(QStringLiteral("ORA-00054: busy")).startsWith(QStringLiteral("Aceasta salvare")));
    EXPECT_FALSE(SaveTouchesLockedDocs);
    EXPECT_TRUE(Shown(QStringLiteral("ORA-00054: busy")).startsWith(QStringLiteral("Aceasta inregistrare")));
}

TEST(GlobalException, PostgreSQLErrors)
{
    TStateGuard state{CoreState};
    IsPostgreSQL = true;
    struct Case { const char* raw; const char* shown; };
    const Case cases[] = {
        {"ERROR:  |Documentul este inchis|\nCONTEXT: PL/pgSQL function", "Documentul este inchis"},
        {"ERROR:  || nimic", "ERROR:  || nimic"},
        {"ERROR:  update or delete on table \"nparteneri\" violates foreign key constraint \"fk_doc_part\" on table \"docs\"",
         "Exista referinte in baza de date la aceasta inregistrare !\r(FK_DOC_PART)"},
        {"ERROR:  update or delete on table \"x\" violates a constraint", "Exista referinte in baza de date la aceasta inregistrare !"},
        {"could not connect to server", "could not connect to server"},
        {"ERROR:  relation \"nu_exista\" does not exist", "ERROR:  relation \"nu_exista\" does not exist"},
        // Upper-casing "ß" gives two letters: the bars are still found in the text itself.
        {"Straße error:|Adresa lipseste|", "Adresa lipseste"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown).replace(QLatin1Char('\n'), QLatin1Char('\r'))) << c.raw;
}

TEST(GlobalException, StripsPrefixesFromTheExceptionItself)
{
    Exception e(QStringLiteral("[FireDAC][Phys]boom"));
    TTavrGlobalException handler;
    EXPECT_EQ(handler.CleanDBError(e), QStringLiteral("boom"));
    EXPECT_EQ(e.Message(), QStringLiteral("boom"));
    EXPECT_EQ(TTavrGlobalException::OracleErrorCode(QStringLiteral("Oracle Error: 2292 - x")), 2292);
    EXPECT_EQ(TTavrGlobalException::OracleErrorCode(QStringLiteral("Oracle Error: abc")), 0);
}

// Any exception from an event handler reaches the handler: the raw text is
// traced as a server error line and the cleaned text is logged as shown.
TEST(GlobalException, InstalledHandlerTracesAndReports)
{
    TStateGuard state{CoreState, DataState, PlatformState};
    IsPostgreSQL = true;
    TempExeFolder exe; // the trace window's files stay in a temporary folder
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    InitDataUnit();
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    TApplication::HandleException(Exception(QStringLiteral("ERROR:  |Nu poti sterge|")));
    const QString log = MsgHolder()->MsgMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" Eroare SERVER  ERROR:  |Nu poti sterge|"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Nu poti sterge"))) << log.toStdString();
    MsgHolder()->close();
}

// An exception that did not come from a server: traced, then shown with its
// own text in an error box under the caption "Eroare".
TEST(GlobalException, ANonDatabaseExceptionIsTracedAndShownWithItsOwnTextUnderEroare)
{
    TStateGuard state{CoreState, DataState, PlatformState};
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    InitDataUnit();
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    QuietAnswers = false;
    InteractiveMode = true;
    ScriptedAnswers answers({QStringLiteral("BtnOk")});
    TApplication::HandleException(std::runtime_error("Impartire la zero"));
    EXPECT_EQ(answers.Texts, QStringList{QStringLiteral("Impartire la zero")});
    EXPECT_EQ(answers.Titles, QStringList{QStringLiteral("Eroare")});
    const QString log = MsgHolder()->MsgMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" Eroare SERVER  Impartire la zero"))) << log.toStdString();
    MsgHolder()->close();
}

// What reaches a person when a connection cannot open or a right is missing:
// what happened and what to do, in Romanian, then the technical detail. Each
// failure is made on the real server; the encryption a server cannot give is
// demanded by the connection, by the installation's DBParams.ini and by the
// client library's environment.
TEST(GlobalException, DatabaseFailuresAreToldInRomanianThenTheDetail)
{
    ZQ_REQUIRE_TEST_DB();
    TStateGuard state{CoreState, DataState};
    IsPostgreSQL = true;
    TempExeFolder exe;
    const SilentServer silent;
    const quint16 closed = UnusedLoopbackPort();
    ASSERT_NE(closed, 0);
    const TestDbAddress erp = TestDb(TestLogin::Erp);
    const QString schema = QStringLiteral("zq_fara_drept");
    TestDbAdmin(QStringLiteral("CREATE SCHEMA %1; CREATE TABLE %1.ngest (codgest integer)").arg(schema));
    const AtScopeEnd dropSchema([&] { TestDbAdmin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema)); });
    const auto param = [](const char* name, QString value) {
        return [name, value](TTavrSQLConnection& c) { c.Params().SetValue(QLatin1String(name), value); };
    };
    struct Case {
        const char* Label;
        std::function<void(TTavrSQLConnection&)> Set;
        QString Advice;
        QString Detail;
    } cases[] = {
        {"closed port", param("Port", QString::number(closed)),
         QStringLiteral("Serverul %1:%2 nu poate fi contactat: la aceasta adresa nu raspunde niciun server "
                        "PostgreSQL. Verifica adresa si portul serverului in setari")
             .arg(erp.Host)
             .arg(closed),
         QStringLiteral("Nu ma pot conecta la serverul PostgreSQL %1:%2: ").arg(erp.Host).arg(closed)},
        {"silent listener",
         [&](TTavrSQLConnection& c) {
             c.Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
             c.Params().SetValue(QStringLiteral("Port"), QString::number(silent.Port()));
             c.Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("2"));
         },
         QStringLiteral("Serverul 127.0.0.1:%1 a primit conexiunea, dar nu a raspuns in 2 secunde.").arg(silent.Port()),
         QStringLiteral("Nu ma pot conecta la serverul PostgreSQL 127.0.0.1:%1: niciun raspuns in 2 secunde")
             .arg(silent.Port())},
        {"wrong password", param("Password", QStringLiteral("gresita")),
         QStringLiteral("Serverul %1:%2 nu accepta utilizatorul %3 sau parola lui.").arg(erp.Host, erp.Port, erp.User),
         QStringLiteral("password authentication failed for user \"%1\"").arg(erp.User)},
        {"missing database", param("Database", QStringLiteral("zq_nu_exista")),
         QStringLiteral("Baza de date zq_nu_exista nu exista pe serverul %1:%2.").arg(erp.Host, erp.Port),
         QStringLiteral("database \"zq_nu_exista\" does not exist")},
        {"TLS demanded by the connection", param("SSLMode", QStringLiteral("require")),
         QStringLiteral("Conexiunea criptata (TLS) cu serverul %1:%2 nu s-a putut stabili").arg(erp.Host, erp.Port),
         QStringLiteral("server does not support SSL")},
        {"TLS demanded by DBParams.ini",
         [&](TTavrSQLConnection&) {
             exe.Write(QStringLiteral("DBParams.ini"), "[POSTGRESQL]\r\nSSLMODE=verify-full\r\n");
         },
         QStringLiteral("Conexiunea criptata (TLS) cu serverul %1:%2 nu s-a putut stabili").arg(erp.Host, erp.Port),
         QStringLiteral("server does not support SSL")},
    };
    // What the handler shows when a connection of the ERP login, set as
    // asked, fails to open.
    const auto shownOnOpen = [](const std::function<void(TTavrSQLConnection&)>& Set) {
        TTavrSQLConnection conn;
        SetTestDbParams(conn, TestLogin::Erp);
        Set(conn);
        try {
            conn.Open();
        } catch (const std::exception& e) {
            return GlobalExceptionHandler().MessageFor(e);
        }
        return QStringLiteral("connected");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const AtScopeEnd noParams([&] { QFile::remove(exe.File(QStringLiteral("DBParams.ini"))); });
        const QString shown = shownOnOpen(c.Set);
        EXPECT_TRUE(shown.startsWith(c.Advice)) << shown.toStdString();
        // The technical detail follows after an empty line.
        const qsizetype gap = shown.indexOf(QStringLiteral("\r\r"));
        ASSERT_GT(gap, 0) << shown.toStdString();
        EXPECT_TRUE(shown.mid(gap).contains(c.Detail)) << shown.toStdString();
    }

    // The client library's own variable, with nothing set by the program.
    {
        TEnvVar mode("PGSSLMODE", QStringLiteral("require"));
        const QString shown = shownOnOpen([](TTavrSQLConnection&) {});
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Conexiunea criptata (TLS)"))) << shown.toStdString();
    }

    // A database the login may not connect to.
    {
        TestDbAdmin(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(erp.Database));
        const AtScopeEnd grant([&] { TestDbAdmin(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(erp.Database)); });
        const QString shown = shownOnOpen([](TTavrSQLConnection&) {});
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Utilizatorul %1 nu are dreptul sa se conecteze la baza de date %2.")
                                         .arg(erp.User, erp.Database)))
            << shown.toStdString();
    }

    // A table in a schema the login has no right on.
    TTavrSQLConnection conn;
    SetTestDbParams(conn, TestLogin::Erp);
    conn.Open();
    QString shown;
    try {
        conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.ngest").arg(schema));
        ADD_FAILURE() << "read a schema without the right";
    } catch (const std::exception& e) {
        shown = GlobalExceptionHandler().MessageFor(e);
    }
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Utilizatorul cu care programul este conectat nu are drept asupra "
                                                "unei scheme sau a unei tabele")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\r\rERROR:  permission denied for schema zq_fara_drept")))
        << shown.toStdString();

    // Any other error keeps its own text alone.
    try {
        conn.ExecSQLScalar(QStringLiteral("SELECT * FROM zq_nu_exista"));
    } catch (const std::exception& e) {
        shown = GlobalExceptionHandler().MessageFor(e);
    }
    EXPECT_TRUE(shown.startsWith(QStringLiteral("ERROR:  relation \"zq_nu_exista\" does not exist")))
        << shown.toStdString();
}

// The advice without the names the connection did not give, and the detail's
// lines broken as the caller asks.
TEST(GlobalException, DatabaseAdviceWithoutNamesAndWithTheCallersLineBreaks)
{
    const auto failed = [](TDBConnectFailure failure, const TDBConnectTarget& target) {
        EDBEngineError e(QStringLiteral("Cannot connect\nsecond line"), QStringLiteral("08001"));
        e.SetConnectFailure(failure, target);
        return e;
    };
    const struct {
        EDBEngineError Error;
        const char* LineBreak;
        const char* Text;
    } cases[] = {
        {failed(TDBConnectFailure::Login, {QStringLiteral("h:1"), QString(), QString(), 10}), "\r\n",
         "Serverul h:1 nu accepta utilizatorul sau parola lui. Verifica utilizatorul si parola, sau cere "
         "administratorului bazei de date acces pentru acest utilizator de pe acest calculator.\r\n\r\n"
         "Cannot connect\r\nsecond line"},
        {failed(TDBConnectFailure::NoRights, {QStringLiteral("h:1"), QString(), QString(), 10}), "#",
         "Utilizatorul nu are dreptul sa se conecteze la baza de date. Cere administratorului bazei de date acest "
         "drept.##Cannot connect#second line"},
        {failed(TDBConnectFailure::Other, {QStringLiteral("h:1"), QString(), QString(), 10}), "#",
         "Cannot connect\nsecond line"},
        {EDBEngineError(QStringLiteral("ERROR:  duplicate key"), QStringLiteral("23505")), "#", "ERROR:  duplicate key"},
        // The statement the server quotes and its caret are the program's
        // own text: left out, the server's other lines kept.
        {EDBEngineError(QStringLiteral("ERROR:  relation \"ngest\" does not exist\n"
                                       "LINE 1: ...ch NO SCROLL CURSOR WITH HOLD FOR SELECT COUNT(*) FROM NGEST\n"
                                       "                                                                 ^\n"
                                       "HINT:  Look at the schema."),
                        QStringLiteral("42P01")),
         "#", "ERROR:  relation \"ngest\" does not exist\nHINT:  Look at the schema."},
        {EDBEngineError(QStringLiteral("ERROR:  permission denied for schema x\r\nLINE 12: SELECT * FROM x.t\r\n"
                                       "                      ^"),
                        QStringLiteral("42501")),
         "#", "Utilizatorul cu care programul este conectat nu are drept asupra unei scheme sau a unei tabele din baza "
              "de date (detaliile de mai jos o numesc). Cere administratorului bazei de date dreptul de care are "
              "nevoie operatia.##ERROR:  permission denied for schema x"},
        // A line that only starts like one is the server's.
        {EDBEngineError(QStringLiteral("ERROR:  x\nLINES 1: y"), QStringLiteral("XX000")), "#",
         "ERROR:  x\nLINES 1: y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBErrorText(c.Error, QLatin1String(c.LineBreak)), QString::fromUtf8(c.Text)) << c.Text;
    EXPECT_EQ(DBErrorText(std::runtime_error("plain")), QStringLiteral("plain"));
    EXPECT_TRUE(DBErrorAdvice(std::runtime_error("plain")).isEmpty());
}

// The errors of the real server as both message paths show them (a read's
// own message and the handler of errors nobody caught): the statement the
// server quotes and its caret left out, every other line of the server's
// kept, a detail or hint whose value starts like a quote among them.
TEST(GlobalException, ServerErrorsWithoutTheQuotedStatementOnBothPaths)
{
    ZQ_REQUIRE_TEST_DB();
    TStateGuard state{CoreState, DataState};
    IsPostgreSQL = true;
    TTavrSQLConnection conn;
    SetTestDbParams(conn, TestLogin::Erp);
    conn.Open();
    const struct {
        const char* Sql;
        QStringList Kept;    // lines the operator reads, in this order
        QStringList Dropped; // the quote of the statement
    } cases[] = {
        {"SELECT * FROM zq_nu_exista",
         {"ERROR:  relation \"zq_nu_exista\" does not exist"},
         {"LINE 1: SELECT * FROM zq_nu_exista"}},
        // A statement of several lines: the quote names its third.
        {"SELECT 1,\n  2\nFROM zq_nu_exista",
         {"ERROR:  relation \"zq_nu_exista\" does not exist"},
         {"LINE 3: FROM zq_nu_exista"}},
        // A value of the statement that reads like a quote goes with it.
        {"SELECT 'LINE 1: x' FROM zq_nu_exista", {"ERROR:  relation \"zq_nu_exista\" does not exist"}, {"LINE 1: "}},
        {"SELECT zq_nu_exista_f(1)",
         {"ERROR:  function zq_nu_exista_f(integer) does not exist", "HINT:  No function matches"},
         {"LINE 1: SELECT zq_nu_exista_f(1)"}},
        // The server's own lines that start like a quote stay.
        {"DO $$BEGIN RAISE EXCEPTION E'gresit\\nLINE 1: din mesaj' USING DETAIL = E'valoarea\\nLINE 2: din detaliu', "
         "HINT = 'indemn'; END$$",
         {"ERROR:  gresit", "LINE 1: din mesaj", "DETAIL:  valoarea", "LINE 2: din detaliu", "HINT:  indemn",
          "CONTEXT:  PL/pgSQL function inline_code_block line 1 at RAISE"},
         {}},
        // A statement inside a function: its quote goes, the context stays.
        {"DO $$BEGIN PERFORM * FROM zq_nu_exista; END$$",
         {"ERROR:  relation \"zq_nu_exista\" does not exist", "CONTEXT:  PL/pgSQL function inline_code_block"},
         {"LINE 1: SELECT * FROM zq_nu_exista"}},
    };
    static const QRegularExpression caret(QStringLiteral("(^|[\\r\\n])\\s*\\^\\s*($|[\\r\\n])"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        QString read, caught;
        try {
            conn.ExecSQLScalar(QString::fromUtf8(c.Sql));
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            read = DBErrorText(e);
            caught = GlobalExceptionHandler().MessageFor(e);
        }
        for (const QString& shown : {read, caught}) {
            qsizetype at = 0;
            for (const QString& line : c.Kept) {
                const qsizetype found = shown.indexOf(line, at);
                EXPECT_GE(found, at) << "missing \"" << line.toStdString() << "\" in\n" << shown.toStdString();
                at = std::max(at, found);
            }
            for (const QString& line : c.Dropped)
                EXPECT_FALSE(shown.contains(line)) << shown.toStdString();
            EXPECT_FALSE(shown.contains(caret)) << shown.toStdString();
        }
    }
}
