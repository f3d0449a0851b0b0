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
// A catalogue of the program's own texts (its messages, the titles it
// gives its lists), which the program keeps alive: translated with the
// framework's (TranslateMessageModules) and listed after them among the
// main window's message modules in the form texts editor. Registering it
// again changes nothing.
void RegisterProgramModule(TmlCatalogue* Module);
// The message modules the form texts editor lists for a main window, in
// their order: the framework catalogue, Ml, Ml0 to Ml5, then the program's.
QList<TmlCatalogue*> ListedMessageModules();
// The framework catalogue, every module made and the program's, in the
// language chosen. A module whose translation file cannot be read keeps its
// texts; the others are translated all the same. Answers the errors, one
// text each (naming the file), for the caller to say once a window can.
QStringList TranslateMessageModules();
