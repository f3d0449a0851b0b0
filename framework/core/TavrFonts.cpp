/*
 * Picks the font size for grids and replaces ordinary font names by Segoe UI; NormalizeFontName
 * asks IsKeptFontName first, so that symbol, icon and barcode fonts keep their glyphs.
 */
#include "framework/core/TavrFonts.h"

#include <QFont>

namespace {
const char* const IconFontPrefixes[] = {
    "segoe",   "wingdings",    "webdings",     "marlett",   "zapf",          "fontawesome", "font awesome",
    "material", "barcode",     "bar code",     "code 39",   "code39",        "code 128",    "code128",
    "free 3 of 9", "3 of 9",   "idautomation", "libre barcode", "ocr"};
} // namespace

void SetGridFontSize(QWidget* Grid, QFont& Font)
{
    Font.setPointSize(LargeFontMode ? BigFontSize : 8);
}

bool IsKeptFontName(const QString& FontName)
{
    const QString name = FontName.trimmed().toLower();
    if (name == QLatin1String("symbol") || name == QLatin1String("zqe"))
        return true;
    // A match at the start is enough, so a variant such as "Wingdings 2" is kept as well.
    for (const char* prefix : IconFontPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QString NormalizeFontName(const QString& FontName)
{
    if (FontName.trimmed().isEmpty() || IsKeptFontName(FontName))
        return FontName;
    return QStringLiteral("Segoe UI");
}
