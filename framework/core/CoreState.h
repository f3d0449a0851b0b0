#pragma once
// Everything the core layer keeps for the whole process, in one place: the
// switches and plain settings (Switches, declared apart in CoreSwitches.h so
// that the many units that read only them need not include this header), and
// the hooks upper layers install, the dialogs' state and the objects the core
// holds. Units keep their own names for the switches as references into
// CoreSwitches (TavrGlobals.h, TavrHolder.h, ...); the hooks and held objects
// are reached as CoreState.<field>. Reset() puts every value back as it is
// before InitCoreUnit runs; tests go through TStateGuard
// (tests/support/StateGuard.h).
#include "framework/core/CoreSwitches.h"
#include "platform/Colors.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <memory>

class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QWidget;
class TBlobField;
class TCstParsingTokens;
class TMsgHolder;
class TPerfPoller;
class TmlCatalogue;
class TTavrFileReader;
class TTavrFileWriter;
class TTavrProgres;
class TTavrTimeMessageForm;
class TTimerClock;
struct QMetaObject;
struct TTraceReceiver;

// Shows a picture file, or the picture in Blob when one is given, in the
// picture viewer; the form framework installs it.
using TShowPictureViewer = std::function<void(const QString& FileName, const QString& Caption, const TBlobField* Blob)>;
// Shows a menu as a modal grid of large touch buttons at a screen point and
// runs the chosen item; the input controls install it.
using TTouchMenuExecutor = std::function<void(const QPoint& ScreenPos, QMenu* Menu)>;
// Makes a framework button of a kind (its picture, caption and modal result)
// on Parent, in the glass look when Glass is set; the look layer installs it.
using TKindButtonMaker = std::function<QPushButton*(QWidget* Parent, int Kind, bool Glass)>;
// The translator of Oracle SQL into PostgreSQL; the translator tool installs
// it. It returns false when the translation failed.
using TOracleToPostgresTranslator = std::function<bool(const QString& Sql, QString& Result)>;

// The theme's colour of a surface, and a text colour that reads on a
// background (4.5:1, in every theme); the look layer installs them for the
// core's own dialogs.
struct TThemeColors {
    std::function<TColor(TColor Color)> Surface;
    std::function<TColor(TColor Fore, TColor Back)> Text;
    // The Light theme is in force: the message dialog takes its light colours.
    std::function<bool()> Light;
};

// How a toast looks (TavrTimeMessage.h): its text, the picture of its face
// and its colours. The look layer follows the theme through CoreState.ToastLook.
struct TToastLook {
    QString Text;
    QImage Picture;
    TColor Back = 0x00FFFFFF;
    TColor Fore = 0x00000000;
    TColor Frame = 0x00D7D7D7;
};
using TToastLookHook = std::function<void(int Face, TToastLook& Look)>;

// Answers the user asked not to be asked again, until the program ends:
// key (compared without regard to case) -> modal result.
class TRememberedAnswers {
public:
    bool Find(const QString& key, int& result) const;
    void Add(const QString& key, int result);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }

private:
    QMap<QString, int> FItems;
};

// Count, total and maximum of one measuring point of the profiler
// (TavrPerf.h), in counter ticks.
struct TPerfRec {
    qint64 Count = 0;
    qint64 Ticks = 0;
    qint64 Max = 0;
};

struct TCoreState {
    // Switches and plain settings (CoreSwitches.h).
    TCoreSwitches Switches;

    // The trace window (TavrHolder.h).
    std::unique_ptr<TTraceReceiver> TraceReceiver;
    // Handler for double clicks on the flag lines (TOnDblClickKMemo).
    std::function<void(const QString&)> KMemoDblClickHandler;
    std::function<QDateTime()> HolderClock = [] { return QDateTime::currentDateTime(); };
    // The window, made on first use, and its stopwatch: the start, the last
    // step and the last SQL statement.
    QPointer<TMsgHolder> HolderWindow;
    QTime CronoStart, CronoLastStep, LastSqlTime;
    // The tables and procedures made with the application as owner, which
    // gives them no parent, in the order they were made
    // (TavrListedComponent.h): the window's component list shows them.
    QList<QPointer<QObject>> ApplicationComponents;

    // The per-user store (TavrPersistent.h): its path, the classes of its
    // reader and writer (none: the XML ones) and the reader and writer, made
    // on first use.
    QString PersistencePath;
    const QMetaObject* PersistenceReaderClass = nullptr;
    const QMetaObject* PersistenceWriterClass = nullptr;
    std::unique_ptr<TTavrFileReader> PersistenceReader;
    std::unique_ptr<TTavrFileWriter> PersistenceWriter;

    // The core's own windows while they exist: the progress window
    // (TavrProgres.h), the toast shown (TavrTimeMessage.h), and the open and
    // save dialogs, made on first use and kept for the run (WinOpenDlg.h).
    QPointer<TTavrProgres> ProgressWindow;
    // The waits for a server under way (TavrServerWait.h): while one lasts,
    // no timer of the program opens a window over the one that waits.
    int ServerWaits = 0;
    QPointer<TTavrTimeMessageForm> CurrentToast;
    QPointer<QFileDialog> OpenDialog, SaveDialog;
    // The program's current folder when one was set (CurrentFolder.h).
    QString CurrentFolderOverride;

    // The message dialog (TavrMultiLangDlg.h).
    std::array<QString, 5> DlgTitles;
    // The framework catalogue the titles come from (TexteCtrl32.h), loaded on first use.
    std::unique_ptr<TmlCatalogue> Ctrl32Catalogue;
    std::array<int, 12> DlgButtonKinds = {13, 14, 9, 10, 16, 17, 18, 19, 55, 54, 11, 15};
    TRememberedAnswers RememberedAnswers;
    QStringList NeverRememberedTexts = {QStringLiteral("Ai modificat setarile. Le salvezi?"),
                                        QStringLiteral("Salvezi totusi?")};

    // The busy cursors: the hour-glass of long work and the SQL one.
    Qt::CursorShape HourGlassCursor = Qt::WaitCursor;
    // The hour-glass is a state, not a stack: showing it twice and restoring
    // once gives the default cursor back (ShowHourGlass, RestoreCursor, and
    // the wait indicator's HideClock).
    bool HourGlassShown = false;
    Qt::CursorShape SQLWaitCursor = Qt::BusyCursor;
    // Made by the main window in test mode (sorted, without duplicates): the
    // navigator lines of the test scripts, and the forms whose skeleton is
    // written (TavrRecorder.h). Null otherwise.
    std::unique_ptr<QStringList> TestScriptForms, TestScriptLines;
    // The profiler (TavrPerf.h): its points since the window started, and
    // the poller of its keys.
    QHash<QString, TPerfRec> PerfPoints;
    qint64 PerfWindowStart = 0;
    QPointer<TPerfPoller> PerfPoller;
    std::unique_ptr<TCstParsingTokens> CstParsingTokens;

    // The clock of the framework's timers (TimerClock.h); none: Qt's timers.
    std::shared_ptr<TTimerClock> TimerClock;

    // Hooks of the layers above.
    TShowPictureViewer ShowPictureViewer;
    TTouchMenuExecutor TouchMenuExecutor;
    TOracleToPostgresTranslator OracleToPostgresTranslator;
    TToastLookHook ToastLook;
    TKindButtonMaker MakeKindButton;
    TThemeColors ThemeColors;
    // The title form's bar and moving, lent to the message dialog and the
    // trace window by the form framework. MoveByStrip: dragging Strip moves
    // Window (unset: the window moves it by hand). MakeTitleBar: the drawn
    // title bar with its close button on a window that gives up the system
    // frame; the window lays it out (unset: nullptr, the system frame stays).
    std::function<void(QWidget* Window, QWidget* Strip)> MoveByStrip;
    std::function<QWidget*(QWidget* Window)> MakeTitleBar;
    // A right click on the message dialog's text (TavrMessage.h): true when
    // the click is the translator's (in collect mode: the message's
    // catalogue opens and the dialog stays); unset or false, the click
    // copies the message and presses the default button.
    std::function<bool(const QString& Text)> TranslateMessage;
    // The input boxes' parts (TavrInputBox.h). MakeDialogTitleBar: the
    // drawn bar in the current module's design, laid out by the dialog
    // (unset: a plain dark strip). MakeInputLabel and MakeInputEdit: the
    // prompt and the edit as the framework's active label and edit, the
    // edit tied to the label, whose colour LabelColor is while the edit has
    // the focus (unset: a plain label and edit).
    std::function<QWidget*(QWidget* Window, const QString& Caption)> MakeDialogTitleBar;
    std::function<QLabel*(QWidget* Parent)> MakeInputLabel;
    std::function<QLineEdit*(QWidget* Parent, QLabel* Label, TColor LabelColor)> MakeInputEdit;

    // Every value as before start-up; objects the state owns are freed,
    // the windows it holds closed.
    void Reset();
};

extern TCoreState CoreState;
