#include "framework/core/TavrColorLightness.h"

#include <algorithm>
#include <cstdlib>

void ColorToHSL(TColor Color, double& H, double& S, double& L)
{
    // 64 bits, so the most negative colour has an absolute value too.
    const qint64 c = std::llabs(qint64(Color));
    const double r = double(c & 0xFF) / 255, g = double((c >> 8) & 0xFF) / 255, b = double((c >> 16) & 0xFF) / 255;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    if (mx == mn) {
        H = S = 0;
        return;
    }
    const double d = mx - mn;
    S = L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        H = (g - b) / d;
    else if (g == mx)
        H = 2 + (b - r) / d;
    else
        H = 4 + (r - g) / d;
    H /= 6;
    if (H < 0)
        H += 1;
}

TColor ContrastTextColor(TColor Color)
{
    // HSL lightness gives every pure hue 0.5 (blue and yellow alike), so the
    // choice is made on the perceived brightness, which equals the lightness
    // for greys.
    const qint64 c = std::llabs(qint64(Color));
    const double brightness =
        (0.299 * double(c & 0xFF) + 0.587 * double((c >> 8) & 0xFF) + 0.114 * double((c >> 16) & 0xFF)) / 255;
    return brightness <= 0.5 ? TColor(0xFFFFFF) : TColor(0);
}
