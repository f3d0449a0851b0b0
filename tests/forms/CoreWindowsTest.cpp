// The core's message dialog and trace window with the title form's bar and
// moving: the bar follows the window's title, closes it and moves it; the
// message dialog's own strip moves it the same way.
#include "FormsTestSupport.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMessage.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrTitle.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct CoreWindowsTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
};

TEST_F(CoreWindowsTest, TheTitleBarFollowsClosesAndMovesItsWindow)
{
    QWidget window(nullptr, Qt::Window);
    window.setWindowTitle(QStringLiteral("Stiva de mesaje"));
    window.setGeometry(200, 150, 400, 300);
    auto* bar = static_cast<TTavrTitleBar*>(MakeCoreTitleBar(&window));
    ASSERT_NE(bar, nullptr);
    bar->setGeometry(0, 0, 400, bar->height());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(bar->Caption(), QStringLiteral("Stiva de mesaje"));
    window.setWindowTitle(QStringLiteral("Mesaje"));
    EXPECT_EQ(bar->Caption(), QStringLiteral("Mesaje"));
    ShowAndWait(&window);

    const QPoint start = window.pos();
    Input::Drag(bar, QPoint(100, 10), QPoint(160, 50));
    EXPECT_EQ(window.pos(), start + QPoint(60, 40));

    auto* buttons = bar->findChild<QWidget*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->geometry().right(), bar->width() - 1);
    Input::Click(buttons, Qt::LeftButton, QPoint(buttons->width() - 5, buttons->height() / 2));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CoreWindowsTest, StartUpLendsTheCoreWindowsTheBarAndTheMove)
{
    // Started as the program starts, so that the picture shows the window's
    // real tool buttons.
    InitLookUnit();
    InitFormsUnit();
    auto holder = std::make_unique<TMsgHolder>();
    auto* bar = holder->findChild<TTavrTitleBar*>(QStringLiteral("TavrTitleBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Caption(), QStringLiteral("Stiva de mesaje"));
    EXPECT_TRUE(holder->windowFlags() & Qt::FramelessWindowHint);
    ShowAndWait(holder.get());
    EXPECT_EQ(bar->geometry().top(), 0);
    // Each option of the tool strip shows its whole caption.
    for (QCheckBox* option : holder->findChildren<QCheckBox*>())
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    ASSERT_TRUE(holder->grab().save(ArtifactFile(QStringLiteral("trace_window_title.png"))));
    holder->hide();

    TMessageForm message;
    message.setGeometry(100, 100, 608, 337);
    ShowAndWait(&message);
    const QPoint start = message.pos();
    Input::Drag(message.Ptitlu, QPoint(200, 10), QPoint(230, 30));
    EXPECT_EQ(message.pos(), start + QPoint(30, 20));
    message.hide();
}

} // namespace
