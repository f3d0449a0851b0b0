// The preferences object: the interface language decided at start and
// written back at exit, and the per-user preferences of "ZQOption.ini".
#include "app/EditorStartup.h"
#include "app/OptiuniVizualizare.h"
#include "framework/core/CoreState.h"
#include "framework/look/LookState.h"
#include "framework/translation/TranslationState.h"
#include "framework/core/TavrHolder.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "platform/MemIniFile.h"
#include "look/LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// The literals are UTF-8, so the é of "Kilépés" reaches the code under test as one letter.
QString S(const char* text) { return QString::fromUtf8(text); }

// Building, filling and destroying a TOptObj changes globals such as CurrentLanguage and
// HolderLeft and files beside the executable, so a test needs both the state guard and a folder of
// its own.
class OptObjTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the folder is gone.
    TStateGuard state{AppState, CoreState, LookState, TranslationState, FormatSettings()};
    QString Ini(const char* file, const char* section, const char* key)
    {
        return TMemIniFile(Folder.File(S(file))).ReadString(S(section), S(key), S("<none>"));
    }
    TempExeFolder Folder;
};

// The constructor of TOptObj settles the language and the collecting state, and its destructor
// writes LANG back. The inner block ends the object's life, so the checks after it read the
// finished file.
TEST_F(OptObjTest, LanguageDecidedAtStartAndWrittenBackAtExit)
{
    // Translation is expected for any language but RO. Collecting needs both a foreign language
    // and the marker file, so "ro" with the marker stays without it.
    const struct {
        const char* What;
        const char* Defaults; // nullptr: no file
        // Whether Traducere.dat exists. It is written empty, so its presence alone counts.
        bool Marker;
        const char* Language;
        bool Translation;
        bool Collect;
        const char* Written;
    } cases[] = {
        {"no file", nullptr, true, "RO", false, false, "RO"},
        {"lower-case code", "[ZQE]\r\nLANG=en\r\n", false, "EN", true, false, "EN"},
        {"Romanian with the marker", "[zqe]\r\nlang=ro\r\n", true, "RO", false, false, "RO"},
        {"foreign with the marker", "; keep\r\n[Alta]\r\nx=1\r\n[ZQE]\r\nLANG= hu \r\n", true, "HU", true, true, "HU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases share one folder. The marker left by the first case would otherwise turn
        // collecting on in the second, which expects it off.
        QFile::remove(Folder.File(S("Defaults.Ini")));
        QFile::remove(Folder.File(S("Traducere.dat")));
        if (c.Defaults)
            Folder.Write(S("Defaults.Ini"), c.Defaults);
        if (c.Marker)
            Folder.Write(S("Traducere.dat"), "");
        {
            TOptObj opt;
            EXPECT_EQ(CurrentLanguage, S(c.Language));
            EXPECT_EQ(TranslationOn, c.Translation);
            EXPECT_EQ(CollectMode, c.Collect);
            EXPECT_EQ(CollectLexicon != nullptr, c.Collect);
            if (CollectLexicon)
                CollectLexicon->Write(S("Iesire"), S("Kilépés"));
        }
        // The file's " hu " must come back as "HU", trimmed and in capitals.
        EXPECT_EQ(Ini("Defaults.Ini", "ZQE", "LANG"), S(c.Written));
        EXPECT_EQ(CollectLexicon, nullptr);
        // Only the last case begins so: its comment line and its foreign section must survive the
        // writing of LANG.
        if (c.Defaults && QByteArray(c.Defaults).startsWith("; keep")) {
            EXPECT_TRUE(Folder.Read(S("Defaults.Ini")).startsWith("; keep\r\n[Alta]\r\nx=1\r\n[ZQE]\r\n"));
        }
    }
    // The collected translation went to the lexicon beside the executable.
    TTavrLexicon collected(QString(), S("LexiconLocal_HU"), false, false);
    // Written as "Iesire" and looked up as "iesire": the capital must not matter.
    EXPECT_EQ(collected.Find(S("iesire"), S("iesire")), S("Kilépés"));
}

TEST_F(OptObjTest, TranslationSwitchedOffDuringTheRunLeavesRomanian)
{
    Folder.Write(S("Defaults.Ini"), "[ZQE]\r\nLANG=EN\r\n");
    {
        TOptObj opt;
        // The language written at exit follows this switch as it stands then, not the EN read at
        // the start.
        TranslationOn = false;
    }
    EXPECT_EQ(Ini("Defaults.Ini", "ZQE", "LANG"), S("RO"));
}

// The marker asks for collecting, but the lexicon to collect into cannot be loaded. Translation
// itself stays on.
TEST_F(OptObjTest, DamagedCollectLexiconLeavesEditingOff)
{
    Folder.Write(S("Defaults.Ini"), "[ZQE]\r\nLANG=EN\r\n");
    Folder.Write(S("Traducere.dat"), "");
    Folder.Write(S("Multilang/LexiconLocal_EN.FDS"), "damaged");
    {
        TOptObj opt;
        EXPECT_TRUE(TranslationOn);
        EXPECT_FALSE(CollectMode);
        EXPECT_EQ(CollectLexicon, nullptr);
    }
    // The bytes must be unchanged after the destructor ran, as writing a fresh lexicon over them
    // would lose whatever the file still held.
    EXPECT_EQ(Folder.Read(S("Multilang/LexiconLocal_EN.FDS")), QByteArray("damaged"));
}

TEST_F(OptObjTest, EmptySectionGivesTheDefaults)
{
    // The section sought is the user's name followed by the module, here "ion_M". The 9 stands in
    // another section and must not be picked up.
    Folder.Write(S("ZQOption.ini"), "[altul]\r\nListaTag1=9\r\n");
    // Set before Initializare, which consults it when it settles Shadows.
    ApplicationKind = 3;
    TOptObj opt;
    opt.Initializare(S("ion"), S("_M"));
    EXPECT_TRUE(opt.InitializareOk);
    EXPECT_EQ(opt.ExtensieModul, S("_M"));
    // The tags are counted from 1 to 21, as in the keys ListaTag1 to ListaTag21.
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(opt.BtnSenderTags[size_t(i)], -1) << i;
    EXPECT_EQ(std::size(opt.vectRecentActionD), 11u);
    for (const QString& action : opt.vectRecentActionD)
        EXPECT_EQ(action, S("?"));
    // Shadows by default, forced off for application kinds 2 and 3.
    EXPECT_FALSE(opt.Shadows) << "application kind 3";
    for (const auto& [kind, shadows] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}}) {
        ApplicationKind = kind;
        TOptObj other;
        other.Initializare(S("ion"), S("_M"));
        EXPECT_EQ(other.Shadows, shadows) << "application kind " << kind;
    }
    EXPECT_TRUE(opt.UsersOn && opt.SmartOn && opt.ShowAction && UseTimeFrm);
    // These are globals, not members: by now the last object of the loop above has set them again,
    // from the same missing section.
    EXPECT_TRUE(HolderBeep && HolderAutoSave && HolderTrace && HolderNoMsg && HolderSQL);
    EXPECT_FALSE(HolderInUse);
    EXPECT_EQ(opt.CopilasiGest, 4);
    EXPECT_EQ(opt.TipFiltruLista, 1);
    EXPECT_EQ(opt.CodCasaMarcat, -1);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // 600 is the default width. On a screen of 1920 by 1080 this gives 660 from the left and 880
    // from the top.
    EXPECT_EQ(HolderLeft, (screen.width() - 600) / 2);
    EXPECT_EQ(HolderTop, screen.height() - 200);
    EXPECT_EQ(TimeFrmL, (screen.width() - 300) / 2);
    EXPECT_EQ(TimeFrmT, (screen.height() - 300) / 2);
}

TEST_F(OptObjTest, PreferencesReadAndWrittenBack)
{
    Folder.Write(S("ZQOption.ini"), "[ion_M]\r\nListaTag3=5\r\nGrafColor15=7\r\nShadows=0\r\nMsgHolderW=800\r\n"
                                    "ActionDate0=USRMENUSEP1\r\nActionDate1=\r\nActionDate2=Facturi\r\n"
                                    "ActionListe4=44\r\nActionListeH4=lista\r\nDataLunaraComanda=01.2024\r\n"
                                    "[ion_X]\r\nListaTag3=99\r\n");
    TOptObj opt;
    opt.Initializare(S("ion"), S("_M"));
    EXPECT_EQ(opt.BtnSenderTags[3], 5);
    EXPECT_EQ(opt.GrafColor[15], 7);
    EXPECT_FALSE(opt.Shadows);
    EXPECT_EQ(HolderWidth, 800);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // On a screen 1920 wide this is 560, where the default width would give 660. The width
    // therefore has to be read before the left edge is worked out.
    EXPECT_EQ(HolderLeft, (screen.width() - 800) / 2) << "the default follows the width just read";
    // The separator under key 0 and the empty entry under key 1 are dropped and the rest moves up:
    // key 2 lands at 0 and key 10 at 8, which leaves the slots from 9 on empty.
    EXPECT_EQ(opt.vectRecentActionD[0], S("Facturi"));
    EXPECT_EQ(opt.vectRecentActionD[8], S("?"));
    EXPECT_EQ(opt.vectRecentActionD[9], QString());
    // The lists are not moved up: key 4 stays at index 4.
    EXPECT_EQ(opt.vectRecentActionL[4], 44);
    EXPECT_EQ(opt.vectRecentActionLH[4], S("lista"));
    EXPECT_EQ(opt.DataLunaraComanda, S("01.2024"));

    opt.BtnSenderTags[21] = 12;
    opt.ShowStoc = true;
    opt.AutoDash = true;
    // Salvare passes over a separator, so the empty value the file has under ActionDate1 must
    // stay.
    opt.vectRecentActionD[1] = S("USRMENUSEP2");
    opt.Salvare(S("ion"), S("_X")); // the section of the reading, not _X
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ListaTag21"), S("12"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ShowStoc"), S("1"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "Shadows"), S("0"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "DateSauListe"), S("1"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ActionDate0"), S("Facturi"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ActionDate1"), S("")) << "a separator entry keeps the file's value";
    // The file had "Facturi" here. The entry moved to 0 on reading, so this key must be
    // overwritten, or the action would be listed twice.
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ActionDate2"), S("?"));
    // An empty slot is not written, so no key appears for it.
    EXPECT_EQ(Ini("ZQOption.ini", "ion_M", "ActionDate9"), S("<none>"));
    EXPECT_EQ(Ini("ZQOption.ini", "ion_X", "ListaTag3"), S("99"));

    // A second object reading the file shows that the keys written are the ones looked for.
    TOptObj again;
    again.Initializare(S("ion"), S("_M"));
    EXPECT_EQ(again.BtnSenderTags[21], 12);
    EXPECT_TRUE(again.ShowStoc);
    EXPECT_EQ(again.DateSauListe, 1);
}

TEST_F(OptObjTest, SavingBeforeReadingTouchesNothing)
{
    TOptObj opt;
    // Without a successful Initializare there are no preferences to save, and not even an empty
    // file may appear.
    opt.Salvare(S("ion"), S("_M"));
    EXPECT_FALSE(QFile::exists(Folder.File(S("ZQOption.ini"))));

    // A file that cannot be read is left alone, and nothing is read.
    Folder.Write(S("ZQOption.ini/x"), "");
    // Writing "ZQOption.ini/x" made ZQOption.ini a folder, which cannot be opened as a file.
    opt.Initializare(S("ion"), S("_M"));
    EXPECT_FALSE(opt.InitializareOk);
}

// RunEditor prepares the program, calls the function given in place of the main form and hands
// back its result. The checks inside that function see the running program, those after it what
// was released.
TEST_F(OptObjTest, StartUpFixesFormatsAndTitleAroundTheMainForm)
{
    Folder.Write(S("Defaults.Ini"), "[ZQE]\r\nLANG=de\r\n");
    AtScopeEnd untitled([] { TApplication::SetTitle(QString()); });
    // The lists' and forms' layouts go to the user's configuration folder,
    // not to the folder the program was started from.
    QTemporaryDir home;
    // Points the configuration folder to a temporary one, so the run leaves nothing in the real
    // user's.
    TEnvVar configHome("XDG_CONFIG_HOME", home.path());
    ConfigFolderPrefix.clear();
    const int result = RunEditor([&home] {
        EXPECT_EQ(ConfigFolderPrefix, home.path() + S("/ZQE/"));
        EXPECT_TRUE(QFileInfo(ConfigFolderPrefix).isDir());
        const TFormatSettings& f = FormatSettings();
        EXPECT_EQ(f.DateSeparator, QLatin1Char('.'));
        EXPECT_EQ(f.ShortDateFormat, S("dd/mm/yyyy"));
        EXPECT_EQ(f.ThousandSeparator, QLatin1Char('.'));
        // With these two separators 1234.5 is written "1.234,5".
        EXPECT_EQ(f.DecimalSeparator, QLatin1Char(','));
        EXPECT_EQ(TApplication::Title(), S("Configurare ZQE - ZevuRavoda"));
        // Qt's display name stays unset: the window system would append it to the window's title.
        EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
        EXPECT_TRUE(OptObj);
        EXPECT_EQ(CurrentLanguage, S("DE"));
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(OptObj);
    EXPECT_TRUE(ConfigFolderPrefix.isEmpty());

    // Released also when the main form fails.
    QFile::remove(Folder.File(S("Defaults.Ini")));
    EXPECT_THROW(RunEditor([]() -> int { throw Exception(S("main form failed")); }), Exception);
    EXPECT_FALSE(OptObj);
    EXPECT_EQ(Ini("Defaults.Ini", "ZQE", "LANG"), S("RO"));
}

} // namespace
