#pragma once
// The tools of the inspector's page "Controale" around its property list:
// the top bar (single and multi select, show invisible, snapping the window
// to a screen edge), the palette of new objects, the control list over the
// design surface's control registry, and the layout panel (move and size by
// a step, line up, space equally). Keys of the inspector and of the design
// surface move and size the selection with Ctrl and Shift.
#include <QList>
#include <QString>
#include <array>
#include <functional>

class QWidget;
class TDataSource;
class TFrmObjInspector;
class TInspectorSplitter;
class TPanel;
class TTavrDBGrid;
class TTavrGlassButton;
class TTavrStringGrid;
class TTavrNiceSpeedButton;
class TMemTable;
class TTavrCustomRadioGroup;

// The palette's buttons: caption, design kind, palette colour index.
struct TPaletteEntry {
    const char* Caption;
    int Kind;
};
extern const std::array<TPaletteEntry, 12> NewObjectPalette;

class TInspectorTools {
public:
    explicit TInspectorTools(TFrmObjInspector& Inspector);

    // Builds the top bar on Top and the palette on Body; the control list
    // goes above the property list, the layout panel below it.
    void Build(QWidget* Top, QWidget* Body);
    // At every show: the layout panel is shown, "Design" is offered to the
    // users with that right, and the lists take their width.
    void FormShow();
    void BuildList(QWidget* Body);
    void BuildLayoutPanel(QWidget* Body);
    // The control list shows the design surface's control registry.
    void SetControls(TMemTable* ControlsTbl);
    void ClearListFilters();
    // The control list and the actions grid take their width again.
    void PObiecteResize();

    bool SwitchToSingleSelect();
    bool SwitchToMultiSelect();
    void BSingleClick();
    void BInvisibleClick();
    // Shows or hides C in the design as the show-invisible switch allows.
    void ResolveInvisible(QWidget* C, bool IsVisible);
    // Registers a control the design surface dropped and selects it.
    void AddNewControl(QWidget* C);
    // The control of the registry's current row (nullptr when it is gone).
    QWidget* RowControl() const;
    // Shows the pages C lies on, then selects it.
    void SelectIntoView(QWidget* C);
    // The edit buttons of the control list: select, show or hide.
    void GridEditButtonClick();
    void ToggleVisible(QWidget* C);
    // Moves the selected controls the design made on the registry row's
    // parent to a painted panel the operator picks.
    void ChangeParent();

    // Removes W and what the design made on it; a container that still
    // holds controls the form had stays. True when W was removed.
    bool DropAllChildren(QWidget* W);
    // The Delete key: the selected controls the design made, after the
    // operator confirmed each, with the tab choice for tab controls.
    // Answers whether the key was used.
    bool DeleteSelected(QWidget* Sender);

    // A palette button: the next click on the design surface creates its
    // kind (single-select mode only).
    void B1Click(int Kind);
    // The surface's save, its close, and adding controls of the master
    // table's fields, each with invisible controls hidden meanwhile.
    void BSaveClick();
    void BCloseClick();
    void BAddObjClick();
    // "Design": the main window hands the designed form to the users.
    void TavrGlassButton1Click();

    int IncrementStep() const;
    void MoveSelected(int What, int Delta);
    void BStClick(int Tag);
    void SpaceClick(bool Horizontal);
    void ToEdgeClick(bool Left);
    // Ctrl/Shift with an arrow moves or sizes; F3 is swallowed. Answers
    // whether the key was used.
    bool KeyDown(int Key, Qt::KeyboardModifiers Shift);

    TTavrNiceSpeedButton *BInvisible = nullptr, *BSingle = nullptr, *BMulti = nullptr;
    TTavrGlassButton *ToLeft = nullptr, *ToRight = nullptr, *BExt = nullptr, *BAddObj = nullptr, *BSave = nullptr,
                     *TavrGlassButton1 = nullptr, *BClose = nullptr;
    // The strip labelled "NewObjects" over the palette.
    TPanel *Panel9 = nullptr, *PNewObj = nullptr;
    std::array<TTavrGlassButton*, 12> Palette{};
    // The palette's pastel captions on its dark strip, also under a theme,
    // which would lighten the strip and darken the captions.
    void KeepPaletteColours();
    TPanel* PObiecte = nullptr;
    TInspectorSplitter* Splitter = nullptr;
    // The control list's filter row, over the list.
    TTavrStringGrid* GFilter = nullptr;
    TTavrDBGrid* Grid = nullptr;
    TDataSource* DsSelect = nullptr;
    TPanel* EditCtrlPanel = nullptr;
    TTavrCustomRadioGroup* eWidth = nullptr;
    TPanel* PAll = nullptr;

private:
    QList<QWidget*> Moving() const;
    // Runs Work with invisible controls hidden, then as they were.
    void WithoutInvisible(const std::function<void()>& Work);
    QList<QWidget*> ChildControls(QWidget* W) const;
    // Deletes W's registry row and W; false (W stays) without a row.
    bool RemoveRow(QWidget* W);
    int AskTabDelete(QWidget* Anchor);
    TFrmObjInspector& FInsp;
};
