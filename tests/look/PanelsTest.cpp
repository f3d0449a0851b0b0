// The framework's panels: the painted panel's corner radius, inset and child
// masks, its multi-line caption and rubber band; the move panel's drag; the
// transparent panel's background; the rubber-band frame; the collapsible bar.
#include "ButtonTestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/core/TavrPopupMenu.h"
#include "support/StateGuard.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
class Panels : public ::testing::Test {
protected:
    // Tests below write to globals such as LookState.Designer, THEME and TouchScreenMode and put
    // nothing back themselves, so they lean on this guard, which lives as long as one test's
    // fixture.
    TStateGuard FState{LookState, CoreState};
};
} // namespace

TEST_F(Panels, PaintedPanelRadiusAndInset)
{
    // The rows sit on both sides of the smallest size that is rounded: 32 by 20 with soft 0, 64 by
    // 36 with soft 1, and one pixel less either way gives 0. An aligned panel is square unless
    // SetRoundCorners asks otherwise, as the alTop and alClient rows show.
    struct TCase {
        int soft;
        TAlign align;
        bool round;
        QSize size;
        int radius, inset;
    } cases[] = {
        {0, alNone, false, {32, 20}, 8, 4},  {0, alNone, false, {31, 20}, 0, 0}, {0, alNone, false, {32, 19}, 0, 0},
        {0, alTop, false, {200, 50}, 0, 0},  {0, alClient, true, {200, 50}, 8, 4}, {1, alNone, false, {64, 36}, 16, 6},
        {1, alNone, false, {63, 36}, 0, 0},  {1, alNone, false, {64, 35}, 0, 0},
    };
    for (const TCase& c : cases) {
        // Set before the panel is made, so the constructor and the later calls see the same style.
        THEME = c.soft;
        TTavrPaintedPanel p;
        p.SetAlign(c.align);
        p.SetRoundCorners(c.round);
        p.resize(c.size);
        EXPECT_EQ(p.CornerRadius(), c.radius) << c.size.width() << "x" << c.size.height() << " soft " << c.soft;
        EXPECT_EQ(p.CornerInset(), c.inset) << c.size.width() << "x" << c.size.height();
        // The client rectangle loses the inset on all four sides: 64 by 36 with inset 6 leaves 52
        // by 24 at (6, 6), and inset 0 leaves the rectangle as it was.
        EXPECT_EQ(p.AdjustClientRect(p.rect()), p.rect().adjusted(c.inset, c.inset, -c.inset, -c.inset));
    }
}

TEST_F(Panels, RoundingAnAlignedPanelShrinksItsClientArea)
{
    TPanel host;
    host.resize(300, 200);
    auto* p = new TTavrPaintedPanel(&host);
    p->SetAlign(alTop);
    p->resize(300, 80);
    auto* child = new QLineEdit(p);
    SetControlAlign(child, alClient);
    // Nothing is shown in this test, so the first layout is asked for by hand. SetRoundCorners
    // below gets no such help and must lay the child out again itself.
    p->AlignControl(nullptr);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 80));
    p->SetRoundCorners(true);
    // Inset 4 on each side: 300 - 8 = 292 and 80 - 8 = 72.
    EXPECT_EQ(child->geometry(), QRect(4, 4, 292, 72));
}

TEST_F(Panels, ChildrenOverACornerAreClipped)
{
    TTavrPaintedPanel p;
    p.resize(200, 100);
    auto* corner = new QLineEdit(&p);
    corner->setGeometry(0, 0, 60, 20);
    auto* middle = new QLineEdit(&p);
    middle->setGeometry(70, 40, 60, 20);
    p.show();
    p.UpdateChildCornerRgns();
    // Qt answers an empty region for a widget without a mask, and an empty region contains no
    // point. The check for a cut corner pixel would pass on an unmasked child, so the mask's
    // presence is checked first.
    EXPECT_FALSE(corner->mask().isEmpty());
    EXPECT_FALSE(corner->mask().contains(QPoint(0, 0))) << "the corner pixel is cut";
    EXPECT_TRUE(corner->mask().contains(QPoint(30, 10)));
    EXPECT_TRUE(middle->mask().isEmpty());
    // Only the child over a corner is recorded; the middle one, clear of all four corners, gets
    // neither a mask nor an entry.
    ASSERT_EQ(p.ChildCornerRgns().size(), 1u);
    // Repeated passes over an unchanged panel set nothing again.
    const int set = p.MasksSet;
    p.UpdateChildCornerRgns();
    p.UpdateChildCornerRgns();
    EXPECT_EQ(p.MasksSet, set);
    // Moved off the corners: the mask goes.
    corner->move(40, 40);
    p.UpdateChildCornerRgns();
    EXPECT_TRUE(corner->mask().isEmpty());
    corner->move(0, 0);
    // Back in its old place the child needs its mask again, so the pass that removed the mask must
    // not leave the panel believing it is still set.
    p.UpdateChildCornerRgns();
    EXPECT_FALSE(corner->mask().isEmpty());
    // No rounding at all removes every mask the panel set.
    p.SetAlign(alTop);
    // An alTop panel without SetRoundCorners has radius 0, so this pass has to undo the masks of
    // earlier ones rather than simply skip its work.
    p.UpdateChildCornerRgns();
    EXPECT_TRUE(corner->mask().isEmpty());
    EXPECT_TRUE(p.ChildCornerRgns().empty());
}

TEST_F(Panels, MultiLineCaption)
{
    TTavrPaintedPanel p;
    p.resize(160, 80);
    p.SetColor(RGB(255, 255, 255));
    QFont f = p.font();
    f.setPixelSize(14);
    p.setFont(f);
    // Counts lines of text as runs of pixel rows that hold something dark. Ink in rows 20 to 30
    // and again in rows 45 to 55 gives 2, however tall the letters are.
    const auto inkRows = [&](const QImage& img) {
        int rows = 0;
        bool inInk = false;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            // Ten columns at either side are left out so that the panel's edges and its rounded
            // corners, of radius 8 or less here, do not count as ink.
            for (int x = 10; x < img.width() - 10; ++x)
                ink = ink || qGray(img.pixel(x, y)) < 128;
            // Adds one only where a run begins, that is where this row has ink and the row above
            // had none.
            rows += ink && !inInk;
            inInk = ink;
        }
        return rows;
    };
    p.SetCaption(QStringLiteral("Prima#Doua"));
    EXPECT_EQ(inkRows(Shot(&p)), 2);
    // A lone # is drawn as a character. Taken as a line break it would leave two empty lines and a
    // count of 0.
    p.SetCaption(QStringLiteral("#"));
    EXPECT_EQ(inkRows(Shot(&p)), 1);
    p.SetCaption(QStringLiteral("Prima#Doua"));
    p.SetShowCaption(false);
    // With the caption hidden the count is 0, which also shows that the runs counted above come
    // from the text and not from the panel's own painting.
    EXPECT_EQ(inkRows(Shot(&p)), 0);
    // Disabled, the lines are drawn in the grey of disabled text.
    p.SetShowCaption(true);
    p.setEnabled(false);
    const QImage disabled = Shot(&p);
    // Smoothed letter edges are mixed with the white background, so the darkest pixel is the one
    // that holds the text colour itself.
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 10; x < disabled.width() - 10; ++x)
            if (qGray(disabled.pixel(x, y)) < qGray(darkest))
                darkest = disabled.pixel(x, y);
    EXPECT_EQ(FromQColor(QColor(darkest)), ColorToRGB(clGrayText));
}

TEST_F(Panels, RubberBandOnlyInMultiSelection)
{
    bool single = false;
    QRect selected;
    LookState.Designer.Running = [] { return true; };
    // The hooks capture locals by reference: setting single further down changes the panel's
    // answer without a new hook, and SelectItems writes straight into selected. They must not be
    // called once the test has returned.
    LookState.Designer.SingleSelection = [&] { return single; };
    LookState.Designer.SelectItems = [&](QWidget*, int l, int t, int w, int h) { selected = QRect(l, t, w, h); };
    TTavrPaintedPanel p;
    p.resize(300, 200);
    int downs = 0;
    p.OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    SendMouse(&p, QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_NE(p.ResizeCursor(), nullptr);
    SendMouse(&p, QEvent::MouseMove, {40, 30});
    // The pointer went up and left of the anchor, so the frame starts at the pointer. The left
    // edge is one pixel wide and 80 - 30 + 1 = 51 high.
    EXPECT_EQ(p.ResizeCursor()->PLeft->geometry(), QRect(40, 30, 1, 51));
    EXPECT_EQ(p.ResizeCursor()->PLeft->Color(), TColor(255));
    SendMouse(&p, QEvent::MouseButtonRelease, {40, 30});
    // The selection gets the plain distances, 100 - 40 = 60 and 80 - 30 = 50, without the extra
    // pixel of the drawn edge.
    EXPECT_EQ(selected, QRect(40, 30, 60, 50));
    EXPECT_EQ(p.ResizeCursor(), nullptr);
    EXPECT_EQ(downs, 1);
    single = true;
    SendMouse(&p, QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.ResizeCursor(), nullptr);
    SendMouse(&p, QEvent::MouseButtonRelease, {100, 80});
    // The press that comes with a double click is dropped.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&p, &dbl);
    // Two presses so far, one with a frame and one without; the double click added none. The plain
    // press that follows is counted again, so only the one press is dropped.
    EXPECT_EQ(downs, 2);
    SendMouse(&p, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(downs, 3);
}

TEST_F(Panels, ResizeFrameFromTheAnchorToThePointer)
{
    TPanel host;
    host.setObjectName(QStringLiteral("PHost"));
    TTavrResizePanels frame(&host, 100, 80);
    EXPECT_EQ(frame.PTop->objectName(), QStringLiteral("PHostRSZ1"));
    EXPECT_EQ(frame.PTop->Tag, 99999999);
    // Pointer below right, above left and above right of the anchor (100, 80). Left and top are
    // the smaller of anchor and pointer, width and height the distances: (160, 30) gives left 100,
    // top 30, 60 by 50.
    struct TCase {
        QPoint at;
        QRect box; // LastLeft, LastTop, Width, Height
    } cases[] = {
        {{160, 120}, {100, 80, 60, 40}},
        {{40, 30}, {40, 30, 60, 50}},
        {{160, 30}, {100, 30, 60, 50}},
    };
    for (const TCase& c : cases) {
        // One frame serves all rows, so each box must be measured from the anchor and not from the
        // box painted before.
        frame.PaintAt(c.at.x(), c.at.y());
        EXPECT_EQ(QRect(frame.LastLeft, frame.LastTop, frame.Width, frame.Height), c.box);
        // Right and bottom edges lie one pixel past the box. In the first row the right edge is at
        // x = 100 + 60 + 1 = 161 and 41 high, the bottom one at y = 80 + 40 + 1 = 121 and 61 wide.
        EXPECT_EQ(frame.PRight->geometry(), QRect(c.box.left() + c.box.width() + 1, c.box.top(), 1, c.box.height() + 1));
        EXPECT_EQ(frame.PBott->geometry(), QRect(c.box.left(), c.box.top() + c.box.height() + 1, c.box.width() + 1, 1));
    }
}

TEST_F(Panels, MovePanelDragsItsForm)
{
    struct TCase {
        bool touch;
        QPoint moved;
    } cases[] = {{false, {30, 10}}, {true, {0, 0}}};
    for (const TCase& c : cases) {
        TouchScreenMode = c.touch;
        QWidget form;
        form.setGeometry(200, 150, 300, 200);
        auto* grip = new TTavrMovePanel(&form);
        grip->setGeometry(0, 0, 300, 30);
        form.show();
        // Read after show(), because the window system may place the window elsewhere than
        // setGeometry asked.
        const QPoint start = form.pos();
        int downs = 0, ups = 0, moves = 0;
        grip->OnMouseDown = [&](QObject*, Qt::MouseButton, int, int) { ++downs; };
        grip->OnMouseUp = [&](QObject*, Qt::MouseButton, int, int) { ++ups; };
        grip->OnMouseMove = [&](QObject*, int, int) { ++moves; };
        SendMouse(grip, QEvent::MouseButtonPress, {50, 10});
        SendMouse(grip, QEvent::MouseMove, {80, 20});
        // Positions are the grip's own. Once the form has moved by (30, 10), the screen point that
        // was (80, 20) is (50, 10) again, so the release happens where the pointer stands.
        SendMouse(grip, QEvent::MouseButtonRelease, {50, 10});
        EXPECT_EQ(form.pos() - start, c.moved) << c.touch;
        EXPECT_EQ(downs + ups, 0);
        EXPECT_EQ(moves, 1);
    }
}

TEST_F(Panels, MovePanelClickWithoutMoving)
{
    QWidget form;
    auto* grip = new TTavrMovePanel(&form);
    grip->resize(100, 30);
    int clicks = 0, downs = 0;
    grip->OnClick = [&](QObject*) { ++clicks; };
    grip->OnMouseDown = [&](QObject*, Qt::MouseButton, int, int) { ++downs; };
    const QPoint before = form.pos();
    // Press and release on one spot are reported as OnClick alone; OnMouseDown stays silent, as it
    // does for a drag.
    MouseClick(grip, {10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(form.pos(), before);
}

TEST_F(Panels, MovePanelOwnedByAControlMovesIt)
{
    QWidget form;
    form.resize(400, 300);
    auto* box = new QWidget(&form);
    box->setGeometry(50, 50, 200, 100);
    auto* grip = new TTavrMovePanel(box);
    grip->resize(200, 20);
    SendMouse(grip, QEvent::MouseButtonPress, {10, 10});
    // The grip's parent is a control inside the form, so that control moves: (25, 5) less (10, 10)
    // is (15, -5), which takes it from (50, 50) to (65, 45). The release afterwards moves it no
    // further.
    SendMouse(grip, QEvent::MouseMove, {25, 5});
    SendMouse(grip, QEvent::MouseButtonRelease, {25, 5});
    EXPECT_EQ(box->pos(), QPoint(65, 45));
}

// No fixture is needed: PaintGradientSlice is given its image, its position and both colours as
// arguments.
TEST(GradientSlice, BandsOfAVerticalGradient)
{
    QImage img(10, 50, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    // A window 200 high from black to (200, 100, 0); the panel at 100.
    PaintGradientSlice(img, 100, 0, 200, RGB(0, 0, 0), RGB(200, 100, 0));
    // The slice's first row lies 100 of 200 down the window, so each channel is at half its end
    // value.
    EXPECT_EQ(FromQColor(img.pixelColor(5, 0)), RGB(100, 50, 0));
    // Row 49 is 149 of 200 down: red 200 * 149 / 200 = 149, green 100 * 149 / 200 = 74.5, cut to
    // 74.
    EXPECT_EQ(FromQColor(img.pixelColor(5, 49)), RGB(149, 74, 0));
    // A window without height draws nothing (and divides by nothing).
    QImage untouched(10, 10, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::magenta);
    // Top 40 with bottom 40 is a height of zero, and the next call, 40 to 20, a negative one. The
    // magenta must survive both.
    PaintGradientSlice(untouched, 0, 40, 40, RGB(0, 0, 0), RGB(255, 255, 255));
    PaintGradientSlice(untouched, 0, 40, 20, RGB(0, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(untouched.pixelColor(5, 5), QColor(Qt::magenta));
}

TEST_F(Panels, TransparentPanelOnAMainWindow)
{
    // Comes first, since the entry of DesignObjs used on the next line is expected to exist.
    CreateDesignObjs();
    TDesignObj* design = DesignObjs[mService].get();
    design->StartBkColor = RGB(0, 0, 0);
    design->EndBkColor = RGB(200, 100, 0);
    TTavrMainWnd main;
    main.SetKind(mService);
    main.resize(300, 200);
    auto* panel = new TTavrTransparentPanel(&main);
    panel->setGeometry(0, 100, 100, 50);
    auto* g = new TTavrGlassButton(panel);
    // Start and end colour differ here, so UniColor is false. A button standing on the panel must
    // redraw too, because what lies behind it has changed.
    panel->CaptureBackground();
    EXPECT_TRUE(panel->MainWndParent);
    EXPECT_FALSE(panel->UniColor);
    EXPECT_TRUE(g->ForceRedraw);
    EXPECT_EQ(FromQColor(Shot(panel).pixelColor(50, 0)), RGB(100, 50, 0)) << "the middle of the gradient";
    panel->SetBlendAlpha(255);
    panel->SetBlendColor(RGB(0, 0, 255));
    EXPECT_EQ(panel->GetColor(3, 3), RGB(0, 0, 255));
    // One colour: flat, whatever the blend.
    design->EndBkColor = design->StartBkColor = RGB(10, 20, 30);
    // The colours were changed behind the panel's back and CaptureBackground is not called again;
    // the new size is all that comes between them and the next picture.
    panel->resize(100, 60);
    EXPECT_EQ(FromQColor(Shot(panel).pixelColor(50, 30)), RGB(10, 20, 30));
}

TEST_F(Panels, TransparentPanelShowsItsParent)
{
    TPanel parent;
    parent.SetColor(RGB(0, 128, 0));
    parent.SetBevelOuter(bvNone);
    parent.resize(200, 100);
    auto* panel = new TTavrTransparentPanel(&parent);
    panel->setGeometry(10, 10, 80, 40);
    EXPECT_EQ(FromQColor(Shot(panel).pixelColor(40, 20)), RGB(0, 128, 0));
    panel->SetBlendColor(RGB(255, 0, 0));
    // At alpha 255 nothing of the parent's green is left and the blend colour stands alone.
    panel->SetBlendAlpha(255);
    EXPECT_EQ(FromQColor(Shot(panel).pixelColor(40, 20)), RGB(255, 0, 0));
}

TEST_F(Panels, CollapsibleBarClicksBackToFullHeight)
{
    struct TCase {
        TAlign align;
    } cases[] = {{alTop}, {alBottom}};
    for (const TCase& c : cases) {
        QWidget form;
        form.resize(400, 300);
        auto* bar = new TTavrNetscapeToolbar(&form);
        bar->SetAlign(c.align);
        // A bar at the bottom starts at 300 - 38 = 262, so that it ends on the form's lower edge.
        bar->setGeometry(0, c.align == alBottom ? 262 : 0, 400, 38);
        auto* other = new QLineEdit(bar);
        other->setGeometry(20, 5, 100, 20);
        int notices = 0;
        bar->OnShowHide = [&](QObject*) { ++notices; };
        EXPECT_EQ(bar->Button()->Kind(), mkToolbVert);
        EXPECT_EQ(bar->Button()->Hint(), QStringLiteral("Ascunde#bara de butoane"));
        const int top = bar->y();
        bar->Button()->Click();
        EXPECT_TRUE(bar->Hidden());
        EXPECT_EQ(bar->height(), 15);
        EXPECT_EQ(bar->Button()->Kind(), mkToolbOriz);
        EXPECT_EQ(bar->Button()->width(), 40);
        // The form is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the bar itself hid the child.
        EXPECT_TRUE(other->isHidden());
        // Folding from 38 to 15 frees 23 pixels. A bottom bar moves down by as much, to 285, and
        // still ends at 300; a top bar stays at its place.
        EXPECT_EQ(bar->y(), c.align == alBottom ? top + 23 : top);
        bar->Button()->Click();
        EXPECT_FALSE(bar->Hidden());
        EXPECT_EQ(bar->height(), 38);
        EXPECT_EQ(bar->y(), top);
        EXPECT_EQ(bar->Button()->width(), 8);
        EXPECT_FALSE(other->isHidden());
        // Two notices for each of the two clicks.
        EXPECT_EQ(notices, 4);
        bar->SetHidden(false);
        EXPECT_EQ(notices, 5) << "told also when nothing changed";
    }
}
