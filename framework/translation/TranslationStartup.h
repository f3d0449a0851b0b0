#pragma once
// The translation layer's start-up: the host programs' message modules are
// made, with the texts as written; the program translates them
// (TranslateMessageModules) once its language is known.

void InitTranslationUnit();
