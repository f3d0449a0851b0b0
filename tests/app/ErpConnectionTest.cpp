// The editor's ERP connection against the test server: the test button's
// text, reuse while the settings stay the same, the failures and their
// messages, and the rows of every ERP pick-list.
#include "SettingsTestSupport.h"
#include "app/ErpConnection.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/data/TavrSQLConnection.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The blank line that parts a message's head from its detail; the tests add it to the expected
// head, so a message without it fails.
const QString CRLF2 = QStringLiteral("\r\n\r\n");

// Settings and Erp share state: the tests change Settings and Erp meets the change at its next
// call, with no other hand-over. The member order matters. State is declared first, so it is
// destroyed last, after Erp has let go of its connections, and Settings has to exist before Erp is
// built from it.
class EditorErpConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        SetErp(QStringLiteral("demo"));
        // Messages go to Log instead of a window, where Message() checks and empties them.
        Erp.ShowMessageBox = Log.Box();
    }

public:
    // Public, like the members below, because the case tables hold lambdas that take the fixture
    // by reference. A test body is a member of a derived class and could not reach protected
    // members through a reference to the base.
    void SetErp(const QString& firma)
    {
        const TestDbAddress db = TestDb();
        // Index 1 selects PostgreSQL; the Oracle case further down uses index 0.
        Settings.SetItemIndex(QStringLiteral("DBTYPE"), 1);
        // The spaces around the colon are deliberate: the connection must still end up with the
        // bare host and port, as TestButtonCountsTheWarehouses checks on its parameters.
        Settings.SetText(QStringLiteral("DBNAME"), db.Host + QStringLiteral(" : ") + db.Port);
        Settings.SetText(QStringLiteral("PG_DBNAME"), db.Database);
        Settings.SetText(QStringLiteral("NumeFirma"), firma);
    }
    // The one message shown since the last call.
    TShownMessage Message()
    {
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. With an empty log the next line therefore still runs, and value() gives it a
        // default message instead of reading past the end.
        EXPECT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        const TShownMessage m = Log.Shown.value(0, {QString(), mtCustom, {}, mbOK});
        // Emptying the log lets the next call count from zero, so each step that shows a message
        // needs its own call before the next one is checked.
        Log.Shown.clear();
        return m;
    }
    // Reads a list that must succeed. On failure the messages logged so far are printed with the
    // test's error but stay in the log.
    TPickRows Rows(int kind)
    {
        TPickRows rows;
        EXPECT_TRUE(Erp.ReadErpList(kind, rows)) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        return rows;
    }

    TStateGuard State{CoreState};
    TempExeFolder Folder; // no password file: the built-in password
    TZevuRavodaSettings Settings{QStringLiteral("x.ini")};
    TErpConnection Erp{Settings};
    TMessageLog Log;
};

TEST_F(EditorErpConnection, TestButtonCountsTheWarehouses)
{
    Erp.TestConnection();
    const TShownMessage m = Message();
    EXPECT_EQ(m.Text, QStringLiteral("Conexiunea la baza de date ZQE functioneaza.\r\n\r\nFirma demo : 5 gestiuni."));
    EXPECT_EQ(m.Type, mtInformation);
    EXPECT_TRUE(IsPostgreSQL);
    // The same object is both the editor's connection and the program's current one; the tests
    // compare the pointers, not just the settings.
    EXPECT_EQ(CurrentSQLConnection, Erp.FConn);
    EXPECT_EQ(Erp.FConn->Params().Value(QStringLiteral("Server")), TestDb().Host);
    EXPECT_EQ(Erp.FConn->Params().Value(QStringLiteral("Port")), TestDb().Port);
    EXPECT_EQ(Erp.FConn->Params().Value(QStringLiteral("User_Name")), ErpUserName);
    EXPECT_EQ(Erp.FConn->Admin(), QStringLiteral("demo"));

    // The button always makes a new connection.
    const QPointer<TTavrSQLConnection> first = Erp.FConn;
    // The QPointer turns null only when its object is destroyed, so the check below proves that
    // the old connection was deleted and not merely replaced.
    Erp.TestConnection();
    // Called for its check and to empty the log; the text was compared above.
    Message();
    EXPECT_TRUE(first.isNull());
}

TEST_F(EditorErpConnection, ConnectionIsReusedWhileItsSettingsStay)
{
    Rows(12);
    const QPointer<TTavrSQLConnection> first = Erp.FConn;
    // The token is not part of the connection's key, so changing it must not cost a new
    // connection; neither must asking for another kind of list.
    Settings.SetText(QStringLiteral("Token_ZevuRavoda"), QStringLiteral("other settings do not count"));
    Rows(13);
    EXPECT_EQ(Erp.FConn, first.data());

    Settings.SetText(QStringLiteral("NumeFirma"), QStringLiteral("firmagoala"));
    TPickRows none;
    // False here does not mean a failed connection: the new company is reached, but its list is
    // empty, which also counts as nothing read.
    EXPECT_FALSE(Erp.ReadErpList(12, none));
    EXPECT_TRUE(first.isNull()) << "another company: a new connection";
    EXPECT_EQ(Message().Text, QStringLiteral("In baza de date ZQE nu exista nimic de ales (Categoria de pret ZQE)."));
    // The key is the database type, the DBNAME setting, the database and the company, joined by
    // bars. DBNAME goes in as the setting's value, not as the separate host and port, so the key
    // has the form "1|host : port|database|firmagoala".
    EXPECT_EQ(Erp.FConnCheie, QStringLiteral("1|") + Settings.SettingValue(QStringLiteral("DBNAME")) + QLatin1Char('|') +
                                  TestDb().Database + QStringLiteral("|firmagoala"));
}

// A session the server ended is not reused: the read that meets the end
// says so, and the next pick connects again.
TEST_F(EditorErpConnection, ASessionTheServerEndedIsNotReused)
{
    Rows(12);
    const QPointer<TTavrSQLConnection> first = Erp.FConn;
    // The session reports its own server process id, and that process is then ended from outside.
    // The client object gets no call that would tell it, so only its next read can find out.
    TestDbAdmin(QStringLiteral("SELECT pg_terminate_backend(%1)")
                    .arg(first->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()));
    TPickRows rows;
    EXPECT_FALSE(Erp.ReadErpList(12, rows));
    EXPECT_TRUE(Message().Text.startsWith(QStringLiteral("Eroare la citirea din baza de date ZQE:")));
    // The failed read leaves the object in place but disconnected; it is replaced at the next
    // pick, not here. The ASSERT guards the dereference that follows.
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->Connected());
    EXPECT_FALSE(Rows(12).isEmpty());
    EXPECT_TRUE(first.isNull()) << "the connection was reused";
    EXPECT_TRUE(Erp.FConn->Connected());
}

TEST_F(EditorErpConnection, PickListsGiveTheirRows)
{
    const struct {
        int Kind;
        const char* Title;
        // Each row is a code and a text, where a tab parts the name from the detail. The rows
        // stand in the order of their names, not of their codes: 1, 3, 2, 5 for the warehouses.
        // The connection test counts five warehouses while this list has four, so the two numbers
        // need not agree.
        TPickRows Expected;
    } cases[] = {
        {10,
         "Gestiunea ZQE",
         {{"1", "Depozit central\tSimbol DC"},
          {"3", "Gestiune fara simbol\tFARA SIMBOL, nu se poate folosi"},
          {"2", "Magazin Brasov\tSimbol MBV"},
          {"5", "Magazin online\tSimbol WEB"}}},
        {11, "Gestiunea ZQE", {}},
        {12, "Categoria de pret ZQE", {{"DT", "Pret detail"}, {"EN", "Pret en-gros"}, {"PROMO", "Pret promotional"}}},
        {13, "Tipul contabil ZQE", {{"371", "Marfuri"}, {"301", "Materii prime"}, {"345", "Produse finite"}}},
        {14, "Subunitatea ZQE", {{"2", "Punct de lucru Cluj\tPrescurtare PL CJ"}, {"3", "Punct de lucru Iasi"}}},
    };
    // Kind 11 must give the same rows as kind 10, so its own Expected stays empty and the rows of
    // kind 10 are kept here. Case 10 therefore has to come before case 11 in the table.
    TPickRows warehouses;
    for (const auto& c : cases) {
        EXPECT_EQ(TErpConnection::ErpListTitle(c.Kind), QLatin1String(c.Title));
        const TPickRows rows = Rows(c.Kind);
        if (c.Kind == 10)
            warehouses = rows;
        EXPECT_EQ(rows, c.Kind == 11 ? warehouses : c.Expected) << c.Kind;
    }
    // A list that is read successfully shows no message at all.
    EXPECT_TRUE(Log.Shown.isEmpty());
}

TEST_F(EditorErpConnection, EmptyListsSayWhatWasLookedFor)
{
    SetErp(QStringLiteral("firmagoala"));
    for (int kind : {10, 12, 13, 14}) {
        // Starts with a row in it, to prove that a read which finds nothing also clears what the
        // caller passed in.
        TPickRows rows = {{"x", "left over"}};
        EXPECT_FALSE(Erp.ReadErpList(kind, rows));
        EXPECT_TRUE(rows.isEmpty());
        const TShownMessage m = Message();
        EXPECT_EQ(m.Text, QStringLiteral("In baza de date ZQE nu exista nimic de ales (") +
                              TErpConnection::ErpListTitle(kind) + QStringLiteral(")."));
        // Information and not an error: the connection and the query both worked.
        EXPECT_EQ(m.Type, mtInformation);
    }
}

TEST_F(EditorErpConnection, CompanyWithoutTheTablesKeepsTheConnection)
{
    SetErp(QStringLiteral("ravuviviv"));
    Erp.TestConnection();
    TShownMessage m = Message();
    EXPECT_TRUE(m.Text.startsWith(QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma ravuviviv:") +
                                  CRLF2))
        << m.Text.toStdString();
    // The detail must name the table that could not be read. The connection test reads ngest; the
    // pick of kind 14 below reads nsubunit, so each error comes from its own query.
    EXPECT_TRUE(m.Text.contains(QStringLiteral("ngest"), Qt::CaseInsensitive)) << m.Text.toStdString();
    EXPECT_EQ(m.Type, mtError);
    ASSERT_TRUE(Erp.FConn);
    // A failed query does not end the session, so the connection stays open, unlike the session
    // the server ended in the test above.
    EXPECT_TRUE(Erp.FConn->Connected());

    TPickRows rows;
    EXPECT_FALSE(Erp.ReadErpList(14, rows));
    m = Message();
    EXPECT_TRUE(m.Text.startsWith(QStringLiteral("Eroare la citirea din baza de date ZQE:") + CRLF2)) << m.Text.toStdString();
    EXPECT_TRUE(m.Text.contains(QStringLiteral("nsubunit"), Qt::CaseInsensitive)) << m.Text.toStdString();
    EXPECT_TRUE(Erp.FConn->Connected());
}

// Each failure says what happened and what to do, in Romanian, before the
// technical detail; the next attempt connects anew.
TEST_F(EditorErpConnection, FailedConnectionsAreShownAndTriedAgain)
{
    const TestDbAddress db = TestDb();
    // Messages write the address without the spaces that SetErp puts around the colon.
    const QString server = db.Host + QLatin1Char(':') + db.Port;
    const quint16 closed = UnusedLoopbackPort();
    // Each case starts from working settings, and Arrange spoils one thing. In Port and Database a
    // null pointer skips the check, while an empty string asks for the test server's own value.
    const struct {
        const char* What;
        std::function<void(EditorErpConnection&)> Arrange;
        QString Advice;       // what happened and what to do; none when empty
        const char* Reason;   // the technical detail
        const char* Port;     // the port asked for ("" = the test server's)
        const char* Database; // the database asked for ("" = the test database)
    } cases[] = {
        {"wrong password",
         [](EditorErpConnection& t) {
             // "gresit", scrambled as the password file keeps it.
             ASSERT_EQ(DescrambleText(QStringLiteral("051A2A915DC6112BDC")), QStringLiteral("gresit"));
             // A password file in the program's folder takes the place of the built-in password.
             t.Folder.Write(QStringLiteral("ZQ_APP_TAVRDB2.pwd"), "051A2A915DC6112BDC\r\n");
         },
         QStringLiteral("Serverul %1 nu accepta utilizatorul zq_app sau parola lui. Verifica utilizatorul si parola")
             .arg(server),
         "password authentication failed for user \"zq_app\"", "", ""},
        {"server down",
         [closed](EditorErpConnection& t) {
             t.Settings.SetText(QStringLiteral("DBNAME"), QStringLiteral("127.0.0.1:%1").arg(closed));
         },
         QStringLiteral("Serverul 127.0.0.1:%1 nu poate fi contactat: la aceasta adresa nu raspunde niciun server "
                        "PostgreSQL.")
             .arg(closed),
         "Connection refused", nullptr, ""},
        {"missing database",
         [](EditorErpConnection& t) {
             t.Settings.SetText(QStringLiteral("PG_DBNAME"), QStringLiteral("zq_nu_exista"));
         },
         QStringLiteral("Baza de date zq_nu_exista nu exista pe serverul %1. Verifica numele bazei de date in setari.")
             .arg(server),
         "database \"zq_nu_exista\" does not exist", "", "zq_nu_exista"},
        {"TLS demanded where the server has none",
         [](EditorErpConnection& t) {
             // The mode "require" forbids falling back to an unencrypted connection, so a server
             // without TLS makes the attempt fail.
             t.Folder.Write(QStringLiteral("DBParams.ini"), "[POSTGRESQL]\r\nSSLMODE=require\r\n");
         },
         QStringLiteral("Conexiunea criptata (TLS) cu serverul %1 nu s-a putut stabili").arg(server),
         "server does not support SSL", "", ""},
        {"no port: 5432",
         [](EditorErpConnection& t) { t.Settings.SetText(QStringLiteral("DBNAME"), QStringLiteral("127.0.0.1")); },
         QString(), "5432", "5432", ""},
        {"no database name: postgres",
         [](EditorErpConnection& t) { t.Settings.SetText(QStringLiteral("PG_DBNAME"), QString()); }, QString(), "firma",
         "", "postgres"},
        {"Oracle", [](EditorErpConnection& t) { t.Settings.SetItemIndex(QStringLiteral("DBTYPE"), 0); }, QString(),
         "Oracle connections are not available", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetErp(QStringLiteral("demo"));
        // The files outlive a case. Left behind, the wrong password or the TLS demand would make
        // the later cases fail for the wrong reason, so both go before Arrange writes anything.
        QFile::remove(Folder.File(QStringLiteral("ZQ_APP_TAVRDB2.pwd")));
        QFile::remove(Folder.File(QStringLiteral("DBParams.ini")));
        c.Arrange(*this);
        // The connection left by the previous case. In the first case there is none yet, so the
        // null check below says something only from the second case on.
        const QPointer<TTavrSQLConnection> before = Erp.FConn;
        TPickRows rows;
        EXPECT_FALSE(Erp.ReadErpList(10, rows));
        const TShownMessage m = Message();
        // The detail's position must be greater than head.size() - 1, so it may begin right after
        // the head. A missing detail gives -1 and fails, and so does one that already appears
        // inside the head. With no advice the head ends at the blank line.
        const QString head = QStringLiteral("Nu ma pot conecta la baza de date ZQE:") + CRLF2 + c.Advice;
        EXPECT_TRUE(m.Text.startsWith(head)) << m.Text.toStdString();
        // The detail comes after the advice.
        EXPECT_GT(m.Text.indexOf(QLatin1String(c.Reason), 0, Qt::CaseInsensitive), head.size() - 1)
            << m.Text.toStdString();
        EXPECT_EQ(m.Type, mtError);
        EXPECT_TRUE(before.isNull()) << "every attempt uses a new connection";
        ASSERT_TRUE(Erp.FConn);
        // After a failure the object is kept, disconnected, so its parameters can still be read.
        // Its key is empty, so no settings can match it and the next attempt connects anew.
        EXPECT_FALSE(Erp.FConn->Connected());
        EXPECT_TRUE(Erp.FConnCheie.isEmpty());
        // The editor's own unconnected session becomes current, so code that uses the current
        // connection does not get the failed one.
        EXPECT_EQ(CurrentSQLConnection, Erp.FSesiune);
        if (c.Port) {
            // Looks at the first character: "5432" is compared as it stands, while "" begins with
            // the terminator and selects the test server's port.
            EXPECT_EQ(Erp.FConn->Params().Value(QStringLiteral("Port")),
                      *c.Port ? QLatin1String(c.Port) : TestDb().Port);
        }
        if (c.Database) {
            EXPECT_EQ(Erp.FConn->Params().Value(QStringLiteral("DataBase")),
                      *c.Database ? QLatin1String(c.Database) : TestDb().Database);
        }
    }
    // Settings mended: the next pick connects.
    SetErp(QStringLiteral("demo"));
    QFile::remove(Folder.File(QStringLiteral("ZQ_APP_TAVRDB2.pwd")));
    QFile::remove(Folder.File(QStringLiteral("DBParams.ini")));
    Rows(14);
    EXPECT_EQ(CurrentSQLConnection, Erp.FConn);
}

// A company the login may not read: the test and the picks say what is
// wrong in Romanian, before the server's words; a schema it may not use
// hides its tables as if there were none, and so does a missing schema.
TEST_F(EditorErpConnection, ACompanyWithoutRightsIsTold)
{
    const QString ngest = QStringLiteral("ngest (codgest integer, den_gest text, simbol text, inactiv integer)");
    // Both schemas hold the same table and differ only in rights. Without USAGE the server skips
    // the schema and reports that the relation does not exist; with USAGE but no SELECT it finds
    // the table and denies permission.
    TestDbAdmin(QStringLiteral("CREATE SCHEMA zq_fara_drept; CREATE TABLE zq_fara_drept.%1; "
                               "CREATE SCHEMA zq_fara_tabela; CREATE TABLE zq_fara_tabela.%1; "
                               "GRANT USAGE ON SCHEMA zq_fara_tabela TO PUBLIC")
                    .arg(ngest));
    // Runs however the test ends, also when an ASSERT returns early, so the schemas do not remain
    // to make the next run's CREATE fail. CASCADE removes the tables with them.
    const AtScopeEnd dropSchemas(
        [] { TestDbAdmin(QStringLiteral("DROP SCHEMA zq_fara_drept CASCADE; DROP SCHEMA zq_fara_tabela CASCADE")); });
    const struct {
        const char* Firma;
        const char* Advice;
        const char* Detail;
    } cases[] = {
        {"zq_fara_drept",
         "Utilizatorul zq_app nu are drept asupra schemei firmei zq_fara_drept. Cere administratorului bazei de date "
         "dreptul de a o folosi si de a-i citi tabelele (GRANT USAGE, GRANT SELECT).",
         "relation \"ngest\" does not exist"},
        {"zq_fara_tabela",
         "Utilizatorul cu care programul este conectat nu are drept asupra unei scheme sau a unei tabele din baza de "
         "date (detaliile de mai jos o numesc).",
         "permission denied for table ngest"},
        {"Zq_Nu_Exista",
         "Schema firmei zq_nu_exista nu exista in baza de date. Verifica numele firmei (schema) in setari.",
         "relation \"ngest\" does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Firma);
        SetErp(QLatin1String(c.Firma));
        Erp.TestConnection();
        TShownMessage m = Message();
        // The company appears as typed in the head, but in lower case in the advice: Zq_Nu_Exista
        // becomes zq_nu_exista.
        const QString head = QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma ") +
                             QLatin1String(c.Firma) + QLatin1Char(':') + CRLF2 + QLatin1String(c.Advice);
        EXPECT_TRUE(m.Text.startsWith(head)) << m.Text.toStdString();
        EXPECT_GT(m.Text.indexOf(QLatin1String(c.Detail)), head.size() - 1) << m.Text.toStdString();
        // The server's words without the program's statement and the caret under it.
        EXPECT_FALSE(m.Text.contains(QLatin1String("LINE "))) << m.Text.toStdString();
        EXPECT_FALSE(m.Text.contains(QLatin1Char('^'))) << m.Text.toStdString();
        EXPECT_EQ(m.Type, mtError);
        // A pick says it the same way.
        TPickRows rows;
        EXPECT_FALSE(Erp.ReadErpList(10, rows));
        m = Message();
        EXPECT_TRUE(m.Text.startsWith(QStringLiteral("Eroare la citirea din baza de date ZQE:") + CRLF2 +
                                      QLatin1String(c.Advice)))
            << m.Text.toStdString();
        EXPECT_FALSE(m.Text.contains(QLatin1String("LINE "))) << m.Text.toStdString();
    }
}

TEST_F(EditorErpConnection, DatabaseAndCompanyComeFirst)
{
    for (const char* key : {"DBNAME", "NumeFirma"}) {
        SetErp(QStringLiteral("demo"));
        // A single space must count as not filled in, just like an empty text.
        Settings.SetText(QLatin1String(key), QStringLiteral(" "));
        EXPECT_FALSE(Erp.ConnectErp());
        const TShownMessage m = Message();
        EXPECT_EQ(m.Text, QStringLiteral("Completeaza intai baza de date si firma (pagina 1 Conexiune ZQE)."));
        EXPECT_EQ(m.Type, mtWarning);
        // The check comes before any work: no connection object is made, and the editor's session
        // is not made current either.
        EXPECT_EQ(Erp.FConn, nullptr);
        EXPECT_EQ(CurrentSQLConnection, nullptr);
    }
}

TEST_F(EditorErpConnection, EditorSessionStandsInWhileNoDatabaseIsOpen)
{
    // The spaces and the mixed case show that the session trims the company and puts it in
    // capitals, " Demo " becoming "DEMO". A real connection keeps "demo" as it was written.
    Settings.SetText(QStringLiteral("NumeFirma"), QStringLiteral(" Demo "));
    Erp.EnsureEditorSession();
    ASSERT_TRUE(Erp.FSesiune);
    EXPECT_EQ(CurrentSQLConnection, Erp.FSesiune);
    EXPECT_EQ(Erp.FSesiune->objectName(), QStringLiteral("SesiuneEditor"));
    EXPECT_FALSE(Erp.FSesiune->Connected());
    EXPECT_EQ(Erp.FSesiune->Admin(), QStringLiteral("DEMO"));
    EXPECT_EQ(Erp.FSesiune->VS.g_DenFirmaPresc, QStringLiteral("DEMO"));

    // Another program's connection stays current, and the session leaves it alone.
    TTavrSQLConnection other;
    other.SetAdmin(QStringLiteral("ALTA"));
    CurrentSQLConnection = &other;
    Settings.SetText(QStringLiteral("NumeFirma"), QStringLiteral("x"));
    // With another connection current, the call changes nothing: the session keeps DEMO although
    // the setting is now x, and the other connection keeps its own company.
    Erp.EnsureEditorSession();
    EXPECT_EQ(CurrentSQLConnection, &other);
    EXPECT_EQ(Erp.FSesiune->Admin(), QStringLiteral("DEMO"));
    EXPECT_EQ(other.Admin(), QStringLiteral("ALTA"));
}

TEST_F(EditorErpConnection, ReleasingClearsTheCurrentConnection)
{
    // Covers both ways an object becomes current: through its unconnected session and through a
    // real connection.
    for (bool connect : {false, true}) {
        // A separate object, so that the test can destroy it and look at the current connection
        // afterwards; the fixture's Erp lives until the test is over.
        auto erp = std::make_unique<TErpConnection>(Settings);
        erp->ShowMessageBox = Log.Box();
        if (connect)
            ASSERT_TRUE(erp->ConnectErp());
        else
            erp->EnsureEditorSession();
        EXPECT_EQ(CurrentSQLConnection, connect ? erp->FConn : erp->FSesiune);
        erp.reset();
        // The destructor must clear the pointer, or it would still refer to a deleted connection.
        EXPECT_EQ(CurrentSQLConnection, nullptr);
    }
}

} // namespace
