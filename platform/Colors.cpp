/*
 * Resolves stored colour numbers into real colours and converts between them and QColor.
 * ColorToRGB is the centre: it asks the palette table for system colours, and ToQColor and Rgb
 * build on it, differing in what they make of clNone. Nothing is cached, so a colour resolved
 * again follows a changed application palette.
 */
#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// The palette role that stands in for each system colour index; indexes with
// no Qt counterpart use the Windows classic defaults.
QColor SystemColor(int index)
{
    // Without an application object there is no application palette to ask, so a default one
    // answers.
    QPalette p = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 0: return p.color(QPalette::Button);
    case 1: return p.color(QPalette::Window);
    case 2: return p.color(QPalette::Highlight);
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return p.color(QPalette::Window);
    case 5: return p.color(QPalette::Base);
    case 6: return p.color(QPalette::Shadow);
    case 7: return p.color(QPalette::WindowText);
    case 8: return p.color(QPalette::Text);
    case 9: return p.color(QPalette::HighlightedText);
    case 10: return p.color(QPalette::Midlight);
    case 11: return p.color(QPalette::Mid);
    case 12: return p.color(QPalette::Dark);
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Dark);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Link);
    case 27: return QColor(185, 209, 234);
    case 28: return QColor(215, 228, 242);
    case 29: return p.color(QPalette::Highlight);
    case 30: return p.color(QPalette::Window);
    default: return QColor(0, 0, 0);
    }
}
} // namespace

TColor ColorToRGB(TColor color)
{
    // The markers must be caught before the mask below, which would turn clNone (0x1FFFFFFF) into
    // white.
    if (color == clNone || color == clDefault)
        return clBlack;
    // System colours are the negative numbers; their low byte is the index, so clBtnFace
    // (0xFF00000F) asks for index 15, the Button role.
    if (color < 0)
        return FromQColor(SystemColor(color & 0xFF));
    return color & 0xFFFFFF;
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(0, 0, 0, 0);
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Resolving first turns clNone into black before ToQColor could see it and answer transparent.
QColor Rgb(TColor color) { return ToQColor(ColorToRGB(color)); }

TColor FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }
