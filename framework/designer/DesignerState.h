#pragma once
// Everything the form designer keeps for the whole process (see CoreState.h
// for the pattern). Reset() puts every value back as it is at start-up.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class TDesignForm;

// The user's recent actions, as the host's preferences keep them: names,
// and list tags (0: none).
struct TRecentActions {
    std::array<QString, 11> Names;
    std::array<int, 11> Tags{};
};

// A host edition's main-form name: every main form of the edition takes it
// (and so shares one board file), except the forms named in Keep.
struct TEditionMainForm {
    QString Name;
    QStringList Keep;
};

struct TDesignerState {
    // The one choice dialog (TavrChoose.h), between InitChoose and DoneChoose.
    QPointer<QWidget> ChooseForm;

    // --- action boards (TavrABO.h) ---
    // The host's status controls, shown while a board is locked and hidden
    // in its edit mode; any may be missing.
    std::array<QPointer<QWidget>, 3> HostStatusControls;
    // The host program's edition and variant (0 or 1 in ordinary programs),
    // and its editions' main-form names.
    int HostEditionCode = 0;
    int HostVariantNumber = 0;
    QHash<int, TEditionMainForm> EditionMainForms;
    // Screen pixels per 96-dpi pixel of board files; 0: the screen's.
    double BoardScale = 0;
    // The user's recent actions; none while the host has no preferences.
    std::function<std::optional<TRecentActions>()> RecentActions;

    // --- the design surface (DesignForm.h) ---
    // The surface being shown (at most one at a time), nil otherwise.
    QPointer<TDesignForm> RunningDesignForm;
    // The design kind the next click on the surface creates: 0 none, 255
    // the controls of fields chosen from the form's master table.
    int DesignDropKind = 0;
    // Makes the object inspector of a surface at its first show; unset:
    // the surface works without one.
    std::function<std::unique_ptr<QWidget>(TDesignForm& Surface)> MakeDesignInspector;

    // The alignment, text and select-and-reorder dialogs while one is open
    // (EInputAlign.h, EditMemo.h, CSelAndMove.h).
    QPointer<QWidget> InputAlignForm, EditMemoForm, SelAndMoveForm;

    // --- designed lookups (DesignCnst.h) ---
    // The host's click and come-back handlers of designed lookups; none in
    // this program.
    std::function<void(QObject* Sender)> LookupClickHook, LookupComebackHook;

    // Every value as at start-up; the choice dialog is freed.
    void Reset();
};

extern TDesignerState DesignerState;
