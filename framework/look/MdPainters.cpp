/*
 * Builds the faces of controls from a few base colours. A painter skips rectangles too small to
 * draw, resolves its background, limits the corner radius to the size, then fills and strokes a
 * surface and commits it to the canvas. When the background is the canvas itself, the pixels are
 * grabbed before anything is drawn over them. The panel works differently: it paints a square box
 * straight on the canvas and lays small corner surfaces over it.
 */
#include "framework/look/MdPainters.h"
#include "framework/look/MdBack.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Pill, raised, small-corner and glass buttons ignore the radius code. The result may be too large
// for the button, so the caller limits it afterwards.
int ButtonRadius(int style, int rad, int H)
{
    switch (style) {
    case mstPill: return H / 2;
    case mstRaised: return 5;
    case mstSmallCorners: return 2;
    case mstGlass: return 8;
    default: return rad;
    }
}

// A ghost has nearly the background's colour, so its states step from the background toward the
// text colour, which shows on light and dark alike. Other buttons shift their own colour: on hover
// a light one darkens and a dark one lightens, so the change stays visible near white and black.
// White at the default 6 percent becomes 240.
TColor ButtonFace(std::uint8_t state, bool ghost, TColor back, TColor text, TColor color)
{
    switch (state) {
    case mbsHover:
        if (ghost)
            return MdMix(back, text, BTN_GHOST_HOVER);
        return MdLuma(color) >= 150 ? MdDarken(color, BTN_HOVER_ON_LIGHT) : MdLighten(color, BTN_HOVER_ON_DARK);
    case mbsDown: return ghost ? MdMix(back, text, BTN_GHOST_DOWN) : MdDarken(color, BTN_DOWN);
    case mbsDisabled: return ghost ? MdMix(back, text, BTN_GHOST_DISABLED) : MdMix(color, back, BTN_DISABLED);
    default: return ghost ? MdMix(back, text, BTN_GHOST_NORMAL) : ColorToRGB(color);
    }
}

// A band of whole pixels, drawn in samples on the surface.
void Band(TMdSurface& s, const QRect& px, TColor c) { s.Canvas().fillRect(MdRect(4 * px.x(), 4 * px.y(), 4 * MdRight(px), 4 * MdBottom(px)), ToQColor(ColorToRGB(c))); }

// The inner shadow of a pressed speed button, scaled by BTN_SUNKEN.
void SunkenShade(TMdSurface& s, const QRect& r2, int rad, TColor face)
{
    // At the default 180, the first row's 52 becomes 94 percent; results above 100 are held at 100
    // by MdMix.
    auto scaled = [](int p) { return int(std::lround(double(p) * BTN_SUNKEN / 100.0)); };
    // Darkening percentages for the rows from the top and the columns from the left, fading
    // inward.
    static const int rows[] = {52, 40, 28, 17, 8};
    static const int cols[] = {42, 28, 15, 6};
    const int L = r2.x(), T = r2.y(), Rt = MdRight(r2), B = MdBottom(r2);
    // The bands are plain rectangles, so the clip keeps them inside the rounded corners.
    s.Clip(r2, rad, MdAllCorners);
    for (int i = 0; i < 5; ++i)
        Band(s, MdRect(0, T + i, s.Width(), T + i + 1), MdDarken(face, scaled(rows[i])));
    // Later bands replace earlier ones. Column i starts one row below row band i, so the top and
    // left shadows meet along a diagonal.
    for (int i = 0; i < 4; ++i)
        Band(s, MdRect(L + i, T + i + 1, L + i + 1, B), MdDarken(face, scaled(cols[i])));
    Band(s, MdRect(Rt - 1, T, Rt, B), MdDarken(face, scaled(14)));
    // Light rows at the bottom, against the dark top, make the face look pressed in. They come
    // last and so cover the lower ends of the side columns.
    Band(s, MdRect(L, B - 1, Rt, B), MdLighten(face, scaled(30)));
    Band(s, MdRect(L, B - 2, Rt, B - 1), MdLighten(face, scaled(14)));
    s.Unclip();
    s.Stroke(r2, rad, MdAllCorners, MdDarken(face, 55), 1);
}
} // namespace

void MdDrawButton(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, std::uint8_t State, bool Focused,
                  int Style, int RadCode, bool Sunken)
{
    const int W = R.width(), H = R.height();
    if (W < 3 || H < 3)
        return;
    int rad = MdRadius(RadCode);
    const TMdBack back = MdResolveBack(Canvas, R.topLeft(), ABack);
    if (MdIsSoftTheme()) {
        MdSoftButton(Canvas, R, back.Color, Color, State, Focused, rad);
        return;
    }
    // The token must be put in before ButtonRadius, which chooses by style.
    if (Style < 0)
        Style = BTN_STYLE;
    rad = ButtonRadius(Style, rad, H);
    // Opposite corners must not overlap: a glass button 12 pixels high gets radius 6 instead of 8.
    if (2 * rad > H)
        rad = H / 2;
    if (2 * rad > W)
        rad = W / 2;

    const TColor textC = MdTextOn(back.Color);
    const bool ghost = MdColorsNear(Color, back.Color, 12);
    // A sunken button keeps its normal face when pressed, as SunkenShade supplies the pressed
    // look; otherwise it would be darkened twice.
    const std::uint8_t faceState = (Sunken && State == mbsDown) ? std::uint8_t(mbsNormal) : State;
    const TColor face = ButtonFace(faceState, ghost, back.Color, textC, Color);

    TMdSurface s(W, H, back.Color);
    if (back.Grab)
        s.Grab(Canvas, R.x(), R.y());
    const QRect r2(1, 1, W - 2, H - 2); // every face keeps a one-pixel margin

    switch (Style) {
    case mstSoftGradient:
    case mstGlass: {
        TColor top = MdLighten(face, 14), bottom = MdDarken(face, 10);
        // Pressing turns the gradient round, dark above and light below. This tests State, not
        // faceState, so it holds for sunken buttons too.
        if (State == mbsDown) {
            top = MdDarken(face, 8);
            bottom = MdLighten(face, 5);
        } else if (State == mbsDisabled) {
            top = bottom = face;
        }
        const bool gloss = Style == mstGlass && State != mbsDown && State != mbsDisabled;
        s.Gradient(r2, rad, MdAllCorners, top, bottom, gloss ? 14 : 0);
        break;
    }
    case mstRaised:
        s.Fill(r2, rad, MdAllCorners, face);
        if (State != mbsDisabled) {
            // Without the clip the edge bands would run across the rounded corners. The lower band
            // covers the last two rows of the face, H - 3 and H - 2, inside the margin.
            s.Clip(r2, rad, MdAllCorners);
            if (State == mbsDown) {
                Band(s, MdRect(0, 1, W, 3), MdDarken(face, 14));
            } else {
                Band(s, MdRect(0, 1, W, 2), MdLighten(face, 26));
                Band(s, MdRect(0, H - 3, W, H - 1), MdDarken(face, 22));
            }
            s.Unclip();
        }
        break;
    default: s.Fill(r2, rad, MdAllCorners, face); break;
    }

    if (Sunken && State == mbsDown) {
        // SunkenShade strokes its own outline, so the ordinary one is skipped.
        SunkenShade(s, r2, rad, face);
    } else if (Style == mstOutlined || ghost) {
        TColor outline = ghost ? MdMix(back.Color, textC, BTN_GHOST_EDGE) : MdDarken(face, BTN_EDGE);
        // A disabled button's outline fades toward the background along with its face.
        if (State == mbsDisabled)
            outline = MdMix(outline, back.Color, 60);
        s.Stroke(r2, rad, MdAllCorners, outline, 1);
    }

    if (Focused && State != mbsDisabled) {
        // The ring lies 3 pixels inside the button's edge and is drawn only when the button is at
        // least 13 pixels both ways.
        const QRect ring = r2.adjusted(2, 2, -2, -2);
        if (ring.width() > 6 && ring.height() > 6)
            s.Stroke(ring, rad - 2, MdAllCorners, MdMix(face, MdTextOn(face), BTN_FOCUS), 1);
    }
    s.Commit(Canvas, R.x(), R.y());
}

void MdDrawTab(QPainter& Canvas, const QRect& R, int Bottom, TColor ABack, TColor PageColor, TColor EdgeColor,
               bool Active, bool Hot, bool Enabled, bool DrawEdges, int RadCode, int TopInset)
{
    // Bottom is itself a row of the tab: from 10 to 33 makes 24 rows.
    const int W = R.width(), H = Bottom - R.y() + 1;
    if (W < 8 || H < 8)
        return;
    const TMdBack back = MdResolveBack(Canvas, R.topLeft(), ABack);
    if (MdIsSoftTheme()) {
        MdSoftTab(Canvas, R, Bottom, back.Color, Active, Hot, Enabled);
        return;
    }
    int rad = MdRadius(RadCode);
    if (2 * rad > W)
        rad = W / 2;

    TMdSurface s(W, H, back.Color);
    if (back.Grab)
        s.Grab(Canvas, R.x(), R.y());
    const TColor pageEdge = MdMix(PageColor, EdgeColor, TAB_PAGE_EDGE);
    // The last row is the top row of the page, a line across it with edges.
    Band(s, MdRect(0, H - 1, W, H), DrawEdges ? pageEdge : PageColor);

    // The active tab covers the page's top row and so merges with the page; an inactive one stops
    // a row above and leaves the line visible.
    if (Active) {
        const QRect shape(0, 0, W, H);
        s.Fill(shape, rad, MdTopCorners, PageColor);
        if (DrawEdges) {
            // The fill that follows stays 5 samples, or 1.25 pixels, away from each side, just
            // clear of this one-pixel outline.
            s.StrokeTab(shape, rad, MdMix(PageColor, EdgeColor, TAB_ACTIVE_EDGE), 1);
            // Join the tab to its page, keeping the outline's lower ends.
            s.Canvas().fillRect(MdRect(5, 4 * (H - 1) - 1, 4 * W - 5, 4 * H), ToQColor(ColorToRGB(PageColor)));
        }
    } else {
        const int top = std::max(TopInset, 0);
        const QRect shape = MdRect(0, top, W, H - 1);
        // The closer to the page colour, the more active a tab looks: 75 percent when hot and 40
        // otherwise, by default.
        TColor c = MdMix(back.Color, PageColor, Hot ? TAB_HOT : TAB_INACTIVE);
        // Comes after the hot choice, so a disabled tab does not light up under the pointer.
        if (!Enabled)
            c = MdMix(back.Color, PageColor, TAB_DISABLED);
        s.Fill(shape, rad, MdTopCorners, c);
        if (DrawEdges)
            s.StrokeTab(shape, rad, MdMix(back.Color, EdgeColor, TAB_EDGE), 1);
    }
    s.Commit(Canvas, R.x(), R.y());
}

void MdDrawPanel(QPainter& Canvas, const QRect& R, TColor ABack, TColor Color, TColor EdgeColor, int RadCode,
                 TMdCorners Corners)
{
    const int W = R.width(), H = R.height();
    if (W < 4 || H < 4)
        return;
    int rad = MdRadius(RadCode);
    if (2 * rad > W)
        rad = W / 2;
    if (2 * rad > H)
        rad = H / 2;
    if (MdIsSoftTheme()) {
        // The soft panel gets a radius half as large again: 8 becomes 12.
        MdSoftPanel(Canvas, R, MdResolveBack(Canvas, R.topLeft(), ABack).Color, Color, rad + rad / 2, Corners);
        return;
    }
    const int L = R.x(), T = R.y(), Rt = MdRight(R), B = MdBottom(R);
    struct CornerPart {
        TMdCorner Corner;
        QPoint At;     // the square's position on the canvas
        QRect Box;     // in surface pixels: a 4rad square sharing the surface's corner
    };
    // Each box is far larger than its surface, so just one of its corners falls inside. With
    // radius 8 the top-right box spans -24 to 8, and its straight edges run off the surface to
    // meet the frame.
    const CornerPart parts[4] = {
        {mdTL, QPoint(L, T), MdRect(0, 0, 4 * rad, 4 * rad)},
        {mdTR, QPoint(Rt - rad, T), MdRect(-3 * rad, 0, rad, 4 * rad)},
        {mdBL, QPoint(L, B - rad), MdRect(0, -3 * rad, 4 * rad, rad)},
        {mdBR, QPoint(Rt - rad, B - rad), MdRect(-3 * rad, -3 * rad, rad, rad)},
    };
    // The corner surfaces take the background before the box covers it.
    std::vector<std::unique_ptr<TMdSurface>> surfaces(4);
    if (rad > 1) {
        for (int i = 0; i < 4; ++i) {
            // Left null, which tells the second loop to keep the box's square corner.
            if (!MdHasCorner(Corners, parts[i].Corner))
                continue;
            if (ABack == clNone) {
                surfaces[i] = std::make_unique<TMdSurface>(rad, rad, clWhite);
                surfaces[i]->Grab(Canvas, parts[i].At.x(), parts[i].At.y());
            } else {
                surfaces[i] = std::make_unique<TMdSurface>(rad, rad, ABack);
            }
        }
    }
    // The box must go between the two loops: after the grabs, which need the old pixels, and
    // before the corner pieces, which cover its square corners.
    MdFillRect(Canvas, R, Color);
    MdFrameRect(Canvas, R, EdgeColor);
    if (rad < 2)
        return;
    for (int i = 0; i < 4; ++i) {
        if (!surfaces[i])
            continue;
        const TMdCorners one = MdCornerBit(parts[i].Corner);
        surfaces[i]->Fill(parts[i].Box, rad, one, Color);
        surfaces[i]->Stroke(parts[i].Box, rad, one, EdgeColor, 1);
        surfaces[i]->Commit(Canvas, parts[i].At.x(), parts[i].At.y());
    }
}

void MdDrawChevron(QPainter& Dest, const QRect& R, TColor Color, TColor ABack, int Dir, double WidthPx)
{
    const int W = R.width(), H = R.height();
    if (W < 4 || H < 4)
        return;
    const TMdBack back = MdResolveBack(Dest, R.topLeft(), ABack);
    TMdSurface s(W, H, back.Color);
    if (back.Grab)
        s.Grab(Dest, R.x(), R.y());
    // Halves are kept, so a width of 15 centres on 7.5. The arms have a fixed size of 7.2 by 4
    // pixels and do not grow with R.
    const double cx = W / 2.0, cy = H / 2.0;
    switch (Dir) {
    case 1: s.Line({cx - 3.6, cx, cx + 3.6}, {cy + 2, cy - 2, cy + 2}, Color, WidthPx); break;
    case 2: s.Line({cx + 2, cx - 2, cx + 2}, {cy - 3.6, cy, cy + 3.6}, Color, WidthPx); break;
    case 3: s.Line({cx - 2, cx + 2, cx - 2}, {cy - 3.6, cy, cy + 3.6}, Color, WidthPx); break;
    // Down, also for unknown directions: y grows downward, so the middle point at cy + 2 is the
    // lowest.
    default: s.Line({cx - 3.6, cx, cx + 3.6}, {cy - 2, cy + 2, cy - 2}, Color, WidthPx); break;
    }
    s.Commit(Dest, R.x(), R.y());
}
