#pragma once
// The trace window and the logging calls every part of the program writes
// through. Nothing is logged while the window is closed: each call tests
// HolderActive first, so logging costs nothing in normal use.
#include "framework/core/CoreSwitches.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class TMsgHolder;

using TOnTraceMessage = std::function<void(const QString&)>;
// Handler for double clicks on the trace window's flag lines.
using TOnDblClickKMemo = std::function<void(const QString&)>;

// A host may install a receiver (CoreState.TraceReceiver) that gets the plain
// and SQL lines before the window does, or instead of it when Exclusive is
// set. The double clicks on the flag lines go to
// CoreState.KMemoDblClickHandler; the stopwatch, SQL timings and dated lines
// read CoreState.HolderClock.
struct TTraceReceiver {
    TOnTraceMessage OnTraceMsg;
    TOnTraceMessage OnTraceSQL;
    bool Exclusive = false;
};

// The window is shown; every logging call tests it.
inline bool& HolderActive = CoreSwitches.HolderActive;
// The window is open (saved back to the user preferences).
inline bool& HolderInUse = CoreSwitches.HolderInUse;
// The window's options and geometry, kept in the user preferences.
inline bool& HolderBeep = CoreSwitches.HolderBeep;
inline bool& HolderAutoSave = CoreSwitches.HolderAutoSave;
inline bool& HolderNoMsg = CoreSwitches.HolderNoMsg;
inline bool& HolderTrace = CoreSwitches.HolderTrace;
inline bool& HolderSQL = CoreSwitches.HolderSQL;
inline int& HolderAlpha = CoreSwitches.HolderAlpha;
inline int& HolderWidth = CoreSwitches.HolderWidth;
inline int& HolderHeight = CoreSwitches.HolderHeight;
// Negative until the preferences give a place: the window then sits at the
// bottom of the screen, centred.
inline int& HolderTop = CoreSwitches.HolderTop;
inline int& HolderLeft = CoreSwitches.HolderLeft;
// File written by the last automatic save on close.
inline QString& AutoSaveFileName = CoreSwitches.AutoSaveFileName;
// Folder (with its trailing separator) in front of the store files of the
// forms and the trace window; a host program may set it, this one leaves it
// empty, so the stores are files in the current folder.
inline QString& ConfigFolderPrefix = CoreSwitches.ConfigFolderPrefix;

// Plain trace line: Prefix + Text with the label formatting codes removed.
void TraceMsg(const QString& Prefix, const QString& Text);
// SQL line; also starts the timing that TraceSQLTime reports.
void TraceSQL(const QString& Text);
// Time since the last SQL line, followed by Text and a rule.
void TraceSQLTime(const QString& Text);
// A trace line written whatever the options say, while the window is shown.
void TraceAlways(const QString& Prefix, const QString& Text);
// Stopwatch: (re)start, and a step with the total and last-step times.
void StartCrono(const QString& Text);
void StepCrono(const QString& Text, const QString& Text2 = QString());
// A line in the side list of flags in use (each text once).
void TraceFlagLine(const QString& Prefix, const QString& Text);
// A line in the side list of refused rights.
void TraceRights(const QString& Prefix, const QString& Text);
// "Firma: <firm>, <month>", written once until another line follows.
void TraceCompanyHeader(const QString& Firm, const QString& Month);
// A message dialog's caption and text, dated, with the window's beep.
void LogMessageText(const QString& Caption, const QString& Text);

// Opens the trace window (does nothing when it is shown already).
void ShowMsgHolder(TOnDblClickKMemo Handler = {});
// Closes the window (saving it as on close) and opens it again with the
// saved lines.
void ReloadMsgHolder();
// The open window, or nullptr.
TMsgHolder* MsgHolder();

// Removes the formatting codes of the formatted labels from a trace text.
QString StripFmtCodes(const QString& Text);

// ---------------------------------------------------------------------------
// The trace window "Stiva de mesaje".

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QPushButton;

class TMsgHolder : public QWidget {
    Q_OBJECT
public:
    explicit TMsgHolder(QWidget* owner = nullptr);
    ~TMsgHolder() override;

    // Tool strip.
    QWidget* PStart = nullptr;
    QPushButton* BPlus = nullptr;
    QPushButton* BMinus = nullptr;
    QPushButton* BComponents = nullptr;
    QWidget* Panel1 = nullptr;
    QCheckBox* BTrace = nullptr;
    QCheckBox* Beep = nullptr;
    QCheckBox* NoMsg = nullptr;
    QCheckBox* AutoSalvare = nullptr;
    QCheckBox* SQL = nullptr;
    QWidget* PDate = nullptr;
    QLabel* PDateCaption = nullptr;
    QLineEdit* Search = nullptr;
    QPushButton* BFind = nullptr;
    QPushButton* BFindNext = nullptr;
    QPushButton* BHide = nullptr;
    QPushButton* oBtCancel = nullptr;
    // Memos.
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* MsgMemo = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Keep = nullptr;
    QPushButton* BClear = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* KMemo = nullptr;
    QSplitter* SplitterPreview = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* PMemo = nullptr;

    QString SearchText;
    int SelIndex = 0;
    TOnTraceMessage FOnTraceMessage;
    TOnDblClickKMemo FOnDblClickKMemo;
    // The company header was the last line written.
    bool FirmaLunaDone = false;
    // Refuse trace lines (set while step recording runs).
    bool SkipHolder = false;
    QString KeySaveName;
    QString SaveName;

    void AddLine(const QString& S);
    void AddLineK(const QString& S);
    void AddLineP(const QString& S);
    void MakeNoise();
    void GetPermanentOptions();
    void SetPermanentOptions();
    void HideMsgHolder();
    void ForceTraceMode();
    bool TraceMode() const;
    bool TraceModeSQL() const;
    int Alpha() const { return FAlpha; }
    void SetAlpha(int Value);

    // The tool buttons' actions.
    void MoreTransparent();
    void MoreOpaque();
    void ClearMemos();
    void Find();
    void FindNext();
    void ListComponents();
    void ToggleMainMemo();
    void KMemoDblClick();
    void CopyAll(QPlainTextEdit* Memo);
    // The window and side-panel sizes, kept in the persistence store (file
    // ConfigFolderPrefix + SaveName). A stored value that is not a whole
    // number keeps the current size.
    void ReadLayout();
    void WriteLayout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void SaveMemos();
    void ApplyPanelSizes();
    bool FromOtherThread(void (TMsgHolder::*Add)(const QString&), const QString& S);
    qsizetype SelectHit(qsizetype From);

    int FAlpha = 150;
    // Stored side-panel sizes waiting for the window to be laid out (-1: none).
    int FPanel4Width = -1;
    int FPanel3Height = -1;
    bool FClosed = false;
};
