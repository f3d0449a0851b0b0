/*
 * Fetches the picture of a button kind, recolours it where the theme or a dark background asks for
 * it, and draws a chosen part of it. Recoloured copies are made on first request and live in a
 * list inside LookState, shared by KindPicture and PictureForBack until ReleaseKindPictureCopies
 * empties its slots.
 */
#include "framework/look/TavrButtonPictures.h"

#include "framework/look/MdColors.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/LookState.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

namespace {
// Slot 0 the grey copy of mkLoginUser, 1 of mkLoginPassword, 2 + k the
// dark-background copy of kind k.
std::vector<TGraphicPtr>& KindPictureCopies()
{
    // Sized once and not resized here again, so the slot references taken by the functions below
    // stay valid while they fill them.
    std::vector<TGraphicPtr>& copies = LookState.KindPictureCopies;
    if (copies.empty())
        copies.resize(ButtonKindCount + 2);
    return copies;
}

void InvertToGrey(QImage& img)
{
    MapPixels(img, [](QRgb p) {
        // A luma of 0 gives 229 + 40, capped at 255; a luma of 255 gives 40, so light areas turn
        // dark grey rather than black.
        const int g = std::min(255, (255 - PixelLuma(p)) * 9 / 10 + 40);
        return qRgba(g, g, g, qAlpha(p));
    });
}

void LightenGreys(QImage& img)
{
    const QRgb light = ToQColor(TColor(14472398)).rgb();
    MapPixels(img, [light](QRgb p) {
        const int l = PixelLuma(p);
        const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
        // Very dark, light and clearly coloured pixels stay as they are: (120, 40, 40) has a
        // spread of 80 and is kept. A replaced pixel keeps its alpha, which preserves soft edges.
        return l > 23 && l < 150 && spread < 48 ? (light & 0x00FFFFFF) | (p & 0xFF000000u) : p;
    });
}
} // namespace

int KindPictureCells(int Kind) { return Kind == mkLoginUser || Kind == mkLoginPassword ? 1 : 3; }

bool IsPlainFaceKind(int Kind)
{
    return Kind == mkAdd || Kind == mkPlusAdd || Kind == mkMinusDel || Kind == mkLoginUser || Kind == mkLoginPassword;
}

TGraphicPtr KindPicture(int Kind)
{
    if (Kind == mkCustom || !ImageSource)
        return nullptr;
    TGraphicPtr g = ImageSource->BtnGraf()->BtnGetGraphic(Kind);
    if (!g || g->Empty())
        return nullptr;
    if (ThemeMode() == TTavrThemeMode::Light && (Kind == mkLoginUser || Kind == mkLoginPassword)) {
        TGraphicPtr& copy = KindPictureCopies()[Kind == mkLoginUser ? 0 : 1];
        if (!copy)
            copy = TransformedGraphic(g, InvertToGrey);
        return copy;
    }
    return g;
}

TGraphicPtr PictureForBack(int Kind, TGraphicPtr Picture, TColor BackColor)
{
    if (!Picture || !IsButtonKind(Kind) || MdLuma(BackColor) >= 110)
        return Picture;
    TGraphicPtr& copy = KindPictureCopies()[2 + Kind];
    // The slot depends on the kind alone, so once it is filled, a different Picture for that kind
    // still returns the first copy.
    if (!copy)
        copy = TransformedGraphic(Picture, LightenGreys);
    return copy;
}

void DrawGraphicInto(QPainter& Canvas, const QRect& DestRect, QPoint SourceOrigin, const TGraphic* Graphic)
{
    if (!Graphic || DestRect.isEmpty())
        return;
    Canvas.save();
    Canvas.setClipRect(DestRect, Qt::IntersectClip);
    // The whole picture is drawn shifted and the clip cuts out the cell: origin x 32 and
    // destination x 10 put its left edge at -22.
    Graphic->Draw(Canvas, DestRect.x() - SourceOrigin.x(), DestRect.y() - SourceOrigin.y());
    Canvas.restore();
}

void ReleaseKindPictureCopies()
{
    for (TGraphicPtr& c : KindPictureCopies())
        c.reset();
}
