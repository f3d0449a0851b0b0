// The modal browser and the notification viewer without the web layer's
// engine: the start wait ends in the red failure text on the injected
// clock and the form stays closable; "Browser.html" goes in every case; the
// viewer's kinds, its dismiss button and the lower pane's kept height. A
// pane that records what it opens stands where an engine would run.
#include "FormsTestSupport.h"

#include "core/ManualClock.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/forms/ModalBrowser.h"
#include "framework/forms/TavrView.h"
#include "framework/forms/TavrWebPane.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
// A pane whose engine starts when told to.
class TRecordingPane : public TTavrWebPane {
public:
    using TTavrWebPane::TTavrWebPane;
    // Starting is only counted, and EngineStarted stays false until Run is called. A test
    // therefore decides how long a form waits, and can let the wait run out by leaving Run
    // uncalled.
    void Start() override { ++Starts; }
    bool EngineStarted() const override { return Running; }
    void Navigate(const QUrl& Url) override { Opened.append(Url); }
    QUrl Url() const override { return Opened.isEmpty() ? QUrl() : Opened.last(); }
    // Running is set before the signal goes out, so a slot of Started that asks EngineStarted
    // already gets true. The tests check the form straight after this call, so they rely on the
    // slots running inside it.
    void Run()
    {
        Running = true;
        Q_EMIT Started();
    }
    int Starts = 0;
    bool Running = false;
    QList<QUrl> Opened;
};

struct BrowserFormsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    std::shared_ptr<TManualClock> clock = std::make_shared<TManualClock>();
    QList<TRecordingPane*> panes;
    // This runs before the test's body, so a form made there already finds the manual clock and
    // the temporary folder. For whatever runs on that clock, time stands still until a test calls
    // Advance.
    BrowserFormsTest()
    {
        CoreState.TimerClock = clock;
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    }
    // Tests that need an engine call this before they make a form; the others keep the factory as
    // it was. A pane belongs to the parent widget it is given, and the list holds plain pointers,
    // so an entry must not be used once its form is gone. The lambda keeps this, so it must not be
    // called after the fixture ends.
    void WithPanes()
    {
        FormsState.MakeWebPane = [this](QWidget* parent) -> TTavrWebPane* {
            auto* pane = new TRecordingPane(parent);
            panes.append(pane);
            return pane;
        };
    }
    // Closes the modal form shown next with a key or a button.
    static void CloseNext(const std::function<void(QWidget*)>& how)
    {
        // The zero timer fires inside the event loop of the modal form, so CloseNext has to be
        // called before the call that blocks. The function is copied into the timer because
        // CloseNext has returned by then; what it captures by reference must still live. Without
        // an active modal form nothing is called.
        QTimer::singleShot(0, [how] {
            if (QWidget* m = QApplication::activeModalWidget())
                how(m);
        });
    }
};

// The key goes straight to the widget and is handled before sendEvent returns, so neither focus
// nor an active window is needed and the caller can check the outcome on its next line.
void PressEscape(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST_F(BrowserFormsTest, WithoutAnEngineTheWaitEndsInTheRedFailureAndEscapeCloses)
{
    TBrowserFrm form;
    form.URLBuff = QStringLiteral("https://example.invalid/");
    ShowAndWait(&form);
    // The activation handler is called by hand, so the wait is known to have begun before the
    // checks, whatever the window system does about activating the form.
    form.TavrDBEditFormActivate();
    EXPECT_TRUE(form.Waiting());
    EXPECT_EQ(form.PInit->Caption(), BrowserInitText);
    // The wait keeps the event loop going but the form takes no input.
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    QApplication::processEvents();
    EXPECT_TRUE(loopRan);
    // Both ways out are tried during the wait, Escape and then a full click on the close button.
    // The form must still be visible after them.
    PressEscape(&form);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), form.BClose->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), form.BClose->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.BClose, &press);
    QApplication::sendEvent(form.BClose, &release);
    EXPECT_TRUE(form.isVisible());
    // These two steps pin the limit: at 9999 on the clock the first text still stands, and one
    // more, 10000 in all, ends the wait with the failure text.
    clock->Advance(9999);
    EXPECT_EQ(form.PInit->Caption(), BrowserInitText);
    clock->Advance(1);
    EXPECT_FALSE(form.Waiting());
    EXPECT_EQ(form.PInit->Caption(), BrowserFailText);
    // A TColor keeps red in its lowest byte, so 255 is pure red with no green or blue.
    EXPECT_EQ(FromQColor(form.PInit->palette().color(QPalette::WindowText)), TColor(255));
    EXPECT_TRUE(form.PInit->isVisible());
    form.TavrDBEditFormActivate();
    EXPECT_FALSE(form.Waiting()) << "the start happens once per form";

    PressEscape(&form);
    EXPECT_FALSE(form.isVisible());
    // The result is the same 2 that ShowViewFrm answers when the viewer is left with Escape.
    EXPECT_EQ(form.result(), 2);
}

TEST_F(BrowserFormsTest, AStartedEngineOpensTheAddress)
{
    WithPanes();
    TBrowserFrm form;
    form.URLBuff = QStringLiteral("https://example.invalid/pagina");
    ShowAndWait(&form);
    form.TavrDBEditFormActivate();
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes[0]->Starts, 1);
    panes[0]->Run();
    EXPECT_FALSE(form.Waiting());
    EXPECT_FALSE(form.PInit->isVisible());
    EXPECT_EQ(panes[0]->Opened, QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/pagina"))});
    // Twice the limit of 10000 goes by. The label is hidden by now, so its caption is what is
    // checked: a wait still running after the start would have replaced it with the failure text.
    clock->Advance(20000);
    EXPECT_EQ(form.PInit->Caption(), BrowserInitText) << "no failure after a start";
}

TEST_F(BrowserFormsTest, ShowModalBrowserDeletesBrowserHtmlEvenWhenNothingLoaded)
{
    // The first round has a page on disk that must be gone afterwards; the second starts without
    // one, so removing a missing file must do no harm.
    for (bool page : {true, false}) {
        const QString file = exe.File(QStringLiteral("Browser.html"));
        if (page) {
            // The file object closes at the end of this block, so the page is written out and no
            // longer held open when the browser comes to delete it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
        QString caption;
        // This runs while ShowModalBrowser blocks. The wait is started and then run out, since a
        // form that is still waiting ignores Escape and the call below would not return.
        CloseNext([&caption, this](QWidget* m) {
            if (auto* f = qobject_cast<TBrowserFrm*>(m)) {
                caption = f->Caption();
                f->TavrDBEditFormActivate();
            }
            // Escape counts once the engine's wait is over.
            clock->Advance(10000);
            PressEscape(m);
        });
        ShowModalBrowser(QStringLiteral("Fisiere"), QStringLiteral("https://example.invalid/"));
        EXPECT_EQ(caption, QStringLiteral("Fisiere"));
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(BrowserFormsTest, ViewerKindsShowTheirParts)
{
    WithPanes();
    FormsState.MakerPortalUrl = QStringLiteral("https://portal.invalid/");
    struct Case {
        int Kind;
        bool OkShown, PaneShown, BlinkShown;
        const char* AddressShown;
        const char* Opened;
    };
    // Kind 1 opens the portal's address with status_efactura.html added, not the form's own URL.
    // Kind 3 opens the URL itself in the pane and leaves the address label empty. Kinds 0 and 2
    // open nothing, and only kind 2 offers the dismiss button.
    const Case cases[] = {
        {0, false, false, true, "https://a.invalid/", ""},
        {1, false, true, true, "https://a.invalid/", "https://portal.invalid/status_efactura.html"},
        {2, true, false, true, "https://a.invalid/", ""},
        {3, false, true, false, "", "https://a.invalid/"},
    };
    for (const Case& c : cases) {
        // Cleared for each round so that the size check below counts the panes of this form alone;
        // a pane is made even for the kinds that keep it hidden.
        panes.clear();
        TTavrViewFrm form;
        form.Mesaj = QStringLiteral("Mesaj %1").arg(c.Kind);
        form.URL = QStringLiteral("https://a.invalid/");
        form.TipNotificare = c.Kind;
        ShowAndWait(&form);
        EXPECT_EQ(form.POk->isVisible(), c.OkShown) << c.Kind;
        EXPECT_EQ(form.PNotificari->isVisible(), c.PaneShown) << c.Kind;
        // isVisible is false for a widget inside a hidden parent, so the table's own flag is
        // joined with the pane's. Kind 0 gives true and false, hence hidden; kind 1 is the one
        // case where both hold.
        EXPECT_EQ(form.PBlink->isVisible(), c.BlinkShown && c.PaneShown) << c.Kind;
        EXPECT_EQ(form.LUrl->text(), QLatin1String(c.AddressShown)) << c.Kind;
        EXPECT_EQ(form.InfoText->toPlainText(), QStringLiteral("Mesaj %1").arg(c.Kind));
        ASSERT_EQ(panes.size(), 1);
        EXPECT_EQ(panes[0]->Url().toString(), QLatin1String(c.Opened)) << c.Kind;
        form.close();
    }
}

// What the desktop was asked to open: the offscreen desktop opens nothing
// and says so, naming the address, once for each opening.
QStringList DesktopOpenings;
// A message handler is a plain function pointer and cannot capture, so the messages go to a list
// outside the test. Those without "openUrl" are dropped while it is installed.
void NoteOpening(QtMsgType, const QMessageLogContext&, const QString& Message)
{
    if (Message.contains(QLatin1String("openUrl")))
        DesktopOpenings << Message;
}

// A click on the address opens it once in the desktop's browser: the shown
// form also filters the whole application, and the click used to reach its
// filter twice, opening the address a second time.
TEST_F(BrowserFormsTest, AClickOnTheAddressOpensItOnce)
{
    WithPanes();
    TTavrViewFrm form;
    form.URL = QStringLiteral("https://a.invalid/noutati");
    form.TipNotificare = 2;
    ShowAndWait(&form);
    ASSERT_EQ(form.LUrl->text(), form.URL);
    DesktopOpenings.clear();
    const QtMessageHandler before = qInstallMessageHandler(NoteOpening);
    Input::Click(form.LUrl, Qt::LeftButton, form.LUrl->rect().center());
    // The former handler is put back before the assertion, because a failing ASSERT leaves the
    // test at once and would keep this one installed for later tests.
    qInstallMessageHandler(before);
    ASSERT_EQ(DesktopOpenings.size(), 1) << DesktopOpenings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(DesktopOpenings[0].contains(QLatin1String("https://a.invalid/noutati")))
        << DesktopOpenings[0].toStdString();
}

TEST_F(BrowserFormsTest, ShowViewFrmAnswersWithTheButtonPressed)
{
    const struct {
        int Kind;
        bool Dismiss;
        int Result;
    } cases[] = {{2, true, 1}, {2, false, 2}, {0, false, 2}};
    for (const auto& c : cases) {
        bool okShown = false;
        QString headline, dismiss;
        CloseNext([&, c](QWidget* m) {
            auto* f = qobject_cast<TTavrViewFrm*>(m);
            okShown = f && f->POk->isVisible();
            dismiss = f ? f->BOK->Caption() : QString();
            headline = f ? f->LabelURL->text() : QString();
            // If the modal form is not the viewer, Escape is still sent so that ShowViewFrm can
            // return; the checks below then fail instead of the test hanging.
            if (f && c.Dismiss)
                f->BOK->click();
            else
                PressEscape(m);
        });
        EXPECT_EQ(ShowViewFrm(QString(), QStringLiteral("Atentie"), QString(), c.Kind, 0), c.Result);
        EXPECT_EQ(okShown, c.Kind == 2);
        EXPECT_EQ(dismiss, QStringLiteral("Ignora#atentionarea"));
        EXPECT_EQ(headline, QStringLiteral("~Atentie"));
    }
}

// The viewer filters its link itself and watches the whole application as
// every shown form does: a right press on the link is one right click.
TEST_F(BrowserFormsTest, ARightPressOnTheViewersLinkIsOneRightClick)
{
    TTavrViewFrm form;
    form.URL = QStringLiteral("https://a.invalid/");
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    ASSERT_TRUE(form.LUrl->isVisible());
    RightClickCounter clicks;
    form.installEventFilter(&clicks);
    // The press is sent to the window, not to the link, so its position is given in the form's
    // coordinates. This takes it through Qt's own dispatch and the event filters on the way, where
    // a doubled click would arise.
    const QPointF at = form.LUrl->mapTo(&form, QPointF(form.LUrl->rect().center()));
    QMouseEvent press(QEvent::MouseButtonPress, at, form.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.windowHandle(), &press);
    QApplication::processEvents();
    EXPECT_EQ(clicks.Count, 1);
}

// While the engine starts the browser takes no input of its own; once it
// has started, a key reaches OnKeyDown and a right press is a right click,
// each once.
TEST_F(BrowserFormsTest, AfterTheWaitTheBrowsersKeysAndRightPressesReachItOnce)
{
    WithPanes();
    TBrowserFrm form;
    form.URLBuff = QStringLiteral("https://example.invalid/");
    int keys = 0;
    form.OnKeyDown = [&](QKeyEvent* e, int&) { keys += e->key() == Qt::Key_F5; };
    RightClickCounter clicks;
    form.installEventFilter(&clicks);
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    form.TavrDBEditFormActivate();
    ASSERT_TRUE(form.Waiting());
    form.BClose->setFocus();
    // The same input is sent before and after the start, with both counters set to zero first. F5
    // is pressed and released, yet one key is expected, since OnKeyDown must answer the press
    // alone.
    const auto input = [&] {
        keys = clicks.Count = 0;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(form.windowHandle(), &key);
        }
        const QPointF at = form.PTitle->mapTo(&form, QPointF(form.PTitle->rect().center()));
        QMouseEvent press(QEvent::MouseButtonPress, at, form.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form.windowHandle(), &press);
        QApplication::processEvents();
    };
    input();
    EXPECT_EQ(keys, 0) << "while waiting";
    EXPECT_EQ(clicks.Count, 0) << "while waiting";
    panes[0]->Run();
    ASSERT_FALSE(form.Waiting());
    ASSERT_TRUE(form.isVisible());
    input();
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(clicks.Count, 1);
}

TEST_F(BrowserFormsTest, AnEmptyMessageKeepsTheDesignedText)
{
    TTavrViewFrm form;
    form.Versiune = QStringLiteral("2026.12,1/3 beta");
    ShowAndWait(&form);
    EXPECT_EQ(
        form.InfoText->toPlainText(),
        QStringLiteral("Pentru a vizualiza modificarile din versiunea curenta puteti accesa link-ul de mai sus."));
    // The label stops before the space, giving 2026.12,1/3, while the field itself is rewritten:
    // the comma goes, the slash becomes an underscore and " beta" stays, giving 2026.121_3 beta.
    EXPECT_TRUE(form.LVer->text().endsWith(QStringLiteral(" 2026.12,1/3")));
    EXPECT_EQ(form.Versiune, QStringLiteral("2026.121_3 beta"));
}

TEST_F(BrowserFormsTest, TheLowerPanesHeightIsKeptBetweenShows)
{
    WithPanes();
    int kept = 0;
    {
        // The first form lives in its own block and is destroyed before the second is made, so the
        // height must have been kept outside the form.
        TTavrViewFrm form;
        form.TipNotificare = 3;
        form.URL = QStringLiteral("https://a.invalid/");
        ShowAndWait(&form);
        const int total = form.Split->sizes()[0] + form.Split->sizes()[1];
        // The two sizes add up to the former total, so the splitter has no need to scale them. The
        // height is then read from the pane itself, not taken to be 200.
        form.Split->setSizes({total - 200, 200});
        kept = form.PNotificari->height();
        EXPECT_NE(kept, 156);
        form.close();
    }
    TTavrViewFrm again;
    again.TipNotificare = 3;
    ShowAndWait(&again);
    EXPECT_EQ(again.PNotificari->height(), kept);
}

TEST_F(BrowserFormsTest, ScreenshotsOfTheViewer)
{
    ImageSource = std::make_unique<TTavrImageSource>();
    ImageSource->Loaded();
    WithPanes();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // The scope is declared before the form and so outlives it; the form is built, shown,
        // pictured and destroyed under one theme.
        TThemeModeScope scope(mode);
        TTavrViewFrm form;
        form.Mesaj = QStringLiteral("Versiunea 2026.12 aduce:\n- facturi electronice trimise automat\n"
                                    "- rapoarte noi de stocuri");
        form.URL = QStringLiteral("https://portal.invalid/versiune");
        form.LabelURL->setText(QStringLiteral("~Noutati in versiunea curenta"));
        form.TipNotificare = 2;
        ShowAndWait(&form);
        const QString name = ThemeModeName(mode).toLower();
        ASSERT_TRUE(form.grab().save(ArtifactFile(QStringLiteral("periphery_viewer_%1.png").arg(name))));
        // The caption and the "[0]" read on the bar, the buttons show.
        const TTitleInk ink = TitleInk(form);
        // These are the usual WCAG contrast ratios: 4.5 to 1 for text, 3 to 1 for the buttons,
        // which count as graphics.
        EXPECT_GE(ink.Caption, 4.5) << name.toStdString();
        EXPECT_GE(ink.Info, 4.5) << name.toStdString();
        EXPECT_GE(ink.Buttons, 3.0) << name.toStdString();
        form.close();
    }
    // The recording pane made here is not told to run, so advancing the clock by 10000 brings up
    // the failure text for the picture.
    TBrowserFrm browser;
    ShowAndWait(&browser);
    browser.TavrDBEditFormActivate();
    clock->Advance(10000);
    ASSERT_TRUE(browser.grab().save(ArtifactFile(QStringLiteral("periphery_browser_failed.png"))));
}
} // namespace
