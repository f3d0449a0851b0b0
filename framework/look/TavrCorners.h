#pragma once
// The anti-aliased corner painter. Standard controls paint square corners;
// the modern look rounds them after the fact: once a control has painted, the
// pixels of its corners are blended, pixel by pixel, with the colour behind
// the control, through coverage tables sampled 8 x 8 per pixel, so the
// control looks as if it had round corners with a one-pixel border ring. The
// painter can also draw a flat frame with an inner band in the control's
// colour over the control's own border.
//
// It works on a canvas whose pixels can be read back (an image, a pixmap or
// the backing store a widget paints into, see platform/Canvas.h); pixels that
// cannot be read are left alone.
#include "platform/Colors.h"

#include <QRegion>
#include <cstdint>
#include <functional>

class QPainter;
class QWidget;

// Corner set: bit 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
using TModernCorners = std::uint8_t;
constexpr TModernCorners mcTopLeft = 1, mcTopRight = 2, mcBottomLeft = 4, mcBottomRight = 8, mcAll = 15;

// The frame drawn with the corners; all zero means no frame.
struct TModernFrameSpec {
    bool On = false;
    bool DrawEdges = false; // the straight lines and bands too, not only the corners
    TColor Edge1 = 0;       // top line (all lines in a one-tone frame)
    TColor Fill = 0;        // the control's colour, painted over its border inside the frame
    TColor Edge2 = 0;       // bottom line of a two-tone frame
    bool TwoTone = false;   // side lines are mixes of the two
    bool InnerShade = false; // with TwoTone: a shade under the top line, a light row over the bottom one
    int Width = 0;          // outer line plus inner band
    bool HasClip = false;   // the straight parts are clipped to Clip
    QRegion Clip;
};

// Which pixels (canvas coordinates) may change; none given: every pixel.
using TPixelFilter = std::function<bool(int X, int Y)>;

// Rounds the corners of the W x H area at the canvas origin against Back and
// draws the frame. Nothing when Radius <= 1 without a frame, when W < 4
// Radius or when H < 2 Radius + 4.
void PaintModernCorners(QPainter& DC, int W, int H, int Radius, TColor Back, TModernCorners Corners,
                        const TPixelFilter& Filter, const TModernFrameSpec& Frame);

// The coverage tables for one radius and the shared scratch square.
void BuildCornerCoverage(int Radius);
bool EnsureCornerDib(int Size);
void ReleaseCornerDib();
// The radius the tables were last built for (0 before any).
int CornerCoverageRadius();
// Coverage (0..255) of the pixel at column I, row J of the top-left corner
// square, in the outer and in the inner circle.
int OuterCoverage(int I, int J);
int InnerCoverage(int I, int J);

// The colour behind a control: its parent's colour (a transparent panel's
// start colour), clBtnFace without a parent.
TColor ParentBackColor(const QWidget* Control);

// Rounds the corners of a control that paints itself on Canvas (radius code
// of MdRadius); with AlNoneOnly only while the control is not aligned. Only
// pixels inside the canvas's clip change.
void TavrModernCornersOnCanvas(const QWidget* Control, QPainter& Canvas, int RadCode, bool AlNoneOnly,
                               TModernCorners Corners);
// Rounds the corners of a rectangle of a canvas (the grid's cells).
void TavrModernCornersOnRect(QPainter& Canvas, const QRect& R, TColor Back, int RadCode, TModernCorners Corners);
