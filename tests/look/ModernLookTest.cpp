// The modern-look switch, the design-token file's place, the Windows 11
// rule, and the window-manager frame calls this platform answers without
// effect.
#include "LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/look/MdTokens.h"
#include "framework/look/TavrModernLook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ModernLook, TheLookIsAlwaysModern) { EXPECT_TRUE(IsModernLook()); }

TEST(ModernLook, TheTokenFileItsEnvironmentVariableTheHostAndTheExecutableFolder)
{
    TempExeFolder exe;
    {
        TEnvVar path("ZQE_DESIGN_INI", QStringLiteral("/somewhere/tokens.ini"));
        EXPECT_EQ(DesignTokenIniPath(), "/somewhere/tokens.ini"); // even when it does not exist
    }
    TEnvVar none("ZQE_DESIGN_INI", std::nullopt);
    EXPECT_FALSE(IsFormDesignerHost());
    EXPECT_EQ(DesignTokenIniPath(), exe.File(QStringLiteral("ZQEDesign.ini")));

    TStateGuard state{LookState};
    FormDesignerHostNames = {QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower()};
    EXPECT_TRUE(IsFormDesignerHost());
    {
        TEnvVar appdata("APPDATA", QStringLiteral("/home/user/appdata"));
        EXPECT_EQ(DesignTokenIniPath(), "/home/user/appdata/ZQE/ZQEDesign.ini");
    }
    {
        TEnvVar appdata("APPDATA", std::nullopt);
        EXPECT_EQ(DesignTokenIniPath(), exe.Path() + QStringLiteral("/ZQE/ZQEDesign.ini"));
    }
}

// The token file is read once, and only inside the form-designer host: a
// file named by ZQE_DESIGN_INI changes a token there and nowhere else, and a
// name of a file that is not there keeps the built-in value.
TEST(ModernLook, TheTokenFileIsReadOnlyInsideTheHost)
{
    TempExeFolder exe;
    exe.Write(QStringLiteral("tokens.ini"), "[TOKENS]\r\nRAD_BTN=11\r\n");
    const int builtIn = [] {
        TStateGuard state{LookState};
        MdDefaultTokens();
        return RAD_BTN;
    }();
    ASSERT_NE(builtIn, 11);
    const struct {
        const char* What;
        bool Host;
        const char* File;
        int Expected;
    } cases[] = {
        {"host, file", true, "tokens.ini", 11},
        {"host, no such file", true, "none.ini", builtIn},
        {"outside the host", false, "tokens.ini", builtIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStateGuard state{LookState};
        MdDefaultTokens();
        LookState.TokensLoaded = false;
        if (c.Host)
            FormDesignerHostNames = {QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower()};
        TEnvVar path("ZQE_DESIGN_INI", exe.File(QString::fromLatin1(c.File)));
        EXPECT_TRUE(IsModernLook()); // the first ask loads
        EXPECT_EQ(RAD_BTN, c.Expected);
        exe.Write(QStringLiteral("tokens.ini"), "[TOKENS]\r\nRAD_BTN=12\r\n");
        IsModernLook(); // once only
        EXPECT_EQ(RAD_BTN, c.Expected);
        exe.Write(QStringLiteral("tokens.ini"), "[TOKENS]\r\nRAD_BTN=11\r\n");
    }
}

TEST(ModernLook, Windows11Rule)
{
    struct Row {
        int Major, Build;
        const char* Win10;
        bool Style;
    };
    const Row table[] = {{10, 22000, "", true},  {10, 22631, "0", true}, {10, 22000, "1", false},
                         {10, 19045, "", false}, {10, 19045, "0", false}, {6, 30000, "", false}};
    for (const Row& r : table)
        EXPECT_EQ(Windows11StyleOf(r.Major, r.Build, QString::fromLatin1(r.Win10)), r.Style) << r.Build << r.Win10;
    EXPECT_FALSE(IsWindows11Style()); // not a Windows system
}

TEST(ModernLook, FrameCallsChangeNothingAndQueriesAnswerFalse)
{
    QWidget w;
    QRect bounds(1, 2, 3, 4);
    EXPECT_FALSE(DwmGetFrameBounds(&w, bounds));
    EXPECT_EQ(bounds, QRect(1, 2, 3, 4));
    EXPECT_FALSE(DwmGetFrameBounds(nullptr, bounds));
    EXPECT_FALSE(DwmDisableNcRendering(&w));
    EXPECT_FALSE(DwmDisableNcRendering(nullptr));
    DwmSetRoundFrame(&w, clRed, true);
    DwmSetRoundFrame(nullptr, clRed, false);
    DwmSetCaptionColor(&w, clRed, true);
    EXPECT_FALSE(w.isVisible());
}
