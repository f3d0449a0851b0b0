/*
 * Checks the built-in designs that a design object can take on by number, and how its type, kind
 * and head fields shape the result. SetCustom fills the object from a preset, while
 * SetDesignValues selects by type and then adjusts the colours to the theme; a type stored in
 * DesignNew.ini leads to the presets as well. The tests run in Normal mode unless they switch, so
 * the expected colours are mostly the unadjusted numbers.
 */
#include "LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/TavrColors.h"
#include "framework/look/TavrDesign.h"

#include <gtest/gtest.h>

namespace {
class DesignPresets : public ::testing::Test {
protected:
    TThemeModeScope Mode{TTavrThemeMode::Normal};
    TempExeFolder Exe;
};
} // namespace

TEST_F(DesignPresets, NewObjectHoldsTheDarkDesign)
{
    TDesignObj d;
    EXPECT_EQ(d.TipDesign, 0);
    EXPECT_EQ(d.fModul, "?");
    EXPECT_EQ(d.StartTabColor, 4276545);
    EXPECT_EQ(d.EndTabColor, 4276545);
    EXPECT_EQ(d.StartTabInactivColor, DarkenColor(4276545, 5));
    EXPECT_EQ(d.StartVTitleColor, 4276545);
    EXPECT_EQ(d.StartBkColor, 6184542);
    EXPECT_EQ(d.ViewColor, 11644033);
    EXPECT_EQ(d.ViewSelColor, 10474072);
    EXPECT_EQ(d.MainMenuFontBold, 0);
    EXPECT_EQ(d.TabFontBOLD, 1);
    EXPECT_EQ(d.TabFontSIZE, 8);
    EXPECT_EQ(d.ClaimModuleFontColor, 8553090);
    // File names can be appended to the path without adding a separator.
    EXPECT_TRUE(d.DesignPath.endsWith(QLatin1Char('\\')));
}

TEST_F(DesignPresets, LightDesignLeavesTheViewColoursAndHeadFields)
{
    TDesignObj d;
    d.ViewColor = 1;
    d.sBMP = QStringLiteral("x.bmp");
    d.BOriz = 1;
    d.SetLight();
    EXPECT_EQ(d.ViewColor, 1);
    EXPECT_EQ(d.sBMP, "x.bmp");
    EXPECT_EQ(d.BOriz, 1);
    EXPECT_EQ(d.TipTitleBAR, 1);
    EXPECT_EQ(d.SubMenuColor, 4934475);
    EXPECT_EQ(d.SubMenuFontColor, 12500670);
    EXPECT_EQ(d.SubMenuSelFontColor, 12500670);
    EXPECT_EQ(d.StartTabInactivColor, DarkenColor(13421772, 5));
    EXPECT_EQ(d.EndTabInactivColor, DarkenColor(13421772, 5));
    EXPECT_EQ(d.EndVTitleColor, 13421772);
    EXPECT_EQ(d.StartBkColor, 12040119);
}

TEST_F(DesignPresets, PresetValuesByNumber)
{
    struct Case {
        int Tip;
        QString User;
        int BOriz, BVert, TitleBar;
        TColor Bk, BkEnd, TabStart, TabEnd, View, Bulina;
    } cases[] = {
        {3, "", 1, 0, 1, 8289918, 6052956, 7500402, 7500402, 11644033, 4},
        {4, "", 0, 0, 0, 9079434, 10790052, 9934743, 9934743, 13029371, 4},
        {6, "Pimba", 0, 0, 1, 13027014, 4473924, 11974326, 9408399, 11644033, 4},
        {7, "Master", 0, 1, 0, 11645361, 13624039, 13487565, 13487565, 11644033, 4},
        {9, "Pimba", 0, 0, 1, 10132122, 10132122, 7971824, 7971824, 11644033, 4},
        {10, "", 1, 0, 0, 14935011, 13357543, 13029371, 13029371, 13029371, 5},
    };
    for (const Case& c : cases) {
        TDesignObj d;
        d.TipDesign = 3;
        // With false as the last argument the preset also sets the head fields, such as Cfg_sUser,
        // BOriz and sBMP; true would leave those as they are.
        d.SetCustom(mDate, c.Tip, false);
        SCOPED_TRACE(c.Tip);
        EXPECT_EQ(d.Cfg_sUser, c.User);
        EXPECT_EQ(d.BOriz, c.BOriz);
        EXPECT_EQ(d.BVert, c.BVert);
        EXPECT_EQ(d.TipTitleBAR, c.TitleBar);
        EXPECT_EQ(d.StartBkColor, c.Bk);
        EXPECT_EQ(d.EndBkColor, c.BkEnd);
        EXPECT_EQ(d.StartTabColor, c.TabStart);
        EXPECT_EQ(d.EndTabColor, c.TabEnd);
        EXPECT_EQ(d.ViewColor, c.View);
        EXPECT_EQ(d.TipBulinaF, c.Bulina);
        EXPECT_EQ(d.sBMP, "?");
        EXPECT_EQ(d.VTitleFontSIZE, 8);
        EXPECT_EQ(d.VTitleFontBold, 1);
        EXPECT_EQ(d.BDFColor, 16777215);
        EXPECT_EQ(d.TabFontNAME, "Segoe UI");
        EXPECT_EQ(d.TipDesign, c.Tip == 10 ? 2 : 3); // presets 3 to 9 keep the current type
    }
}

// The presets' files are made once: what a selection reads of the design
// (its type, the kind) must still come from the design at hand.
TEST_F(DesignPresets, PresetSelectedAgainReadsTheDesignAtHand)
{
    TDesignObj d;
    // The same preset is picked under changing types, and going back to 7 after 99 shows that no
    // type is remembered from an earlier selection.
    for (int type : {7, 99, 7}) {
        d.TipDesign = type;
        d.SetCustom(mDate, 5, false);
        EXPECT_EQ(d.TipDesign, type);
        EXPECT_EQ(d.StartTabColor, 16777215);
    }
    // The list is filled before the date: if its result were reused, the date would get 0 and not
    // 8355711, which is grey 127.
    TDesignObj list;
    list.SetCustom(mListe, 12, false);
    d.SetCustom(mDate, 12, false);
    EXPECT_EQ(list.FirmaLunaFontColor, 0);
    EXPECT_EQ(d.FirmaLunaFontColor, 8355711);
}

TEST_F(DesignPresets, PresetsWithoutContentGiveTheKindsDefaults)
{
    for (int tip : {11, 12, 13}) {
        TDesignObj list, data;
        // A picture the design had before is not kept.
        list.sBMP = data.sBMP = QStringLiteral("Munte.bmp");
        list.SetCustom(mListe, tip, false);
        data.SetCustom(mDate, tip, false);
        // Types 4 and 3 replace the number that was asked for, and the colours match those a
        // custom design gets when its file has no colour keys.
        EXPECT_EQ(list.TipDesign, 4);
        EXPECT_EQ(data.TipDesign, 3);
        EXPECT_EQ(list.sBMP, "?");
        EXPECT_EQ(data.sBMP, "?");
        EXPECT_EQ(list.FirmaLunaFontColor, 0);
        EXPECT_EQ(data.FirmaLunaFontColor, 8355711);
        EXPECT_EQ(list.StartBkColor, 12040119);
        EXPECT_EQ(data.StartTabColor, 9923112);
    }
}

TEST_F(DesignPresets, PresetTenTurnsTheDesignCustom)
{
    TDesignObj d;
    d.SetDesignValues(10, mDate, QString());
    EXPECT_EQ(d.TipDesign, 2);
    // With type 2 the save writes the colours themselves, so the read takes them from the file and
    // no longer needs preset 10. A design of a preset type such as 4 would have just its six head
    // keys written.
    d.WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    TDesignObj back;
    back.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(back.TipDesign, 2);
    EXPECT_EQ(back.StartBkColor, 14935011);
    EXPECT_EQ(back.TipBulinaD, 2);
    EXPECT_EQ(back.ModulFontColor, 9084407);
}

TEST_F(DesignPresets, EndTabColourKeptBySelectingButEqualisedByReading)
{
    TDesignObj selected;
    selected.SetDesignValues(6, mDate, QString());
    // Selecting keeps the preset's two tab colours, grey 182 and grey 143. Reading the same type
    // from the file sets the end to the start, so both are grey 182 afterwards.
    EXPECT_EQ(selected.StartTabColor, 11974326);
    EXPECT_EQ(selected.EndTabColor, 9408399);

    Exe.Write(QStringLiteral("DesignNew.ini"), "[ZQE_DESIGNs]\r\nTIPDESIGN_DATE=6\r\n");
    TDesignObj read;
    read.ReadDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    EXPECT_EQ(read.TipDesign, 6);
    EXPECT_EQ(read.EndTabColor, 11974326);
}

TEST_F(DesignPresets, PresetIntoTheListDesignUsesTheDateLines)
{
    TDesignObj d;
    d.TipDesign = 5;
    // The list kind gets the same tab colour, 16777215, that preset 5 gives the date kind; a field
    // the preset does not name takes its default.
    d.SetCustom(mListe, 5, false);
    EXPECT_EQ(d.TipDesign, 5);
    EXPECT_EQ(d.StartTabColor, 16777215);
    EXPECT_EQ(d.ModulFontColor, 13676718);
    EXPECT_EQ(d.ViewSelColor, 10474072); // in no preset: the default
}

TEST_F(DesignPresets, DesignStateKeepsTheHeadFields)
{
    TStateGuard state{LookState};
    CreateDesignObjs();
    // Set to 1 so that it differs from the 0 in a new object; the two SetCustom calls below then
    // show by this field which of them looks at the global design.
    DesignObjs[mDate]->ABO_Invisible = 1;
    TDesignObj d;
    d.Cfg_sUser = QStringLiteral("Ion");
    d.BOriz = 5;
    d.sBMP = QStringLiteral("a.bmp");
    d.SetCustom(mDate, 7, true);
    EXPECT_EQ(d.Cfg_sUser, "Ion");
    EXPECT_EQ(d.BOriz, 5);
    EXPECT_EQ(d.sBMP, "a.bmp");
    EXPECT_EQ(d.ABO_Invisible, 0);
    d.SetCustom(mDate, 7, false);
    EXPECT_EQ(d.Cfg_sUser, "Master");
    EXPECT_EQ(d.BVert, 1);
    EXPECT_EQ(d.sBMP, "?");
    EXPECT_EQ(d.ABO_Invisible, 1); // from the global design of the kind
}

TEST_F(DesignPresets, SelectingATypeAdjustsToTheTheme)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    TDesignObj d;
    d.SetDesignValues(1, mDate, QString());
    EXPECT_EQ(d.StartBkColor, ThemeColor(12040119, true));
    // Backs up the check above: if the theme left this colour unchanged, that check would pass
    // without any adjustment.
    EXPECT_NE(d.StartBkColor, 12040119);
    d.SetDesignValues(99, mDate, QString()); // unknown type: only the theme adjustment runs
    EXPECT_EQ(d.TipDesign, 99);
}
