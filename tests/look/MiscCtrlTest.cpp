/*
 * Drives two controls as live widgets: a panel with a strip of paper down its middle, and a scroll
 * box. The panel is grabbed and read pixel by pixel, then dragged with mouse events; the scroll
 * box gets key events. These are plain tests without the token fixture.
 */
#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrMiscCtrl.h"
#include "framework/look/TavrTitle.h"
#include "ButtonTestSupport.h"
#include "MdTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
TEST(PaperPanel, StripIsCentredAndClippedToThePanel)
{
    // No fixture resets the tokens here, so values left by an earlier test are cleared first.
    MdDefaultTokens();
    TTavrPaperPanel panel;
    EXPECT_EQ(panel.size(), QSize(32, 300));
    // On the dark panel the edge is as white as the paper; only the light one sets them apart.
    struct {
        TColor Color;
        TColor Edge;
    } cases[] = {{RGB(40, 40, 60), clWhite}, {RGB(230, 230, 220), MdMix(clWhite, 0x222222, 22)}};
    for (const auto& c : cases) {
        panel.SetColor(c.Color);
        // The strip is 26 wide, so its left is (20 - 26) / 2 = -3.
        panel.resize(20, 100); // the strip runs from x = -3 to 23
        const QImage img = panel.grab().toImage();
        EXPECT_EQ(At(img, 10, 50), clWhite);     // paper
        EXPECT_EQ(At(img, 0, 50), clWhite);      // the strip's left edge is outside the panel
        EXPECT_EQ(At(img, 10, 0), c.Edge);       // its top edge
        EXPECT_EQ(At(img, 10, 99), c.Edge);
        panel.resize(40, 100); // strip from 7 to 33
        const QImage wide = panel.grab().toImage();
        EXPECT_EQ(At(wide, 3, 50), c.Color);
        EXPECT_EQ(At(wide, 7, 50), c.Edge);
        // The right end is exclusive: 7 + 26 = 33 makes 32 the last column.
        EXPECT_EQ(At(wide, 32, 50), c.Edge);
        EXPECT_EQ(At(wide, 36, 50), c.Color);
        // Outside the strip's rounded corner (row 0 is the move panel's frame).
        EXPECT_EQ(At(wide, 7, 2), c.Color);
    }
    panel.SetColor(RGB(90, 100, 110));
    panel.resize(60, 200);
    ASSERT_TRUE(panel.grab().save(ArtifactFile(QStringLiteral("look_paper_panel.png"))));
}

TEST(PaperPanel, DraggingItMovesItsForm)
{
    QWidget form;
    form.setGeometry(200, 150, 300, 320);
    auto* paper = new TTavrPaperPanel(&form);
    form.show();
    // Read after show() because pos() counts the window frame and setGeometry() does not.
    const QPoint start = form.pos();
    SendMouse(paper, QEvent::MouseButtonPress, {10, 50});
    SendMouse(paper, QEvent::MouseMove, {40, 60});
    SendMouse(paper, QEvent::MouseButtonRelease, {40, 60});
    EXPECT_EQ(form.pos() - start, QPoint(30, 10));
}

TEST(ScrollBox, ArrowKeysScrollIt)
{
    TTavrScrollBox box;
    auto* content = new QWidget;
    // Larger than the box both ways; otherwise the scroll bars would have no range and stay at 0.
    content->resize(400, 400);
    box.setWidget(content);
    box.resize(100, 100);
    box.show();
    box.setFocus();
    EXPECT_NE(box.focusPolicy() & Qt::TabFocus, 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);
    EXPECT_GT(box.verticalScrollBar()->value(), 0);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&box, &right);
    EXPECT_GT(box.horizontalScrollBar()->value(), 0);
}

} // namespace
