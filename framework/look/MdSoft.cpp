/*
 * Shades rounded boxes pixel by pixel and builds the button, check, pill, tab and panel looks on
 * top of that one renderer. The control functions hold no drawing state: they shrink the given
 * rectangle to leave a margin, choose colours and percentages by control state in a local style,
 * and hand both to MdRenderSoft. The renderer layers background, shadow, face, edge, rim, sheen,
 * sunken bands, ring and mark in that order, each weighted by coverage, then copies the finished
 * image to the canvas. The panel differs: it paints plain fills and lines first and uses the
 * renderer just for its rounded corners.
 */
#include "framework/look/MdSoft.h"
#include "framework/look/MdColors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Cubic ramp clamped to 0..1, flat at both ends so fades start and stop without a visible crease:
// 0.25 gives about 0.16 and 0.5 gives 0.5.
float Smoothstep(float x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    return x * x * (3 - 2 * x);
}

// Signed distance from a point (relative to the box centre, y down) to a
// rounded box: negative inside, positive outside, in pixels.
struct RoundBox {
    float Hw, Hh, Rtl, Rtr, Rbr, Rbl;
    float Sd(float px, float py) const
    {
        // The quadrant picks the radius. Along straight edges the radius cancels out of the
        // result, so differing corners do not cause a step there.
        float r;
        if (px > 0 && py > 0)
            r = Rbr;
        else if (px > 0)
            r = Rtr;
        else if (py > 0)
            r = Rbl;
        else
            r = Rtl;
        // qx and qy are measured from the centre of the corner arc. With half sizes 10 and radius
        // 4, the point (10, 0) gives 4 and -6, hence distance 0; the square corner (10, 10) gives
        // 4 and 4, hence about 1.66 outside.
        const float qx = std::fabs(px) - (Hw - r);
        const float qy = std::fabs(py) - (Hh - r);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    }
};

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Projects the point on the segment; clamping t afterwards gives the stroke round ends. A
    // segment of zero length uses t = 0, which avoids a division by zero and measures to its
    // single point.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Clamps before rounding, so the result always fits a colour byte; halves go to the even neighbour
// through MdRound.
int Channel(float v)
{
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 255;
    return MdRound(v);
}

struct Rgbf {
    float C[3];
};

Rgbf Channels(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return {{float(GetRValue(rgb)), float(GetGValue(rgb)), float(GetBValue(rgb))}};
}

// Moves each edge inwards by its own margin. The result can be empty or inverted if the margins
// exceed the size, so callers check the size first.
QRect Shrunk(const QRect& r, int left, int top, int right, int bottom)
{
    return MdRect(r.x() + left, r.y() + top, MdRight(r) - right, MdBottom(r) - bottom);
}
} // namespace

void MdRenderSoft(QPainter& Canvas, const QRect& R, const QRect& Box, float RTL, float RTR, float RBR, float RBL,
                  const TMdSoftStyle& Style)
{
    const int W = R.width(), H = R.height();
    if (W <= 1 || H <= 1)
        return;
    const float hw = Box.width() / 2.0f, hh = Box.height() / 2.0f;
    if (hw < 1 || hh < 1)
        return;
    // The box centre relative to R, because the pixel loop counts from R's top-left corner.
    const float cx = (Box.x() + MdRight(Box)) / 2.0f - R.x();
    const float cy = (Box.y() + MdBottom(Box)) / 2.0f - R.y();
    const float rmax = std::min(hw, hh);
    // A radius above half the smaller side would put the arc centre beyond the box's centre line
    // and break the distance formula.
    auto limit = [rmax](float r) { return std::clamp(r, 0.0f, rmax); };
    const RoundBox box{hw, hh, limit(RTL), limit(RTR), limit(RBR), limit(RBL)};

    float TL = 0, BS = 0;
    if (!Style.Flat) {
        // Raising Elevation brightens the top and weakens the darkening at the bottom. On a light
        // background, 0 gives 0.14 and 0.10, a hovered button's 7 gives 0.21 and 0.065, and a
        // pressed one's -10 gives 0.04 and 0.15.
        TL = std::clamp((Style.Elevation + 14) / 100.0f, 0.0f, 0.6f);
        if (Style.Dark)
            TL *= 0.55f;
        BS = std::clamp((10 - Style.Elevation / 2.0f) / 100.0f, 0.0f, 0.5f);
    }
    const Rgbf face = Channels(Style.Face);
    // The gradient depends on y alone, so it is worked out once per row. Flat leaves TL and BS at
    // 0, which makes each row exactly the face colour.
    std::vector<Rgbf> rows(H);
    for (int y = 0; y < H; ++y) {
        const float t = std::clamp((y + 0.5f - (cy - hh)) / (2 * hh), 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k)
            rows[y].C[k] = (face.C[k] + (255 - face.C[k]) * TL * (1 - t)) * (1 - BS * t);
    }

    const float S0 = Style.Shadow / 100.0f * (Style.Dark ? 0.4f : 0.24f);
    // The marks scale with the smaller side of the box; the stroke never gets thinner than 1.5
    // pixels. A side of 16 gives a stroke of 2.08.
    const float M = std::min(2 * hw, 2 * hh);
    const float Th = std::max(0.13f * M, 1.5f);
    const Rgbf back = Channels(Style.Back), ring = Channels(Style.RingColor), mark = Channels(Style.MarkColor);
    const float edgeK = Style.Edge < 1 ? 0.1f : Style.Edge / 100.0f;

    QImage bmp;
    if (Style.GrabBack)
        bmp = CanvasPixels(Canvas, R);
    // If the canvas cannot be read, the image is created here and Style.Back serves as the
    // background.
    const bool fromCanvas = !bmp.isNull();
    if (!fromCanvas)
        bmp = QImage(W, H, QImage::Format_RGB32);
    if (bmp.isNull())
        return; // too large to allocate

    for (int y = 0; y < H; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bmp.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // Samples at the pixel centre, hence the 0.5.
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float d = box.Sd(px, py);
            // Coverage falls from 1 to 0 over one pixel across the outline: d = -0.5 is fully
            // inside, 0 is half covered, 0.5 is outside. This is what smooths the edge.
            const float c = std::clamp(0.5f - d, 0.0f, 1.0f);
            Rgbf col = back;
            // The old canvas pixel has to be read here, since the same place in the image receives
            // the result at the end of the loop body.
            if (fromCanvas)
                col = {{float(qRed(line[x])), float(qGreen(line[x])), float(qBlue(line[x]))}};
            auto toward = [&col](const Rgbf& target, float w) {
                for (int k = 0; k < 3; ++k)
                    col.C[k] += (target.C[k] - col.C[k]) * w;
            };
            auto lighten = [&col](float w) {
                for (float& v : col.C)
                    v += (255 - v) * w;
            };
            auto darken = [&col](float w) {
                for (float& v : col.C)
                    v -= v * w;
            };

            // The shadow is the same box moved down one pixel, fading out over 2.6 pixels; at d2 =
            // 1.3 it has half strength. The factor 1 - c keeps it off the face, and it must come
            // before the face is blended over it.
            if (S0 > 0 && c < 1) {
                const float d2 = box.Sd(px, py - 1);
                if (d2 < 2.6f) {
                    float k = d2 <= 0 ? 1 : 1 - Smoothstep(d2 / 2.6f);
                    darken(k * S0 * (1 - c));
                }
            }
            if (c > 0) {
                toward(rows[y], c * Style.Opacity / 100.0f);
                // Strongest on the outline and gone 0.9 pixels inside it.
                if (!Style.Sunken && d > -0.9f)
                    darken(c * (1 - Smoothstep(-d / 0.9f)) * edgeK);
                if (Style.Bevel > 0 && d > -1.6f) {
                    const float rim = d / 1.6f + 1;
                    // Differences of the distance across one pixel give the outward normal, which
                    // tells which way the rim faces. Where they cancel out there is no direction,
                    // so the rim counts as facing up and the division by zero is avoided.
                    float gx = box.Sd(px + 0.5f, py) - box.Sd(px - 0.5f, py);
                    float gy = box.Sd(px, py + 0.5f) - box.Sd(px, py - 0.5f);
                    const float len = std::hypot(gx, gy);
                    if (len <= 0.0001f) {
                        gx = 0;
                        gy = -1;
                    } else {
                        gx /= len;
                        gy /= len;
                    }
                    const float dot = -0.42f * gx - 0.91f * gy; // light from the upper left
                    const float lit = std::max(dot, 0.0f) * std::max(dot, 0.0f);
                    const float shade = std::max(-dot, 0.0f) * std::max(-dot, 0.0f);
                    // Both the lit and the far side are lightened, the far side less. With Bevel
                    // 75 and rim 1, a top edge (dot 0.91) gets about 0.70 and a bottom edge about
                    // 0.42. The cap keeps some of the face colour.
                    const float amount = std::min(rim * Style.Bevel / 100.0f * (0.95f * lit + 0.5f * shade + 0.14f), 0.95f);
                    lighten(amount * c);
                }
                if (Style.Sheen > 0) {
                    // v runs from 0 at the top of the box to 1 at the bottom. The sheen ends at
                    // 0.55 and drops to 60 % of its strength towards the left and right sides.
                    const float v = (py + hh) / (2 * hh);
                    if (v < 0.55f) {
                        float w = (1 - Smoothstep(v / 0.55f)) * Style.Sheen / 100.0f * 0.42f;
                        w *= ((1 - std::fabs(px) / hw) * 0.4f + 0.6f) * c;
                        lighten(w);
                    }
                }
                if (Style.Sunken) {
                    const float a = py + hh;
                    if (a < 3.5f)
                        darken((1 - a / 3.5f) * 0.2f * c);
                    const float b = hh - py;
                    if (b < 1.6f)
                        lighten((1 - b / 1.6f) * 0.55f * c);
                }
                if (Style.Ring > 0) {
                    // e is the depth inside the outline. The ring peaks at 2.2 pixels and fades to
                    // nothing at 1.4 and 3, so it follows the rounded corners.
                    const float e = -d;
                    if (e > 1.4f && e < 3)
                        toward(ring, Smoothstep(1 - std::fabs(e - 2.2f) / 0.8f) * Style.Ring / 100.0f * c);
                }
                if (Style.Mark != 0) {
                    float w;
                    if (Style.Mark == 1) {
                        // The nearer of the two strokes counts, so they join without being blended
                        // twice where they meet.
                        const float m = std::min(SegmentDistance(px, py, -0.27f * M, 0.03f * M, -0.07f * M, 0.23f * M),
                                                 SegmentDistance(px, py, -0.07f * M, 0.23f * M, 0.29f * M, -0.21f * M));
                        w = 0.5f - (m - Th / 2);
                    } else if (Style.Mark == 2) {
                        w = 0.5f - (SegmentDistance(px, py, -0.24f * M, 0, 0.24f * M, 0) - Th / 2);
                    } else {
                        w = 0.5f - (std::hypot(px, py) - 0.24f * M);
                    }
                    toward(mark, std::clamp(w, 0.0f, 1.0f) * c);
                }
            }
            line[x] = qRgb(Channel(col.C[0]), Channel(col.C[1]), Channel(col.C[2]));
        }
    }
    Canvas.save();
    // Source mode replaces the pixels, as the background is already part of the image; save and
    // restore keep the caller's mode and opacity.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Canvas.setOpacity(1.0);
    Canvas.drawImage(R.topLeft(), bmp);
    Canvas.restore();
}

void MdSoftButton(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, std::uint8_t State, bool Focused,
                  int Rad)
{
    if (R.width() < 6 || R.height() < 6) {
        MdFillRect(Canvas, R, ABack);
        return;
    }
    int left = 2, right = 2, top = 1, bottom = 3; // room for the shadow
    if (R.height() < 22) {
        top = 0;
        bottom = 1;
    }
    if (R.width() < 24)
        left = right = 1;
    // A pressed face shrinks by one pixel on each side. Even at the minimum of 6 x 6 this leaves a
    // 2 x 3 box, which MdRenderSoft still accepts.
    if (State == mbsDown) {
        ++left;
        ++right;
        ++top;
        ++bottom;
    }
    // A 40 x 24 button at rest gets a 36 x 20 box and so a radius of 10, a full pill.
    const QRect box = Shrunk(R, left, top, right, bottom);
    const float rad = std::min(box.height() / 2.0f, 20.0f);

    TMdSoftStyle s;
    s.Back = ABack;
    s.Dark = MdLuma(ABack) < 110;
    s.Opacity = 100;
    s.Bevel = 75;
    s.Shadow = 55;
    // A colour close to the background would make the face vanish into it, so the face is mixed
    // towards white instead.
    if (MdColorsNear(Color, ABack, 12)) {
        s.Face = MdMix(ABack, clWhite, s.Dark ? 14 : 58);
        s.Sheen = 38;
    } else {
        s.Face = MdMix(ABack, Color, 70);
        s.Sheen = 55;
    }
    // Adjusts the values chosen above, so it has to follow them: hover turns a sheen of 55 into
    // 63, pressing halves it to 27, and disabling keeps 38 % of the face over the background.
    switch (State) {
    case mbsHover:
        s.Elevation = 7;
        s.Bevel = 92;
        s.Sheen += 8;
        break;
    case mbsDown:
        s.Elevation = -10;
        s.Shadow = 20;
        s.Sheen /= 2;
        s.Bevel = 55;
        break;
    case mbsDisabled:
        s.Face = MdMix(ABack, s.Face, 38);
        s.Sheen = 0;
        s.Bevel = 22;
        s.Shadow = 0;
        break;
    default: break;
    }
    if (Focused && State != mbsDisabled) {
        s.Ring = 70;
        // Taken from the final face colour, after the state has changed it.
        s.RingColor = MdTextOn(s.Face);
    }
    MdRenderSoft(Canvas, R, box, rad, rad, rad, rad, s);
}

void MdSoftCheck(QPainter& Canvas, const QRect& R, TColor Back, TColor Accent, bool Checked, bool Round, int Mark,
                 TColor MarkColor, bool Disabled)
{
    if (R.width() <= 5 || R.height() <= 5) {
        MdFillRect(Canvas, R, Back);
        return;
    }
    // Keeps one row free at the bottom for the shadow; a 16 x 16 box becomes 16 x 15, with radius
    // 7.5 when round.
    const QRect box = Shrunk(R, 0, 0, 0, 1);
    const float rad = Round ? box.height() / 2.0f : 4.0f;
    TMdSoftStyle s;
    s.Back = Back;
    s.Dark = MdLuma(Back) < 110;
    s.Opacity = 100;
    s.Shadow = 28;
    if (Checked) {
        s.Face = MdMix(Back, Accent, 88);
        s.Sheen = 50;
        s.Bevel = 70;
        s.Edge = 20;
        s.Mark = Mark;
        s.MarkColor = MdTextOn(s.Face);
    } else {
        s.Face = MdMix(Back, clWhite, s.Dark ? 14 : 56);
        s.Sheen = 30;
        s.Bevel = 80;
        s.Edge = 34;
    }
    // Comes last because it fades the face chosen above and replaces the mark colour that was
    // picked for the unfaded face.
    if (Disabled) {
        s.Face = MdMix(Back, s.Face, 40);
        s.Sheen = 0;
        s.Bevel = 25;
        s.Shadow = 0;
        s.MarkColor = MdMix(s.Face, Back, 35);
    }
    MdRenderSoft(Canvas, R, box, rad, rad, rad, rad, s);
}

void MdSoftPill(QPainter& Canvas, const QRect& R, TColor Face, TColor Back, int Rad)
{
    if (R.width() <= 5 || R.height() <= 5) {
        MdFillRect(Canvas, R, Back);
        return;
    }
    const QRect box = Shrunk(R, 1, 1, 1, 1);
    // Twice Rad, up to a full pill: for a box 18 high, Rad 4 gives 8 and Rad 6 gives 9.
    const float rad = std::min(box.height() / 2.0f, 2.0f * Rad);
    TMdSoftStyle s;
    s.Back = Back;
    s.Face = Face;
    s.Dark = MdLuma(Back) < 110;
    s.Opacity = 100;
    s.Sheen = 28;
    s.Bevel = 55;
    MdRenderSoft(Canvas, R, box, rad, rad, rad, rad, s);
}

void MdSoftTab(QPainter& Canvas, const QRect& R, int Bottom, TColor Strip, bool Active, bool Hot, bool Enabled)
{
    const QRect tab = MdRect(R.x(), R.y(), MdRight(R), Bottom);
    if (tab.width() < 8 || tab.height() < 10)
        return;
    // Fills the strip before the test below, so a tab that has lost its active or hot state is
    // wiped. An active tab gets its pill even when not enabled.
    MdFillRect(Canvas, tab, Strip);
    if (!Active && !(Hot && Enabled))
        return;
    // The smallest accepted tab, 8 x 10, leaves a 4 x 2 box, just enough for MdRenderSoft.
    const QRect box = Shrunk(tab, 2, 3, 2, 5);
    const float rad = std::min(box.height() / 2.0f, 18.0f);
    TMdSoftStyle s;
    s.Back = Strip;
    s.Dark = MdLuma(Strip) < 110;
    s.Opacity = 100;
    if (Active) {
        s.Face = MdMix(Strip, clWhite, s.Dark ? 20 : 62);
        s.Sheen = 50;
        s.Bevel = 85;
        s.Shadow = 45;
        s.Elevation = 4;
    } else {
        s.Face = MdMix(Strip, clWhite, s.Dark ? 10 : 28);
        s.Sheen = 18;
        s.Bevel = 40;
    }
    MdRenderSoft(Canvas, tab, box, rad, rad, rad, rad, s);
}

void MdSoftPanel(QPainter& Canvas, const QRect& R, TColor Back, TColor Color, int Rad, TMdCorners Corners)
{
    const int W = R.width(), H = R.height();
    if (W < 6 || H < 6)
        return;
    const int r = std::min({Rad, W / 2, H / 2});
    const int L = R.x(), T = R.y(), Rt = MdRight(R), B = MdBottom(R);
    MdFillRect(Canvas, R, Color);
    MdFrameRect(Canvas, R, MdDarken(Color, 13));

    // Lines inside the frame, shortened to r at a rounded corner and to 1 pixel at a square one.
    auto from = [&](TMdCorner c, int edge, int dir) { return edge + dir * (MdHasCorner(Corners, c) ? r : 1); };
    auto hline = [&](int y, TMdCorner cl, TMdCorner cr, int pct) {
        const int x0 = from(cl, L, 1), x1 = from(cr, Rt, -1);
        MdFillRect(Canvas, MdRect(x0, y, x1, y + 1), MdLighten(Color, pct));
    };
    auto vline = [&](int x, TMdCorner ct, TMdCorner cb, int pct) {
        const int y0 = from(ct, T, 1), y1 = from(cb, B, -1);
        MdFillRect(Canvas, MdRect(x, y0, x + 1, y1), MdLighten(Color, pct));
    };
    hline(T + 1, mdTL, mdTR, 60);
    hline(B - 2, mdBL, mdBR, 18);
    vline(L + 1, mdTL, mdBL, 42);
    vline(Rt - 2, mdTR, mdBR, 18);
    // MdRenderSoft draws nothing in a square one pixel wide, so smaller radii keep the plain
    // square corners.
    if (r < 2)
        return;

    TMdSoftStyle s;
    s.Back = Back;
    s.Face = Color;
    s.Opacity = 100;
    // The corner must match the solid fill next to it, so the face has no gradient.
    s.Flat = true;
    s.Dark = MdLuma(Color) < 110;
    struct CornerSquare {
        TMdCorner Corner;
        QRect Square, Box;
    };
    // Each box is 4r wide and high, so its radius limit of 2r never cuts r and its other corners
    // lie outside the painted r x r square. The square overwrites the frame's right angle with the
    // arc, and with Back beyond it.
    const CornerSquare squares[4] = {
        {mdTL, MdRect(L, T, L + r, T + r), MdRect(L, T, L + 4 * r, T + 4 * r)},
        {mdTR, MdRect(Rt - r, T, Rt, T + r), MdRect(Rt - 4 * r, T, Rt, T + 4 * r)},
        {mdBL, MdRect(L, B - r, L + r, B), MdRect(L, B - 4 * r, L + 4 * r, B)},
        {mdBR, MdRect(Rt - r, B - r, Rt, B), MdRect(Rt - 4 * r, B - 4 * r, Rt, B)},
    };
    for (const CornerSquare& q : squares) {
        if (!MdHasCorner(Corners, q.Corner))
            continue;
        const float f = float(r);
        MdRenderSoft(Canvas, q.Square, q.Box, q.Corner == mdTL ? f : 0, q.Corner == mdTR ? f : 0,
                     q.Corner == mdBR ? f : 0, q.Corner == mdBL ? f : 0, s);
    }
}
