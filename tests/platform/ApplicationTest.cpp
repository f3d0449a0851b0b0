#include "platform/Application.h"
#include "platform/GuardedConnect.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

// An exception thrown by an event handler stops at notify() and reaches the
// installed handler; the silent abort never does.
TEST(Application, ExceptionsFromEventHandlersReachTheHandler)
{
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });

    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("boom")); });
    QTimer::singleShot(0, [] { Abort(); });
    QTimer::singleShot(5, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    EXPECT_EQ(seen, QStringList{QStringLiteral("boom")});
}

// A widget that guards its dispatch hands a key handler's error on itself:
// the key counts as handled and goes no further, to the parent or to
// notify(); the silent abort is dropped as there.
TEST(Application, AGuardedWidgetHandsItsHandlersErrorOn)
{
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    struct TParent : QWidget {
        int Keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++Keys; }
    } parent;
    struct TChild : QWidget {
        using QWidget::QWidget;
        bool event(QEvent* e) override
        {
            return TApplication::GuardEvent(e, [&] { return QWidget::event(e); });
        }
        void keyPressEvent(QKeyEvent* e) override
        {
            e->ignore(); // as if it were the parent's key, had it not failed
            if (e->key() == Qt::Key_A)
                throw Exception(QStringLiteral("cheie"));
            Abort();
        }
    } child(&parent);
    for (const int key : {Qt::Key_A, Qt::Key_B}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&child, &press));
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("cheie")});
    EXPECT_EQ(parent.Keys, 0);
}

// A guarded handler takes as many of the signal's first arguments as it
// wants, as with Qt's connect: all, the first, or none. One that raises is
// said once; the slots connected after it still run and the next emission
// runs it again.
TEST(Application, AGuardedHandlerTakesTheSignalsFirstArgumentsAndItsErrorIsSaidOnce)
{
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    QTreeWidget tree;
    auto* node = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Nod")});
    QStringList calls;
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&](QTreeWidgetItem* item, int column) {
        calls << QStringLiteral("both %1 %2").arg(item->text(0)).arg(column);
    });
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree,
                   [&](const QTreeWidgetItem* item) { calls << QStringLiteral("item %1").arg(item->text(0)); });
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&] {
        calls << QStringLiteral("none");
        throw Exception(QStringLiteral("dublu clic"));
    });
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&] { calls << QStringLiteral("after"); });

    for (int round = 0; round < 2; ++round)
        Q_EMIT tree.itemDoubleClicked(node, 3);

    const QStringList once{QStringLiteral("both Nod 3"), QStringLiteral("item Nod"), QStringLiteral("none"),
                           QStringLiteral("after")};
    EXPECT_EQ(calls, once + once);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dublu clic"), QStringLiteral("dublu clic")}));
}
