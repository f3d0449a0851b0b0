// Every window the editor shows, and every window of the framework it
// shows, as the operator reads it in the Normal, Light and Dark themes: each
// message of the connection, the picks, the save and the exit in the real
// message dialog, the wait window of a server and the framework's progress
// window, the pick-list and the overview. Every text of each window (its
// title, its lines, its buttons' captions, its check box) reads at 4.5:1 at
// least against what it stands on, measured on the window's picture, which
// is saved as editor_read_<window>_<theme>.png in the build's test artifacts.
#include "EditorOpening.h"
#include "PickDriver.h"
#include "ReadabilitySupport.h"
#include "SettingsTestSupport.h"
#include "core/ManualClock.h"
#include "core/ScriptedAnswers.h"
#include "forms/FormsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers each message window the code opens with the buttons in turn
// (Answers: the shot's name and the button), saving and measuring each as
// editor_read_<name>_<theme>.png first; a window beyond the list is
// measured and closed.
struct TMessagesRead : ScriptedAnswers {
    TMessagesRead(const QString& Theme, const QList<QPair<QString, QString>>& Answers)
        : ScriptedAnswers(Buttons(Answers))
    {
        OnShown = [Theme, Answers](TMessageForm* Form, int Index) {
            const QString name = Index < Answers.size() ? Answers[Index].first : QStringLiteral("unexpected");
            EXPECT_GE(ExpectWindowReads(Form, QStringLiteral("editor_read_%1_%2.png").arg(name, Theme)), 3)
                << name.toStdString();
        };
    }
    static QStringList Buttons(const QList<QPair<QString, QString>>& Answers)
    {
        QStringList buttons;
        for (const auto& a : Answers)
            buttons << a.second;
        return buttons;
    }
};

const QByteArray Statuses = R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"},{"id":1053,"name":"Anulat"}]})";

class EditorWindowsRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        // The search form keeps the list's layout in the current folder.
        SetCurrentFolder(Folder.Path());
        CoreState.TimerClock = Clock;
    }
    void TearDown() override { Form.reset(); }

    // Body runs on the editor's window opened in each theme, as after a
    // start in it, on a settings file with the page 1 settings of
    // Settings; every message goes to the real message dialog.
    void InEachTheme(const QByteArray& Settings, const std::function<void(const QString& Theme)>& Body)
    {
        ForEachTheme(
            [&](const QString& Theme) {
                Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"),
                             "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n" + Settings);
                Form = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")), {.Service = &Server});
                Body(Theme.toLower());
            },
            [this] { Form.reset(); });
    }
    QWidget* C(const QString& Name)
    {
        QWidget* control = FindControlAs<QWidget>(Form.get(), Name);
        EXPECT_NE(control, nullptr) << Name.toStdString();
        return control;
    }
    void Click(const char* Name) { ClickControl(C(QLatin1String(Name))); }
    // Clicks the button; During runs inside the wait it starts, after the
    // events the call posted.
    void ClickAndWait(const char* Name, const std::function<void()>& During)
    {
        QTimer::singleShot(1, During);
        Click(Name);
    }

    TStateGuard State{CoreState};
    TempExeFolder Folder;
    TestHttpServer Server;
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    std::unique_ptr<TFrmZevuRavodaConfig> Form;
};

// The editor's messages of each kind, each through the button or the close
// that brings it: the warning that page 1 is not filled in, a failed
// connection (an error with the server's words after a blank line), the
// service's refusal (an error), an empty list (information), the save's
// question with the problems (a warning with Da and Nu), its success
// (information) and the exit's question (a confirmation with three buttons).
TEST_F(EditorWindowsRead, EveryMessageOfTheEditorReadsInEachTheme)
{
    const QByteArray settings =
        QStringLiteral("DBTYPE=1\r\nDBNAME=127.0.0.1:%1\r\n").arg(UnusedLoopbackPort()).toUtf8();
    InEachTheme(settings, [&](const QString& theme) {
        TMessagesRead read(theme, {{QStringLiteral("erp_first"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("erp_connect_failed"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("service_error"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("nothing_to_choose"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("save_question"), QStringLiteral("BtnDa")},
                                   {QStringLiteral("saved"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("exit_question"), QStringLiteral("BtnRenunt")}});
        Click("BTestBD"); // no company yet
        SetControlText(C(QStringLiteral("ENumeFirma")), QStringLiteral("magazin"));
        Click("BTestBD");
        Server.Enqueue({200, {}, R"({"status":"ERROR","error_message":"Token invalid"})"});
        Click("BAlegeNOUA");
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","statuses":[]})"});
        Click("BAlegeNOUA");
        Click("BSalveaza");
        SetControlText(C(QStringLiteral("EPG_DBNAME")), QStringLiteral("zqe"));
        EXPECT_FALSE(Form->close());
        ASSERT_EQ(read.Titles.size(), 7) << read.Texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(read.Titles, (QStringList{"Atentie !", "Eroare !", "Eroare !", "Informatie :", "Atentie !",
                                            "Informatie :", "Confirma :"}));
        // The server's words stand apart from the Romanian head.
        EXPECT_TRUE(read.Texts[1].startsWith(QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\r")))
            << read.Texts[1].toStdString();
    });
}

// The wait window of a silent service, past its first second, with its
// Renunt; the message that then says the wait was given up (information,
// not an error); the wait window of a database server that takes the
// connection and says nothing, past its first second, and the error when
// the server then drops it; and the framework's progress window of a long
// loop, with its gauge, its count and Renunt.
TEST_F(EditorWindowsRead, TheWaitAndProgressWindowsReadInEachTheme)
{
    // Takes the request and answers in ten minutes of real time: never, here.
    Server.SetDefaultAnswer({200, {}, R"({"status":"SUCCESS"})", 600000});
    // A database server that takes the connection and never answers, one
    // for each theme (closed, it drops the connection it held).
    std::optional<SilentServer> database(std::in_place);
    const auto settingsOf = [&database] {
        return QStringLiteral("DBTYPE=1\r\nDBNAME=127.0.0.1:%1\r\nPG_DBNAME=zqe\r\nNumeFirma=magazin\r\n")
            .arg(database->Port())
            .toUtf8();
    };
    QByteArray settings = settingsOf();
    InEachTheme(settings, [&](const QString& theme) {
        const int port = database->Port();
        TMessagesRead read(theme, {{QStringLiteral("pick_given_up"), QStringLiteral("BtnOk")},
                                   {QStringLiteral("erp_dropped"), QStringLiteral("BtnOk")}});
        int measured = 0;
        ClickAndWait("BAlegeNOUA", [&] {
            Clock->Advance(TServerWait::NoticeDelayMs);
            TTavrProgres* window = ProgressWindow();
            ASSERT_NE(window, nullptr);
            measured = ExpectWindowReads(window, QStringLiteral("editor_read_wait_%1.png").arg(theme));
            Input::Click(window->oBtCancel, Qt::LeftButton, window->oBtCancel->rect().center());
        });
        EXPECT_EQ(measured, 3) << "the caption, the notice and Renunt";
        ASSERT_EQ(read.Titles.size(), 1);
        EXPECT_EQ(read.Titles[0], QStringLiteral("Informatie :"));
        EXPECT_TRUE(read.Texts[0].startsWith(QStringLiteral("Ai oprit asteptarea"))) << read.Texts[0].toStdString();

        // The connection's wait, with its Renunt; here it ends when the
        // server, closed, drops the connection it held.
        QString notice;
        measured = 0;
        QTimer connecting;
        QObject::connect(&connecting, &QTimer::timeout, [&] {
            if (!ServerWaiting())
                return;
            connecting.stop();
            Clock->Advance(TServerWait::NoticeDelayMs);
            TTavrProgres* window = ProgressWindow();
            ASSERT_NE(window, nullptr);
            notice = window->Mesaj->text();
            measured = ExpectWindowReads(window, QStringLiteral("editor_read_connect_wait_%1.png").arg(theme));
            database.reset();
        });
        connecting.start(5);
        Click("BTestBD");
        connecting.stop();
        EXPECT_EQ(notice,
                  QStringLiteral("Conectare la serverul 127.0.0.1:%1 (se asteapta cel mult 10 secunde)...").arg(port));
        EXPECT_EQ(measured, 3) << "the caption, the notice and Renunt";
        ASSERT_EQ(read.Titles.size(), 2) << read.Texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(read.Titles[1], QStringLiteral("Eroare !"));
        // A drop, not a failed TLS negotiation: the settings ask no TLS of their own.
        EXPECT_TRUE(read.Texts[1].contains(QStringLiteral(
            "Serverul 127.0.0.1:%1 a primit conexiunea, apoi a inchis-o inainte sa se deschida sesiunea").arg(port)))
            << read.Texts[1].toStdString();
        EXPECT_FALSE(read.Texts[1].contains(QLatin1String("TLS"))) << read.Texts[1].toStdString();
        database.emplace();
        settings = settingsOf();

        InitProgress(Form.get(), nullptr, nullptr, QStringLiteral("Traducere"), true);
        StartProgress(QStringLiteral("Se traduc formele"), 0, 10, QStringLiteral(" "));
        StepProgress(QStringLiteral("Forma ZevuRavodaConfig"));
        ASSERT_NE(ProgressWindow(), nullptr);
        EXPECT_EQ(ExpectWindowReads(ProgressWindow(), QStringLiteral("editor_read_progress_%1.png").arg(theme)), 3);
        DoneProgress();
    });
}

// The pick-list as it opens: its caption, its titles "Denumire", "Cod" and
// "Detalii", its rows and what its bar says; and the overview of the
// account on the second page.
TEST_F(EditorWindowsRead, ThePickListAndTheOverviewReadInEachTheme)
{
    InEachTheme({}, [&](const QString& theme) {
        Server.Enqueue({200, {}, Statuses});
        {
            PickDriver driver;
            driver.OnShown = [&](TTavrSForm* form) {
                EXPECT_GE(ExpectWindowReads(form, QStringLiteral("editor_read_pick_%1.png").arg(theme)), 2);
                TTavrDBSearchGrid* grid = form->Grid;
                const QImage shot = grid->viewport()->grab().toImage();
                // Every title; the rows' ids and names (the rows have no detail).
                for (TColumn* c : grid->Columns()) {
                    const int last = c->FieldName() == QLatin1String("DETALII") ? 0 : 2;
                    for (int row = 0; row <= last; ++row) {
                        const QRect cell =
                            grid->CellRect(grid->DataToRawColumn(c->Index()), row).adjusted(2, 2, -3, -3);
                        EXPECT_GE(InkContrast(shot, cell), 4.5) << c->FieldName().toStdString() << " row " << row;
                    }
                }
            };
            Click("BAlegeNOUA");
            EXPECT_EQ(driver.Shown, 1);
        }
        SetActivePage(C(QStringLiteral("Pagini")), 1);
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","inventories":[{"inventory_id":307,"name":"Magazin"}]})"});
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","price_groups":[]})"});
        Server.Enqueue({200, {}, Statuses});
        Server.Enqueue({200, {}, R"({"status":"ERROR","error_message":"Fara drept"})"});
        Click("BCitesteBL");
        auto* memo = qobject_cast<QPlainTextEdit*>(C(QStringLiteral("MemoBL")));
        ASSERT_NE(memo, nullptr);
        QApplication::processEvents();
        const QImage shot = memo->viewport()->grab().toImage();
        EXPECT_TRUE(shot.save(ArtifactFile(QStringLiteral("editor_read_overview_%1.png").arg(theme))));
        const int lines = memo->blockCount();
        EXPECT_GE(lines, 16);
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
            const QRect at = memo->cursorRect(QTextCursor(b));
            if (b.text().trimmed().isEmpty() || !shot.rect().contains(at.topLeft()))
                continue;
            const QRect line(0, at.top(), shot.width(), at.height());
            EXPECT_GE(InkContrast(shot, line), 4.5) << b.text().toStdString();
        }
    });
}

} // namespace
