#pragma once
// Translation of a message module (the framework catalogue MLCtrl32 or a
// host program's module): every item's text is read from the module's
// translation file in the current language.
class QObject;

// Loads the translations of every message text (TmlText) of Module from
// "Multilang/<language>/<module name>.FDS"; false, with nothing read, when
// translation is off. For the framework catalogue it first makes the
// Multilang folders, and when the language has no catalogue file yet it
// creates the language's missing form files from their source texts (files
// that exist are left alone); afterwards the message dialog's titles follow
// the translated texts (the button captions read the catalogue themselves).
bool TranslateMessageModule(QObject* Module);
