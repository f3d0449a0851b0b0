/*
 * Turns per-form files into in-memory tables and back, and settles which file on disk a form's
 * name means. Loading checks the size and the columns, then copies the rows into an indexed table
 * without text limits; saving measures the rows and copies them into a second table of fitting
 * widths, which is what gets written. Rows pass between tables by column name through RowValues,
 * so tables may differ in their extra columns. Loading, merging and saving walk their tables from
 * First to Eof, so a caller's current record is not kept.
 */
#include "framework/translation/TranslationFiles.h"

#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace {

const QString IndexName = QStringLiteral("Unic");

// The three columns of the store first, then a file's other columns as
// they were: what the store does not understand it keeps.
std::unique_ptr<TMemTable> TableOfSizes(int objLen, int tradLen, const QList<TFieldDef>& Extra)
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(ObjField, ftString, objLen);
    table->FieldDefs().Add(PropField, ftInteger);
    table->FieldDefs().Add(TradField, ftWideString, tradLen);
    for (const TFieldDef& def : Extra)
        table->FieldDefs().Add(def.Name, def.DataType, def.Size).Precision = def.Precision;
    table->CreateDataSet();
    return table;
}

bool IsStoreColumn(const QString& Name)
{
    return Name.compare(ObjField, Qt::CaseInsensitive) == 0 || Name.compare(PropField, Qt::CaseInsensitive) == 0 ||
           Name.compare(TradField, Qt::CaseInsensitive) == 0;
}

// The values of the current record in the order of Table's columns, read
// by name from From (a column From lacks stays empty).
QVariantList RowValues(const TMemTable& From, const TMemTable& Table)
{
    QVariantList values;
    for (const TFieldDef& def : Table.FieldDefs().Items()) {
        const TField* field = From.FindField(def.Name);
        values << (field ? field->Value() : QVariant());
    }
    return values;
}

} // namespace

QString MultilangFolder(const QString& Lang)
{
    const QString relative =
        Lang.isEmpty() ? QStringLiteral("Multilang") : QStringLiteral("Multilang/") + Lang.toUpper();
    // The slash matters to callers: FormFileIn appends a name directly, and EnsureMultilangFolders
    // chops exactly one character off.
    return ExeFile(relative) + QLatin1Char('/');
}

QStringList ListFormFiles(const QString& Folder)
{
    QStringList names;
    // Name filters ignore case unless QDir::CaseSensitive is given, so "*.fds" files are listed
    // too.
    const QFileInfoList entries =
        QDir(Folder).entryInfoList({QStringLiteral("*.FDS")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && !entry.fileName().startsWith(QLatin1Char('.')))
            names.append(entry.fileName());
    // Names equal but for case fall back to a plain comparison: "TEST.FDS" sorts before "Test.fds"
    // and is the one kept below. Without this tie-break the survivor would depend on the order the
    // directory lists them in.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byLetters = a.compare(b, Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
    // std::unique drops only neighbours, so it relies on the sort above having put names that
    // differ only in case side by side.
    names.erase(std::unique(names.begin(), names.end(),
                            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                names.end());
    return names;
}

QString FormFileIn(const QString& Folder, const QString& Name)
{
    // The name is returned as it stands on disk: asked for "test.FDS" where "Test.fds" exists,
    // this gives Folder + "Test.fds", so a case-sensitive file system opens the existing file.
    for (const QString& file : ListFormFiles(Folder))
        if (file.compare(Name, Qt::CaseInsensitive) == 0)
            return Folder + file;
    return Folder + Name;
}

bool IsLexiconFile(const QString& Name) { return Name.startsWith(QLatin1String("LEXICON"), Qt::CaseInsensitive); }

QList<TFieldDef> ExtraColumns(const TMemTable& Table)
{
    QList<TFieldDef> extra;
    for (const TFieldDef& def : Table.FieldDefs().Items())
        if (!IsStoreColumn(def.Name))
            extra << def;
    return extra;
}

std::unique_ptr<TMemTable> NewTranslationTable(const QList<TFieldDef>& Extra)
{
    // Size 0 means no limit for Obj and Trad.
    std::unique_ptr<TMemTable> table = TableOfSizes(0, 0, Extra);
    // FindKey in the reader, the writer and WithColumnsOf passes the key first and the kind
    // second, so the order Obj;Prop must stay, and the index must be the active one.
    table->AddIndex(IndexName, ObjField + QLatin1Char(';') + PropField, {}, QString(), ObjField);
    table->SetIndexName(IndexName);
    return table;
}

std::unique_ptr<TMemTable> LoadTranslationFile(const QString& FileName)
{
    // Checked before anything is loaded. Exactly 4194304 bytes still pass, and a missing file
    // counts as 0 bytes, so its failure is left to LoadFromFile.
    const qint64 size = QFileInfo(FileName).size();
    if (size > TranslationFileLimit)
        // The sizes as they are: rounded to whole megabytes a file just over
        // the limit would read as no larger than it.
        DatabaseError(QStringLiteral("'%1' holds %2 bytes, far beyond the texts of any form (at most %3 bytes)")
                          .arg(FileName)
                          .arg(size)
                          .arg(TranslationFileLimit));
    TMemTable loaded;
    // The check answers with an empty string to accept the columns, or with the error text to
    // refuse the file.
    loaded.LoadFromFile(FileName, [&FileName](const TFieldDefs& defs) {
        return defs.HoldsText(ObjField) && defs.HoldsInteger(PropField) && defs.HoldsText(TradField)
                   ? QString()
                   : QStringLiteral("'%1' is not a file of translated texts (columns Obj, Prop, Trad)").arg(FileName);
    });
    const TField* prop = loaded.FieldByName(PropField);
    std::unique_ptr<TMemTable> table = NewTranslationTable(ExtraColumns(loaded));
    for (loaded.First(); !loaded.Eof(); loaded.Next()) {
        // Read as 64 bits because the table built here keeps Prop as a 32-bit integer: a kind of
        // 2147483648 raises an error instead of being stored as another number.
        const qint64 kind = prop->AsLargeInt();
        if (kind < INT_MIN || kind > INT_MAX)
            DatabaseError(
                QStringLiteral("'%1' holds the text kind %2, which is no kind of text").arg(FileName).arg(kind));
        table->AppendRecord(RowValues(loaded, *table));
    }
    return table;
}

// Rows decides which records and values the result has. Records found only in Other are left out,
// and a column both tables have keeps the value from Rows, even an empty one.
std::unique_ptr<TMemTable> WithColumnsOf(TMemTable& Rows, TMemTable& Other)
{
    QList<TFieldDef> extra = ExtraColumns(Rows);
    for (const TFieldDef& def : ExtraColumns(Other))
        if (!Rows.FindField(def.Name))
            extra << def;
    std::unique_ptr<TMemTable> merged = NewTranslationTable(extra);
    const TField* obj = Rows.FieldByName(ObjField);
    const TField* prop = Rows.FieldByName(PropField);
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        QVariantList values = RowValues(Rows, *merged);
        // FindKey moves Other to the matching record, which the FieldByName calls below then read.
        // Without a match the added columns stay empty.
        if (Other.FindKey({obj->AsString(), prop->AsInteger()}))
            for (int i = 0; i < merged->FieldDefs().Count(); ++i)
                if (!Rows.FindField(merged->FieldDefs()[i].Name))
                    values[i] = Other.FieldByName(merged->FieldDefs()[i].Name)->Value();
        merged->AppendRecord(values);
    }
    return merged;
}

void SaveTranslationTable(TMemTable& Table, const QString& FileName)
{
    const TField* obj = Table.FieldByName(ObjField);
    const TField* trad = Table.FieldByName(TradField);
    int objLen = 0;
    int tradLen = 0;
    // The first pass only measures, in UTF-16 units: a longest key of 12 and a longest text of 40
    // give columns of 12 and 40.
    for (Table.First(); !Table.Eof(); Table.Next()) {
        objLen = std::max(objLen, int(obj->AsString().size()));
        tradLen = std::max(tradLen, int(trad->AsString().size()));
    }
    // A column of size 0 would have no limit: an empty text still gets one character.
    std::unique_ptr<TMemTable> sized = TableOfSizes(std::max(objLen, 1), std::max(tradLen, 1), ExtraColumns(Table));
    for (Table.First(); !Table.Eof(); Table.Next())
        sized->AppendRecord(RowValues(Table, *sized));
    const QString folder = QFileInfo(FileName).path();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        DatabaseError(QStringLiteral("Cannot create the folder '%1'").arg(folder));
    // Writing comes last, so an error while measuring, copying or making the folder leaves the old
    // file untouched.
    sized->SaveToFile(FileName);
}
