#pragma once
// The editor's own message catalogue "MlZevuRavoda": the texts of its
// messages, of the titles of its pick lists and of the overview of the
// ZevuRavoda account, items as the framework's are, so that a translator
// translates them as the framework's (the main window's form texts editor
// lists the catalogue among its message modules) and every message shows
// the translation. Its texts are the data file catalogues/MlZevuRavoda.json.
#include "framework/core/uCustomStrings.h"

#include <initializer_list>

// The one instance, made on first use and kept with the program's state;
// it is translated with the framework's catalogues (TranslateMessageModules).
TmlCatalogue* MlZevuRavoda();

// The text of the item Name, its "%s" replaced by Args in turn.
QString EditorText(const char* Name, std::initializer_list<QString> Args = {});
