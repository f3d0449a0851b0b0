#pragma once
// The grid's dialogs are built from the platform's plain list, edit, combo
// and check widgets, which the theme does not colour: after the theme has
// coloured the form, their fields and texts are made to read on it.
class TTavrForm;

void ThemeDialogInputs(TTavrForm* form);
