// The built-in designs (dark, light) and the presets 3 to 10. A preset is the
// lines of a small design file in the design file's own keys (always with the
// kind word "DATE"), read back like a custom design. Each preset's file is
// made once, on first use: every selection reads the same lines.
#include "framework/core/TavrColors.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrDesignKeys.h"
#include "platform/MemIniFile.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {
// Holds just what differs between the dark and the light design; ApplyBuiltIn supplies the rest.
// The two constants below fill it by position, so a member added or moved here needs the same
// change in both, or colours slip silently into the wrong fields.
struct TBuiltInColors {
    int TipTitleBAR;
    TColor BF, BFF, BD, BDF, MainMenuFont, MainMenuSelFont, SubMenu, SubMenuSel, SubMenuFont, FirmaLunaFont,
        FirmaLunaSelFont, Bara, ButoaneBara, BaraMenuFont, TabFont, TabInactivFont, Tab, VTitleFont, Bk;
};

// Here the submenu is light grey, 13619151 or (207, 207, 207), with black text, although the
// design is the dark one.
constexpr TBuiltInColors kDark = {0,       7500402, 15790320, 5000268, 15790320, 9737364, 15707648,
                                  13619151, 15724527, 0,       9737364, 15707648, 5723991, 7105644,
                                  0,       15707648, 6908265, 4276545, 16777215, 6184542};
// The submenu is again the opposite of its design: dark grey, 4934475 or (75, 75, 75), with light
// text, 12500670 or (190, 190, 190).
constexpr TBuiltInColors kLight = {1,       11974326, 16777215, 10263709, 16777215, 0,        13144576,
                                   4934475, 1447446,  12500670, 0,        13144576, 13816530, 13224393,
                                   7829367, 13144576, 6710886,  13421772, 0,        12040119};

// Sets the fields directly, without the key table. It leaves the design type, the layout switches,
// the picture and the three View colours as the object held them.
void ApplyBuiltIn(TDesignObj& d, const TBuiltInColors& c)
{
    const QString font = QStringLiteral("Segoe UI");
    for (QString* name : {&d.MainMenuFontName, &d.TabFontNAME, &d.BaraMenuFontName, &d.VTitleFontName,
                          &d.FirmaLunaFontName, &d.ModulFontName})
        *name = font;
    for (int* size : {&d.MainMenuFontSIZE, &d.TabFontSIZE, &d.BaraMenuFontSIZE, &d.VTitleFontSIZE,
                      &d.FirmaLunaFontSIZE, &d.ModulFontSIZE})
        *size = 8;
    d.MainMenuFontBold = 0;
    // VTitleFontBold really takes the flag here; the crossing of title size and bold exists only
    // in the key names, not in the fields.
    for (int* bold : {&d.FirmaLunaFontBold, &d.ModulFontBold, &d.BaraMenuFontBold, &d.TabFontBOLD, &d.VTitleFontBold})
        *bold = 1;
    d.TipBulinaF = 4;
    d.TipBulinaD = 0;
    d.InactiveAsort = 1;
    d.SubunitFColor = 0;
    d.UserFColor = 0;
    d.ClaimModuleFontColor = 8553090;
    d.LUsersFontColor = 8553090;
    d.TipTitleBAR = c.TipTitleBAR;
    d.BFColor = c.BF;
    d.BFFColor = c.BFF;
    d.BDColor = c.BD;
    d.BDFColor = c.BDF;
    d.MainMenuFontColor = c.MainMenuFont;
    d.MainMenuSelFontColor = c.MainMenuSelFont;
    d.SubMenuColor = c.SubMenu;
    d.SubMenuSelColor = c.SubMenuSel;
    d.SubMenuFontColor = c.SubMenuFont;
    // The selected submenu entry shares the normal entry's text colour, so selection changes only
    // the background. The Modul fields below share the FirmaLuna colours in the same way.
    d.SubMenuSelFontColor = c.SubMenuFont;
    d.FirmaLunaFontColor = c.FirmaLunaFont;
    d.ModulFontColor = c.FirmaLunaFont;
    d.FirmaLunaSelFontColor = c.FirmaLunaSelFont;
    d.ModulSelFontColor = c.FirmaLunaSelFont;
    d.BaraColor = c.Bara;
    d.ButoaneBaraColor = c.ButoaneBara;
    d.BaraMenuFontColor = c.BaraMenuFont;
    d.TabFontColor = c.TabFont;
    d.TabInactivFontColor = c.TabInactivFont;
    d.StartTabColor = d.EndTabColor = c.Tab;
    // The same darkening by 5 that the key table uses as the default of the inactive tab colours,
    // so both ways of making a design agree.
    d.StartTabInactivColor = d.EndTabInactivColor = DarkenColor(c.Tab, 5);
    d.StartVTitleColor = d.EndVTitleColor = c.Tab;
    d.VTitleFontColor = c.VTitleFont;
    d.StartBkColor = d.EndBkColor = c.Bk;
}

// The lines of presets 3 to 10 that differ between them: key, then one value
// per preset (3 to 10); kNoLine leaves the key out.
constexpr qint64 kNoLine = -1000000001;
// One row per key and one column per preset, the column being the preset number minus 3. A value
// of 0 is written as a real line, whereas kNoLine lets the reader's default apply: COLOR_VIEW_DATE
// is written for presets 4, 8 and 10, and the others read 11644033 from the key table.
struct TPresetLine {
    const char* Key;
    qint64 Values[8];
};
// clang-format off
constexpr TPresetLine kPresetLines[] = {
    {"BOriz_DATE", {1, 0, 1, 0, 0, 0, 0, 1}},
    {"BVert_DATE", {0, 0, 0, 0, 1, 1, 0, 0}},
    {"TIPDESIGN_DATE", {kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, 2}},
    {"TITLEBAR_DATE", {1, 0, 0, 1, 0, 0, 1, 0}},
    {"COLOR_FLFontDATE", {1, 0, 1, 0, 1, 13624039, 0, 14608639}},
    {"COLOR_FLSELFontDATE", {16777215, 16777215, 16777215, 13144576, 4342527, 4342527, 13144576, 16777215}},
    {"COLOR_MODULFontDATE", {15047949, 15047949, 13676718, 0, 4179448, 4179448, 0, 9084407}},
    {"COLOR_ModulSELFontDATE", {15707648, 15707648, 15707648, 13144576, 4342527, 4342527, 13144576, 16777215}},
    {"BOLD_FLFONT_DATE", {1, 1, 1, 1, 1, 0, 1, 0}},
    {"BOLD_MODULFONT_DATE", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"BOLD_MENUFONT_DATE", {1, 1, 1, 0, 1, 1, 1, 1}},
    {"COLOR_MENUFONT_DATE", {1, 1, 1, 0, 0, 1, 16777215, 1}},
    {"SIZE_TAB_DATE", {8, 8, 8, 8, 8, 8, 10, 8}},
    {"COLOR_TAB_DATE", {14590721, 16777215, 14590721, 16777215, 7767951, 15134962, 0, 1}},
    {"COLOR_TABINACTIV_DATE", {16777215, 1, 16777215, 6710886, 0, 13624039, 14145495, 4406584}},
    {"COLOR_MODULE_DATE", {0, 8553090, 0, 8553090, 16777215, 16777215, 4013373, 8553090}},
    {"COLOR_ACTIVI_DATE", {0, 8553090, 0, 8553090, 16777215, 16777215, 4079166, 8553090}},
    {"TipBulinaF_DATE", {4, 4, 4, kNoLine, 4, 4, kNoLine, 5}},
    {"TipBulinaD_DATE", {0, 0, 0, kNoLine, 0, 0, kNoLine, 2}},
    {"COLOR_DATE_START", {8289918, 9079434, 14804970, 13027014, 11645361, 10003883, 10132122, 14935011}},
    {"COLOR_DATE_END", {6052956, 10790052, 11780040, 4473924, 13624039, 10466235, 10132122, 13357543}},
    {"COLOR_TABDATE_START", {7500402, 9934743, 16777215, 11974326, 13487565, 9943238, 7971824, 13029371}},
    {"COLOR_TABDATE_END", {7500402, 9934743, 16777215, 9408399, 13487565, 9943238, 7971824, 13029371}},
    {"COLOR_TABINACTIVDATE_START", {15047949, 12950682, 15047949, 10724259, 7971824, 6710886, 10724259, 9084407}},
    {"COLOR_TABINACTIVDATE_END", {15047949, 15134962, 15047949, 10724259, 7971824, 6710886, 10724259, 9084407}},
    {"COLOR_MENUSELFONT_DATE", {3573502, 4633081, 3573502, 13144576, 255, 13624039, 723723, 4633081}},
    {"COLOR_SUBMENU_DATE", {13619151, 4934475, 13619151, 4934475, 16777215, 16777215, 4934475, 13619151}},
    {"COLOR_SUBMENUSEL_DATE", {15724527, 1447446, 15724527, 1447446, 0, 0, 1447446, 15724527}},
    {"COLOR_SUBMENUFONT_DATE", {0, 12500670, 0, 12500670, 0, 0, 12500670, 0}},
    {"COLOR_SUBMENUSELFONT_DATE", {0, 12500670, 0, 12500670, 8454143, 8454143, 12500670, 0}},
    {"COLOR_LTITDATE_START", {14590721, 13421772, 14590721, 16777215, 12632256, 12632256, 16777215, 13421772}},
    {"COLOR_LTITDATE_END", {14590721, 13421772, 14590721, 16777215, 12632256, 12632256, 16777215, 13421772}},
    {"COLOR_LTITFontDATE", {16777215, 1, 16777215, 0, 0, 0, 0, 1}},
    {"BFColorDATE_START", {11974326, 11974326, 11974326, 7500402, 11974326, 11974326, 10461087, 11974326}},
    {"BFFColorDATE_START", {16777215, 16777215, 16777215, 16777215, 16777215, 16777215, 4868424, 16777215}},
    {"BDColorDATE_START", {10263709, 10263709, 10263709, 5000268, 10263709, 10263709, 9539985, 10263709}},
    {"SubunitFColorDATE_START", {0, 13624039, 0, 0, 0, 0, 0, 13624039}},
    {"COLOR_BARA_DATE", {8289918, 9079434, 15527148, 13816530, 13816530, 9943238, 9605778, 13357543}},
    {"COLOR_BUTBARA_DATE", {9079434, 9934743, 15527148, 13224393, 12632256, 10466235, 9539985, 14870257}},
    {"COLOR_BARAFONT_DATE", {0, 1, 0, 7829367, 0, 0, 4671303, 1}},
    {"BOLD_BARA_DATE", {1, 0, 1, 1, 1, 1, 1, 0}},
    {"COLOR_VIEW_DATE", {kNoLine, 13029371, kNoLine, kNoLine, kNoLine, 7767951, kNoLine, 13029371}},
};
// Uses the same columns as the lines above, so the entry at index 3 belongs to preset 6.
constexpr const char* kPresetUsers[8] = {"", "", "", "Pimba", "Master", "Master", "Pimba", ""};
// clang-format on

// Lines common to presets 3 to 10.
void WriteCommonPresetLines(TMemIniFile& ini, const QString& s)
{
    for (const char* key : {"NAME_MENUFONT_DATE", "NAME_FLFONT_DATE", "NAME_ModulFONT_DATE", "NAME_BARA_DATE",
                            "NAME_TAB_DATE", "NAME_LTITFONT_DATE"})
        ini.WriteString(s, QLatin1String(key), QStringLiteral("Segoe UI"));
    // The title font's size 8 stands under the BOLD key and its bold flag 1 under the SIZE key,
    // since the key table reads them crossed. Put "right" here, the title would get size 1.
    const struct {
        const char* Key;
        int Value;
    } numbers[] = {
        {"SIZE_FLFONT_DATE", 8},      {"SIZE_ModulFONT_DATE", 8},  {"SIZE_MENUFONT_DATE", 8},
        {"SIZE_BARA_DATE", 8},        {"BOLD_TAB_DATE", 1},        {"COLOR_TABASORT_DATE", 1},
        {"BOLD_LTITFONT_DATE", 8},    {"SIZE_LTITFONT_DATE", 1},   {"BDFColorDATE_START", 16777215},
        {"UserFColorDATE_START", 0},
    };
    for (const auto& n : numbers)
        ini.WriteInteger(s, QLatin1String(n.Key), n.Value);
}

// The eight columns of kPresetLines and kPresetUsers and the array in Preset all depend on these
// bounds; raising the last one needs a further column in both tables.
constexpr int kFirstPreset = 3, kLastPresetWithLines = 10;

bool HasPresetLines(int aTip) { return aTip >= kFirstPreset && aTip <= kLastPresetWithLines; }

// Fills an in-memory design file with preset aTip; presets 11 to 13 leave it empty.
void FillPreset(TMemIniFile& ini, int aTip)
{
    if (!HasPresetLines(aTip))
        return;
    // The section name must be the same in FillPreset, Preset and SetCustom; with a different one,
    // lookups would find nothing and fall back to defaults.
    const QString s = QStringLiteral("ZQE_DESIGN");
    // Preset 7 gives column 4, where BOriz_DATE is 0 and BVert_DATE is 1.
    const int col = aTip - kFirstPreset;
    ini.WriteString(s, QStringLiteral("Cfg_User"), QLatin1String(kPresetUsers[col]));
    WriteCommonPresetLines(ini, s);
    for (const TPresetLine& line : kPresetLines) {
        const qint64 v = line.Values[col];
        if (v == kNoLine)
            continue;
        // The values left after the kNoLine test lie between 0 and 16777215, so the narrowing to
        // int loses nothing.
        ini.WriteInteger(s, QLatin1String(line.Key), int(v));
    }
}

// Preset aTip as an in-memory design file (an empty one past 10), with its
// style keys' texts (none where it leaves a key out) looked up in advance:
// made once per process. No file behind it, never written.
struct TPreset {
    std::unique_ptr<TMemIniFile> Ini = std::make_unique<TMemIniFile>(QString());
    // Entry i belongs to row i of DesignStyleKeys. An absent value means the preset has no such
    // line, which differs from a line holding the text "0".
    std::vector<std::optional<QString>> Style;
};

// Returns a reference into a static array that is filled on the first call and stays valid for the
// rest of the process. Callers must treat it as shared, since every selection of a preset reads
// the same object.
const TPreset& Preset(int aTip)
{
    static const auto presets = [] {
        // The size is 10 - 3 + 2 = 9: indexes 0 to 7 for presets 3 to 10, and index 8 for numbers
        // without lines.
        std::array<TPreset, kLastPresetWithLines - kFirstPreset + 2> list; // the last one stays empty
        const QString s = QStringLiteral("ZQE_DESIGN");
        const std::vector<QString>& names = DesignKeyNames(QStringLiteral("DATE"));
        // Runs over the last slot too. FillPreset gets 11 there and writes nothing, but Style
        // still receives one absent entry per key; without them SetCustom would index past the end
        // of an empty vector.
        for (int i = 0; i < int(list.size()); ++i) {
            TPreset& p = list[size_t(i)];
            FillPreset(*p.Ini, kFirstPreset + i);
            for (const QString& name : names)
                p.Style.push_back(p.Ini->ValueExists(s, name) ? std::optional(p.Ini->ReadString(s, name, QString()))
                                                              : std::nullopt);
        }
        return list;
    }();
    // Preset(10) is index 7, while Preset(12), like a number below 3, gets the empty last slot.
    return HasPresetLines(aTip) ? presets[size_t(aTip - kFirstPreset)] : presets.back();
}
} // namespace

void TDesignObj::SetDark()
{
    ApplyBuiltIn(*this, kDark);
    // ApplyBuiltIn does not set the View colours, so they follow it here; the numbers equal the
    // key table's defaults for missing View keys.
    ViewSelColor = 10474072;
    ViewColor = 11644033;
    ViewGColor = 12632256;
}

void TDesignObj::SetLight() { ApplyBuiltIn(*this, kLight); }

// Reads the preset like a custom design, but from texts looked up in advance. With isDesignState
// true, the user, layout, picture and ABO_Invisible fields keep their values; the design type,
// title bar and style are taken in either case.
void TDesignObj::SetCustom(TTavrModuleKind kind, int aTip, bool isDesignState)
{
    const TPreset& preset = Preset(aTip);
    const TMemIniFile& ini = *preset.Ini;
    const QString s = QStringLiteral("ZQE_DESIGN");
    if (!isDesignState) {
        // No preset has a line for ABO_Invisible, so it comes from the global design of the same
        // kind. Before that object exists, the present value stays.
        if (const TDesignObj* global = DesignObjs[kind].get())
            ABO_Invisible = global->ABO_Invisible;
        Cfg_sUser = ini.ReadString(s, QStringLiteral("Cfg_User"), QString());
        BOriz = ini.ReadInteger(s, QStringLiteral("BOriz_DATE"), 0);
        BVert = ini.ReadInteger(s, QStringLiteral("BVert_DATE"), 0);
        sBMP = QStringLiteral("?"); // no preset has a picture of its own
        Cfg_UserID = 0;
    }
    // Presets 3 to 9 keep the design's type and 10 makes it custom; the
    // presets past 10 have no lines and take the kind's default.
    TipDesign = ini.ReadInteger(s, QStringLiteral("TIPDESIGN_DATE"),
                                HasPresetLines(aTip) ? TipDesign : (kind == mListe ? 4 : 3));
    // Presets 3 to 10 each have a TITLEBAR_DATE line, so the default by kind matters only for the
    // empty preset.
    TipTitleBAR = ini.ReadInteger(s, QStringLiteral("TITLEBAR_DATE"), kind == mListe ? 1 : 0);
    // The keys carry the word "DATE" for every kind, but the real kind is passed on for the
    // defaults. With preset 11, COLOR_FLFont is thus 0 for mListe and 8355711 for the others.
    ReadStyle([&](size_t i, const QString& fallback) { return preset.Style[i].value_or(fallback); }, kind);
}
