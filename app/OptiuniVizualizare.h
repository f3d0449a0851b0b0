#pragma once
// The program's preferences object. It decides the interface language when
// it is made (key "LANG" of section "ZQE" in "Defaults.Ini") and writes it
// back when it is destroyed. It also carries the per-user display
// preferences of the framework's host programs, read from and written to
// "ZQOption.ini" beside the executable by Initializare and Salvare; this
// program never calls those two, so here the preferences keep their
// initial values.
#include "app/AppState.h"
#include "framework/look/TavrDesign.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The framework's application kind (ApplicationKind, set by a host program,
// 0 here) decides the shadows: kinds 2 and 3 have none.
// The timed window's switch and place, kept in "ZQOption.ini"; nothing else
// reads them.
inline bool& UseTimeFrm = AppState.UseTimeFrm;
inline int& TimeFrmAB = AppState.TimeFrmAB;
inline int& TimeFrmW = AppState.TimeFrmW;
inline int& TimeFrmH = AppState.TimeFrmH;
inline int& TimeFrmL = AppState.TimeFrmL;
inline int& TimeFrmT = AppState.TimeFrmT;

class TOptObj {
public:
    TOptObj();
    ~TOptObj();
    TOptObj(const TOptObj&) = delete;
    TOptObj& operator=(const TOptObj&) = delete;

    // What the start could not do, for the operator to read once the main
    // window is up (a collect lexicon or a message catalogue's translation
    // that cannot be read), one message each; empty when all went well.
    QStringList StartWarnings;

    bool InitializareOk = false;
    bool AutoDash = false;
    bool FaraFirma = false, ShowStoc = false, ShowAction = false, ToolbarDateOff = false, HiddenGraf = false,
         ToolbarListeOff = false, SmartOn = false, UsersOn = false;
    int LastModule = 0, DateSauListe = 0, SpeedOn = 0, ListFactVer = 0, ListTransfVer = 0, CarnetFactIes = 0,
        UserListDir = 0, CopilasiArt = 0, COpilasiArt1 = 0, CopilasiPart = 0, CopilasiPart1 = 0, CopilasiGest = 0,
        TipFiltruLista = 0, VerListaF = 0, VerListaDL = 0, TipMenuD = 0, TipMenuL = 0, CodCasaMarcat = 0,
        TipCasaEURO = 0, CodCasaMarcatCashCarry = 0;
    // Index 1 to 21 and 1 to 15 (element 0 is not used).
    std::array<int, 22> BtnSenderTags{};
    std::array<int, 16> GrafColor{};
    bool MenuAdjusted = false;
    // Section suffix of the last Initializare, reused by Salvare.
    QString ExtensieModul;
    QString DataLunaraComanda;
    std::array<QString, 11> vectRecentActionD;
    std::array<int, 11> vectRecentActionL{};
    std::array<QString, 11> vectRecentActionLH;
    bool Shadows = false;

    // Reads section user + Tip of "ZQOption.ini"; a warning on a read error.
    void Initializare(const QString& user, const QString& Tip);
    // Writes section user + ExtensieModul (Tip is not used), only after a
    // successful Initializare; a warning on a write error.
    void Salvare(const QString& user, const QString& Tip);

private:
    // The integer preferences, in the order they are read and written; a
    // default may depend on a value read before it.
    struct TIntKey {
        const char* Key;
        int* Target;
        std::function<int()> Default;
    };
    std::vector<TIntKey> IntegerKeys();
};

// The one preferences object, from before the main form is made until the
// message loop has ended.
inline std::unique_ptr<TOptObj>& OptObj = AppState.OptObj;
