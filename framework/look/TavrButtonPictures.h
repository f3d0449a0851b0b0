#pragma once
// The picture routines of the owner-drawn buttons: the picture of a kind
// (with the Light theme's grey copies of the login pictures), its copy for
// dark backgrounds, and drawing one cell of a multi-cell picture.
#include "framework/look/TavrGraphic.h"
#include "platform/Colors.h"

#include <QPoint>
#include <QRect>

class QPainter;

// 1 for the single-cell login pictures, else 3 (normal, disabled, lit).
int KindPictureCells(int Kind);
// The kinds drawn without a face: mkAdd, mkPlusAdd, mkMinusDel and the two
// login kinds.
bool IsPlainFaceKind(int Kind);
// The picture of a kind (nullptr for mkCustom and an empty picture); in the
// Light theme the login pictures come as a grey copy, light where they were
// dark.
TGraphicPtr KindPicture(int Kind);
// On a dark background (luma below 110) the kind's copy in which the dark
// and mid greys of the picture are light; else the picture itself. Copies
// are made once per kind and kept.
TGraphicPtr PictureForBack(int Kind, TGraphicPtr Picture, TColor BackColor);
// Draws the picture so that its point SourceOrigin lands on DestRect's
// top-left corner, blended over what is there, limited to DestRect.
void DrawGraphicInto(QPainter& Canvas, const QRect& DestRect, QPoint SourceOrigin, const TGraphic* Graphic);
// Drops the recoloured copies (unit shut-down).
void ReleaseKindPictureCopies();
