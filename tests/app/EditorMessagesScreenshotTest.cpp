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
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class EditorMessagesScreenshot : public ::testing::Test {
protected:
    void SetUp() override { InteractiveMode = true; }

    // Shows what Run shows, saves the first dialog as a picture and presses
    // its button named Press; answers the dialog's text.
    QString Shot(const char* name, const char* press, const std::function<void()>& run)
    {
        const QString file = ArtifactFile(QStringLiteral("editor_message_%1.png").arg(name));
        bool saved = false;
        DialogDriver driver([&](TMessageForm* form) {
            saved = form->grab().save(file);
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

TEST_F(EditorMessagesScreenshot, ErpConnectionFailed)
{
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    SetSettings(s, {{"DBTYPE", "1"}, {"NumeFirma", "magazin"}});
    s.SetText(QStringLiteral("DBNAME"), QStringLiteral("127.0.0.1:%1").arg(UnusedLoopbackPort()));
    TErpConnection erp(s);
    const QString text = Shot("erp_connect_failed", "BtnOk", [&] { EXPECT_FALSE(erp.ConnectErp()); });
    EXPECT_TRUE(text.contains(QStringLiteral("Nu ma pot conecta"))) << text.toStdString();
}

} // namespace
