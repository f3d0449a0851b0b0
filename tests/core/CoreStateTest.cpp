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
    InitCoreUnit();
    ASSERT_NE(CstParsingTokens, nullptr);
    InteractiveMode = true;
    HolderWidth = 10;
    TraceReceiver = std::make_unique<TTraceReceiver>();
    HolderClock = [] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5)); };
    RememberedAnswers.Add(QStringLiteral("Stergi?"), mrYes);
    NeverRememberedTexts.append(QStringLiteral("Inchizi?"));

    CoreState.Reset();
    EXPECT_FALSE(InteractiveMode);
    EXPECT_EQ(HolderWidth, 600);
    EXPECT_EQ(TraceReceiver, nullptr);
    EXPECT_EQ(CstParsingTokens, nullptr);
    EXPECT_NE(HolderClock().date(), QDate(2001, 2, 3));
    EXPECT_EQ(RememberedAnswers.Count(), 0);
    EXPECT_EQ(NeverRememberedTexts.size(), 2);
    InitCoreUnit(); // start-up runs again after a reset
    EXPECT_NE(CstParsingTokens, nullptr);
}

// The dialog titles are read from the catalogue when it loads: a reset
// drops both, so the next use loads the titles again.
TEST(CoreState, ResetKeepsTheDialogTitlesWithTheirCatalogue)
{
    TStateGuard state{CoreState};
    MLCtrl32();
    EXPECT_EQ(DlgTitles[mtError], QStringLiteral("Eroare !"));
    CoreState.Reset();
    EXPECT_TRUE(DlgTitles[mtError].isEmpty());
    MLCtrl32();
    EXPECT_EQ(DlgTitles[mtError], QStringLiteral("Eroare !"));
}

} // namespace
