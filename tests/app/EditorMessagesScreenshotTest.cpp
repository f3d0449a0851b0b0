// The editor's longest messages as the operator reads them in the message
// dialog: the save question with its list of problems, the refused save of
// a read-only file and the failed ERP connection with the server's own text.
// Each dialog is saved as editor_message_<name>.png in the build's test
// artifacts for a person to look at, then answered.
#include "SettingsTestSupport.h"
#include "app/ErpConnection.h"
#include "core/DialogDriver.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "look/LookTestSupport.h"
#include "platform/Colors.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class EditorMessagesScreenshot : public ::testing::Test {
protected:
    void SetUp() override { InteractiveMode = true; }

    // Shows what Run shows, saves the first dialog as a picture and presses
    // its button named Press; answers the dialog's text.
    QString Shot(const char* name, const char* press, const std::function<void()>& run,
                 const std::function<void(TMessageForm*)>& look = {})
    {
        const QString file = ArtifactFile(QStringLiteral("editor_message_%1.png").arg(name));
        bool saved = false;
        DialogDriver driver([&](TMessageForm* form) {
            saved = form->grab().save(file);
            if (look)
                look(form);
            QTimer::singleShot(0, form->findChild<QPushButton*>(QLatin1String(press)), &QPushButton::click);
        });
        run();
        EXPECT_GE(driver.Shown(), 1) << name;
        EXPECT_TRUE(saved) << file.toStdString();
        return driver.Text;
    }

    TStateGuard State{CoreState};
    TempExeFolder Folder;
};

TEST_F(EditorMessagesScreenshot, SaveQuestionAndRefusedSave)
{
    TZevuRavodaSettings s(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")));
    s.LoadSettings();
    SetSettings(s, {{"DBNAME", "srv"}, {"NumeFirma", "demo"}, {"Gestiune", "1"}, {"INVENTORY_ID", "x"},
                    {"OraUpdatePret", "07:30;25:00"}, {"NOUA", "5"}, {"PRELUATA", "5"}, {"COMPLETAT", "9"},
                    {"DataInceputComenzi", "31.09.2024"}});
    SetPrices(s, {{"105", "DET"}, {"", "ENG"}});
    bool answer = true;
    const QString question = Shot("save_question", "BtnNu", [&] { answer = s.SaveSettings(); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(question.contains(QStringLiteral("Salvezi totusi?")));

    SetSettings(s, {{"Token_ZevuRavoda", "tok"}, {"INVENTORY_ID", "307"}, {"OraUpdatePret", ""},
                    {"PreluareComenzi", "N"}});
    SetPrices(s, {{"105", "DET"}});
    QFile(s.FFisier()).open(QIODevice::WriteOnly);
    QFile::setPermissions(s.FFisier(), QFile::ReadOwner);
    const QString refused = Shot("save_refused", "BtnOk", [&] { answer = s.SaveSettings(); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(refused.contains(QStringLiteral("doar pentru citire")));
}

// The head, what to do and the server's words: each a paragraph of its own,
// parted by a blank line, as the editor wrote them.
TEST_F(EditorMessagesScreenshot, ErpConnectionFailed)
{
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    SetSettings(s, {{"DBTYPE", "1"}, {"NumeFirma", "magazin"}});
    s.SetText(QStringLiteral("DBNAME"), QStringLiteral("127.0.0.1:%1").arg(UnusedLoopbackPort()));
    TErpConnection erp(s);
    QString shown;
    const QString text = Shot("erp_connect_failed", "BtnOk", [&] { EXPECT_FALSE(erp.ConnectErp()); },
                              [&](TMessageForm* form) { shown = form->MsgLAbel->text(); });
    EXPECT_TRUE(text.contains(QStringLiteral("Nu ma pot conecta"))) << text.toStdString();
    const QStringList paragraphs = shown.split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3) << shown.toStdString();
    EXPECT_EQ(paragraphs[0], QStringLiteral("Nu ma pot conecta la baza de date ZQE:"));
    EXPECT_TRUE(paragraphs[1].startsWith(QStringLiteral("Serverul 127.0.0.1:"))) << paragraphs[1].toStdString();
    EXPECT_FALSE(paragraphs[2].isEmpty());
}

// A company whose schema the login may not use, as the connection test
// says it: the head, the advice and the server's words in three
// paragraphs, the server's words without the program's own statement and
// the caret under it.
TEST_F(EditorMessagesScreenshot, ACompanyWithoutRightsInThreeParagraphs)
{
    ZQ_REQUIRE_TEST_DB();
    TestDbAdmin(QStringLiteral("CREATE SCHEMA zq_fara_drept_ecran; "
                               "CREATE TABLE zq_fara_drept_ecran.ngest (codgest integer, den_gest text)"));
    const AtScopeEnd drop([] { TestDbAdmin(QStringLiteral("DROP SCHEMA zq_fara_drept_ecran CASCADE")); });
    const TestDbAddress db = TestDb();
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    s.SetItemIndex(QStringLiteral("DBTYPE"), 1);
    s.SetText(QStringLiteral("DBNAME"), db.Host + QLatin1Char(':') + db.Port);
    s.SetText(QStringLiteral("PG_DBNAME"), db.Database);
    s.SetText(QStringLiteral("NumeFirma"), QStringLiteral("zq_fara_drept_ecran"));
    TErpConnection erp(s);
    QString shown;
    Shot("no_schema_right", "BtnOk", [&] { erp.TestConnection(); },
         [&](TMessageForm* form) { shown = form->MsgLAbel->text(); });
    const QStringList paragraphs = shown.split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3) << shown.toStdString();
    EXPECT_EQ(paragraphs[0], QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma "
                                            "zq_fara_drept_ecran:"));
    EXPECT_TRUE(paragraphs[1].startsWith(QStringLiteral("Utilizatorul "))) << paragraphs[1].toStdString();
    EXPECT_EQ(paragraphs[2], QStringLiteral("ERROR:  relation \"ngest\" does not exist"));
}

// A message follows the theme: the Light theme's light colours, the designed
// dark look in Normal and Dark, and in each the lines of its text start under
// each other. Each is saved as editor_message_service_<theme>.png.
TEST_F(EditorMessagesScreenshot, AMessageInEachTheme)
{
    const QString text =
        QStringLiteral("Nu ma pot conecta la ZevuRavoda (127.0.0.1:9): serverul refuza conexiunea (la adresa si "
                       "portul date nu asculta niciun serviciu).\r\n\r\nConnection refused");
    for (const char* theme : {"Normal", "Light", "Dark"}) {
        SCOPED_TRACE(theme);
        TStateGuard look{CoreState, LookState};
        TEnvVar mode("ZQE_THEME", QLatin1String(theme));
        InitLookUnit();
        AtScopeEnd done([] { DoneLookUnit(); });
        InteractiveMode = true;
        Qt::Alignment alignment;
        TColor body = clNone, bar = clNone;
        const QByteArray name = "service_" + QByteArray(theme).toLower();
        Shot(
            name.constData(), "BtnOk",
            [&] { TavrMessageDlg(text, QString(), mtError, 0, TMsgDlgButtons{mbOK}, mbOK, 0, false); },
            [&](TMessageForm* form) {
                const QImage image = form->grab().toImage();
                alignment = form->MsgLAbel->alignment();
                // Beside the icon, and left of the buttons.
                body = FromQColor(image.pixelColor(form->PBaza->mapTo(form, QPoint(4, 4))));
                bar = FromQColor(image.pixelColor(form->pBottomBorder->mapTo(form, QPoint(4, 4))));
            });
        EXPECT_TRUE(alignment & Qt::AlignLeft);
        const bool light = QLatin1String(theme) == QLatin1String("Light");
        EXPECT_EQ(body, light ? TColor(0x00F3F3F3) : TColor(0x002B2B2B));
        EXPECT_EQ(bar, light ? TColor(0x00E5E5E5) : TColor(0x00202020));
    }
}

} // namespace
