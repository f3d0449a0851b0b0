/*
 * Checks where a popup menu opens for a control and which way it is shown: as an ordinary menu, or
 * through the touch menu executor when either of two mode flags is set.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrPopupMenu.h"
#include "support/StateGuard.h"

#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PopupMenuTest, ShownBelowTheControl)
{
    QWidget form;
    form.setGeometry(100, 100, 300, 200);
    auto* button = new QWidget(&form);
    button->setGeometry(20, 30, 80, 25);
    form.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Facturi"));

    // The button's left edge is 20 and its bottom edge is 30 + 25 = 55, both within the form.
    const QPoint expected = form.mapToGlobal(QPoint(20, 55));
    EXPECT_EQ(PopupPointBelow(button), expected);
    PopupMenuBelow(button, &menu);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    // In touch-screen mode (and in test mode) the touch menu takes over.
    TStateGuard state{CoreState};
    QPoint touchedAt;
    QMenu* touched = nullptr;
    CoreState.TouchMenuExecutor = [&](const QPoint& at, QMenu* m) {
        touchedAt = at;
        touched = m;
    };
    // One flag is on at a time, so either alone must be enough to hand the menu over.
    for (bool* mode : {&TouchScreenMode, &TestMode}) {
        touched = nullptr;
        *mode = true;
        PopupMenuBelow(button, &menu);
        *mode = false;
        EXPECT_EQ(touched, &menu);
        EXPECT_EQ(touchedAt, expected);
        // The executor replaces the ordinary popup; showing both would fail here.
        EXPECT_FALSE(menu.isVisible());
    }
    PopupMenuBelow(nullptr, &menu);  // nothing to show it under
    EXPECT_FALSE(menu.isVisible());
}
