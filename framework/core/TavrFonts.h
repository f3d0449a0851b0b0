#pragma once
// Font rules: the grid font size, and the icon and barcode fonts that must
// never be replaced by the framework's default font.
#include "framework/core/CoreSwitches.h"

#include <QString>

class QFont;
class QWidget;

// Large-font mode of the forms, and its font size (Defaults.Ini [BigFont]
// Size); the form framework sets both.
inline bool& LargeFontMode = CoreSwitches.LargeFontMode;
inline int& BigFontSize = CoreSwitches.BigFontSize;

// Font size 8, or the large-font size in large-font mode.
void SetGridFontSize(QWidget* Grid, QFont& Font);

// True for "symbol", "zqe" and names starting with an icon or barcode font
// prefix (trimmed, without regard to case).
bool IsKeptFontName(const QString& FontName);
// FontName when blank or kept, otherwise "Segoe UI".
QString NormalizeFontName(const QString& FontName);
