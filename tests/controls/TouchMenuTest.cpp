// The touch menu: which menu items become buttons and how they are
// captioned, the share of height per button, where the window opens, and
// that the chosen command runs once while Esc or the close picture runs
// nothing.
#include "ControlsTestSupport.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/TouchMenu.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTouchButton.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// Turns small menus into windows of touch buttons and checks the captions, heights, position and
// commands that result. Layout tests call MakeButtons on a form that is not shown; the others go
// through Execute, which opens the real window and lets a driver act on it from inside its event
// loop. Items made by Item add their object name to Ran when triggered, so after the window
// returns Ran tells which commands ran and how often.
class TouchMenuTest : public ::testing::Test {
protected:
    // The guard is already built when this body changes the prefix. The slash is needed because
    // the path is used as a prefix.
    TouchMenuTest() { ConfigFolderPrefix = Exe.Path() + QLatin1Char('/'); }

    QAction* Item(QMenu& Menu, const char* Name, const char* Caption)
    {
        QAction* a = Menu.addAction(QString::fromUtf8(Caption));
        a->setObjectName(QString::fromUtf8(Name));
        // The handler keeps a pointer to the fixture and to the action, so the menu must not
        // outlive the test; the tests keep their menus as locals.
        QObject::connect(a, &QAction::triggered, [this, a] { Ran << a->objectName(); });
        return a;
    }
    // Runs the menu; Driver acts on the shown window.
    void Execute(QMenu& Menu, const std::function<void(TFrmTouchMenu*)>& Driver, QPoint At = {10, 10})
    {
        // ExecuteMenu returns only when the window has closed, so the driver must be queued before
        // the call; the timer fires once the window's event loop runs. A failed ASSERT in here
        // leaves only the lambda, not the test.
        QTimer::singleShot(0, [Driver] {
            TFrmTouchMenu* shown = TFrmTouchMenu::Current();
            ASSERT_NE(shown, nullptr);
            Driver(shown);
            // The driver may have closed the window itself, so the current window is asked for
            // again instead of using the earlier pointer.
            if (TFrmTouchMenu::Current() && TFrmTouchMenu::Current()->isVisible())
                TFrmTouchMenu::Current()->reject(); // never leave the test waiting
        });
        TFrmTouchMenu::ExecuteMenu(At.x(), At.y(), &Menu);
    }

    TStateGuard State{CoreState, DataState, LookState, FormsState, ControlsState};
    TempExeFolder Exe;
    QStringList Ran;
};

TEST_F(TouchMenuTest, OnlyVisibleEnabledLeavesBecomeButtonsWithTheirParentsCaption)
{
    QMenu menu;
    Item(menu, "MiNou", "&Nou");
    menu.addSeparator();
    Item(menu, "MiAscuns", "Ascuns")->setVisible(false);
    Item(menu, "MiOprit", "Oprit")->setEnabled(false);
    // Visible and enabled, so its caption alone keeps it out: "-" counts as a separator line.
    Item(menu, "MiLinie", "-");
    QMenu* export_ = menu.addMenu(QStringLiteral("Export"));
    Item(*export_, "MiPdf", "PDF");
    Item(*export_, "MiExcel", "E&xcel");
    // A submenu gets no button of its own; its items do. CSV lies two levels down and becomes
    // "Altele - CSV", without "Export".
    QMenu* deeper = export_->addMenu(QStringLiteral("Altele"));
    Item(*deeper, "MiCsv", "CSV");

    TFrmTouchMenu form;
    form.MakeButtons(&menu, QString());
    QStringList captions;
    for (int i = 0; i < form.ButtonCount(); ++i) {
        TTavrTouchButton* b = form.Button(i);
        ASSERT_NE(b, nullptr);
        captions << b->Caption();
        EXPECT_EQ(b->ModalResult(), mrOk);
        EXPECT_EQ(b->Color(), TFrmTouchMenu::ButtonColor);
        EXPECT_EQ(b->parentWidget(), form.PBut);
        if (i > 0) { // in the menu's order, top to bottom
            EXPECT_GT(b->y(), form.Button(i - 1)->y());
        }
    }
    // Only the nearest parent's caption is used.
    EXPECT_EQ(captions, QStringList({QStringLiteral("Nou"), QStringLiteral("Export - PDF"),
                                     QStringLiteral("Export - Excel"), QStringLiteral("Altele - CSV")}));
}

TEST_F(TouchMenuTest, ManyItemsGrowTheWindowSoEachButtonKeepsItsMinimum)
{
    QMenu menu;
    for (int i = 0; i < 20; ++i)
        Item(menu, "Mi", "Rand");
    TFrmTouchMenu form;
    const int before = form.height();
    // Checks that twenty buttons at the minimum do not fit the window as designed; otherwise it
    // would have no cause to grow.
    ASSERT_LT(form.PBut->height(), 20 * TFrmTouchMenu::MinShare);
    form.MakeButtons(&menu, QString());
    EXPECT_GT(form.height(), before);
    for (int i = 0; i < form.ButtonCount(); ++i)
        EXPECT_EQ(form.Button(i)->height(), TFrmTouchMenu::MinShare) << i;

    QMenu few;
    Item(few, "MiA", "A");
    Item(few, "MiB", "B");
    TFrmTouchMenu small;
    const int h = small.height();
    small.MakeButtons(&few, QString());
    EXPECT_EQ(small.height(), h);
    // Few buttons share the panel's height after 20 pixels are taken off: a panel 420 high would
    // give two buttons (420 - 20) / 2 = 200 each.
    EXPECT_EQ(small.Button(0)->height(), (small.PBut->height() - 20) / 2);
}

TEST_F(TouchMenuTest, TheChosenCommandRunsOnceAfterTheWindowCloses)
{
    QMenu menu;
    Item(menu, "MiNou", "Nou");
    QAction* second = Item(menu, "MiSterge", "Sterge");
    bool shownWhenRun = true;
    // Starts as true, so a command that never runs fails the test as well. The handler looks for
    // the window at the moment the command runs, which must be after it has gone.
    QObject::connect(second, &QAction::triggered, [&] { shownWhenRun = TFrmTouchMenu::Current() != nullptr; });
    Execute(menu, [](TFrmTouchMenu* f) { f->Button(1)->Click(); });
    EXPECT_EQ(Ran, QStringList({QStringLiteral("MiSterge")}));
    EXPECT_FALSE(shownWhenRun);
    EXPECT_EQ(TFrmTouchMenu::Current(), nullptr);
}

TEST_F(TouchMenuTest, EscapeOrTheClosePictureRunNothing)
{
    QMenu menu;
    Item(menu, "MiNou", "Nou");
    Execute(menu, [](TFrmTouchMenu* f) { Input::Key(f, Qt::Key_Escape); });
    Execute(menu, [](TFrmTouchMenu* f) { f->BClose->Click(); });
    EXPECT_TRUE(Ran.isEmpty());
}

TEST_F(TouchMenuTest, TheWindowOpensAtThePointInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QMenu menu;
    Item(menu, "MiNou", "Nou");
    const struct {
        QPoint At;
        // The expected top edge; the left edge stays as asked. A point above the screen gives 0,
        // and so does one too near the bottom for the window to fit: it moves to the very top, not
        // just up far enough.
        int Top;
    } cases[] = {{{40, 50}, 50}, {{40, -30}, 0}, {{40, screen.bottom() - 20}, 0}};
    for (const auto& c : cases) {
        QPoint shownAt;
        Execute(
            menu, [&](TFrmTouchMenu* f) { shownAt = f->pos(); }, c.At);
        EXPECT_EQ(shownAt, QPoint(c.At.x(), c.Top)) << c.At.y();
    }
}

TEST_F(TouchMenuTest, StartUpMakesPopupMenusTouchMenusInTestMode)
{
    // The other tests here call TFrmTouchMenu themselves. This one starts from the general
    // PopupMenuBelow, which leads to the touch menu after this start-up call and with TestMode on,
    // so both must come before it.
    InitControlsUnit();
    QMenu menu;
    Item(menu, "MiNou", "Nou");
    QWidget host;
    host.setGeometry(30, 40, 200, 100);
    host.show();
    TestMode = true;
    // Queued first because PopupMenuBelow waits for the menu to close. If no touch menu came up,
    // nothing is clicked and Ran stays empty.
    QTimer::singleShot(0, [] {
        if (TFrmTouchMenu* f = TFrmTouchMenu::Current())
            f->Button(0)->Click();
    });
    PopupMenuBelow(&host, &menu);
    EXPECT_EQ(Ran, QStringList({QStringLiteral("MiNou")}));
}

} // namespace
