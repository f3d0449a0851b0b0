// The main window: its strip's hit codes per kind, clicks decided on the
// release, the client gradient, the child cascade, the Control shortcuts
// and the start-up files.
#include "FormsTestSupport.h"
#include "core/DialogDriver.h"
#include "framework/controls/TavrMenuTabCtrl.h"
#include "framework/core/CoreState.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/forms/ChartExport.h"
#include "framework/forms/ChartPrintPrev.h"
#include "framework/forms/TavrMainTitleBar.h"
#include "framework/forms/TavrMessageForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTransparentPanel.h"
#include "look/LookTestSupport.h"
#include "framework/look/Panel.h"
#include "platform/Application.h"
#include "platform/ControlColors.h"
#include "platform/PlatformState.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <gtest/gtest.h>

namespace {
// A host whose status bar and button panel are its own.
class THostWnd : public TTavrMainWnd {
public:
    explicit THostWnd(TTavrModuleKind kind, bool statusBar = true)
    {
        SetKind(kind);
        setGeometry(100, 100, 800, 400);
        if (statusBar) {
            Bar = new TPanel(this);
            Bar->setGeometry(1, 360, 798, 38);
        }
        Quick = new TPanel(this);
        Quick->setGeometry(1, 47, 798, 30);
    }
    TPanel* Bar = nullptr;
    TPanel* Quick = nullptr;

protected:
    void InitVariables() override
    {
        TTavrMainWnd::InitVariables();
        PStatusBar = Bar;
        PQuickBtns = Quick;
    }
};

// Shown and made the active window; false when the platform would not.
bool ShowActive(TTavrMainWnd& w)
{
    ShowAndWait(&w);
    return Activate(&w);
}

QPoint Centre(const QRect& r) { return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2); }

// Window points of the strip's items, as the window hit-tests them.
struct TPoints {
    QPoint Firma, Luna, Prev, Next, Modul, Min, Max, Close, Strip;
};
TPoints ItemPoints(TTavrMainWnd& w)
{
    const QPoint origin = w.mapToGlobal(QPoint(0, 0));
    const auto at = [&](TItemBoundRect i) { return Centre(w.GetItemBoundRect(i)) - origin; };
    return {at(ibrFirma),    at(ibrLuna),  at(ibrLunaPrev),
            at(ibrLunaNext), at(ibrModul), at(ibrMin),
            at(ibrMax),      at(ibrExit),  QPoint(w.LunaNextCB()->Rect().right() + 6, 20)};
}
} // namespace

TEST(MainWnd, LoadingGivesAOnePixelFrameAndTheFortySixPixelStrip)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mService);
    w.SetTitleBarHeight(30);
    w.SetMarginWidth(5);
    w.Design().MarginColor = 12345;
    w.EnsureLoaded();
    // The logos give no margin colour: the margins are black.
    EXPECT_EQ(w.Design().MarginColor, TColor(0));
    EXPECT_EQ(w.MarginWidth(), 1);
    EXPECT_EQ(w.TitleBarHeight(), 46);
    EXPECT_EQ(w.ClientRect(), QRect(1, 47, 798, 352));
    EXPECT_EQ(w.contentsMargins(), QMargins(1, 47, 1, 1));
    // The items keep the places the system frame gave them.
    EXPECT_EQ(w.FirmaCB()->Rect().top(), 5);
    EXPECT_EQ(w.CloseBtn()->RelRight, 5);
    EXPECT_EQ(w.MaximizeBtn()->RelRight, 45);
    EXPECT_EQ(w.MinimizeBtn()->RelRight, 75);
    EXPECT_EQ(w.ModulCB()->RelRight, 117);
    // 2 x margin + module right + firm-month gap + minimise's right end.
    EXPECT_EQ(w.MinTrackSize(), QSize(7, 48));
    EXPECT_EQ(w.ChildCount(), 0);
}

namespace {
const char* const ScreenWidthChild = "ZQ_MAINWND_SCREEN_WIDTH";
} // namespace

// Run as a child on an offscreen screen of the width the parent asks for:
// reports the strip the window lays out for that screen.
TEST(MainWnd, StripOfTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(ScreenWidthChild))
        GTEST_SKIP() << "runs only as the child of ScreensUpTo1024PixelsWideGetTheSmallStrip";
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), qEnvironmentVariableIntValue(ScreenWidthChild));
    THostWnd w(mDate);
    std::printf("@@%s|%s|%d|%d@@\n", qPrintable(w.FirmaCB()->InactiveLabel), qPrintable(w.LunaCB()->InactiveLabel),
                w.FirmaCB()->Rect().right() - w.FirmaCB()->Rect().left(),
                w.LunaCB()->Rect().right() - w.LunaCB()->Rect().left());
}

// A screen up to 1024 pixels wide gets the small strip, with the labels
// "F:" and "LL:"; one of 1025 pixels the normal strip. The screen is the
// platform's, so each width runs in a child started on such a screen.
TEST(MainWnd, ScreensUpTo1024PixelsWideGetTheSmallStrip)
{
    const QString normal = MLCtrl32()->Text(QStringLiteral("mlFirma")) + QLatin1Char('|') +
                           MLCtrl32()->Text(QStringLiteral("mlLunaLucru")) + QStringLiteral("|285|240");
    const std::pair<int, QString> cases[] = {
        {800, QStringLiteral("F:|LL:|150|250")}, {1024, QStringLiteral("F:|LL:|150|250")}, {1025, normal}};
    for (const auto& [width, expected] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(ChildOnScreen(QStringLiteral("MainWnd.StripOfTheScreenItRunsOn"), QSize(width, 768), 96,
                                ScreenWidthChild, QString::number(width)),
                  expected);
    }
}

TEST(MainWnd, HitCodesFollowTheKind)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    struct TCase {
        TTavrModuleKind Kind;
        int Firma, Luna, Prev, Next, Modul, Min, Max, Close;
    };
    const TCase cases[] = {
        {mDate, htFirma, htLuna, htLunaPrev, htLunaNext, htModul, htMinimize, htMaximize, htClose},
        {mListe, htFirma, htLuna, htLunaPrev, htLunaNext, htModul, HTCAPTION, HTCAPTION, htClose},
        {mDocument, HTCAPTION, HTCAPTION, HTCAPTION, HTCAPTION, HTCAPTION, HTCAPTION, HTCAPTION, htClose},
        {mService, HTCAPTION, HTCAPTION, HTCAPTION, HTCAPTION, htModul, htMinimize, htMaximize, htClose},
        {mRetail, htFirma, htLuna, htLunaPrev, htLunaNext, htModul, htMinimize, htMaximize, htClose},
        {mRestaurant, htFirma, htLuna, htLunaPrev, htLunaNext, htModul, htMinimize, htMaximize, htClose},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        THostWnd w(c.Kind);
        if (!ShowActive(w))
            GTEST_SKIP() << "the platform does not activate windows";
        const TPoints p = ItemPoints(w);
        const auto hit = [&](QPoint pos) { return w.HitTest(w.mapToGlobal(pos)); };
        EXPECT_EQ(hit(p.Firma), c.Firma);
        EXPECT_EQ(hit(p.Luna), c.Luna);
        EXPECT_EQ(hit(p.Prev), c.Prev);
        EXPECT_EQ(hit(p.Next), c.Next);
        EXPECT_EQ(hit(p.Modul), c.Modul);
        EXPECT_EQ(hit(p.Min), c.Min);
        EXPECT_EQ(hit(p.Max), c.Max);
        EXPECT_EQ(hit(p.Close), c.Close);
        EXPECT_EQ(hit(p.Strip), HTCAPTION);
        // Only the right and bottom edges size the window.
        EXPECT_EQ(hit(QPoint(400, 200)), HTCLIENT);
        EXPECT_EQ(hit(QPoint(797, 200)), HTRIGHT);
        EXPECT_EQ(hit(QPoint(400, 397)), HTBOTTOM);
        EXPECT_EQ(hit(QPoint(797, 397)), HTBOTTOMRIGHT);
        EXPECT_EQ(hit(QPoint(2, 200)), HTCLIENT);
        EXPECT_EQ(hit(QPoint(400, 2)), HTCAPTION);
    }
}

// The sizing areas are the right and bottom edges and their corner, seven
// pixels either side of the window's edge; the left and top edges and their
// corners keep the hit code they would have.
TEST(MainWnd, TheRightAndBottomEdgesSizeSevenPixelsEitherSide)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate); // 800 x 400
    ShowAndWait(&w);
    struct TCase {
        QPoint Pos;
        int Hit;
    };
    const TCase cases[] = {
        {{792, 200}, HTCLIENT},    {{793, 200}, HTRIGHT},        {{806, 200}, HTRIGHT},
        {{807, 200}, HTNOWHERE},   {{400, 392}, HTCLIENT},       {{400, 393}, HTBOTTOM},
        {{400, 406}, HTBOTTOM},    {{400, 407}, HTNOWHERE},      {{793, 393}, HTBOTTOMRIGHT},
        {{806, 406}, HTBOTTOMRIGHT}, {{793, 392}, HTRIGHT},      {{792, 393}, HTBOTTOM},
        {{-3, 200}, HTNOWHERE},    {{3, 200}, HTCLIENT},         {{3, 393}, HTBOTTOM},
        {{793, 60}, HTRIGHT},      {{-3, -3}, HTNOWHERE},        {{3, 398}, HTBOTTOM},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.Pos.x()).arg(c.Pos.y()).toStdString());
        EXPECT_EQ(w.HitTest(w.mapToGlobal(c.Pos)), c.Hit);
    }
}

// When the connection expired: the strip of a window of any kind keeps only
// its logos and the minimise, maximise and close items (the service layout),
// the host's panels go, and a red banner 39 pixels high stands under the
// strip with the notice in white.
TEST(MainWnd, AnExpiredConnectionLeavesTheServiceStripAndARedBanner)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    if (!ShowActive(w))
        GTEST_SKIP() << "the platform does not activate windows";
    w.KillInterface();
    QApplication::processEvents();
    EXPECT_EQ(w.Kind(), mService);
    const TPoints p = ItemPoints(w);
    const auto hit = [&](QPoint pos) { return w.HitTest(w.mapToGlobal(pos)); };
    for (const QPoint& gone : {p.Firma, p.Luna, p.Prev, p.Next})
        EXPECT_EQ(hit(gone), HTCAPTION);
    EXPECT_EQ(hit(p.Min), htMinimize);
    EXPECT_EQ(hit(p.Max), htMaximize);
    EXPECT_EQ(hit(p.Close), htClose);
    EXPECT_FALSE(w.Bar->isVisible());
    EXPECT_FALSE(w.Quick->isVisible());
    TPanel* banner = nullptr;
    for (TPanel* panel : w.findChildren<TPanel*>())
        if (panel->Caption().startsWith(QStringLiteral("Conexiunea a expirat...")))
            banner = panel;
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->height(), 39);
    EXPECT_EQ(banner->y(), w.ClientRect().top());
    EXPECT_EQ(banner->width(), w.ClientRect().width());
    EXPECT_EQ(banner->Color(), TColor(255));
    EXPECT_EQ(ControlFontColor(banner), TColor(clWhite));
}

// The keyboard hook of the main windows: made by the first, still there
// when a second one made after it is destroyed, gone with the last.
TEST(MainWnd, TheFirstWindowsKeyboardHookOutlivesASecondWindow)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    auto first = std::make_unique<TTavrMainWnd>();
    ASSERT_TRUE(FormsState.MainWndKeyboardHook);
    {
        TTavrMainWnd second;
        EXPECT_TRUE(FormsState.MainWndKeyboardHook);
    }
    EXPECT_TRUE(FormsState.MainWndKeyboardHook);
    first.reset();
    EXPECT_FALSE(FormsState.MainWndKeyboardHook);
}

TEST(MainWnd, SelectorsAnswerOnlyWhileTheWindowIsActive)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd a(mDate), b(mDate);
    if (!ShowActive(a) || !ShowActive(b))
        GTEST_SKIP() << "the platform does not activate windows";
    const TPoints p = ItemPoints(a);
    EXPECT_EQ(a.HitTest(a.mapToGlobal(p.Firma)), HTCAPTION);
    EXPECT_EQ(a.HitTest(a.mapToGlobal(p.Close)), htClose);
}

TEST(MainWnd, TheReleaseDecidesWhatAClickOnTheStripDoes)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    bool closeAsked = false;
    w.OnCloseQuery = [&] {
        closeAsked = true;
        return false;
    };
    if (!ShowActive(w))
        GTEST_SKIP() << "the platform does not activate windows";
    const TPoints p = ItemPoints(w);
    Input::Press(&w, Qt::LeftButton, p.Close);
    Input::Release(&w, Qt::LeftButton, p.Min);
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(closeAsked);

    // A press on the close item and its release there ask to close.
    w.showNormal();
    ASSERT_TRUE(Activate(&w));
    Input::Click(&w, Qt::LeftButton, ItemPoints(w).Close);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(w.isVisible());
}

TEST(MainWnd, TheFirstClickOnAnInactiveWindowCounts)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate), other(mDate);
    bool closeAsked = false;
    w.OnCloseQuery = [&] {
        closeAsked = true;
        return false;
    };
    if (!ShowActive(w) || !ShowActive(other))
        GTEST_SKIP() << "the platform does not activate windows";
    // The press arrives before the window system says the window is active.
    Input::Click(&w, Qt::LeftButton, ItemPoints(w).Close);
    EXPECT_TRUE(closeAsked);
}

TEST(MainWnd, AClickWhoseActionFailsGivesThePanelsBack)
{
    TStateGuard state{CoreState, FormsState, LookState, PlatformState};
    QStringList handled;
    TApplication::SetOnException([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    TempExeFolder exe;
    THostWnd w(mDate);
    int calls = 0;
    bool panelDuringClick = true;
    w.OnClickCombo = [&](QObject*, TComboType what) {
        ++calls;
        panelDuringClick = w.Quick->isEnabled();
        if (what == ctFirma)
            throw std::runtime_error("picker failed");
    };
    if (!ShowActive(w))
        GTEST_SKIP() << "the platform does not activate windows";
    const TPoints p = ItemPoints(w);
    Input::Click(&w, Qt::LeftButton, p.Firma);
    EXPECT_EQ(handled, QStringList{QStringLiteral("picker failed")});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panelDuringClick);
    EXPECT_TRUE(w.Quick->isEnabled());
    // The next click runs.
    Input::Click(&w, Qt::LeftButton, p.Luna);
    EXPECT_EQ(calls, 2);
}

// The parts drawn in the main window's colours know it by what it is, not by
// a class name, and take its module's kind; under any other widget they draw
// as on a plain parent.
TEST(MainWnd, ItsPartsKnowItAndTakeItsModuleKind)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    for (const TTavrModuleKind kind : {mDate, mListe, mService, mRestaurant}) {
        SCOPED_TRACE(int(kind));
        TTavrMainWnd w;
        w.SetKind(kind);
        w.resize(300, 200);
        TTavrTransparentPanel panel(&w);
        panel.Kind = kind == mDate ? mListe : mDate;
        panel.setGeometry(0, 0, 60, 40);
        panel.CaptureBackground();
        EXPECT_TRUE(panel.MainWndParent);
        EXPECT_EQ(panel.Kind, kind);
        const TTavrMenuTabCtrl32 strip(&w);
        EXPECT_GT(strip.ModernTopInset(), 0);
    }
    QWidget plain;
    plain.resize(300, 200);
    TTavrTransparentPanel panel(&plain);
    panel.setGeometry(0, 0, 60, 40);
    panel.CaptureBackground();
    EXPECT_FALSE(panel.MainWndParent);
    const TTavrMenuTabCtrl32 strip(&plain);
    EXPECT_EQ(strip.ModernTopInset(), 0);
}

TEST(MainWnd, TheGradientNeverPaintsItsEndColour)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TTavrMainWnd w;
    w.Design().StartBkColor = 0x000000;
    w.Design().EndBkColor = 0x0000FF;
    w.resize(300, 256 + 48);
    w.EnsureLoaded();
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(w.ClientRect().height(), 256);
    const auto red = [&](int row) { return shot.pixelColor(150, 47 + row).red(); };
    EXPECT_EQ(red(0), 0);
    EXPECT_EQ(red(1), 0);
    EXPECT_EQ(red(2), 0);
    EXPECT_EQ(red(3), 1);
    EXPECT_EQ(red(4), 2);
    EXPECT_EQ(red(255), 253);
    EXPECT_EQ(shot.pixelColor(150, 47 + 100).blue(), 0);
    // Each row is one colour from the client's left edge to its right one.
    const QRect client = w.ClientRect();
    for (int row : {0, 3, 128, 255})
        for (int x : {client.left(), client.left() + 61, client.right()})
            EXPECT_EQ(shot.pixelColor(x, client.top() + row), shot.pixelColor(150, client.top() + row))
                << "row " << row << ", column " << x;
    // The slice holds the same rows.
    ASSERT_EQ(w.MainSlice.size(), QSize(60, 256));
    EXPECT_EQ(w.MainSlice.pixelColor(10, 255).red(), 253);
    EXPECT_EQ(w.MainSlice.pixelColor(10, 3).red(), 1);
}

TEST(MainWnd, ChildrenCascadeInsideTheFreeArea)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    w.EnsureLoaded();
    const QRect r = w.GetChildrenRect();
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(MdBottom(r), 360);
    QWidget a, b;
    a.resize(200, 100);
    b.resize(200, 100);
    w.AddChild(&a);
    w.AddChild(&b);
    EXPECT_EQ(a.pos(), QPoint(r.left(), r.top() + 5));
    EXPECT_EQ(b.pos(), QPoint(r.left() + 20, r.top() + 25));
    EXPECT_EQ(w.ChildCount(), 2);
    EXPECT_EQ(w.GetChild(1), &b);
    EXPECT_EQ(w.GetChild(2), nullptr);
    // A child past the right of the screen comes back by one screen width.
    const int sw = QGuiApplication::primaryScreen()->geometry().width();
    a.move(sw + 10, a.y());
    w.AddChild(&a);
    EXPECT_EQ(a.x(), 10);
    // Too tall for the area: cut at its bottom.
    b.resize(200, 400);
    w.AddChild(&b);
    EXPECT_EQ(b.y() + b.height(), 360);
    w.RemoveChild(&a);
    EXPECT_EQ(w.ChildCount(), 1);

    // Without a status bar the area ends at 0: a child goes above it.
    THostWnd bare(mDate, false);
    bare.EnsureLoaded();
    QWidget c;
    c.resize(200, 100);
    bare.AddChild(&c);
    EXPECT_EQ(c.geometry(), QRect(0, -100, 200, 100));
}

// Moving the window moves its hosted pop-up children by as much; a child
// that stands on a control, or whose window belongs to another window,
// stays where it is.
TEST(MainWnd, HostedPopupChildrenMoveWithTheWindow)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    ShowAndWait(&w);
    QWidget other;
    other.setGeometry(500, 300, 200, 100);
    ShowAndWait(&other);
    QWidget hosted(&w, Qt::Window);
    QWidget elsewhere(&other, Qt::Window);
    auto* onControl = new QWidget(w.Quick);
    for (QWidget* c : {&hosted, &elsewhere, onControl}) {
        c->setGeometry(c == onControl ? QRect(5, 5, 50, 20) : QRect(300, 300, 200, 100));
        c->show();
        w.AddChild(c);
    }
    // A first move records where the client area stands.
    w.move(w.pos() + QPoint(1, 1));
    QApplication::processEvents();
    const QPoint hostedAt = hosted.pos(), elsewhereAt = elsewhere.pos(), controlAt = onControl->pos();
    w.move(w.pos() + QPoint(30, 40));
    QApplication::processEvents();
    EXPECT_EQ(hosted.pos(), hostedAt + QPoint(30, 40));
    EXPECT_EQ(elsewhere.pos(), elsewhereAt);
    EXPECT_EQ(onControl->pos(), controlAt);
    for (QWidget* c : {&hosted, &elsewhere, onControl})
        w.RemoveChild(c);
}

TEST(MainWnd, ClosingAllChildrenSurvivesAChildThatClosesOthers)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    w.EnsureLoaded();
    // The first child takes the other two with it when it closes.
    struct TChild : QWidget {
        std::function<void()> OnClose;
        int Closed = 0;
        void closeEvent(QCloseEvent* e) override
        {
            ++Closed;
            if (OnClose)
                OnClose();
            QWidget::closeEvent(e);
        }
    } a, b, c;
    for (TChild* x : {&a, &b, &c}) {
        x->resize(100, 50);
        w.AddChild(x);
    }
    a.OnClose = [&] {
        for (QWidget* x : {static_cast<QWidget*>(&a), static_cast<QWidget*>(&b), static_cast<QWidget*>(&c)})
            w.RemoveChild(x);
    };
    w.CloseAllChildren();
    EXPECT_EQ(a.Closed, 1);
    EXPECT_EQ(b.Closed + c.Closed, 0);
    EXPECT_EQ(w.ChildCount(), 0);
}

// One press acts once: neither the held key's repeats nor its release run
// the selector again (acting on the release too would open a pick twice).
TEST(MainWnd, ControlWithALetterActsOncePerPress)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    QList<TComboType> fired;
    w.OnClickCombo = [&](QObject*, TComboType what) { fired.append(what); };
    if (!ShowActive(w))
        GTEST_SKIP() << "the platform does not activate windows";
    w.grab(); // a paint leaves the drawn selectors active
    const auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent e(type, k, mods, QString(), repeat);
        QApplication::sendEvent(w.windowHandle(), &e);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, true);
    key(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fired, QList<TComboType>{ctFirma});
    for (int k : {Qt::Key_L, Qt::Key_P, Qt::Key_U, Qt::Key_M}) {
        key(QEvent::KeyPress, k, Qt::ControlModifier);
        key(QEvent::KeyRelease, k, Qt::ControlModifier);
    }
    // The module item answers only while the pointer lit it.
    EXPECT_EQ(fired, (QList<TComboType>{ctFirma, ctLuna, ctLunaPrev, ctLunaNext}));
    Input::Move(&w, ItemPoints(w).Modul, Qt::NoButton);
    key(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(fired.size(), 5);
    EXPECT_EQ(fired.last(), ctModul);
    // Without Control, or with a child open, the letters are plain keys.
    key(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
    QWidget child;
    w.AddChild(&child);
    key(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fired.size(), 5);
}

TEST(MainWnd, StartUpFilesSetTheBigFontTheMaximumSizeAndTheMarkers)
{
    TStateGuard state{CoreState, FormsState, LookState};
    struct TCase {
        const char* Size;
        int BigFont;
    };
    for (const TCase& c : {TCase{"10", 10}, TCase{"11", 9}, TCase{"zece", 9}}) {
        TStateGuard inner{CoreState};
        TempExeFolder exe;
        exe.Write(QStringLiteral("Defaults.Ini"), QByteArray("[BigFont]\r\nSize=") + c.Size + "\r\n");
        TTavrMainWnd w;
        EXPECT_EQ(CoreState.Switches.BigFontSize, c.BigFont) << c.Size;
    }
    TempExeFolder exe;
    exe.Write(QStringLiteral("Defaults.Ini"), "[ZQESize]\r\nMaxWidth=900\r\nMaxHeight=20\r\n");
    exe.Write(QStringLiteral("Testare.dat"), "");
    TTavrMainWnd service;
    service.SetKind(mService);
    service.setMinimumHeight(100);
    service.EnsureLoaded();
    EXPECT_EQ(service.maximumWidth(), 900);
    // Below the minimum height: ignored.
    EXPECT_EQ(service.maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_FALSE(TestMode);
    EXPECT_FALSE(CoreState.TestScriptLines);
    TTavrMainWnd date;
    date.EnsureLoaded();
    EXPECT_TRUE(TestMode);
    EXPECT_TRUE(CoreState.TestScriptLines && CoreState.TestScriptForms);
}

// [ZQESize] of "Defaults.Ini": a value not below the window's minimum
// becomes its maximum, so a stored 0 over a minimum of 0 removes a maximum;
// a value below the minimum leaves the maximum as it was. Both sides alike.
TEST(MainWnd, AStoredMaximumBelowTheMinimumIsIgnoredAndZeroRemovesIt)
{
    TStateGuard state{CoreState, FormsState, LookState};
    struct TCase {
        const char* Name;
        const char* Stored; // the value under MaxWidth and MaxHeight, or none
        int Minimum, Before, After;
    };
    const TCase cases[] = {
        {"above the minimum", "900", 100, 500, 900},
        {"equal to the minimum", "100", 100, 500, 100},
        {"below the minimum", "99", 100, 500, 500},
        {"zero over a minimum of zero", "0", 0, 500, QWIDGETSIZE_MAX},
        {"zero over a minimum", "0", 100, 500, 500},
        {"no key: read as zero", nullptr, 0, 500, QWIDGETSIZE_MAX},
        {"not a number: read as zero", "lat", 100, 500, 500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempExeFolder exe;
        QByteArray ini("[ZQESize]\r\n");
        if (c.Stored)
            ini += QByteArray("MaxWidth=") + c.Stored + "\r\nMaxHeight=" + c.Stored + "\r\n";
        exe.Write(QStringLiteral("Defaults.Ini"), ini);
        TTavrMainWnd w;
        w.SetKind(mService);
        w.setMinimumSize(c.Minimum, c.Minimum);
        w.setMaximumSize(c.Before, c.Before);
        w.EnsureLoaded();
        EXPECT_EQ(w.maximumWidth(), c.After);
        EXPECT_EQ(w.maximumHeight(), c.After);
    }
}

TEST(MainWnd, PressesOverTheWindowAnswerAnOpenMessageForm)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    THostWnd w(mDate);
    ShowAndWait(&w);
    TTavrMessageForm msg;
    msg.SetCaption(QStringLiteral("Intrebare"));
    msg.setGeometry(200, 200, 300, 150);
    ShowAndWait(&msg);
    if (!Activate(&msg))
        GTEST_SKIP() << "the platform does not activate windows";
    struct TKeys : QObject {
        int Enter = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                ++Enter;
            return false;
        }
    } keys;
    msg.installEventFilter(&keys);
    // Before a data edit form has closed once, right presses are dropped.
    FormsState.FormJustClosed = false;
    Input::Press(&w, Qt::RightButton, QPoint(400, 200));
    QApplication::processEvents();
    EXPECT_EQ(keys.Enter, 0);
    FormsState.FormJustClosed = true;
    Input::Press(&w, Qt::RightButton, QPoint(400, 200));
    QApplication::processEvents();
    EXPECT_EQ(keys.Enter, 1);
    // The left button answers only a pick list.
    Input::Press(&w, Qt::LeftButton, QPoint(400, 200));
    QApplication::processEvents();
    EXPECT_EQ(keys.Enter, 1);
}

TEST(MainWnd, TheChartFormsAreMadeOnceAndGoWithTheWindow)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    QPointer<TFrmChartPrintPreview> prev;
    QPointer<TFrmChartExport> exp;
    {
        TTavrMainWnd w;
        prev = w.PrevGraf();
        exp = w.ExpGraf();
        ASSERT_TRUE(prev && exp);
        EXPECT_EQ(w.PrevGraf(), prev.data());
        EXPECT_EQ(w.ExpGraf(), exp.data());
    }
    EXPECT_FALSE(prev);
    EXPECT_FALSE(exp);
}

// What a person sees of the main window: each module kind in the three
// themes, with a firm and a month set and the pointer over the close item.
TEST(MainWndScreenshot, EveryKindInTheThreeThemes)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    InitLookUnit();
    const char* kinds[] = {"date", "liste", "document", "service", "retail", "restaurant"};
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        ThemeDesignObjs();
        for (int k = 0; k < ModuleKindCount; ++k) {
            THostWnd w{TTavrModuleKind(k), false};
            w.Quick->hide();
            w.resize(800, 260);
            ShowActive(w);
            w.SetFirma(QStringLiteral("ZevuRavoda SRL"));
            w.SetLuna(QStringLiteral("Decembrie 2026"));
            Input::Move(&w, ItemPoints(w).Close, Qt::NoButton);
            const QString file = ArtifactFile(
                QStringLiteral("mainwnd_%1_%2.png").arg(QLatin1String(kinds[k]), ThemeModeName(mode).toLower()));
            ASSERT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    }
}

// A message opens at the main window's centre, and stays on the screen where
// that centre would put it past the screen's edge; without a main window it
// opens at the screen's centre.
// Opening the trace window writes the company header of the main window.
TEST(MainWnd, OpeningTheTraceWindowWritesTheCompanyHeader)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    HolderAutoSave = false;
    TTavrMainWnd w;
    w.SetLuna(QStringLiteral("12.2026"));
    w.SetFirma(QStringLiteral("alfa"));
    ShowAndWait(&w);
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    const QString text = MsgHolder()->MsgMemo->toPlainText();
    MsgHolder()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(text.split(QLatin1Char('\n')).contains(QStringLiteral("Firma: ALFA, 12.2026"))) << text.toStdString();
}

TEST(MainWnd, AMessageOpensAtTheWindowsCentreOnTheScreen)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    InteractiveMode = true;
    AtScopeEnd notInteractive([] { InteractiveMode = false; });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* Name;
        QRect Window; // empty: no main window
        bool Centred;
    } cases[] = {
        {"window", QRect(screen.left() + 60, screen.top() + 40, 620, 440), true},
        {"at the edge", QRect(screen.right() - 200, screen.bottom() - 150, 500, 400), false},
        {"none", QRect(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TTavrMainWnd> w;
        if (!c.Window.isEmpty()) {
            w = std::make_unique<TTavrMainWnd>();
            // Its own tour would show a balloon after two quiet seconds, which
            // a busy machine reaches before the message: none answers it.
            w->StopTourTimer();
            w->setGeometry(c.Window);
            ShowAndWait(w.get());
        }
        QRect dialog;
        DialogDriver driver([&](TMessageForm* f) {
            dialog = f->frameGeometry();
            f->done(mrOk);
        });
        TavrMessageDlg(QStringLiteral("Setarile au fost salvate."), QString(), mtInformation, 2, TMsgDlgButtons{mbOK},
                       mbOK, -1);
        ASSERT_EQ(driver.Shown(), 1);
        EXPECT_TRUE(screen.contains(dialog)) << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
                                             << dialog.height();
        const QPoint centre = w ? w->frameGeometry().center() : screen.center();
        if (c.Centred) {
            EXPECT_LE((dialog.center() - centre).manhattanLength(), 2) << dialog.center().x() << "," << dialog.center().y();
            if (w) {
                EXPECT_TRUE(w->frameGeometry().contains(dialog));
            }
        }
    }
}
