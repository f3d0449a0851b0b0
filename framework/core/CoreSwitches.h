#pragma once
// The core's switches and plain settings, the part of CoreState that units
// all over the program read: a unit that names only these includes this
// header, not CoreState.h with its hooks, dialogs and held objects. They are
// CoreState.Switches, so CoreState.Reset() (and TStateGuard) puts them back
// with the rest.
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class TProcTimeContor;
class TTavrSQLConnection;

struct TCoreSwitches {
    // The program (TavrGlobals.h).
    bool InteractiveMode = false;
    bool TestMode = false;
    bool RecorderOn = false;
    bool IsPostgreSQL = false;
    TTavrSQLConnection* CurrentSQLConnection = nullptr;
    // Decimals of a value typed as a product or quotient.
    int CalcDecimals = 2;

    // Files and folders.
    QString DefaultDatabaseName = QStringLiteral("TAVRDB2");
    QString LockUserIdent = QStringLiteral("?");
    QString PGActionsFolder = QStringLiteral("Z:\\PostGre\\");
    QString ConfigFolderPrefix;

    // The trace window's options and place (TavrHolder.h).
    bool HolderActive = false;
    bool HolderInUse = false;
    bool HolderBeep = true;
    bool HolderAutoSave = true;
    bool HolderNoMsg = true;
    bool HolderTrace = true;
    bool HolderSQL = true;
    int HolderAlpha = 150;
    int HolderWidth = 600;
    int HolderHeight = 200;
    int HolderTop = -1;
    int HolderLeft = -1;
    QString AutoSaveFileName;

    // The message dialog's settings (TavrMultiLangDlg.h).
    QString DlgUserName;
    int AutoCloseSec = 100;
    bool AutoCloseOn = false;
    bool QuietAnswers = false;
    bool HideTechDetails = false;
    int DlgMargin = 20;
    int DlgMinWidth = 250;

    // Fonts and touch screen (TavrFonts.h, TavrPopupMenu.h).
    bool LargeFontMode = false;
    int BigFontSize = 9;
    bool TouchScreenMode = false;

    // Test scripts (TavrRecorder.h): the recorder's output memo, the
    // generate switch and the key of the navigator lines.
    QPointer<QPlainTextEdit> WizOutputMemo;
    bool GenerateMode = false;
    QString ScriptKey;

    // The profiler's switch (TavrPerf.h) and the running procedure timer
    // (ProcTimeContor.h).
    bool PerfEnabled = false;
    TProcTimeContor* ProcContor = nullptr;
};

// CoreState.Switches.
extern TCoreSwitches& CoreSwitches;
