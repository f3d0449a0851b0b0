#include "platform/Canvas.h"

#include <QPaintEngine>
#include <QPixmap>

namespace {
// The pixels of the device the painter really writes to: for a widget this is
// its backing store, which the engine reports while the device is the widget
// itself. An image is read where it is: a copy of an image being painted on
// would copy all of its pixels.
class TDevicePixels {
public:
    explicit TDevicePixels(const QPainter& canvas)
    {
        if (!canvas.isActive())
            return;
        QPaintDevice* dev = canvas.paintEngine() ? canvas.paintEngine()->paintDevice() : canvas.device();
        if (!dev)
            return;
        switch (dev->devType()) {
        case QInternal::Image:
            FImage = static_cast<const QImage*>(dev);
            break;
        case QInternal::Pixmap:
            FOwned = static_cast<QPixmap*>(dev)->toImage();
            FImage = &FOwned;
            break;
        default:
            break;
        }
    }
    // Null when the device cannot be read back.
    const QImage* Image() const { return FImage; }

private:
    QImage FOwned;
    const QImage* FImage = nullptr;
};
} // namespace

QImage CanvasPixels(const QPainter& canvas, const QRect& r)
{
    const TDevicePixels dev(canvas);
    if (!dev.Image() || r.width() <= 0 || r.height() <= 0)
        return {};
    const QRect dr = canvas.deviceTransform().mapRect(r);
    QImage part = dev.Image()->copy(dr).convertToFormat(QImage::Format_RGB32);
    if (part.size() != r.size())
        part = part.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

std::optional<QRgb> CanvasPixel(const QPainter& canvas, int x, int y)
{
    const TDevicePixels dev(canvas);
    if (!dev.Image())
        return std::nullopt;
    const QPoint p = canvas.deviceTransform().map(QPoint(x, y));
    if (!dev.Image()->valid(p))
        return std::nullopt;
    return dev.Image()->pixel(p) | 0xFF000000u;
}
