/*
 * Builds fonts from the system's family names and heights; MakePointFont turns points into a
 * negative pixel height and leaves the rest to MakeFont.
 */
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <cmath>

QString UiFontFamily() { return QStringLiteral("DejaVu Sans"); }

QString MapFontFamily(const QString& requested)
{
    if (requested.trimmed().compare(QLatin1String("Segoe UI"), Qt::CaseInsensitive) == 0)
        return UiFontFamily();
    return requested;
}

QFont MakeFont(const QString& family, int height, bool bold)
{
    QFont f(MapFontFamily(family));
    f.setBold(bold);
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // Cell height: shrink the em size until ascent + descent fits.
        int px = height;
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > height)
            f.setPixelSize(--px);
    }
    return f;
}

QFont MakePointFont(const QString& family, int points, bool bold)
{
    // Negative asks for the em size: 9 points are 9 * 96 / 72 = 12 pixels, passed as -12.
    return MakeFont(family, -int(std::lround(points * 96 / 72.0)), bold);
}
