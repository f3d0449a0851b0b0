#pragma once
// The painters that owner-drawn controls call from their paint handlers:
// button faces, tabs, boxes and chevrons. Each paints a whole rectangle of
// the canvas through a 4x surface and keeps no state. A background of clNone
// means the pixels already on the canvas (the canvas must then be readable,
// see platform/Canvas.h). With the soft theme (MdIsSoftTheme) the button,
// tab and panel painters hand over to the soft faces.
#include "framework/look/MdSoft.h"
#include "framework/look/MdSurface.h"
#include "platform/Colors.h"

#include <QPainter>
#include <QRect>
#include <cstdint>

// Button looks (Style); a negative style takes the token BTN_STYLE.
enum TMdButtonStyle : int {
    mstFlat = 0,        // radius code
    mstOutlined = 1,    // flat with an outline; radius code
    mstPill = 2,        // half the height
    mstSoftGradient = 3, // radius code
    mstRaised = 4,      // light top edge, dark bottom edge; radius 5
    mstSmallCorners = 5, // radius 2
    mstGlass = 6,       // gradient with a glossy upper half; radius 8
};

// A button face over R. Color is the button's own colour (a colour within 12
// of the background makes a tonal "ghost" plate); Sunken gives the pressed
// state an inner shadow instead of a darker face (speed buttons).
void MdDrawButton(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, std::uint8_t State, bool Focused,
                  int Style, int RadCode, bool Sunken);

// One tab. ABack is the strip colour, PageColor the page under the tabs,
// EdgeColor the base of the outlines. Only R's left, top and right are used;
// the tab's last pixel row is Bottom (the page's top row). An inactive tab
// starts TopInset pixels lower.
void MdDrawTab(QPainter& Canvas, const QRect& R, int Bottom, TColor ABack, TColor PageColor, TColor EdgeColor,
               bool Active, bool Hot, bool Enabled, bool DrawEdges, int RadCode, int TopInset);

// A box filled with Color and framed with EdgeColor; the corners of the set
// are rounded and anti-aliased against ABack (clNone: the pixels under them).
void MdDrawPanel(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, TColor EdgeColor, int RadCode,
                 TMdCorners Corners);

// An anti-aliased chevron centred in R: Dir 0 down, 1 up, 2 left, 3 right.
void MdDrawChevron(QPainter& Dest, const QRect& R, TColor Color, TColor ABack, int Dir, double WidthPx);
