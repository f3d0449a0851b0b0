// A search form and the main window that hosts it: which window hosts it,
// where the host's client area starts, the host's list of children at
// close, and the top-level switch of the extended list forms.
#include "framework/search/TavrSearchForm.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrSearchHost.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookState.h"
#include "framework/search/SearchState.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(SearchHostWindow, TheHostIsTheMainWindowTheFormBelongsTo)
{
    TStateGuard state{CoreState, FormsState, LookState, SearchState};
    TempExeFolder exe;
    TTavrMainWnd main;
    main.resize(800, 600);
    EXPECT_EQ(GetHostMainWnd(nullptr), nullptr);

    // A form of its own that belongs to the main window.
    TTavrSForm owned(&main);
    ASSERT_TRUE(owned.isWindow());
    EXPECT_EQ(GetHostMainWnd(&owned), &main);
    EXPECT_EQ(GetHostOrigin(&owned), main.mapToGlobal(main.contentsRect().topLeft()));

    // A form placed inside the main window.
    TTavrSForm inside;
    inside.setParent(&main, Qt::Widget);
    EXPECT_EQ(GetHostMainWnd(&inside), &main);
    EXPECT_EQ(GetHostOrigin(&inside), QPoint(0, 0));

    TTavrSForm alone;
    EXPECT_EQ(GetHostMainWnd(&alone), nullptr);
    EXPECT_EQ(GetHostOrigin(&alone), QPoint(0, 0));
}

TEST(SearchHostWindow, ClosingTheLastHostedFormClearsTheCurrentExtendedForm)
{
    TStateGuard state{CoreState, FormsState, LookState, SearchState};
    TempExeFolder exe;
    TTavrMainWnd main;
    TTavrSForm first(&main), second(&main);
    main.AddChild(&first);
    main.AddChild(&second);
    QWidget other;
    FormsState.CurrentExtSearchForm = &other;
    first.show();
    second.show();
    first.hide();
    EXPECT_EQ(main.ChildCount(), 1);
    EXPECT_EQ(FormsState.CurrentExtSearchForm, &other);
    second.hide();
    EXPECT_EQ(main.ChildCount(), 0);
    EXPECT_EQ(FormsState.CurrentExtSearchForm, nullptr);
}

TEST(SearchHostWindow, ViewTopLevelIsReadOnceAndDefaultsToTrue)
{
    TStateGuard state{CoreState, FormsState};
    TempExeFolder exe;
    EXPECT_TRUE(IsViewTopLevel());
    FormsState.ViewTopLevel.reset();
    exe.Write(QStringLiteral("Defaults.Ini"), "[NewDesign]\r\nViewTopLevel= False \r\n");
    EXPECT_FALSE(IsViewTopLevel());
    exe.Write(QStringLiteral("Defaults.Ini"), "[NewDesign]\r\nViewTopLevel=True\r\n");
    EXPECT_FALSE(IsViewTopLevel());
    FormsState.ViewTopLevel.reset();
    exe.Write(QStringLiteral("Defaults.Ini"), "[NewDesign]\r\nViewTopLevel=maybe\r\n");
    EXPECT_TRUE(IsViewTopLevel());
}
