// The action board: a tile's hot zones and drag steps, the board's edit
// mode, selection (by rectangle, shift-click, select-all), new and deleted
// tiles, tile clicks running the host's actions, and the main window's
// rubber band that selects tiles.
#include "designer/ActionBoardSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/designer/TavrGraphTools.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "platform/Component.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <gtest/gtest.h>

namespace {
// Drives the board with mouse events and menu commands, then checks tile geometry, selection and
// the names of the actions that ran. The hot zones and drag steps are tested on plain rectangles
// without a window, and the dragging tests then follow the same rules through real tiles. A board
// starts locked and EditLevelDEXECUTE switches it between locked and editable, so a test must know
// which state it is in before calling it. The screenshot test builds its own window for each
// theme, saves the pictures and measures contrast in them.
struct ActionBoardTest : BoardTest {};

// Builds an event with keyboard modifiers. Qt reports the buttons as they are after the event, so
// a release carries none as still held.
QMouseEvent Event(QEvent::Type type, QWidget* w, QPoint pos, Qt::MouseButton b, Qt::KeyboardModifiers mods)
{
    return QMouseEvent(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), b,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b), mods);
}

// A drag of a tile as the platform sends it: every step reaches the tile
// in its own coordinates, which follow it as it moves.
void DragTile(TTavrGraph* tile, QPoint from, const QList<QPoint>& steps)
{
    // Points are given in the parent's coordinates and turned into the tile's own at the moment of
    // sending. With the tile at 30, 110 the point 90, 160 is sent as 60, 50. The list of steps
    // must not be empty, since the release uses its last point.
    Input::Press(tile, Qt::LeftButton, from - tile->pos());
    for (QPoint p : steps)
        Input::Move(tile, p - tile->pos());
    Input::Release(tile, Qt::LeftButton, steps.last() - tile->pos());
}
} // namespace

TEST(ActionBoardTile, HotZonesFollowTheEdgesTenPixelsEitherSide)
{
    // The edges lie at x 100 and 200 and at y 50 and 110. The point 205, 45 is 5 past the right
    // edge and 5 above the top one, so it is near both, and the corner wins over either edge.
    const QRect tile(100, 50, 100, 60);
    struct TCase {
        QPoint P;
        TResizeMode Mode;
    } cases[] = {
        {{197, 107}, trsRightBottom}, // 3 inside the bottom-right corner
        {{150, 107}, trsBottom},      // 3 above the middle of the bottom edge
        {{150, 80}, trsMove},         // the centre
        {{95, 45}, trsLeftTop},
        {{205, 45}, tsrRightTop},
        {{95, 115}, trsLeftBottom},
        {{205, 80}, trsRight},
        {{150, 45}, trsTop},
        {{95, 80}, trsLeft},
        {{150, 119}, trsBottom}, // 9 below the edge still
                                 // counts
        {{150, 120}, trsNone},   // 10 below does not: right and bottom are excluded
        {{300, 300}, trsNone},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResizeZone(tile, c.P), c.Mode) << c.P.x() << "," << c.P.y();
}

TEST(ActionBoardTile, DragStepsKeepTheTileInsideItsParentAndAboveTwentyPixels)
{
    const QRect B(100, 50, 100, 60);
    const QSize parent(400, 300);
    // Old is where the pointer was when the rectangle was B, and P is where it is now; the
    // difference moves the edges that the mode names. Dragging the top from 50 to 89 leaves a
    // height of 110 - 89 = 21, and to 90 leaves 20, which is refused. Moving from x 150 to 40
    // would put the left edge at 100 - 110 = -10.
    struct TCase {
        TResizeMode Mode;
        QPoint Old, P;
        bool Accepted;
        QRect Result;
    } cases[] = {
        {trsMove, {150, 80}, {170, 90}, true, {120, 60, 100, 60}},
        {trsMove, {150, 80}, {40, 80}, false, {}},  // left edge would be negative
        {trsMove, {150, 80}, {450, 80}, false, {}}, // pointer outside the parent
        {trsTop, {150, 50}, {150, 89}, true, {100, 89, 100, 21}},
        {trsTop, {150, 50}, {150, 90}, false, {}}, // height 20 is refused
        {trsRightBottom, {200, 110}, {230, 130}, true, {100, 50, 130, 80}},
        {trsLeftTop, {100, 50}, {90, 40}, true, {90, 40, 110, 70}},
        {tsrRightTop, {200, 50}, {210, 60}, true, {100, 60, 110, 50}},
        {trsLeftBottom, {100, 110}, {80, 120}, true, {80, 50, 120, 70}},
        {trsRight, {200, 80}, {399, 80}, true, {100, 50, 299, 60}},
        {trsBottom, {150, 110}, {150, 299}, true, {100, 50, 100, 249}},
        {trsNone, {150, 80}, {160, 90}, false, {}},
    };
    for (const TCase& c : cases) {
        QRect r;
        EXPECT_EQ(DragStep(B, c.Mode, c.Old, c.P, parent, r), c.Accepted) << int(c.Mode);
        // A refused step is checked by its return value alone; what it leaves in the rectangle is
        // not part of the rule tested here.
        if (c.Accepted) {
            EXPECT_EQ(r, c.Result) << int(c.Mode);
        }
    }
}

TEST_F(ActionBoardTest, TheDesignMenuListsTheBoardCommandsAboveTheHostsOwn)
{
    // The fixture put "Ajutor" into the menu before the board was built, so the board has to
    // insert its commands ahead of what is already there.
    QStringList captions;
    for (QAction* a : Menu.actions())
        captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, QStringList({"Editare RozodeVuzov", "-", "Inspector RozodeVuzov", "Obiect nou", "-",
                                     "Selecteaza toate obiectele", "-", "Colectia RozodeVuzov", "Salveaza RozodeVuzov",
                                     "-", "Sterge obiecte selectate", "-", "Ajutor"}));
    // Locked: only the edit switch and the host's item show.
    EXPECT_TRUE(Menu.actions()[0]->isVisible());
    // Entry 3 is "Obiect nou", taken as the sample for the commands that show only in edit mode.
    EXPECT_FALSE(Menu.actions()[3]->isVisible());
    Board->EditLevelDEXECUTE();
    EXPECT_EQ(Menu.actions()[0]->text(), "Blocare RozodeVuzov");
    EXPECT_TRUE(Menu.actions()[3]->isVisible());
    Board->EditLevelDEXECUTE();
    EXPECT_EQ(Menu.actions()[0]->text(), "Editare RozodeVuzov");
    EXPECT_FALSE(Menu.actions()[3]->isVisible());
}

TEST_F(ActionBoardTest, EditModeHidesTheStatusControlsAndMakesTilesEditable)
{
    QWidget status(Host.get());
    status.show();
    DesignerState.HostStatusControls[1] = &status;
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    // Selected while still locked, so that the change of level has something to undo.
    a->SetSelectat(true);
    Board->EditLevelDEXECUTE();
    // Level 0 is the editable state, not the locked one; other tests compare with it in the same
    // way.
    EXPECT_EQ(Board->EditLevel(), 0);
    EXPECT_TRUE(a->AllowResize());
    EXPECT_FALSE(a->Selectat()) << "a change of level unselects";
    // isHidden tells whether the control itself was hidden, whatever the state of its parent
    // window.
    EXPECT_TRUE(status.isHidden());
    Board->EditLevelDEXECUTE();
    EXPECT_FALSE(a->AllowResize());
    EXPECT_FALSE(status.isHidden());
}

TEST_F(ActionBoardTest, RectangleSelectionTakesTheTilesWhollyInsideWhicheverWayItIsDrawn)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 100, 60});
    TTavrGraph* c = AddTile({300, 200, 100, 60});
    Board->EditLevelDEXECUTE();
    // The rectangles are written as a start point and a signed size. 270, 170 with -260, -80 spans
    // x 10 to 270 and y 90 to 170, just like the first case. With a width of 200 the right side is
    // at 210, which cuts the second tile, lying from 150 to 250.
    struct TCase {
        QRect R; // as passed: width and height may be negative
        bool A, B, C;
    } cases[] = {
        {{10, 90, 260, 80}, true, true, false},
        {{270, 170, -260, -80}, true, true, false}, // the same rectangle drawn up and left
        {{270, 90, -260, 80}, true, true, false},
        {{10, 90, 200, 80}, true, false, false}, // b only partly inside
        {{0, 0, 500, 400}, true, true, true},
        {{0, 0, 0, 0}, false, false, false},
    };
    for (const TCase& t : cases) {
        // Nothing is cleared between the cases, so each call must replace the selection before it.
        // The empty rectangle shows this: it leaves no tile selected.
        Board->SelectItems(t.R.x(), t.R.y(), t.R.width(), t.R.height());
        EXPECT_EQ(a->Selectat(), t.A) << t.R.x() << "," << t.R.width();
        EXPECT_EQ(b->Selectat(), t.B) << t.R.x() << "," << t.R.width();
        EXPECT_EQ(c->Selectat(), t.C) << t.R.x() << "," << t.R.width();
        EXPECT_EQ(Board->SelectedCount(), int(t.A) + int(t.B) + int(t.C));
    }
    // A locked board selects nothing.
    Board->EditLevelDEXECUTE();
    Board->SelectItems(0, 0, 500, 400);
    EXPECT_EQ(Board->SelectedCount(), 0);
}

TEST_F(ActionBoardTest, SelectAllTwiceLeavesEveryTileUnselected)
{
    AddTile({20, 100, 100, 60});
    AddTile({150, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    // One command serves both ways, and its caption names what the next call will do.
    Board->Selecteazatoate();
    EXPECT_EQ(Board->SelectedCount(), 2);
    EXPECT_EQ(Board->SelectItem->text(), "Deselecteaza toate obiectele");
    Board->Selecteazatoate();
    EXPECT_EQ(Board->SelectedCount(), 0);
    EXPECT_EQ(Board->SelectItem->text(), "Selecteaza toate obiectele");
}

TEST_F(ActionBoardTest, ANewTileSnapsToTheTenPixelGridUnderThePointer)
{
    Board->EditLevelDEXECUTE();
    // QCursor works in screen coordinates, while the tile is expected in the window's, hence the
    // mapping.
    QCursor::setPos(Host->mapToGlobal(QPoint(37, 144)));
    if (Host->mapFromGlobal(QCursor::pos()) != QPoint(37, 144))
        GTEST_SKIP() << "the platform does not move the pointer";
    Board->ADDNODEXECUTE();
    ASSERT_EQ(Board->IconsColl.size(), 1);
    TTavrGraph* tile = Board->IconsColl[0];
    // Both coordinates are rounded down to a multiple of ten: 37 gives 30 and 144 gives 140.
    // Rounding to the nearest would give 40 for the first.
    EXPECT_EQ(tile->geometry(), QRect(30, 140, 250, 60));
    EXPECT_EQ(tile->IndexLocal, 1);
    EXPECT_TRUE(tile->AllowResize());
    EXPECT_EQ(tile->Shape, tsRoundRect);
    EXPECT_EQ(tile->EnabledColor, 0x0094AD65u);
}

TEST_F(ActionBoardTest, DeletingTwoOfThreeSelectedTilesKeepsTheThirdAndTheCount)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 100, 60});
    TTavrGraph* c = AddTile({300, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    // The first and the last tile are selected with an unselected one between them, so a loop that
    // loses its place while removing would show up here.
    a->SetSelectat(true);
    c->SetSelectat(true);
    // QPointer turns null when the tile is destroyed, so the check below proves that it is gone by
    // the time the call returns, not merely out of the list.
    QPointer<TTavrGraph> gone = a;
    Board->DelNodExecute();
    EXPECT_FALSE(gone);
    EXPECT_EQ(Board->IconsColl, QList<TTavrGraph*>({b}));
    EXPECT_EQ(Board->SelectedCount(), 0) << "the count follows the tiles that are left";
    // Nothing selected: the current tile goes.
    Board->SetLastIcon(b);
    Board->DelNodExecute();
    EXPECT_TRUE(Board->IconsColl.isEmpty());
}

TEST_F(ActionBoardTest, AClickRunsTheActionOnlyOnALockedEnabledBoard)
{
    TTavrGraph* tile = AddTile({20, 100, 100, 60});
    tile->SetAction(Host->Act(QStringLiteral("AFacturi")));
    EXPECT_EQ(tile->Text(), "Facturi") << "an empty caption takes the action's";
    const QPoint centre(50, 30);
    // The first case is the only one that runs the action. Each of the others differs from it in a
    // single condition, so every condition is shown to be enough to stop the click.
    struct TCase {
        bool Edit, Disabled, Enabled, Shutdown;
        int Runs;
    } cases[] = {
        {false, false, true, false, 1},  {true, false, true, false, 0}, {false, true, true, false, 0},
        {false, false, false, false, 0}, {false, false, true, true, 0},
    };
    for (const TCase& c : cases) {
        Host->Runs.clear();
        // EditLevelDEXECUTE is a switch, so it is called only when the board is not yet in the
        // wanted state.
        if ((Board->EditLevel() == 0) != c.Edit)
            Board->EditLevelDEXECUTE();
        Board->Disabled = c.Disabled;
        Board->SetEnabled(c.Enabled);
        FormsState.ShutdownMode = c.Shutdown;
        Input::Click(tile, Qt::LeftButton, centre);
        EXPECT_EQ(Host->Runs.size(), c.Runs) << c.Edit << c.Disabled << c.Enabled << c.Shutdown;
    }
}

TEST_F(ActionBoardTest, AListBoardRunsTheHostsActionForTheTilesTagAndGivesTheTagBack)
{
    Host->SetKind(mListe);
    // The kind is set before this second board is built, because ActionByTag is already checked
    // straight after construction.
    TABO_Obj board(Host.get(), nullptr, false, true);
    ASSERT_TRUE(board.ActionByTag);
    QAction* any = Host->Act(QStringLiteral("AFacturi"));
    // The action gets a tag different from the tile's 42, so it shows at the end whether the click
    // left it changed.
    SetComponentTag(any, 5);
    // Laid by hand because AddTile would tie the tile to the fixture's own board.
    auto* tile = new TTavrGraph(Host.get());
    tile->ABOObj = &board;
    tile->OnClick = [&](QObject* s) { board.OnClickItem(s); };
    tile->setGeometry(20, 100, 100, 60);
    board.IconsColl.append(tile);
    // The tag comes before the action, since setting the action fills in the caption from the tag.
    tile->SetTag(42);
    tile->SetAction(any);
    EXPECT_EQ(tile->Text(), "Lista 42") << "a list board names the tile after the list";
    Input::Click(tile, Qt::LeftButton, {50, 30});
    EXPECT_EQ(Host->Runs, QStringList({"ALista42"}));
    EXPECT_EQ(ComponentTag(any), 5);
}

TEST_F(ActionBoardTest, ACommandOpensItsDocumentOnALockedBoardOnly)
{
    QStringList opened;
    // The hook only notes the name, so no viewer opens during the test.
    CoreState.ShowPictureViewer = [&](const QString& name, const QString&, const TBlobField*) { opened << name; };
    TTavrGraph* tile = AddTile({20, 100, 100, 60});
    tile->SetCommand(QStringLiteral("plan.png"));
    Input::Click(tile, Qt::LeftButton, {50, 30});
    EXPECT_EQ(opened, QStringList({"plan.png"}));
    Board->EditLevelDEXECUTE();
    Input::Click(tile, Qt::LeftButton, {50, 30});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ActionBoardTest, AShiftClickOnlyTogglesTheSelection)
{
    TTavrGraph* tile = AddTile({20, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    // The same press is sent twice with a release between: the first selects the tile, the second
    // unselects it.
    QMouseEvent press = Event(QEvent::MouseButtonPress, tile, {50, 30}, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(tile, &press);
    EXPECT_TRUE(tile->Selectat());
    EXPECT_FALSE(tile->Down()) << "no drag starts";
    QMouseEvent release = Event(QEvent::MouseButtonRelease, tile, {50, 30}, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(tile, &release);
    QApplication::sendEvent(tile, &press);
    EXPECT_FALSE(tile->Selectat());
}

TEST_F(ActionBoardTest, DraggingASelectedTileMovesTheWholeSelection)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({200, 100, 100, 60});
    TTavrGraph* c = AddTile({400, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    // The rectangle reaches x 350, so it takes the tiles that end at 120 and 300 and leaves the
    // one that starts at 400.
    Board->SelectItems(0, 0, 350, 300);
    ASSERT_EQ(Board->SelectedCount(), 2);
    // The pointer goes from 70, 130 to 90, 160, which is 20 right and 30 down. The tile under it
    // moves from 20, 100 to 40, 130, and the other selected one by the same amount from 200, 100
    // to 220, 130.
    DragTile(a, {70, 130}, {{80, 140}, {90, 160}});
    EXPECT_EQ(a->geometry(), QRect(40, 130, 100, 60));
    EXPECT_EQ(b->geometry(), QRect(220, 130, 100, 60));
    EXPECT_EQ(c->geometry(), QRect(400, 100, 100, 60));
    EXPECT_FALSE(a->inResize);
    EXPECT_FALSE(b->inResize) << "the selection shows its faces again";
}

TEST_F(ActionBoardTest, DraggingTheTopEdgeDownStopsAtHeightTwentyOne)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    // The zone is taken where the pointer first moves after the press.
    DragTile(a, {70, 100}, {{70, 101}, {70, 120}, {70, 139}, {70, 140}, {70, 150}});
    // The bottom edge stays at 160. At 139 the height is 21; at 140 it would be 20, so that step
    // and the one to 150 are refused and the tile keeps its last accepted size.
    EXPECT_EQ(a->geometry(), QRect(20, 139, 100, 21));
}

TEST_F(ActionBoardTest, TheTilesMenuCopiesAndPastesTheLookAndChangesTheOrder)
{
    TTavrGraph* a = AddTile({20, 100, 120, 70});
    TTavrGraph* b = AddTile({200, 100, 100, 60});
    a->EnabledColor = 0x00465AEA;
    a->Shape = tsCircular;
    a->is3D = false;
    a->Font.setPointSize(14);
    // Entries are chosen by number: 2 copies the look and 3 pastes it, size included. Calling the
    // handler directly works on a locked board, where the menu itself would not open.
    a->TileMenuClick(2);
    b->TileMenuClick(3);
    EXPECT_EQ(b->size(), QSize(120, 70));
    EXPECT_EQ(b->EnabledColor, 0x00465AEAu);
    EXPECT_EQ(b->Color(), 0x00465AEAu);
    EXPECT_EQ(b->Shape, tsCircular);
    EXPECT_EQ(b->Font.pointSize(), 14);
    // Entry 5 gives a number below the others and entry 4 one above them. Boards load in ascending
    // order of these numbers, so they decide which tile lies on top.
    b->TileMenuClick(5);
    EXPECT_EQ(b->IndexLocal, -1);
    a->TileMenuClick(4);
    EXPECT_EQ(a->IndexLocal, 1);
}

TEST_F(ActionBoardTest, TheTilesMenuOpensOnlyInEditMode)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    Input::Press(a, Qt::RightButton, {50, 30});
    EXPECT_FALSE(a->TileMenu());
    Board->EditLevelDEXECUTE();
    Input::Press(a, Qt::RightButton, {50, 30});
    ASSERT_TRUE(a->TileMenu());
    EXPECT_EQ(a->TileMenu()->actions().size(), 6);
    EXPECT_EQ(a->TileMenu()->actions()[0]->text(), "Inspector RozodeVuzov");
    // The menu is still open after the checks and is closed before the tile and its window are
    // destroyed.
    a->TileMenu()->close();
}

TEST_F(ActionBoardTest, TheActionMenuOffersTheUsersRecentActions)
{
    // RecentActions is a function, so the board asks for the list instead of holding one; the
    // names left empty here must not show up as menu entries.
    DesignerState.RecentActions = [] {
        TRecentActions r;
        r.Names[0] = QStringLiteral("AFacturi");
        r.Names[1] = QStringLiteral("AClienti");
        return r;
    };
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    Board->PopupActionPlanPopup();
    QStringList captions;
    for (QAction* item : Board->Popup->actions())
        captions << item->text();
    EXPECT_EQ(captions, QStringList({"...nedefinit...", "AFacturi", "AClienti"}));
    // The menu has no tile of its own: SetActionToPlan works on the board's current tile, so that
    // must be set first.
    Board->SetLastIcon(a);
    Board->SetActionToPlan(Board->Popup->actions()[2]);
    EXPECT_EQ(a->Action(), Host->Act(QStringLiteral("AClienti")));
    EXPECT_EQ(a->Text(), "Clienti");
    // Entry 0 takes the action off and the caption with it, including a caption that came from the
    // action.
    Board->SetActionToPlan(Board->Popup->actions()[0]);
    EXPECT_EQ(a->Action(), nullptr);
    EXPECT_TRUE(a->Text().isEmpty());
}

TEST_F(ActionBoardTest, AListBoardsActionMenuSkipsTagsNoughtAndOneSeventyNine)
{
    Host->SetKind(mListe);
    TABO_Obj board(Host.get(), nullptr, false, true);
    DesignerState.RecentActions = [] {
        TRecentActions r;
        // The skipped tags leave no gap: 12 is fourth in this list but third in the menu, right
        // after the entry for 7.
        r.Tags = {7, 0, 179, 12};
        return r;
    };
    board.PopupActionPlanPopup();
    QStringList captions;
    for (QAction* item : board.Popup->actions())
        captions << item->text();
    EXPECT_EQ(captions, QStringList({"...nedefinit...", "Lista 7", "Lista 12"}));
}

TEST_F(ActionBoardTest, TheBoardLeavesItsWindowWhenItGoes)
{
    EXPECT_EQ(Host->ABO_Obj, Board.get());
    // The window outlives the board here, so a pointer left behind would lead to freed memory.
    Board.reset();
    EXPECT_EQ(Host->ABO_Obj, nullptr);
}

// --- the main window's rubber band ---

TEST_F(ActionBoardTest, TheRubberBandSelectsTheTilesItSpansInAnyDirection)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 100, 60});
    TTavrGraph* c = AddTile({300, 250, 100, 60});
    Board->EditLevelDEXECUTE();
    // Frame is the same whichever corner the drag starts from. From 140, 320 to 410, 95 it begins
    // at 140, 95 and measures 270 by 225, which holds the second and third tiles and leaves out
    // the first, at x 20.
    struct TCase {
        QPoint From, To;
        QRect Frame;
        bool A, B, C;
    } cases[] = {
        {{10, 90}, {260, 170}, {10, 90, 250, 80}, true, true, false},
        {{260, 170}, {10, 90}, {10, 90, 250, 80}, true, true, false}, // up and left
        {{260, 90}, {10, 170}, {10, 90, 250, 80}, true, true, false}, // down and left
        {{140, 320}, {410, 95}, {140, 95, 270, 225}, false, true, true},
        {{10, 90}, {200, 170}, {10, 90, 190, 80}, true, false, false},
    };
    for (const TCase& t : cases) {
        Input::Press(Host.get(), Qt::LeftButton, t.From);
        ASSERT_TRUE(Host->SelectionFrame());
        EXPECT_EQ(Host->SelectionFrame()->geometry(), QRect(t.From, QSize(1, 1)));
        // The halfway point makes the frame follow two moves, so it must be worked out from the
        // press point and not from the last position.
        Input::Move(Host.get(), (t.From + t.To) / 2);
        Input::Move(Host.get(), t.To);
        EXPECT_EQ(Host->SelectionFrame()->geometry(), t.Frame);
        QPointer<QWidget> frame = Host->SelectionFrame();
        Input::Release(Host.get(), Qt::LeftButton, t.To);
        EXPECT_FALSE(frame) << "the frame goes with the release";
        EXPECT_EQ(a->Selectat(), t.A);
        EXPECT_EQ(b->Selectat(), t.B);
        EXPECT_EQ(c->Selectat(), t.C);
    }
    EXPECT_EQ(Board->Changes, 0) << "the frame is no tile of the board";
}

TEST_F(ActionBoardTest, NoRubberBandOnALockedBoardOrOverTheStrip)
{
    Input::Press(Host.get(), Qt::LeftButton, {200, 200});
    EXPECT_FALSE(Host->SelectionFrame());
    // The release ends this press, so that the next one starts afresh.
    Input::Release(Host.get(), Qt::LeftButton, {200, 200});
    Board->EditLevelDEXECUTE();
    Input::Press(Host.get(), Qt::LeftButton, {300, 20}); // the strip
    EXPECT_FALSE(Host->SelectionFrame());
    Input::Release(Host.get(), Qt::LeftButton, {300, 20});
    // The board is editable and the spot is free, so the button is the only reason left for no
    // frame to appear.
    Input::Press(Host.get(), Qt::RightButton, {200, 200});
    EXPECT_FALSE(Host->SelectionFrame());
}

// --- what a person sees ---

TEST(ActionBoardScreenshot, ABoardOnTheMainWindowInTheThreeThemes)
{
    TStateGuard state{CoreState, FormsState, LookState, DesignerState};
    TempExeFolder exe;
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // The scope lasts for one round of the loop. The mode is set before the window is built,
        // so that everything in it is made under that theme.
        TThemeModeScope scope(mode);
        ThemeDesignObjs();
        TBoardHost host;
        QMenu menu;
        TABO_Obj board(&host, &menu, false, true);
        host.ABO_Obj = &board;
        FillSampleBoard(board, host);
        ShowAndWait(&host);
        board.EditLevelDEXECUTE();
        // The rectangle covers x 280 to 580 and y 60 to 180. It holds "Stoc", which ends at 420,
        // while "Rapoarte lunare" reaches 600 and stays unselected, so the picture shows both
        // states.
        board.SelectItems(280, 60, 300, 120);
        const QString file = ArtifactFile(QStringLiteral("actionboard_%1.png").arg(ThemeModeName(mode).toLower()));
        // One image serves both the saved picture and the measurements, so a failed check can be
        // looked up in the file.
        const QImage shot = host.grab().toImage();
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        // A frame tile's caption lies on the board: it was faint in Light,
        // and in Normal, where it kept its frame's blue (2.1:1).
        EXPECT_GE(InkContrast(shot, {100, 268, 80, 24}), 4.5) << "the caption Plati";
        if (mode != TTavrThemeMode::Normal) {
            // So do a line tile's lines, faint in Light.
            EXPECT_GE(InkContrast(shot, {445, 255, 10, 40}), 3.0) << "the line of the empty tile";
            // The tile's left edge is at x 300, and this strip from 298 to 306 straddles it.
            EXPECT_GE(InkContrast(shot, {298, 255, 8, 40}), 3.0) << "the empty tile's outline in edit mode";
        }
        if (mode == TTavrThemeMode::Normal) {
            // Starts just below the empty tile, which ends at y 320, so the press lands on the
            // board and begins a rubber band.
            Input::Press(&host, Qt::LeftButton, {560, 330});
            Input::Move(&host, {300, 200});
            Input::Move(&host, {260, 160});
            const QString band = ArtifactFile(QStringLiteral("actionboard_rubberband.png"));
            // The picture must be taken before the release, because the frame goes with it.
            ASSERT_TRUE(host.grab().save(band)) << band.toStdString();
            Input::Release(&host, Qt::LeftButton, {260, 160});
        }
    }
}
