/*
 * Multiplies logical resolution by pixel ratio and rounds: 96 at 1.25 gives 120.
 */
#include "platform/ScreenDpi.h"

#include <QWidget>
#include <cmath>

int ScreenDpi(const QWidget* Control)
{
    return int(std::lround(Control->logicalDpiX() * Control->devicePixelRatioF()));
}
