/*
 * Computes the top-left points of a button's picture and caption from sizes alone, without drawing
 * or keeping state. The touch and glass layouts first try the shared SpreadLayout, and apply their
 * own margin rules only when it declines. Both finish with OverCaption, which may replace the
 * caption's place. The classic layout stands apart: it first settles margin and spacing, then
 * places both parts from them.
 */
#include "framework/look/TavrButtonLayout.h"

namespace {
// The result is negative when the box is wider than the client: a client of 20 and a box of 25
// give -5 / 2 = -2, so the box overhangs both sides.
int CentreX(const TButtonLayoutIn& In, int W) { return (In.Client.width() - W) / 2; }
int CentreY(const TButtonLayoutIn& In, int H) { return (In.Client.height() - H) / 2; }

// Centred, or Margin -1: the same for the touch and glass looks.
bool SpreadLayout(const TButtonLayoutIn& In, TButtonLayoutOut& Out)
{
    const int W = In.Client.width(), H = In.Client.height();
    const int iw = In.Image.width(), ih = In.Image.height(), cw = In.Text.width(), ch = In.Text.height();
    if (In.Centered) {
        Out.Glyph = {CentreX(In, iw), CentreY(In, ih)};
        Out.Caption = {CentreX(In, cw), CentreY(In, ch)};
        return true;
    }
    // Declining leaves Out untouched, and the caller then fills both points by its own rules.
    if (In.Margin != -1)
        return false;
    switch (In.Layout) {
    case blGlyphLeft: {
        // With W 100, picture 16, caption 40 and Spacing 4, s is 40 / 3 = 13: the picture starts
        // at 13 and the caption at 26 + 16 + 4 = 46, ending at 86. A Spacing of -1 has no special
        // meaning here and counts as minus one pixel.
        const int s = (W - iw - cw - In.Spacing) / 3;
        Out.Glyph = {s, CentreY(In, ih)};
        Out.Caption = {2 * s + iw + In.Spacing, CentreY(In, ch)};
        break;
    }
    case blGlyphRight: {
        // The same gaps with the roles swapped: the caption comes first and the picture follows
        // it.
        const int s = (W - iw - cw - In.Spacing) / 3;
        Out.Caption = {s, CentreY(In, ch)};
        Out.Glyph = {2 * s + cw + In.Spacing, CentreY(In, ih)};
        break;
    }
    case blGlyphTop: {
        const int s = (H - ih - ch - In.Spacing) / 3;
        Out.Glyph = {CentreX(In, iw), s};
        Out.Caption = {CentreX(In, cw), 2 * s + ih + In.Spacing};
        break;
    }
    case blGlyphBottom: {
        const int s = (H - ih - ch - In.Spacing) / 3;
        Out.Caption = {CentreX(In, cw), s};
        Out.Glyph = {CentreX(In, iw), 2 * s + ch + In.Spacing};
        break;
    }
    }
    return true;
}

void OverCaption(const TButtonLayoutIn& In, TButtonLayoutOut& Out)
{
    // Runs last because it overrides both coordinates set by the layout; the picture keeps its
    // place.
    if (In.CaptionOver)
        Out.Caption = {CentreX(In, In.Text.width()), CentreY(In, In.Text.height())};
}
} // namespace

TButtonLayoutOut TouchButtonLayout(const TButtonLayoutIn& In, bool CustomWithoutGlyph)
{
    TButtonLayoutOut out;
    const int W = In.Client.width(), H = In.Client.height(), m = In.Margin;
    const int iw = In.Image.width(), ih = In.Image.height(), cw = In.Text.width(), ch = In.Text.height();
    if (SpreadLayout(In, out)) {
        // Only x is replaced, whatever the Layout, and a later CaptionOver still wins over it.
        if (!In.Centered && CustomWithoutGlyph)
            out.Caption.setX(5);
    } else {
        switch (In.Layout) {
        case blGlyphLeft: {
            // The caption is centred in the room beyond t. With margin 4, picture 16 and Spacing
            // 4, t is 28; in a width of 100 a caption of 40 starts at 28 + 32 / 2 = 44.
            const int t = 2 * m + iw + In.Spacing;
            out.Glyph = {m, CentreY(In, ih)};
            out.Caption = {t + (W - t - cw) / 2, CentreY(In, ch)};
            break;
        }
        case blGlyphRight: {
            // Here the caption holds the margin on the left and the picture is centred in the room
            // that remains, so it does not sit at the right edge.
            const int t = 2 * m + cw + In.Spacing;
            out.Glyph = {t + (W - t - iw) / 2, CentreY(In, ih)};
            out.Caption = {m, CentreY(In, ch)};
            break;
        }
        case blGlyphTop: {
            const int t = 2 * m + ih + In.Spacing;
            out.Glyph = {CentreX(In, iw), m};
            out.Caption = {CentreX(In, cw), t + (H - t - ch) / 2};
            break;
        }
        case blGlyphBottom: {
            const int t = 2 * m + ch + In.Spacing;
            out.Glyph = {CentreX(In, iw), t + (H - t - ih) / 2};
            out.Caption = {CentreX(In, cw), m};
            break;
        }
        }
    }
    OverCaption(In, out);
    return out;
}

TButtonLayoutOut GlassButtonLayout(const TButtonLayoutIn& In)
{
    TButtonLayoutOut out;
    const int W = In.Client.width(), H = In.Client.height(), m = In.Margin;
    const int gw = In.Image.width(), gh = In.Image.height(), cw = In.Text.width(), ch = In.Text.height();
    if (!SpreadLayout(In, out)) {
        switch (In.Layout) {
        case blGlyphLeft: {
            const int t = 2 * m + gw;
            out.Glyph = {m, CentreY(In, gh)};
            // Spacing acts as a switch here: -1 centres the caption in the remaining room, and
            // with other values it starts right at t, without the value being added.
            out.Caption = {In.Spacing == -1 ? t + (W - t - cw) / 2 : t, CentreY(In, ch)};
            break;
        }
        case blGlyphRight: {
            const int gx = W - gw - m;
            out.Glyph = {gx, CentreY(In, gh)};
            // The caption ends Spacing + 1 pixels before the picture, so a Spacing of -1 makes the
            // two touch.
            out.Caption = {gx - In.Spacing - 1 - cw, CentreY(In, ch)};
            break;
        }
        case blGlyphTop: {
            const int t = 2 * m + gh + In.Spacing;
            out.Glyph = {CentreX(In, gw), m};
            out.Caption = {CentreX(In, cw), t + (H - t - ch) / 2};
            break;
        }
        case blGlyphBottom: {
            const int t = 2 * m + ch + In.Spacing;
            out.Glyph = {CentreX(In, gw), t + (H - t - gh) / 2};
            out.Caption = {CentreX(In, cw), m};
            break;
        }
        }
    }
    OverCaption(In, out);
    return out;
}

TButtonLayoutOut ClassicButtonLayout(const TButtonLayoutIn& In)
{
    const int W = In.Client.width(), H = In.Client.height();
    const int gw = In.Image.width(), gh = In.Image.height(), tw = In.Text.width(), th = In.Text.height();
    const bool horizontal = In.Layout == blGlyphLeft || In.Layout == blGlyphRight;
    const int extent = horizontal ? W : H;
    const int glyphExtent = horizontal ? gw : gh, textExtent = horizontal ? tw : th;
    int margin = In.Margin, spacing = In.Spacing;
    // With one part missing there is no gap to keep. This also turns a spacing of -1 into 0, so
    // the -1 cases below see a settled value.
    if (tw == 0 || th == 0 || gw == 0)
        spacing = 0;
    if (margin == -1) {
        // With extent 100, glyph 16 and text 40, an open spacing makes both gaps 44 / 3 = 14. With
        // spacing 4 the whole group is centred instead: 50 - 60 / 2 = 20.
        if (spacing == -1)
            margin = spacing = (extent - (glyphExtent + textExtent)) / 3;
        else
            margin = extent / 2 - (glyphExtent + spacing + textExtent) / 2;
    } else if (spacing == -1) {
        // Centres the text between the glyph and the far edge: extent 100, margin 10, glyph 16 and
        // text 40 give 74 / 2 - 20 = 17.
        spacing = (extent - margin - glyphExtent) / 2 - textExtent / 2;
    }
    TButtonLayoutOut out;
    if (horizontal) {
        // Halving each operand matters for odd sizes: heights 24 and 15 give 12 - 7 = 5, while
        // halving the difference would give 4.
        out.Glyph.setY(H / 2 - gh / 2);
        out.Caption.setY(H / 2 - th / 2);
    } else {
        out.Glyph.setX(W / 2 - gw / 2);
        out.Caption.setX(W / 2 - tw / 2);
    }
    switch (In.Layout) {
    case blGlyphLeft:
        out.Glyph.setX(margin);
        out.Caption.setX(margin + gw + spacing);
        break;
    case blGlyphRight:
        // Right and bottom layouts measure from the far edge, so the margin lies beyond the glyph.
        out.Glyph.setX(W - margin - gw);
        out.Caption.setX(W - margin - gw - spacing - tw);
        break;
    case blGlyphTop:
        out.Glyph.setY(margin);
        out.Caption.setY(margin + gh + spacing);
        break;
    case blGlyphBottom:
        out.Glyph.setY(H - margin - gh);
        out.Caption.setY(H - margin - gh - spacing - th);
        break;
    }
    return out;
}
