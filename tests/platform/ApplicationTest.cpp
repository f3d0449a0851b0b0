#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <QTimer>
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
