// Translation of the message modules: the framework catalogue (its button
// captions and dialog titles follow) and the host programs' modules.
#include "TranslationTestSupport.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TranslationFiles.h"
#include "framework/translation/TranslationStartup.h"

namespace {

void WriteRows(const QString& path, const QList<std::pair<QString, QString>>& rows)
{
    std::unique_ptr<TMemTable> table = NewTranslationTable();
    for (const auto& [key, text] : rows)
        table->AppendRecord({key, 3, text});
    SaveTranslationTable(*table, path);
}

using TranslateMessageModuleTest = MultilangTest;

} // namespace

TEST_F(TranslateMessageModuleTest, TheCatalogueGivesButtonsAndDialogTitlesTheirTranslation)
{
    WriteRows(File("Multilang/EN/MLCtrl32.FDS"),
              {{S("mlOk"), S("OK!")}, {S("mlDa"), S("&Yes")}, {S("mlAtentie1"), S("Warning")}});
    EXPECT_TRUE(TranslateMessageModule(MLCtrl32()));
    EXPECT_EQ(MLCtrl32()->Text(S("mlOk")), S("OK!"));
    EXPECT_EQ(ButtonKindDefaults(9).Caption, S("OK!"));
    EXPECT_EQ(ButtonKindDefaults(13).Caption, S("&Yes"));
    // Texts without a row keep their own.
    EXPECT_EQ(ButtonKindDefaults(14).Caption, S("&Nu"));
    EXPECT_EQ(CoreState.DlgTitles[mtWarning], S("Warning"));
    EXPECT_EQ(CoreState.DlgTitles[mtError], S("Eroare !"));
    EXPECT_TRUE(CoreState.DlgTitles[mtCustom].isEmpty());
    // A message shown now has the translated OK button.
    TDialogAnswers answers;
    TavrMessageDlg(S("Gata"), QString(), mtInformation, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
    EXPECT_EQ(answers.OkCaptions, QStringList{S("OK!")});
}

TEST_F(TranslateMessageModuleTest, OffTranslationReadsNothingButTheFoldersAreMade)
{
    QDir(File("Multilang")).removeRecursively();
    TranslationOn = false;
    EXPECT_FALSE(TranslateMessageModule(MLCtrl32()));
    EXPECT_EQ(MLCtrl32()->Text(S("mlOk")), S("O&K"));
    EXPECT_TRUE(QFileInfo(File("Multilang/RO")).isDir());
    EXPECT_TRUE(QFileInfo(File("Multilang/EN")).isDir());
}

// A language without a catalogue file gets the files it lacks made from
// their source texts; a file it has keeps the rows a translator wrote.
TEST_F(TranslateMessageModuleTest, AMissingCatalogueFileMakesOnlyTheMissingFiles)
{
    WriteRows(File("Multilang/RO/MLCtrl32.FDS"), {{S("mlOk"), S("O&K")}, {S("mlRenunt"), S("Renunt")}});
    // The generated lexicon knows "Renunt".
    {
        TTavrLexicon lexicon(S("RO"), S("Lexicon_EN"), true, false);
        lexicon.Write(S("Renunt"), S("Cancel"));
        lexicon.Flush(true);
    }
    const QByteArray handMade = Folder.Read(QStringLiteral("Multilang/EN/FrmDoc.FDS"));
    TDialogAnswers answers;
    EXPECT_TRUE(TranslateMessageModule(MLCtrl32()));
    EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/FrmDoc.FDS")), handMade);
    EXPECT_TRUE(QFile::exists(File("Multilang/EN/FrmNetradus.FDS")));
    EXPECT_EQ(FileRows(File("Multilang/EN/MLCtrl32.FDS")), QStringList({S("mlOk|3|O&K"), S("mlRenunt|3|Cancel")}));
    EXPECT_EQ(MLCtrl32()->Text(S("mlRenunt")), S("Cancel"));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

// Made at start-up in the source language, the modules take the language
// chosen afterwards, with the framework catalogue.
TEST_F(TranslateMessageModuleTest, EveryModuleIsTranslatedOnceTheLanguageIsChosen)
{
    InitTranslationUnit();
    const struct {
        TmlCatalogue* (*module)();
        const char *name, *item, *translation;
    } cases[] = {
        {MLCtrl32, "MLCtrl32", "mlRenunt", "Cancel"},
        {Ml0, "Ml0", "mlM000", "DOC\nDocument\nA document"},
        {Ml2, "Ml2", "mlTaskuriS", "Tasks %s"},
        {Ml5, "Ml5", "mlEditieGazda1", "Host edition"},
        // A module without items reads its file and changes nothing.
        {Ml1, "Ml1", "mlMesaj0001", "Invented"},
    };
    for (const auto& c : cases)
        WriteRows(Folder.File(QStringLiteral("Multilang/EN/") + S(c.name) + QStringLiteral(".FDS")),
                  {{S(c.item), S(c.translation)}});
    EXPECT_EQ(Ml2()->Text(S("mlTaskuriS")), S("Taskuri %s"));
    TranslateMessageModules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.module()->Item(S(c.item))) {
            EXPECT_EQ(c.module()->Text(S(c.item)), S(c.translation));
        } else {
            EXPECT_TRUE(c.module()->ItemNames().isEmpty());
        }
    }
}

// A module whose translation file cannot be read raises its error, naming
// the file, to the caller and keeps its texts; translating every module
// goes on with the others and answers each error, for the program to say
// once a window can show it. A program's own catalogue is translated and
// listed with the framework's.
TEST_F(TranslateMessageModuleTest, AModuleThatCannotBeReadRaisesAndTheOthersAreTranslated)
{
    InitTranslationUnit();
    Folder.Write(QStringLiteral("MlProgram.json"), R"({"mlUnu": "Unu"})");
    TmlCatalogue program(S("MlProgram"), Folder.File(S("MlProgram.json")));
    WriteRows(File("Multilang/EN/MLCtrl32.FDS"), {{S("mlRenunt"), S("Cancel")}});
    WriteRows(File("Multilang/EN/Ml5.FDS"), {{S("mlEditieGazda1"), S("Host edition")}});
    Folder.Write(QStringLiteral("Multilang/EN/Ml2.FDS"), "ZQMEMTAB damaged");
    Folder.Write(QStringLiteral("Multilang/EN/MlProgram.FDS"), "ZQMEMTAB damaged");
    EXPECT_THROW(TranslateMessageModule(Ml2()), EDatabaseError);
    RegisterProgramModule(&program);
    RegisterProgramModule(&program);
    EXPECT_EQ(ListedMessageModules().count(&program), 1);
    EXPECT_EQ(ListedMessageModules().last(), &program);
    const QStringList errors = TranslateMessageModules();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(File("Multilang/EN/Ml2.FDS")))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(QDir::toNativeSeparators(File("Multilang/EN/MlProgram.FDS"))))
        << errors[1].toStdString();
    EXPECT_EQ(Ml2()->Text(S("mlTaskuriS")), S("Taskuri %s"));
    EXPECT_EQ(MLCtrl32()->Text(S("mlRenunt")), S("Cancel"));
    EXPECT_EQ(Ml5()->Text(S("mlEditieGazda1")), S("Host edition"));
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/Ml2.FDS")), QByteArray("ZQMEMTAB damaged"));
}
