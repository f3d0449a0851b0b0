/*
 * Keeps the look's adjustable numbers in one fixed list of rows and uses that list to reset them,
 * to publish them as a table and to read them from an INI file. Each row holds the address of the
 * live variable, so a write through a row is seen at once by code that reads the variable. The
 * published table is built once from the rows, and loading a file builds it if nobody has yet.
 * THEME stands outside the rows, so loading checks its range separately.
 */
#include "framework/look/MdTokens.h"

#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Plain pointers and numbers, from which the table's strings are made later. The default is held
// only here; the published TMdTokDef rows do not carry it.
struct TokenRow {
    const char* Key;
    int* P;
    int Default;
    int Lo;
    int Hi;
    const char* Info;
};

// The rows in file order, with the built-in defaults.
const TokenRow kRows[] = {
    {"RAD_FIELD", &RAD_FIELD, 4, 0, 24, "raza colturilor campurilor de editare / combo / liste / grid-uri (px)"},
    {"RAD_PANEL", &RAD_PANEL, 8, 0, 24, "raza colturilor panourilor, barelor, cutiilor (px)"},
    {"RAD_BTN", &RAD_BTN, 6, 0, 24, "raza butoanelor (px)"},
    {"RAD_BTN_SMALL", &RAD_BTN_SMALL, 4, 0, 24, "raza butoanelor mici, de tip speed button (px)"},
    {"RAD_TAB", &RAD_TAB, 8, 0, 24, "raza tab-urilor si a paginii lor (px)"},
    {"RAD_WINDOW", &RAD_WINDOW, 8, 0, 24,
     "raza colturilor view-urilor din fereastra principala (px la 96 dpi; 0 = colturi drepte)"},
    {"FRAME_NEUTRAL", &FRAME_NEUTRAL, 34, 0, 100,
     "contur camp, stare normala: % din culoarea textului amestecat in fata campului"},
    {"FRAME_HOVER", &FRAME_HOVER, 55, 0, 100, "contur camp, mouse deasupra"},
    {"FRAME_FOCUS", &FRAME_FOCUS, 78, 0, 100, "contur camp, cu focus"},
    {"FRAME_DISABLED", &FRAME_DISABLED, 18, 0, 100, "contur camp, dezactivat"},
    {"FRAME_PANEL", &FRAME_PANEL, 24, 0, 100, "contur panou cu bevel ridicat / margine nativa"},
    {"FRAME_PANEL_LOWERED", &FRAME_PANEL_LOWERED, 62, 0, 100,
     "contur panou cu bevel coborat (butoane-panou apasate: mai apasat, ca starea sa se vada)"},
    {"BTN_GHOST_NORMAL", &BTN_GHOST_NORMAL, 6, 0, 100,
     "buton \"transparent\" (fata = fundal): placa tonala normala, % din culoarea textului"},
    {"BTN_GHOST_HOVER", &BTN_GHOST_HOVER, 11, 0, 100, "buton transparent, mouse deasupra"},
    {"BTN_GHOST_DOWN", &BTN_GHOST_DOWN, 18, 0, 100, "buton transparent, apasat"},
    {"BTN_GHOST_DISABLED", &BTN_GHOST_DISABLED, 3, 0, 100, "buton transparent, dezactivat"},
    {"BTN_GHOST_EDGE", &BTN_GHOST_EDGE, 22, 0, 100, "conturul placii tonale a butonului transparent"},
    {"BTN_HOVER_ON_DARK", &BTN_HOVER_ON_DARK, 12, 0, 100,
     "buton colorat inchis, mouse deasupra: cat alb se amesteca"},
    {"BTN_HOVER_ON_LIGHT", &BTN_HOVER_ON_LIGHT, 6, 0, 100,
     "buton colorat deschis, mouse deasupra: cat negru se amesteca"},
    {"BTN_DOWN", &BTN_DOWN, 14, 0, 100, "buton colorat apasat: cat negru se amesteca"},
    {"BTN_DISABLED", &BTN_DISABLED, 60, 0, 100, "buton colorat dezactivat: cat fundal se amesteca"},
    {"BTN_EDGE", &BTN_EDGE, 30, 0, 100, "conturul butonului colorat (stilul 1): cat negru se amesteca"},
    {"BTN_FOCUS", &BTN_FOCUS, 55, 0, 100, "inelul de focus al butonului (tastatura)"},
    {"BTN_STYLE", &BTN_STYLE, 0, 0, 6,
     "stilul butoanelor: 0 plat, 1 plat cu contur, 2 pastila, 3 degrade moale, 4 ridicat, 5 colturi mici, 6 sticla"},
    {"BTN_SUNKEN", &BTN_SUNKEN, 180, 0, 180,
     "butoane apasate adancit (TTavrNiceSpeedButton): intensitatea umbrei interioare, % (180 = implicit / maxim, "
     "0 = doar mai inchis)"},
    {"TAB_INACTIVE", &TAB_INACTIVE, 40, 0, 100, "tab inactiv: nuanta intre banda si pagina (% din pagina)"},
    {"TAB_HOT", &TAB_HOT, 75, 0, 100, "tab inactiv, mouse deasupra"},
    {"TAB_DISABLED", &TAB_DISABLED, 20, 0, 100, "tab dezactivat"},
    {"TAB_EDGE", &TAB_EDGE, 55, 0, 100, "conturul tab-ului inactiv: % din culoarea conturului"},
    {"TAB_ACTIVE_EDGE", &TAB_ACTIVE_EDGE, 85, 0, 100, "conturul tab-ului activ"},
    {"TAB_PAGE_EDGE", &TAB_PAGE_EDGE, 70, 0, 100, "linia de sus a paginii, sub tab-uri"},
};

// The static local is created on the first call, so the table does not depend on the order in
// which source files are initialised.
std::vector<TMdTokDef>& Table()
{
    static std::vector<TMdTokDef> table;
    return table;
}
} // namespace

void MdDefaultTokens()
{
    // Goes through kRows and not the published table, so a reset also works before MdInitTokens
    // has run.
    for (const TokenRow& row : kRows)
        *row.P = row.Default;
}

void MdInitTokens()
{
    std::vector<TMdTokDef>& table = Table();
    // A filled table is the mark that the work is done; without this test a second call would
    // append all the rows again.
    if (!table.empty())
        return;
    for (const TokenRow& row : kRows)
        table.push_back({QString::fromLatin1(row.Key), row.P, row.Lo, row.Hi, QString::fromUtf8(row.Info)});
}

const std::vector<TMdTokDef>& MdTokenTable() { return Table(); }

bool MdLoadTokens(const QString& FileName)
{
    // Tested before anything else, so a failed load neither builds the table nor touches a token.
    if (FileName.isEmpty() || !QFileInfo(NormalizePath(FileName)).isFile())
        return false;
    MdInitTokens();
    const TMemIniFile ini(FileName);
    const QString section = QStringLiteral("TOKENS");
    // The current value is passed as the fallback, which is how a missing key keeps its token.
    // BTN_STYLE=9 in the file is stored as 6, and RAD_TAB=-3 as 0.
    for (const TMdTokDef& row : MdTokenTable())
        *row.P = std::clamp(ini.ReadInteger(section, row.Key, *row.P), row.Lo, row.Hi);
    // An out-of-range theme is dropped, not clamped: a 2 leaves THEME as it was, where clamping
    // would have switched it to 1.
    const int t = ini.ReadInteger(section, QStringLiteral("THEME"), THEME);
    if (t >= 0 && t <= 1)
        THEME = t;
    return true;
}

int MdRadius(int Code)
{
    // The token is read at each call, so a reload shows in the next result. With the defaults, -3
    // gives 6; a plain 10 stays 10; an unlisted -7 passes through the default case and ends as 0.
    int r;
    switch (Code) {
    case -1: r = RAD_FIELD; break;
    case -2: r = RAD_PANEL; break;
    case -3: r = RAD_BTN; break;
    case -4: r = RAD_BTN_SMALL; break;
    case -5: r = RAD_TAB; break;
    case -6: r = RAD_WINDOW; break;
    default: r = Code; break;
    }
    return r < 0 ? 0 : r;
}

bool MdIsSoftTheme() { return THEME == 1; }
