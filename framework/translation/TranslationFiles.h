#pragma once
// The translation files under "Multilang" beside the executable: the
// language folders, the listing of a folder's per-form files, and the
// per-form tables of translated texts (key Obj, kind Prop, text Trad). In
// memory the text columns have no size limit, so nothing a translator typed
// is ever cut; a saved file gets columns as wide as its longest values.
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <QStringList>
#include <memory>

class TMemTable;

// The largest per-form file read: a form's texts take a few kilobytes, the
// largest window some hundreds; a bigger file is no form's, and reading it
// would hold the window up for a long time.
inline constexpr qint64 TranslationFileLimit = qint64(4) << 20;

// The columns of a table of translated texts.
inline const QString ObjField = QStringLiteral("Obj");
inline const QString PropField = QStringLiteral("Prop");
inline const QString TradField = QStringLiteral("Trad");

// The folder of a language under "Multilang" ("RO" holds the source texts),
// with a trailing "/"; an empty Lang gives "Multilang" itself. A folder that
// exists is found in any letter case, a missing one is named in upper case.
QString MultilangFolder(const QString& Lang);

// The per-form files of a folder: names matching "*.FDS" in any case, plain
// files only, none beginning with ".", sorted without regard to case (so the
// order is the same on every machine), one file a form: of names that differ
// only in letter case the first in that order stands for the form. Empty
// when the folder is missing.
QStringList ListFormFiles(const QString& Folder);
// The file named Name (a form's or a lexicon's, ending in ".FDS") in Folder
// (with its trailing "/"), found in any letter case as ListFormFiles lists
// it, so that the store, the lexicons, the generation and the update all
// read and write that one file; Folder + Name when there is none yet.
QString FormFileIn(const QString& Folder, const QString& Name);
// The lexicons kept beside the form files: names beginning with "LEXICON" in
// any case.
bool IsLexiconFile(const QString& Name);

// An empty table of translated texts: Obj (8-bit text), Prop (integer), Trad
// (UTF-16 text), then the Extra columns, with the index "Unic" on Obj;Prop
// (Obj without regard to case) active.
std::unique_ptr<TMemTable> NewTranslationTable(const QList<TFieldDef>& Extra = {});
// The columns of Table other than Obj, Prop and Trad, in their order.
QList<TFieldDef> ExtraColumns(const TMemTable& Table);
// The rows of a per-form file, in a table as NewTranslationTable makes it,
// with the file's other columns kept. Raises EDatabaseError naming the file
// when it cannot be read, lacks one of the three columns or is larger than
// TranslationFileLimit.
std::unique_ptr<TMemTable> LoadTranslationFile(const QString& FileName);
// The rows of Rows with their columns, and the columns of Other (a table as
// LoadTranslationFile makes it) that Rows lacks, filled from Other's row of
// the same key and kind.
std::unique_ptr<TMemTable> WithColumnsOf(TMemTable& Rows, TMemTable& Other);
// Replaces FileName by the rows of Table, Obj and Trad as wide as their
// longest values and any other columns as they are, making the folder when
// it is missing. When saving fails the old file stays whole and
// EDatabaseError says why.
void SaveTranslationTable(TMemTable& Table, const QString& FileName);
