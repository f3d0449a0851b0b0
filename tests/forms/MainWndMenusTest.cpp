// The main window's menus: the menu tree from its bars, the first component
// scan, the PostgreSQL marks of its actions and the themed menus.
#include "FormsTestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrPGActions.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "framework/forms/TavrActionMainMenu.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TranslationState.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// A window with one bar of two menus; its actions are found by name.
class TMenuWnd : public TTavrMainWnd {
public:
    explicit TMenuWnd(TTavrModuleKind kind = mDate)
    {
        SetKind(kind);
        Bar = new TTavrActionMainMenuBar(this);
        Bar->setObjectName(QStringLiteral("Bara1"));
        TTavrCustomActionPopupMenu* file = Bar->AddPopup(QStringLiteral("&Fisier"));
        Open = file->addAction(QStringLiteral("&Deschide..."));
        Open->setObjectName(QStringLiteral("ActOpen"));
        file->addSeparator();
        Print = file->addAction(QStringLiteral("&Tip&ar"));
        Print->setObjectName(QStringLiteral("ActPrint"));
        SetComponentTag(Print, 7);
        Hidden = file->addAction(QStringLiteral("Ascuns"));
        Hidden->setVisible(false);
        TTavrCustomActionPopupMenu* more = file->AddPopup(QStringLiteral("Mai &mult"));
        more->addAction(QStringLiteral("Export"));
        Bar->AddPopup(QStringLiteral("&Ajutor"))->addAction(QStringLiteral("Despre"));
        Button = new QPushButton(QStringLiteral("OK"), this);
    }
    QAction* GetActionByName(const QString& name) override { return findChild<QAction*>(name); }
    QAction* GetActionByTag(int tag) override
    {
        for (QAction* a : findChildren<QAction*>())
            if (ComponentTag(a) == tag && tag != 0)
                return a;
        return nullptr;
    }
    TTavrActionMainMenuBar* Bar;
    QAction *Open, *Print, *Hidden;
    QPushButton* Button;
};

QStringList Captions(const QTreeWidgetItem* item, const QString& indent = QString())
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) {
        out.append(indent + item->child(i)->text(0));
        out += Captions(item->child(i), indent + QStringLiteral("  "));
    }
    return out;
}
} // namespace

TEST(MainWndMenus, TheTreeRepeatsTheBarsWithoutHiddenItemsOrSeparators)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMenuWnd w;
    QTreeWidget tree;
    w.MakeMenuTree(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0); // no scan yet: no action manager
    w.GetButtons();
    w.MakeMenuTree(&tree);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("PAGE 0"));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_EQ(Captions(tree.topLevelItem(0)),
              (QStringList{QStringLiteral("Fisier"), QStringLiteral("  Deschide..."), QStringLiteral("  Tip&ar"),
                           QStringLiteral("  Mai mult"), QStringLiteral("    Export"), QStringLiteral("Ajutor"),
                           QStringLiteral("  Despre")}));
    // The nodes carry their actions.
    const QTreeWidgetItem* open = tree.topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(open->data(0, MenuActionRole).value<QObject*>(), w.Open);
    // The untranslated captions lose every "&".
    EXPECT_TRUE(w.MenuOrigItems.contains(QString::number(ControlId(w.Print)) + QStringLiteral("=Tipar")));
    // The scan registered the button once.
    EXPECT_EQ(w.Botoane->GetCount(), 1);
    w.GetButtons();
    EXPECT_EQ(w.Botoane->GetCount(), 1);

    TTavrMainWnd bare;
    bare.GetButtons();
    bare.MakeMenuTree(&tree);
    bare.MakeMenuTreeLexicon(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 1); // left as it was
}

TEST(MainWndMenus, PostgreSqlMarksAreSetOnceAndResolvedFromTheList)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    PGActionsFolder = exe.Path() + QLatin1Char('/');
    TMenuWnd w;
    w.GetButtons();
    w.RezolvaActiuniPG();
    EXPECT_EQ(w.Open->text(), QStringLiteral("&Deschide...")); // only in tester mode
    FormsState.PGTesterMode = true;
    w.Open->setEnabled(false);
    w.RezolvaActiuniPG();
    w.RezolvaActiuniPG();
    EXPECT_EQ(w.Open->text(), QStringLiteral("???.&Deschide"));
    EXPECT_TRUE(w.Open->isEnabled());
    exe.Write(QStringLiteral("PGActions.txt"), "OK [ActOpen] verificat\r\n[Lipsa]x\r\nfara paranteze\r\n");
    w.RezolvaActiuniPG();
    EXPECT_EQ(w.Open->text(), QStringLiteral("OK &Deschide verificat"));
    EXPECT_EQ(w.Print->text(), QStringLiteral("???.&Tip&ar"));

    // The list window finds its actions by tag, in its own list.
    TMenuWnd list(mListe);
    list.GetButtons();
    exe.Write(QStringLiteral("PGActionsLST.txt"), "[7] gata\r\n[x]y\r\n");
    list.RezolvaActiuniPG();
    EXPECT_EQ(list.Print->text(), QStringLiteral("&Tip&ar gata"));
}

// A line of the checked-actions list names an action the window does not
// find: its captions keep their marks, whatever the line says.
TEST(MainWndMenus, ALineForAnActionTheWindowDoesNotFindChangesNothing)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    PGActionsFolder = exe.Path() + QLatin1Char('/');
    struct TBlindWnd : TMenuWnd {
        QAction* GetActionByName(const QString&) override { return nullptr; }
    } w;
    w.GetButtons();
    FormsState.PGTesterMode = true;
    exe.Write(QStringLiteral("PGActions.txt"), "OK [ActOpen] verificat\r\n[ActPrint]\r\n");
    w.RezolvaActiuniPG();
    EXPECT_EQ(w.Open->text(), QStringLiteral("???.&Deschide"));
    EXPECT_EQ(w.Print->text(), QStringLiteral("???.&Tip&ar"));
}

TEST(MainWndMenus, AMenuTakesTheKindOfTheWindowItOpensFrom)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMenuWnd w(mListe);
    EXPECT_EQ(w.Bar->Kind(), mListe);
    auto* popup = w.Bar->findChild<TTavrCustomActionPopupMenu*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Kind(), mListe);
    QWidget plain;
    TTavrActionMainMenuBar other(&plain);
    EXPECT_EQ(other.AddPopup(QStringLiteral("x"))->Kind(), mDate);
}

// What a person sees of a menu: a drop-down with a highlighted, a checked,
// a disabled item, a separator and a sub-menu, in the three themes; the
// disabled caption stays readable on the menu's colour.
TEST(MainWndMenusScreenshot, ThemedMenuInTheThreeThemes)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        ThemeDesignObjs();
        TMenuWnd w;
        w.GetButtons();
        w.MakeNice(w.Bar, true);
        auto* menu = w.Bar->findChild<TTavrCustomActionPopupMenu*>();
        QAction* off = menu->addAction(QStringLiteral("Inactiv"));
        off->setEnabled(false);
        QAction* checked = menu->addAction(QStringLiteral("Bifat"));
        checked->setCheckable(true);
        checked->setChecked(true);
        // A checked action on the bar stays lit.
        QAction* stock = w.Bar->addAction(QStringLiteral("Stoc"));
        stock->setCheckable(true);
        stock->setChecked(true);
        // The disabled item, reached with the keyboard, is highlighted.
        menu->popup(QPoint(100, 100));
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        menu->setActiveAction(w.Open);
        for (int i = 0; i < 8 && menu->activeAction() != off; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(menu, &down);
        }
        EXPECT_EQ(menu->activeAction(), off);
        w.Bar->resize(400, 28);
        const QImage bar = w.Bar->grab().toImage();
        const QImage drop = menu->grab().toImage();
        menu->close();
        QImage shot(std::max(bar.width(), drop.width()) + 20, bar.height() + drop.height() + 30, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter p(&shot);
        p.drawImage(10, 10, bar);
        p.drawImage(10, 20 + bar.height(), drop);
        p.end();
        const QString file = ArtifactFile(QStringLiteral("mainwnd_menu_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        const TDesignObj& d = *DesignObjs[mDate];
        EXPECT_GE(ContrastRatio(TTavrMenuStyle::DisabledTextColor(d), d.SubMenuColor), 2.0);
    }
}

namespace {
// The share of the pixels of R in Img that have Colour.
double Share(const QImage& Img, const QRect& R, TColor Colour)
{
    const QRgb want = ToQColor(ColorToRGB(Colour)).rgb();
    int n = 0, all = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x, ++all)
            n += (Img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return all ? double(n) / all : 0;
}
} // namespace

TEST(MainWndMenus, TheEntryOfACheckedActionStaysLitInTheBarsInk)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMenuWnd w;
    QAction* stock = w.Bar->addAction(QStringLiteral("Stoc"));
    stock->setCheckable(true);
    w.Bar->resize(400, 28);
    const TDesignObj& d = *DesignObjs[mDate];
    const TColor litBox = BlendColors(w.Bar->Color(), d.MainMenuFontColor, 16);
    const QRect entry = w.Bar->actionGeometry(stock).adjusted(4, 6, -4, -6);
    // A few pixels of the caption's edge may share the box's colour.
    EXPECT_LT(Share(w.Bar->grab().toImage(), entry, litBox), 0.1);
    stock->setChecked(true);
    EXPECT_GT(Share(w.Bar->grab().toImage(), entry, litBox), 0.3);
    // Its caption keeps the bar's ink: the selection's is the hot entry's.
    TDesignObj& design = *DesignObjs[mDate];
    design.MainMenuFontColor = 0x00101010;
    design.MainMenuSelFontColor = 0x000000F0;
    EXPECT_GT(Share(w.Bar->grab().toImage(), entry, design.MainMenuFontColor), 0.0);
    EXPECT_EQ(Share(w.Bar->grab().toImage(), entry, design.MainMenuSelFontColor), 0.0);
    stock->setEnabled(false); // a disabled entry is never lit
    EXPECT_LT(Share(w.Bar->grab().toImage(), entry, litBox), 0.1);
}

TEST(MainWndMenus, ADisabledItemIsHighlightedOnlyWhenTheKeyboardReachedIt)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMenuWnd w;
    auto* menu = w.Bar->findChild<TTavrCustomActionPopupMenu*>();
    QAction* off = menu->addAction(QStringLiteral("Inactiv"));
    off->setEnabled(false);
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    const TDesignObj& d = *DesignObjs[mDate];
    const QRect item = menu->actionGeometry(off);
    const QRect inside = item.adjusted(40, 3, -20, -3);

    // Reached with the mouse: selected, not highlighted; grey lines along it.
    QMouseEvent move(QEvent::MouseMove, QPointF(item.center()), menu->mapToGlobal(QPointF(item.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    ASSERT_EQ(menu->activeAction(), off);
    QImage img = menu->grab().toImage();
    EXPECT_EQ(Share(img, inside, d.SubMenuSelColor), 0.0);
    EXPECT_GT(Share(img, QRect(item.left() + 2, item.top(), item.width() - 4, 1), clGray), 0.9);
    EXPECT_GT(Share(img, QRect(item.left() + 2, item.bottom(), item.width() - 4, 1), clGray), 0.9);

    // Reached with the keyboard: highlighted like an enabled item.
    // At most one round of the menu: a highlight that sticks or skips the
    // disabled item fails here instead of hanging.
    menu->setActiveAction(w.Open);
    for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != off; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(menu, &down);
    }
    ASSERT_EQ(menu->activeAction(), off) << "the keyboard never reached the disabled item";
    img = menu->grab().toImage();
    EXPECT_GT(Share(img, inside, d.SubMenuSelColor), 0.3);
    menu->close();
}

TEST(MainWndMenus, InCollectModeARightPressOnTheBarOpensItsTranslation)
{
    TStateGuard state{CoreState, FormsState, LookState, TranslationState};
    TempExeFolder exe;
    TMenuWnd w;
    QWidget* asked = nullptr;
    LookState.TitleBar.TranslateControl = [&](QWidget* bar) { asked = bar; };
    Input::Click(w.Bar, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(asked, nullptr) << "only while translations are collected";
    CollectMode = true;
    Input::Click(w.Bar, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(asked, w.Bar);
}

// The tree a translator works in, while translations are collected: every
// menu, command and hidden command is there with its caption less the first
// "&" and the item it translates; separators are not. Each command is kept
// although its caption is its action's own: here a menu item is its action,
// and the tree is the translator's way to it.
TEST(MainWndMenus, InCollectModeTheLexiconTreeKeepsEveryCommandWithItsItem)
{
    TStateGuard state{CoreState, FormsState, LookState, TranslationState};
    TempExeFolder exe;
    TMenuWnd w;
    w.GetButtons();
    for (bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "collecting" : "not collecting");
        CollectMode = collect;
        QTreeWidget tree;
        w.MakeMenuTreeLexicon(&tree);
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        const QTreeWidgetItem* page = tree.topLevelItem(0);
        EXPECT_EQ(page->text(0), QStringLiteral("Page 0"));
        EXPECT_EQ(Captions(page), (QStringList{QStringLiteral("Fisier"), QStringLiteral("  Deschide..."),
                                               QStringLiteral("  Tip&ar"), QStringLiteral("  Ascuns"),
                                               QStringLiteral("  Mai mult"), QStringLiteral("    Export"),
                                               QStringLiteral("Ajutor"), QStringLiteral("  Despre")}));
        const QTreeWidgetItem* file = page->child(0);
        EXPECT_EQ(file->data(0, MenuActionRole).value<QObject*>(), w.Bar->actions().value(0));
        EXPECT_EQ(file->child(0)->data(0, MenuActionRole).value<QObject*>(), w.Open);
        EXPECT_EQ(file->child(1)->data(0, MenuActionRole).value<QObject*>(), w.Print);
        EXPECT_EQ(file->child(2)->data(0, MenuActionRole).value<QObject*>(), w.Hidden);
    }
}

// A highlighted item of a drop-down shows the rounded box in SubMenuSelColor
// inside the menu's SubMenuColor, a separator is a line in the separator
// colour, and an action's image is never drawn.
TEST(MainWndMenus, TheHighlightedItemsBoxTheSeparatorsLineAndNoImages)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TMenuWnd w;
    auto* menu = w.Bar->findChild<TTavrCustomActionPopupMenu*>();
    ASSERT_NE(menu, nullptr);
    TDesignObj& d = *DesignObjs[mDate];
    d.SubMenuColor = RGB(240, 240, 230);
    d.SubMenuSelColor = RGB(30, 90, 200);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    w.Print->setIcon(QIcon(red));
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    menu->setActiveAction(w.Open);
    const QImage img = menu->grab().toImage();
    menu->close();
    const QRect open = menu->actionGeometry(w.Open);
    EXPECT_GT(Share(img, open.adjusted(6, 3, -6, -3), d.SubMenuSelColor), 0.3);
    EXPECT_EQ(FromQColor(img.pixelColor(open.left(), open.center().y())), d.SubMenuColor);
    QAction* separator = nullptr;
    for (QAction* a : menu->actions())
        if (a->isSeparator())
            separator = a;
    ASSERT_NE(separator, nullptr);
    const QRect line = menu->actionGeometry(separator);
    EXPECT_EQ(FromQColor(img.pixelColor(line.center().x(), line.center().y())), TTavrMenuStyle::SeparatorColor(d));
    EXPECT_EQ(Share(img, menu->actionGeometry(w.Print), TColor(0x0000FF)), 0.0) << "no image is drawn";
}
