/*
 * Ties each style key of a design to the field it fills and to the value that field takes when the
 * key is missing. A row points at either a number or a text field, and number rows also carry a
 * function that works the default out from the design and the module kind. Some defaults read
 * fields that earlier rows have filled, so the order of the rows matters as much as their content.
 * DesignKeyNames expands the same rows into real key names, so one index means the same key in
 * both lists.
 */
#include "framework/look/TavrDesignKeys.h"

#include "framework/core/TavrColors.h"
#include "framework/look/TavrFormsPalette.h"

namespace {
// Ignores both arguments, yet keeps the signature of TDesignKey::Default so that a plain number
// can stand in the same column as the computed defaults.
template <int V>
int Const(const TDesignObj&, TTavrModuleKind) { return V; }

// mListe gets the first number and the other five kinds the second: a missing COLOR_FLFont key
// reads as 0 for mListe and as 8355711 for mDate.
template <int Liste, int Other>
int ByKind(const TDesignObj&, TTavrModuleKind kind) { return kind == mListe ? Liste : Other; }

// Looks the colour up at each call instead of keeping a number in the table, so a default follows
// the named colour's value at the time of the read.
template <const char* Name>
int Named(const TDesignObj&, TTavrModuleKind) { return FrameworkColor(Name); }

// Named takes its name as a template argument, and C++ does not accept a string literal there;
// named arrays with static storage are needed.
constexpr char kMenuTracking[] = "clMenuTracking", kPaper[] = "clPaper", kCl1[] = "cl1", kCl3[] = "cl3";

using O = TDesignObj;
} // namespace

const std::vector<TDesignKey>& DesignStyleKeys()
{
    // A row may only use fields of rows above it. With no tab or title keys, mDate first gets
    // 9923112 in StartTabColor; COLOR_LTIT%K_START then copies it and COLOR_TABINACTIV%K_START
    // darkens it by 5. Moved above the tab rows, both would take whatever the object held before.
    static const std::vector<TDesignKey> keys = {
        {"NAME_MENUFONT_%K", nullptr, &O::MainMenuFontName},
        {"BOLD_MENUFONT_%K", &O::MainMenuFontBold, nullptr, Const<0>},
        {"SIZE_MENUFONT_%K", &O::MainMenuFontSIZE, nullptr, Const<8>},
        {"COLOR_MENUFONT_%K", &O::MainMenuFontColor, nullptr, Const<4208934>},
        {"COLOR_MENUSELFONT_%K", &O::MainMenuSelFontColor, nullptr, Named<kMenuTracking>},
        {"COLOR_FLFont%K", &O::FirmaLunaFontColor, nullptr, ByKind<0, 8355711>},
        {"COLOR_FLSELFont%K", &O::FirmaLunaSelFontColor, nullptr, ByKind<13144576, 15707648>},
        {"COLOR_MODULFont%K", &O::ModulFontColor, nullptr, ByKind<0, 8355711>},
        {"COLOR_ModulSELFont%K", &O::ModulSelFontColor, nullptr, ByKind<13144576, 15707648>},
        {"BOLD_FLFONT_%K", &O::FirmaLunaFontBold, nullptr, Const<1>},
        {"BOLD_MODULFONT_%K", &O::ModulFontBold, nullptr, Const<1>},
        {"NAME_FLFONT_%K", nullptr, &O::FirmaLunaFontName},
        {"SIZE_FLFONT_%K", &O::FirmaLunaFontSIZE, nullptr, Const<8>},
        {"NAME_ModulFONT_%K", nullptr, &O::ModulFontName},
        {"SIZE_ModulFONT_%K", &O::ModulFontSIZE, nullptr, Const<8>},
        {"COLOR_SUBMENU_%K", &O::SubMenuColor, nullptr, Const<13619151>},
        {"COLOR_SUBMENUSEL_%K", &O::SubMenuSelColor, nullptr, Const<15724527>},
        {"COLOR_SUBMENUFONT_%K", &O::SubMenuFontColor, nullptr, Const<0>},
        {"COLOR_SUBMENUSELFONT_%K", &O::SubMenuSelFontColor, nullptr, Const<0>},
        {"COLOR_BARA_%K", &O::BaraColor, nullptr, Named<kPaper>},
        {"COLOR_BUTBARA_%K", &O::ButoaneBaraColor, nullptr, Named<kCl3>},
        {"COLOR_BARAFONT_%K", &O::BaraMenuFontColor, nullptr, Const<0>},
        {"NAME_BARA_%K", nullptr, &O::BaraMenuFontName},
        {"BOLD_BARA_%K", &O::BaraMenuFontBold, nullptr, Const<1>},
        {"SIZE_BARA_%K", &O::BaraMenuFontSIZE, nullptr, Const<8>},
        {"NAME_TAB_%K", nullptr, &O::TabFontNAME},
        {"BOLD_TAB_%K", &O::TabFontBOLD, nullptr, Const<1>},
        {"SIZE_TAB_%K", &O::TabFontSIZE, nullptr, Const<10>},
        {"COLOR_TAB_%K", &O::TabFontColor, nullptr, Const<0>},
        {"COLOR_MODULE_%K", &O::ClaimModuleFontColor, nullptr, Const<0>},
        {"COLOR_ACTIVI_%K", &O::LUsersFontColor, nullptr, Const<0>},
        {"COLOR_TABASORT_%K", &O::InactiveAsort, nullptr, Const<1>},
        {"TipBulinaF_%K", &O::TipBulinaF, nullptr, Const<4>},
        {"TipBulinaD_%K", &O::TipBulinaD, nullptr, Const<0>},
        {"COLOR_TAB%K_START", &O::StartTabColor, nullptr, ByKind<13421772, 9923112>},
        {"COLOR_TAB%K_END", &O::EndTabColor, nullptr, ByKind<13421772, 9923112>},
        {"COLOR_VIEWSEL_%K", &O::ViewSelColor, nullptr, Const<10474072>},
        {"COLOR_VIEW_%K", &O::ViewColor, nullptr, Const<11644033>},
        {"COLOR_VIEWGRID_%K", &O::ViewGColor, nullptr, Const<12632256>},
        {"COLOR_LTIT%K_START", &O::StartVTitleColor, nullptr,
         [](const O& o, TTavrModuleKind) { return o.StartTabColor; }},
        {"COLOR_LTIT%K_END", &O::EndVTitleColor, nullptr, [](const O& o, TTavrModuleKind) { return o.EndTabColor; }},
        {"COLOR_LTITFont%K", &O::VTitleFontColor, nullptr, Const<16777215>},
        {"NAME_LTITFONT_%K", nullptr, &O::VTitleFontName},
        // The size is kept under the bold key and the bold flag under the
        // size key; every design file has them so.
        {"BOLD_LTITFONT_%K", &O::VTitleFontSIZE, nullptr, Const<8>},
        {"SIZE_LTITFONT_%K", &O::VTitleFontBold, nullptr, Const<1>},
        {"COLOR_TABINACTIV%K_START", &O::StartTabInactivColor, nullptr,
         [](const O& o, TTavrModuleKind) { return DarkenColor(o.StartTabColor, 5); }},
        {"COLOR_TABINACTIV%K_END", &O::EndTabInactivColor, nullptr,
         [](const O& o, TTavrModuleKind) { return DarkenColor(o.EndTabColor, 5); }},
        {"BFColor%K_START", &O::BFColor, nullptr, Named<kPaper>},
        {"BFFColor%K_START", &O::BFFColor, nullptr, Const<15790320>},
        {"BDColor%K_START", &O::BDColor, nullptr, Named<kCl1>},
        {"BDFColor%K_START", &O::BDFColor, nullptr, Const<15790320>},
        {"SubunitFColor%K_START", &O::SubunitFColor, nullptr, Const<0>},
        {"UserFColor%K_START", &O::UserFColor, nullptr, Const<0>},
        {"COLOR_TABINACTIV_%K", &O::TabInactivFontColor, nullptr,
         [](const O& o, TTavrModuleKind) { return EmphasizeColor(o.EndTabInactivColor, 20, 2); }},
        {"COLOR_%K_START", &O::StartBkColor, nullptr, ByKind<12040119, 12566463>},
        {"COLOR_%K_END", &O::EndBkColor, nullptr, ByKind<12040119, 12566463>},
    };
    return keys;
}

// The returned list lives as long as the process, so callers may keep the reference. In a build
// without assertions, a word other than "LISTE" gets the "DATE" names.
const std::vector<QString>& DesignKeyNames(const QString& kindWord)
{
    const auto names = [](QLatin1String word) {
        std::vector<QString> list;
        // No row is skipped, not even for text fields: callers pair name i with row i. For "DATE",
        // "COLOR_TAB%K_START" becomes "COLOR_TABDATE_START".
        for (const TDesignKey& key : DesignStyleKeys())
            list.push_back(QString::fromLatin1(key.Pattern).replace(QLatin1String("%K"), word));
        return list;
    };
    static const std::vector<QString> date = names(QLatin1String("DATE")), liste = names(QLatin1String("LISTE"));
    Q_ASSERT(kindWord == QLatin1String("DATE") || kindWord == QLatin1String("LISTE"));
    return kindWord == QLatin1String("LISTE") ? liste : date;
}
