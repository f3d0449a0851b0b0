#pragma once
// The strips of the framework's small forms: a panel along the top, glass
// buttons that stand from a side in the order they are made, the close
// button that Escape presses, and fields kept readable on a themed strip.
#include "framework/look/Panel.h"

class QString;
class QWidget;
class TTavrForm;
class TTavrGlassButton;

// A borderless panel in its parent's colour, aligned as asked.
TPanel* MakeStripPanel(QWidget* Parent, const char* Name, TAlign Align, int Height = 0);
// A glass button on Strip; an empty caption leaves the picture alone. Width
// 0: as wide as the caption needs, at least 90 (44 without caption).
TTavrGlassButton* StripButton(QWidget* Strip, const char* Name, int Kind, const QString& Caption, const QString& Hint,
                              TAlign Align = alRight, int Width = 0);
// Puts W on Strip, aligned to a side beyond what already stands there.
void PlaceOnStrip(QWidget* Strip, QWidget* W, TAlign Align);
// "BClose": "Esc", modal result 2, the form's cancel button.
TTavrGlassButton* StripCloseButton(TTavrForm* Form, QWidget* Strip, int Kind, const QString& Hint);
// Combo boxes, number fields and text boxes whose text the theme made as light (or as
// dark) as their field get a text colour that reads on it.
void MakeFieldsReadable(QWidget* Root);
