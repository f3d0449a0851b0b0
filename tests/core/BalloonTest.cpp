/*
 * Checks the message window that stands beside a target rectangle and points at it with an arrow.
 * PlaceBalloon is tested first as pure arithmetic over rectangles, then the arrow picture pixel by
 * pixel, and last real TMessageForm windows, one of them opened through TavrMessageDlg. A window
 * test sets the text and the target before show(), then calls Settle() so that pending events run
 * before it reads positions or the arrow. Expected positions of real windows are derived from the
 * target or the primary screen's work area.
 */
#include "DialogDriver.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "support/StateGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Handling one batch of events can post more, such as a move or paint after a show, so the queue
// is run several times. It does not wait for time to pass.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(BalloonPlacementTest, PlacesBesideTheTargetInsideTheWorkArea)
{
    struct Case {
        const char* what;
        QRect area, target;
        QSize size;
        bool placed;
        int left, top;
        bool up;
        // Both are screen x coordinates like left, not offsets inside the form.
        int tip, base;
    };
    const QRect area(0, 0, 1000, 700);
    // The first row centres 400 pixels on the target's middle, 350, so left is 150, and top is 100
    // + 20 + 8 = 128. In the second, 628 + 200 passes 700, so the form goes above: 600 - 8 - 200 =
    // 392. The third ends at exactly 700: the 8 pixel margin holds at the sides only. At the far
    // right, left is 1000 - 8 - 400 = 592, and the tip stays 12 and the base 27 pixels from the
    // form's right edge, giving 980 and 965.
    const Case cases[] = {
        {"below, centred", area, {300, 100, 100, 20}, {400, 200}, true, 150, 128, true, 350, 350},
        {"near the bottom: above, arrow down", area, {300, 600, 100, 20}, {400, 200}, true, 150, 392, false, 350, 350},
        {"just fits below", area, {300, 472, 100, 20}, {400, 200}, true, 150, 500, true, 350, 350},
        {"far left: 8 inside, tip 12 from the edge", area, {0, 100, 10, 20}, {400, 200}, true, 8, 128, true, 20, 35},
        {"far right", area, {990, 100, 10, 20}, {400, 200}, true, 592, 128, true, 980, 965},
        {"second monitor's left edge",
         {1000, 0, 800, 600},
         {1010, 50, 20, 20},
         {400, 200},
         true,
         1008,
         78,
         true,
         1020,
         1035},
        {"wider than the work area", area, {300, 100, 100, 20}, {1001, 200}, false, 0, 0, true, 0, 0},
        {"higher than the work area", area, {300, 100, 100, 20}, {400, 701}, false, 0, 0, true, 0, 0},
        {"room neither below nor above", {0, 0, 1000, 300}, {300, 100, 100, 20}, {400, 200}, false, 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = PlaceBalloon(c.target, c.size, c.area);
        ASSERT_EQ(p.has_value(), c.placed);
        // Rows without a placement carry zeros only to fill the struct; they are not compared.
        if (!p)
            continue;
        EXPECT_EQ(p->Left, c.left);
        EXPECT_EQ(p->Top, c.top);
        EXPECT_EQ(p->ArrowUp, c.up);
        EXPECT_EQ(p->TipX, c.tip);
        EXPECT_EQ(p->BaseX, c.base);
        EXPECT_GE(p->Left, c.area.left() + 8);
        // Left plus width is used because QRect::right() is one less than that sum.
        EXPECT_LE(p->Left + c.size.width(), c.area.left() + c.area.width() - 8);
        EXPECT_GE(p->TipX - p->Left, 12);
    }
}

TEST(BalloonArrowTest, PictureIsAntiAliasedAndPremultiplied)
{
    // TColor keeps red in its lowest byte, while QRgb keeps it in the third, so a missing
    // conversion would show up as blue.
    const TColor red = 0x000000FF;
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        // Position 15.5 is the centre of pixel column 15, the middle of 31, hence the samples
        // taken in that column.
        const QImage img = TMsgArrow::Draw(31, up, 15.5, 15.5, red);
        ASSERT_EQ(img.size(), QSize(31, 16));
        const int baseRow = up ? 15 : 0;
        const int tipRow = up ? 0 : 15;
        // The base strip is solid in the given colour.
        EXPECT_EQ(img.pixel(15, baseRow), qRgba(255, 0, 0, 255));
        // Left of the base nothing is drawn.
        EXPECT_EQ(qAlpha(img.pixel(0, baseRow)), 0);
        EXPECT_EQ(qAlpha(img.pixel(0, tipRow)), 0);
        // The tip is covered only in part, and its colour is premultiplied.
        const QRgb tip = img.pixel(15, tipRow);
        EXPECT_GT(qAlpha(tip), 0);
        EXPECT_LT(qAlpha(tip), 255);
        // With premultiplied colour, red equals alpha: at alpha 128 it is 128, where a plain ARGB
        // pixel would still hold 255.
        EXPECT_EQ(qRed(tip), 255 * qAlpha(tip) / 255);
        EXPECT_EQ(qGreen(tip), 0);
    }
}

class BalloonTest : public ::testing::Test {
protected:
    // processEvents() called outside a running event loop does not carry out deleteLater(), so
    // such objects are destroyed here, before the next test starts.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    TStateGuard state{CoreState};
};

TEST_F(BalloonTest, EmptyTargetLeavesTheFormCentredWithoutArrow)
{
    TMessageForm form;
    form.CurrentMess = QStringLiteral("Text");
    // A rectangle with zero width is empty whatever its height, and counts as no target.
    form.SetTarget(QRect(100, 100, 0, 20));
    EXPECT_FALSE(form.HasTarget());
    form.show();
    Settle();
    EXPECT_EQ(form.Arrow(), nullptr);
    const QRect area = WorkArea();
    EXPECT_EQ(form.x(), area.x() + area.width() / 2 - form.width() / 2);
}

TEST_F(BalloonTest, ArrowPointsAtTheTargetUntilTheFormIsDragged)
{
    TMessageForm form;
    form.CurrentMess = QStringLiteral("Campul este obligatoriu");
    form.Tip = mtError;
    const QRect target(100, 60, 80, 20);
    form.SetTarget(target);
    form.show();
    Settle();
    ASSERT_TRUE(form.HasTarget());
    EXPECT_EQ(form.y(), target.y() + target.height() + 8);
    TMsgArrow* arrow = form.Arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_TRUE(form.ArrowUp());
    // The arrow stands over the form's top edge, its tip under the target's centre.
    EXPECT_EQ(arrow->y(), form.y() - 14);
    // The arrow is 16 high but starts 14 above the form, so its last 2 rows overlap the form's
    // edge. With the form at 60 + 20 + 8 = 88 it covers rows 74 to 89.
    EXPECT_EQ(arrow->height(), 16);
    EXPECT_LE(arrow->x(), form.TipX());
    EXPECT_GE(arrow->x() + arrow->width(), form.TipX());
    EXPECT_EQ(form.TipX(), qMax(target.x() + target.width() / 2, form.x() + 12));

    // Dragging by the title strip moves the form and removes the arrow for good.
    const QPoint grab = form.Ptitlu->mapToGlobal(QPoint(5, 5));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form.Ptitlu, &press);
    // During a drag a move event names no button of its own; the held one appears only in the
    // button state. The global point moves by (40, 20).
    QMouseEvent drag(QEvent::MouseMove, QPointF(45, 25), QPointF(grab + QPoint(40, 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form.Ptitlu, &drag);
    Settle();
    EXPECT_EQ(form.Arrow(), nullptr);
    // Going back to the old place must not bring the arrow back.
    form.move(form.pos() - QPoint(40, 20));
    Settle();
    EXPECT_EQ(form.Arrow(), nullptr);
}

TEST_F(BalloonTest, TargetNearTheBottomPutsTheFormAboveWithTheArrowDown)
{
    const QRect area = WorkArea();
    TMessageForm form;
    form.CurrentMess = QStringLiteral("Jos");
    // Only 10 pixels remain below this target, too few for the form, which forces it above.
    const QRect target(area.x() + 200, area.y() + area.height() - 30, 60, 20);
    form.SetTarget(target);
    form.show();
    Settle();
    ASSERT_TRUE(form.HasTarget());
    EXPECT_FALSE(form.ArrowUp());
    EXPECT_EQ(form.y() + form.height(), target.y() - 8);
    ASSERT_NE(form.Arrow(), nullptr);
    EXPECT_EQ(form.Arrow()->y(), form.y() + form.height() - 2);
    form.hide();
    // No Settle() comes in between: hiding must drop the arrow at once.
    EXPECT_EQ(form.Arrow(), nullptr);
}

TEST_F(BalloonTest, MessageDialogWithTargetShowsABalloon)
{
    InteractiveMode = true;
    bool balloon = false;
    bool arrow = false;
    // TavrMessageDlg returns only after the dialog closes, so the form is examined from this
    // callback while it is open. The click on BtnOk ends the call with mrOk.
    DialogDriver driver([&](TMessageForm* f) {
        balloon = f->HasTarget();
        Settle();
        arrow = f->Arrow() != nullptr;
        f->BtnOk->click();
    });
    const QRect target(50, 40, 100, 20);
    EXPECT_EQ(TavrMessageDlg(QStringLiteral("Valoare lipsa"), QString(), mtWarning, 2, {mbOK}, mbOK, 0, false, &target),
              mrOk);
    EXPECT_TRUE(balloon);
    EXPECT_TRUE(arrow);
}
