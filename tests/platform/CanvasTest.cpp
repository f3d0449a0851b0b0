/*
 * Checks that CanvasPixel and CanvasPixels read back what already lies on a painter's device, be
 * it an image, a pixmap or a widget. Positions are in the painter's logical coordinates, and a
 * painter that is not active yields an empty result.
 */
#include "platform/Canvas.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
TEST(Canvas, ReadsImagePixelsInLogicalCoordinates)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(7, 4, qRgb(1, 2, 3));
    QPainter p(&img);
    p.translate(5, 2);
    // With the shift of (5, 2), logical (2, 2) is device pixel (7, 4), the marked one.
    EXPECT_EQ(CanvasPixel(p, 2, 2), qRgb(1, 2, 3));
    EXPECT_EQ(CanvasPixel(p, 0, 0), qRgb(255, 255, 255));
    EXPECT_FALSE(CanvasPixel(p, 100, 0).has_value());
    // The rectangle starts at device (6, 3), so the marked pixel lands at (1, 1) in the copy.
    const QImage part = CanvasPixels(p, QRect(1, 1, 3, 3));
    ASSERT_EQ(part.size(), QSize(3, 3));
    EXPECT_EQ(part.pixel(1, 1), qRgb(1, 2, 3));
}

TEST(Canvas, SeesWhatThePainterDrewBefore)
{
    QPixmap pm(8, 8);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 2, 2), QColor(10, 200, 30));
    EXPECT_EQ(CanvasPixel(p, 3, 3), qRgb(10, 200, 30));
    EXPECT_EQ(CanvasPixel(p, 5, 5), qRgb(0, 0, 0));
}

TEST(Canvas, PartsOutsideTheDeviceReadBlackAndAnIdlePainterReadsNothing)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    const QImage part = CanvasPixels(p, QRect(2, 2, 4, 4));
    ASSERT_EQ(part.size(), QSize(4, 4));
    EXPECT_EQ(part.pixel(0, 0), qRgb(255, 0, 0));
    // The copy's (3, 3) would be device (5, 5), beyond the 4 by 4 image.
    EXPECT_EQ(part.pixel(3, 3), qRgb(0, 0, 0));
    QPainter idle;
    EXPECT_TRUE(CanvasPixels(idle, QRect(0, 0, 2, 2)).isNull());
    EXPECT_FALSE(CanvasPixel(idle, 0, 0).has_value());
}

// A child widget that, while painting, reads back what its parent painted under it.
class Reader : public QWidget {
public:
    using QWidget::QWidget;
    std::optional<QRgb> Seen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Seen = CanvasPixel(p, 1, 1);
    }
};

class Painted : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 50, 60));
    }
};

TEST(Canvas, ReadsTheBackingStoreUnderAWidget)
{
    Painted parent;
    parent.resize(50, 40);
    // The parent owns the child and deletes it.
    Reader* child = new Reader(&parent);
    child->setGeometry(10, 10, 20, 20);
    parent.grab(); // renders parent then child into a pixmap
    ASSERT_TRUE(child->Seen.has_value());
    EXPECT_EQ(*child->Seen, qRgb(40, 50, 60));
    // Emptied so that the value from grab cannot pass for one read on screen. Showing paints
    // through the event loop, hence the bounded wait.
    child->Seen.reset();
    parent.show();
    for (int i = 0; i < 20 && !child->Seen; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(child->Seen.has_value());
    EXPECT_EQ(*child->Seen, qRgb(40, 50, 60));
}
} // namespace
