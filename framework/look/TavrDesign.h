#pragma once
// Module visual designs: the colours, fonts and layout switches of the main
// window and the screens around it, one design object per module kind. A
// design is the built-in dark (type 0) or light (1) one, a custom design
// stored key by key in a design file (2), or a built-in preset (3 to 13);
// while a theme is active every loaded design is adjusted to it, and such a
// themed design is never saved.
#include "framework/look/LookState.h"
#include "platform/Colors.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class TMemIniFile;

enum TTavrModuleKind { mDate, mListe, mDocument, mService, mRetail, mRestaurant };
constexpr int ModuleKindCount = 6;

// The framework's application-kind number: host programs may set it; this
// program leaves it at 0. It picks the design file's section and picture key.
inline int& ApplicationKind = LookState.ApplicationKind;

class TDesignObj {
public:
    TDesignObj();
    ~TDesignObj();

    QString Modul();
    void ReadDesignValues(TTavrModuleKind kind, const QString& designName);
    void WriteDesignValues(TTavrModuleKind kind, const QString& designName);
    void SetDesignValues(int aTip, TTavrModuleKind kind, const QString& aCustomDesign);
    void ThemeValues();
    void SetDark();
    void SetLight();
    void SetCustom(TTavrModuleKind kind, int aTip, bool isDesignState);

    TMemIniFile* IniFile = nullptr;
    qint64 Cfg_UserID = 0;
    QString fModul = QStringLiteral("?");
    QString Cfg_sUser;
    bool NewEntry = false;
    int BOriz = 0;
    int BVert = 0;
    int TipDesign = 0;
    int TipTitleBAR = 0;
    QString sBMP;
    TColor MarginColor = 0;
    TColor ViewSelColor = 0;
    TColor ClaimModuleFontColor = 0;
    TColor LUsersFontColor = 0;
    int ABO_Invisible = 0;
    TColor MainMenuFontColor = 0;
    QString MainMenuFontName;
    int MainMenuFontBold = 0;
    int MainMenuFontSIZE = 0;
    TColor TabFontColor = 0;
    QString TabFontNAME;
    int TabFontBOLD = 0;
    int TabFontSIZE = 0;
    TColor TabInactivFontColor = 0;
    TColor BaraColor = 0;
    TColor ButoaneBaraColor = 0;
    TColor BaraMenuFontColor = 0;
    QString BaraMenuFontName;
    int BaraMenuFontBold = 0;
    int BaraMenuFontSIZE = 0;
    TColor MainMenuSelFontColor = 0;
    TColor SubMenuColor = 0;
    TColor SubMenuFontColor = 0;
    TColor SubMenuSelColor = 0;
    TColor SubMenuSelFontColor = 0;
    int TipBulinaF = 0;
    int TipBulinaD = 0;
    TColor InactiveAsort = 0;
    TColor StartBkColor = 0;
    TColor EndBkColor = 0;
    TColor ViewColor = 0;
    TColor ViewGColor = 0;
    TColor StartVTitleColor = 0;
    TColor EndVTitleColor = 0;
    TColor VTitleFontColor = 0;
    QString VTitleFontName;
    int VTitleFontSIZE = 0;
    int VTitleFontBold = 0;
    QString FirmaLunaFontName;
    QString ModulFontName;
    int FirmaLunaFontSIZE = 0;
    int ModulFontSIZE = 0;
    TColor FirmaLunaFontColor = 0;
    int FirmaLunaFontBold = 0;
    TColor FirmaLunaSelFontColor = 0;
    int FirmaLunaSelFontBold = 0;
    TColor ModulFontColor = 0;
    int ModulFontBold = 0;
    TColor ModulSelFontColor = 0;
    int ModulSelFontBold = 0;
    TColor StartTabColor = 0;
    TColor EndTabColor = 0;
    TColor StartTabInactivColor = 0;
    TColor EndTabInactivColor = 0;
    TColor BFColor = 0;
    TColor BFFColor = 0;
    TColor BDColor = 0;
    TColor BDFColor = 0;
    TColor SubunitFColor = 0;
    TColor UserFColor = 0;
    QString DesignPath;
    int Tip = 0;

private:
    // Where a read or write goes: the file, its section, the kind word K and
    // the edition tag T.
    struct TDesignPlace {
        QString File, Section, K, T;
    };
    TDesignPlace Prepare(TTavrModuleKind kind, const QString& designName);
    // The style keys (everything but the six head keys and the type), read in
    // the order of a custom read with the defaults of kind. text(i, fallback)
    // is the text of style key i, or fallback when the key is missing.
    using TStyleText = std::function<QString(size_t i, const QString& fallback)>;
    void ReadStyle(const TStyleText& text, TTavrModuleKind kind);
    void ReadStyle(const TMemIniFile& ini, const QString& section, const QString& k, TTavrModuleKind kind);
    void WriteStyle(TMemIniFile& ini, const QString& section, const QString& k);
    void EqualizeTabEnds();
};

// The six global design objects, one per module kind (CreateDesignObjs makes
// them at start-up; the look state owns them).
inline std::array<std::unique_ptr<TDesignObj>, ModuleKindCount>& DesignObjs = LookState.DesignObjs;
void CreateDesignObjs();

// The edition tag of the background-picture key for an application kind.
QString DesignEditionTag(int applicationKind);
