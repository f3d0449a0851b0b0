/*
 * Rounds the corners of something already painted by reading its corner pixels, mixing them with
 * the colour behind and writing them back; a flat frame can be drawn in the same pass. The two
 * functions at the end turn a radius code into pixels, supply the back colour and a filter or a
 * shifted origin, and hand over to PaintModernCorners. That one rebuilds the coverage tables when
 * the radius differs from the last one. Tables, radius and scratch square live in LookState and
 * are shared by all callers, so the tables hold one radius at a time.
 */
#include "framework/look/TavrCorners.h"

#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrModernLook.h"
#include "framework/look/TavrTransparentPanel.h"
#include "platform/Canvas.h"
#include "platform/ControlColors.h"
#include "framework/look/LookState.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
std::vector<std::uint8_t>& Outer = LookState.CornerOuter;
std::vector<std::uint8_t>& Inner = LookState.CornerInner;
int& CoverageRadius = LookState.CoverageRadius;
QImage& Scratch = LookState.CornerScratch; // the scratch square, only grows

struct TRgb {
    int R, G, B;
};
TRgb Split(TColor c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
TRgb FromPixel(QRgb p) { return {qRed(p), qGreen(p), qBlue(p)}; }

// The weights 255 - outer, outer - inner and inner add up to 255, which needs inner <= outer. With
// back 200, edge 100, outer 127 and inner 0 the result is (200 * 128 + 100 * 127) / 255 = 150.
int Blend(int back, int edge, int cur, int outer, int inner)
{
    return (back * (255 - outer) + edge * (outer - inner) + cur * inner) / 255;
}

void FillRect(QPainter& dc, const QRect& r, TColor c)
{
    // Lengths can drop below zero: with radius 0 a control one pixel wide gives W - 2 * r1 = -1,
    // and nothing is drawn.
    if (r.width() > 0 && r.height() > 0)
        dc.fillRect(r, ToQColor(ColorToRGB(c)));
}
} // namespace

// Fills both tables row by row (index J * Radius + I) for the top-left corner, whose circle has
// its centre at (Radius, Radius). The painter mirrors the indices for the other three corners.
void BuildCornerCoverage(int Radius)
{
    const int r = Radius;
    Outer.assign(size_t(r) * r, 0);
    Inner.assign(size_t(r) * r, 0);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i) {
            int o = 0, n = 0;
            for (int sy = 0; sy < 8; ++sy)
                for (int sx = 0; sx < 8; ++sx) {
                    // Samples sit in the middle of their subcells, the first at 0.0625 of the
                    // pixel. The hits out of 64 are scaled to 0..255, so 32 hits give 127 and 64
                    // give 255.
                    const double X = i + (sx + 0.5) / 8, Y = j + (sy + 0.5) / 8;
                    const double d2 = (X - r) * (X - r) + (Y - r) * (Y - r);
                    if (d2 <= double(r) * r)
                        ++o;
                    // The inner circle shares the centre and is one pixel smaller, so a sample
                    // inside it is also inside the outer one. This keeps Inner <= Outer, as Blend
                    // requires.
                    if (X >= 1 && Y >= 1 && d2 <= double(r - 1) * (r - 1))
                        ++n;
                }
            Outer[size_t(j) * r + i] = std::uint8_t(o * 255 / 64);
            Inner[size_t(j) * r + i] = std::uint8_t(n * 255 / 64);
        }
    CoverageRadius = r;
}

int CornerCoverageRadius() { return CoverageRadius; }
int OuterCoverage(int I, int J) { return Outer[size_t(J) * CoverageRadius + I]; }
int InnerCoverage(int I, int J) { return Inner[size_t(J) * CoverageRadius + I]; }

// Keeps a square that is wide enough, otherwise makes a new one of at least 16 x 16; false means
// the image could not be allocated. The painter uses the result to choose between whole squares
// and single pixels.
bool EnsureCornerDib(int Size)
{
    if (!Scratch.isNull() && Scratch.width() >= Size)
        return true;
    const int s = std::max(Size, 16);
    Scratch = QImage(s, s, QImage::Format_RGB32);
    return !Scratch.isNull();
}

void ReleaseCornerDib() { Scratch = QImage(); }

void PaintModernCorners(QPainter& DC, int W, int H, int Radius, TColor Back, TModernCorners Corners,
                        const TPixelFilter& Filter, const TModernFrameSpec& Frame)
{
    const int r = Radius;
    // The limits keep the corner squares apart: radius 6 needs a width of at least 24 and a height
    // of at least 16.
    if ((r <= 1 && !Frame.On) || W < 4 * r || H < 2 * r + 4)
        return;
    if (r > 1 && CoverageRadius != r)
        BuildCornerCoverage(r);
    const TRgb back = Split(ColorToRGB(Back));

    TColor top, bottom, left, right;
    bool topEdge = true, bottomEdge = true;
    if (Frame.On) {
        top = Frame.Edge1;
        bottom = Frame.TwoTone ? Frame.Edge2 : Frame.Edge1;
        left = Frame.TwoTone ? MdMix(Frame.Edge1, Frame.Edge2, 35) : Frame.Edge1;
        right = Frame.TwoTone ? MdMix(Frame.Edge1, Frame.Edge2, 65) : Frame.Edge1;
    } else {
        // A control that draws its own border line gets the ring in its colour.
        const std::optional<QRgb> t = CanvasPixel(DC, W / 2, 0), t3 = CanvasPixel(DC, W / 2, 3);
        const std::optional<QRgb> b = CanvasPixel(DC, W / 2, H - 1), b3 = CanvasPixel(DC, W / 2, H - 4);
        top = t ? FromQColor(QColor(*t)) : 0;
        bottom = b ? FromQColor(QColor(*b)) : 0;
        // A border line is assumed when the outermost pixel in the middle of the side differs from
        // the one three rows further in. Equal or unreadable pixels mean no ring on that side.
        topEdge = t && t3 && *t != *t3;
        bottomEdge = b && b3 && *b != *b3;
        left = right = top;
    }

    if (r > 1) {
        const bool dib = EnsureCornerDib(r);
        const struct {
            TModernCorners Bit;
            bool Top, Right;
        } corners[4] = {{mcTopLeft, true, false}, {mcTopRight, true, true}, {mcBottomLeft, false, false},
                        {mcBottomRight, false, true}};
        for (const auto& c : corners) {
            if (!(Corners & c.Bit))
                continue;
            const QPoint O(c.Right ? W - r : 0, c.Top ? 0 : H - r);
            QImage square;
            if (dib) {
                square = CanvasPixels(DC, QRect(O, QSize(r, r)));
                if (square.isNull())
                    continue; // nothing of it can be read
            }
            const TRgb edge = Split(ColorToRGB(c.Top ? top : bottom));
            const bool hasEdge = c.Top ? topEdge : bottomEdge;
            bool changed = false;
            for (int j = 0; j < r; ++j)
                for (int i = 0; i < r; ++i) {
                    const int outer = Outer[size_t(j) * r + i];
                    // Without an edge, inner is set equal to outer, so the edge weight in Blend
                    // becomes zero and only the back and current colours mix.
                    const int inner = hasEdge ? int(Inner[size_t(j) * r + i]) : outer;
                    // i and j count inwards from the control's outer corner. With W = 100 and r =
                    // 6, i = 0 in a right corner is x = 99, which is column 5 of the square
                    // starting at 94.
                    const int x = c.Right ? W - 1 - i : i, y = c.Top ? j : H - 1 - j;
                    const int dist = std::min({x, y, W - 1 - x, H - 1 - y});
                    // Pixels in the frame's band start from the fill colour instead of what was
                    // painted, otherwise the control's old border would show through the curve.
                    const bool inBand = Frame.On && dist < Frame.Width;
                    // A fully covered pixel outside the band would come out unchanged, so it is
                    // skipped. The filter gets canvas coordinates, not those of the square.
                    if ((outer == 255 && inner == 255 && !inBand) || (Filter && !Filter(x, y)))
                        continue;
                    const int sx = x - O.x(), sy = y - O.y();
                    TRgb cur;
                    if (inBand) {
                        cur = Split(ColorToRGB(Frame.Fill));
                    } else if (dib) {
                        cur = FromPixel(square.pixel(sx, sy));
                    } else if (const std::optional<QRgb> p = CanvasPixel(DC, x, y)) {
                        cur = FromPixel(*p);
                    } else {
                        continue;
                    }
                    const QRgb out = qRgb(Blend(back.R, edge.R, cur.R, outer, inner),
                                          Blend(back.G, edge.G, cur.G, outer, inner),
                                          Blend(back.B, edge.B, cur.B, outer, inner));
                    if (dib) {
                        square.setPixel(sx, sy, out);
                        changed = true;
                    } else {
                        DC.fillRect(QRect(x, y, 1, 1), QColor(out));
                    }
                }
            if (dib && changed) {
                DC.save();
                // Source mode replaces the pixels instead of blending them a second time; pixels
                // skipped above go back as they were read.
                DC.setCompositionMode(QPainter::CompositionMode_Source);
                DC.drawImage(O, square);
                DC.restore();
            }
        }
    }

    if (Frame.On && Frame.DrawEdges && Frame.Width > 0) {
        // At radius 0 the side lines still start one row down, so they do not paint over the ends
        // of the top and bottom lines.
        const int r1 = r <= 0 ? 1 : r, fw = Frame.Width;
        DC.save();
        if (Frame.HasClip)
            DC.setClipRegion(Frame.Clip, Qt::IntersectClip);
        FillRect(DC, QRect(r, 0, W - 2 * r, 1), top);
        FillRect(DC, QRect(r, H - 1, W - 2 * r, 1), bottom);
        FillRect(DC, QRect(0, r1, 1, H - 2 * r1), left);
        FillRect(DC, QRect(W - 1, r1, 1, H - 2 * r1), right);
        // The bands fill what the outer line leaves of the width: with Width 3 they cover rows 1
        // and 2 at the top and H - 3 and H - 2 at the bottom.
        if (fw > 1) {
            FillRect(DC, QRect(r1, 1, W - 2 * r1, fw - 1), Frame.Fill);
            FillRect(DC, QRect(r1, H - fw, W - 2 * r1, fw - 1), Frame.Fill);
            FillRect(DC, QRect(1, r1, fw - 1, H - 2 * r1), Frame.Fill);
            FillRect(DC, QRect(W - fw, r1, fw - 1, H - 2 * r1), Frame.Fill);
            // Must follow the bands, which cover rows 1 and H - 2 as well.
            if (Frame.TwoTone && Frame.InnerShade) {
                FillRect(DC, QRect(r1, 1, W - 2 * r1, 1), MdMix(Frame.Fill, 0, 8));
                FillRect(DC, QRect(r1, H - 2, W - 2 * r1, 1), MdMix(Frame.Fill, 0xFFFFFF, 55));
            }
        }
        DC.restore();
    }
}

TColor ParentBackColor(const QWidget* Control)
{
    const QWidget* parent = Control ? Control->parentWidget() : nullptr;
    if (!parent)
        return clBtnFace;
    if (const auto* panel = qobject_cast<const TTavrTransparentPanel*>(parent))
        return panel->AStartColor;
    return ControlColor(parent);
}

void TavrModernCornersOnCanvas(const QWidget* Control, QPainter& Canvas, int RadCode, bool AlNoneOnly,
                               TModernCorners Corners)
{
    if (!Control || !Canvas.isActive() || !IsModernLook())
        return;
    // A control without an Align property yields 0 here and counts as not aligned.
    if (AlNoneOnly && Control->property("Align").toInt() != 0)
        return;
    // An unclipped painter returns an empty clip region, which would reject every pixel, so the
    // flag is tested first.
    const bool clipped = Canvas.hasClipping();
    const QRegion clip = Canvas.clipRegion();
    PaintModernCorners(Canvas, Control->width(), Control->height(), MdRadius(RadCode), ParentBackColor(Control),
                       Corners, [&](int x, int y) { return !clipped || clip.contains(QPoint(x, y)); }, {});
}

void TavrModernCornersOnRect(QPainter& Canvas, const QRect& R, TColor Back, int RadCode, TModernCorners Corners)
{
    if (!Canvas.isActive())
        return;
    Canvas.save();
    // PaintModernCorners works from the canvas origin, so the origin is moved to the rectangle's
    // corner for the call.
    Canvas.translate(R.topLeft());
    PaintModernCorners(Canvas, R.width(), R.height(), MdRadius(RadCode), Back, Corners, {}, {});
    Canvas.restore();
}
