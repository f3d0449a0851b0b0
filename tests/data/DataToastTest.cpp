/*
 * Runs the data start-up, then calls the toast hook directly and checks the resulting toast's
 * face, control and place.
 */
#include "framework/core/TavrTimeMessage.h"
#include "framework/data/DataStartup.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBTables.h"
#include "support/StateGuard.h"
#include "platform/PlatformState.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(DataStartupToast, RefusedEditShowsTheStopMarkToastOverTheControl)
{
    TStateGuard state{DataState, CoreState, PlatformState};
    InitDataUnit();
    ASSERT_TRUE(ShowTimeMessageHook);
    QPushButton edit;
    const QRect area(200, 150, 240, 44);
    ShowTimeMessageHook(1, &edit, area);
    TTavrTimeMessageForm* toast = CurrentTimeMessage();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Face, ToastFaceStopMark);
    EXPECT_EQ(toast->btn, &edit);
    // Any overlap with the 240 by 44 area passes; the exact position is not pinned.
    EXPECT_TRUE(toast->geometry().intersects(area));
    delete toast;
    // No event loop runs in this test, so deferred deletions still queued are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
