// The browser on Qt WebEngine: where the engine starts on this platform, a
// local page opens in the modal browser; where it cannot, the browser ends
// its wait with the red failure text and stays closable.
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/ModalBrowser.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/webview/TavrWebEngine.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

TEST(WebEngineBrowser, OpensALocalPageOrReportsThatTheEngineDidNotStart)
{
    TStateGuard state{CoreState, FormsState, LookState};
    // Chromium refuses its sandbox to a process running as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TempExeFolder exe;
    const QString page = exe.File(QStringLiteral("pagina.html"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Pagina locala</title></head><body>ZQ</body></html>");
    }
    InitWebViewUnit();
    TBrowserFrm form;
    form.URLBuff = QUrl::fromLocalFile(page).toString();
    form.show();
    form.TavrDBEditFormActivate();
    auto* pane = qobject_cast<TTavrWebEnginePane*>(form.WebBrowser);
    ASSERT_NE(pane, nullptr);

    // The page's title, or the end of the start wait, whichever comes first.
    QEventLoop loop;
    QObject::connect(pane->View(), &QWebEngineView::titleChanged, &loop, [&loop](const QString& title) {
        if (title == QLatin1String("Pagina locala"))
            loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!form.Waiting() && !pane->EngineStarted())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();

    ::testing::Test::RecordProperty("EngineStarted", pane->EngineStarted() ? "yes" : "no");
    if (pane->EngineStarted()) {
        EXPECT_FALSE(form.PInit->isVisible());
        EXPECT_EQ(pane->View()->title(), QStringLiteral("Pagina locala"));
        EXPECT_EQ(pane->Url(), QUrl::fromLocalFile(page));
    } else {
        EXPECT_EQ(form.PInit->Caption(), BrowserFailText);
        EXPECT_TRUE(form.PInit->isVisible());
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
}
