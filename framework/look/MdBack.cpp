/*
 * Settles a painter's background: a given colour wins, then the canvas pixel, then the button
 * face, and only the pixel case asks for a grab.
 */
#include "framework/look/MdBack.h"
#include "platform/Canvas.h"

TMdBack MdResolveBack(const QPainter& Canvas, QPoint TopLeft, TColor ABack)
{
    if (ABack != clNone)
        return {ColorToRGB(ABack), false};
    if (const std::optional<QRgb> px = CanvasPixel(Canvas, TopLeft.x(), TopLeft.y()))
        return {FromQColor(QColor(*px)), true};
    return {ColorToRGB(clBtnFace), false};
}
