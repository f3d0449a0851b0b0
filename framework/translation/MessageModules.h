#pragma once
// The message modules of the host programs: Ml, Ml0 (a table of document
// kinds, three lines a text: short code, label, description), Ml1 to Ml6.
// Nothing in this program reads their items; the translation editors list
// them so that their texts can be translated with the rest. Their texts are
// the data files catalogues/<module>.json beside the framework catalogue's
// (written by scripts/message_modules.py).
#include "framework/core/uCustomStrings.h"

// The one instance of each, made when the program starts
// (InitTranslationUnit); nullptr before.
TmlCatalogue* Ml();
TmlCatalogue* Ml0();
TmlCatalogue* Ml1();
TmlCatalogue* Ml2();
TmlCatalogue* Ml3();
TmlCatalogue* Ml4();
TmlCatalogue* Ml5();
TmlCatalogue* Ml6();

// Makes the modules that are not made yet, with the texts as written.
void CreateMessageModules();
// The framework catalogue and every module made, in the language chosen.
void TranslateMessageModules();
