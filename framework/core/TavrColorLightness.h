#pragma once
// Hue, saturation and lightness of a colour, and the text colour that reads
// on it.
#include "platform/Colors.h"

// H, S and L from 0 to 1. A system colour (negative) is taken by its absolute
// value, not resolved.
void ColorToHSL(TColor Color, double& H, double& S, double& L);
// White on colours whose perceived brightness is at most 0.5 (dark blue,
// red, grey up to 0x7F), black on lighter ones (yellow, cyan, light grey).
TColor ContrastTextColor(TColor Color);
