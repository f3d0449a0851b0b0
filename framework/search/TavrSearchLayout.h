#pragma once
// Geometry of the generic search form: where it opens beside the control
// that asked for it, and how tall its info panel may be.
#include <QPoint>
#include <QRect>
#include <QSize>

// The form's bounds beside a control whose client origin on the screen is
// origin: below it, or above it when there is no room below, shrunk to the
// larger room when it fits neither way; left-aligned with the control, or
// right-aligned with it when there is no room to the right. The usable
// screen leaves 28 pixels at the bottom and 5 at the right (at 96 pixels
// per inch, scaled by ppi).
QRect PlaceBesideControl(QPoint origin, QSize control, QSize form, QSize screen, int ppi);

// The info panel's height from a stored value: 0 or less keeps current;
// never more than the form's body less the filter panel less 100, and never
// below the panel's minimum of 70.
int InfoPanelHeight(int stored, int current, int bodyHeight, int filterHeight);
