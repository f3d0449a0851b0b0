// Paints every painter of the modern look on one widget and saves it as a
// picture (look_gallery.png under the build's tests/artifacts) for a person to look at.
#include "framework/look/TavrModernDraw.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Painting happens only when the widget is grabbed. All coordinates are fixed for the size the
// test gives it, and the pixel checks at the end rely on them, so moving a shape means moving its
// anchor too.
class Gallery : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(236, 233, 228));
        // A gradient strip to show painting over what is already there.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(40, 90, 160));
        g.setColorAt(1, QColor(230, 140, 60));
        p.fillRect(QRect(0, 0, width(), 40), g);
        // Same colour as the fill above. Painters given this background put it in their margins
        // and outside rounded corners, so a mismatch would show as a box around each shape.
        const TColor back = RGB(236, 233, 228);

        // These buttons lie on the gradient and pass clNone, so they blend with the pixels already
        // there. Only state 0 is focused.
        for (int state = 0; state < 4; ++state)
            MdDrawButton(p, QRect(10 + state * 90, 5, 80, 30), clNone, RGB(46, 125, 200), state, state == 0, 0, -3, false);
        for (int style = 0; style <= 6; ++style) {
            MdDrawButton(p, QRect(10 + style * 90, 50, 80, 28), back, RGB(46, 125, 200), 0, false, style, -3, false);
            // Face equal to the background: the button has no colour of its own and gets the tonal
            // ghost face.
            MdDrawButton(p, QRect(10 + style * 90, 84, 80, 28), back, back, 1, false, style, -3, false);
        }
        // Differs from the next button only in the last flag: sunken keeps the normal face and
        // adds an inner shadow, the other darkens its face.
        MdDrawButton(p, QRect(10, 120, 80, 28), back, RGB(220, 200, 120), 2, false, 0, -4, true);
        MdDrawButton(p, QRect(100, 120, 80, 28), back, RGB(220, 200, 120), 2, false, 0, -4, false);
        MdDrawButton(p, QRect(190, 120, 80, 28), back, RGB(40, 40, 40), 1, true, 1, -3, false);

        const TColor strip = RGB(210, 214, 220), page = clWhite, edge = RGB(120, 130, 140);
        p.fillRect(QRect(10, 160, 400, 60), ToQColor(strip));
        // The height of 0 has no effect: a tab ends at the row passed separately, here 190.
        MdDrawTab(p, QRect(10, 165, 100, 0), 190, strip, page, edge, false, false, true, true, -5, 3);
        MdDrawTab(p, QRect(110, 165, 210, 0), 190, strip, page, edge, true, false, true, true, -5, 3);
        MdDrawTab(p, QRect(210, 165, 310, 0), 190, strip, page, edge, false, true, true, true, -5, 3);
        MdDrawTab(p, QRect(310, 165, 410, 0), 190, strip, page, edge, false, false, false, true, -5, 3);
        // Starts at row 191, just under the tabs' last row, and ends with the strip at row 219.
        p.fillRect(QRect(10, 191, 400, 29), ToQColor(page));

        MdDrawPanel(p, QRect(430, 160, 120, 60), back, clWhite, RGB(150, 160, 170), -2, MdAllCorners);
        MdDrawPanel(p, QRect(560, 0, 100, 60), clNone, RGB(250, 250, 240), RGB(90, 90, 90), 12, MdBottomCorners);

        // Directions 0 to 3 point down, up, left and right.
        for (int dir = 0; dir < 4; ++dir)
            MdDrawChevron(p, QRect(10 + dir * 24, 230, 20, 20), RGB(60, 60, 60), back, dir, 1.5);
        for (int kind = 0; kind <= 4; ++kind) {
            MdDrawDriveIcon(p, QRect(110 + kind * 36, 226, 32, 32), kind, back, false);
            // Only the small icon of kind 1 is drawn disabled, to show the dimming.
            MdDrawDriveIcon(p, QRect(110 + kind * 36, 262, 16, 16), kind, back, kind == 1);
        }
        for (int kind = 0; kind <= 2; ++kind) {
            MdDrawFolderIcon(p, QRect(300 + kind * 36, 226, 32, 32), kind, back, false);
            MdDrawFolderIcon(p, QRect(300 + kind * 36, 262, 16, 16), kind, back, kind == 0);
        }

        // The same calls now take the soft look, as the painters read this global.
        THEME = 1;
        for (int state = 0; state < 4; ++state)
            MdDrawButton(p, QRect(10 + state * 90, 290, 80, 30), back, RGB(46, 125, 200), state, state == 0, 0, -3, false);
        MdDrawTab(p, QRect(380, 290, 470, 0), 320, strip, page, edge, true, false, true, true, -5, 0);
        MdDrawTab(p, QRect(470, 290, 560, 0), 320, strip, page, edge, false, true, true, true, -5, 0);
        MdDrawPanel(p, QRect(570, 280, 90, 50), back, RGB(200, 215, 235), 0, -2, MdAllCorners);
        MdSoftCheck(p, QRect(10, 330, 20, 20), back, RGB(46, 125, 200), true, false, 1, 0, false);
        MdSoftCheck(p, QRect(40, 330, 20, 20), back, RGB(46, 125, 200), true, false, 2, 0, false);
        MdSoftCheck(p, QRect(70, 330, 20, 20), back, RGB(46, 125, 200), true, true, 3, 0, false);
        // Unchecked, so it shows its face without the dot of the box before it.
        MdSoftCheck(p, QRect(100, 330, 20, 20), back, RGB(46, 125, 200), false, true, 3, 0, false);
        MdSoftCheck(p, QRect(130, 330, 20, 20), back, RGB(46, 125, 200), true, false, 1, 0, true);
        MdSoftPill(p, QRect(160, 330, 80, 24), RGB(250, 220, 150), back, 6);
        // Without this reset a later paint would draw the upper rows in the soft look too.
        THEME = 0;
    }
};

TEST(MdGallery, EveryPainterOnOneWidget)
{
    Gallery w;
    // Leaves room for the panels ending at x 660 and the pill ending at y 354.
    w.resize(680, 360);
    // grab() runs paintEvent without showing the widget. Both pictures are saved before the colour
    // checks, so a failed check still leaves them to look at.
    const QImage img = w.grab().toImage();
    const QString path = ArtifactFile(QStringLiteral("look_gallery.png"));
    ASSERT_TRUE(img.save(path));
    // Anti-aliased edges are easier to judge enlarged.
    const QImage big = img.scaled(img.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The fast transformation does not smooth: each pixel becomes a 3 x 3 block, 2040 x 1080 in
    // all.
    ASSERT_TRUE(big.save(ArtifactFile(QStringLiteral("look_gallery_x3.png"))));
    // A few anchors: the state-0 button face, the panel interior, the active tab.
    EXPECT_EQ(FromQColor(QColor(img.pixel(50, 20))), RGB(46, 125, 200));
    // The middle of the 120 x 60 panel at (430, 160).
    EXPECT_EQ(FromQColor(QColor(img.pixel(490, 190))), clWhite);
    // Inside the second tab, which starts at (110, 165) and, being active, has the page colour.
    EXPECT_EQ(FromQColor(QColor(img.pixel(160, 180))), clWhite);
}
} // namespace
