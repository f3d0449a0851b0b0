#include "framework/translation/TranslationFiles.h"

#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace {

const QString ObjField = QStringLiteral("Obj");
const QString PropField = QStringLiteral("Prop");
const QString TradField = QStringLiteral("Trad");
const QString IndexName = QStringLiteral("Unic");

std::unique_ptr<TMemTable> TableOfSizes(int objLen, int tradLen)
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(ObjField, ftString, objLen);
    table->FieldDefs().Add(PropField, ftInteger);
    table->FieldDefs().Add(TradField, ftWideString, tradLen);
    table->CreateDataSet();
    return table;
}

} // namespace

QString MultilangFolder(const QString& Lang)
{
    const QString relative =
        Lang.isEmpty() ? QStringLiteral("Multilang") : QStringLiteral("Multilang/") + Lang.toUpper();
    return ExeFile(relative) + QLatin1Char('/');
}

QStringList ListFormFiles(const QString& Folder)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(Folder).entryInfoList({QStringLiteral("*.FDS")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && !entry.fileName().startsWith(QLatin1Char('.')))
            names.append(entry.fileName());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byLetters = a.compare(b, Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                names.end());
    return names;
}

QString FormFileIn(const QString& Folder, const QString& Name)
{
    for (const QString& file : ListFormFiles(Folder))
        if (file.compare(Name, Qt::CaseInsensitive) == 0)
            return Folder + file;
    return Folder + Name;
}

bool IsLexiconFile(const QString& Name) { return Name.startsWith(QLatin1String("LEXICON"), Qt::CaseInsensitive); }

std::unique_ptr<TMemTable> NewTranslationTable()
{
    std::unique_ptr<TMemTable> table = TableOfSizes(0, 0);
    table->AddIndex(IndexName, ObjField + QLatin1Char(';') + PropField, {}, QString(), ObjField);
    table->SetIndexName(IndexName);
    return table;
}

std::unique_ptr<TMemTable> LoadTranslationFile(const QString& FileName)
{
    TMemTable loaded;
    loaded.LoadFromFile(FileName, [&FileName](const TFieldDefs& defs) {
        return defs.HoldsText(ObjField) && defs.HoldsInteger(PropField) && defs.HoldsText(TradField)
                   ? QString()
                   : QStringLiteral("'%1' is not a file of translated texts (columns Obj, Prop, Trad)").arg(FileName);
    });
    const TField* obj = loaded.FieldByName(ObjField);
    const TField* prop = loaded.FieldByName(PropField);
    const TField* trad = loaded.FieldByName(TradField);
    std::unique_ptr<TMemTable> table = NewTranslationTable();
    for (loaded.First(); !loaded.Eof(); loaded.Next()) {
        const qint64 kind = prop->AsLargeInt();
        if (kind < INT_MIN || kind > INT_MAX)
            DatabaseError(
                QStringLiteral("'%1' holds the text kind %2, which is no kind of text").arg(FileName).arg(kind));
        table->AppendRecord({obj->AsString(), int(kind), trad->AsString()});
    }
    return table;
}

void SaveTranslationTable(TMemTable& Table, const QString& FileName)
{
    const TField* obj = Table.FieldByName(ObjField);
    const TField* prop = Table.FieldByName(PropField);
    const TField* trad = Table.FieldByName(TradField);
    int objLen = 0;
    int tradLen = 0;
    for (Table.First(); !Table.Eof(); Table.Next()) {
        objLen = std::max(objLen, int(obj->AsString().size()));
        tradLen = std::max(tradLen, int(trad->AsString().size()));
    }
    // A column of size 0 would have no limit: an empty text still gets one character.
    std::unique_ptr<TMemTable> sized = TableOfSizes(std::max(objLen, 1), std::max(tradLen, 1));
    for (Table.First(); !Table.Eof(); Table.Next())
        sized->AppendRecord({obj->AsString(), prop->AsInteger(), trad->AsString()});
    const QString folder = QFileInfo(FileName).path();
    if (!QDir().mkpath(folder))
        DatabaseError(QStringLiteral("Cannot create the folder '%1'").arg(folder));
    sized->SaveToFile(FileName);
}
