#include "LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/look/LookStartup.h"
#include "framework/look/TavrDesign.h"

#include <QToolTip>
#include <gtest/gtest.h>

TEST(LookStartup, FixesTheModeAndMakesTheDesignObjects)
{
    TStateGuard state{LookState};
    TempExeFolder exe;
    exe.Write(QStringLiteral("DESIGN.INI"), "[ZQE_THEME]\r\nMode=Light\r\n");
    TEnvVar env("ZQE_THEME", std::nullopt);
    InitLookUnit();
    EXPECT_EQ(ThemeMode(), TTavrThemeMode::Light);
    for (const std::unique_ptr<TDesignObj>& d : DesignObjs) {
        ASSERT_NE(d, nullptr);
    }
    EXPECT_EQ(DesignObjs[mListe]->StartTabColor, 4276545); // the dark design until the designs load
    EXPECT_EQ(FromQColor(QToolTip::palette().color(QPalette::ToolTipBase)), 15131353);
    TDesignObj* first = DesignObjs[mDate].get();
    InitLookUnit();
    EXPECT_EQ(DesignObjs[mDate].get(), first); // made once for the whole run
    TThemeModeScope normal(TTavrThemeMode::Normal); // back to Normal for the tests after this one
}
