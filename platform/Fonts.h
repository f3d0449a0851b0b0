#pragma once
// Font families on this platform. The system names "Segoe UI" for its user
// interface text; that family is not installed here, so every request for it
// goes to the one fallback family instead. Other names pass through.
#include <QFont>
#include <QString>

// The family that stands in for "Segoe UI".
QString UiFontFamily();

// The family to use for a family name the system asks for.
QString MapFontFamily(const QString& requested);

// A font of the requested family (mapped) with the system's font height:
// a negative height is the character height in pixels (the em size), a
// positive one the cell height including the internal leading.
QFont MakeFont(const QString& family, int height, bool bold = false);

// A font of the requested family (mapped) sized in points, at 96 pixels an
// inch as the stored designs count them.
QFont MakePointFont(const QString& family, int points, bool bold = false);
