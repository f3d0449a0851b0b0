#include "platform/Canvas.h"

#include <QPaintEngine>
#include <QPixmap>

namespace {
// The device the painter really writes to: for a widget this is its backing
// store, which the engine reports while the device is the widget itself.
QImage DeviceImage(const QPainter& canvas, bool& ok)
{
    ok = false;
    if (!canvas.isActive())
        return {};
    QPaintDevice* dev = canvas.paintEngine() ? canvas.paintEngine()->paintDevice() : canvas.device();
    if (!dev)
        return {};
    switch (dev->devType()) {
    case QInternal::Image:
        ok = true;
        return *static_cast<QImage*>(dev); // shares the data, no copy
    case QInternal::Pixmap:
        ok = true;
        return static_cast<QPixmap*>(dev)->toImage();
    default:
        return {};
    }
}
} // namespace

QImage CanvasPixels(const QPainter& canvas, const QRect& r)
{
    bool ok;
    const QImage dev = DeviceImage(canvas, ok);
    if (!ok || r.width() <= 0 || r.height() <= 0)
        return {};
    const QRect dr = canvas.deviceTransform().mapRect(r);
    QImage part = dev.copy(dr).convertToFormat(QImage::Format_RGB32);
    if (part.size() != r.size())
        part = part.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

std::optional<QRgb> CanvasPixel(const QPainter& canvas, int x, int y)
{
    bool ok;
    const QImage dev = DeviceImage(canvas, ok);
    if (!ok)
        return std::nullopt;
    const QPoint p = canvas.deviceTransform().map(QPoint(x, y));
    if (!dev.valid(p))
        return std::nullopt;
    return dev.pixel(p) | 0xFF000000u;
}
