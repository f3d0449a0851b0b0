#pragma once
// Shared colour services of the image source: loading the forms palette from
// "DESIGN.INI" at start-up, a colour pushed away from the middle (lighter
// colours lighter, darker colours darker) and black or white text for a
// background.
#include "platform/Colors.h"

// Reads the nine cells of [ZQE_FORMS_PALETTE] ("1.1" to "3.3", column then
// row) from "DESIGN.INI" beside the executable into FormsPalette, the initial
// colour of a cell being its default, and registers each with the theme.
void LoadFormsPalette();

// A colour counts as light when R + G + B of its RGB value is above 382.5.
bool IsLightColor(TColor color);
// System colours unchanged; light colours LightenColor(Color, LightDiv),
// dark ones DarkenColor(Color, DarkDiv).
TColor EmphasizeColor(TColor color, int lightDiv, int darkDiv);
// Black for system and light colours, white for dark ones.
TColor TextColorFor(TColor color);

// The current value of one of the framework's named colours ("clPaper").
TColor FrameworkColor(const char* name);
