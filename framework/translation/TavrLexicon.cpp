#include "framework/translation/TavrLexicon.h"

#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <climits>

namespace {

const QString KeyField = QStringLiteral("Key");
const QString TextField = QStringLiteral("Text");
const QString IndexName = QStringLiteral("Unic");

void ActivateIndex(TMemTable& table)
{
    if (table.IndexDefs().IndexOf(IndexName) < 0)
        table.AddIndex(IndexName, KeyField, ixCaseInsensitive);
    table.SetIndexName(IndexName);
}

// Placeholders and lone signs that are never translations.
bool IsPlaceholder(const QString& Value)
{
    return Value.isEmpty() || Value == QLatin1String("...") || Value == QLatin1String("=") ||
           Value == QLatin1String("%") || Value == QLatin1String("-");
}

} // namespace

QString LexiconKey(const QString& Text)
{
    static const QString removed = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    QString key;
    key.reserve(Text.size());
    for (const QChar c : Text) {
        if (removed.contains(c))
            continue;
        key += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
    }
    return key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")) ? QString() : key;
}

TTavrLexicon::TTavrLexicon(const QString& aLang, const QString& aFName, bool Restructure, bool LoadEmpty)
    : Lang(aLang)
    , Path(ExeFile(aLang.isEmpty() ? QStringLiteral("Multilang") : QStringLiteral("Multilang/") + aLang) + QLatin1Char('/'))
    , FName(aFName + QStringLiteral(".FDS"))
{
    const QString file = Path + FName;
    if (LoadEmpty || !QFileInfo::exists(file)) {
        FLexTbl = NewTable(KeyLen, ValLen);
    } else if (Restructure) {
        TMemTable loaded;
        loaded.LoadFromFile(file);
        FLexTbl = NewTable(KeyLen, ValLen);
        CopyRows(loaded, *FLexTbl, true);
    } else {
        FLexTbl = std::make_unique<TMemTable>();
        FLexTbl->LoadFromFile(file);
        ActivateIndex(*FLexTbl);
    }
}

TTavrLexicon::~TTavrLexicon() = default;

std::unique_ptr<TMemTable> TTavrLexicon::NewTable(int keyLen, int valLen) const
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(KeyField, ftString, keyLen);
    table->FieldDefs().Add(TextField, ftWideString, valLen);
    table->CreateDataSet();
    ActivateIndex(*table);
    return table;
}

void TTavrLexicon::CopyRows(TMemTable& from, TMemTable& to, bool noteLengths)
{
    for (from.First(); !from.Eof(); from.Next()) {
        const QString key = from.FieldByName(KeyField)->AsString();
        const QString text = from.FieldByName(TextField)->AsString();
        if (noteLengths) {
            MaxKeyLen = qMax(MaxKeyLen, int(key.size()));
            MaxValLen = qMax(MaxValLen, int(text.size()));
        }
        to.AppendRecord({key, text});
    }
}

void TTavrLexicon::Flush(bool Restructure)
{
    if (!QDir().mkpath(Path))
        throw EDatabaseError(QStringLiteral("Cannot create folder '%1'").arg(Path));
    if (Restructure) {
        KeyLen = MaxKeyLen;
        ValLen = MaxValLen;
        std::unique_ptr<TMemTable> table = NewTable(KeyLen, ValLen);
        CopyRows(*FLexTbl, *table, false);
        table->SaveToFile(Path + FName);
        FLexTbl = std::move(table);
    } else {
        FLexTbl->SaveToFile(Path + FName);
    }
}

void TTavrLexicon::Write(const QString& Key, const QString& Value)
{
    double number = 0;
    if (IsPlaceholder(Value) || TryStrToFloat(Value, number))
        return;
    const QString key = LexiconKey(Key);
    if (key.isEmpty())
        return;
    MaxKeyLen = qMax(MaxKeyLen, int(key.size()));
    MaxValLen = qMax(MaxValLen, int(Value.size()));
    TMemTable& table = *FLexTbl;
    if (table.FindKey({key})) {
        table.Edit();
    } else {
        table.Append();
        table.FieldByName(KeyField)->SetAsString(key);
    }
    table.FieldByName(TextField)->SetAsString(Value);
    table.Post();
}

QString TTavrLexicon::Find(const QString& Key, const QString& Value)
{
    qint64 integer = 0;
    if (IsPlaceholder(Value) || (TryStrToInt64(Value, integer) && integer >= INT_MIN && integer <= INT_MAX))
        return Value;
    const QString key = LexiconKey(Key);
    if (key.isEmpty() || !FLexTbl->FindKey({key}))
        return Value;
    return FLexTbl->FieldByName(TextField)->AsString();
}
