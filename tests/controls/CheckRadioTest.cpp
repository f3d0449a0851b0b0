/*
 * Drives check boxes and radio groups on a form by mouse, keyboard and program calls, and checks
 * their state, the handlers that ran and the lines the recorder wrote. Counters in the handlers
 * tell the events apart: a user's toggle of a check box reports through AfterChange, a change by
 * the program through OnClick, and a radio group's choice by mouse through both. Veto handlers run
 * before the state changes, so a refused change must leave the old choice in place.
 */
#include "ControlsTestSupport.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QScopeGuard>
#include <functional>

namespace {

using CheckRadioTest = RecorderTest;

// A refused click still reaches AfterChange and the recorder, with the state that was kept.
TEST_F(CheckRadioTest, VetoKeepsTheStateButStillReportsAndRecords)
{
    TTavrCustomCheckBox box(&Form);
    box.setObjectName(QStringLiteral("ChkActiv"));
    box.setText(QStringLiteral("&Activ"));
    int after = 0, clicks = 0;
    box.AfterChange = [&] { ++after; };
    box.OnClick = [&] { ++clicks; };
    // The handler sees the old state and the proposed one; clearing allow stops the change.
    box.OnChanging = [](TCheckBoxState oldState, TCheckBoxState newState, bool& allow) {
        EXPECT_EQ(oldState, cbUnchecked);
        EXPECT_EQ(newState, cbChecked);
        allow = false;
    };
    Input::Click(&box, Qt::LeftButton);
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(clicks, 0);
    // The line holds False, the unchanged state, and the caption without its ampersand.
    EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("ChkActiv"), QStringLiteral("False"), QStringLiteral("Activ"))});
}

TEST_F(CheckRadioTest, ClickCycleWithAndWithoutGrayed)
{
    // From unchecked, a box that allows grayed goes to grayed, then checked, then back; without it
    // the grayed state is skipped.
    struct {
        bool AllowGrayed;
        std::vector<int> States;
    } const cases[] = {{true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
                       {false, {cbChecked, cbUnchecked, cbChecked}}};
    for (const auto& c : cases) {
        TTavrCustomCheckBox box(&Form);
        box.AllowGrayed = c.AllowGrayed;
        int after = 0, clicks = 0;
        box.AfterChange = [&] { ++after; };
        box.OnClick = [&] { ++clicks; };
        for (int expected : c.States) {
            Input::Click(&box, Qt::LeftButton);
            EXPECT_EQ(box.State(), expected) << c.AllowGrayed;
        }
        // Space toggles like a click and adds one change to the mouse clicks: 5 in the first case,
        // 4 in the second.
        Input::Key(&box, Qt::Key_Space);
        EXPECT_EQ(after, int(c.States.size()) + 1);
        EXPECT_EQ(clicks, 0); // a user toggle is not a click
    }
}

TEST_F(CheckRadioTest, ProgramChangeFiresClickNotAfterChange)
{
    TTavrCustomCheckBox box(&Form);
    int after = 0, clicks = 0;
    box.AfterChange = [&] { ++after; };
    box.OnClick = [&] { ++clicks; };
    box.SetChecked(true);
    // Setting the same state again is no change, so the count stays at 1.
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(box.Checked());
}

TEST_F(CheckRadioTest, LoadedBoxIsAtLeastSixteenHigh)
{
    TTavrCustomCheckBox box(&Form);
    box.resize(97, 12);
    // Loaded raises the height from 12 to the minimum of 16; it is called by hand because the box
    // is built in code.
    box.Loaded();
    EXPECT_EQ(box.height(), 16);
}

TEST_F(CheckRadioTest, CheckingARadioUnchecksItsSiblingsOnly)
{
    // The parent widget makes the group: checking a2 clears a1 on the same panel and leaves b1 on
    // the other one alone.
    QWidget panelA(&Form), panelB(&Form);
    TTavrRadioButton a1(&panelA), a2(&panelA), b1(&panelB);
    a1.SetChecked(true);
    b1.SetChecked(true);
    a2.SetChecked(true);
    EXPECT_FALSE(a1.Checked());
    EXPECT_TRUE(a2.Checked());
    EXPECT_TRUE(b1.Checked());
    EXPECT_EQ(a2.focusPolicy(), Qt::StrongFocus); // the checked one is the tab stop
    EXPECT_EQ(a1.focusPolicy(), Qt::NoFocus);
}

QStringList Items(int n)
{
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QStringLiteral("Item %1").arg(i);
    return items;
}

// Items fill a column from top to bottom before the next begins. Seven items in three columns need
// three rows, so each cell is 300/3 = 100 wide and 90/3 = 30 high, and the seventh item starts the
// third column.
TEST_F(CheckRadioTest, SevenItemsInThreeColumns)
{
    TTavrRadioGroup group(&Form);
    group.setGeometry(0, 0, 300, 90);
    group.SetColumns(3);
    group.SetItems(Items(7));
    // Fatal, as the loop below indexes seven buttons.
    ASSERT_EQ(group.Buttons().size(), 7u);
    const QPoint expected[] = {{0, 0}, {0, 30}, {0, 60}, {100, 0}, {100, 30}, {100, 60}, {200, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(group.Buttons()[size_t(i)]->pos(), expected[i]) << i;
        EXPECT_EQ(group.Buttons()[size_t(i)]->size(), QSize(100, 30)) << i;
        EXPECT_EQ(group.Buttons()[size_t(i)]->text(), QStringLiteral("Item %1").arg(i));
    }
}

TEST_F(CheckRadioTest, ColumnsAreClamped)
{
    TTavrRadioGroup group(&Form);
    // The column count is kept between 1 and 16: 0 becomes 1, 20 becomes 16 and 5 stays.
    for (auto [set, got] : {std::pair{0, 1}, {20, 16}, {5, 5}}) {
        group.SetColumns(set);
        EXPECT_EQ(group.Columns(), got);
    }
}

TEST_F(CheckRadioTest, RemovingItemsBelowTheChoiceMovesItToTheLast)
{
    TTavrRadioGroup group(&Form);
    group.resize(100, 100);
    group.SetItems(Items(5));
    group.SetItemIndex(4);
    // Index 4 no longer exists among three items, so the choice moves to the last one, 2.
    group.SetItems(Items(3));
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Buttons()[2]->Checked());
    // An index past the end also gives the last item, while a negative one becomes -1, no choice.
    group.SetItemIndex(9);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
}

TEST_F(CheckRadioTest, ChoosingAButtonRecordsAndVetoStopsEveryPath)
{
    TTavrRadioGroup group(&Form);
    group.setObjectName(QStringLiteral("RgTip"));
    group.resize(200, 60);
    group.SetItems({QStringLiteral("&Intrari"), QStringLiteral("Iesiri")});
    int clicks = 0, after = 0;
    group.OnClick = [&] { ++clicks; };
    group.AfterChange = [&] { ++after; };
    Input::Click(group.Buttons()[1], Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    // The line carries the chosen item's text and its index counted from 0.
    EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("RgTip"), QStringLiteral("Iesiri"), QStringLiteral("1"))});

    // From here each change is refused. Mouse, Space and Backspace are all tried, and the choice,
    // the click count and the recorded lines must stay as they were.
    group.OnModify = [](bool& can) { can = false; };
    Input::Click(group.Buttons()[0], Qt::LeftButton);
    group.Buttons()[0]->setFocus();
    Input::Key(group.Buttons()[0], Qt::Key_Space);
    Input::Key(group.Buttons()[0], Qt::Key_Backspace);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_FALSE(group.Buttons()[0]->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(CheckRadioTest, GroupWithoutAChoiceRecordsItsCaption)
{
    TTavrRadioGroup group(&Form);
    group.setObjectName(QStringLiteral("RgTip"));
    group.SetCaption(QStringLiteral("&Tip #document"));
    // AddWiz writes a line without a user action. The caption loses its & and #, an empty caption
    // is replaced by the hint, and -1 says that nothing is chosen.
    group.AddWiz();
    group.SetCaption(QString());
    group.SetHint(QStringLiteral("Alege"));
    group.AddWiz();
    EXPECT_EQ(Lines(), (QStringList{Line(QStringLiteral("RgTip"), QStringLiteral("Tip document"), QStringLiteral("-1")),
                                    Line(QStringLiteral("RgTip"), QStringLiteral("Alege"), QStringLiteral("-1"))}));
}

TEST_F(CheckRadioTest, ButtonsAreNamedAfterTheGroupAndForgottenWhenFreed)
{
    TTavrRadioGroup group(&Form);
    group.setObjectName(QStringLiteral("RgTip"));
    group.SetItems(Items(2));
    // Names count from 1, so the button at index 1 is RgTip2.
    EXPECT_EQ(group.Buttons()[1]->objectName(), QStringLiteral("RgTip2"));
    // The button is deleted behind the group's back; it must drop out of the list, or the group
    // would keep a dangling pointer.
    delete group.Buttons()[0];
    EXPECT_EQ(group.Buttons().size(), 1u);
}

// The handler a mouse click runs (a check box's AfterChange, a radio
// button's OnClick) raises: the error is said once, where the control runs it, and
// never enters Qt's button code: the click finishes there (a handler
// connected after the control's own still runs) and the next click works.
TEST_F(CheckRadioTest, AnOnClickErrorIsSaidOnceAndTheClickFinishes)
{
    QStringList said;
    TApplication::SetOnException([&said](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    // The handler writes into the local list, so it has to be removed however the test ends. The
    // guard is declared after the list and therefore runs before the list is destroyed.
    const auto unhandled = qScopeGuard([] { TApplication::SetOnException({}); });
    TTavrCustomCheckBox box(&Form);
    TTavrRadioButton radio(&Form);
    // Handler is a reference to the control's own member, so assigning to it in the loop installs
    // the handler on that control.
    const struct {
        const char* Name;
        QAbstractButton* Button;
        std::function<void()>& Handler;
    } controls[] = {{"check box", &box, box.AfterChange}, {"radio button", &radio, radio.OnClick}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.Name);
        said.clear();
        int clicks = 0, finished = 0;
        // Throws on the first click only. It refers to a counter of this loop pass, so the control
        // must not be clicked after the pass ends.
        c.Handler = [&clicks] {
            if (++clicks == 1)
                throw Exception(QStringLiteral("refused"));
        };
        // Qt calls slots in the order they were connected, so this one counts only if the
        // exception did not escape from the control's own slot before it.
        QObject::connect(c.Button, &QAbstractButton::clicked, &Form, [&finished] { ++finished; });
        Input::Click(c.Button, Qt::LeftButton);
        EXPECT_EQ(said, QStringList{QStringLiteral("refused")});
        EXPECT_EQ(finished, 1);
        // A click cut short by an exception could leave the button pressed down.
        EXPECT_FALSE(c.Button->isDown());
        Input::Click(c.Button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(finished, 2);
        // Still one message after two clicks: the second raised nothing, and the first was not
        // reported twice.
        EXPECT_EQ(said.size(), 1);
        // The lambda refers to finished, which ends with this pass, so the connection must not
        // outlive it. Having Form as the receiver lets it be removed without a handle.
        QObject::disconnect(c.Button, &QAbstractButton::clicked, &Form, nullptr);
    }
}

} // namespace
