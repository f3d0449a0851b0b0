// The editor's waits for its servers, met in its window on a clock the test
// advances: the ERP database gone silent after the login ("Testeaza
// conexiunea", the "..." of its lists), and the ZevuRavoda service gone
// silent (a "..." of its lists, "Citeste din ZevuRavoda"). In every wait the window is served (a
// resize lays it out), typing reaches no edit, a close of the window, a
// change of theme and the end of the session are held back and asked again
// once the call returned (never inside the wait), the notice names the
// server and the bound, and input still queued when Renunt ends the wait is
// dropped, not delivered (a key into an edit, a click on "Salveaza").
// Servers that answer far too much, drip their answer or answer another
// shape, and texts the wire cannot carry, are said in words.
#include "EditorOpening.h"
#include "SettingsTestSupport.h"
#include "core/ManualClock.h"
#include "core/PostedClick.h"
#include "core/ScriptedAnswers.h"
#include "core/WaitScript.h"
#include "forms/FormsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ErpConnection.h"
#include "app/MessageBox.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "support/EnvVar.h"
#include "support/PgProxy.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Counts the events of a type an object receives.
class EventCount : public QObject {
public:
    EventCount(QObject* Target, QEvent::Type Type) : FType(Type) { Target->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Count += Event->type() == FType;
        return false;
    }

private:
    QEvent::Type FType;
};

class EditorServerWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        ASSERT_TRUE(Service.IsListening()) << Service.ErrorString().toStdString();
        CoreState.TimerClock = Clock;
        QObject::connect(&Served, &QTimer::timeout, [this] { ++Ticks; });
        Served.start(0);
    }
    void TearDown() override
    {
        Served.stop();
        Form.reset();
    }

    // The editor on settings whose database is at Port.
    void Open(int Port, const QByteArray& Firma = "demo")
    {
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"),
                     TestDbSettings(Port, Firma) + "Token_ZevuRavoda=tok-1\r\n");
        Form = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")), {.Log = &Log, .Tour = true});
    }
    QWidget* Control(const char* Name) { return FindControl(Form.get(), QLatin1String(Name)); }
    QString ServiceWhere() const { return QStringLiteral("127.0.0.1:%1").arg(Service.Port()); }

    TStateGuard State{CoreState};
    TestHttpServer Service;
    TEnvVar Url{"ZQ_ZEVURAVODA_URL", Service.BaseUrl()};
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    TempExeFolder Folder; // no password file: the built-in password
    TMessageLog Log;
    std::unique_ptr<TFrmZevuRavodaConfig> Form;
    QTimer Served;
    int Ticks = 0;
};

TEST_F(EditorServerWait, EveryWaitHoldsTheWindowsRequestsAndDropsItsInput)
{
    const struct {
        const char* What;
        const char* Button;
        bool Database; // else the ZevuRavoda service
        QString Trigger;
        const char* Failure; // the message's head; none for the overview, which writes its memo
    } cases[] = {
        {"the connection test, silent after the login", "BTestBD", true, QStringLiteral("SEARCH_PATH"),
         "Nu ma pot conecta la baza de date ZQE:\r\n\r\n"},
        {"the connection test, silent at its count", "BTestBD", true, QStringLiteral("COUNT(*) FROM NGEST"),
         "M-am conectat la baza de date, dar nu pot citi din firma demo:\r\n\r\n"},
        {"the warehouses' list, silent after the login", "BAlegeGestiune", true, QStringLiteral("SEARCH_PATH"),
         "Nu ma pot conecta la baza de date ZQE:\r\n\r\n"},
        {"the warehouses' list, silent at its statement", "BAlegeGestiune", true, QStringLiteral("FROM NGEST"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
        {"the sub-units' list, silent at its statement", "BAlegeCodSubunitate", true, QStringLiteral("FROM NSUBUNIT"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
        {"the accounting types' list, silent at its statement", "BAlegeSimbolCont", true, QStringLiteral("FROM IOART"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
        {"a ZevuRavoda pick list, silent", "BAlegeINVENTORY_ID", false, QString(), ""},
        {"the ZevuRavoda overview, silent", "BCitesteBL", false, QString(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PgProxy proxy({PgProxy::Mode::Silent, c.Trigger});
        ASSERT_NE(proxy.Port(), 0);
        Service.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", 600000}); // never, here
        const int requests = Service.RequestCount();
        Open(proxy.Port());
        if (!Activate(Form.get()))
            GTEST_SKIP() << "the platform does not activate windows";
        QWidget* interval = Control("EIntervalUpdate");
        SetControlText(interval, QStringLiteral("5")); // the close asks whether to save
        QWidget* token = Control("EToken_ZevuRavoda");
        QWindow* window = Form->windowHandle();
        const EventCount themes(window, QEvent::ThemeChange);
        const QString where = c.Database ? QStringLiteral("127.0.0.1:%1").arg(proxy.Port()) : ServiceWhere();
        const QString notice =
            c.Database
                ? QStringLiteral("Astept raspunsul serverului de baze de date %1, cel mult 120 secunde...").arg(where)
                : QStringLiteral("Astept raspunsul de la ZevuRavoda (%1), cel mult 120 secunde...").arg(where);
        const int width = Form->width();
        const int panel = Control("PJos")->width();
        bool closed = true, ended = true;
        int shownInWait = -1, themesInWait = -1, panelInWait = 0;
        QString shownNotice;

        WaitScript script(*Clock);
        script.Then(
            [&] { return ServerWaiting() && (c.Database ? proxy.Triggered() : Service.RequestCount() > requests); },
            [&] {
                Input::Key(token, Qt::Key_X, QStringLiteral("x"));
                Form->resize(width + 40, Form->height());
                closed = window->close();
                QCoreApplication::postEvent(window, new QEvent(QEvent::ThemeChange));
                // The end of the session, as the window system sends it.
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
                ended = quit.isAccepted();
                Clock->Advance(1000);
                shownNotice = ProgressWindow() ? ProgressWindow()->Mesaj->text() : QString();
            });
        script.Then(
            [&] { return Control("PJos")->width() != panel; },
            [&] {
                panelInWait = Control("PJos")->width();
                shownInWait = int(Log.Shown.size());
                themesInWait = themes.Count;
                // Queued as Renunt ends the wait: delivered, they would act
                // inside the call.
                QCoreApplication::postEvent(
                    token, new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
                PostClick(Control("BSalveaza"));
                ProgressWindow()->oBtCancel->click();
            });
        // The failure's message; then the two questions, held back, answered Renunt.
        Log.Answers = c.Failure ? QList<int>{mrOk, mrCancel, mrCancel} : QList<int>{mrCancel, mrCancel};
        ClickControl(Control(c.Button));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(shownNotice, notice);
        EXPECT_FALSE(closed) << "the close went through inside the wait";
        EXPECT_FALSE(ended) << "the session ended inside the wait";
        EXPECT_EQ(shownInWait, 0) << "a window opened inside the wait";
        EXPECT_EQ(themesInWait, 0);
        EXPECT_EQ(panelInWait, panel + 40) << "the window was not laid out in the wait";
        EXPECT_EQ(ControlText(token), QStringLiteral("tok-1"));
        const QString stopped =
            c.Database ? QStringLiteral("Ai oprit asteptarea raspunsului de la serverul %1.").arg(where)
                       : QStringLiteral("Ai oprit asteptarea raspunsului de la ZevuRavoda (%1).").arg(where);
        if (c.Failure) {
            ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(Log.Shown[0].Text.startsWith(QLatin1String(c.Failure) + stopped))
                << Log.Shown[0].Text.toStdString();
            // A cancel the operator chose is not an error.
            EXPECT_EQ(Log.Shown[0].Type, mtInformation);
        } else {
            EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(ControlText(Control("MemoBL")).contains(stopped));
        }
        // What was held is asked now, from the event loop: the close and the
        // session's end each ask whether to save; the theme's change comes.
        const qsizetype before = Log.Shown.size();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(Log.Shown.size(), before + 2) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        for (qsizetype i = before; i < Log.Shown.size(); ++i)
            EXPECT_EQ(Log.Shown[i].Text, QStringLiteral("Ai modificat setarile. Le salvezi?"));
        EXPECT_EQ(themes.Count, 1);
        EXPECT_TRUE(Form->isVisible());
        EXPECT_EQ(ControlText(token), QStringLiteral("tok-1"));
        EXPECT_EQ(ProgressWindow(), nullptr);
        Log.Shown.clear();
        Form.reset();
    }
}

// The window closed during a wait that Renunt then ends, with the editor's
// own message boxes: the call's message (the operator's cancel) comes up
// first, and the close asks whether to save only once that message was
// read, never over it (a close that ends the program would take it away
// unread). Answered Renunt, the window stays; answered Nu, it closes.
TEST_F(EditorServerWait, AWindowClosedDuringAWaitAsksOnlyOnceTheCallsMessageWasRead)
{
    for (const char* answer : {"BtnRenunt", "BtnNu"}) {
        SCOPED_TRACE(answer);
        PgProxy proxy({PgProxy::Mode::Silent, QStringLiteral("COUNT(*) FROM NGEST")});
        ASSERT_NE(proxy.Port(), 0);
        Open(proxy.Port());
        Form->SetShowMessageBox(::ShowMessageBox);
        SetControlText(Control("EIntervalUpdate"), QStringLiteral("5")); // the close asks whether to save
        QWindow* window = Form->windowHandle();
        ScriptedAnswers boxes({QStringLiteral("BtnOk"), QLatin1String(answer)});
        QList<bool> over; // each box opened over another still open
        boxes.OnShown = [&](TMessageForm* Box, int) {
            bool another = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                another = another || (w != Box && qobject_cast<TMessageForm*>(w) && w->isVisible());
            over << another;
        };
        WaitScript script(*Clock);
        script.Then([&] { return ServerWaiting() && proxy.Triggered(); },
                    [&] {
                        window->close();
                        Clock->Advance(TServerWait::NoticeDelayMs);
                        ASSERT_NE(ProgressWindow(), nullptr);
                        ProgressWindow()->oBtCancel->click();
                    });
        ClickControl(Control("BTestBD"));
        EXPECT_TRUE(script.Done());
        // (A question that never comes fails the test, far past any load.)
        for (int turn = 0; boxes.Texts.size() < 2 && turn < 2000; ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(boxes.Texts.size(), 2) << boxes.Texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("Ai oprit asteptarea"))) << boxes.Texts[0].toStdString();
        EXPECT_EQ(boxes.Texts[1], QStringLiteral("Ai modificat setarile. Le salvezi?"));
        EXPECT_EQ(over, (QList<bool>{false, false})) << "the close's question opened over the call's message";
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(Form->isVisible(), QLatin1String(answer) == QLatin1String("BtnRenunt"));
        Form.reset();
    }
}

// Each statement of the editor on a database that goes silent, left to its
// bound: the operator reads one message, in Romanian, that names the server
// and the 120 s and says the session was closed; the time-out is never said
// as a cancel, nor twice (once by the editor and once more by the handler of
// errors the statement ended its session with).
TEST_F(EditorServerWait, ADatabaseSilentPastItsBoundIsSaidOnceInRomanian)
{
    const struct {
        const char* What;
        const char* Button;
        QString Trigger;
        const char* Failure; // the message's head
    } cases[] = {
        {"the connection test, silent after the login", "BTestBD", QStringLiteral("SEARCH_PATH"),
         "Nu ma pot conecta la baza de date ZQE:\r\n\r\n"},
        {"the connection test, silent at its count", "BTestBD", QStringLiteral("COUNT(*) FROM NGEST"),
         "M-am conectat la baza de date, dar nu pot citi din firma demo:\r\n\r\n"},
        {"the warehouses' list, silent after the login", "BAlegeGestiune", QStringLiteral("SEARCH_PATH"),
         "Nu ma pot conecta la baza de date ZQE:\r\n\r\n"},
        {"the warehouses' list", "BAlegeGestiune", QStringLiteral("FROM NGEST"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
        {"the sub-units' list", "BAlegeCodSubunitate", QStringLiteral("FROM NSUBUNIT"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
        {"the accounting types' list", "BAlegeSimbolCont", QStringLiteral("FROM IOART"),
         "Eroare la citirea din baza de date ZQE:\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PgProxy proxy({PgProxy::Mode::Silent, c.Trigger});
        ASSERT_NE(proxy.Port(), 0);
        Open(proxy.Port());
        const QString where = QStringLiteral("127.0.0.1:%1").arg(proxy.Port());
        const qint64 start = Clock->Now();
        WaitScript script(*Clock);
        script.Then([&] { return ServerWaiting() && proxy.Triggered(); }, [&] { Clock->Advance(120 * 1000); });
        Log.Answers = {mrOk};
        ClickControl(Control(c.Button));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Clock->Now() - start, 120 * 1000);
        ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        const QString text = Log.Shown[0].Text;
        EXPECT_TRUE(text.startsWith(QLatin1String(c.Failure) +
                                    QStringLiteral("Serverul %1 nu a raspuns in 120 secunde").arg(where)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Serverul PostgreSQL %1 nu a raspuns in 120 secunde; cererea a fost "
                                                 "anulata si sesiunea inchisa.")
                                      .arg(where)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Ai oprit"))) << text.toStdString();
        EXPECT_NE(Log.Shown[0].Type, mtInformation);
        EXPECT_EQ(ProgressWindow(), nullptr);
        Log.Shown.clear();
        Form.reset();
    }
}

// A database that answers the count and the lists with a gigabyte: the
// reading stops at the editor's bound of 16 MB, a little past it on the
// wire, and the operator reads why.
// Renunt in the wait for the connect itself (a server that takes the
// connection and never answers), from the connection test and from a list
// of the database: a cancel the operator chose, said as information.
TEST_F(EditorServerWait, RenuntAtTheConnectIsSaidAsInformation)
{
    for (const char* button : {"BTestBD", "BAlegeGestiune"}) {
        SCOPED_TRACE(button);
        const SilentServer silent;
        Open(silent.Port());
        WaitScript script(*Clock);
        script.Then([] { return ServerWaiting(); },
                    [&] {
                        Clock->Advance(1000);
                        ASSERT_NE(ProgressWindow(), nullptr);
                        ProgressWindow()->oBtCancel->click();
                    });
        Log.Answers = {mrOk};
        ClickControl(Control(button));
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Log.Shown[0].Text.startsWith(
            QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\n\r\nAi oprit conectarea la serverul "
                           "127.0.0.1:%1 inainte sa raspunda.")
                .arg(silent.Port())))
            << Log.Shown[0].Text.toStdString();
        EXPECT_EQ(Log.Shown[0].Type, mtInformation);
        Log.Shown.clear();
        Form.reset();
    }
}

TEST_F(EditorServerWait, AHugeDatabaseAnswerIsRefusedAtItsBound)
{
    for (const char* button : {"BTestBD", "BAlegeGestiune"}) {
        SCOPED_TRACE(button);
        PgProxy proxy({PgProxy::Mode::Huge, QStringLiteral("NGEST"), 1, 50, 256 * 1024});
        Open(proxy.Port());
        ClickControl(Control(button));
        ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Log.Shown[0].Text.contains(
            QStringLiteral("Serverul 127.0.0.1:%1 a trimis un raspuns mai mare de %2 MB: citirea s-a oprit la aceasta "
                           "limita.")
                .arg(proxy.Port())
                .arg(ErpMaxAnswerMB)))
            << Log.Shown[0].Text.toStdString();
        EXPECT_LT(proxy.BytesSentAfter(), qint64(ErpMaxAnswerMB + 48) << 20);
        Log.Shown.clear();
        Form.reset();
    }
}

// A server that answers the count and the warehouses with one column of
// text: said in words, never as the program's inner error.
TEST_F(EditorServerWait, AnAnswerOfAnotherShapeIsSaidInWords)
{
    const struct {
        const char* Button;
        QString Expected;
    } cases[] = {
        {"BTestBD", QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma demo:\r\n\r\nServerul a "
                                   "raspuns la numararea gestiunilor cu altceva decat un numar.")},
        {"BAlegeGestiune", QStringLiteral("Eroare la citirea din baza de date ZQE:\r\n\r\nServerul a raspuns la lista "
                                          "\"Gestiunea ZQE\" cu alte coloane decat cele cerute (a trimis 1 coloane: "
                                          "?column?; lipseste SIMBOL).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        PgProxy proxy({PgProxy::Mode::Shape, QStringLiteral("NGEST")});
        Open(proxy.Port());
        ClickControl(Control(c.Button));
        ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Log.Shown[0].Text.startsWith(c.Expected)) << Log.Shown[0].Text.toStdString();
        for (const char* inner : {"vector", "range", "index"})
            EXPECT_FALSE(Log.Shown[0].Text.contains(QLatin1String(inner))) << Log.Shown[0].Text.toStdString();
        Log.Shown.clear();
        Form.reset();
    }
}

// A server or firewall that breaks the link after the login, at the
// session's set-up, the count or a list: said in Romanian, never as the
// client library's bare words.
TEST_F(EditorServerWait, ALinkBrokenAfterTheLoginIsSaidInRomanian)
{
    const struct {
        const char* Button;
        QString Trigger;
        QString Head;
    } cases[] = {
        {"BTestBD", QStringLiteral("SEARCH_PATH"), QStringLiteral("Nu ma pot conecta la baza de date ZQE:")},
        {"BTestBD", QStringLiteral("FROM NGEST"),
         QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma demo:")},
        {"BAlegeGestiune", QStringLiteral("FROM NGEST"), QStringLiteral("Eroare la citirea din baza de date ZQE:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Trigger.toStdString() + " " + c.Button);
        PgProxy proxy({PgProxy::Mode::Close, c.Trigger});
        ASSERT_NE(proxy.Port(), 0);
        Open(proxy.Port());
        ClickControl(Control(c.Button));
        EXPECT_TRUE(proxy.Triggered());
        ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Log.Shown[0].Text.startsWith(
            c.Head + QStringLiteral("\r\n\r\nLegatura cu serverul PostgreSQL s-a intrerupt (serverul sau reteaua "
                                    "au inchis-o): ")))
            << Log.Shown[0].Text.toStdString();
        Log.Shown.clear();
        Form.reset();
    }
}

// A database that drips the count's answer a byte at a time: the window is
// served all along, and the count, once whole, is shown.
TEST_F(EditorServerWait, ADrippingDatabaseKeepsTheWindowServed)
{
    PgProxy proxy({PgProxy::Mode::Drip, QStringLiteral("NGEST"), 1, 5});
    Open(proxy.Port());
    ClickControl(Control("BTestBD"));
    ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Log.Shown[0].Text,
              QStringLiteral("Conexiunea la baza de date ZQE functioneaza.\r\n\r\nFirma demo : 5 gestiuni."));
    EXPECT_GT(proxy.BytesSentAfter(), 20);
    EXPECT_GT(Ticks, proxy.BytesSentAfter() / 4);
}

// Texts the database link cannot carry, or settings it cannot use, are
// refused in Romanian: a NUL in the company's name, a misspelt SSLMODE.
TEST_F(EditorServerWait, UnusableSettingsAreRefusedInRomanian)
{
    const int port = TestDb().Port.toInt();
    Open(port, QByteArray("de\0mo", 5));
    ClickControl(Control("BTestBD"));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\n\r\nUn text "
                                                            "trimis serverului PostgreSQL contine caracterul NUL")))
        << Log.Shown[0].Text.toStdString();
    Log.Shown.clear();
    Form.reset();

    Folder.Write(QStringLiteral("DBParams.ini"), "[POSTGRESQL]\r\nSSLMODE=requre\r\n");
    Open(port);
    ClickControl(Control("BTestBD"));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\n\r\nModul de "
                                                            "criptare SSLMode \"requre\" nu exista: se asteapta unul "
                                                            "din disable, allow, prefer, require, verify-ca, "
                                                            "verify-full.")))
        << Log.Shown[0].Text.toStdString();
}

// A ZevuRavoda answer of a gigabyte in chunks is stopped at the bound from
// the network side: a little past 8 MB is sent, the window is served, and
// the overview says why.
TEST_F(EditorServerWait, AChunkedServiceAnswerStopsAtItsBound)
{
    auto made = std::make_shared<std::atomic<qint64>>(0);
    TestHttpAnswer chunked;
    chunked.Raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    chunked.Stream = [made](qint64 Made) {
        *made = Made;
        if (Made >= (qint64(1) << 30))
            return QByteArray("0\r\n\r\n");
        return QByteArray("8000\r\n") + QByteArray(0x8000, ' ') + "\r\n";
    };
    Service.SetDefaultAnswer(chunked);
    Open(TestDb().Port.toInt());
    ClickControl(Control("BCitesteBL"));
    EXPECT_TRUE(
        ControlText(Control("MemoBL"))
            .contains(QStringLiteral("ZevuRavoda (%1) a trimis un raspuns mai mare de 8 MB").arg(ServiceWhere())))
        << ControlText(Control("MemoBL")).toStdString();
    EXPECT_LT(made->load(), qint64(24) << 20);
    EXPECT_GT(Ticks, 8) << "the window was not served while the answer came";
    EXPECT_TRUE(Log.Shown.isEmpty());
}

// A ZevuRavoda answer dripped a byte at a time keeps the window served, and
// is read once whole.
TEST_F(EditorServerWait, ADrippingServiceKeepsTheWindowServed)
{
    const QByteArray body = R"({"status":"SUCCESS","inventories":[]})";
    TestHttpAnswer drip;
    drip.Raw = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    drip.Stream = [body](qint64 Made) { return Made < body.size() ? body.mid(Made, 1) : QByteArray(); };
    drip.StreamIntervalMs = 5;
    Service.Enqueue(drip);
    Service.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})"});
    Open(TestDb().Port.toInt());
    ClickControl(Control("BCitesteBL"));
    EXPECT_FALSE(ControlText(Control("MemoBL")).contains(QStringLiteral("Eroare")))
        << ControlText(Control("MemoBL")).toStdString();
    EXPECT_GT(Ticks, body.size() / 4);
}

// Renunt on a call, then the same call again: the second ends by its own
// cause and says it, once. A Renunt before never silences the next call: a
// server gone (or a service refusing) is said as an error, the same silent
// server given up again is said again as the operator's cancel.
TEST_F(EditorServerWait, ACallAfterARenuntSaysItsOwnEnd)
{
    enum class Next { Refused, RenuntAgain };
    const struct {
        const char* What;
        const char* Button;
        bool Database; // else the ZevuRavoda service
        QString Trigger;
        Next Then;
    } cases[] = {
        {"the connection test, then the server gone", "BTestBD", true, QStringLiteral("COUNT(*) FROM NGEST"),
         Next::Refused},
        {"the connection test, then Renunt again", "BTestBD", true, QStringLiteral("COUNT(*) FROM NGEST"),
         Next::RenuntAgain},
        {"the warehouses' list, then the server gone", "BAlegeGestiune", true, QStringLiteral("FROM NGEST"),
         Next::Refused},
        {"the warehouses' list, then Renunt again", "BAlegeGestiune", true, QStringLiteral("FROM NGEST"),
         Next::RenuntAgain},
        {"a ZevuRavoda pick list, then the service refusing", "BAlegeINVENTORY_ID", false, QString(), Next::Refused},
        {"a ZevuRavoda pick list, then Renunt again", "BAlegeINVENTORY_ID", false, QString(), Next::RenuntAgain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto proxy = std::make_unique<PgProxy>(PgProxy::Behaviour{PgProxy::Mode::Silent, c.Trigger});
        ASSERT_NE(proxy->Port(), 0);
        const int port = proxy->Port();
        Service.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", 600000}); // never, here
        Open(port);
        // Each call: once it waits, the notice shows and Renunt ends it.
        const auto renunt = [&](const std::function<bool()>& Reached) {
            auto script = std::make_unique<WaitScript>(*Clock);
            script->Then([&, Reached] { return ServerWaiting() && Reached(); },
                         [&] {
                             Clock->Advance(TServerWait::NoticeDelayMs);
                             ASSERT_NE(ProgressWindow(), nullptr);
                             ProgressWindow()->oBtCancel->click();
                         });
            return script;
        };
        const auto sayOnce = [&](TMsgDlgType Type, const QString& Holds) {
            ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(Log.Shown[0].Type, Type) << Log.Shown[0].Text.toStdString();
            EXPECT_TRUE(Log.Shown[0].Text.contains(Holds)) << Log.Shown[0].Text.toStdString();
            Log.Shown.clear();
        };
        int requests = Service.RequestCount();
        {
            const auto script = renunt([&] { return c.Database ? proxy->Triggered() : Service.RequestCount() > requests; });
            Log.Answers = {mrOk};
            ClickControl(Control(c.Button));
            EXPECT_TRUE(script->Done());
        }
        sayOnce(mtInformation, QStringLiteral("Ai oprit"));
        requests = Service.RequestCount();
        if (c.Then == Next::Refused) {
            if (c.Database)
                proxy.reset(); // nothing listens at its port now
            else
                Service.SetDefaultAnswer({401, {}, R"({"status":"ERROR","message":"Token invalid"})"});
            Log.Answers = {mrOk};
            ClickControl(Control(c.Button));
            ASSERT_EQ(Log.Shown.size(), 1) << Log.Texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(Log.Shown[0].Type, mtError) << Log.Shown[0].Text.toStdString();
            EXPECT_FALSE(Log.Shown[0].Text.contains(QStringLiteral("Ai oprit"))) << Log.Shown[0].Text.toStdString();
            if (c.Database) {
                EXPECT_TRUE(Log.Shown[0].Text.contains(
                    QStringLiteral("Serverul 127.0.0.1:%1 nu poate fi contactat").arg(port)))
                    << Log.Shown[0].Text.toStdString();
            }
            Log.Shown.clear();
        } else {
            // The connect or the statement, whichever waits: both Renunt.
            const auto script = renunt([&] { return c.Database || Service.RequestCount() > requests; });
            Log.Answers = {mrOk};
            ClickControl(Control(c.Button));
            EXPECT_TRUE(script->Done());
            sayOnce(mtInformation, QStringLiteral("Ai oprit"));
        }
        EXPECT_EQ(ProgressWindow(), nullptr);
        Form.reset();
    }
}

} // namespace
