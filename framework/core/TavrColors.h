#pragma once
// The framework's named colours (menu tracking, title bars, paper, grid and
// edit backgrounds, module colours) beside the platform's standard, system
// and web colour names, and the two shading routines of the painters.
#include "platform/Colors.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

class QColorDialog;
class QWidget;

// Number of rows of the colour name table.
int ColorIdentCount();
// The colour of a row of the table, counted from 0; false outside it.
bool ColorIdentAt(int Row, TColor& Color);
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
// The core's own dialogs follow the theme through these: a surface's colour
// in the theme, and a text colour that reads on Back (both as given while no
// theme is installed). Plain RGB colours come back.
TColor ThemedColor(TColor Color);
TColor ThemedTextColor(TColor Fore, TColor Back);

// When the button's parent is a panel, that panel takes its parent's colour;
// so does the panel's own parent when it is a panel too.
void SetPanelParentColor(QWidget* Button);

// The standard colour dialog with the user's custom colours, kept in
// "MyColors.dat" beside the executable: the chosen colour, or Color when the
// user cancels; a system colour comes back as 1 (the near-black plain colour).
TColor PickColorDialog(TColor Color);
// PickColorDialog in two steps, so the dialog can be looked at and answered
// without showing it: the dialog with the custom colours loaded and Color
// preselected, then the colour it gives (its current colour when Accepted),
// which also saves the custom colours.
std::unique_ptr<QColorDialog> PrepareColorDialog(TColor Color);
TColor FinishColorDialog(const QColorDialog& Dialog, bool Accepted, TColor Color);

// The custom colours file: one "ColorA=BBGGRR" line (a plain TColor in
// hexadecimal) per slot, A to P. A slot without a line that reads so keeps
// the platform's colour.
constexpr int CustomColorCount = 16;
using TCustomColors = std::array<std::optional<TColor>, CustomColorCount>;
TCustomColors ReadCustomColors(const QByteArray& Text);
QByteArray WriteCustomColors(const TCustomColors& Colors);

// Makes the colour names the names of TColor values in stored forms and
// designs (platform/IntegerConsts.h), and withdraws them.
void RegisterColorIdents();
void UnregisterColorIdents();
