#pragma once
// Where a button puts its picture and its caption. The touch and glass
// buttons lay an image box and a caption block out along ButtonLayout with a
// Margin (-1: spread in three equal gaps) and a Spacing; the plain button
// lays its glyph out as the platform's classic bitmap button does. Every
// division truncates toward zero.
#include <QPoint>
#include <QSize>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TButtonLayoutIn {
    QSize Client;      // the button's width and height
    QSize Image;       // image box (touch) or glyph cell (glass)
    QSize Text;        // measured caption, 0 x 0 without one
    TButtonLayout Layout = blGlyphLeft;
    int Margin = -1;
    int Spacing = -1;
    bool Centered = false;
    bool CaptionOver = false;
};

struct TButtonLayoutOut {
    QPoint Glyph;
    QPoint Caption;
};

// The touch button's layout. CustomWithoutGlyph: a mkCustom button with an
// empty Glyph, whose caption starts at x = 5 when the Margin is -1.
TButtonLayoutOut TouchButtonLayout(const TButtonLayoutIn& In, bool CustomWithoutGlyph);
// The glass button's (and the speed button's) layout: as the touch button's
// with Margin -1 or Centered, its own rules with a Margin.
TButtonLayoutOut GlassButtonLayout(const TButtonLayoutIn& In);
// The classic bitmap button: margin and spacing derived as the platform
// does; the halvings truncate each operand separately.
TButtonLayoutOut ClassicButtonLayout(const TButtonLayoutIn& In);
