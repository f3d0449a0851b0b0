#pragma once
// The drawing canvas: a QPainter. Elements drawn over "the pixels already on
// the canvas" read those pixels back from the device the painter draws on
// (an image, a pixmap, or the backing store a widget paints into).
#include <QImage>
#include <QPainter>
#include <optional>

using TCanvas = QPainter;

// The pixels of r (the painter's logical coordinates) as they are now on the
// painter's device, r.size() large (parts outside the device are black); a
// null image when the device cannot be read back.
QImage CanvasPixels(const QPainter& canvas, const QRect& r);

// One pixel in the painter's logical coordinates; empty when the device
// cannot be read back or the point lies outside it.
std::optional<QRgb> CanvasPixel(const QPainter& canvas, int x, int y);
