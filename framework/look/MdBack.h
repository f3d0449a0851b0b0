#pragma once
// The background of a painted element: a colour, or clNone for the pixels
// already on the canvas. Then the colour is the pixel at the element's
// top-left corner and the element grabs the pixels under it.
#include "platform/Colors.h"

#include <QPainter>
#include <QPoint>

struct TMdBack {
    TColor Color; // always a plain RGB colour
    bool Grab;
};

// A canvas that cannot be read back gives the button face colour, not grabbed.
TMdBack MdResolveBack(const QPainter& Canvas, QPoint TopLeft, TColor ABack);
