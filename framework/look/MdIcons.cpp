/*
 * Paints small pictures from flat shapes laid back to front. A public function hands DrawIcon a
 * lambda for the kind; DrawIcon prepares a surface over the background, runs the lambda with an
 * IconPen and commits the result. The pen scales grid units and fades colours when disabled, so
 * the lambdas need no case for size or state.
 */
#include "framework/look/MdIcons.h"
#include "framework/look/MdBack.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdSurface.h"

#include <algorithm>
#include <functional>

namespace {
// Draws on a surface in grid units (u pixels each); disabled colours are
// blended 60 % toward the background.
class IconPen {
public:
    IconPen(TMdSurface& s, double u, TColor back, bool disabled) : S(s), U(u), Back(back), Disabled(disabled) {}

    TColor C(int r, int g, int b) const { return Disabled ? MdMix(RGB(r, g, b), Back, 60) : RGB(r, g, b); }
    // For gaps and holes, which are painted over, not cut out; it is never faded, so they match
    // the background in a disabled icon too.
    TColor Background() const { return Back; }

    void RoundRect(double x1, double y1, double x2, double y2, double r, TColor c)
    {
        // Rounds the edges, not the width, so shapes given the same grid coordinate share the same
        // edge. At 24 pixels a unit is 1.5 pixels, so 15 becomes sample 90.
        const QRectF box(Q(x1), Q(y1), Q(x2) - Q(x1), Q(y2) - Q(y1));
        QPainter& p = S.Canvas();
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(c));
        if (r == 0)
            p.drawRect(box);
        else
            p.drawRoundedRect(box, Q(r), Q(r));
    }
    void Segment(double x1, double y1, double x2, double y2, double w, TColor c)
    {
        // The surface's own Line and Dot take pixels, while drawing straight on its canvas takes
        // samples, four to a pixel; hence no Q here.
        S.Line({x1 * U, x2 * U}, {y1 * U, y2 * U}, c, w * U);
    }
    void DotAt(double x, double y, double r, TColor c) { S.Dot(x * U, y * U, r * U, c); }
    void Polygon(std::initializer_list<QPointF> pts, TColor c)
    {
        QPolygon poly;
        for (const QPointF& pt : pts)
            poly.append(QPoint(Q(pt.x()), Q(pt.y())));
        QPainter& p = S.Canvas();
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(c));
        p.drawPolygon(poly);
    }

private:
    // Grid units to rounded samples.
    int Q(double v) const { return MdRound(4 * v * U); }

    TMdSurface& S;
    double U;
    TColor Back;
    bool Disabled;
};

// The square of R's smaller side, centred, drawn by draw and committed.
void DrawIcon(QPainter& Canvas, const QRect& R, TColor ABack, bool Disabled, const std::function<void(IconPen&)>& draw)
{
    // A 20 x 16 rectangle gives a 16-pixel square starting 2 pixels in. Below 8 pixels nothing is
    // drawn.
    const int S = std::min(R.width(), R.height());
    if (S < 8)
        return;
    const int x = R.x() + (R.width() - S) / 2, y = R.y() + (R.height() - S) / 2;
    // Resolved at the square's corner, not R's, since that is where the surface will lie.
    const TMdBack back = MdResolveBack(Canvas, QPoint(x, y), ABack);
    TMdSurface s(S, S, back.Color);
    if (back.Grab)
        s.Grab(Canvas, x, y);
    // Dividing by 16.0 keeps the fraction that sizes such as 20 or 24 need.
    IconPen pen(s, S / 16.0, back.Color, Disabled);
    draw(pen);
    s.Commit(Canvas, x, y);
}

void FixedDrive(IconPen& p)
{
    // The lighter upper part ends at 9.8 and leaves a dark front strip down to 12.6; the line and
    // the green light sit in its middle, at 11.2.
    p.RoundRect(1, 4, 15, 12.6, 2, p.C(91, 102, 115));
    p.RoundRect(1, 4, 15, 9.8, 2, p.C(137, 150, 165));
    p.Segment(2.8, 5.3, 13.2, 5.3, 0.9, p.C(178, 189, 201));
    p.Segment(3, 11.2, 7.2, 11.2, 1.1, p.C(170, 181, 194));
    p.DotAt(12.4, 11.2, 0.9, p.C(61, 190, 106));
}
} // namespace

void MdDrawDriveIcon(QPainter& Canvas, const QRect& R, int Kind, TColor ABack, bool Disabled)
{
    DrawIcon(Canvas, R, ABack, Disabled, [Kind](IconPen& p) {
        switch (Kind) {
        case 2: // network: the fixed drive with a globe
            FixedDrive(p);
            // Clears a disc 0.9 units wider than the globe, so a gap parts it from the drive.
            p.DotAt(11.6, 11.4, 3.7, p.Background());
            p.DotAt(11.6, 11.4, 2.8, p.C(47, 128, 237));
            p.DotAt(11.6, 11.4, 0.9, p.C(255, 255, 255));
            break;
        case 3: // CD-ROM
            p.DotAt(8, 8, 6.7, p.C(168, 180, 194));
            p.DotAt(8, 8, 6.1, p.C(214, 222, 231));
            // The wedge stays inside the 6.1 disc, and the hub drawn next covers its point at the
            // centre.
            p.Polygon({{8, 8}, {9.9, 2.6}, {12.4, 4.0}, {13.7, 6.4}}, p.C(160, 205, 245));
            p.DotAt(8, 8, 2.2, p.C(168, 180, 194));
            p.DotAt(8, 8, 1.4, p.Background());
            break;
        case 0: // removable
            p.RoundRect(5.4, 1.2, 10.6, 6.8, 0.7, p.C(176, 186, 198));
            p.DotAt(7.1, 3.4, 0.6, p.C(92, 102, 115));
            p.DotAt(8.9, 3.4, 0.6, p.C(92, 102, 115));
            p.RoundRect(4, 6.2, 12, 14.8, 1.8, p.C(66, 133, 224));
            p.Segment(5.4, 8.2, 5.4, 13, 1.0, p.C(132, 178, 240));
            p.DotAt(8, 12.4, 0.9, p.C(40, 94, 170));
            break;
        case 4: // RAM disk
            for (int i = 0; i <= 4; ++i) {
                // The pins run from 2.7 to 14.0, inside the body's width. They reach 0.8 units
                // under the body, which must be drawn after them to hide those ends.
                const double x = 2.7 + 2.5 * i;
                p.RoundRect(x, 2.2, x + 1.3, 5, 0.3, p.C(201, 169, 74));
                p.RoundRect(x, 11, x + 1.3, 13.8, 0.3, p.C(201, 169, 74));
            }
            p.RoundRect(1.2, 4.2, 14.8, 11.8, 1.2, p.C(47, 155, 140));
            p.RoundRect(4.4, 5.9, 11.6, 10.1, 0.8, p.C(31, 112, 100));
            break;
        default: FixedDrive(p); break;
        }
    });
}

void MdDrawFolderIcon(QPainter& Canvas, const QRect& R, int Kind, TColor ABack, bool Disabled)
{
    DrawIcon(Canvas, R, ABack, Disabled, [Kind](IconPen& p) {
        TColor D = p.C(226, 160, 48), L = p.C(247, 201, 92);
        // The current folder has the opened shape in stronger colours; only the colours tell the
        // two apart.
        if (Kind == 2) {
            D = p.C(212, 142, 32);
            L = p.C(255, 224, 128);
        } else if (Kind == 1) {
            L = p.C(250, 208, 100);
        }
        p.RoundRect(1, 2.6, 7, 6, 1, D); // the tab
        if (Kind == 1 || Kind == 2) {
            p.RoundRect(1, 3.8, 13, 12.8, 1.6, D);
            // The front leans right to 15.6, past the back board's edge at 13, which makes the
            // folder look open.
            p.Polygon({{3.4, 6.8}, {15.6, 6.8}, {13.4, 13.8}, {1.2, 13.8}}, L);
        } else {
            p.RoundRect(1, 3.8, 15, 13.6, 1.6, D);
            // The front starts 2.2 units below the back board's top, leaving a darker band above
            // it.
            p.RoundRect(1, 6, 15, 13.6, 1.6, L);
        }
    });
}
