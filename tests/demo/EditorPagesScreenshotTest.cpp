// The editor's five pages as the operator sees them with the demo settings
// and the demo service's overview, in each theme: saved as
// editor_page<N>_<theme>.png among the build's test artifacts for a person
// to look at.
#include "DemoService.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/CoreState.h"
#include "framework/look/TavrTheme.h"
#include "platform/Colors.h"
#include "framework/look/LookState.h"
#include "framework/look/LookStartup.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray DemoSettings()
{
    QFile file(TestSourceFile(QStringLiteral("../tools/demo/ZQZevuRavodaIntf.demo.ini")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll().replace("@DBNAME@", "127.0.0.1:5432").replace("@TOKEN@", "demo-token");
}

TEST(EditorPagesScreenshot, FivePagesInEachTheme)
{
    DemoService service;
    ASSERT_NE(service.Port(), 0);
    TempExeFolder folder;
    folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), DemoSettings());
    for (const char* theme : {"Normal", "Light", "Dark"}) {
        SCOPED_TRACE(theme);
        TStateGuard state{CoreState, LookState};
        const QByteArray before = qgetenv("ZQE_THEME");
        const bool had = qEnvironmentVariableIsSet("ZQE_THEME");
        AtScopeEnd restore([&] {
            if (had)
                qputenv("ZQE_THEME", before);
            else
                qunsetenv("ZQE_THEME");
        });
        qputenv("ZQE_THEME", theme);
        // The look's start-up as the program makes it: the theme, the button pictures.
        InitLookUnit();
        AtScopeEnd done([] { DoneLookUnit(); });
        {
            TFrmZevuRavodaConfig form({folder.File(QStringLiteral("ZQZevuRavodaIntf.ini"))});
            // No person here: the guided tour would wait for one.
            form.StopTourTimer();
            form.ZevuRavodaLists().BaseUrl = service.BaseUrl();
            form.ZevuRavodaLists().Timeout = 10000;
            QStringList shown;
            form.SetShowMessageBox([&](const QString& text, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) {
                shown << text;
                return int(mrOk);
            });
            form.show();
            QApplication::processEvents();
            QWidget* pages = FindControl(&form, QStringLiteral("Pagini"));
            ASSERT_TRUE(pages);
            // Choosing the overview's page builds the later pages, as a user's first click does.
            SetActivePage(pages, 1);
            form.BCitesteBLClick();
            const QString memo = ControlText(FindControlAs<QWidget>(&form, QStringLiteral("MemoBL")));
            EXPECT_TRUE(memo.startsWith(QStringLiteral("Cataloage (INVENTORY_ID)\n"))) << memo.toStdString();
            EXPECT_FALSE(memo.contains(QStringLiteral("Eroare"))) << memo.toStdString();
            for (int page = 0; page < PageCount(pages); ++page) {
                SetActivePage(pages, page);
                QApplication::processEvents();
                const QString file = ArtifactFile(
                    QStringLiteral("editor_page%1_%2.png").arg(page + 1).arg(QString::fromLatin1(theme).toLower()));
                EXPECT_TRUE(form.grab().save(file)) << file.toStdString();
            }
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(form.FModificat());
        }
    }
}

// The digit of each tab (its shortcut, drawn in red) stays readable on the
// darker tabs of each theme: the reddest pixels of a tab's caption, against
// the tab's own colour, have a contrast ratio of at least 4.5, as small text needs.
TEST(EditorPagesScreenshot, TheTabDigitsAreReadableInEachTheme)
{
    TempExeFolder folder;
    folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), DemoSettings());
    for (const char* theme : {"Normal", "Light", "Dark"}) {
        SCOPED_TRACE(theme);
        TStateGuard state{CoreState, LookState};
        const QByteArray before = qgetenv("ZQE_THEME");
        const bool had = qEnvironmentVariableIsSet("ZQE_THEME");
        AtScopeEnd restore([&] {
            if (had)
                qputenv("ZQE_THEME", before);
            else
                qunsetenv("ZQE_THEME");
        });
        qputenv("ZQE_THEME", theme);
        InitLookUnit();
        AtScopeEnd done([] { DoneLookUnit(); });
        TFrmZevuRavodaConfig form({folder.File(QStringLiteral("ZQZevuRavodaIntf.ini"))});
        // No person here: the guided tour would wait for one.
        form.StopTourTimer();
        form.show();
        QApplication::processEvents();
        auto* pages = FindControlAs<TTavrTabCtrl32>(&form, QStringLiteral("Pagini"));
        ASSERT_TRUE(pages);
        const QImage image = pages->grab().toImage();
        for (int tab = 0; tab < pages->PageCount(); ++tab) {
            SCOPED_TRACE(tab);
            const QRect r = pages->TabRect(tab).adjusted(4, 4, -4, -4);
            // The tab's colour: the commonest one. The digit's: of its reddest
            // pixels (not the blends at its edges), the one that stands out most.
            QHash<QRgb, int> counts;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ++counts[image.pixel(x, y)];
            const TColor back = FromQColor(QColor(std::max_element(counts.begin(), counts.end()).key()));
            const auto redness = [](QRgb p) {
                const QColor c(p);
                return c.redF() - qMax(c.greenF(), c.blueF());
            };
            double reddest = 0;
            for (auto it = counts.begin(); it != counts.end(); ++it)
                reddest = qMax(reddest, redness(it.key()));
            double contrast = 0;
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (redness(it.key()) >= 0.8 * reddest)
                    contrast = qMax(contrast, ContrastRatio(FromQColor(QColor(it.key())), back));
            // Lightened for the contrast, the red of a dark tab is a pink.
            ASSERT_GT(reddest, 0.1) << "no red digit on the tab";
            EXPECT_GE(contrast, 4.5);
        }
    }
}

} // namespace
