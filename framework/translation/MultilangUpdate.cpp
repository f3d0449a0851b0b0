#include "framework/translation/MultilangUpdate.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TranslatedTexts.h"
#include "framework/translation/TranslationFiles.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

bool IsSourceLanguage()
{
    return CurrentLanguage.isEmpty() || CurrentLanguage.compare(QLatin1String("RO"), Qt::CaseInsensitive) == 0;
}

void ShowError(const QString& What)
{
    TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareS")), {What}), QString(), mtError, 0,
                   TMsgDlgButtons{mbOK}, mbOK, 0);
}

// Whether files can be made in Folder (made when missing); otherwise says
// why, once.
bool MayWriteIn(const QString& Folder)
{
    QString reason;
    if (!QDir().mkpath(Folder)) {
        reason = QStringLiteral("the folder cannot be created");
    } else {
        QTemporaryFile probe(Folder + QStringLiteral(".write-test-XXXXXX"));
        if (probe.open())
            return true;
        reason = probe.errorString();
    }
    ShowError(QDir::toNativeSeparators(Folder) + QStringLiteral("#") + reason);
    return false;
}

// The progress window of one operation, closed however the operation ends.
class TProgressScope {
public:
    TProgressScope(const QString& Caption, const QString& Text, int Count)
    {
        InitProgress(nullptr, nullptr, nullptr, Caption, true);
        StartProgress(Text, 0, Count, QStringLiteral(" "));
    }
    ~TProgressScope() { DoneProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    // Steps with the file name; false once Cancel was pressed. Without a
    // window (a program that shows none) the work goes on.
    static bool Next(const QString& Text) { return StepProgress(Text) || !ProgressWindow(); }
};

bool IsLoneSign(const QString& Text)
{
    static const QStringList signs = {
        QStringLiteral("-"), QStringLiteral("!"), QStringLiteral("'"),  QStringLiteral("?"),  QStringLiteral("\""),
        QStringLiteral("#"), QStringLiteral("%"), QStringLiteral("%="), QStringLiteral("/"),  QStringLiteral("\\"),
        QStringLiteral("|"), QStringLiteral("^"), QStringLiteral("||"), QStringLiteral("@"),  QStringLiteral("~>"),
        QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">>"), QStringLiteral("<<"),
    };
    return signs.contains(Text);
}

// One run of GenerateLexicon: its two folders and the lexicon it fills.
class TLexiconGeneration {
public:
    TLexiconGeneration(const QString& Source, const QString& Language, TTavrLexicon& Lexicon)
        : FSource(Source), FLanguage(Language), FLexicon(Lexicon)
    {
    }

    // The pairs of one form file; a form not translated yet gives none.
    // (Loaded unchecked, its missing file would stop the whole generation
    // with the storage error and leave the lexicon as it was: one new form
    // in "RO" would keep every translation from being learned.)
    void LexiconFromFormFile(const QString& FileName)
    {
        const QString translated = FormFileIn(FLanguage, FileName);
        if (!QFileInfo::exists(translated))
            return;
        FTranslated = LoadTranslationFile(translated);
        std::unique_ptr<TMemTable> source = LoadTranslationFile(FSource + FileName);
        source->SetIndexName(QString()); // the file's order
        const TField* obj = source->FieldByName(ObjField);
        const TField* prop = source->FieldByName(PropField);
        const TField* trad = source->FieldByName(TradField);
        for (source->First(); !source->Eof(); source->Next())
            LexiconAddPair(obj->AsString(), prop->AsInteger(), trad->AsString());
        FTranslated.reset();
    }

private:
    // The translation of one source text, found under the same key and kind:
    // looked up by key alone, a button's caption could be paired with its
    // hint's translation (the two rows share the key).
    void LexiconAddPair(const QString& Key, int Prop, const QString& Text)
    {
        double number = 0;
        if (Key.isEmpty() || Text.isEmpty() || Text.contains(QLatin1String("[SHOWRECORD]")) || IsLoneSign(Text) ||
            TryStrToFloat(Text, number))
            return;
        if (!FTranslated->FindKey({Key, Prop}))
            return;
        QString translation = FTranslated->FieldByName(TradField)->AsString();
        if (Key.contains(QLatin1String(".PickList"), Qt::CaseInsensitive) && !PickListFits(Text, translation))
            translation = Text;
        FLexicon.Write(Text, translation);
    }

    QString FSource;
    QString FLanguage;
    TTavrLexicon& FLexicon;
    std::unique_ptr<TMemTable> FTranslated;
};

// One run of UpdateMultilanguage: its two folders and the merged lexicon.
class TMultilangUpdate {
public:
    TMultilangUpdate(const QString& Source, const QString& Language, TTavrLexicon& Lexicon)
        : FSource(Source), FLanguage(Language), FLexicon(Lexicon)
    {
    }

    // Rewrites the language's file of that name; the old file stays whole
    // when this fails.
    void TranslateFormFile(const QString& FileName)
    {
        std::unique_ptr<TMemTable> work = LoadTranslationFile(FSource + FileName);
        work->SetIndexName(QString()); // the file's order
        const QString target = FormFileIn(FLanguage, FileName);
        std::unique_ptr<TMemTable> old;
        if (QFileInfo::exists(target)) {
            old = LoadTranslationFile(target);
            // Columns the store does not know stay with their rows.
            work = WithColumnsOf(*work, *old);
            work->SetIndexName(QString());
        }
        TField* trad = work->FieldByName(TradField);
        const TField* obj = work->FieldByName(ObjField);
        const TField* prop = work->FieldByName(PropField);
        for (work->First(); !work->Eof(); work->Next()) {
            const QString text = trad->AsString();
            QString translation = FLexicon.Find(text, text);
            if (translation == text && old && old->FindKey({obj->AsString(), prop->AsInteger()}))
                translation = old->FieldByName(TradField)->AsString();
            work->Edit();
            trad->SetAsString(translation);
            work->Post();
        }
        SaveTranslationTable(*work, target);
    }

private:
    QString FSource;
    QString FLanguage;
    TTavrLexicon& FLexicon;
};

} // namespace

void GenerateLexicon()
{
    if (IsSourceLanguage())
        return;
    if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlRefaciLexiconul")), QString(), mtWarning, 0, mbYesNo, mbNo,
                       0) != mrYes)
        return;
    const QString source = MultilangFolder(QStringLiteral("RO"));
    const QString language = MultilangFolder(CurrentLanguage);
    const QStringList files = ListFormFiles(source);
    if (!MayWriteIn(source))
        return;
    TProgressScope progress(MLCtrl32()->Text(QStringLiteral("mlGenerareLexicon")),
                            MLCtrl32()->Text(QStringLiteral("mlParcurgereFoldere")),
                            int(files.size()));
    TTavrLexicon lexicon(QStringLiteral("RO"), QStringLiteral("Lexicon_") + CurrentLanguage, true, true);
    TLexiconGeneration generation(source, language, lexicon);
    for (const QString& file : files) {
        if (!TProgressScope::Next(file))
            return; // the lexicon file stays as it was
        if (IsLexiconFile(file))
            continue;
        // A file that cannot be read is named and the others are read: left
        // to the global handler, one damaged file would abandon the whole
        // generation.
        try {
            generation.LexiconFromFormFile(file);
        } catch (const Exception& e) {
            ShowError(file + QStringLiteral("#") + e.Message());
        }
    }
    try {
        lexicon.Flush(true);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

bool UpdateMultilanguage(TMultilangFiles Files)
{
    if (IsSourceLanguage())
        return false;
    const QString source = MultilangFolder(QStringLiteral("RO"));
    const QString language = MultilangFolder(CurrentLanguage);
    const QStringList files = ListFormFiles(source);
    if (!MayWriteIn(language))
        return false;
    TProgressScope progress(MLCtrl32()->Text(QStringLiteral("mlMultilanguageUpdate")),
                            MLCtrl32()->Text(QStringLiteral("mlWaitALittleBit")),
                            int(files.size()));
    std::unique_ptr<TTavrLexicon> lexicon;
    try {
        lexicon = std::make_unique<TTavrLexicon>(QStringLiteral("RO"), QStringLiteral("Lexicon_") + CurrentLanguage,
                                                 false, false);
        // Local entries override generated ones with the same key.
        const TTavrLexicon local(QStringLiteral("RO"), QStringLiteral("LexiconLocal_") + CurrentLanguage, false, false);
        TMemTable* rows = local.LexTbl();
        const TField* key = rows->FieldByName(QStringLiteral("Key"));
        const TField* text = rows->FieldByName(QStringLiteral("Text"));
        for (rows->First(); !rows->Eof(); rows->Next())
            lexicon->Write(key->AsString(), text->AsString());
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    TMultilangUpdate update(source, language, *lexicon);
    bool failed = false;
    for (const QString& file : files) {
        if (!TProgressScope::Next(file))
            return !failed;
        if (IsLexiconFile(file))
            continue;
        if (Files == TMultilangFiles::Missing && QFileInfo::exists(FormFileIn(language, file)))
            continue;
        try {
            update.TranslateFormFile(file);
        } catch (const Exception& e) {
            ShowError(file + QStringLiteral("#") + e.Message());
            failed = true;
        }
    }
    return !failed;
}
