#include "ControlsTestSupport.h"
#include "framework/controls/TavrMenuTabCtrl.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrColors.h"

#include <QFrame>
#include <QApplication>

// Qt's own route from a typed key to the shortcut map (the one its test
// library takes).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

class TabCtrlTest : public RecorderTest {
protected:
    TTavrTabSheet* AddSheet(TTavrTabCtrl32& tabs, const QString& caption)
    {
        auto* sheet = new TTavrTabSheet;
        sheet->SetCaption(caption);
        tabs.AddPage(sheet);
        return sheet;
    }
};

TEST_F(TabCtrlTest, TabWidthSharesTheControl)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(1100, 300);
    EXPECT_EQ(tabs.TabWidth(), 1100);
    for (int i = 0; i < 5; ++i)
        AddSheet(tabs, QStringLiteral("Pagina %1").arg(i));
    EXPECT_EQ(tabs.TabWidth(), 218);
    EXPECT_EQ(tabs.TabAt(tabs.TabRect(4).center()), 4);
}

// A caption longer than its share of the width (a translation) widens its
// tab, the others keep room for theirs, and every tab stays in the control.
TEST_F(TabCtrlTest, ALongCaptionWidensItsTab)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(1100, 300);
    for (const char* caption : {"&1 Unu", "&2 Doi", "&3 Trei", "&4 Patru"})
        AddSheet(tabs, QString::fromLatin1(caption));
    QWidget* last = AddSheet(tabs, QStringLiteral("&5 Cancellations of orders and returns of goods, with their invoices"));
    const QList<int> equal(5, tabs.TabWidth());
    EXPECT_NE(tabs.TabWidths(), equal);
    QFont bold = tabs.font();
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QString caption = QString(tabs.PageCaption(i)).remove(QLatin1Char('&'));
        EXPECT_GE(tabs.TabRect(i).width(), QFontMetrics(bold).horizontalAdvance(caption));
        EXPECT_LE(tabs.TabRect(i).right(), tabs.width());
        EXPECT_EQ(tabs.TabAt(tabs.TabRect(i).center()), i);
    }
    // Short captions again: equal shares.
    static_cast<TTavrTabSheet*>(last)->SetCaption(QStringLiteral("&5 Cinci"));
    EXPECT_EQ(tabs.TabWidths(), equal);
}

TEST_F(TabCtrlTest, TabHeight)
{
    TTavrTabCtrl32 tabs(&Form);
    AddSheet(tabs, QStringLiteral("A"));
    EXPECT_EQ(tabs.TabHeight(), 34);
    tabs.SetTabHSize(50);
    EXPECT_EQ(tabs.TabHeight(), std::max(50, tabs.Face().height() - 12));
    EXPECT_EQ(tabs.Page(0)->geometry(), tabs.DisplayRect());
}

TEST_F(TabCtrlTest, DisabledTabCannotBeChosen)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.setObjectName(QStringLiteral("PcSetari"));
    tabs.resize(600, 300);
    AddSheet(tabs, QStringLiteral("&1 Conexiune ZQE"));
    TTavrTabSheet* second = AddSheet(tabs, QStringLiteral("&2 Preturi"));
    second->SetTabEnabled(false);
    EXPECT_EQ(tabs.SelectTab(1), -1);
    Input::Click(&tabs, Qt::LeftButton, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.ActivePageIndex(), 0);
    EXPECT_EQ(tabs.SelectTab(-1), -1);
    EXPECT_TRUE(Lines().isEmpty());
    second->SetTabEnabled(true);
    Input::Click(&tabs, Qt::LeftButton, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
    EXPECT_TRUE(second->isVisibleTo(&tabs));
    EXPECT_EQ(tabs.SelectTab(0), 1);
    EXPECT_EQ(Lines(), (QStringList{Line(QStringLiteral("PcSetari"), QStringLiteral("1"), QStringLiteral("2 Preturi"),
                                         QStringLiteral("'); //ActivePageIndex")),
                                    Line(QStringLiteral("PcSetari"), QStringLiteral("0"),
                                         QStringLiteral("1 Conexiune ZQE"), QStringLiteral("'); //ActivePageIndex"))}));
    tabs.FaraAddWiz = true;
    tabs.SelectTab(1);
    EXPECT_EQ(Lines().size(), 2);
}

TEST_F(TabCtrlTest, AltAndTheAcceleratorSelectTheTabUnlessItIsDisabled)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(600, 300);
    AddSheet(tabs, QStringLiteral("&1 Conexiune ZQE"));
    TTavrTabSheet* second = AddSheet(tabs, QStringLiteral("&2 Preturi"));
    TTavrTabSheet* third = AddSheet(tabs, QStringLiteral("&3 Oprit"));
    third->SetTabEnabled(false);
    Form.show();
    Form.activateWindow();
    QApplication::processEvents();
    const auto alt = [&](Qt::Key key, const char* text) {
        qt_sendShortcutOverrideEvent(&Form, 0, key, Qt::AltModifier, QString::fromLatin1(text), false, 1);
    };
    alt(Qt::Key_2, "2");
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
    alt(Qt::Key_3, "3");
    EXPECT_EQ(tabs.ActivePageIndex(), 1); // disabled
    // A caption changed later carries its new letter.
    second->SetCaption(QStringLiteral("&Preturi"));
    alt(Qt::Key_1, "1");
    EXPECT_EQ(tabs.ActivePageIndex(), 0);
    alt(Qt::Key_P, "p");
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
}

TEST_F(TabCtrlTest, APageThatIsNotASheetIsAnOrdinaryPage)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(400, 200);
    auto* plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Simplu"));
    tabs.AddPage(plain);
    AddSheet(tabs, QStringLiteral("Foaie"));
    tabs.UpdateTabs();
    EXPECT_TRUE(tabs.CanShowTab(0));
    EXPECT_EQ(tabs.PageCaption(0), QStringLiteral("Simplu"));
    tabs.SetCaption(QStringLiteral("Nou"));
    EXPECT_EQ(tabs.Caption(), QStringLiteral("Nou"));
    EXPECT_EQ(tabs.SelectTab(1), 0);
    EXPECT_FALSE(tabs.grab().isNull());
}

TEST_F(TabCtrlTest, MiddleColourAndTheParentsColour)
{
    QFrame panel(&Form);
    SetControlColor(&panel, RGB(200, 210, 220));
    TTavrTabCtrl32 tabs(&panel);
    tabs.resize(300, 200);
    AddSheet(tabs, QStringLiteral("A"));
    tabs.SetColor(RGB(100, 100, 100));
    tabs.SetMiddleColor(RGB(1, 2, 3));
    EXPECT_EQ(tabs.MisterColor(), DarkenColor(RGB(100, 100, 100), 10));
    tabs.grab();
    EXPECT_EQ(tabs.MisterColor(), RGB(200, 210, 220)); // the band follows the parent
    SetControlColor(&panel, RGB(10, 20, 30));
    tabs.grab();
    EXPECT_EQ(tabs.MisterColor(), RGB(10, 20, 30));
}

TEST_F(TabCtrlTest, HotTabFollowsTheMouseUntilItLeaves)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(400, 200);
    AddSheet(tabs, QStringLiteral("A"));
    AddSheet(tabs, QStringLiteral("B"));
    Input::Move(&tabs, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.LastFocused(), 1);
    Input::Move(&tabs, QPoint(200, 150)); // the page area keeps it
    EXPECT_EQ(tabs.LastFocused(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tabs, &leave);
    EXPECT_EQ(tabs.LastFocused(), -1);
}

TEST_F(TabCtrlTest, MenuStripOutsideAMainWindowIsNeverCut)
{
    TTavrMenuTabCtrl32 strip(&Form);
    strip.resize(600, 80);
    strip.Loaded();
    strip.SetTabHSize(60);
    EXPECT_EQ(strip.ModernCut(), 0);
    EXPECT_EQ(strip.ModernTopInset(), 0);
    EXPECT_EQ(strip.ModernSideInset(), 0);
    EXPECT_EQ(strip.height(), 80);
    EXPECT_TRUE(strip.IsMenuTab);
}

} // namespace
