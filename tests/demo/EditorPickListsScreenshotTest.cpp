// Every pick-list of the editor, and a message over its window, as the
// operator sees them in each theme: the ERP lists over the test database,
// the ZevuRavoda lists from the demo service. Each list is saved as
// editor_picklist_<key>_<theme>.png and the message over the window as
// editor_message_over_window_<theme>.png among the build's test artifacts
// for a person to look at. Each list opens on its current value, in the
// source's order, and Escape leaves it without changing anything.
#include "DemoService.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/PickDriver.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "core/DialogDriver.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrHolder.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QByteArray Settings()
{
    const TestDbAddress db = TestDb();
    return "[Configurari]\r\nDBTYPE=1\r\nDBNAME=" + (db.Host + QLatin1Char(':') + db.Port).toUtf8() +
           "\r\nPG_DBNAME=" + db.Database.toUtf8() +
           "\r\nNumeFirma=demo\r\nCodSubunitate=3\r\nGestiune=1;2\r\nSimbolCont=\r\nGestiuneRetur=2\r\n"
           "Token_ZevuRavoda=demo-token\r\nINVENTORY_ID=307\r\nNOUA=1051\r\nCOMPLETAT=\r\nPRODUS_ACCEPTAT=\r\n"
           "CORECTIE=\r\n[PRETURI]\r\n105=DT\r\n";
}

// The look as the program starts it in a theme, undone at the end.
class ThemeScope {
public:
    explicit ThemeScope(const char* Theme)
        : FHad(qEnvironmentVariableIsSet("ZQE_THEME")), FBefore(qgetenv("ZQE_THEME"))
    {
        qputenv("ZQE_THEME", Theme);
        InitLookUnit();
    }
    ~ThemeScope()
    {
        DoneLookUnit();
        if (FHad)
            qputenv("ZQE_THEME", FBefore);
        else
            qunsetenv("ZQE_THEME");
    }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    TStateGuard FState{CoreState, LookState};
    bool FHad;
    QByteArray FBefore;
};

TEST(EditorPickListsScreenshot, EveryListAndAMessageInEachTheme)
{
    ZQ_REQUIRE_TEST_DB();
    DemoService service;
    ASSERT_NE(service.Port(), 0);
    TempExeFolder folder;
    folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), Settings());
    // The pick-lists keep their layout in the current folder.
    SetCurrentFolder(folder.Path());
    AtScopeEnd noFolder([] { SetCurrentFolder(QString()); });
    // Key of the "..." button, the list's first row and the row it opens on.
    const struct {
        const char* Key;
        const char* First;
        const char* OpensOn;
    } lists[] = {
        {"CodSubunitate", "2", "3"}, {"Gestiune", "1", "2"},    {"SimbolCont", "", ""},
        {"GestiuneRetur", "", "2"},  {"INVENTORY_ID", "", "307"}, {"NOUA", "", "1051"},
        {"COMPLETAT", "", ""},       {"PRODUS_ACCEPTAT", "", ""}, {"CORECTIE", "", ""},
    };
    for (const char* theme : {"Normal", "Light", "Dark"}) {
        SCOPED_TRACE(theme);
        const QString suffix = QString::fromLatin1(theme).toLower();
        ThemeScope look(theme);
        // The search form keeps its column widths under the config prefix: a
        // private one, so no layout of an earlier run or test stands in.
        ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
        TFrmZevuRavodaConfig form({folder.File(QStringLiteral("ZQZevuRavodaIntf.ini"))});
        // No person here: the guided tour would wait for one.
        form.StopTourTimer();
        form.ZevuRavodaLists().BaseUrl = service.BaseUrl();
        form.ZevuRavodaLists().Timeout = 10000;
        form.show();
        form.EnsurePagesBuilt();
        QApplication::processEvents();
        for (const auto& l : lists) {
            SCOPED_TRACE(l.Key);
            const QString key = QLatin1String(l.Key);
            QWidget* edit = FindControl(&form, QStringLiteral("E") + key);
            ASSERT_TRUE(edit);
            const QString before = ControlText(edit);
            PickDriver driver;
            driver.Screenshot = ArtifactFile(QStringLiteral("editor_picklist_%1_%2.png").arg(key.toLower(), suffix));
            ClickControl(FindControl(&form, QStringLiteral("BAlege") + key));
            ASSERT_EQ(driver.Shown, 1);
            ASSERT_FALSE(driver.Rows.isEmpty());
            if (*l.First) {
                EXPECT_TRUE(driver.Rows.first().startsWith(QLatin1String(l.First) + QLatin1Char('=')))
                    << driver.Rows.first().toStdString();
            }
            if (*l.OpensOn) {
                EXPECT_EQ(driver.Current, QLatin1String(l.OpensOn));
            }
            EXPECT_TRUE(driver.CurrentInView);
            EXPECT_EQ(driver.CodAlignment, taRightJustify);
            EXPECT_TRUE(driver.CodFits);
            EXPECT_TRUE(driver.OutsideBar.isEmpty()) << driver.OutsideBar.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(driver.LeftWithEscape);
            EXPECT_EQ(ControlText(edit), before);
        }
        // The two lists of the price grid: the group of a new row, the category of a row.
        auto* grid = FindControlAs<TTavrDBGrid>(&form, QStringLiteral("GPreturi"));
        ASSERT_TRUE(grid);
        for (const char* cell : {"grupa", "simbol"}) {
            SCOPED_TRACE(cell);
            PickDriver driver;
            driver.Screenshot = ArtifactFile(QStringLiteral("editor_picklist_%1_%2.png").arg(QLatin1String(cell), suffix));
            if (QLatin1String(cell) == QLatin1String("grupa"))
                ClickControl(FindControl(&form, QStringLiteral("BAdaugaPret")));
            else {
                grid->SetSelectedIndex(1);
                form.GPreturiEditButtonClick();
            }
            ASSERT_EQ(driver.Shown, 1);
            EXPECT_TRUE(driver.CurrentInView);
            EXPECT_TRUE(driver.LeftWithEscape);
        }
        EXPECT_FALSE(form.FModificat());

        // A message over the window: where the operator sees it, at the window's centre.
        QImage shot;
        QRect dialog;
        DialogDriver answer([&](TMessageForm* message) {
            dialog = message->frameGeometry();
            shot = form.grab().toImage();
            QPainter p(&shot);
            p.drawPixmap(dialog.topLeft() - form.frameGeometry().topLeft(), message->grab());
            QTimer::singleShot(0, message->BtnOk, &QPushButton::click);
        });
        ClickControl(FindControl(&form, QStringLiteral("BTestBD")));
        ASSERT_EQ(answer.Shown(), 1);
        EXPECT_TRUE(answer.Text.startsWith(QStringLiteral("Conexiunea la baza de date ZQE functioneaza"))) << answer.Text.toStdString();
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog)) << dialog.x() << "," << dialog.y();
        EXPECT_TRUE(form.frameGeometry().contains(dialog));
        EXPECT_TRUE(shot.save(ArtifactFile(QStringLiteral("editor_message_over_window_%1.png").arg(suffix))));
    }
}

} // namespace
