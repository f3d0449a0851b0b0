#pragma once
// The interface language of the process and the translation switches. The
// program's preferences object decides them at start (from "Defaults.Ini")
// and writes the language back at exit; forms read them when they translate
// themselves at first show.
#include "framework/translation/TranslationState.h"

#include <QString>

// Upper-case language code; "RO" is the framework's own language.
inline QString& CurrentLanguage = TranslationState.CurrentLanguage;
// Forms are translated: the language is not "RO".
inline bool& TranslationOn = TranslationState.TranslationOn;
// Translation editing: the language is not "RO" and the marker file
// "Traducere.dat" lies beside the executable. Texts the operator translates
// go into CollectLexicon.
inline bool& CollectMode = TranslationState.CollectMode;
// The lexicon of collect mode (null unless CollectMode is on).
inline TTavrLexicon*& CollectLexicon = TranslationState.CollectLexicon;
