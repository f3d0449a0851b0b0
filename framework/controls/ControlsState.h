#pragma once
// Everything the input controls keep for the whole process, in one place (see
// framework/core/CoreState.h for the pattern): the switches the run-time
// designer sets and the services the layers above install (translation, the
// on-screen keyboard, the find dialog, the colour picker). Unset services
// answer as outside translation mode, with a cancelled keyboard and a colour
// picker that keeps the colour. Reset() puts every value back as before
// InitControlsUnit.
#include "platform/Colors.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QWidget;
class TDataSource;
class TTavrDBModule;

// The on-screen keyboard: Title, Password (mask the text), Numeric (the
// number pad), the control it aligns to and writes into, a filter control,
// the text to edit (the typed text when accepted), the form, a mask and date
// keys. Answers the modal result: 1 when accepted.
using TAlphaKeysExecute =
    std::function<int(const QString& Title, bool Password, bool Numeric, QWidget* AlignControl, QWidget* FilterControl,
                      QString& Text, QWidget* Form, const QString& Mask, bool IsDate)>;

struct TControlsState {
    // The run-time form designer is active, and its inspector selects one
    // control at a time.
    bool DesignerActive = false;
    bool DesignerSingleSelect = false;
    // Scale factor of the main window; labels normalise their font by it.
    double MainWindowScale = 1.0;
    // The working period the program sets (dates typed without a month or
    // year take it), and the folder of notices (none: no notices are sent);
    // the input calculator rounds to the core's CalcDecimals.
    int WorkingYear = 0, WorkingMonth = 0;
    QString NoticeFolder;

    // The program's preferences object, while it exists: its module kind,
    // whose design colours the pick-lists, and its Shadows option, which the
    // on-screen keyboards switch off while they exist. Unset: no object.
    std::function<int()> PreferencesModuleKind;
    bool* PreferencesShadows = nullptr;
    // Keyboards alive, and the Shadows option before the first was made.
    int ShadowKeyboards = 0;
    bool ShadowsBeforeKeyboards = false;

    // Services of the layers above.
    TAlphaKeysExecute AlphaKeysExecute;
    // The find dialog over a tree (F4) and its repeated search (F5).
    std::function<void(QWidget* Tree, QWidget* Parent, const QString& Text)> FindTextExecuteTree;
    std::function<void(QWidget* Tree)> FindTreeNext;
    // The same over a list grid.
    std::function<void(QWidget* Grid, QWidget* Parent, const QString& Text)> FindTextExecuteGrid;
    std::function<void(QWidget* Grid)> FindGridNext;
    // The search form of a lookup list, shown beside the button on Code and
    // started by Key; it leaves the list on the chosen row and answers its
    // modal result.
    std::function<int(QWidget* Button, TDataSource* Source, QChar Key, qint64 Code)> ShowLookupSearch;
    // What a lookup reads of the data view behind its list, when the list
    // is a data connection (false otherwise): whether the view's texts come
    // from the server's decode function, its decode table (empty: none) and
    // the data module it belongs to, whether it stays closed until needed.
    struct TLookupView {
        bool DecodeFromServer = false;
        // The view's rows are read only when a search needs them.
        bool ClosedUntilNeeded = false;
        QString DecodeTable;
        TTavrDBModule* Module = nullptr;
    };
    std::function<bool(TDataSource* Source, TLookupView& View)> LookupViewInfo;

    // The on-screen keyboards made so far, kept until the end: the plain
    // pads (full, number, date, search) and the field-bound ones (number,
    // date, full).
    std::array<std::unique_ptr<QWidget>, 7> Keyboards;

    // Every value as before start-up.
    void Reset();
};

extern TControlsState ControlsState;

inline bool& DesignerActive = ControlsState.DesignerActive;
inline bool& DesignerSingleSelect = ControlsState.DesignerSingleSelect;
inline double& MainWindowScale = ControlsState.MainWindowScale;
