#pragma once
// The ready-made navigator of data edit forms: seven glass buttons (save,
// edit, exit, give up, previous, new, next) laid out from the height of the
// button face; Save lies over Exit and give-up over Edit, and the layouts of
// the navigator show one of each pair. Before a save the Save button takes
// the focus, so the control being edited writes its value first.
#include "framework/controls/TavrDBNavigatorToolBar.h"
#include "framework/core/ControlRoles.h"

class TTavrGlassButton;

class TTavrDBDefNavigatorToolbar : public TTavrDBNavigatorToolbar, public ITavrRecordNavigator {
    Q_OBJECT
public:
    // The owner is the form the toolbar stands on (its top right corner).
    explicit TTavrDBDefNavigatorToolbar(QWidget* AOwner);

    TTavrGlassButton* BtnSave() const { return FBtnSave; }
    TTavrGlassButton* BtnEdit() const { return FBtnEdit; }
    TTavrGlassButton* BtnIesire() const { return FBtnIesire; }
    TTavrGlassButton* BtnRenunt() const { return FBtnRenunt; }
    TTavrGlassButton* BtnPrev() const { return FBtnPrev; }
    TTavrGlassButton* BtnAdd() const { return FBtnAdd; }
    TTavrGlassButton* BtnNext() const { return FBtnNext; }

    // Lays the buttons out for the toolbar's height.
    void ArrangeButtons();
    void Loaded();
    void ClickMe(int Kind) override;
    // The panel's layout; then the children aligned right (added by a
    // design) keep to the height of the button block.
    void AlignControl(QWidget* Control) override;

    bool VisibleInForm = false, HiddenByUser = false, CustomAdded = false;
    QObject* Original = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

    TTavrGlassButton* FBtnSave = nullptr;
    TTavrGlassButton* FBtnEdit = nullptr;
    TTavrGlassButton* FBtnIesire = nullptr;
    TTavrGlassButton* FBtnRenunt = nullptr;
    TTavrGlassButton* FBtnPrev = nullptr;
    TTavrGlassButton* FBtnAdd = nullptr;
    TTavrGlassButton* FBtnNext = nullptr;

private:
    // Height of the two rows of large buttons with their margins.
    int FBlockHeight = 0;
    bool FAligningRight = false;
};
