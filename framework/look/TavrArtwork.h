#pragma once
// The repository's artwork. A button kind's picture is an icon of the Breeze
// theme (built into the program as a resource) tinted with the kind's colour,
// or a picture drawn here where the theme has none (faces, logos, badges and
// a few marks). Button pictures are strips of three cells: normal, disabled
// and lit; single-cell pictures hold only the first. Nothing is rendered
// until a picture is first drawn, and then only at the size and pixel ratio
// asked.
#include "framework/look/TavrGraphic.h"
#include "platform/Colors.h"

#include <QImage>
#include <QSize>

// The repository picture of a kind's row in the kind table: nullptr when the
// repository has no picture of that name, an empty graphic for the named but
// empty ones.
TGraphicPtr KindArtwork(int Kind);

// The kind's picture rendered with cells of CellSize logical pixels at pixel
// ratio Dpr (not kept); a null image for kinds without a picture.
QImage RenderKindArtwork(int Kind, QSize CellSize, double Dpr);

// The first cell of the kind's picture as a picture of CellSize.
TGraphicPtr KindCellArtwork(int Kind, QSize CellSize);

// Whether the kind's picture is an icon of the theme (not drawn here).
bool KindArtworkIsThemeIcon(int Kind);

// How many theme icons have been read so far.
int ParsedIconCount();
// Drops the parsed icons (unit shut-down).
void ReleaseArtwork();

// A logo picture's name ("SiglaBlack100L", "SiglaWhite60R", ...) in the set
// that reads on Back: a set whose ink would hardly show there gives way to
// the other set of the same strength.
QString ReadableLogoName(const QString& Name, TColor Back);
