#pragma once
// Colour helpers of the modern look: every painter derives its shades from a
// few base colours through these. Arguments may be system colours (resolved
// with ColorToRGB first); results are plain RGB TColor values.
#include "platform/Colors.h"

// Blend C1 toward C2 by Pct percent (clamped to 0..100), per channel
// c1 + Pct * (c2 - c1) / 100 truncated toward zero.
TColor MdMix(TColor C1, TColor C2, int Pct);
// Toward white / toward black by Pct percent.
TColor MdLighten(TColor C, int Pct);
TColor MdDarken(TColor C, int Pct);
// (299 R + 587 G + 114 B) / 1000, 0..255.
int MdLuma(TColor C);
// A readable text colour on Back: white up to luma 140, else dark grey 0x222222.
TColor MdTextOn(TColor Back);
// Sum of the channel differences at most Tol.
bool MdColorsNear(TColor C1, TColor C2, int Tol);
