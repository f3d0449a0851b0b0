/*
 * Drives TTavrActiveListBox and TTavrTreeView with synthetic mouse, key, wheel and focus events,
 * and checks what comes out through their callbacks, the recorded lines and their own state. Each
 * control is a local child of the fixture's Form, so it is destroyed before the Form. The list
 * tests share the fill and drag helpers of the fixture; the tree tests build their nodes by hand.
 * Calls out of a control, such as the find service or the colour choice, are caught by putting
 * lambdas into the shared ControlsState and LookState.
 */
#include "ControlsTestSupport.h"
#include "framework/controls/TavrListBox.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrGlassButton.h"

#include <QApplication>

namespace {

class ListTreeTest : public RecorderTest {
protected:
    // Qt does not show a child created after its parent became visible, so tests that need a shown
    // tree call show() on it themselves.
    ListTreeTest() { Form.show(); }

    void Fill(TTavrActiveListBox& list, int n)
    {
        // The fixed size gives the rows a known viewport to be laid out in; Center takes its
        // points from that layout.
        list.setGeometry(0, 0, 150, 200);
        for (int i = 0; i < n; ++i)
            list.addItem(QStringLiteral("Item %1").arg(i));
    }

    // The point is in viewport coordinates, which is why the mouse events go to list.viewport()
    // and not to the list. The row must exist, as item() returns null outside the list.
    static QPoint Center(TTavrActiveListBox& list, int row) { return list.visualItemRect(list.item(row)).center(); }

    // Press on the first item and move the pointer over the others down to Last.
    void Drag(TTavrActiveListBox& list, int Last)
    {
        Input::Press(list.viewport(), Qt::LeftButton, Center(list, 0));
        for (int row = 1; row <= Last; ++row) {
            // A move with a held button carries Qt::NoButton as the button that caused it and
            // Qt::LeftButton among those still down. The centre is worked out anew at each step,
            // because the items may have changed places since the last one.
            QMouseEvent move(QEvent::MouseMove, Center(list, row), list.viewport()->mapToGlobal(Center(list, row)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &move);
        }
        Input::Release(list.viewport(), Qt::LeftButton, Center(list, Last));
    }
};

TEST_F(ListTreeTest, DraggingTheFirstOfFiveToTheFourth)
{
    TTavrActiveListBox list(&Form);
    Fill(list, 5);
    list.AllowMove = true;
    std::vector<std::pair<int, int>> moves;
    list.OnItemMove = [&](int from, int to) { moves.emplace_back(from, to); };
    Drag(list, 3);
    // Each row the pointer enters is its own one-row move, reported as from and to: rows 1, 2 and
    // 3 carry Item 0 from 0 to 3 in three steps.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(list.item(3)->text(), QStringLiteral("Item 0"));
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_FALSE(list.Dragging());
}

TEST_F(ListTreeTest, WithoutAllowMoveDraggingOnlySelects)
{
    TTavrActiveListBox list(&Form);
    Fill(list, 5);
    int moves = 0, changes = 0;
    list.OnItemMove = [&](int, int) { ++moves; };
    list.OnChange = [&] { ++changes; };
    // The pointer still crosses rows 1 to 3, yet neither moves an item nor changes the choice
    // again.
    Drag(list, 3);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Item 0"));
    EXPECT_EQ(changes, 1); // the press chose item 0
    list.setCurrentRow(2);
    Input::Key(&list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.currentRow(), 2); // the key goes no further
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Item 2"));
}

TEST_F(ListTreeTest, ShiftArrowsMoveTheSelectedItem)
{
    TTavrActiveListBox list(&Form);
    Fill(list, 3);
    list.AllowMove = true;
    list.setCurrentRow(1);
    Input::Key(&list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Item 1"));
    EXPECT_EQ(list.currentRow(), 0);
    // On the first item Shift+Up goes on as an ordinary key.
    int changes = 0;
    // Set only after the first move, so the count covers just the two keys below: Shift+Up on row
    // 0 adds nothing, the plain Down adds one.
    list.OnChange = [&] { ++changes; };
    Input::Key(&list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Item 1"));
    Input::Key(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(changes, 1);
    // OldItemIndex holds the row that was left: Down went from 0 to 1.
    EXPECT_EQ(list.OldItemIndex, 0);
}

TEST_F(ListTreeTest, ScrolledListUnderTheDragTakesTheItem)
{
    TTavrActiveListBox list(&Form);
    Fill(list, 5);
    list.AllowMove = true;
    Input::Press(list.viewport(), Qt::LeftButton, Center(list, 0));
    list.setCurrentRow(4); // as if the list scrolled under the pointer
    // No move event was sent since the press, so the poll alone must carry Item 0 from row 0 to
    // the current row, 4, where it stays chosen.
    list.DragPoll(QPoint(5, 1000));
    EXPECT_EQ(list.item(4)->text(), QStringLiteral("Item 0"));
    EXPECT_EQ(list.currentRow(), 4);
    Input::Release(list.viewport(), Qt::LeftButton, QPoint(5, 1000));
}

TEST_F(ListTreeTest, ListRecordsItsChoice)
{
    TTavrActiveListBox list(&Form);
    list.setObjectName(QStringLiteral("LstCol"));
    Fill(list, 2);
    list.SetHint(QStringLiteral("Coloane"));
    // Adding items chooses none, so the first record has row -1 and the hint as its text; the
    // second has row 1 and that item's text.
    list.AddWiz();
    list.setCurrentRow(1);
    list.AddWiz();
    EXPECT_EQ(Lines(), (QStringList{Line(QStringLiteral("LstCol"), QStringLiteral("-1"), QStringLiteral("Coloane")),
                                    Line(QStringLiteral("LstCol"), QStringLiteral("1"), QStringLiteral("Item 1"))}));
}

TEST_F(ListTreeTest, TreeImagesFollowTheNode)
{
    TTavrTreeView tree(&Form);
    auto* parent = new QTreeWidgetItem(&tree, {QStringLiteral("Parinte")});
    auto* leaf = new QTreeWidgetItem(parent, {QStringLiteral("Frunza")});
    // A node with children has image 0, a leaf 1 and a selected leaf 2.
    EXPECT_EQ(tree.NodeImageIndex(parent), 0);
    EXPECT_EQ(tree.NodeImageIndex(leaf), 1);
    leaf->setSelected(true);
    EXPECT_EQ(tree.NodeImageIndex(leaf), 2);
}

TEST_F(ListTreeTest, TreeFindKeysGoToTheFindDialog)
{
    TTavrTreeView tree(&Form);
    int finds = 0, nexts = 0;
    QWidget* findParent = nullptr;
    ControlsState.FindTextExecuteTree = [&](QWidget*, QWidget* parent, const QString& text) {
        ++finds;
        findParent = parent;
        EXPECT_TRUE(text.isEmpty());
    };
    Input::Key(&tree, Qt::Key_F5); // nothing to repeat: no service
    // Installed after the first F5, so the single count in nexts can only come from the second
    // one.
    ControlsState.FindTreeNext = [&](QWidget*) { ++nexts; };
    Input::Key(&tree, Qt::Key_F4);
    Input::Key(&tree, Qt::Key_F5);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(nexts, 1);
    // The service gets the widget that holds the tree as its parent, not the tree itself.
    EXPECT_EQ(findParent, &Form);
}

TEST_F(ListTreeTest, TreeRecordsTypedKeysOnce)
{
    TTavrTreeView tree(&Form);
    tree.setObjectName(QStringLiteral("TvMeniu"));
    tree.SetHint(QStringLiteral("&Meniu"));
    new QTreeWidgetItem(&tree, {QStringLiteral("A")});
    tree.show();
    // Typed keys are recorded when the tree loses the focus. Sending the event directly does this
    // without moving the real focus.
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&tree, &out);
    };
    Input::Type(&tree, QStringLiteral("ab"));
    Input::Key(&tree, Qt::Key_Down);
    leave();
    leave(); // nothing typed since: no second line
    // Letters are recorded as typed and other keys by name in brackets; the hint loses its
    // mnemonic "&".
    EXPECT_EQ(Lines(),
              QStringList{Line(QStringLiteral("TvMeniu"), QStringLiteral("ab[Down]"), QStringLiteral("Meniu"))});
    RecorderOn = false; // keys typed while not recording leave nothing
    Input::Type(&tree, QStringLiteral("c"));
    leave();
    RecorderOn = true;
    // With recording on again, a key that had merely been held back would come out here as a
    // second line.
    leave();
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(ListTreeTest, TreeWheelWalksTheVisibleNodes)
{
    TTavrTreeView tree(&Form);
    auto* a = new QTreeWidgetItem(&tree, {QStringLiteral("A")});
    auto* b = new QTreeWidgetItem(&tree, {QStringLiteral("B")});
    tree.setCurrentItem(a);
    // An angle of -120 is one wheel notch towards the user, which moves the current node one step
    // down, from A to B.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(tree.viewport(), &down);
    EXPECT_EQ(tree.currentItem(), b);
}

TEST_F(ListTreeTest, TreeColourPickAndDisabledFont)
{
    TStateGuard look{LookState};
    TTavrTreeView tree(&Form);
    // The right click below asks this hook for the colour, and the tree takes the answer as its
    // own.
    LookState.SelectColorGuarded = [](TColor) { return TColor(clYellow); };
    Input::Click(tree.viewport(), Qt::RightButton);
    EXPECT_EQ(ControlColor(&tree), TColor(clYellow));
    tree.setEnabled(false);
    EXPECT_EQ(ControlFontColor(&tree), TColor(8421504));
    tree.setEnabled(true);
    EXPECT_EQ(ControlFontColor(&tree), TColor(clBlack));
}

TEST_F(ListTreeTest, TreeInPlaceButtonStandsOverTheSelectedNode)
{
    TTavrTreeView tree(&Form);
    tree.setObjectName(QStringLiteral("TvMeniu"));
    tree.setGeometry(0, 0, 200, 120);
    tree.SetLeftMargin(tree.Indent());
    auto* a = new QTreeWidgetItem(&tree, {QStringLiteral("Facturi")});
    auto* b = new QTreeWidgetItem(&tree, {QStringLiteral("Avize")});
    tree.show();
    tree.SetHasButton(true);
    TTavrGlassButton* button = tree.ImplaceButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("TvMeniu_Btn"));
    EXPECT_FALSE(button->isVisibleTo(&tree));

    int clicks = 0;
    // Adds 1 only when the sender is the tree, so the test also proves that a click on the button
    // is reported in the tree's name.
    tree.OnImplaceBtnClick = [&](QObject* sender) { clicks += sender == &tree; };
    // The handler answers through the reference: the button is enabled over Facturi and disabled
    // over Avize.
    tree.OnGetImplaceButtonState = [&](QTreeWidgetItem* node, bool& enabled) { enabled = node != b; };
    tree.setCurrentItem(a);
    a->setSelected(true);
    // grab() renders the tree at once, without waiting for the event loop, so the checks below see
    // the button after it has followed the current node.
    tree.grab(); // paints the nodes
    EXPECT_TRUE(button->isVisibleTo(&tree));
    EXPECT_EQ(button->Caption(), QStringLiteral("Facturi"));
    EXPECT_EQ(button->geometry().top(), tree.visualItemRect(a).top());
    EXPECT_EQ(button->geometry().width(), tree.fontMetrics().horizontalAdvance(QStringLiteral("Facturi")) + 15);
    EXPECT_TRUE(button->isEnabled());
    button->Click();
    EXPECT_EQ(clicks, 1);

    tree.setCurrentItem(b);
    b->setSelected(true);
    tree.grab(); // paints the nodes
    EXPECT_EQ(button->Caption(), QStringLiteral("Avize"));
    EXPECT_EQ(button->geometry().top(), tree.visualItemRect(b).top());
    EXPECT_FALSE(button->isEnabled());

    new QTreeWidgetItem(a, {QStringLiteral("Storno")});
    // Expanding Facturi pushes Avize one row down, away from the button, which must hide at once,
    // with no paint in between.
    a->setExpanded(true);
    EXPECT_FALSE(button->isVisibleTo(&tree));
    // From here the tree has no button, so the pointer taken earlier must not be used again.
    tree.SetHasButton(false);
    EXPECT_EQ(tree.ImplaceButton(), nullptr);
}

} // namespace
