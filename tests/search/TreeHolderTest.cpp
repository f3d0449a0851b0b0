// The module menu tree: the per-module state file of expanded groups,
// selection and width, the nodes' actions and the title strip's opacity.
#include "framework/search/TavrTreeHolder.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "framework/look/Panel.h"
#include "framework/translation/TranslationState.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Two groups named "Rapoarte" (one under "Vanzari"), a leaf in each.
void Fill(TTreeHolder& holder, QAction* facturi, QAction* balanta)
{
    holder.OnMakeTree = [&holder, facturi, balanta](QObject*) {
        QTreeWidget* tree = holder.MenuTree;
        QTreeWidgetItem* vanzari = TTreeHolder::AddGroup(tree, nullptr, S("Vanzari"));
        TTreeHolder::AddLeaf(tree, vanzari, S("Facturi"), facturi);
        QTreeWidgetItem* rapoarte = TTreeHolder::AddGroup(tree, vanzari, S("Rapoarte"));
        TTreeHolder::AddLeaf(tree, rapoarte, S("Balanta"), balanta);
        TTreeHolder::AddGroup(tree, nullptr, S("Rapoarte"));
    };
    holder.MakeTree();
}

} // namespace

TEST(TreeHolder, StateOfTheModuleRoundTripsAndAnEmptyTreeKeepsIt)
{
    TStateGuard state{CoreState, FormsState, TranslationState};
    TempExeFolder exe;
    QAction facturi, balanta;
    {
        TTreeHolder holder;
        Fill(holder, &facturi, &balanta);
        QTreeWidgetItem* vanzari = holder.MenuTree->topLevelItem(0);
        vanzari->setExpanded(true);
        vanzari->child(1)->setExpanded(true);
        holder.MenuTree->setCurrentItem(vanzari->child(1)->child(0));
        holder.PMenuTree->resize(220, holder.PMenuTree->height());
        holder.SaveTree(7, true);
    }
    const QByteArray saved = exe.Read(S("ZQEMenuListe_7.ini"));
    EXPECT_TRUE(saved.contains("Selected=Balanta")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Width=220"));
    {
        // Nothing to save: the stored state stays as it was.
        TTreeHolder empty;
        empty.SaveTree(7, true);
        EXPECT_EQ(exe.Read(S("ZQEMenuListe_7.ini")), saved);
    }
    TTreeHolder holder;
    Fill(holder, &facturi, &balanta);
    holder.LoadTree(7, true);
    EXPECT_EQ(holder.PMenuTree->width(), 220);
    ASSERT_NE(holder.MenuTree->currentItem(), nullptr);
    EXPECT_EQ(holder.MenuTree->currentItem()->text(0), S("Balanta"));
    // The two groups of one name share their key: both open again.
    EXPECT_TRUE(holder.MenuTree->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(holder.MenuTree->topLevelItem(0)->child(1)->isExpanded());
    // Another module has no state: defaults.
    TTreeHolder other;
    Fill(other, &facturi, &balanta);
    other.LoadTree(8, false);
    EXPECT_EQ(other.PMenuTree->width(), 300);
    EXPECT_EQ(other.MenuTree->currentItem(), nullptr);
}

TEST(TreeHolder, NodesRunTheirActionsAndTheTitleCyclesTheOpacity)
{
    TStateGuard state{CoreState, FormsState, TranslationState};
    QAction facturi, balanta;
    int runs = 0;
    QObject::connect(&facturi, &QAction::triggered, [&] { ++runs; });
    TTreeHolder holder;
    Fill(holder, &facturi, &balanta);
    QTreeWidgetItem* vanzari = holder.MenuTree->topLevelItem(0);
    // A leaf runs its action on a double click and on Enter.
    const auto enter = [&](QTreeWidgetItem* node) {
        holder.MenuTree->setCurrentItem(node);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, S("\r"));
        QApplication::sendEvent(holder.MenuTree, &e);
    };
    const auto doubleClick = [&](QTreeWidgetItem* node) { Q_EMIT holder.MenuTree->itemDoubleClicked(node, 0); };
    doubleClick(vanzari->child(0));
    EXPECT_EQ(runs, 1);
    enter(vanzari->child(0));
    EXPECT_EQ(runs, 2);
    // A leaf without an action does nothing either way.
    QTreeWidgetItem* bare = TTreeHolder::AddLeaf(holder.MenuTree, vanzari, S("Fara actiune"), nullptr);
    doubleClick(bare);
    enter(bare);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(bare->childCount(), 0);
    delete bare;
    holder.RunNode(vanzari->child(0));
    EXPECT_EQ(runs, 3);
    for (QTreeWidgetItem* group : {vanzari, vanzari->child(1)})
        group->setExpanded(false);
    // A group opens and closes with all its levels.
    holder.RunNode(vanzari);
    EXPECT_TRUE(vanzari->isExpanded());
    EXPECT_TRUE(vanzari->child(1)->isExpanded());
    holder.RunNode(vanzari);
    EXPECT_FALSE(vanzari->child(1)->isExpanded());
    // While the captions are translated a leaf runs nothing.
    TranslationState.CollectMode = true;
    doubleClick(vanzari->child(0));
    holder.RunNode(vanzari->child(0));
    EXPECT_EQ(runs, 3);
    TranslationState.CollectMode = false;

    holder.FindAction(&balanta);
    EXPECT_EQ(holder.MenuTree->currentItem()->text(0), S("Balanta"));

    // Each double click on the title strip: the next opacity step.
    QList<int> alpha{holder.AlphaBlendValue()};
    for (int i = 0; i < 5; ++i) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(3, 3), holder.PTitlu->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(holder.PTitlu, &e);
        alpha.append(holder.AlphaBlendValue());
    }
    EXPECT_EQ(alpha, QList<int>({150, 200, 250, 50, 100, 150}));
}
