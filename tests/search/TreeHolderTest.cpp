// The module menu tree: the per-module state file of expanded groups,
// selection and width, the nodes' actions, the title strip's opacity and
// the tree's tip window.
#include "framework/search/TavrTreeHolder.h"
#include "framework/forms/ToolTip.h"
#include "support/ItemClicks.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "framework/look/Panel.h"
#include "framework/translation/TranslationState.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/GuardedConnect.h"
#include "platform/PlatformState.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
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

// A double click on a leaf whose command raises: the error is said once, the
// tree's own handling of the double click finishes (a slot connected after
// the holder's still runs) and the next double click runs the command again.
TEST(TreeHolder, ADoubleClickedCommandThatRaisesIsSaidOnceAndTheTreeGoesOn)
{
    TStateGuard state{CoreState, FormsState, TranslationState, PlatformState};
    QStringList said;
    TApplication::SetOnException([&](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    QAction facturi, balanta;
    int runs = 0;
    // Connected as the program connects a command: guarded where it is
    // connected, since an error raised through Qt's own QAction::activate
    // would skip Qt's clean-up on its way out.
    ConnectGuarded(&facturi, &QAction::triggered, &facturi, [&] {
        ++runs;
        throw Exception(S("Facturile nu se pot deschide"));
    });
    TTreeHolder holder;
    Fill(holder, &facturi, &balanta);
    holder.show();
    QTreeWidgetItem* vanzari = holder.MenuTree->topLevelItem(0);
    vanzari->setExpanded(true);
    int later = 0;
    QObject::connect(holder.MenuTree, &QTreeWidget::itemDoubleClicked, &holder, [&] { ++later; });
    const QModelIndex leaf = holder.MenuTree->model()->index(0, 0, holder.MenuTree->model()->index(0, 0));
    ASSERT_EQ(holder.MenuTree->itemFromIndex(leaf), vanzari->child(0));
    for (int round = 1; round <= 2; ++round) {
        ClickItem(holder.MenuTree, leaf, true);
        EXPECT_EQ(runs, round);
        EXPECT_EQ(said, QStringList(round, S("Facturile nu se pot deschide")));
        EXPECT_EQ(later, round);
    }
}

// The tree's tip window: made hidden with the holder, under the holder's
// owner, the tree as its master and its label one pixel from the top of a
// window two pixels taller. A double click on the tip or its label acts as
// one on the tree; a press on the title strip and closing the holder hide
// it; it goes with the holder.
TEST(TreeHolder, TheTipOfTheTree)
{
    TStateGuard state{CoreState, FormsState, TranslationState};
    QAction facturi, balanta;
    int runs = 0;
    QObject::connect(&facturi, &QAction::triggered, [&] { ++runs; });
    QWidget owner;
    QPointer<TToolTipFrm> tip;
    {
        auto* holder = new TTreeHolder(&owner);
        Fill(*holder, &facturi, &balanta);
        tip = holder->WTXT;
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->parent(), &owner);
        EXPECT_TRUE(tip->isHidden());
        EXPECT_EQ(tip->Master, holder->MenuTree);
        EXPECT_EQ(holder->MsgLabel, tip->MsgLabel);
        EXPECT_EQ(tip->height(), holder->MsgLabel->sizeHint().height() + 2);

        // What a user sees: the node's text on the tip beside the tree.
        holder->MsgLabel->setText(S("Facturi"));
        tip->move(holder->MenuTree->mapToGlobal(QPoint(holder->MenuTree->width(), 0)));
        tip->show();
        QApplication::processEvents();
        EXPECT_EQ(holder->MsgLabel->y(), 1);
        const QImage shot = tip->grab().toImage();
        ASSERT_TRUE(shot.save(ArtifactFile(S("search_tree_tip.png"))));
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 20, shot.height() / 2)), QColor(69, 72, 73));
        const QRect text(holder->MsgLabel->mapTo(tip.data(), QPoint()), holder->MsgLabel->size());
        int lightest = 0;
        for (int x = text.left(); x <= text.right() && x < shot.width(); ++x)
            for (int y = text.top(); y <= text.bottom() && y < shot.height(); ++y)
                lightest = qMax(lightest, qGray(shot.pixel(x, y)));
        EXPECT_GT(lightest, 200) << "the text is white";

        const auto doubleClick = [](QWidget* w) {
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        const auto press = [](QWidget* w) {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(w, &e);
            }
        };
        QTreeWidgetItem* leaf = holder->MenuTree->topLevelItem(0)->child(0);
        holder->MenuTree->setCurrentItem(leaf);
        // On the tip and on its label: the selected leaf runs and the tip goes;
        // while the captions are translated nothing runs.
        struct {
            QWidget* Target;
            bool Translating;
            int Runs;
        } const cases[] = {{tip, false, 1}, {holder->MsgLabel, false, 2}, {tip, true, 2}};
        for (const auto& c : cases) {
            TranslationState.CollectMode = c.Translating;
            tip->show();
            doubleClick(c.Target);
            EXPECT_EQ(runs, c.Runs) << c.Target->objectName().toStdString() << c.Translating;
            EXPECT_FALSE(tip->isVisible());
        }
        TranslationState.CollectMode = false;
        tip->show();
        holder->PTitlu->show();
        press(holder->PTitlu);
        EXPECT_FALSE(tip->isVisible()) << "a press on the title strip";
        tip->show();
        holder->SkipDesignSaveOnClose = true; // the form's own state is not this test's
        holder->close();
        EXPECT_FALSE(tip->isVisible()) << "closing the holder";
        delete holder;
    }
    EXPECT_TRUE(tip.isNull()) << "the tip goes with the holder";
}

// The tree is as wide as its panel plus its vertical scroll bar and a pixel,
// so the scroll bar falls outside the panel: when the form is made, when a
// module's width is read (here the default), and when the docked panel is
// dragged.
TEST(TreeHolder, TheTreeIsWiderThanItsPanelByItsScrollBar)
{
    TStateGuard state{CoreState, FormsState, TranslationState};
    TempExeFolder exe;
    QAction facturi;
    TTreeHolder holder;
    holder.OnMakeTree = [&holder, &facturi](QObject*) {
        for (int i = 0; i < 60; ++i)
            TTreeHolder::AddLeaf(holder.MenuTree, nullptr, S("Facturi %1").arg(i), &facturi);
    };
    const int scrollBar = holder.MenuTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, holder.MenuTree);
    EXPECT_EQ(holder.WScroll, scrollBar);
    QWidget host;
    host.resize(600, 400);
    const auto fits = [&](const char* when, int panelWidth) {
        EXPECT_EQ(holder.PMenuTree->width(), panelWidth) << when;
        EXPECT_EQ(holder.MenuTree->x(), 0) << when;
        EXPECT_EQ(holder.MenuTree->width(), panelWidth + scrollBar + 1) << when;
    };
    fits("made", 257);
    // As the main window does: dock, then read the module's state.
    holder.HookTreeHolder(&host);
    host.show();
    QApplication::processEvents();
    holder.LoadTree(3, false);
    fits("no stored width", 300);
    holder.PMenuTree->resize(180, holder.PMenuTree->height());
    QApplication::processEvents();
    fits("dragged", 180);
    QScrollBar* bar = holder.MenuTree->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "sixty nodes need the scroll bar";
    EXPECT_GE(bar->mapTo(holder.PMenuTree, QPoint()).x(), holder.PMenuTree->width()) << "outside the panel";
    ASSERT_TRUE(host.grab().save(ArtifactFile(S("search_tree_docked.png"))));
    holder.Undock();
}
