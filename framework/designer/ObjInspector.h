#pragma once
// TFrmObjInspector: the run-time form designer's object inspector, a
// stay-on-top window beside the designed form. Its page "Controale" shows
// the current control's design properties as rows of a property list and
// edits each with a suitable editor, writing every change to the control,
// itself or through its events to the design surface; its page "Actiuni
// asociate" edits the designed document's associated actions.
//
// The inspector is given the controls as typed objects; the values it
// reports to the design surface travel as arguments of its events.
#include "framework/designer/InspectorBindings.h"
#include "framework/designer/InspectorTools.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QLineEdit;
class TDesignForm;
class TDesignPickers;
class QPushButton;
class TInspectorActions;
class TInspectorItem;
class TMemTable;
class TTavrTabCtrl32;
class TTavrTabSheet;
class TTeeInspector;
class TTavrNiceSpeedButton;

// The design columns whose rows are check boxes or may be reported as such.
inline constexpr int BooleanSelectorColumns[] = {15, 8, 14, 26, 9, 29};

class TFrmObjInspector : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmObjInspector(QWidget* AOwner = nullptr);
    ~TFrmObjInspector() override;

    // --- what the design surface calls ---
    // C becomes the current control: its class is shown, the control
    // registry moves to its row, and the rows are rebuilt.
    void InspectObj(QWidget* C);
    void DoInspect();
    // The geometry rows follow C after the surface moved or sized it.
    void SincronInspect(QWidget* C);
    void SetDesignFrm(QWidget* Sender);
    // Selects the parent of the current control (the tab control for a
    // page); nothing while the surface itself is current.
    void SelectParent();
    void ClearObj();

    // --- the property list ---
    // The mouse was released over the list at X (the list's viewport).
    void RowMouseUp(int X);
    void TextRowChange(TInspectorItem* Row);
    void NumberRowChange(TInspectorItem* Row);
    void BooleanRowChange(TInspectorItem* Row);
    void ColorRowChange(TInspectorItem* Row);
    void AlignRowChange(TInspectorItem* Row);
    // The controls an edit goes to: the current one in single-select mode,
    // every selected one in multi-select mode.
    QList<QWidget*> Targets() const;
    // The selected controls that still exist, in selection order.
    QList<QWidget*> Selected() const;
    // The operator edited Column of Controls, or Change moves or sizes
    // them: the design surface saves what was edited, whatever its value.
    void Touched(const QList<QWidget*>& Controls, int Column);
    void Placing(const QList<QWidget*>& Controls, const std::function<void()>& Change);

    // --- fields ---
    bool InModify = false;
    bool Salvat = false;
    bool SkipChanges = false;
    QPointer<QWidget> CurrentControl;
    QList<QPointer<QWidget>> SelectedList;
    QPointer<QWidget> DesignForm;
    // The design surface's control registry (Control, ControlName, Custom,
    // Visible, Parent, ParentName), shown in the control list.
    TMemTable* ControlsTbl = nullptr;
    void SetControlsTbl(TMemTable* Table);
    TInspectorBindings Bindings{*this};
    // The design surface that made the inspector, or none.
    QPointer<TDesignForm> Surface;
    // One record with the memo field "Buf": the lists the text dialog edits.
    std::unique_ptr<TMemTable> BufferTbl;
    // The pickers over the designed form, when a design surface made the inspector.
    std::unique_ptr<TDesignPickers> Pickers;
    TInspectorTools Tools{*this};

    // Events towards the design surface: a check row of a design column
    // changed, a colour or an alignment was chosen, and the selection is to
    // be redrawn after an alignment.
    std::function<void(QWidget* C, int Column, bool Checked)> OnBooleanSelector;
    std::function<void(QWidget* C, TColor Color)> OnColorSelector;
    std::function<void(QWidget* C, TAlign Align)> OnAlignSelector;
    std::function<void(QWidget* C)> OnMoveSelector;
    // The design surface's selection: select a control, hide or show its grips.
    std::function<void(QWidget* C)> SetObjSelected;
    std::function<void(QWidget* C, bool On)> SwitchSelected;
    // The design surface's selection mode; unset, the inspector keeps the
    // selection itself.
    std::function<void(bool Single)> SetSelectMode;

    // Rows of the last rebuild, or nullptr.
    TInspectorItem *iLeft = nullptr, *iTop = nullptr, *iWidth = nullptr, *iHeight = nullptr;
    TInspectorItem *iLookupSource = nullptr, *iDataSource = nullptr, *IField = nullptr, *ILookupField = nullptr,
                   *ILookupDisplay = nullptr, *IParentColor = nullptr;

    // --- components ---
    TTavrTabCtrl32* Tab = nullptr;
    TTavrTabSheet *PObj = nullptr, *PActionSheet = nullptr;
    TInspectorActions* PAction = nullptr;
    TPanel* PBott = nullptr;
    QLineEdit* Clasa = nullptr;
    // The anchor the row editors open beside.
    QPushButton* BVozive = nullptr;
    TTeeInspector* ObjectInspector = nullptr;
    // Down: invisible controls are shown, and the Visible row is left out.
    TTavrNiceSpeedButton* BInvisible = nullptr;
    // The design surface's document type (0: no associated actions).
    std::function<int()> TipDoc;

    // The least height a show leaves the inspector, wherever it stands.
    static constexpr int MinShowHeight = 320;

    // The height of the control list is kept per form.
    void WriteChild() override;
    void ReadChild() override;
    // Ctrl and Shift with the arrows move and size the selection.
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void DoShow() override;

private:
    void BuildPages();
    void AddRows(QWidget* R, bool DesignerCreated);
    // A name typed for the current control is an identifier that no other
    // component of the surface has; otherwise the operator is told why and
    // false is returned.
    bool NameAllowed(const QString& Name);
    void EditRow(TInspectorItem* Row);
    // Items and Values: the text dialog over BufferTbl, one line an item.
    void EditListRow(TInspectorItem* Row);
    void KindRowSetItemIndex(TInspectorItem* Row, int Index);
    void ApplyGeometry(const QString& Caption, int Value);
    void TabChanged();
    // The property list's header, buttons and check boxes in the theme's colours.
    void ThemePropertyList();
    int FLastPage = 0;
};
