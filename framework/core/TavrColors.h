#pragma once
// The framework's named colours (menu tracking, title bars, paper, grid and
// edit backgrounds, module colours) beside the platform's standard, system
// and web colour names, and the two shading routines of the painters.
#include "platform/Colors.h"

#include <QString>

// Number of rows of the colour name table.
int ColorIdentCount();
// The colour of that name, ignoring case.
bool IdentToColorEx(const QString& Ident, TColor& Color);
// The name of the first row holding that colour (so clSilver, not clLtGray).
bool ColorToIdentEx(TColor Color, QString& Ident);
// "$" followed by hexadecimal digits, or a colour name; clWhite for an
// unknown name. Raises EConvertError for an empty text or a bad number.
TColor TextToColor(const QString& Text);

// A lighter plain colour: each channel v becomes v + (v + 255) / Factor, at
// most 255. clWhite comes back unchanged, as does any colour for a Factor
// below 1. System colours are resolved first.
TColor LightenColor(TColor Color, int Factor);
// A darker plain colour: each channel v becomes v - v / Factor. Black comes
// back unchanged, as does any colour for a Factor below 1.
TColor DarkenColor(TColor Color, int Factor);
// The colour itself; title-bar colours pass through it when forms are loaded.
TColor MapColor(TColor Color);

// Makes the colour names the names of TColor values in stored forms and
// designs (platform/IntegerConsts.h), and withdraws them.
void RegisterColorIdents();
void UnregisterColorIdents();
