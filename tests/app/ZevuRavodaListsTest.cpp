// The ZevuRavoda lists the operator picks from and the overview of the
// account, against the local HTTP server: the rows of every kind, the
// correction filter, what the operator reads for empty lists and for every
// way the service can fail, that a silent service is given up at the
// time-out, and that a call given up with a wait around it leaves that
// wait's caller to say so.
#include "SettingsTestSupport.h"
#include "app/ErpConnection.h"
#include "app/ZevuRavodaLists.h"
#include "app/ZevuRavodaSettings.h"
#include "core/ManualClock.h"
#include "core/ScriptedAnswers.h"
#include "data/ErpTestSupport.h"
#include "core/WaitScript.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrSQLConnection.h"
#include "look/LookTestSupport.h"
#include "platform/DbTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "support/PgProxy.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString Token = QStringLiteral("tok-1");
// A service that never answers within a test: its answer is due long after
// any time-out a test sets, however late a busy machine runs the test.
constexpr int Silent = 600000;

class ZevuRavodaListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        Lists.BaseUrl = Server.BaseUrl();
        // Far beyond any load: only the tests of the time-out shorten it.
        Lists.Timeout = 600000;
        Lists.ShowMessageBox = Log.Box();
    }
    void Answer(const QByteArray& body) { Server.Enqueue({200, {}, body, 0}); }
    QStringList Rows(const TPickRows& rows)
    {
        QStringList texts;
        for (const TPickRow& r : rows)
            texts << r.Id + QLatin1Char('=') + QString(r.Text).replace(QLatin1Char('\t'), QLatin1Char('|'));
        return texts;
    }

    TestHttpServer Server;
    TZevuRavodaLists Lists;
    TMessageLog Log;
};

TEST_F(ZevuRavodaListsTest, EachKindReadsItsListFromItsCall)
{
    const struct {
        int Kind;
        const char* Method;
        QByteArray Body;
        QStringList Rows;
    } cases[] = {
        {0, "getInventories",
         R"({"status":"SUCCESS","inventories":[{"inventory_id":307,"name":"Catalog"},{"inventory_id":1000000000123,"name":"Arhiva"}]})",
         {"307=Catalog|", "1000000000123=Arhiva|"}},
        {1, "getInventoryPriceGroups",
         R"({"status":"SUCCESS","price_groups":[{"price_group_id":105,"name":"Pret","currency":"RON"},{"price_group_id":"106","name":"En-gros","currency":null}]})",
         {"105=Pret|RON", "106=En-gros|"}},
        {2, "getOrderStatusList", R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"}]})", {"1051=Nou|"}},
        {3, "getOrderReturnStatusList", R"({"status":"SUCCESS","statuses":[{"id":2012,"name":"Completat"}]})",
         {"2012=Completat|"}},
        {4, "getOrderReturnProductStatuses",
         R"({"status":"SUCCESS","order_return_product_statuses":[{"status_id":1,"name":"Acceptat"}]})", {"1=Acceptat|"}},
        // Only correction series, whatever the case of their type.
        {5, "getSeries",
         R"({"status":"SUCCESS","series":[{"id":15,"type":"NORMAL","name":"FV","format":"%N"},{"id":16,"type":"correction","name":"FC","format":"FC/%N"},{"id":17,"name":"X"}]})",
         {"16=FC|FC/%N"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Answer(c.Body);
        TPickRows rows;
        EXPECT_TRUE(Lists.ReadList(Token, c.Kind, rows)) << Log.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Rows(rows), c.Rows);
        const TestHttpRequest request = Server.Requests().last();
        EXPECT_EQ(request.Header("X-BLToken"), Token.toUtf8());
        EXPECT_EQ(request.Fields.value(0).Value, QByteArray(c.Method));
    }
    EXPECT_TRUE(Log.Shown.isEmpty());
}

TEST_F(ZevuRavodaListsTest, WhatTheOperatorReadsWhenAPickGivesNothing)
{
    const struct {
        const char* Label;
        QString Token;
        int Kind;
        TestHttpAnswer Answer;
        QString Message;
        TMsgDlgType Type;
    } cases[] = {
        {"no token", QString(), 1, {}, QStringLiteral("Completeaza intai tokenul API (pagina ZevuRavoda)."), mtWarning},
        {"empty list",
         Token,
         1,
         {200, {}, R"({"status":"SUCCESS","price_groups":[]})"},
         QStringLiteral("In contul ZevuRavoda nu exista nimic de ales (Grupa de pret ZevuRavoda)."),
         mtInformation},
        {"list missing",
         Token,
         0,
         {200, {}, R"({"status":"SUCCESS"})"},
         QStringLiteral("In contul ZevuRavoda nu exista nimic de ales (Catalogul ZevuRavoda)."),
         mtInformation},
        {"no correction series",
         Token,
         5,
         {200, {}, R"({"status":"SUCCESS","series":[{"id":15,"type":"NORMAL","name":"FV"}]})"},
         QStringLiteral("In contul ZevuRavoda nu exista nimic de ales (Seria de corectie ZevuRavoda)."),
         mtInformation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const int before = Server.RequestCount();
        if (!c.Token.isEmpty())
            Server.Enqueue(c.Answer);
        TPickRows rows;
        EXPECT_FALSE(Lists.ReadList(c.Token, c.Kind, rows));
        EXPECT_TRUE(rows.isEmpty());
        ASSERT_EQ(Log.Shown.size(), 1);
        EXPECT_EQ(Log.Shown[0].Text, c.Message);
        EXPECT_EQ(Log.Shown[0].Type, c.Type);
        EXPECT_EQ(Log.Shown[0].Buttons.Bits(), TMsgDlgButtons{mbOK}.Bits());
        EXPECT_EQ(Server.RequestCount() - before, c.Token.isEmpty() ? 0 : 1);
        Log.Shown.clear();
    }
}

// Every way the service can fail is said in Romanian, in the editor's words,
// with the technical detail after an empty line; an HTTP status is named.
TEST_F(ZevuRavodaListsTest, EveryFailureOfTheServiceIsSaidInRomanianWithItsDetail)
{
    // The program's formats: the time-out's seconds are written with them.
    TProgramFormats formats;
    const QString at = QStringLiteral("127.0.0.1:%1").arg(QUrl(Server.BaseUrl()).port());
    const struct {
        const char* Label;
        TestHttpAnswer Answer;
        QString Head;
        QString Detail; // the start of the detail
    } cases[] = {
        {"the service refuses",
         {200, {}, R"({"status":"ERROR","error_code":"ERROR_BAD_TOKEN","error_message":"Invalid user token"})"},
         QStringLiteral("ZevuRavoda a raspuns cu eroare:"),
         QStringLiteral("Invalid user token")},
        {"it refuses without a reason",
         {200, {}, R"({"status":"ERROR"})"},
         QStringLiteral("ZevuRavoda a raspuns cu eroare:"),
         QStringLiteral("(raspunsul nu spune ce eroare)")},
        {"HTTP 500",
         {500, {}, "Eroare interna\r\nla linia 2"},
         QStringLiteral("ZevuRavoda a raspuns cu starea HTTP 500 (eroare interna a serverului) in loc de date:"),
         QStringLiteral("Eroare interna la linia 2")},
        {"HTTP 404 without a body",
         {404, {}, ""},
         QStringLiteral("ZevuRavoda a raspuns cu starea HTTP 404 (adresa nu exista) in loc de date:"),
         QString()},
        {"an unnamed status",
         {418, {}, "teapot"},
         QStringLiteral("ZevuRavoda a raspuns cu starea HTTP 418 in loc de date:"),
         QStringLiteral("teapot")},
        {"not JSON",
         {200, {}, "<html>nu</html>"},
         QStringLiteral(
             "ZevuRavoda a trimis un raspuns pe care nu il pot citi (nu este un obiect JSON): adresa nu este "
             "a serviciului sau serviciul nu este compatibil."),
         QStringLiteral("Invalid JSON: ")},
        {"a JSON array",
         {200, {}, "[]"},
         QStringLiteral(
             "ZevuRavoda a trimis un raspuns pe care nu il pot citi (nu este un obiect JSON): adresa nu este "
             "a serviciului sau serviciul nu este compatibil."),
         QStringLiteral("Invalid JSON answer: an object was expected, not array")},
        {"no answer in time",
         {200, {}, R"({"status":"SUCCESS"})", Silent},
         QStringLiteral("ZevuRavoda (%1) nu a raspuns in 0,2 s.").arg(at),
         QStringLiteral("Nu a venit niciun raspuns complet")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Only the silent service meets the short time-out: a refusal or a
        // TLS handshake on a busy machine must never reach it.
        Lists.Timeout = c.Answer.DelayMs == Silent ? 200 : 600000;
        Server.Enqueue(c.Answer);
        TPickRows rows;
        EXPECT_FALSE(Lists.ReadList(Token, 2, rows));
        ASSERT_EQ(Log.Shown.size(), 1);
        const QString text = Log.Shown[0].Text;
        if (c.Detail.isEmpty())
            EXPECT_EQ(text, c.Head);
        else
            EXPECT_TRUE(text.startsWith(c.Head + QStringLiteral("\r\n\r\n") + c.Detail)) << text.toStdString();
        EXPECT_EQ(Log.Shown[0].Type, mtError);
        Log.Shown.clear();
    }

    // The loop's last case may have left the silent service's short
    // time-out: a refusal or a TLS handshake on a busy machine must not meet it.
    Lists.Timeout = 600000;

    // Nothing listens at the address.
    const QString port = QString::number(UnusedLoopbackPort());
    Lists.BaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    TPickRows rows;
    EXPECT_FALSE(Lists.ReadList(Token, 2, rows));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_EQ(Log.Shown[0].Text,
              QStringLiteral("Nu ma pot conecta la ZevuRavoda (127.0.0.1:%1): serverul refuza conexiunea "
                             "(la adresa si portul date nu asculta niciun serviciu).\r\n\r\n"
                             "Connection refused")
                  .arg(port));
    Log.Shown.clear();

    // A server whose certificate is not trusted.
    TestHttpServer https(TestHttpServer::Mode::Https);
    if (https.IsListening()) {
        Lists.BaseUrl = https.BaseUrl();
        EXPECT_FALSE(Lists.ReadList(Token, 2, rows));
        ASSERT_EQ(Log.Shown.size(), 1);
        EXPECT_TRUE(Log.Shown[0].Text.startsWith(
            QStringLiteral(
                "Nu ma pot conecta la ZevuRavoda (127.0.0.1:%1): conexiunea securizata (TLS) nu s-a putut "
                "stabili: certificatul serverului nu este de incredere sau nu este al acestei adrese.\r\n\r\n")
                .arg(QUrl(https.BaseUrl()).port())))
            << Log.Shown[0].Text.toStdString();
        Log.Shown.clear();
    }

    // An address that is not one.
    Lists.BaseUrl = QStringLiteral("ftp://127.0.0.1/");
    EXPECT_FALSE(Lists.ReadList(Token, 2, rows));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral(
        "Cererea catre ZevuRavoda nu poate fi trimisa: adresa serviciului sau datele cererii nu sunt valide.\r\n\r\n")))
        << Log.Shown[0].Text.toStdString();
}

// An answer whose list is something else than a list is not understood:
// the pick stops with an error rather than showing half a list.
TEST_F(ZevuRavodaListsTest, AListThatIsNotAnArrayRaises)
{
    Answer(R"({"status":"SUCCESS","statuses":{"id":1}})");
    TPickRows rows;
    EXPECT_THROW(Lists.ReadList(Token, 2, rows), Exception);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ZevuRavodaListsTest, OverviewListsEverySectionWithItsOwnCall)
{
    Answer(R"({"status":"SUCCESS","inventories":[{"inventory_id":307,"name":"Catalog principal"},{"inventory_id":12345678901,"name":"Unsprezece"},{"inventory_id":123456789012,"name":"Doisprezece"},{"inventory_id":1000000000123,"name":"Arhiva"}]})");
    Answer(R"({"status":"SUCCESS","price_groups":[{"price_group_id":105,"name":"Pret","currency":"RON"},{"price_group_id":106,"name":"Fara moneda"}]})");
    Answer(R"({"status":"SUCCESS","statuses":[]})");
    Answer(R"({"status":"SUCCESS"})");
    QStringList lines;
    ASSERT_TRUE(Lists.Overview(Token, lines));
    const QStringList expected{
        "Cataloage (INVENTORY_ID)",
        "------------------------",
        "  307         Catalog principal",
        // Ids of 12 characters or more keep a blank before the name.
        "  12345678901 Unsprezece",
        "  123456789012 Doisprezece",
        "  1000000000123 Arhiva",
        "",
        "Grupe de pret ([PRETURI])",
        "-------------------------",
        "  105         Pret  (RON)",
        "  106         Fara moneda  ()",
        "",
        "Statusuri comenzi ([STATUS_COMANDA])",
        "------------------------------------",
        "  (nimic)",
        "",
        "Statusuri retururi ([STATUS_RETUR])",
        "-----------------------------------",
        "  (nimic)",
        "",
    };
    EXPECT_EQ(lines, expected);
    QList<QByteArray> methods;
    for (const TestHttpRequest& r : Server.Requests())
        methods << r.Fields.value(0).Value;
    EXPECT_EQ(methods, (QList<QByteArray>{"getInventories", "getInventoryPriceGroups", "getOrderStatusList",
                                          "getOrderReturnStatusList"}));
    EXPECT_TRUE(Log.Shown.isEmpty());
}

// Each failed section says why in its place; the sections after it still run.
TEST_F(ZevuRavodaListsTest, OverviewWritesEachFailureIntoItsSection)
{
    Server.Enqueue({200, {}, R"({"status":"ERROR","error_code":"ERROR_BAD_TOKEN","error_message":"Invalid token"})"});
    Server.Enqueue({500, {}, "Eroare interna"});
    Server.Enqueue({200, {}, "nu e json"});
    Answer(R"({"status":"SUCCESS","statuses":[{"id":2012,"name":"Completat"}]})");
    QStringList lines;
    ASSERT_TRUE(Lists.Overview(Token, lines));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[2], QStringLiteral("  Eroare : ZevuRavoda a raspuns cu eroare: Invalid token"));
    EXPECT_EQ(lines[6],
              QStringLiteral("  Eroare : ZevuRavoda a raspuns cu starea HTTP 500 (eroare interna a serverului) "
                             "in loc de date: Eroare interna"));
    EXPECT_TRUE(
        lines[10].startsWith(QStringLiteral("  Eroare : ZevuRavoda a trimis un raspuns pe care nu il pot citi")))
        << lines[10].toStdString();
    EXPECT_EQ(lines[14], QStringLiteral("  2012        Completat"));
    EXPECT_TRUE(Log.Shown.isEmpty());
}

TEST_F(ZevuRavodaListsTest, OverviewWithoutTokenAsksForIt)
{
    QStringList lines{QStringLiteral("old")};
    EXPECT_FALSE(Lists.Overview(QString(), lines));
    EXPECT_EQ(Log.Texts(), QStringList{QStringLiteral("Completeaza intai tokenul API.")});
    EXPECT_EQ(Log.Shown[0].Type, mtWarning);
    EXPECT_EQ(Server.RequestCount(), 0);
}

// A service that does not answer is given up at the time-out; the
// overview's other calls would wait on the same server, so they are not
// made. A pick that meets no server says so.
TEST_F(ZevuRavodaListsTest, ASilentServiceEndsAtTheTimeOut)
{
    Lists.Timeout = 150;
    Server.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", Silent});
    QStringList lines;
    ASSERT_TRUE(Lists.Overview(Token, lines));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_TRUE(lines[2].startsWith(
        QStringLiteral("  Eroare : ZevuRavoda (127.0.0.1:%1) nu a raspuns in ").arg(QUrl(Server.BaseUrl()).port())))
        << lines[2].toStdString();
    for (int section = 1; section < 4; ++section) {
        EXPECT_EQ(lines[section * 4], TZevuRavodaLists::SectionHead(section)[0]);
        EXPECT_EQ(lines[section * 4 + 2], QStringLiteral("  Necitit : serverul nu a raspuns la cererea de mai sus"));
        EXPECT_EQ(lines[section * 4 + 3], QString());
    }
    EXPECT_EQ(Server.RequestCount(), 1);

    Lists.BaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(UnusedLoopbackPort());
    TPickRows rows;
    EXPECT_FALSE(Lists.ReadList(Token, 0, rows));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral("Nu ma pot conecta la ZevuRavoda")));
}

// Work a timer runs inside another wait (a pick, the overview, a database
// statement, the editor's connection test and ERP pick), on servers gone
// silent: when the wait around it ends for good,
// by its bound or by the operator's Renunt on its notice (also a call on a
// worker's own Renunt, which asks its work to give itself up), the work is
// given up with it and says nothing of its own (no message, no overview, no
// box of the global handler) whichever ended it: the wait's own caller says
// it, once. The same work given up by its own Renunt, with no wait around it,
// says so itself, once.
TEST_F(ZevuRavodaListsTest, WorkGivenUpWithTheWaitAroundItSaysNothingOfItsOwn)
{
    ZQ_REQUIRE_TEST_DB();
    TStateGuard state{CoreState, DataState, PlatformState};
    const auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    PlatformState.MakeDBWait = MakeServedDBWait;
    IsPostgreSQL = true;
    InteractiveMode = true; // the wait's window, with its Renunt
    InstallGlobalExceptionHandler();
    Server.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", Silent});
    // WorkerRenunt: the wait around it is a call on a worker, given up by
    // its own Renunt (which asks the work to give itself up).
    enum class Outer { BoundEnds, RenuntEnds, WorkerRenunt, None };
    enum class Work { Pick, Overview, Statement, ErpTest, ErpPick };
    const struct {
        const char* What;
        Work Inner;
        Outer Around;
    } cases[] = {
        {"a pick, the wait around it at its bound", Work::Pick, Outer::BoundEnds},
        {"a pick, Renunt of the wait around it", Work::Pick, Outer::RenuntEnds},
        {"a pick, Renunt of a call on a worker around it", Work::Pick, Outer::WorkerRenunt},
        {"a pick, its own Renunt", Work::Pick, Outer::None},
        {"the overview, the wait around it at its bound", Work::Overview, Outer::BoundEnds},
        {"the overview, Renunt of the wait around it", Work::Overview, Outer::RenuntEnds},
        {"the overview, Renunt of a call on a worker around it", Work::Overview, Outer::WorkerRenunt},
        {"the overview, its own Renunt", Work::Overview, Outer::None},
        {"a statement, the wait around it at its bound", Work::Statement, Outer::BoundEnds},
        {"a statement, Renunt of the wait around it", Work::Statement, Outer::RenuntEnds},
        {"a statement, Renunt of a call on a worker around it", Work::Statement, Outer::WorkerRenunt},
        {"a statement, its own Renunt", Work::Statement, Outer::None},
        {"the connection test, the wait around it at its bound", Work::ErpTest, Outer::BoundEnds},
        {"the connection test, Renunt of the wait around it", Work::ErpTest, Outer::RenuntEnds},
        {"the connection test, Renunt of a call on a worker around it", Work::ErpTest, Outer::WorkerRenunt},
        {"the connection test, its own Renunt", Work::ErpTest, Outer::None},
        {"an ERP pick, the wait around it at its bound", Work::ErpPick, Outer::BoundEnds},
        {"an ERP pick, Renunt of the wait around it", Work::ErpPick, Outer::RenuntEnds},
        {"an ERP pick, Renunt of a call on a worker around it", Work::ErpPick, Outer::WorkerRenunt},
        {"an ERP pick, its own Renunt", Work::ErpPick, Outer::None},
    };
    const TempExeFolder folder; // the ERP login's built-in password
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Log.Shown.clear();
        // The statement the server goes silent at.
        const QString trigger = c.Inner == Work::ErpTest   ? QStringLiteral("FROM NGEST")
                                : c.Inner == Work::ErpPick ? QStringLiteral("FROM NCATPRET")
                                                           : QStringLiteral("zq_given_up");
        PgProxy proxy({PgProxy::Mode::Silent, trigger});
        ASSERT_NE(proxy.Port(), 0);
        TZevuRavodaSettings settings{QStringLiteral("x.ini")};
        settings.SetItemIndex(QStringLiteral("DBTYPE"), 1);
        settings.SetText(QStringLiteral("DBNAME"), QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
        settings.SetText(QStringLiteral("PG_DBNAME"), TestDb().Database);
        settings.SetText(QStringLiteral("NumeFirma"), QStringLiteral("demo"));
        TErpConnection erp{settings};
        erp.ShowMessageBox = Log.Box();
        TTavrSQLConnection conn;
        SetProxyDbParams(conn, proxy.Port(), TestLogin::Erp);
        conn.SetAdmin(QStringLiteral("DEMO"));
        conn.SkipCreateTemps = true;
        conn.Open();
        std::optional<SilentWorkerCall> worker;
        if (c.Around == Outer::WorkerRenunt)
            worker.emplace();
        const int requests = Server.RequestCount();
        // Every box the global handler opens is noted and closed.
        std::optional<ScriptedAnswers> closer(std::in_place, QStringList());
        QStringList overview;
        bool worked = false, ended = false;
        // The work, as a timer runs it: what it raises goes to the global handler.
        const auto work = [&] {
            const AtScopeEnd end([&] { ended = true; });
            switch (c.Inner) {
            case Work::Pick: {
                TPickRows rows;
                worked = Lists.ReadList(Token, 0, rows);
                break;
            }
            case Work::Overview: worked = Lists.Overview(Token, overview); break;
            case Work::Statement: conn.ExecSQLScalar(QStringLiteral("SELECT 1 AS zq_given_up")); break;
            case Work::ErpTest: erp.TestConnection(); break;
            case Work::ErpPick: {
                TPickRows rows;
                worked = erp.ReadErpList(12, rows);
                break;
            }
            }
        };
        WaitScript script(*clock);
        script.Then(
            [&] {
                const bool reached = c.Inner == Work::Pick || c.Inner == Work::Overview
                                         ? Server.RequestCount() > requests
                                         : proxy.Triggered();
                return reached && CoreState.ServerWaits >= (c.Around == Outer::None ? 1 : 2) &&
                       (!worker || worker->Waiting());
            },
            [&] {
                if (c.Around == Outer::BoundEnds) {
                    clock->Advance(5000);
                } else {
                    clock->Advance(TServerWait::NoticeDelayMs);
                    ASSERT_NE(ProgressWindow(), nullptr);
                    ProgressWindow()->oBtCancel->click();
                }
            });
        const QObject scope;
        QTimer::singleShot(0, &scope, work);
        if (c.Around == Outer::None) {
            QElapsedTimer real;
            real.start();
            while (!ended && real.elapsed() < WaitScript::StuckMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        } else if (worker) {
            worker->RunUntilRenunt();
        } else {
            TServerWait outer(QStringLiteral("Baza de date"), QStringLiteral("Astept serverul..."), true, 5000);
            EXPECT_EQ(outer.Run(), c.Around == Outer::BoundEnds ? TServerWait::TimedOut : TServerWait::Cancelled);
        }
        // What the waits held comes up from the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QStringList boxes = closer->Texts;
        closer.reset();
        EXPECT_TRUE(script.Done());
        ASSERT_TRUE(ended);
        EXPECT_FALSE(worked && c.Around != Outer::None) << "the work went on after the wait around it ended";
        EXPECT_FALSE(conn.Connected() && c.Inner == Work::Statement) << "the statement was not given up";
        // What the operator is told of the work: its message, the handler's
        // box, or the overview it shows.
        QStringList said = Log.Texts() + boxes;
        if (c.Inner == Work::Overview && !overview.isEmpty())
            said << overview.join(QLatin1Char('\n'));
        if (c.Around == Outer::None) {
            ASSERT_EQ(said.size(), 1) << said.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("Ai oprit asteptarea"))) << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// An answer past the bound fails the pick, says so in Romanian and leaves
// the list as it was; the bound comes from ZQ_ZEVURAVODA_MAX_MB.
TEST_F(ZevuRavodaListsTest, AnAnswerPastTheBoundIsRefused)
{
    const struct {
        const char* Given;
        qint64 Bound;
    } bounds[] = {{nullptr, TRestCall::DefaultMaxAnswerBytes},
                  {"2", 2 * 1024 * 1024},
                  {" 16 ", 16 * 1024 * 1024},
                  {"0", TRestCall::DefaultMaxAnswerBytes},
                  {"doi", TRestCall::DefaultMaxAnswerBytes}};
    for (const auto& b : bounds) {
        TEnvVar bound("ZQ_ZEVURAVODA_MAX_MB",
                      b.Given ? std::optional<QString>(QString::fromLatin1(b.Given)) : std::nullopt);
        EXPECT_EQ(DefaultZevuRavodaMaxAnswerBytes(), b.Bound) << (b.Given ? b.Given : "unset");
        EXPECT_EQ(TZevuRavodaLists().MaxAnswerBytes, b.Bound);
    }

    Lists.MaxAnswerBytes = 1024 * 1024;
    Answer("{\"status\":\"SUCCESS\",\"statuses\":[" + QByteArray(2 * 1024 * 1024, ' ') + "]}");
    TPickRows rows{{QStringLiteral("x"), QStringLiteral("ramas")}};
    EXPECT_FALSE(Lists.ReadList(Token, 2, rows));
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_EQ(Log.Shown[0].Text,
              QStringLiteral("ZevuRavoda (127.0.0.1:%1) a trimis un raspuns mai mare de 1 MB: citirea s-a oprit la "
                             "aceasta limita. Adresa nu este a serviciului, sau raspunsul lui este neobisnuit de "
                             "mare.\r\n\r\nRaspunsul are peste 1048576 octeti; citirea s-a oprit la aceasta "
                             "limita")
                  .arg(QUrl(Server.BaseUrl()).port()));
}

} // namespace
