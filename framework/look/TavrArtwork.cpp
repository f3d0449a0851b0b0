/*
 * Turns the number of a button kind into a picture, at a given cell size and screen scale.
 * KindArtwork and KindCellArtwork return light objects that paint nothing until an image is asked
 * for; RenderKindArtwork then looks up the kind's row and builds a strip of cells. Rows whose art
 * starts with "draw:" are painted in code by DrawMark, while the others take a themed SVG icon and
 * recolour its pixels for the tint, disabled and lit states. Parsed icons and their untinted
 * renderings are shared through LookState until ReleaseArtwork empties them.
 */
#include "framework/look/TavrArtwork.h"

#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/LookState.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>

// The icons live in a resource of this library; a static library has to ask
// for it to be linked in.
static void InitBreezeResource() { Q_INIT_RESOURCE(breeze); }

namespace {
// The accent a lit line icon takes (the theme's highlight blue).
constexpr QRgb kLitAccent = 0xFF1D99F3;

QHash<QString, std::shared_ptr<QSvgRenderer>>& Renderers() { return LookState.IconRenderers; }

// Returns the parsed icon, or null if its file is missing or malformed. The cache owns the
// renderer, so the pointer must not be kept past ReleaseArtwork.
QSvgRenderer* IconRenderer(const QString& icon)
{
    // The lookup creates an empty slot for a new name. A renderer that turns out invalid stays in
    // it, so a bad name is not parsed again at each request.
    std::shared_ptr<QSvgRenderer>& r = Renderers()[icon];
    if (!r) {
        // A static initialiser runs once, so the resource is registered just before the first icon
        // is loaded from it.
        static const bool linked = (InitBreezeResource(), true);
        Q_UNUSED(linked);
        r = std::make_shared<QSvgRenderer>(QStringLiteral(":/breeze/") + icon + QStringLiteral(".svg"));
    }
    return r->isValid() ? r.get() : nullptr;
}

// One channel of the tint moved toward black or white so that it takes the
// lightness l of the pixel it replaces (tl is the tint's own lightness).
int Shade(int c, int l, int tl)
{
    // Toward black the channel is scaled: c = 200 with tl = 100 and l = 50 gives 100. The test for
    // 0 avoids a division by zero with a black tint.
    if (l <= tl)
        return tl > 0 ? c * l / tl : 0;
    // Toward white the distance to 255 is shared out: c = 200 with tl = 100 and l = 150 gives 200
    // + 55 * 50 / 155 = 217.
    return c + (255 - c) * (l - tl) / std::max(255 - tl, 1);
}

// The dark, unsaturated pixels that draw an icon's lines.
bool IsLinePixel(QRgb p)
{
    // The gap between the largest and smallest channel stands in for saturation: 35, 38, 41 has a
    // gap of 6 and counts as grey. The luma limit then keeps paper and highlights out.
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return std::max({r, g, b}) - std::min({r, g, b}) < 40 && PixelLuma(p) < 150;
}

bool IsColouredPixel(QRgb p)
{
    // Uses the same limit of 40 as IsLinePixel, so no pixel is both. A light grey pixel is
    // neither, and that is how Tint and Light come to leave it alone.
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >= 40;
}

// Line parts take the tint; coloured parts take its hue at their own
// lightness; light parts (paper, highlights) stay. A light grey tint
// (white) gives every visible pixel its colour; a dark one (mono) turns the
// icon grey.
void Tint(QImage& img, QRgb tint)
{
    const int tr = qRed(tint), tg = qGreen(tint), tb = qBlue(tint);
    // Lightness as the middle between the largest and smallest channel. The pixels below are
    // measured the same way, since Shade compares the two.
    const int tl = (std::max({tr, tg, tb}) + std::min({tr, tg, tb})) / 2;
    const bool greyTint = std::max({tr, tg, tb}) - std::min({tr, tg, tb}) < 24;
    if (greyTint && tl < 128) {
        MapPixels(img, [](QRgb p) {
            // In this branch the tint only selects the grey mode; its own value is not used. Each
            // pixel becomes its luma, darkened to 85 percent.
            const int g = PixelLuma(p) * 85 / 100;
            return qRgba(g, g, g, qAlpha(p));
        });
        return;
    }
    MapPixels(img, [&](QRgb p) {
        // The pixel's own alpha is kept, so smooth edges stay smooth and transparent pixels stay
        // transparent.
        if (greyTint || IsLinePixel(p))
            return qRgba(tr, tg, tb, qAlpha(p));
        if (!IsColouredPixel(p))
            return p;
        // With a tint of 29, 153, 243 (tl = 136), a pixel of 200, 40, 40 has l = 120 and becomes
        // 25, 135, 214: the tint's hue, slightly darker.
        const int l = (std::max({qRed(p), qGreen(p), qBlue(p)}) + std::min({qRed(p), qGreen(p), qBlue(p)})) / 2;
        return qRgba(Shade(tr, l, tl), Shade(tg, l, tl), Shade(tb, l, tl), qAlpha(p));
    });
}

// The disabled cell: flattened greys, faded.
void Disable(QImage& img)
{
    MapPixels(img, [](QRgb p) {
        // Halves the distance to middle grey, so black becomes 64 and white 191; an opaque pixel
        // drops to an alpha of 140.
        const int g = 128 + (PixelLuma(p) - 128) / 2;
        return qRgba(g, g, g, qAlpha(p) * 55 / 100);
    });
}

// The lit cell: line parts in the accent colour, coloured parts deeper.
void Light(QImage& img)
{
    MapPixels(img, [](QRgb p) {
        // Takes only the colour part of the accent and keeps the pixel's alpha, or the soft edges
        // of the lines would turn solid.
        if (IsLinePixel(p))
            return (kLitAccent & 0x00FFFFFF) | (p & 0xFF000000u);
        if (IsColouredPixel(p))
            return qRgba(qRed(p) * 85 / 100, qGreen(p) * 85 / 100, qBlue(p) * 85 / 100, qAlpha(p));
        return p;
    });
}

// fromRgb ignores the alpha byte, so the result is opaque whatever the value holds there.
QColor Rgb(QRgb c) { return QColor::fromRgb(c); }

// Base colours of the face pictures BtnFace1 .. BtnFace19.
QRgb FaceColor(int n)
{
    static const QRgb colours[] = {0xFFE4E7EB, 0xFF3D8FD6, 0xFFDCE8F5, 0xFF2EA35A, 0xFFE0712C, 0xFFD9434F, 0xFF8E5BB8,
                                   0xFF16A085, 0xFFF2C230, 0xFF4B5563, 0xFFB9C3CF, 0xFF1D4E89, 0xFFF08A8A, 0xFF9AD3A8,
                                   0xFFA7C7EA, 0xFFF6D199, 0xFFCDB4E3, 0xFF7F8C8D, 0xFFF4F1EA};
    // The picture numbers start at 1. A 0, which is also what an unreadable number gives, takes
    // the first colour, and anything above 19 the last.
    return colours[std::clamp(n, 1, 19) - 1];
}

// Moves each channel pct percent of the way to white: 100 at 22 percent becomes 134. Darker scales
// toward black instead, so the same input gives 78.
QColor Lighter(QColor c, int pct)
{
    return QColor::fromRgb(qRgb(c.red() + (255 - c.red()) * pct / 100, c.green() + (255 - c.green()) * pct / 100,
                                c.blue() + (255 - c.blue()) * pct / 100));
}
QColor Darker(QColor c, int pct)
{
    return QColor::fromRgb(
        qRgb(c.red() * (100 - pct) / 100, c.green() * (100 - pct) / 100, c.blue() * (100 - pct) / 100));
}

// A rounded button face filling r: a soft vertical gradient and a thin edge.
void Face(QPainter& p, const QRectF& r, QColor base, double radius)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Lighter(base, 22));
    g.setColorAt(0.5, base);
    g.setColorAt(1, Darker(base, 8));
    p.setPen(QPen(Darker(base, 22), 1));
    p.setBrush(g);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The product mark: a diamond of four rounded squares, the upper one in the
// accent colour.
void Mark(QPainter& p, const QRectF& r, QColor ink, QColor accent)
{
    // The sizes follow from the shorter side s. A square's centre lies 1.05 q from the middle and
    // its turned corner reaches about 0.88 q further, in all 0.46 s, so the mark stays within its
    // box.
    const double s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    const double q = s * 0.24;
    p.setPen(Qt::NoPen);
    const QPointF at[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
        // Saved and restored for each square, because the shift and the turn would otherwise add
        // up from one to the next.
        p.save();
        p.translate(c + at[i] * q * 1.05);
        p.rotate(45);
        p.setBrush(i == 0 ? accent : ink);
        p.drawRoundedRect(QRectF(-q * 0.62, -q * 0.62, q * 1.24, q * 1.24), q * 0.25, q * 0.25);
        p.restore();
    }
}

void Logo(QPainter& p, const QRectF& r, const QString& picture, QRgb tint)
{
    // The picture's name chooses between light and dark ink, but only while there is no tint. A
    // tint of 0 means none; a black tint arrives with its alpha set and so differs from 0.
    const bool white = picture.contains(QLatin1String("White")) ||
                       (picture.startsWith(QLatin1String("SiglaTavrion")) && !picture.contains(QLatin1String("LX")));
    const QColor ink = tint != QRgb(0) ? Rgb(tint) : (white ? QColor(0xFC, 0xFC, 0xFC) : QColor(0x23, 0x26, 0x29));
    const QColor accent(0x1D, 0x99, 0xF3);
    const double h = r.height();
    // The prefix test also guarantees a name that is not empty, which back() below needs.
    if (picture.startsWith(QLatin1String("Sigla")) && !picture.startsWith(QLatin1String("SiglaTavrion"))) {
        // The main window's strip shows the left slice as its logo and takes
        // the colour of the rest of the strip from the right slice's edge: the
        // right slice stays clear, so the strip keeps its own colour. The left
        // and middle slices are the mark, with a margin above and below.
        if (picture.back() != QLatin1Char('R'))
            Mark(p, r.adjusted(0, h * 0.12, 0, -h * 0.12), ink, accent);
        return;
    }
    // A mark at the left and three stripes of decreasing length after it.
    Mark(p, QRectF(r.left(), r.top(), h, h), ink, accent);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double x0 = r.left() + h * 1.1, bar = h * 0.13;
    // The stripes take 100, 78 and 56 percent of the room to the right of the mark and start at
    // 0.26, 0.46 and 0.66 of the height.
    for (int i = 0; i < 3; ++i) {
        const double w = (r.right() - x0) * (1.0 - i * 0.22);
        p.drawRoundedRect(QRectF(x0, r.top() + h * (0.26 + i * 0.2), w, bar), bar / 2, bar / 2);
    }
}

// A glossy round badge.
void Pearl(QPainter& p, const QRectF& r, QRgb tint)
{
    const QColor base = tint != QRgb(0) ? Rgb(tint) : QColor(0x1D, 0x86, 0xD6);
    // Two units less than the box, which leaves a margin of one around the circle for its outline.
    const double s = std::min(r.width(), r.height()) - 2;
    const QRectF c(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // The light centre sits up and to the left of the middle, so the badge looks lit from there;
    // the half-transparent ellipse drawn last adds the gloss.
    QRadialGradient g(c.center() - QPointF(s * 0.15, s * 0.2), s * 0.7);
    g.setColorAt(0, Lighter(base, 55));
    g.setColorAt(0.6, base);
    g.setColorAt(1, Darker(base, 25));
    p.setPen(QPen(Darker(base, 35), 1));
    p.setBrush(g);
    p.drawEllipse(c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QRectF(c.left() + s * 0.22, c.top() + s * 0.1, s * 0.56, s * 0.3));
}

// A tinted tile with a simple sign on it.
void SignTile(QPainter& p, const QRectF& r, const QString& mark, QRgb tint)
{
    const QColor base = tint != QRgb(0) ? Rgb(tint) : QColor(0xEF, 0xF0, 0xF1);
    const double s = std::min(r.width(), r.height());
    const QRectF t(r.center().x() - s / 2 + 1, r.center().y() - s / 2 + 1, s - 2, s - 2);
    Face(p, t, base, s * 0.2);
    // The sign contrasts with its tile: light on a base whose grey value is below 140, dark
    // otherwise.
    const QColor ink = qGray(base.rgb()) < 140 ? QColor(0xFC, 0xFC, 0xFC) : QColor(0x23, 0x26, 0x29);
    p.setPen(QPen(ink, std::max(1.5, s / 11), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = t.center();
    const double a = s * 0.22;
    if (mark == QLatin1String("times")) {
        p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
        p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
    } else if (mark == QLatin1String("divide")) {
        p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        const double d = s / 13;
        p.drawEllipse(c + QPointF(0, -a * 0.75), d, d);
        p.drawEllipse(c + QPointF(0, a * 0.75), d, d);
    } else { // equals
        p.drawLine(c + QPointF(-a, -a * 0.4), c + QPointF(a, -a * 0.4));
        p.drawLine(c + QPointF(-a, a * 0.4), c + QPointF(a, a * 0.4));
    }
}

// Paints one cell of a drawn kind into r, in unscaled units, as the caller has already moved and
// scaled the painter. Cell 0 is the normal state, 1 the disabled and 2 the lit one; a mark that
// does not test for a state looks the same in it. A tint of 0 means the mark's own colours.
void DrawMark(QPainter& p, const QString& mark, const QString& picture, QRectF r, int cell, QRgb tint)
{
    const QColor ink(0x23, 0x26, 0x29);
    if (mark == QLatin1String("face")) {
        // Skips the seven letters of "BtnFace", so "BtnFace12" gives 12.
        QColor base = Rgb(FaceColor(picture.mid(7).toInt()));
        // The disabled face is the grey of the same colour, made 30 percent lighter.
        if (cell == 1)
            base = Lighter(QColor::fromRgb(qRgb(qGray(base.rgb()), qGray(base.rgb()), qGray(base.rgb()))), 30);
        else if (cell == 2)
            base = Lighter(base, 18);
        Face(p, r, base, std::min(r.height(), r.width()) * 0.22);
    } else if (mark == QLatin1String("buttonface") || mark == QLatin1String("titleface") ||
               mark == QLatin1String("tabface") || mark == QLatin1String("tab") ||
               mark == QLatin1String("titlebutton")) {
        QColor base(0xE3, 0xE6, 0xEA);
        if (mark == QLatin1String("titleface") || mark == QLatin1String("titlebutton"))
            base = QColor(0x3D, 0x5A, 0x80);
        // Comes after the title colour on purpose: a name ending in "L" gets the light base even
        // for a title mark.
        if (picture.endsWith(QLatin1String("L")))
            base = QColor(0xF4, 0xF5, 0xF7);
        // A "buttonface" has the same look in every cell; the other faces in this group grow paler
        // when disabled or lit.
        if (cell == 1 && mark != QLatin1String("buttonface"))
            base = Lighter(base, 35);
        else if (cell == 2 && mark != QLatin1String("buttonface"))
            base = Lighter(base, 15);
        const double rad = mark == QLatin1String("tab") || mark == QLatin1String("tabface") ? r.height() * 0.25 : 3;
        Face(p, r, base, rad);
    } else if (mark == QLatin1String("logo")) {
        Logo(p, r, picture, tint);
    } else if (mark == QLatin1String("pearl")) {
        Pearl(p, r, tint);
    } else if (mark == QLatin1String("screw")) {
        const double s = std::min(r.width(), r.height()) - 4;
        const QRectF c(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        QRadialGradient g(c.center() - QPointF(s * 0.2, s * 0.2), s * 0.8);
        g.setColorAt(0, QColor(0xF2, 0xF3, 0xF4));
        g.setColorAt(1, QColor(0x9A, 0xA1, 0xA8));
        p.setPen(QPen(QColor(0x6E, 0x75, 0x7C), 1));
        p.setBrush(g);
        p.drawEllipse(c);
        p.setPen(QPen(QColor(0x4A, 0x50, 0x56), std::max(1.5, s / 9), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c.center() + QPointF(-s * 0.3, s * 0.3), c.center() + QPointF(s * 0.3, -s * 0.3));
    } else if (mark == QLatin1String("gripv") || mark == QLatin1String("griph")) {
        const bool vertical = mark == QLatin1String("gripv");
        p.setPen(Qt::NoPen);
        p.setBrush(cell == 1 ? QColor(0xA0, 0xA4, 0xA8) : cell == 2 ? QColor::fromRgb(kLitAccent) : ink);
        // d is a radius and the centres are 2.2 d apart, so the three dots span 6.4 d. The long
        // side must therefore be about 2.3 times the short one to hold them all.
        const double d = std::min(r.width(), r.height()) * 0.36;
        for (int i = -1; i <= 1; ++i) {
            const QPointF c = r.center() + (vertical ? QPointF(0, i * d * 2.2) : QPointF(i * d * 2.2, 0));
            p.drawEllipse(c, d, d);
        }
    } else if (mark == QLatin1String("lights")) {
        const double s = std::min(r.width(), r.height());
        const QRectF box(r.center().x() - s * 0.25, r.top() + 1, s * 0.5, r.height() - 2);
        p.setPen(Qt::NoPen);
        p.setBrush(cell == 1 ? QColor(0x9A, 0x9A, 0x9A) : ink);
        p.drawRoundedRect(box, s * 0.12, s * 0.12);
        const QColor lamps[3] = {QColor(0xDA, 0x44, 0x53), QColor(0xF6, 0xC3, 0x2E), QColor(0x27, 0xAE, 0x60)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(cell == 1 ? QColor(0xC8, 0xC8, 0xC8) : lamps[i]);
            // The centres fall at 1/6, 3/6 and 5/6 of the housing's height, which spaces the three
            // lamps evenly.
            p.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * (i * 2 + 1) / 6.0), s * 0.13, s * 0.13);
        }
    } else if (mark == QLatin1String("flame")) {
        const double s = std::min(r.width(), r.height());
        const QPointF o(r.center().x() - s / 2, r.center().y() - s / 2);
        // Turns coordinates from 0 to 1 into points of a centred square, so the flame's outline
        // keeps its proportions in a cell of any shape.
        auto at = [&](double x, double y) { return o + QPointF(x * s, y * s); };
        QPainterPath outer(at(0.5, 0.08));
        outer.cubicTo(at(0.62, 0.3), at(0.84, 0.42), at(0.8, 0.66));
        outer.cubicTo(at(0.77, 0.86), at(0.62, 0.94), at(0.5, 0.94));
        outer.cubicTo(at(0.34, 0.94), at(0.2, 0.84), at(0.2, 0.64));
        outer.cubicTo(at(0.2, 0.46), at(0.34, 0.4), at(0.36, 0.26));
        outer.cubicTo(at(0.44, 0.34), at(0.46, 0.4), at(0.46, 0.46));
        outer.cubicTo(at(0.54, 0.36), at(0.54, 0.2), at(0.5, 0.08));
        QPainterPath inner(at(0.52, 0.5));
        inner.cubicTo(at(0.62, 0.62), at(0.66, 0.72), at(0.62, 0.8));
        inner.cubicTo(at(0.58, 0.88), at(0.42, 0.88), at(0.38, 0.8));
        inner.cubicTo(at(0.34, 0.7), at(0.44, 0.64), at(0.52, 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(cell == 1 ? QColor(0xA0, 0xA4, 0xA8) : QColor(0xF6, 0x74, 0x00));
        // The large shape goes first, as the inner flame is painted over it.
        p.drawPath(outer);
        p.setBrush(cell == 1 ? QColor(0xD0, 0xD2, 0xD4) : QColor(0xFD, 0xBC, 0x4B));
        p.drawPath(inner);
    } else if (mark == QLatin1String("docminus")) {
        const double s = std::min(r.width(), r.height());
        // The tint colours only the page. The minus sign keeps its red unless the cell is
        // disabled, and the lit cell looks like the normal one.
        const QColor c = cell == 1 ? QColor(0x9A, 0x9A, 0x9A) : tint != QRgb(0) ? Rgb(tint) : ink;
        p.setPen(QPen(c, std::max(1.0, s / 22), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF o(r.center().x() - s / 2, r.center().y() - s / 2);
        QPainterPath page(o + QPointF(s * 0.22, s * 0.12));
        page.lineTo(o + QPointF(s * 0.6, s * 0.12));
        page.lineTo(o + QPointF(s * 0.8, s * 0.32));
        page.lineTo(o + QPointF(s * 0.8, s * 0.88));
        page.lineTo(o + QPointF(s * 0.22, s * 0.88));
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(QPen(cell == 1 ? c : QColor(0xDA, 0x44, 0x53), std::max(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(o + QPointF(s * 0.36, s * 0.6), o + QPointF(s * 0.66, s * 0.6));
    } else if (mark == QLatin1String("scale")) {
        const double s = std::min(r.width(), r.height());
        const QColor c = cell == 1 ? QColor(0x9A, 0x9A, 0x9A) : cell == 2 ? QColor::fromRgb(kLitAccent) : ink;
        p.setPen(QPen(c, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QRectF body(r.left() + s * 0.14, r.top() + s * 0.42, s * 0.72, s * 0.44);
        p.drawRoundedRect(body, s * 0.08, s * 0.08);
        p.drawLine(QPointF(r.left() + s * 0.2, r.top() + s * 0.22), QPointF(r.left() + s * 0.8, r.top() + s * 0.22));
        p.drawLine(QPointF(r.center().x(), r.top() + s * 0.22), QPointF(r.center().x(), body.top()));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: from
        // 30 degrees over 120 gives the upper arch of the dial.
        p.drawArc(QRectF(body.center().x() - s * 0.13, body.center().y() - s * 0.1, s * 0.26, s * 0.26), 30 * 16,
                  120 * 16);
    } else {
        // Any mark name not matched above ends here, and SignTile draws an equals sign for a name
        // it does not know either. The disabled cell swaps the tint for a grey.
        SignTile(p, r, mark, cell == 1 ? 0xFFD5D7D9 : tint);
    }
}

// An icon of the theme at a size, as the theme draws it. The colour
// variants of a picture share one rendering.
QHash<QString, QImage>& RenderedIcons() { return LookState.RenderedIcons; }

QImage RenderedIcon(const QString& icon, QSize px)
{
    // The key is the name and the pixel size, such as "edit 16x16". The tint is left out, so what
    // is stored must stay untinted.
    QImage& img = RenderedIcons()[icon + QLatin1Char(' ') + QString::number(px.width()) + QLatin1Char('x') +
                                  QString::number(px.height())];
    if (img.isNull()) {
        img = QImage(px, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // Without a usable icon the image stays transparent. It is cached all the same, and since
        // it is not null, the drawing is not tried again.
        if (QSvgRenderer* svg = IconRenderer(icon)) {
            QPainter p(&img);
            svg->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        }
        // Painting is done in the premultiplied format, but Tint, Disable and Light work on plain
        // channel values, so the stored image is converted once here.
        img = img.convertToFormat(QImage::Format_ARGB32);
    }
    return img;
}

// The first cell of a theme icon, tinted.
QImage IconCell(const TButtonKindRow& row, QSize px)
{
    QImage cell = RenderedIcon(QString::fromLatin1(row.Art), px);
    // A negative Tint in the row means that the icon keeps its own colours.
    if (row.Tint >= 0)
        Tint(cell, QRgb(row.Tint) | 0xFF000000u); // writing detaches the shared rendering
    return cell;
}

// The whole strip of a kind at the size its row gives. It holds the kind number and a cache, and
// indexes the rows without a check, so it must be created with a valid kind, as KindArtwork does.
class TKindArtwork : public TGraphic {
public:
    explicit TKindArtwork(int kind) : FKind(kind) {}
    QSize Size() const override
    {
        const TButtonKindRow& row = ButtonKindRows[FKind];
        return QSize(row.Cells * row.CellWidth, row.CellHeight);
    }
    QImage Image(double Dpr) const override
    {
        // Image keeps its result per scale through the cache, whereas Rendered paints afresh at
        // each call.
        return FCache.Get(Dpr, [this](double dpr) { return Rendered(dpr); });
    }
    QImage Rendered(double Dpr) const override
    {
        const TButtonKindRow& row = ButtonKindRows[FKind];
        return RenderKindArtwork(FKind, QSize(row.CellWidth, row.CellHeight), Dpr);
    }

private:
    int FKind;
    TRenderCache FCache;
};

// Only the normal cell of a kind, at a size chosen by the caller and not by the row.
class TKindCell : public TGraphic {
public:
    TKindCell(int kind, QSize cell) : FKind(kind), FCell(cell) {}
    QSize Size() const override { return FCell; }
    QImage Image(double Dpr) const override
    {
        return FCache.Get(Dpr, [this](double dpr) {
            // The full strip is rendered and then cut. Its width is in device pixels: three cells
            // of 16 at a scale of 1.5 make 72, and the copy takes the first 24.
            const QImage strip = RenderKindArtwork(FKind, FCell, dpr);
            QImage cell =
                strip.copy(0, 0, strip.width() / std::max<int>(ButtonKindRows[FKind].Cells, 1), strip.height());
            cell.setDevicePixelRatio(dpr);
            return cell;
        });
    }

private:
    int FKind;
    QSize FCell;
    TRenderCache FCache;
};

// Stands for a picture that exists but has no size, which callers can tell apart from a null
// pointer.
class TEmptyGraphic : public TGraphic {
public:
    QSize Size() const override { return {}; }
    QImage Image(double) const override { return {}; }
};
} // namespace

TGraphicPtr KindArtwork(int Kind)
{
    // An invalid kind and the art "-" both give null, meaning no picture at all; "empty" gives an
    // object that draws nothing.
    if (!IsButtonKind(Kind))
        return nullptr;
    const QLatin1String art(ButtonKindRows[Kind].Art);
    if (art == QLatin1String("-"))
        return nullptr;
    if (art == QLatin1String("empty"))
        return std::make_shared<TEmptyGraphic>();
    return std::make_shared<TKindArtwork>(Kind);
}

TGraphicPtr KindCellArtwork(int Kind, QSize CellSize)
{
    // A kind without cells is refused, as there would be no first cell to cut out.
    if (!IsButtonKind(Kind) || ButtonKindRows[Kind].Cells == 0)
        return nullptr;
    return std::make_shared<TKindCell>(Kind, CellSize);
}

bool KindArtworkIsThemeIcon(int Kind)
{
    if (!IsButtonKind(Kind))
        return false;
    const TButtonKindRow& row = ButtonKindRows[Kind];
    // True for art taken from the icon theme; marks painted in code and rows without cells do not
    // count.
    return row.Cells > 0 && !QLatin1String(row.Art).startsWith(QLatin1String("draw:"));
}

QImage RenderKindArtwork(int Kind, QSize CellSize, double Dpr)
{
    if (!IsButtonKind(Kind) || ButtonKindRows[Kind].Cells == 0 || CellSize.isEmpty())
        return {};
    const TButtonKindRow& row = ButtonKindRows[Kind];
    // The cell is rounded first and multiplied afterwards, so each cell starts on a whole pixel.
    // Three cells of 15 at 1.5 become 3 * 23 = 69 pixels, where rounding the whole strip would
    // give 68 and uneven cells.
    const QSize px(std::max(1, int(std::lround(CellSize.width() * Dpr))),
                   std::max(1, int(std::lround(CellSize.height() * Dpr))));
    QImage strip(px.width() * row.Cells, px.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    const QLatin1String art(row.Art);
    {
        // The inner block ends the painter before the strip gets its scale and is returned. Until
        // then the strip counts in device pixels, which the offsets below rely on.
        QPainter p(&strip);
        if (art.startsWith(QLatin1String("draw:"))) {
            p.setRenderHint(QPainter::Antialiasing);
            const QString mark = QString(art).mid(5), picture = QString::fromLatin1(row.Picture);
            for (int i = 0; i < row.Cells; ++i) {
                p.save();
                // The shift comes before the scaling, so it is in device pixels, while DrawMark
                // works in unscaled units.
                p.translate(i * px.width(), 0);
                p.scale(Dpr, Dpr);
                // Setting the alpha byte keeps a black tint different from 0, which DrawMark takes
                // as no tint.
                DrawMark(p, mark, picture, QRectF(0, 0, CellSize.width(), CellSize.height()), i,
                         row.Tint >= 0 ? QRgb(row.Tint) | 0xFF000000u : 0);
                p.restore();
            }
        } else {
            const QImage normal = IconCell(row, px);
            p.drawImage(0, 0, normal);
            if (row.Cells >= 3) {
                // Both states start from the tinted normal cell, so the disabled and lit looks
                // follow the tint. Writing to one copy does not change the others.
                QImage disabled = normal, lit = normal;
                Disable(disabled);
                Light(lit);
                p.drawImage(px.width(), 0, disabled);
                p.drawImage(2 * px.width(), 0, lit);
            }
        }
    }
    strip.setDevicePixelRatio(Dpr);
    return strip;
}

// Counts the icon names held in the cache, including those whose file turned out to be unusable.
int ParsedIconCount() { return int(Renderers().size()); }

// Empties both shared caches; the next request fills them again. Images already handed out stay
// valid, because QImage shares its data by reference count, and graphics objects keep the images
// in their own caches.
void ReleaseArtwork()
{
    Renderers().clear();
    RenderedIcons().clear();
}

QString ReadableLogoName(const QString& Name, TColor Back)
{
    const bool white = Name.contains(QLatin1String("White"));
    // The inks the logo artwork is drawn in (see Logo above).
    const TColor ink = white ? TColor(0xFCFCFC) : TColor(0x292623), other = white ? TColor(0x292623) : TColor(0xFCFCFC);
    const TColor back = ColorToRGB(Back);
    // The name is kept if its ink has a contrast of at least 3 with the background, or if the
    // other ink would be no better.
    if (ContrastRatio(ink, back) >= 3.0 || ContrastRatio(other, back) <= ContrastRatio(ink, back))
        return Name;
    // Works on a copy and swaps the one word: "LogoBlack" on a black background becomes
    // "LogoWhite". A name with neither word comes back unchanged.
    QString name = Name;
    return name.replace(white ? QLatin1String("White") : QLatin1String("Black"),
                        white ? QLatin1String("Black") : QLatin1String("White"));
}
