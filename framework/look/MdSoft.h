#pragma once
// The soft look (design token THEME = 1): faces with a top sheen, a lit rim,
// a soft drop shadow, a focus ring and check marks, all shaded per pixel from
// the signed distance to a rounded box. It draws one sample per pixel, without
// the 4x surface.
#include "framework/look/MdSurface.h"
#include "platform/Colors.h"

#include <QPainter>
#include <QRect>
#include <cstdint>

// State of a button face.
enum TMdButtonState : std::uint8_t { mbsNormal = 0, mbsHover = 1, mbsDown = 2, mbsDisabled = 3 };

// What MdRenderSoft draws; every field is off (zero) unless set.
struct TMdSoftStyle {
    TColor Back = 0;      // where the shape does not cover the pixel
    TColor Face = 0;
    int Opacity = 0;      // face opacity, percent
    int Elevation = 0;    // vertical face gradient
    int Sheen = 0;        // glossy highlight on the upper part, percent
    int Bevel = 0;        // lit rim, percent
    int Shadow = 0;       // drop shadow, percent
    bool Sunken = false;  // pressed: dark band under the top edge, light line at the bottom
    bool Dark = false;    // dark background: weaker top light, stronger shadow
    int Ring = 0;         // focus ring, percent
    TColor RingColor = 0;
    int Mark = 0;         // 0 none, 1 tick, 2 dash, other a dot
    TColor MarkColor = 0;
    bool GrabBack = false; // background from the canvas instead of Back
    bool Flat = false;     // no vertical gradient
    int Edge = 0;          // darkening along the edge, percent; below 1 means 10
};

// Paints the whole of R (canvas coordinates). Box is the shape, normally
// inside R to leave room for shadow and ring; the radii are those of the
// top-left, top-right, bottom-right and bottom-left corners in pixels.
void MdRenderSoft(QPainter& Canvas, const QRect& R, const QRect& Box, float RTL, float RTR, float RBR, float RBL,
                  const TMdSoftStyle& Style);

// A button face; the radius follows the face's height (Rad is not used).
void MdSoftButton(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, std::uint8_t State, bool Focused,
                  int Rad);
// A check-box or radio box; the mark takes a colour that contrasts with the
// face (MarkColor is not used).
void MdSoftCheck(QPainter& Canvas, const QRect& R, TColor Back, TColor Accent, bool Checked, bool Round, int Mark,
                 TColor MarkColor, bool Disabled);
// A raised rounded box.
void MdSoftPill(QPainter& Canvas, const QRect& R, TColor Face, TColor Back, int Rad);
// One tab as a raised pill on the strip; only R's left, top and right are
// used, the tab ends at Bottom.
void MdSoftTab(QPainter& Canvas, const QRect& R, int Bottom, TColor Strip, bool Active, bool Hot, bool Enabled);
// A raised panel with anti-aliased rounded corners.
void MdSoftPanel(QPainter& Canvas, const QRect& R, TColor Back, TColor Color, int Rad, TMdCorners Corners);
