#pragma once
// Everything the form framework keeps for the whole process (see CoreState.h
// for the pattern): the current edit form, the colours of form classes, the
// writes that failed and were reported, and the hooks of the layers above.
// Reset() puts every value back as it is at start.
#include "framework/forms/TavrClock.h"
#include "framework/forms/TavrDesignHook.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "platform/Colors.h"
#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class TColumn;
class TDataSet;
class TDataSource;
class TTavrDBSearchBaseForm;

// Shows an error or information text to the user (the message dialog unless
// replaced); Error chooses the error look.
using TFormsMessage = std::function<void(const QString& Text, const QString& Caption, bool Error)>;
class ITavrCalculator;
// Makes the calculator strip of a form, owned by the form (nullptr: none).
using TCalculatorMaker = std::function<ITavrCalculator*(QWidget* Form)>;

// Values a form meant to store but could not write, by store file, then key
// and property; read back as if stored, until the program ends.
using TUnsavedRows = QMap<QString, QMap<QString, QString>>;

// The wait indicator (TavrClock.h), as whoever shows it leaves it.
class TDataSet;
class TTavrWebPane;

// Makes the web pane of the browser forms; the web layer installs it.
using TWebPaneMaker = std::function<TTavrWebPane*(QWidget* Parent)>;

// One line of the designer's choice dialog.
struct TChooseLine {
    QString Text;
    bool Checked = false;
};
// Shows the lines in the choice dialog beside AlignControl (centred for
// nullptr): the texts the user left checked, nothing when cancelled.
using TChooseLinesExecutor = std::function<std::optional<QStringList>(
    const QString& Caption, const QList<TChooseLine>& Lines, QWidget* AlignControl)>;

struct TWaitIndicatorState {
    // 0: a clock form, 1: the hour-glass cursor over the saved one.
    int Mode = 1;
    QPointer<TTavrClockForm> ClockForm;
    bool Suspended = false;
    // Mode 1: the controls the indicator disabled, with their states.
    TClockSavedControls SavedControls;
};

// What the forms ask of the data grids of the layer above; unset, the forms
// have no grids to ask.
struct TFormsGridServices {
    // Leaves configuration mode, writing the layout.
    std::function<void(QWidget* Grid)> StopConfig;
    // The name of the grid's layout file.
    std::function<QString(const QWidget* Grid)> SaveName;
    // Empties the text typed to find a row.
    std::function<void(QWidget* Grid)> ClearSearchText;
    // Points the search grid's tree and cell-drawing events at the search
    // form's events of the same names.
    std::function<void(QWidget* Grid, TTavrDBSearchBaseForm* Form)> ForwardEvents;
    // A search form's default format of a column: its DataType (1 number,
    // 2 date, 3 yes/no; 0 keeps it; with FillsIn only a column still read
    // as text takes it, one given a kind of its own keeps that) and its
    // default alignment, which a user's chosen alignment overrides; a
    // yes/no column is centred. Unset: the column takes the alignment.
    std::function<void(TColumn* Column, int DataType, TAlignment Alignment, bool FillsIn)> DefaultColumnFormat;
};

struct TFormsState {
    // The data edit form shown or activated last (cleared when it goes).
    QPointer<QWidget> CurrentEditForm;
    // Set by every data edit form's close.
    bool FormJustClosed = true;

    // Colours of form classes: designed colours already worked out, and the
    // users' colours that "DESIGN.INI" could not take, by class name.
    QHash<QString, TColor> ClassColorCache;
    QHash<QString, TColor> UnsavedClassColors;

    // Form states that could not be written, by store file.
    QMap<QString, TUnsavedRows> UnsavedFormStates;

    // Files whose write failed or which were found damaged and already
    // reported to the user: each is reported once.
    QSet<QString> ReportedFiles;

    // The time of day a form notes when it is shown.
    std::function<QTime()> Clock = [] { return QTime::currentTime(); };
    TFormsMessage Message;
    // The colour picker (the chosen colour, the initial one when cancelled)
    // and the font dialog (false when cancelled); the standard dialogs
    // unless replaced.
    std::function<TColor(TColor Initial)> PickColor;
    std::function<bool(QFont& Font)> PickFont;
    // The designer's tool that applies stored designs (none: designs are
    // loaded but not applied).
    TDesignToolMaker MakeDesignTool;
    // Runs the run-time designer over a data edit form (SwitchHideMode);
    // unset: nothing happens.
    std::function<void(TTavrDBEditForm& Form)> ShowDesigner;
    TCalculatorMaker CalculatorMaker;
    TWaitIndicatorState Wait;
    // The picture viewer shown (one at a time) and its JPEG scale index
    // (0 full size, 1 half, 2 quarter, 3 eighth).
    QPointer<QWidget> PozaViewer;
    int PozaScale = 0;
    // The notification viewer shown; the web pane maker; the maker's portal
    // (the e-invoice status page is "status_efactura.html" under it).
    QPointer<QWidget> CurrentViewer;
    TWebPaneMaker MakeWebPane;
    QString MakerPortalUrl;
    // Shows the SQL view of a document's design action over its header
    // table (the search layer's SQL-on-grid form).
    std::function<void(TDataSet* Master, int Action)> ShowDesignSQL;

    // The main window (TavrWindows.h): the keyboard shortcuts' filter of the
    // last main window made, and the switches its start-up sets.
    std::unique_ptr<QObject> MainWndKeyboardHook;
    bool DeveloperMode = false;
    // The extended list form with the focus, and Defaults.Ini [NewDesign]
    // ViewTopLevel once read (TavrDBSearchBaseForm.h).
    QPointer<QWidget> CurrentExtSearchForm;
    std::optional<bool> ViewTopLevel;
    // Form classes registered by name (TavrFormClasses.h), upper-cased.
    QHash<QString, std::function<QWidget*(QWidget* Owner)>> FormClasses;
    // A theme change asked the program to end and start again.
    bool RestartRequested = false;
    bool ThemeRestart = false;
    // The idle countdown ran out: no more idle checks, the program winds up.
    bool ShutdownMode = false;
    // The application disconnected itself: forms close without asking.
    bool ForcedShutdown = false;
    QDateTime ShutdownMoment;
    // The moment of the user's last input (the main window's input watch
    // records it) and the clock idle time is measured on.
    QDateTime LastAction;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // The idle dialog (AutoClose.h): minutes from its opening to the
    // shutdown (0: none), idle minutes before it opens, its notice, and
    // whether it is open.
    int AutoCloseMinutes = 0;
    int AutoCloseAfterMinutes = 5;
    QString AutoCloseText = QStringLiteral("ZQE... Apasa o tasta...  Click mouse...  ");
    bool AutoCloseShowing = false;
    // Makes a radio button of the main window's theme selector; the input
    // controls' layer may install its own (a plain radio button otherwise).
    std::function<QAbstractButton*(QWidget* Parent)> MakeRadioButton;
    // Changes a host program logs (person, table, field, old value, new
    // value, explanation); written out when its main window goes.
    TDataSet* ModifLogDataSet = nullptr;
    // The actions of main windows are being checked on PostgreSQL.
    bool PGTesterMode = false;
    // The main windows' docked menu tree: the holder the search layer
    // makes, the host program's code (it names the tree's state file) and
    // the menu button's state per kind (2: down, no tree; 1: tree shown),
    // which a host keeps with its options.
    TMenuTreeHolderMaker MakeMenuTreeHolder;
    int ProgramCode = 0;
    int TipMenuD = 1;
    int TipMenuL = 1;
    // Makes a data edit form's main data source (the search layer's, whose
    // data events are the form's); a plain data source otherwise.
    std::function<TDataSource*(QWidget* Form)> MakeMainSource;
    // The designer's choice dialog; without the designer nothing is chosen.
    TChooseLinesExecutor ChooseLines;
    TFormsGridServices Grids;
    // A working list in the main window takes its views' design again (the
    // search layer's; unset: no such lists).
    std::function<void(QWidget* List)> ApplyListDesign;

    // Every value as at start; objects the state owns are freed.
    void Reset();
};

extern TFormsState FormsState;
