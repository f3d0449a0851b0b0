/*
 * Loads and saves the user's preferences in two places. The constructor and destructor handle the
 * language in Defaults.Ini and, when translations are being collected, own the local lexicon.
 * Initializare and Salvare handle everything else in ZQOption, in a section named by user and
 * module, and share the IntegerKeys table so that both use the same names and variables.
 * Initializare has to succeed before Salvare writes anything.
 */
#include "app/OptiuniVizualizare.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TranslationFiles.h"
#include "framework/core/uCustomStrings.h"
#include "platform/Application.h"
#include "platform/Trace.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

const QString DefaultsIni = QStringLiteral("Defaults.Ini");
const QString Ro = QStringLiteral("RO");

// Numbered keys: Key("ListaTag", 8) is "ListaTag8".
QString Key(const char* name, int i) { return QLatin1String(name) + QString::number(i); }

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void OptionsWarning(const char* item)
{
    TavrMessageDlg(MLCtrl32()->Text(QLatin1String(item)), MLCtrl32()->Text(QStringLiteral("mlZQOptionIniTitlu")),
                   mtWarning, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
}

} // namespace

TOptObj::TOptObj()
{
    // A missing LANG means Romanian, and upper case makes "ro" and "RO" the same, so the
    // comparison below switches translation on only for another language.
    CurrentLanguage = ReadIniString(QStringLiteral("ZQE"), QStringLiteral("LANG"), Ro, DefaultsIni).toUpper();
    TranslationOn = CurrentLanguage != Ro;
    // Collecting needs both a foreign language and the flag file; with Romanian the file has no
    // effect.
    CollectMode = TranslationOn && FlagFileExists(QStringLiteral("Traducere.dat"), false);
    if (!CollectMode)
        return;
    const QString name = QStringLiteral("LexiconLocal_") + CurrentLanguage;
    try {
        CollectLexicon = new TTavrLexicon(QString(), name, true, false);
    } catch (const std::exception& e) {
        // Translations typed now would go nowhere: editing stays off, and the
        // translator hears why once the window is up (nothing shows before).
        CollectMode = false;
        StartWarnings << FormatText(MLCtrl32()->Text(QStringLiteral("mlLexiconulSNuPoateFiCititSColectareaEsteOprita")),
                                  {QDir::toNativeSeparators(FormFileIn(MultilangFolder(QString()), name + QStringLiteral(".FDS"))),
                                   QString::fromUtf8(e.what())});
    }
}

TOptObj::~TOptObj()
{
    // A run that switched translation off leaves Romanian behind.
    if (!TranslationOn)
        CurrentLanguage = Ro;
    // Written at every end, so the language in force when the object is released is the one the
    // next start reads.
    WriteIniString(QStringLiteral("ZQE"), QStringLiteral("LANG"), CurrentLanguage, DefaultsIni);
    if (CollectMode && CollectLexicon) {
        // An exception leaving a destructor would end the program, so a failed flush is only
        // traced and the lexicon is still deleted below.
        try {
            CollectLexicon->Flush(true);
        } catch (const std::exception& e) {
            TraceMsg(QStringLiteral("LexiconLocal: "), QString::fromUtf8(e.what()));
        }
        delete CollectLexicon;
        CollectLexicon = nullptr;
    }
}

// Adding a whole-number preference takes one entry here; loading and saving both walk this table.
// Target is the variable itself, so the table carries no values of its own.
std::vector<TOptObj::TIntKey> TOptObj::IntegerKeys()
{
    // Wraps a constant as a function, so that fixed defaults and those computed from the screen
    // have one type.
    const auto fixed = [](int value) { return [value] { return value; }; };
    // The order matters: the defaults for left and top use the width and height, which must have
    // been read by then. On a 1920 by 1080 screen with the default sizes, the holder starts at
    // (1920 - 600) / 2 = 660 and 1080 - 200 = 880, and the TimeFrm pair at 810 and 390.
    return {
        {"MsgHolderAB", &HolderAlpha, fixed(150)},
        {"MsgHolderW", &HolderWidth, fixed(600)},
        {"MsgHolderH", &HolderHeight, fixed(200)},
        {"MsgHolderL", &HolderLeft, [] { return (ScreenSize().width() - HolderWidth) / 2; }},
        {"MsgHolderT", &HolderTop, [] { return ScreenSize().height() - HolderHeight; }},
        {"TimeFrmAB", &TimeFrmAB, fixed(150)},
        {"TimeFrmW", &TimeFrmW, fixed(300)},
        {"TimeFrmH", &TimeFrmH, fixed(300)},
        {"TimeFrmL", &TimeFrmL, [] { return (ScreenSize().width() - TimeFrmW) / 2; }},
        {"TimeFrmT", &TimeFrmT, [] { return (ScreenSize().height() - TimeFrmH) / 2; }},
        {"SpeedVisible", &SpeedOn, fixed(0)},
        {"LastModule", &LastModule, fixed(0)},
        {"CopilasiArt", &CopilasiArt, fixed(4)},
        {"CopilasiArt1", &COpilasiArt1, fixed(4)},
        {"CopilasiPart", &CopilasiPart, fixed(4)},
        {"CopilasiPart1", &CopilasiPart1, fixed(4)},
        {"CopilasiGest", &CopilasiGest, fixed(4)},
        {"VerListaF", &VerListaF, fixed(-1)},
        {"VerListaDL", &VerListaDL, fixed(-1)},
        {"TipFiltruLista", &TipFiltruLista, fixed(1)},
        {"DateSauListe", &DateSauListe, fixed(0)},
        {"UserListDir", &UserListDir, fixed(0)},
        {"ListFactVer", &ListFactVer, fixed(0)},
        {"ListTransfVer", &ListTransfVer, fixed(0)},
        {"CarnetFactIes", &CarnetFactIes, fixed(0)},
        {"CodCasaMarcat", &CodCasaMarcat, fixed(-1)},
        {"CodCasaMarcatCashCarry", &CodCasaMarcatCashCarry, fixed(-1)},
        {"TipCasaEURO", &TipCasaEURO, fixed(-1)},
    };
}

void TOptObj::Initializare(const QString& user, const QString& Tip)
{
    // Kept for Salvare, which ignores its own Tip and builds the section name from this one, so
    // values return to the section they came from.
    ExtensieModul = Tip;
    const QString s = user + Tip;
    std::unique_ptr<TMemIniFile> ini;
    try {
        ini = OpenExeIni(QStringLiteral("ZQOption"));
    } catch (const std::exception&) {
        // Returns without setting InitializareOk: after a first load that fails here, Salvare does
        // nothing and the defaults in memory do not reach the file.
        TraceIgnoredError(QStringLiteral("ZQOption.ini"));
        return;
    }
    try {
        const TMemIniFile& f = *ini;
        const auto readBool = [&](const char* key, bool fallback) { return f.ReadBool(s, QLatin1String(key), fallback); };
        // The numbering starts at 1, in the keys and in the arrays alike, so BtnSenderTags needs
        // an index up to 21 and GrafColor up to 15.
        for (int i = 1; i <= 7; ++i)
            BtnSenderTags[size_t(i)] = f.ReadInteger(s, Key("ListaTag", i), -1);
        for (int i = 1; i <= 15; ++i)
            GrafColor[size_t(i)] = f.ReadInteger(s, Key("GrafColor", i), 0);
        for (int i = 8; i <= 21; ++i)
            BtnSenderTags[size_t(i)] = f.ReadInteger(s, Key("ListaTag", i), -1);
        AutoDash = false;
        UsersOn = readBool("UsersVisible", true);
        SmartOn = readBool("SmartVisible", true);
        ToolbarDateOff = readBool("ToolBarDateOff", false);
        ToolbarListeOff = readBool("ToolBarListeOff", false);
        HiddenGraf = readBool("HiddenGraf", false);
        ShowStoc = readBool("ShowStoc", false);
        FaraFirma = readBool("FaraFirma", false);
        ShowAction = readBool("ShowAction", true);
        HolderInUse = readBool("UseMsgHolder", false);
        UseTimeFrm = readBool("UseTimeFrm", true);
        HolderBeep = readBool("BeepMsgHolder", true);
        HolderAutoSave = readBool("AutoSaveMsgHolder", true);
        HolderTrace = readBool("MsgHolderTrace", true);
        HolderNoMsg = readBool("MsgHolderQuiet", true);
        HolderSQL = readBool("MsgHolderSQL", true);
        // In application kinds 2 and 3 the shadows are off whatever the file says.
        Shadows = readBool("Shadows", true) && ApplicationKind != 2 && ApplicationKind != 3;
        // Default() is called entry by entry, after the earlier targets have been assigned;
        // computing all the defaults beforehand would centre the windows by old sizes.
        for (const TIntKey& k : IntegerKeys())
            *k.Target = f.ReadInteger(s, QLatin1String(k.Key), k.Default());
        DataLunaraComanda = f.ReadString(s, QStringLiteral("DataLunaraComanda"), QString());
        TipMenuD = f.ReadInteger(s, QStringLiteral("TipMenuD"), 1);
        TipMenuL = f.ReadInteger(s, QStringLiteral("TipMenuL"), 1);
        // Closes the gaps left by skipped entries: with an action at 0, a separator at 1 and an
        // action at 2, slots 0 and 1 are filled. A missing key reads as "?" and does take a slot.
        // At most eleven entries are read, so next stays within 0 to 10 when used.
        size_t next = 0;
        for (int i = 0; i <= 10; ++i) {
            const QString action = f.ReadString(s, Key("ActionDate", i), QStringLiteral("?"));
            if (!action.isEmpty() && !action.startsWith(QLatin1String("USRMENUSEP")))
                vectRecentActionD[next++] = action;
        }
        // These two lists keep their positions, unlike the one above: the number and the text at
        // the same index are stored under the same i.
        for (int i = 0; i <= 10; ++i)
            vectRecentActionL[size_t(i)] = f.ReadInteger(s, Key("ActionListe", i), 0);
        for (int i = 0; i <= 10; ++i)
            vectRecentActionLH[size_t(i)] = f.ReadString(s, Key("ActionListeH", i), QString());
        // Set last, so an exception anywhere above leaves it untouched and a first load that broke
        // off halfway is not saved over the file.
        InitializareOk = true;
    } catch (const std::exception&) {
        OptionsWarning("mlEroareLaIncarcareOptiuni");
    }
}

void TOptObj::Salvare(const QString& user, const QString& /*Tip*/)
{
    // Without a completed load the variables hold no user's choices, and writing them would
    // overwrite the stored ones.
    if (!InitializareOk)
        return;
    const QString s = user + ExtensieModul;
    std::unique_ptr<TMemIniFile> ini;
    try {
        ini = OpenExeIni(QStringLiteral("ZQOption"));
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("ZQOption.ini"));
        return;
    }
    bool failed = false;
    try {
        TMemIniFile& f = *ini;
        const auto writeBool = [&](const char* key, bool value) { f.WriteBool(s, QLatin1String(key), value); };
        for (int i = 1; i <= 7; ++i)
            f.WriteInteger(s, Key("ListaTag", i), BtnSenderTags[size_t(i)]);
        for (int i = 1; i <= 15; ++i)
            f.WriteInteger(s, Key("GrafColor", i), GrafColor[size_t(i)]);
        for (int i = 8; i <= 21; ++i)
            f.WriteInteger(s, Key("ListaTag", i), BtnSenderTags[size_t(i)]);
        // Must come before the IntegerKeys loop, which is where DateSauListe is written.
        // Initializare clears AutoDash, so this applies only when it was set after loading.
        if (AutoDash)
            DateSauListe = 1;
        writeBool("UsersVisible", UsersOn);
        writeBool("SmartVisible", SmartOn);
        writeBool("FaraFirma", FaraFirma);
        writeBool("ShowAction", ShowAction);
        writeBool("UseTimeFrm", UseTimeFrm);
        writeBool("UseMsgHolder", HolderInUse);
        writeBool("BeepMsgHolder", HolderBeep);
        writeBool("AutoSaveMsgHolder", HolderAutoSave);
        writeBool("MsgHolderTrace", HolderTrace);
        writeBool("MsgHolderQuiet", HolderNoMsg);
        writeBool("MsgHolderSQL", HolderSQL);
        writeBool("Shadows", Shadows);
        writeBool("ToolBarDateOff", ToolbarDateOff);
        writeBool("ToolBarListeOff", ToolbarListeOff);
        writeBool("HiddenGraf", HiddenGraf);
        writeBool("ShowStoc", ShowStoc);
        // Saves the current values under the names they were loaded from; the defaults play no
        // part here.
        for (const TIntKey& k : IntegerKeys())
            f.WriteInteger(s, QLatin1String(k.Key), *k.Target);
        f.WriteString(s, QStringLiteral("DataLunaraComanda"), DataLunaraComanda);
        f.WriteInteger(s, QStringLiteral("TipMenuD"), TipMenuD);
        f.WriteInteger(s, QStringLiteral("TipMenuL"), TipMenuL);
        for (int i = 0; i <= 10; ++i) {
            const QString& action = vectRecentActionD[size_t(i)];
            if (!action.isEmpty() && !action.startsWith(QLatin1String("USRMENUSEP")))
                f.WriteString(s, Key("ActionDate", i), action);
            f.WriteInteger(s, Key("ActionListe", i), vectRecentActionL[size_t(i)]);
            f.WriteString(s, Key("ActionListeH", i), vectRecentActionLH[size_t(i)]);
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Saving the preferences"));
        // Only noted here, so that the file is still updated below and the operator gets a single
        // warning even when both steps fail.
        failed = true;
    }
    // What was written before an error still goes to disk.
    try {
        ini->UpdateFile();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Saving the preferences"));
        failed = true;
    }
    if (failed)
        OptionsWarning("mlEroareLaSalvareOptiuni");
}
