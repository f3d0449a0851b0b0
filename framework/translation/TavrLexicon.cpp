/*
 * Keeps translations in a memory table keyed by a normalised form of the source text, and moves
 * that table to and from its file. Write and Find both pass their key through LexiconKey, so they
 * meet on the same row however the text was punctuated. The working table has no column limits;
 * sizes matter only in Flush, which copies the rows into a sized table and saves that. Until Flush
 * runs, changes exist in memory alone.
 */
#include "framework/translation/TavrLexicon.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TranslationFiles.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace {

const QString KeyField = QStringLiteral("Key");
const QString TextField = QStringLiteral("Text");
const QString LexiconIndex = QStringLiteral("Unic");

// A lexicon table; size 0 leaves a column without a size limit.
std::unique_ptr<TMemTable> NewTable(int keyLen, int valLen)
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(KeyField, ftString, keyLen);
    table->FieldDefs().Add(TextField, ftWideString, valLen);
    table->CreateDataSet();
    table->AddIndex(LexiconIndex, KeyField, ixCaseInsensitive);
    // The index has to be active for FindKey to search by the key column alone.
    table->SetIndexName(LexiconIndex);
    return table;
}

// The lexicon file loaded as stored; raises EDatabaseError for a file that
// cannot be read or lacks the text columns Key and Text, before it reads a
// record of a file of another layout.
void LoadStored(TMemTable& table, const QString& file)
{
    table.LoadFromFile(file, [&file](const TFieldDefs& defs) {
        return defs.HoldsText(KeyField) && defs.HoldsText(TextField)
                   ? QString()
                   : QStringLiteral("'%1' is not a lexicon (text columns Key and Text)").arg(file);
    });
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
    // The colon and the equals sign are not in this list and stay in the key: "&Save (1):" becomes
    // "SAVE1:".
    static const QString removed = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    QString key;
    key.reserve(Text.size());
    for (const QChar c : Text) {
        if (removed.contains(c))
            continue;
        // Lower and upper case lie 32 apart in ASCII, so a (97) becomes A (65); accented letters
        // pass unchanged.
        key += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
    }
    // Tested after the clean-up, so "Show_Record CodeField=X" is caught too. The empty key makes
    // Write store nothing and Find give back its default.
    return key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")) ? QString() : key;
}

// FName is worked out from Path, so Path must stay declared before it in the class. The table is
// made before the early return, which leaves an empty lexicon ready for use.
TTavrLexicon::TTavrLexicon(const QString& aLang, const QString& aFName, bool Restructure, bool LoadEmpty)
    : Lang(aLang), Path(MultilangFolder(aLang)),
      FName(QFileInfo(FormFileIn(Path, aFName + QStringLiteral(".FDS"))).fileName())
{
    const QString file = Path + FName;
    FLexTbl = NewTable(0, 0);
    if (LoadEmpty || !QFileInfo::exists(file))
        return;
    TMemTable stored;
    LoadStored(stored, file);
    // LoadStored has checked that both columns exist, so FindField cannot answer null here. With
    // Restructure the sizes come from the entries instead, measured while the rows are copied.
    if (!Restructure) {
        KeyLen = stored.FindField(KeyField)->Size();
        ValLen = stored.FindField(TextField)->Size();
    }
    CopyRows(stored, *FLexTbl, Restructure);
}

TTavrLexicon::~TTavrLexicon() = default;

// Copies rows with their keys as stored, without passing them through LexiconKey again.
void TTavrLexicon::CopyRows(TMemTable& from, TMemTable& to, bool noteLengths)
{
    const TField* keyField = from.FieldByName(KeyField);
    const TField* textField = from.FieldByName(TextField);
    for (from.First(); !from.Eof(); from.Next()) {
        const QString key = keyField->AsString();
        const QString text = textField->AsString();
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
    // Columns never narrower than the longest entry: a cut key would no
    // longer match its text.
    int longestKey = 0;
    int longestText = 0;
    const TField* keyField = FLexTbl->FieldByName(KeyField);
    const TField* textField = FLexTbl->FieldByName(TextField);
    for (FLexTbl->First(); !FLexTbl->Eof(); FLexTbl->Next()) {
        longestKey = qMax(longestKey, int(keyField->AsString().size()));
        longestText = qMax(longestText, int(textField->AsString().size()));
    }
    if (Restructure) {
        // The noted maxima also count texts replaced since: a 40-character text overwritten by one
        // of 25 still gives a column of 40.
        KeyLen = qMax(MaxKeyLen, longestKey);
        ValLen = qMax(MaxValLen, longestText);
    } else {
        // Here the columns can only widen: with the default of 3000 and a longest key of 40, the
        // size stays 3000.
        KeyLen = qMax(KeyLen, longestKey);
        ValLen = qMax(ValLen, longestText);
    }
    // Size 0 would mean no limit: an empty lexicon still gets one character.
    std::unique_ptr<TMemTable> sized = NewTable(qMax(KeyLen, 1), qMax(ValLen, 1));
    // The working table keeps its unlimited columns, so the lexicon can be written to further
    // after a save.
    CopyRows(*FLexTbl, *sized, false);
    sized->SaveToFile(Path + FName);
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
    // The last write wins: "Save" and "&Save..." share the key SAVE, so the second replaces the
    // text of the first. UpdateMultilanguage relies on this to let local entries override
    // generated ones.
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
    // The test looks at Value, not at Key. Only integers that fit an int are skipped, so
    // "3000000000", above 2147483647, is still looked up.
    if (IsPlaceholder(Value) || (TryStrToInt64(Value, integer) && integer >= INT_MIN && integer <= INT_MAX))
        return Value;
    const QString key = LexiconKey(Key);
    // A hit moves the table's current row, so a loop walking LexTbl() must not call Find or Write
    // on the same lexicon.
    if (key.isEmpty() || !FLexTbl->FindKey({key}))
        return Value;
    return FLexTbl->FieldByName(TextField)->AsString();
}

void LoadLexiconFor(const std::function<void(TMemTable& Lexicon)>& Handler)
{
    if (!Handler)
        return;
    const QString file = FormFileIn(MultilangFolder(QStringLiteral("RO")),
                                    QStringLiteral("Lexicon_") + CurrentLanguage + QStringLiteral(".FDS"));
    // Said in the program's words, naming the file: the lookup is a
    // translator's action, and the platform's own text would not say which
    // lexicon, nor what to do about it.
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo::exists(file))
        DatabaseError(FormatText(MLCtrl32()->Text(QStringLiteral("mlNuGasescFisieruls")), {shown}));
    TMemTable stored;
    try {
        LoadStored(stored, file);
    } catch (const Exception& e) {
        throw EDatabaseError(FormatText(
            MLCtrl32()->Text(QStringLiteral("mlLexiconulSNuPoateFiCititCautareaInLexiconEsteOprita")),
            {shown, e.Message()}));
    }
    // The rows go into a fresh table because the index and the unlimited columns come from
    // NewTable, whatever the file was saved with.
    std::unique_ptr<TMemTable> table = NewTable(0, 0);
    const TField* keyField = stored.FieldByName(KeyField);
    const TField* textField = stored.FieldByName(TextField);
    for (stored.First(); !stored.Eof(); stored.Next())
        table->AppendRecord({keyField->AsString(), textField->AsString()});
    table->First();
    // The table dies when this function returns, so Handler must not keep a reference to it, and
    // changes it makes there are not saved. An exception from Handler passes on to the caller
    // unchanged.
    Handler(*table);
}
