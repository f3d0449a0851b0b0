/*
 * Changes a design object, several globals, a palette cell and the title bar's hook, then checks
 * that LookState.Reset restores them and leaves the design pointers null until CreateDesignObjs
 * runs again.
 */
#include "framework/look/LookState.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTitle.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

TEST(LookState, ResetGivesTheStartUpValuesAndFreesTheDesigns)
{
    TStateGuard state{LookState};
    CreateDesignObjs();
    DesignObjs[mDate]->ABO_Invisible = 1;
    ApplicationKind = 5;
    RAD_BTN = 20;
    THEME = 1;
    FormsPaletteCell(2, 2) = clRed;
    TitleBarServices().TranslationMode = [] { return true; };

    LookState.Reset();
    for (const auto& d : DesignObjs)
        EXPECT_EQ(d, nullptr);
    EXPECT_EQ(ApplicationKind, 0);
    EXPECT_EQ(RAD_BTN, 6);
    EXPECT_EQ(THEME, 0);
    EXPECT_EQ(FormsPaletteCell(2, 2), InitialFormsPaletteColor(2, 2));
    EXPECT_FALSE(TitleBarServices().TranslationMode);
    // Needed before the read below, which would otherwise go through a null pointer.
    CreateDesignObjs(); // start-up makes fresh designs
    EXPECT_EQ(DesignObjs[mDate]->ABO_Invisible, 0);
}
