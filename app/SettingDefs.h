#pragma once
// The integration service's settings: one row per fixed key of its settings
// file, with how the editor shows it. Load, validation and save walk this
// table (ZevuRavodaSettings.h); the main form builds its rows from it.
#include <QString>
#include <QStringList>
#include <array>

// How a setting is edited and stored.
enum TTipSetare {
    tsText,  // free text in an edit ("E" + key)
    tsDN,    // yes/no in a check box ("K" + key), stored "D" or "N"
    tsCombo  // one of fixed codes in a drop-down list ("C" + key)
};

struct TSetareDef {
    const char* Sectiune;
    const char* Cheie;      // INI key, also the suffix of the control names
    const char* Implicit;   // value when the file has no such key
    const char* Coduri;     // tsCombo: the stored codes, "|" between them; item i stores code i
    TTipSetare Tip;
    bool Numeric;           // when not empty, a whole number of at least 0
    int Pagina;             // sheet 1 to 5 of the main form
    int Alegere;            // Tag of the "..." button: -1 none, 0 to 5 ZevuRavoda lists, 10 to 14 ERP lists
    const char* Eticheta;   // caption of the label "L" + key, which begins every validation line
    const char* Explicatie; // caption of the explanation label "LX" + key
    const char* Elemente;   // tsCombo: the item captions, "|" between them
};

inline constexpr int SettingCount = 37;
extern const std::array<TSetareDef, SettingCount> SettingDefs;

// Row of the key (compared without regard to case), or -1.
int FindSetting(const QString& Key);
// The "|"-separated codes; blanks belong to the codes.
QStringList SplitCodes(const QString& Codes);
// Name of the row's control: "K", "C" or "E" by kind, then the key.
QString SettingControlName(int Row);
