// Colour lists are pasted into the colour picker from any program. Whatever
// the line, reading it must not crash; a web colour gives a plain colour
// (no more than 24 bits), and a colour read back from "#RRGGBB" gives the
// same colour.
#include "framework/grid/SelColor.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TColor> colour = PastedColor(line);
    if (!colour)
        return 0;
    if (line.trimmed().startsWith(QLatin1Char('#'))) {
        if (*colour < 0 || *colour > 0xFFFFFF)
            std::abort();
        const QString web = QStringLiteral("#%1%2%3")
                                .arg(*colour & 0xFF, 2, 16, QLatin1Char('0'))
                                .arg((*colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                .arg((*colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
        if (PastedColor(web) != colour)
            std::abort();
    }
    return 0;
}
