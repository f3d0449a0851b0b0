#include "framework/core/CoreStartup.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreState, ResetGivesTheStartUpValuesAndFreesWhatItOwns)
{
    TStateGuard state{CoreState};
    // The switches' own header names the state's values, not copies.
    ASSERT_EQ(&InteractiveMode, &CoreState.Switches.InteractiveMode);
    ASSERT_EQ(&HolderWidth, &CoreState.Switches.HolderWidth);
    InitCoreUnit();
    ASSERT_NE(CstParsingTokens, nullptr);
    InteractiveMode = true;
    HolderWidth = 10;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.HolderClock = [] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5)); };
    CoreState.RememberedAnswers.Add(QStringLiteral("Stergi?"), mrYes);
    CoreState.NeverRememberedTexts.append(QStringLiteral("Inchizi?"));

    CoreState.Reset();
    EXPECT_FALSE(InteractiveMode);
    EXPECT_EQ(HolderWidth, 600);
    EXPECT_EQ(CoreState.TraceReceiver, nullptr);
    EXPECT_EQ(CstParsingTokens, nullptr);
    EXPECT_NE(CoreState.HolderClock().date(), QDate(2001, 2, 3));
    EXPECT_EQ(CoreState.RememberedAnswers.Count(), 0);
    EXPECT_EQ(CoreState.NeverRememberedTexts.size(), 2);
    InitCoreUnit(); // start-up runs again after a reset
    EXPECT_NE(CstParsingTokens, nullptr);
}

// The dialog titles are read from the catalogue when it loads: a reset
// drops both, so the next use loads the titles again.
TEST(CoreState, ResetKeepsTheDialogTitlesWithTheirCatalogue)
{
    TStateGuard state{CoreState};
    MLCtrl32();
    EXPECT_EQ(CoreState.DlgTitles[mtError], QStringLiteral("Eroare !"));
    CoreState.Reset();
    EXPECT_TRUE(CoreState.DlgTitles[mtError].isEmpty());
    MLCtrl32();
    EXPECT_EQ(CoreState.DlgTitles[mtError], QStringLiteral("Eroare !"));
}

} // namespace
