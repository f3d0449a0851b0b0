/*
 * Exercises loading and saving a design through ini files in a temporary executable folder. The
 * stored type steers the read: type 2 takes its values from the file's keys, a preset type takes
 * them from the preset, and a missing type loads a preset chosen by the kind, list or date.
 * Section and key names depend on the file, the kind and the application kind. The theme mode
 * matters too, because colours are adjusted to it after loading and dark mode blocks saving.
 */
#include "LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/TavrColors.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrFormsPalette.h"
#include "platform/MemIniFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
TColor Grey(int n) { return RGB(n, n, n); }

// A design object made beside a temporary executable folder, in Normal mode
// unless the test switches.
class DesignFile : public ::testing::Test {
protected:
    // The mode is set before the design object is built, so its first colours are the unadjusted
    // ones. Members are destroyed in reverse order, so the design goes before the mode, the folder
    // and the saved state it was made under.
    void SetUp() override
    {
        Mode = std::make_unique<TThemeModeScope>(TTavrThemeMode::Normal);
        Design = std::make_unique<TDesignObj>();
    }

    void WriteDesignNew(const QByteArray& text) const { Exe.Write(QStringLiteral("DesignNew.ini"), text); }
    // Parses the file from disk again, so the checks see what was really saved and not what the
    // design object holds in memory.
    TMemIniFile ReadBack(const QString& name = QStringLiteral("DesignNew.ini")) const { return TMemIniFile(Exe.File(name)); }

    TStateGuard State{LookState};
    TempExeFolder Exe;
    std::unique_ptr<TThemeModeScope> Mode;
    std::unique_ptr<TDesignObj> Design;
};
} // namespace

// No file exists here, so each kind falls back to its own preset: 5 for the list, 3 for the date.
// NewEntry tells the caller that the values did not come from the file.
TEST_F(DesignFile, MissingTypeLoadsTheKindsPresetAndMarksANewEntry)
{
    Design->ReadDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    EXPECT_TRUE(Design->NewEntry);
    EXPECT_EQ(Design->TipDesign, 5);
    EXPECT_EQ(Design->StartBkColor, 14804970); // preset 5's background
    EXPECT_EQ(Design->BOriz, 1);

    TDesignObj data;
    data.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_TRUE(data.NewEntry);
    EXPECT_EQ(data.TipDesign, 3);
    EXPECT_EQ(data.StartBkColor, 8289918);
    EXPECT_EQ(data.EndBkColor, 6052956);
}

TEST_F(DesignFile, CustomTypeWithoutKeysGivesTheDefaults)
{
    WriteDesignNew("[ZQE_DESIGNs]\r\nTIPDESIGN_DATE=2\r\n");
    Design->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_FALSE(Design->NewEntry);
    EXPECT_EQ(Design->TipDesign, 2);
    EXPECT_EQ(Design->StartTabColor, 9923112);
    // The end colour follows the start colour, and the inactive colours are computed when their
    // keys are absent. Worked through for 9923112, which is red 40, green 106 and blue 151:
    // darkening lowers the sum of 297 further, so EmphasizeColor takes its dark branch, below 383,
    // and the inactive font ends up darker still than the inactive tab.
    EXPECT_EQ(Design->EndTabColor, Design->StartTabColor);
    EXPECT_EQ(Design->StartTabInactivColor, DarkenColor(9923112, 5));
    EXPECT_EQ(Design->EndTabInactivColor, Design->StartTabInactivColor);
    EXPECT_EQ(Design->TabInactivFontColor, EmphasizeColor(DarkenColor(9923112, 5), 20, 2));
    EXPECT_EQ(Design->StartVTitleColor, 9923112);
    EXPECT_EQ(Design->StartBkColor, 12566463);
    EXPECT_EQ(Design->EndBkColor, 12566463);
    EXPECT_EQ(Design->BaraColor, FrameworkColor("clPaper"));
    EXPECT_EQ(Design->ButoaneBaraColor, FrameworkColor("cl3"));
    EXPECT_EQ(Design->BDColor, FrameworkColor("cl1"));
    EXPECT_EQ(Design->MainMenuSelFontColor, FrameworkColor("clMenuTracking"));
    EXPECT_EQ(Design->FirmaLunaFontColor, 8355711);
    EXPECT_EQ(Design->TabFontSIZE, 10);
    EXPECT_EQ(Design->VTitleFontSIZE, 8);
    EXPECT_EQ(Design->VTitleFontBold, 1);
    EXPECT_EQ(Design->MainMenuFontName, "Segoe UI");
    EXPECT_EQ(Design->sBMP, "?");
    EXPECT_EQ(Design->TipTitleBAR, 0);
}

TEST_F(DesignFile, ListKindDefaultsAndKindWord)
{
    WriteDesignNew("[ZQE_DESIGNs]\r\nTIPDESIGN_LISTE=2\r\nCOLOR_TABLISTE_START=255\r\nCOLOR_TABLISTE_END=65280\r\n"
                   "TIPDESIGN_DATE=1\r\n");
    // The name differs in case from the written file and still means the same design file. The
    // list kind reads the LISTE keys, so TIPDESIGN_DATE=1 next to them has no effect.
    Design->ReadDesignValues(mListe, QStringLiteral("designnew.INI"));
    EXPECT_EQ(Design->TipDesign, 2);
    EXPECT_EQ(Design->StartTabColor, 255);
    EXPECT_EQ(Design->EndTabColor, 255); // made equal to the start colour
    EXPECT_EQ(Design->StartBkColor, 12040119);
    EXPECT_EQ(Design->FirmaLunaFontColor, 0);
    EXPECT_EQ(Design->ModulSelFontColor, 13144576);
    EXPECT_EQ(Design->TipTitleBAR, 1);
}

TEST_F(DesignFile, NumericKeysHoldingTextReadAsTheirDefaults)
{
    WriteDesignNew("[ZQE_DESIGNs]\r\nTIPDESIGN_DATE=2\r\nSIZE_TAB_DATE=big\r\nCOLOR_VIEW_DATE=\r\nNAME_TAB_DATE=Arial\r\n"
                   "NAME_MENUFONT_DATE=Wingdings 3\r\n");
    Design->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(Design->TabFontSIZE, 10);
    EXPECT_EQ(Design->ViewColor, 11644033);
    EXPECT_EQ(Design->TabFontNAME, "Segoe UI");        // replaced by the framework's font
    EXPECT_EQ(Design->MainMenuFontName, "Wingdings 3"); // icon fonts are kept
}

TEST_F(DesignFile, StoredPresetElevenHasNoContent)
{
    WriteDesignNew("[ZQE_DESIGNs]\r\nTIPDESIGN_LISTE=11\r\nTIPDESIGN_DATE=11\r\nBMP_DATE_ZQE=pic.bmp\r\n");
    Design->ReadDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    // The stored 11 does not stay: the list becomes type 4 and the date type 3. Code that compares
    // TipDesign after a read must expect these numbers, not the one in the file.
    EXPECT_EQ(Design->TipDesign, 4);
    EXPECT_EQ(Design->TipTitleBAR, 1);
    EXPECT_EQ(Design->FirmaLunaFontColor, 0);
    EXPECT_EQ(Design->sBMP, "?");
    TDesignObj data;
    data.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(data.TipDesign, 3);
    EXPECT_EQ(data.FirmaLunaFontColor, 8355711);
    EXPECT_EQ(data.sBMP, "?"); // the preset decides the picture
}

TEST_F(DesignFile, SectionFollowsTheApplicationKind)
{
    struct Case {
        int Kind;
        const char* Section;
    } cases[] = {{0, "ZQE_DESIGNs"}, {1, "ZQE_DESIGN"}, {2, "ZQE_DESIGNx"}, {6, "ZQE_DESIGNq"}, {9, "ZQE_DESIGN"}};
    for (const Case& c : cases) {
        ApplicationKind = c.Kind;
        // Saving keeps other sections that are already in the file, so without this the sections
        // of earlier cases would show up in the list.
        QFile::remove(Exe.File(QStringLiteral("DesignNew.ini")));
        Design->TipDesign = 2;
        Design->WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
        const TMemIniFile ini = ReadBack();
        EXPECT_EQ(ini.ReadSections(), QStringList{QString::fromLatin1(c.Section)}) << c.Kind;
        EXPECT_EQ(Design->Modul() == QLatin1String("?"), false);
    }
}

TEST_F(DesignFile, CustomDesignRoundTrip)
{
    Design->TipDesign = 2;
    Design->Cfg_sUser = QStringLiteral("Ana");
    Design->BOriz = 1;
    Design->BVert = 1;
    Design->ABO_Invisible = 1;
    Design->sBMP = QStringLiteral("apus.jpg");
    Design->TipTitleBAR = 1;
    Design->StartTabColor = 0x123456;
    Design->StartTabInactivColor = 0x654321;
    Design->VTitleFontSIZE = 11;
    Design->VTitleFontBold = 0;
    // A symbol font is used because an ordinary one such as Arial would come back as Segoe UI.
    Design->TabFontNAME = QStringLiteral("Symbol");
    Design->BDFColor = 0x00ABCDEF;
    Design->TipBulinaF = 7;
    Design->StartBkColor = 0x0A0B0C;
    Design->EndBkColor = 0x0C0B0A;
    Design->WriteDesignValues(mListe, QStringLiteral("DesignNew.ini"));

    const TMemIniFile ini = ReadBack();
    // In the file these two keys carry each other's value: the title font size 11 is under BOLD_
    // and the bold flag 0 under SIZE_. Reader and writer agree on this, so changing one side alone
    // would break the round trip.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("BOLD_LTITFONT_LISTE"), 0), 11);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("SIZE_LTITFONT_LISTE"), -1), 0);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("BMP_LISTE_ZQE"), QString()), "apus.jpg");

    TDesignObj back;
    back.ReadDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(back.TipDesign, 2);
    EXPECT_EQ(back.Cfg_sUser, "Ana");
    EXPECT_EQ(back.BOriz, 1);
    EXPECT_EQ(back.BVert, 1);
    EXPECT_EQ(back.ABO_Invisible, 1);
    EXPECT_EQ(back.sBMP, "apus.jpg");
    EXPECT_EQ(back.TipTitleBAR, 1);
    EXPECT_EQ(back.StartTabColor, 0x123456);
    EXPECT_EQ(back.EndTabColor, 0x123456);
    EXPECT_EQ(back.StartTabInactivColor, 0x654321);
    EXPECT_EQ(back.EndTabInactivColor, 0x654321);
    EXPECT_EQ(back.VTitleFontSIZE, 11);
    EXPECT_EQ(back.VTitleFontBold, 0);
    EXPECT_EQ(back.TabFontNAME, "Symbol");
    EXPECT_EQ(back.BDFColor, 0x00ABCDEF);
    EXPECT_EQ(back.TipBulinaF, 7);
    EXPECT_EQ(back.StartBkColor, 0x0A0B0C);
    EXPECT_EQ(back.EndBkColor, 0x0C0B0A);
    EXPECT_EQ(back.MainMenuFontColor, Design->MainMenuFontColor);
    EXPECT_EQ(back.SubMenuSelFontColor, Design->SubMenuSelFontColor);
    EXPECT_EQ(back.TabInactivFontColor, Design->TabInactivFontColor);
}

TEST_F(DesignFile, PresetDesignWritesOnlyTheSixHeadKeys)
{
    Design->SetDesignValues(4, mDate, QString());
    Design->WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    QStringList keys = ReadBack().ReadSection(QStringLiteral("ZQE_DESIGNs"));
    // Sorting makes the check independent of the order in the file. No colours or fonts are among
    // the keys, since a read of a preset type takes them from the preset. Cfg_User lacks the kind
    // suffix, so the list and the date share it.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"ABO_Invisible_DATE", "BMP_DATE_ZQE", "BOriz_DATE", "BVert_DATE", "Cfg_User",
                                 "TIPDESIGN_DATE"}));
}

TEST_F(DesignFile, OtherDesignFilesUseThePlainSectionAndTheDateWord)
{
    const QString other = Exe.File(QStringLiteral("Altul.ini"));
    Exe.Write(QStringLiteral("Altul.ini"),
              "[ZQE_DESIGN]\r\nCOLOR_TABDATE_START=255\r\nTIPDESIGN_DATE=0\r\nBMP_DATE=x.bmp\r\n[ZQE_DESIGNs]\r\nCOLOR_TABDATE_START=1\r\n");
    // A new object starts at type 0, which is also the number in the file, so 2 is set to show
    // that the file's type is ignored.
    Design->TipDesign = 2;
    // For this file the list design reads DATE keys from the plain section; the 1 in ZQE_DESIGNs
    // is a decoy that neither the read nor the write may touch.
    Design->ReadDesignValues(mListe, other);
    EXPECT_EQ(Design->TipDesign, 2); // the file's type is not read
    EXPECT_EQ(Design->StartTabColor, 255);
    EXPECT_EQ(Design->sBMP, "x.bmp"); // no edition tag
    EXPECT_FALSE(Design->NewEntry);

    Design->StartTabColor = 777;
    Design->WriteDesignValues(mListe, other);
    const TMemIniFile ini(other);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGN"), QStringLiteral("COLOR_TABDATE_START"), 0), 777);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("COLOR_TABDATE_START"), 0), 1);
}

TEST_F(DesignFile, DarkThemeAdjustsTheLoadedDesignAndRefusesToSave)
{
    WriteDesignNew("[ZQE_DESIGNs]\r\nTIPDESIGN_DATE=2\r\nCOLOR_DATE_START=12040119\r\nCOLOR_MODULE_DATE=0\r\n"
                   "COLOR_FLFontDATE=0\r\nCOLOR_TABINACTIVDATE_START=8421504\r\n");
    TThemeModeScope dark(TTavrThemeMode::Dark);
    Design->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(Design->StartBkColor, Grey(91)); // 12040119 is grey 183
    // Black text on grey 91 has a contrast of about 3.1 to 1, so a font colour of 0 has to be
    // lightened to reach 4.5.
    EXPECT_GE(ContrastRatio(Design->ClaimModuleFontColor, Design->StartBkColor), 4.5);
    EXPECT_GE(ContrastRatio(Design->FirmaLunaFontColor, Design->StartTabInactivColor), 7.0);

    // The design in memory now holds colours changed for the dark theme. Saving them would
    // overwrite the stored ones, so the file must stay identical byte for byte, and no new file
    // may appear either.
    const QByteArray before = Exe.Read(QStringLiteral("DesignNew.ini"));
    Design->WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(Exe.Read(QStringLiteral("DesignNew.ini")), before);
    Design->WriteDesignValues(mDate, Exe.File(QStringLiteral("Nou.ini")));
    EXPECT_FALSE(QFile::exists(Exe.File(QStringLiteral("Nou.ini"))));
}

TEST_F(DesignFile, LightThemeLiftsGreySurfaces)
{
    TThemeModeScope light(TTavrThemeMode::Light);
    Design->SetDesignValues(0, mDate, QString());
    EXPECT_EQ(Design->StartBkColor, ThemeColor(6184542, true));
    // Worked through: 65 / 2 is 32 in integer arithmetic, and adding 128 gives grey 160.
    EXPECT_EQ(Design->StartTabColor, RGB(0x41 / 2 + 128, 0x41 / 2 + 128, 0x41 / 2 + 128)); // 4276545 is grey 65
}

TEST_F(DesignFile, UnreadableFileReachesTheCallerAndReleasesTheFile)
{
    // A folder where the file should be: it exists but cannot be read.
    ASSERT_TRUE(QDir(Exe.Path()).mkdir(QStringLiteral("DesignNew.ini")));
    Design->StartBkColor = 1;
    EXPECT_THROW(Design->ReadDesignValues(mDate, QStringLiteral("DesignNew.ini")), EIniFileException);
    // The file pointer is null again although an exception passed through, on the read and on the
    // write below alike.
    EXPECT_EQ(Design->IniFile, nullptr);
    EXPECT_THROW(Design->WriteDesignValues(mDate, QStringLiteral("DesignNew.ini")), EIniFileException);
    EXPECT_EQ(Design->IniFile, nullptr);
}

TEST_F(DesignFile, AValueThatCannotBeStoredStillWritesTheKeysBeforeIt)
{
    Design->Cfg_sUser = QStringLiteral("Ana");
    Design->BOriz = 1;
    Design->sBMP = QStringLiteral("doua\nrânduri.bmp"); // a line break cannot be kept in a key's value
    // The order of writing matters here: Cfg_User and BOriz come before the picture name,
    // TIPDESIGN after it. The failure at the picture therefore keeps the first two on disk and
    // leaves the type out.
    EXPECT_THROW(Design->WriteDesignValues(mDate, QStringLiteral("DesignNew.ini")), EIniFileException);
    EXPECT_EQ(Design->IniFile, nullptr);
    const TMemIniFile ini = ReadBack();
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("Cfg_User"), QString()), "Ana");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("BOriz_DATE"), 0), 1);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("ZQE_DESIGNs"), QStringLiteral("TIPDESIGN_DATE")));
}
