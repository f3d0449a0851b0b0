// What the search layer gives the forms once started: an edit form's data
// source whose data events are the form's, and the main window's menu tree
// docked by its menu button.
#include "forms/FormsTestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/forms/TavrActionMainMenu.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "framework/forms/TavrWindows.h"
#include "framework/search/SearchStartup.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrTreeHolder.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
struct SearchStartupTest : ::testing::Test {
    TStateGuard state{CoreState, ControlsState, FormsState, LookState};
    TempExeFolder exe;
    SearchStartupTest() { InitSearchUnit(); }
};

class TMenuWnd : public TTavrMainWnd {
public:
    TMenuWnd()
    {
        setGeometry(100, 100, 800, 400);
        auto* bar = new TTavrActionMainMenuBar(this);
        TTavrCustomActionPopupMenu* file = bar->AddPopup(QStringLiteral("&Fisier"));
        Open = file->addAction(QStringLiteral("&Deschide"));
        Menu = new QPushButton(QStringLiteral("Meniu"), this);
    }
    QAction* Open;
    QPushButton* Menu;

protected:
    void InitVariables() override
    {
        TTavrMainWnd::InitVariables();
        FBMenu = Menu;
    }
};
} // namespace

TEST_F(SearchStartupTest, TheFormsDataEventsRunWhoeverSetsThem)
{
    TTavrDBEditForm form;
    auto* source = qobject_cast<TTavrDBLocalNotPersistentDataSource*>(form.MainSource.data());
    ASSERT_TRUE(source);
    QStringList events;
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("COD"), ftInteger, 0);
    table.CreateDataSet();
    // Set on the form after the source was made: the source runs it.
    form.OnRecordChanged = [&](QObject*) { events.append(QStringLiteral("form record")); };
    form.OnStateChange = [&](QObject*) { events.append(QStringLiteral("form state")); };
    source->SetDataSet(&table);
    table.AppendRecord({1});
    EXPECT_TRUE(events.contains(QStringLiteral("form record")));
    EXPECT_TRUE(events.contains(QStringLiteral("form state")));
    // Set on the source: the form holds it too.
    source->SetOnDataChange([&](QObject*, TField*) { events.append(QStringLiteral("source data")); });
    EXPECT_TRUE(form.OnDataChange);
    events.clear();
    table.Edit();
    table.FieldByName(QStringLiteral("COD"))->SetValue(2);
    EXPECT_TRUE(events.contains(QStringLiteral("source data")));
}

TEST_F(SearchStartupTest, TheMenuButtonDocksTheTreeOfTheWindowsMenus)
{
    FormsState.ProgramCode = 5;
    {
        TMenuWnd w;
        w.EnsureLoaded();
        w.GetButtons();
        w.BMenuClick();
        ITavrMenuTreeHolder* holder = w.MenuTreeHolder();
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->TreePanel()->parentWidget(), &w);
        QTreeWidget* tree = holder->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* open = tree->topLevelItem(0)->child(0)->child(0);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->text(0), QStringLiteral("Deschide"));
        EXPECT_EQ(TTreeHolder::NodeAction(open), w.Open);
        tree->setCurrentItem(open);
    }
    // The window went: the tree's state was kept for the module.
    EXPECT_TRUE(exe.Read(QStringLiteral("ZQEMenuDate_5.ini")).contains("Selected=Deschide"));
}
