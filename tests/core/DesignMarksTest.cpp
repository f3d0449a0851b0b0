/*
 * Places design-time marks around a control and tells which part of it a screen point hits. The
 * marks, one "!" panel and eight grips, are children of the control's parent, so they lie beside
 * the control and are freed with the form. The caller keeps the handles: showing again re-uses the
 * panels behind them, hiding removes the panels, and clearing only empties the handles. The tests
 * therefore check both the handles and the number of panels left on the form.
 */
#include "framework/core/TavrDesignMarks.h"
#include "platform/Component.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The control needs a parent, because the marks are put there, and an object name, because the
// marks build theirs from it, such as "Edit1PSelector0".
struct DesignedControl {
    DesignedControl(QRect geometry = QRect(100, 50, 80, 40))
    {
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        control = new QWidget(form.get());
        control->setObjectName(QStringLiteral("Edit1"));
        control->setGeometry(geometry);
    }
    std::unique_ptr<QWidget> form;
    // Owned by the form through the Qt parent link, so it is never deleted here and dangles once
    // the form is reset.
    QWidget* control;
    TSelectArray grips;
    TMarkPanel mark;
};

// Counts by tag among the direct children, so the control itself is left out and panels whose
// handles were cleared still count.
int MarkPanelsOn(const QWidget* parent)
{
    int n = 0;
    for (QObject* o : parent->children())
        if (ComponentTag(o) == DesignMarkTag)
            ++n;
    return n;
}
} // namespace

TEST(DesignMarksTest, InvisibleMarkAtTheTopLeftCorner)
{
    DesignedControl d;
    ShowInvisibleMark(d.control, d.mark);
    ASSERT_TRUE(d.mark);
    EXPECT_EQ(d.mark->objectName(), QStringLiteral("Edit1PInvisible"));
    EXPECT_EQ(d.mark->parentWidget(), d.form.get());
    // The panel starts 2 pixels above and left of the control: 100 - 2 = 98 and 50 - 2 = 48.
    EXPECT_EQ(d.mark->geometry(), QRect(98, 48, 18, 18));
    EXPECT_EQ(d.mark->text(), QStringLiteral("!"));
    EXPECT_FALSE(d.mark->isEnabled());
    // The form is never shown, so isVisible() would be false here; isHidden() tells only whether
    // the panel itself was hidden.
    EXPECT_FALSE(d.mark->isHidden());

    // Shown again after the control moved: the same panel follows it.
    QLabel* first = d.mark;
    d.control->move(10, 20);
    ShowInvisibleMark(d.control, d.mark);
    EXPECT_EQ(d.mark.data(), first);
    EXPECT_EQ(d.mark->pos(), QPoint(8, 18));

    HideInvisibleMark(d.mark);
    EXPECT_FALSE(d.mark);
    // The panel has to leave the form at once, as no event loop runs between the two calls.
    EXPECT_EQ(MarkPanelsOn(d.form.get()), 0);
}

TEST(DesignMarksTest, GripsAroundTheControlKeepTheInvisibleMark)
{
    DesignedControl d(QRect(100, 50, 81, 41));
    ShowInvisibleMark(d.control, d.mark);
    ShowSelectorMarks(d.control, d.grips, d.mark);
    // A grip is 8 pixels wide and centred on the edge, so it starts 4 pixels outside: 100 - 4 = 96
    // and 50 - 4 = 46. The odd size shows that halves are rounded down: 81 / 2 gives 40 and 41 / 2
    // gives 20. The grips are numbered row by row from the top left.
    const int l = 96, t = 46, w = 81, h = 41;
    const QPoint expected[8] = {{l, t},          {l + 40, t},     {l + w, t},      {l, t + 20},
                                {l + w, t + 20}, {l, t + h},      {l + 40, t + h}, {l + w, t + h}};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(d.grips[i]) << i;
        EXPECT_EQ(d.grips[i]->objectName(), QStringLiteral("Edit1PSelector%1").arg(i));
        EXPECT_EQ(d.grips[i]->geometry(), QRect(expected[i], QSize(8, 8))) << i;
        EXPECT_FALSE(d.grips[i]->isHidden());
    }
    EXPECT_EQ(d.mark->pos(), QPoint(98, 48));
    EXPECT_EQ(MarkPanelsOn(d.form.get()), 9);

    // Selecting again re-uses the grips.
    ShowSelectorMarks(d.control, d.grips, d.mark);
    EXPECT_EQ(MarkPanelsOn(d.form.get()), 9);

    HideSelectorMarks(d.grips);
    for (const TMarkPanel& g : d.grips)
        EXPECT_FALSE(g);
    // The one left is the "!" panel, which hiding the grips must not remove.
    EXPECT_EQ(MarkPanelsOn(d.form.get()), 1);
}

TEST(DesignMarksTest, NothingForAControlWithoutParent)
{
    QWidget alone;
    TSelectArray grips;
    TMarkPanel mark;
    ShowInvisibleMark(&alone, mark);
    ShowSelectorMarks(&alone, grips, mark);
    EXPECT_FALSE(mark);
    EXPECT_FALSE(grips[0]);
}

TEST(DesignMarksTest, ClearForgetsWithoutFreeing)
{
    DesignedControl d;
    ShowInvisibleMark(d.control, d.mark);
    ShowSelectorMarks(d.control, d.grips, d.mark);
    ClearMarkPanel(d.mark);
    ClearSelectorMarks(d.grips);
    EXPECT_FALSE(d.mark);
    // Eight grips and the "!" panel are still on the form, which frees them when d goes out of
    // scope.
    EXPECT_EQ(MarkPanelsOn(d.form.get()), 9);
}

// The handles are declared outside the fixture so that they outlive the form. They must turn null
// by themselves when the form deletes its children, and hiding must accept null handles.
TEST(DesignMarksTest, MarksFreedWithTheirParentAreForgotten)
{
    auto d = std::make_unique<DesignedControl>();
    TMarkPanel mark;
    TSelectArray grips;
    ShowInvisibleMark(d->control, mark);
    ShowSelectorMarks(d->control, grips, mark);
    d->form.reset();
    EXPECT_FALSE(mark);
    HideSelectorMarks(grips);  // must not touch freed panels
    HideInvisibleMark(mark);
}

// With 8-pixel zones on a 24-pixel side, the far zone starts at 24 - 8 = 16, so x = 20 is at the
// right. A point in two zones is a corner, and a point in none, or outside the control, is the
// caption.
TEST(DesignMarksTest, HitTestZones)
{
    struct Case { int w, h, x, y, expected; };
    const Case cases[] = {
        {24, 24, 9, 3, HTTOP},  // zones of 8 pixels on a 24-pixel control
        {24, 24, 2, 2, HTTOPLEFT},
        {24, 24, 20, 1, HTTOPRIGHT},
        {24, 24, 1, 20, HTBOTTOMLEFT},
        {24, 24, 23, 23, HTBOTTOMRIGHT},
        {24, 24, 12, 20, HTBOTTOM},
        {24, 24, 20, 12, HTRIGHT},
        {24, 24, 3, 12, HTLEFT},
        {24, 24, 12, 12, HTCAPTION},
        {100, 60, 9, 9, HTTOPLEFT},  // zones stop at 10 pixels
        {100, 60, 10, 9, HTTOP},
        {100, 60, 50, 30, HTCAPTION},
        {100, 60, 99, 59, HTBOTTOMRIGHT},
        {100, 60, 100, 30, HTCAPTION},  // outside the control
    };
    for (const Case& c : cases) {
        DesignedControl d(QRect(30, 40, c.w, c.h));
        // The hit test takes screen coordinates, so the control's own origin is mapped first.
        const QPoint origin = d.control->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(DesignNCHitTest(d.control, origin + QPoint(c.x, c.y)), c.expected)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}
