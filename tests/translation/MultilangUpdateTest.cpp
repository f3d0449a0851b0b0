// Lexicon generation and the multilanguage update over the fixture folders
// Multilang/RO (source texts, the generated and the local lexicon) and
// Multilang/EN (finished translations; the menu's file is named "meniu.fds").
#include "TranslationTestSupport.h"
#include "framework/core/TavrProgres.h"
#include "framework/translation/MultilangUpdate.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslationFiles.h"
#include "support/ReadOnlyFolder.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace {

QStringList Sorted(QStringList rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Presses the progress window's Cancel once it has stepped Steps times.
class TCancelAfter {
public:
    explicit TCancelAfter(int Steps)
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [Steps] {
            TTavrProgres* w = ProgressWindow();
            if (w && w->ProgressCounter >= Steps && !w->CancelPressed)
                w->oBtCancel->click();
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};

// Writes a per-form file row by row, as given.
void WriteForm(const QString& path, const QString& key, int kind, const QString& text)
{
    std::unique_ptr<TMemTable> table = NewTranslationTable();
    table->AppendRecord({key, kind, text});
    SaveTranslationTable(*table, path);
}

using GenerateLexiconTest = MultilangTest;
using UpdateMultilanguageTest = MultilangTest;

const QStringList GeneratedPairs = {
    S("DOCUMENTDEINTRARE|Entry document"),
    S("CLIENT|Client"),
    // Caption and hint of one button pair with their own translations.
    S("SALVARE|Save"),
    S("SALVEAZăDOCUMENTUL|Save the document"),
    S("1==INTRARE2==IEşIRE|1==Entry\\n2==Exit"),
    // A stored value was changed in the translation: the list maps to itself.
    S("A==ACTIVI==INACTIV|A==Activ\\nI==Inactiv"),
    S("DESCHISÎNCHIS|Open\\nClosed"),
    S("DENUMIRE|Name"),
    S("CANTITATE|Quantity"),
    S("FACTURI|Invoices"),
    S("IEşIRE|Exit"),
};

TEST_F(GenerateLexiconTest, PairsEverySourceTextWithItsTranslation)
{
    TDialogAnswers answers({QStringLiteral("BtnDa")});
    GenerateLexicon();
    ASSERT_EQ(answers.Texts, QStringList{S("Refaci lexiconul?")});
    EXPECT_EQ(answers.Types, QList<TMsgDlgType>{mtWarning});
    EXPECT_EQ(Sorted(FileRows(File("Multilang/RO/Lexicon_EN.FDS"))), Sorted(GeneratedPairs));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(GenerateLexiconTest, NoRoLanguageNoAnswerAndCancelChangeNothing)
{
    const QMap<QString, QByteArray> before = FolderBytes(File("Multilang"));
    struct Case {
        const char* what;
        const char* language;
        const char* answer;
        int cancelAfter; // 0: never
        int questions;
    };
    const Case cases[] = {
        {"language RO", "RO", "BtnDa", 0, 0},
        {"answer No", "EN", "BtnNu", 0, 1},
        {"cancelled on the third file", "EN", "BtnDa", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentLanguage = QString::fromLatin1(c.language);
        TDialogAnswers answers({QString::fromLatin1(c.answer)});
        std::unique_ptr<TCancelAfter> cancel;
        if (c.cancelAfter)
            cancel = std::make_unique<TCancelAfter>(c.cancelAfter);
        GenerateLexicon();
        EXPECT_EQ(answers.Texts.size(), c.questions);
        EXPECT_EQ(FolderBytes(File("Multilang")), before);
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
}

TEST_F(GenerateLexiconTest, SkipsWhatIsNoTranslatableText)
{
    struct Case {
        const char* key;
        const char* source;
        const char* translation;
        const char* pair; // empty: none
    };
    const Case cases[] = {
        {"LA", "-", "minus", ""},
        {"LB", ">>", "next", ""},
        {"LC", "12", "twelve", ""},
        {"LD", "3,5", "three and a half", ""},
        {"LE", "Vezi [SHOWRECORD]", "See", ""},
        {"LF", "Închide", "Close", "ÎNCHIDE|Close"},
        {"LG", "Fără traducere", "", ""},
        {"C1.PickList", "1==Da\r\n2==Nu", "1==Yes\r\n2==No", "1==DA2==NU|1==Yes\\n2==No"},
        {"C2.PickList", "1==Bun\r\n2==Rau", "1==Good\r\n2==Bad\r\n3==Worse", "1==BUN2==RAU|1==Bun\\n2==Rau"},
        {"C3.PickList", "1==Sus\r\n2==Jos", "1=Up\r\n2==Down", "1==SUS2==JOS|1==Sus\\n2==Jos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString source = File("Multilang/RO/FrmCazuri.FDS");
        const QString translated = File("Multilang/EN/FrmCazuri.FDS");
        QFile::remove(source);
        QFile::remove(translated);
        WriteForm(source, S(c.key), 1, S(c.source));
        WriteForm(translated, S(c.key), 1, S(c.translation));
        TDialogAnswers answers;
        GenerateLexicon();
        const QStringList pairs = FileRows(File("Multilang/RO/Lexicon_EN.FDS"));
        if (*c.pair)
            EXPECT_TRUE(pairs.contains(S(c.pair))) << pairs.join(QLatin1Char(',')).toStdString();
        else
            EXPECT_EQ(Sorted(pairs), Sorted(GeneratedPairs));
    }
}

TEST_F(GenerateLexiconTest, DamagedFormFileIsNamedAndTheOthersAreRead)
{
    Folder.Write(QStringLiteral("Multilang/EN/FrmDoc.FDS"), "not a table at all");
    TDialogAnswers answers;
    GenerateLexicon();
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_TRUE(answers.Texts[1].startsWith(S("Eroare: FrmDoc.FDS"))) << answers.Texts[1].toStdString();
    EXPECT_EQ(answers.Types[1], mtError);
    EXPECT_EQ(Sorted(FileRows(File("Multilang/RO/Lexicon_EN.FDS"))), Sorted({S("FACTURI|Invoices"), S("IEşIRE|Exit")}));
}

const QStringList UpdatedForm = {
    // The local lexicon's longer key and text, merged into the generated
    // lexicon's narrower columns, are found whole.
    S("FrmDoc|1|Incoming document (local)"),
    // The local lexicon overrides the generated one.
    S("LClient|1|Customer"),
    // The lexicon beats the old file.
    S("BSave|1|Store"),
    // Not in the lexicon: the old file's translation of the same key and kind.
    S("BSave|2|Save the document"), S("CTip.PickList|3|1==Entry\\n2==Exit"),
    S("CMod.PickList|3|X==Active\\nI==Inactive"), S("RGStare|3|Open\\nClosed"), S("Grid1.Title.DENUMIRE|1|Name"),
    S("Grid1.Button.CANTITATE|1|Quantity"),
    // Neither: the source text.
    S("LNou|1|Rând nou"), S("LNumar|1|12"), S("LSep|1|-"),
    // "LVechi", only in the old file, is dropped.
};

TEST_F(UpdateMultilanguageTest, RewritesEveryFormFileFromItsSource)
{
    const QByteArray lexicon = Folder.Read(QStringLiteral("Multilang/RO/Lexicon_EN.FDS"));
    const QByteArray local = Folder.Read(QStringLiteral("Multilang/RO/LexiconLocal_EN.FDS"));
    TDialogAnswers answers;
    EXPECT_TRUE(UpdateMultilanguage());
    EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(FileRows(File("Multilang/EN/FrmDoc.FDS")), UpdatedForm);
    EXPECT_EQ(FileRows(File("Multilang/EN/meniu.fds")),
              QStringList({S("Item.mnuFacturi|1|Bills"), S("Item.mnuIesire|1|Exit")}));
    EXPECT_EQ(FileRows(File("Multilang/EN/FrmNetradus.FDS")), QStringList{S("LText|1|Netradus")});
    // The menu's file is rewritten where it is, and it is the file the store
    // reads for the form "Meniu".
    EXPECT_EQ(QDir(File("Multilang/EN")).entryList(QDir::Files),
              QStringList({S("FrmDoc.FDS"), S("FrmNetradus.FDS"), S("meniu.fds")}));
    TTavrPersistenceTrad::SetPersistencePath(S("Meniu"));
    EXPECT_EQ(TTavrPersistenceTrad::GetReader()->ReadValue(S("Item.mnuFacturi"), 1, S("Facturi")), S("Bills"));
    TTavrPersistenceTrad::ReleaseReader();
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/RO/Lexicon_EN.FDS")), lexicon);
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/RO/LexiconLocal_EN.FDS")), local);
    EXPECT_EQ(ProgressWindow(), nullptr);
}

// One file a form whatever the case of the names: a second source file of
// the menu in another case is neither paired nor rewritten twice, and the
// lexicons are found in another case too.
TEST_F(UpdateMultilanguageTest, GenerationAndUpdateSeeOneFileAForm)
{
    Folder.Write(QStringLiteral("Multilang/RO/meniu.fds"), Folder.Read(QStringLiteral("Multilang/RO/FrmDoc.FDS")));
    for (const char* lexicon : {"Lexicon_EN.FDS", "LexiconLocal_EN.FDS"})
        ASSERT_TRUE(QFile::rename(File("Multilang/RO/") + S(lexicon), File("Multilang/RO/") + S(lexicon).toLower()));
    {
        TDialogAnswers answers;
        EXPECT_TRUE(UpdateMultilanguage());
        EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(QDir(File("Multilang/EN")).entryList(QDir::Files),
              QStringList({S("FrmDoc.FDS"), S("FrmNetradus.FDS"), S("meniu.fds")}));
    EXPECT_EQ(FileRows(File("Multilang/EN/meniu.fds")),
              QStringList({S("Item.mnuFacturi|1|Bills"), S("Item.mnuIesire|1|Exit")}));
    // The local lexicon, named in lower case, still overrides.
    EXPECT_EQ(FileRows(File("Multilang/EN/FrmDoc.FDS")), UpdatedForm);

    TDialogAnswers yes({QStringLiteral("BtnDa")});
    GenerateLexicon();
    EXPECT_EQ(QDir(File("Multilang/RO")).entryList({S("lexicon_en.fds"), S("Lexicon_EN.FDS")}, QDir::Files),
              QStringList{S("lexicon_en.fds")});
    EXPECT_TRUE(Sorted(FileRows(File("Multilang/RO/lexicon_en.fds"))).contains(S("FACTURI|Bills")));
}

TEST_F(UpdateMultilanguageTest, RoChangesNothingAndCancelStopsBetweenFiles)
{
    const QMap<QString, QByteArray> before = FolderBytes(File("Multilang"));
    CurrentLanguage = QStringLiteral("RO");
    EXPECT_FALSE(UpdateMultilanguage());
    EXPECT_EQ(FolderBytes(File("Multilang")), before);

    // Cancel before the first file: every file as it was.
    CurrentLanguage = QStringLiteral("EN");
    {
        TCancelAfter cancel(0);
        EXPECT_TRUE(UpdateMultilanguage());
    }
    EXPECT_EQ(FolderBytes(File("Multilang")), before);

    // Cancel after the first file (FrmDoc): the files not yet reached stay.
    {
        TCancelAfter cancel(1);
        EXPECT_TRUE(UpdateMultilanguage());
    }
    EXPECT_EQ(FileRows(File("Multilang/EN/FrmDoc.FDS")), UpdatedForm);
    EXPECT_FALSE(QFile::exists(File("Multilang/EN/FrmNetradus.FDS")));
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/meniu.fds")), before.value(QStringLiteral("EN/meniu.fds")));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(UpdateMultilanguageTest, DamagedFilesAreNamedAndLeftAlone)
{
    struct Case {
        const char* what;
        const char* file;
        const char* named; // the file the message names, empty: the lexicon's message
        int rewritten;     // form files rewritten
    };
    const Case cases[] = {
        {"damaged source", "Multilang/RO/Meniu.FDS", "Meniu.FDS", 2},
        {"damaged old translation", "Multilang/EN/meniu.fds", "Meniu.FDS", 2},
        {"damaged lexicon", "Multilang/RO/LexiconLocal_EN.FDS", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempExeFolder exe;
        for (const QString& name : FolderBytes(File("Multilang")).keys())
            exe.Write(QStringLiteral("Multilang/") + name, Folder.Read(QStringLiteral("Multilang/") + name));
        exe.Write(QString::fromLatin1(c.file), "\x01\x02 hostile bytes");
        const QMap<QString, QByteArray> before = FolderBytes(exe.File(QStringLiteral("Multilang")));
        TDialogAnswers answers;
        EXPECT_FALSE(UpdateMultilanguage());
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_EQ(answers.Types[0], mtError);
        EXPECT_TRUE(answers.Texts[0].startsWith(S("Eroare: ") + QString::fromLatin1(c.named)))
            << answers.Texts[0].toStdString();
        // The damaged file is never replaced.
        EXPECT_EQ(exe.Read(QString::fromLatin1(c.file)), QByteArray("\x01\x02 hostile bytes"));
        const QMap<QString, QByteArray> after = FolderBytes(exe.File(QStringLiteral("Multilang")));
        int changed = 0;
        for (auto it = after.begin(); it != after.end(); ++it)
            changed += before.value(it.key()) != it.value();
        EXPECT_EQ(changed, c.rewritten);
    }
}

TEST_F(UpdateMultilanguageTest, ReadOnlyProgramFolderIsNamedOnceAndNothingChanges)
{
    for (const bool generate : {true, false}) {
        SCOPED_TRACE(generate ? "generation" : "update");
        const QMap<QString, QByteArray> before = FolderBytes(File("Multilang"));
        TDialogAnswers answers;
        {
            TReadOnlyFolder ro(File("Multilang/RO"));
            TReadOnlyFolder en(File("Multilang/EN"));
            if (generate)
                GenerateLexicon();
            else
                EXPECT_FALSE(UpdateMultilanguage());
        }
        const int question = generate ? 1 : 0;
        ASSERT_EQ(answers.Texts.size(), question + 1) << answers.Texts.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(answers.Texts[question].startsWith(S("Eroare: "))) << answers.Texts[question].toStdString();
        EXPECT_EQ(FolderBytes(File("Multilang")), before);
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
}

// A rewrite that fails part-way (the disk full in the middle of the file)
// leaves the old file whole.
TEST_F(UpdateMultilanguageTest, FailedRewriteKeepsTheOldFile)
{
    const QByteArray old = Folder.Read(QStringLiteral("Multilang/EN/FrmDoc.FDS"));
    TDialogAnswers answers;
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        small.rlim_cur = 300;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_FALSE(UpdateMultilanguage());
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ASSERT_GE(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].startsWith(S("Eroare: FrmDoc.FDS"))) << answers.Texts[0].toStdString();
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/FrmDoc.FDS")), old);
    EXPECT_EQ(QDir(File("Multilang/EN")).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

} // namespace
