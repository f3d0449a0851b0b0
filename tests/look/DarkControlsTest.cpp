/*
 * Checks that dark mode reaches Qt widgets without a call where they are created, by reading back
 * the native theme name and the palette they end up with. A scope object picks the theme mode,
 * widgets are polished or shown, and queued events are then run by hand, since the styling comes
 * in a later pass. The last two tests call the edit colour helpers directly and need no pass.
 */
#include "LookTestSupport.h"

#include "framework/look/TavrTheme.h"
#include "platform/PlatformState.h"
#include "platform/Theming.h"
#include "support/StateGuard.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {
const QString kDark = QStringLiteral("DarkMode_Explorer");

// Two rounds, so that work posted while the first is handled also runs before the checks.
void RunQueuedPasses()
{
    QApplication::processEvents();
    QApplication::processEvents();
}
} // namespace

TEST(DarkControls, CreatedScrollingControlsTurnDarkWithoutACall)
{
    TThemeModeScope mode(TTavrThemeMode::Dark);
    ASSERT_TRUE(ScrollHookInstalled());
    QWidget form;
    auto* list = new QListWidget(&form);
    auto* grid = new QTableWidget(3, 3, &form);
    auto* tree = new QTreeWidget(&form);
    auto* button = new QPushButton(QStringLiteral("OK"), &form);
    form.show();
    RunQueuedPasses();
    EXPECT_EQ(WindowThemeName(list), kDark);
    EXPECT_EQ(WindowThemeName(grid), kDark);
    EXPECT_EQ(WindowThemeName(tree), kDark);
    EXPECT_EQ(WindowThemeName(&form), kDark);
    EXPECT_TRUE(WindowThemeName(button).isEmpty());
    // The scroll bars carry the dark palette.
    EXPECT_LT(list->verticalScrollBar()->palette().color(QPalette::Window).lightness(), 80);
}

TEST(DarkControls, AWidgetDestroyedBeforeThePassIsSkipped)
{
    TThemeModeScope mode(TTavrThemeMode::Dark);
    QWidget form;
    auto* list = new QListWidget(&form);
    // Polishing and deleting both happen before any event runs, so a pass queued for the list
    // would find it gone. The delete also takes the list out of the form's children, so the form
    // does not free it again.
    list->ensurePolished();
    delete list;
    form.show();
    RunQueuedPasses(); // must not touch the freed list
    EXPECT_EQ(WindowThemeName(&form), kDark);
}

TEST(DarkControls, WidgetsMadeDuringAPassGetALaterPass)
{
    TThemeModeScope mode(TTavrThemeMode::Dark);
    QWidget first;
    first.ensurePolished();
    RunQueuedPasses();
    // Created after the first pass has finished, so it turns dark only if polishing it brings
    // about another pass.
    QListWidget second;
    second.ensurePolished();
    RunQueuedPasses();
    EXPECT_EQ(WindowThemeName(&second), kDark);
}

TEST(DarkControls, NoHookAndNoDarkStyleOutsideDarkMode)
{
    for (TTavrThemeMode m : {TTavrThemeMode::Normal, TTavrThemeMode::Light}) {
        TThemeModeScope mode(m);
        EXPECT_FALSE(ScrollHookInstalled());
        QListWidget list;
        list.ensurePolished();
        RunQueuedPasses();
        ThemeDarkWindow(&list);
        EXPECT_TRUE(WindowThemeName(&list).isEmpty());
        EXPECT_EQ(ThemeWindowThemeName(), "explorer");
    }
    TThemeModeScope dark(TTavrThemeMode::Dark);
    EXPECT_EQ(ThemeWindowThemeName(), kDark);
    ThemeDarkWindow(nullptr); // nothing to do, no crash
}

TEST(DarkControls, DesignedWidgetsAreLeftAlone)
{
    TStateGuard platform{PlatformState};
    TThemeModeScope mode(TTavrThemeMode::Dark);
    QListWidget list;
    // The run-time designer edits the list.
    PlatformState.IsDesigning = [&list](const QObject* o) { return o == &list; };
    list.ensurePolished();
    RunQueuedPasses();
    EXPECT_TRUE(WindowThemeName(&list).isEmpty());
}

TEST(DarkControls, DisabledEditKeepsItsTextColour)
{
    TThemeModeScope mode(TTavrThemeMode::Dark);
    QPlainTextEdit edit;
    edit.setEnabled(false);
    ThemeKeepEnabledLook(&edit);
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Text),
              edit.palette().color(QPalette::Active, QPalette::Text));
}

TEST(DarkControls, EditTextColourMadeReadable)
{
    TThemeModeScope mode(TTavrThemeMode::Dark);
    QPlainTextEdit edit;
    // Black on grey 30 has a contrast of about 1.3 to 1; the grey 242 expected here gives about 15
    // to 1.
    ThemeCtlTextColor(&edit, clBlack, RGB(30, 30, 30));
    EXPECT_EQ(FromQColor(edit.palette().color(QPalette::Text)), RGB(242, 242, 242));
}
