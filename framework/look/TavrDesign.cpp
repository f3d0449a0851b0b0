/*
 * Loads, applies and saves the colours and fonts of the design objects, kept in an INI file.
 * Prepare turns a design name and module kind into file, section and key suffix for both reading
 * and writing, so the two address the same keys. TipDesign then decides where the values come
 * from: 0 and 1 are the built-in dark and light sets, 3 to 13 go to SetCustom, and 2 is read key
 * by key from the file. ThemeValues comes last and recolours the fields in place while a theme is
 * active. IniFile is set only while a read or write is running.
 */
#include "framework/look/TavrDesign.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrFonts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/look/TavrDesignKeys.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrTheme.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/MemIniFile.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QMessageBox>

// Fills only the empty slots, so a repeated call keeps the existing objects and their values.
void CreateDesignObjs()
{
    for (std::unique_ptr<TDesignObj>& obj : DesignObjs) {
        if (!obj)
            obj = std::make_unique<TDesignObj>();
    }
}

// The tag ends the name of the BMP_ key, so these three kinds each keep their own entry; other
// kinds use the key without a tag.
QString DesignEditionTag(int applicationKind)
{
    switch (applicationKind) {
    case 0: return QStringLiteral("_ZQE");
    case 5: return QStringLiteral("_ZQW");
    case 6: return QStringLiteral("_ZQQ");
    default: return QString();
    }
}

namespace {
const QString kDesignNew = QStringLiteral("DESIGNNEW.INI");
const QString kSection = QStringLiteral("ZQE_DESIGN");

// Clears the design object's file field when a read or write ends, however
// it ends.
class TIniFileScope {
public:
    TIniFileScope(TMemIniFile*& field, const QString& fileName) : FField(field), FIni(fileName) { FField = &FIni; }
    // Runs before FIni is destroyed, so the field never points to a dead object.
    ~TIniFileScope() { FField = nullptr; }
    TMemIniFile& Ini() { return FIni; }

private:
    TMemIniFile*& FField;
    TMemIniFile FIni;
};
} // namespace

TDesignObj::TDesignObj()
{
    DesignPath = ExeFolder() + QLatin1Char('\\');
    SetDark();
    // "?" marks the letter as not yet worked out. An empty string could not serve, since it is a
    // valid result for some kinds.
    fModul = QStringLiteral("?");
}

TDesignObj::~TDesignObj() = default;

QString TDesignObj::Modul()
{
    if (fModul == QLatin1String("?")) {
        switch (ApplicationKind) {
        case 0: fModul = QStringLiteral("s"); break;
        case 2: fModul = QStringLiteral("x"); break;
        case 3: fModul = QStringLiteral("y"); break;
        case 4: fModul = QStringLiteral("z"); break;
        case 5: fModul = QStringLiteral("w"); break;
        case 6: fModul = QStringLiteral("q"); break;
        default: fModul.clear(); break;
        }
    }
    return fModul;
}

TDesignObj::TDesignPlace TDesignObj::Prepare(TTavrModuleKind kind, const QString& designName)
{
    // Drops the cached letter so that Modul() follows the current ApplicationKind.
    fModul = QStringLiteral("?");
    // For this file, in upper or lower case, the names depend on application and module: kind 5
    // with mListe gives section ZQE_DESIGNw, suffix LISTE and tag _ZQW. Any other name is used as
    // the path unchanged, and both module kinds share the DATE keys.
    if (designName.toUpper() == kDesignNew) {
        return {FindPathNoCase(NormalizePath(DesignPath), designName), kSection + Modul(),
                kind == mListe ? QStringLiteral("LISTE") : QStringLiteral("DATE"), DesignEditionTag(ApplicationKind)};
    }
    return {designName, kSection, QStringLiteral("DATE"), QString()};
}

// The start colours win: end colours read from a file or set by a design are overwritten.
void TDesignObj::EqualizeTabEnds()
{
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
}

void TDesignObj::ReadStyle(const TStyleText& text, TTavrModuleKind kind)
{
    const std::vector<TDesignKey>& keys = DesignStyleKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const TDesignKey& key = keys[i];
        // A key points to either a text or a number field. Font names are normalised and cut to
        // 100 characters.
        if (key.Text) {
            QString& field = this->*key.Text;
            field = NormalizeFontName(text(i, QStringLiteral("Segoe UI"))).left(100);
        } else {
            int& field = this->*key.Number;
            // Missing or non-numeric text falls back to the key's default. That is computed from
            // this object with the earlier keys already set, so reordering the keys can change
            // defaults.
            field = StrToIntDef(text(i, QString()), key.Default(*this, kind));
        }
    }
}

void TDesignObj::ReadStyle(const TMemIniFile& ini, const QString& section, const QString& k, TTavrModuleKind kind)
{
    // Names and keys are matched by index, so DesignKeyNames must keep the order of
    // DesignStyleKeys.
    const std::vector<QString>& names = DesignKeyNames(k);
    ReadStyle([&](size_t i, const QString& fallback) { return ini.ReadString(section, names[i], fallback); }, kind);
}

void TDesignObj::WriteStyle(TMemIniFile& ini, const QString& section, const QString& k)
{
    // The title bar type is stored only here, thus only for design 2, although ReadDesignValues
    // looks it up for every design.
    ini.WriteInteger(section, QStringLiteral("TITLEBAR_") + k, TipTitleBAR);
    const std::vector<TDesignKey>& keys = DesignStyleKeys();
    const std::vector<QString>& names = DesignKeyNames(k);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].Text)
            ini.WriteString(section, names[i], this->*keys[i].Text);
        else
            ini.WriteInteger(section, names[i], this->*keys[i].Number);
    }
}

void TDesignObj::ReadDesignValues(TTavrModuleKind kind, const QString& designName)
{
    const TDesignPlace place = Prepare(kind, designName);
    Cfg_UserID = 0;
    {
        TIniFileScope scope(IniFile, place.File);
        TMemIniFile& ini = scope.Ini();
        const QString& s = place.Section;
        const QString& k = place.K;
        Cfg_sUser = ini.ReadString(s, QStringLiteral("Cfg_User"), QString());
        ABO_Invisible = ini.ReadInteger(s, QStringLiteral("ABO_Invisible_") + k, 0);
        BOriz = ini.ReadInteger(s, QStringLiteral("BOriz_") + k, 0);
        BVert = ini.ReadInteger(s, QStringLiteral("BVert_") + k, 0);
        sBMP = ini.ReadString(s, QStringLiteral("BMP_") + k + place.T, QStringLiteral("?"));
        // Only DESIGNNEW.INI stores the design number. For other files the TipDesign already in
        // the object decides, which SetDesignValues sets to 2 before it reads.
        if (designName.toUpper() == kDesignNew) {
            TipDesign = ini.ReadInteger(s, QStringLiteral("TIPDESIGN_") + k, -1);
            // -1 stands for a missing key: the entry is flagged as new and starts with design 5
            // for mListe or 3 otherwise, both handled by SetCustom below.
            if (TipDesign == -1) {
                NewEntry = true;
                TipDesign = kind == mListe ? 5 : 3;
            }
        }
        TipTitleBAR = ini.ReadInteger(s, QStringLiteral("TITLEBAR_") + k, kind == mListe ? 1 : 0);
        // The last branch takes 2 and also every number outside the known ones, such as 14.
        if (TipDesign == 0)
            SetDark();
        else if (TipDesign == 1)
            SetLight();
        else if (TipDesign >= 3 && TipDesign <= 13)
            SetCustom(kind, TipDesign, false);
        else
            ReadStyle(ini, s, k, kind);
        EqualizeTabEnds();
    }
    // Called after the scope has ended, so IniFile is already null again.
    ThemeValues();
}

void TDesignObj::WriteDesignValues(TTavrModuleKind kind, const QString& designName)
{
    // With a theme active the fields can hold colours changed by ThemeValues, and saving them
    // would replace the user's own. The message appears only in interactive mode.
    if (ThemeIsActive()) {
        if (InteractiveMode)
            QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Design"),
                                     QStringLiteral("Designul ferestrei principale se salveaza doar cand tema este Normal."));
        return;
    }
    const TDesignPlace place = Prepare(kind, designName);
    TIniFileScope scope(IniFile, place.File);
    TMemIniFile& ini = scope.Ini();
    const QString& s = place.Section;
    const QString& k = place.K;
    // Whatever fails below, what was set so far still reaches the file.
    struct TWriteAtEnd {
        TMemIniFile& Ini;
        bool Failed = true;
        // Runs before the INI object goes away, because writeAtEnd is declared after scope. Errors
        // are caught since an exception leaving a destructor during unwinding would end the
        // program.
        ~TWriteAtEnd()
        {
            if (Failed) {
                try {
                    Ini.UpdateFile();
                } catch (...) {
                    TraceIgnoredError(QStringLiteral("Design file"));
                }
            }
        }
    } writeAtEnd{ini};
    ini.WriteString(s, QStringLiteral("Cfg_User"), Cfg_sUser);
    ini.WriteInteger(s, QStringLiteral("ABO_Invisible_") + k, ABO_Invisible);
    ini.WriteInteger(s, QStringLiteral("BOriz_") + k, BOriz);
    ini.WriteInteger(s, QStringLiteral("BVert_") + k, BVert);
    ini.WriteString(s, QStringLiteral("BMP_") + k + place.T, sBMP);
    ini.WriteInteger(s, QStringLiteral("TIPDESIGN_") + k, TipDesign);
    // The other designs are rebuilt from their number, so their colours are not stored.
    if (TipDesign == 2)
        WriteStyle(ini, s, k);
    EqualizeTabEnds();
    // Cleared before the final update, so a failure there reaches the caller and is not tried
    // again by the destructor.
    writeAtEnd.Failed = false;
    ini.UpdateFile();
}

void TDesignObj::SetDesignValues(int aTip, TTavrModuleKind kind, const QString& aCustomDesign)
{
    TipDesign = aTip;
    const QString name = aCustomDesign.isEmpty() ? QStringLiteral("DesignNew.ini") : aCustomDesign;
    if (aTip == 0)
        SetDark();
    else if (aTip == 1)
        SetLight();
    else if (aTip == 2)
        ReadDesignValues(kind, name);
    else if (aTip >= 3 && aTip <= 13)
        SetCustom(kind, aTip, false);
    // ReadDesignValues has already called ThemeValues; a second pass would recolour colours that
    // are already themed.
    if (aTip != 2)
        ThemeValues();
}

void TDesignObj::ThemeValues()
{
    if (!ThemeIsActive())
        return;
    // Surfaces are converted first because the text colours below are fitted to the converted
    // backgrounds.
    for (TColor* surface : {&MarginColor, &ViewSelColor, &ViewColor, &ViewGColor, &BaraColor, &ButoaneBaraColor,
                            &SubMenuColor, &SubMenuSelColor, &StartBkColor, &EndBkColor, &StartVTitleColor,
                            &EndVTitleColor, &StartTabColor, &EndTabColor, &StartTabInactivColor,
                            &EndTabInactivColor, &BFColor, &BDColor})
        *surface = ThemeColor(*surface, true);
    // Back is copied when the table is built, so the table must stay below the loop above; built
    // earlier, it would hold the colours from before the theme. MinRatio is the contrast asked
    // for, 7 for the two FirmaLuna texts and 4.5 for the others.
    const struct {
        TColor* Text;
        TColor Back;
        double MinRatio;
    } texts[] = {
        {&ClaimModuleFontColor, StartBkColor, 4.5},
        {&LUsersFontColor, StartBkColor, 4.5},
        {&UserFColor, StartBkColor, 4.5},
        {&SubunitFColor, EndBkColor, 4.5},
        {&MainMenuFontColor, StartTabColor, 4.5},
        {&MainMenuSelFontColor, StartTabColor, 4.5},
        {&FirmaLunaFontColor, StartTabInactivColor, 7},
        {&FirmaLunaSelFontColor, StartTabInactivColor, 7},
        {&TabFontColor, StartTabColor, 4.5},
        {&TabInactivFontColor, StartTabInactivColor, 4.5},
        {&BaraMenuFontColor, ButoaneBaraColor, 4.5},
        {&SubMenuFontColor, SubMenuColor, 4.5},
        {&SubMenuSelFontColor, SubMenuSelColor, 4.5},
        {&BFFColor, BFColor, 4.5},
        {&BDFColor, BDColor, 4.5},
        {&VTitleFontColor, StartVTitleColor, 4.5},
    };
    for (const auto& t : texts)
        *t.Text = ThemeReadable(*t.Text, t.Back, t.MinRatio);
}
