#pragma once
// What the translation knows of a component's texts beyond the files: the
// text it showed before a translation first replaced it, and whether its
// text is built by the program from data (a file's path, a state) rather
// than written as a caption. The forms note the first when they translate a
// component; the editors take it as the source text where the source folder
// has none, so a text translated once is never offered as its own source.
#include <QString>

class QObject;

// Comp's text is built from data at run time: neither a form's translation
// nor the translation editors read, offer or store it.
void MarkDataText(QObject* Comp);
bool IsDataText(const QObject* Comp);

// Notes Text as what Comp showed under Key and Kind before any translation;
// the first note stays.
void NoteOriginalText(QObject* Comp, const QString& Key, int Kind, const QString& Text);
// The text noted for Comp under Key and Kind, or Default when none was.
QString OriginalText(const QObject* Comp, const QString& Key, int Kind, const QString& Default);

// An item list's translation fits its source: one line per item, and a
// stored value (the part of a line before "==") kept as it is.
bool PickListFits(const QString& Source, const QString& Translation);
// Of a translation with one line per item, the index of the first line
// whose stored value differs from the source's; -1 when none does.
qsizetype PickListChangedLine(const QString& Source, const QString& Translation);
