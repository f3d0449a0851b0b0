/*
 * Fills the forms palette at start-up and holds the lightness test behind the other colour
 * choices. Each of the nine cells gets its stored colour, or its initial one when the file can't
 * be read, and is then registered with the theme. EmphasizeColor and TextColorFor both rely on
 * IsLightColor, so moving its limit changes shades and text colours together.
 */
#include "framework/look/TavrFormsPalette.h"

#include "framework/core/TavrColors.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"
#include "platform/Trace.h"

namespace {
const QString kPaletteSection = QStringLiteral("ZQE_FORMS_PALETTE");
// The cell keys "x.y".
const QString kPaletteKeys[3][3] = {
    {QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("1.3")},
    {QStringLiteral("2.1"), QStringLiteral("2.2"), QStringLiteral("2.3")},
    {QStringLiteral("3.1"), QStringLiteral("3.2"), QStringLiteral("3.3")},
};
} // namespace

void LoadFormsPalette()
{
    std::unique_ptr<TMemIniFile> ini;
    try {
        ini = std::make_unique<TMemIniFile>(ExeFile(QStringLiteral("DESIGN.INI")));
    } catch (const EIniFileException&) {
        // an unreadable file leaves the initial colours
        TraceIgnoredError(QStringLiteral("LoadFormsPalette"));
    }
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 3; ++y) {
            const TColor initial = InitialFormsPaletteColor(x, y);
            FormsPaletteCell(x, y) =
                ini ? ini->ReadInteger(kPaletteSection, kPaletteKeys[x - 1][y - 1], initial) : initial;
            ThemeRegisterFormColor(FormsPaletteCell(x, y));
        }
    }
}

bool IsLightColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // The sum is a whole number, so 383 is the first light value: grey 128 gives 384 and is light,
    // grey 127 gives 381 and is dark.
    return GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb) > 382;
}

TColor EmphasizeColor(TColor color, int lightDiv, int darkDiv)
{
    if (color < 0 || color == clNone || color == clDefault)
        return color;
    // Only the factor for the colour's own side is tested, so a 0 for the other side does no harm.
    const int factor = IsLightColor(color) ? lightDiv : darkDiv;
    if (factor == 0)
        return color; // no shade can be computed with a factor of 0
    return IsLightColor(color) ? LightenColor(color, lightDiv) : DarkenColor(color, darkDiv);
}

TColor TextColorFor(TColor color)
{
    if (color < 0 || IsLightColor(color))
        return clBlack;
    return clWhite;
}

TColor FrameworkColor(const char* name)
{
    TColor color = clNone;
    IdentToColorEx(QLatin1String(name), color);
    return color;
}
