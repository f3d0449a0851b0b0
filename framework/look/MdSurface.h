#pragma once
// The off-screen drawing surface of the modern look. A surface covers W x H
// pixels but draws on an image four times as wide and high (quarter-pixel
// samples); Commit reduces it by averaging each 4 x 4 block, so every edge
// gets 16 levels of coverage. Each painted element uses one short-lived
// surface committed at its top-left corner.
//
// Rectangles are QRect with the right and bottom edges exclusive: Right is
// x() + width(), Bottom is y() + height() (see MdRight / MdBottom).
#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <cstdint>
#include <vector>

enum TMdCorner : std::uint8_t { mdTL, mdTR, mdBL, mdBR };
// A set of corners: top-left 1, top-right 2, bottom-left 4, bottom-right 8.
using TMdCorners = std::uint8_t;
constexpr TMdCorners MdCornerBit(TMdCorner c) { return TMdCorners(1u << c); }
constexpr bool MdHasCorner(TMdCorners set, TMdCorner c) { return (set & MdCornerBit(c)) != 0; }
constexpr TMdCorners MdAllCorners = 15, MdTopCorners = 3, MdBottomCorners = 12;

// Outline polygon of a shape in quarter-pixel units.
using TMdPoints = QPolygon;

// A rectangle from its four edges (right and bottom exclusive), and back.
inline QRect MdRect(int Left, int Top, int Right, int Bottom) { return QRect(Left, Top, Right - Left, Bottom - Top); }
inline int MdRight(const QRect& r) { return r.x() + r.width(); }
inline int MdBottom(const QRect& r) { return r.y() + r.height(); }

// Rounds halves to the even neighbour, as every coordinate of the look does.
int MdRound(double v);

// Plain drawing on a target canvas, without a surface: R filled with a solid
// colour, and a one-pixel frame along the inside of R.
void MdFillRect(QPainter& Canvas, const QRect& R, TColor Color);
void MdFrameRect(QPainter& Canvas, const QRect& R, TColor Color);

class TMdSurface {
public:
    // W x H pixels (each at least 1), filled with ColorToRGB(ABack).
    TMdSurface(int AW, int AH, TColor ABack);
    ~TMdSurface();
    TMdSurface(const TMdSurface&) = delete;
    TMdSurface& operator=(const TMdSurface&) = delete;

    // Free drawing in quarter pixels (4 units per pixel), aliased.
    QPainter& Canvas() { return FPainter; }
    int Width() const { return FW; }
    int Height() const { return FH; }
    // The 4W x 4H samples.
    const QImage& Big() const { return FBig; }

    // Copies the W x H pixels of Src at (X, Y) onto the whole surface, each
    // pixel becoming a 4 x 4 block, so edges blend into what is already
    // there. A canvas that cannot be read back leaves the surface as it is.
    void Grab(const QPainter& Src, int X, int Y);
    // The surface reduced to W x H by averaging each 4 x 4 block.
    QImage Reduced() const;
    // Draws Reduced() on Dest with its top-left corner at (X, Y).
    void Commit(QPainter& Dest, int X, int Y);

    // Outline of the rounded rectangle R (pixels) with radius Rad on the
    // corners of the set, moved inwards by Inset quarter pixels. The radius
    // is limited to half the smaller side; at least 4 points.
    static TMdPoints Path(const QRect& R, int Rad, TMdCorners Corners, int Inset = 0);

    void Fill(const QRect& R, int Rad, TMdCorners Corners, TColor Color, int Inset = 0);
    // An outline WidthPx pixels wide (at least 1) along the inside of the shape.
    void Stroke(const QRect& R, int Rad, TMdCorners Corners, TColor Color, int WidthPx);
    // The outline of a tab: left, rounded top and right sides, bottom open.
    void StrokeTab(const QRect& R, int Rad, TColor Color, int WidthPx);
    // Vertical blend from CTop to CBot clipped to the shape; Gloss lightens
    // the upper half by that percentage.
    void Gradient(const QRect& R, int Rad, TMdCorners Corners, TColor CTop, TColor CBot, int Gloss);
    // Limits drawing on Canvas() to the shape until Unclip.
    QRegion Clip(const QRect& R, int Rad, TMdCorners Corners);
    void Unclip();
    // A polyline through (X[i], Y[i]) in pixels; nothing with fewer than 2 points.
    void Line(const std::vector<double>& X, const std::vector<double>& Y, TColor Color, double WidthPx);
    // A filled circle without outline.
    void Dot(double CX, double CY, double Radius, TColor Color);

private:
    QImage FBig;
    QPainter FPainter;
    int FW;
    int FH;
};
