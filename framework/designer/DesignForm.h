#pragma once
// TDesignForm, the design surface: a second form that mirrors the
// designable controls of a live data edit form with controls of the same
// kinds, lets the operator select, move, size, recolour and add controls,
// and on save compares the mirror with the state the form had before any
// stored design and writes the differences as the form's design files. It
// also edits the configured actions of the form's document type, kept on
// the database server. ShowDesignForm runs it modally over one form.
//
// The selection lives in Selection(); an object inspector follows its
// signals, edits the controls it names and hands the surface the values of
// alignment, colour and Boolean rows through AlignSelected, ColorSelected
// and BooleanSelected.
#include "framework/designer/DesignSelection.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class TMemTable;
class TPanel;
class TTavrDBDefNavigatorToolbar;
class TTavrDBSQLTable;
class TDesignTool;
class TTavrResizePanels;

class TDesignForm : public TTavrDBEditForm {
    Q_OBJECT
public:
    // The surface belongs to the form it designs.
    explicit TDesignForm(TTavrDBEditForm* AOwner);
    ~TDesignForm() override;

    // Binds the surface to F and builds the mirror of F's controls.
    void InitDesign(TTavrDBEditForm* F);
    // Mirrors Sursa's designable children (a container of the designed
    // form) into Dest (a container of the surface), recursively.
    void DoPanels(QWidget* Sursa, QWidget* Dest);
    // The control of the designed form a mirror stands for; nullptr for a
    // control added on the surface, or when the designed control died.
    QWidget* SourceOf(const QWidget* Mirror) const;

    TDesignSelection* Selection() const { return FSelection; }

    // --- design rows and saving ---
    // Fills OrigDesignTbl with the baseline (the form without any stored
    // design), or DesignTbl with the current state of every mirror control.
    void CaptureDesignRows(bool Baseline);
    // Captures and reduces the design, writes the form's design files, then
    // stores the configured actions. A failure of the actions leaves the
    // design written and raises with a message that says so.
    void BSaveClick();
    // Closes the surface, with the reload hint when the design was saved.
    void Close1Click();

    // --- selection and the inspector's values ---
    // The mouse press of the surface and of every control on it.
    void MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // Selects Item according to the mode.
    void SetObjSelected(QWidget* Item);
    // Grips off, then on (after the inspector moved or sized Sender).
    void RedrawSelected(QWidget* Sender);
    void AlignSelected(QWidget* Sender, TAlign Value);
    void ColorSelected(QWidget* Sender, TColor Value);
    // Column: the design column of a Boolean row (8, 9, 14, 15 or 29).
    void BooleanSelected(QWidget* Sender, int Column, bool Value);
    // Selects the children of Parinte that the band touches; Mess: tell how
    // many were selected.
    void SelectItems(QWidget* Parinte, int aL, int aT, int aW, int aH, bool Mess);
    // The parent of the current control is selected (a tab control for its
    // sheet); nothing while the surface is current.
    void SelectParent();
    // Adds Delta to Top (What 0), Left (1), Height (2) or Width (3) of every
    // target, grips following.
    void MoveSelected(int What, int Delta);
    // C shown when IsVisible or while hidden controls are shown; its mark
    // says that the end user will not see it.
    void ResolveInvisible(QWidget* C, bool IsVisible);
    // Registers a control made on the surface and selects it.
    void AddNewControl(QWidget* C);

    // --- popup-menu commands ---
    void SelectAll1Click();
    void Selectoverboard1Click();
    void Sigleselect1Click();
    void Multiselect1Click();

    // A rubber band being drawn (on the surface or a painted panel) goes,
    // selecting nothing.
    void CancelBand();
    // Creates the armed kind (DesignDropKind) on Parinte at (X, Y); kind 255
    // offers the fields of the form's master table.
    void DropNewObject(QWidget* Parinte, int X, int Y);

    // The step of moves and sizes by keys (the inspector's choice; 5
    // without one), and the keys the surface leaves to the inspector
    // (setting Key to 0 swallows it).
    std::function<int()> IncrementStep;
    std::function<void(QKeyEvent* Event, int& Key)> InspectorKeyDown;

    QPointer<TTavrDBEditForm> SourceFrm;
    QPointer<TTavrDBDefNavigatorToolbar> Navigator;
    bool IsEditorExtensii = false;
    bool IsTVPosXFrm = false;
    // The design was saved while the surface was open.
    bool Modificat = false;
    // Saved, or objects were added, since the surface was shown.
    bool Salvat = false;
    int IndexAction = 0;
    int TipDoc = 0;
    std::unique_ptr<TTavrDBSQLTable> TblActions;
    // The object inspector beside the surface, while it is open.
    std::unique_ptr<QWidget> Inspector;
    TPanel* Clipbrd = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void DoShow() override;
    void LayoutClient(QRect Client) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Sets the hint in the title bar's width: a smaller face first, then
    // without its last tips.
    void FitInfo();
    void MakePopupMenu();
    void FetchActions();
    void StoreActions();
    void CaptureChildren(TDesignTool& Tool, QWidget* Container, const QString& Path);
    // Columns the stored design set and the operator left alone since the
    // surface opened take the stored values again.
    void KeepStoredWhereUntouched();
    // The rows of DesignTbl that differ from the baseline, with their masks.
    void ReduceToChanges();
    // False when a file could not be written (reported once).
    bool WriteDesignFiles();
    // The control of the surface an input event reached (the surface, a
    // mirror or a control added on it), nullptr for the title bar, the
    // markers and other windows.
    QWidget* DesignTarget(QObject* Watched) const;
    bool MousePress(QWidget* Target, QWidget* Receiver, QMouseEvent* Event);
    bool MouseMove(QMouseEvent* Event);
    bool MouseRelease(QWidget* Target, QMouseEvent* Event);
    void SurfaceKeyDown(QKeyEvent* Event, int& Key);
    // One control of Kind made on Target (a tab control's active page) at
    // (X, Y), selected; nullptr when the kind cannot go there.
    QWidget* DropOne(TDesignTool& Tool, int Kind, QWidget* Target, int X, int Y);
    // The controls of the master table's fields the operator picks.
    void AddFieldControls(TDesignTool& Tool, QWidget* Target, int X, int Y);
    // A dropped control takes a name made from a field (unique on the
    // surface), also in the control registry; an invalid name raises.
    void NameDropped(QWidget* Control, const QString& Name);
    void InstallDesignerHooks(bool On);
    // Runs Change on the designed colours (the theme's taken back), then
    // themes the surface again, controls made by Change included: the
    // operator sees the colours as the themed form will show them, and the
    // design keeps the colours it was given.
    void Unthemed(const std::function<void()>& Change);

    TDesignSelection* FSelection = nullptr;
    QHash<const QWidget*, QPointer<QWidget>> FSources;
    // For each control the stored design changed (key: lower-case name and
    // kind): the row the surface showed when it opened, the stored row, and
    // the mask of the columns the design applied.
    struct TOpenedRow {
        QVariantList Opened, Stored;
        int Mask = 0;
    };
    QHash<QString, TOpenedRow> FOpened;
    // The rubber band in progress, and the container it is drawn on (the
    // surface when none).
    std::unique_ptr<TTavrResizePanels> FResizeCursor;
    QPointer<QWidget> FBandOn;
    // Where a press went that a control took itself (a tab control), and
    // the widget it went to.
    std::optional<QPoint> FPassedPress;
    QPointer<QWidget> FPassedBy;
    bool InMouseSelect = false;
    bool InResize = false;
    bool FDblClick = false;
    // A drag of the current control with the mouse: the edges it moves.
    struct TDrag {
        QPointer<QWidget> Control;
        int Zone = 0;
        QPoint Start;
        QRect From;
    } FDrag;
    // The hint as a whole, and as last fitted in the title bar.
    QString InfoWhole;
    QString InfoFitted;
};

// Runs the designer modally over AForm; nothing while one runs.
void ShowDesignForm(TTavrDBEditForm* AForm);
