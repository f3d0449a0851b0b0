// Toolbars: the children follow the toolbar's Enabled, clicks reach it with
// the kind, and the button toolbar's slots by kind follow kinds, owners and
// destroyed buttons without ever pointing at a freed one.
#include "framework/core/TavrButtonList.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrToolbars.h"
#include "support/StateGuard.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Stands in for a toolbar that acts on clicks: it only keeps the kinds that reach ClickMe, in
// their order, so a test can compare the whole list.
class ClickLog : public TTavrToolbar {
public:
    using TTavrToolbar::TTavrToolbar;
    void ClickMe(int Kind) override { Kinds.push_back(Kind); }
    std::vector<int> Kinds;
};
} // namespace

TEST(Toolbar, ChildrenFollowTheToolbarsEnabled)
{
    TTavrToolbar bar;
    auto* a = new TTavrNiceButton(&bar);
    auto* b = new QLineEdit(&bar);
    // Qt keeps a child that was disabled by its own call disabled when the parent is enabled
    // again, so this button is what shows that the toolbar enables its children itself.
    b->setEnabled(false);
    bar.setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    bar.setEnabled(true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled()) << "also the child disabled before";
    EXPECT_EQ(bar.size(), QSize(100, 210));
}

TEST(Toolbar, ButtonsOnItReportTheirKindAfterTheClick)
{
    ClickLog bar;
    auto* nice = new TTavrGlassButton(&bar);
    nice->SetKind(mkSave_Green);
    auto* plain = new TTavrButton(&bar, mkOK);
    std::vector<int> order;
    // Notes how many kinds the toolbar had received when the handler ran: 0 means that OnClick
    // came before ClickMe, 1 would mean after it.
    nice->OnClick = [&](QObject*) { order.push_back(int(bar.Kinds.size())); };
    nice->Click();
    plain->Click();
    EXPECT_EQ(bar.Kinds, (std::vector<int>{mkSave_Green, mkOK}));
    EXPECT_EQ(order, std::vector<int>{0}) << "after the handler";
    // A button without a toolbar has nowhere to report to, so the log stays at the two clicks
    // above.
    TTavrNiceButton elsewhere;
    elsewhere.Click();
    EXPECT_EQ(bar.Kinds.size(), 2u);
}

TEST(BtnToolbar, SlotsFollowKindsAndOwners)
{
    TTavrBtnToolbar bar;
    // Owned and parented by the toolbar: ends in its final kind's slot.
    auto* ok = new TTavrNiceButton(&bar);
    EXPECT_EQ(bar.Button(mkCustom), ok);
    ok->SetKind(mkOK);
    // A change of kind must empty the old slot as well as fill the new one, or the same button
    // would answer for two kinds.
    EXPECT_EQ(bar.Button(mkCustom), nullptr);
    EXPECT_EQ(bar.Button(mkOK), ok);
    ok->SetKind(mkCancel);
    EXPECT_EQ(bar.Button(mkOK), nullptr);
    EXPECT_EQ(bar.Button(mkCancel), ok);
    // Made with its kind.
    auto* save = new TTavrButton(&bar, mkSave_Green);
    EXPECT_EQ(bar.Button(mkSave_Green), save);

    EXPECT_TRUE(bar.GetButtonEnabled(mkSave_Green));
    bar.SetButtonEnabled(mkSave_Green, false);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(bar.GetButtonEnabled(mkExit_Orange));
    bar.SetButtonEnabled(mkExit_Orange, false); // no such button: nothing
    bar.SetButtonVisible(mkCancel, false);
    // The bar is never shown, so isVisible() would be false in either case; isHidden() tells that
    // the button itself was hidden.
    EXPECT_TRUE(ok->isHidden());
    EXPECT_FALSE(bar.GetButtonVisible(mkCancel));
    EXPECT_FALSE(bar.GetButtonIsCancel(mkSave_Green));
    bar.SetButtonIsCancel(mkSave_Green, true);
    EXPECT_TRUE(bar.GetButtonIsCancel(mkSave_Green));
}

TEST(BtnToolbar, DestroyedButtonsLeaveNoSlotBehind)
{
    // Each row: the buttons made (kind, owned by the bar or by the form),
    // which one is destroyed, and the slot of that kind afterwards.
    struct TCase {
        const char* name;
        bool firstOwnedByBar, secondOwnedByBar;
        int destroy; // 0 first, 1 second
        int slotHolder; // -1 none, 0 first, 1 second
    } cases[] = {
        {"second of a kind removed: the first takes the slot back", true, true, 1, 0},
        {"first removed: the second keeps the slot", true, true, 0, 1},
        {"owned by the form, parented on the bar", false, false, 1, 0},
        {"form-owned second removed after bar-owned first", true, false, 1, 0},
    };
    for (const TCase& c : cases) {
        QWidget form;
        auto* bar = new TTavrBtnToolbar(&form);
        // QPointer turns null when its button is destroyed, so the array never holds a dangling
        // pointer after the delete below.
        std::array<QPointer<TTavrNiceButton>, 2> b;
        for (int i = 0; i < 2; ++i) {
            const bool owned = i == 0 ? c.firstOwnedByBar : c.secondOwnedByBar;
            b[i] = new TTavrNiceButton(owned ? static_cast<QWidget*>(bar) : &form);
            // Moves a form-owned button onto the bar before it gets its kind; for one made on the
            // bar the parent stays the same.
            b[i]->setParent(bar);
            b[i]->SetKind(mkSave_Green);
        }
        // Both buttons have the same kind, and the one that took it last holds the slot. The rows
        // rest on this: destroying the second must hand the slot back to the first, destroying the
        // first must leave it alone.
        ASSERT_EQ(bar->Button(mkSave_Green), b[1].data()) << c.name;
        delete b[c.destroy].data();
        QWidget* expected = c.slotHolder < 0 ? nullptr : b[c.slotHolder].data();
        EXPECT_EQ(bar->Button(mkSave_Green), expected) << c.name;
        // Every accessor is safe on what is left.
        bar->SetButtonEnabled(mkSave_Green, false);
        EXPECT_FALSE(bar->GetButtonEnabled(mkSave_Green)) << c.name;
    }
}

TEST(BtnToolbar, AllButtonsOfAKindGoneLeaveTheSlotEmpty)
{
    TTavrBtnToolbar bar;
    auto* a = new TTavrNiceButton(&bar, mkOK);
    {
        // The inner button takes the slot from the first one and is destroyed at the end of the
        // block, while the bar still lives.
        std::unique_ptr<TTavrButton> b(new TTavrButton(&bar, mkOK));
        EXPECT_EQ(bar.Button(mkOK), b.get());
    }
    EXPECT_EQ(bar.Button(mkOK), a);
    delete a;
    EXPECT_EQ(bar.Button(mkOK), nullptr);
    EXPECT_FALSE(bar.GetButtonEnabled(mkOK));
    // Nothing to compare here: the call must simply do nothing on an empty slot.
    bar.SetButtonVisible(mkOK, true);
}

TEST(BtnToolbar, ExportListsButtonsInKindOrder)
{
    TTavrBtnToolbar bar;
    // Made in the order cancel, save, OK but expected as OK, cancel, save, so a list in order of
    // creation would fail.
    auto* exitButton = new TTavrNiceButton(&bar, mkCancel);
    auto* save = new TTavrNiceButton(&bar, mkSave_Green);
    auto* ok = new TTavrButton(&bar, mkOK);
    save->setEnabled(false);
    TTavrButtonList list;
    bar.ExportButtons(list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetButton(0), ok);
    EXPECT_EQ(list.GetButton(1), exitButton);
    EXPECT_EQ(list.GetButton(2), save);
    EXPECT_FALSE(list.GetEnabled(2));
    EXPECT_TRUE(list.GetEnabled(0));
}
