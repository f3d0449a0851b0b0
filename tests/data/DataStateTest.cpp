/*
 * Dirties the shared data globals, resets them and checks that they fall back to their start-up
 * values and that initialisation can then run again.
 */
#include "framework/data/DataStartup.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "support/StateGuard.h"
#include "platform/PlatformState.h"

#include <gtest/gtest.h>

TEST(DataState, ResetGivesTheStartUpValuesAndFreesTheRegistry)
{
    TStateGuard state{DataState, PlatformState};
    InitDataUnit();
    ASSERT_NE(GlobalCustomizersManager, nullptr);
    // Each value differs from the one expected after the reset, so a field left untouched would
    // fail its check below.
    CurrentUserCode = 7;
    RolesSecurity = 1;
    SessionValueKey = QStringLiteral("cheie");

    DataState.Reset();
    EXPECT_EQ(GlobalCustomizersManager, nullptr);
    EXPECT_EQ(CurrentUserCode, 0);
    EXPECT_EQ(RolesSecurity, -1);
    EXPECT_TRUE(SessionValueKey.isEmpty());
    InitDataUnit(); // start-up runs again after a reset
    EXPECT_NE(GlobalCustomizersManager, nullptr);
}
