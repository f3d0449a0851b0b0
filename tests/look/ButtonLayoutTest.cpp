// Where the buttons put picture and caption: every layout with the spread
// margin, a fixed margin, centring and the caption over the box.
#include "framework/look/TavrButtonLayout.h"

#include <gtest/gtest.h>

namespace {
// One row type for the three layout functions. The customNoGlyph flag reaches only
// TouchButtonLayout: In leaves it out, and the glass and classic tables keep it false.
struct TLayoutCase {
    const char* name;
    QSize client;
    QSize text;
    TButtonLayout layout;
    int margin, spacing;
    bool centered, over, customNoGlyph;
    QPoint glyph, caption;
};

TButtonLayoutIn In(const TLayoutCase& c)
{
    TButtonLayoutIn in;
    in.Client = c.client;
    // The picture is 20 by 16 in every row, so the expected points of the three tables depend on
    // it.
    in.Image = {20, 16};
    in.Text = c.text;
    in.Layout = c.layout;
    in.Margin = c.margin;
    in.Spacing = c.spacing;
    in.Centered = c.centered;
    in.CaptionOver = c.over;
    return in;
}

const QSize Btn(100, 40), Txt(30, 10);
} // namespace

TEST(ButtonLayout, TouchLayoutTable)
{
    // With margin -1 the free width is split in three: (100 - 20 - 30 - 4) / 3 = 15. The picture
    // goes to 15 and the caption to 15 + 20 + 15 + 4 = 54. A spacing of -1 enters the sum as it
    // stands: without a caption the share is (100 - 20 + 1) / 3 = 27 and the caption point 27 + 20
    // + 27 - 1 = 73.
    const TLayoutCase cases[] = {
        {"spread left", Btn, Txt, blGlyphLeft, -1, 4, false, false, false, {15, 12}, {54, 15}},
        {"spread right", Btn, Txt, blGlyphRight, -1, 4, false, false, false, {64, 12}, {15, 15}},
        {"spread top", Btn, Txt, blGlyphTop, -1, 4, false, false, false, {40, 3}, {35, 26}},
        {"spread bottom", Btn, Txt, blGlyphBottom, -1, 4, false, false, false, {40, 20}, {35, 3}},
        {"margin left", Btn, Txt, blGlyphLeft, 5, 4, false, false, false, {5, 12}, {52, 15}},
        {"margin right", Btn, Txt, blGlyphRight, 5, 4, false, false, false, {62, 12}, {5, 15}},
        {"margin top", Btn, Txt, blGlyphTop, 5, 4, false, false, false, {40, 5}, {35, 30}},
        {"margin bottom", Btn, Txt, blGlyphBottom, 5, 4, false, false, false, {40, 24}, {35, 5}},
        {"centred", Btn, Txt, blGlyphRight, 5, 4, true, false, false, {40, 12}, {35, 15}},
        {"caption over", Btn, Txt, blGlyphLeft, 5, 4, false, true, false, {5, 12}, {35, 15}},
        {"custom without glyph", Btn, Txt, blGlyphLeft, -1, 4, false, false, true, {15, 12}, {5, 15}},
        {"custom, fixed margin", Btn, Txt, blGlyphLeft, 5, 4, false, false, true, {5, 12}, {52, 15}},
        // Negative gaps truncate toward zero.
        {"too narrow", {30, 20}, Txt, blGlyphLeft, -1, -1, false, false, false, {-6, 2}, {7, 5}},
        {"no caption", Btn, {0, 0}, blGlyphLeft, -1, -1, false, false, false, {27, 12}, {73, 20}},
    };
    for (const TLayoutCase& c : cases) {
        const TButtonLayoutOut out = TouchButtonLayout(In(c), c.customNoGlyph);
        EXPECT_EQ(out.Glyph, c.glyph) << c.name;
        EXPECT_EQ(out.Caption, c.caption) << c.name;
    }
}

TEST(ButtonLayout, GlassLayoutTable)
{
    // With a fixed margin, blGlyphRight puts the picture at 100 - 20 - 5 = 75, where
    // TouchButtonLayout gives the 5 to the caption and 62 to the picture. The caption then stands
    // one pixel beyond the spacing, at 75 - 4 - 30 - 1 = 40. The top and bottom rows match the
    // touch results instead.
    const TLayoutCase cases[] = {
        {"spread left", Btn, Txt, blGlyphLeft, -1, 4, false, false, false, {15, 12}, {54, 15}},
        {"spread bottom", Btn, Txt, blGlyphBottom, -1, 4, false, false, false, {40, 20}, {35, 3}},
        {"margin left with spacing", Btn, Txt, blGlyphLeft, 5, 4, false, false, false, {5, 12}, {30, 15}},
        {"margin left, spacing -1", Btn, Txt, blGlyphLeft, 5, -1, false, false, false, {5, 12}, {50, 15}},
        {"margin right", Btn, Txt, blGlyphRight, 5, 4, false, false, false, {75, 12}, {40, 15}},
        {"margin top", Btn, Txt, blGlyphTop, 5, 4, false, false, false, {40, 5}, {35, 30}},
        {"margin bottom", Btn, Txt, blGlyphBottom, 5, 4, false, false, false, {40, 24}, {35, 5}},
        {"centred", Btn, Txt, blGlyphTop, -1, 4, true, false, false, {40, 12}, {35, 15}},
        {"caption over", Btn, Txt, blGlyphRight, 5, 4, false, true, false, {75, 12}, {35, 15}},
    };
    for (const TLayoutCase& c : cases) {
        const TButtonLayoutOut out = GlassButtonLayout(In(c));
        EXPECT_EQ(out.Glyph, c.glyph) << c.name;
        EXPECT_EQ(out.Caption, c.caption) << c.name;
    }
}

TEST(ButtonLayout, ClassicLayoutTable)
{
    // With margin -1 and spacing 4 the pair is centred as one block: (100 - 20 - 4 - 30) / 2 = 23,
    // caption at 23 + 20 + 4 = 47. When the spacing is -1 too, the free 50 pixels make gaps of 16.
    // With margin 5 and spacing -1 the caption is centred in what the picture leaves: 25 + (75 -
    // 30) / 2 = 47.
    const TLayoutCase cases[] = {
        {"centred group, even gaps", Btn, Txt, blGlyphLeft, -1, -1, false, false, false, {16, 12}, {52, 15}},
        {"centred group with spacing", Btn, Txt, blGlyphLeft, -1, 4, false, false, false, {23, 12}, {47, 15}},
        {"margin, spacing derived", Btn, Txt, blGlyphLeft, 5, -1, false, false, false, {5, 12}, {47, 15}},
        {"right", Btn, Txt, blGlyphRight, 5, 4, false, false, false, {75, 12}, {41, 15}},
        {"top", Btn, Txt, blGlyphTop, 5, 4, false, false, false, {40, 5}, {35, 25}},
        {"bottom", Btn, Txt, blGlyphBottom, 5, 4, false, false, false, {40, 19}, {35, 5}},
        {"top, even gaps", Btn, Txt, blGlyphTop, -1, -1, false, false, false, {40, 4}, {35, 24}},
        // Without a caption the spacing is 0.
        {"no caption", Btn, {0, 0}, blGlyphLeft, -1, 4, false, false, false, {40, 12}, {60, 20}},
    };
    for (const TLayoutCase& c : cases) {
        const TButtonLayoutOut out = ClassicButtonLayout(In(c));
        EXPECT_EQ(out.Glyph, c.glyph) << c.name;
        EXPECT_EQ(out.Caption, c.caption) << c.name;
    }
}
