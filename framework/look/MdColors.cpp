/*
 * Mixes and compares colours channel by channel in whole numbers, after resolving system colours;
 * lightening and darkening are mixes toward white and black.
 */
#include "framework/look/MdColors.h"

#include <algorithm>
#include <cstdlib>

TColor MdMix(TColor C1, TColor C2, int Pct)
{
    const TColor a = ColorToRGB(C1), b = ColorToRGB(C2);
    const int p = std::clamp(Pct, 0, 100);
    // Truncation favours C1: 100 toward 51 by 50 percent gives 100 - 24 = 76.
    auto ch = [p](int x, int y) { return x + p * (y - x) / 100; }; // C++ division truncates toward zero
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

TColor MdLighten(TColor C, int Pct) { return MdMix(C, 0xFFFFFF, Pct); }

TColor MdDarken(TColor C, int Pct) { return MdMix(C, 0x000000, Pct); }

int MdLuma(TColor C)
{
    const TColor c = ColorToRGB(C);
    return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
}

// Pure green has luma 149 and so gets dark text.
TColor MdTextOn(TColor Back) { return MdLuma(Back) <= 140 ? TColor(0xFFFFFF) : TColor(0x222222); }

// The differences add up, so greys 10 and 14 are 12 apart, not 4.
bool MdColorsNear(TColor C1, TColor C2, int Tol)
{
    const TColor a = ColorToRGB(C1), b = ColorToRGB(C2);
    const int d = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
                  + std::abs(GetBValue(a) - GetBValue(b));
    return d <= Tol;
}
