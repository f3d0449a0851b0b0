#pragma once
// Buttons bound to a data source: enabled exactly while its dataset edits or
// inserts (Save, Cancel), or with InvertDSState exactly while it does not
// (Add, Edit, Delete). One class per button family.
#include "framework/core/ControlRoles.h"
#include "framework/data/TavrDBDataLink.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/dataset/DataSource.h"

#include <functional>
#include <memory>

// A click while the owner form plays back a guided entry colours the
// guided-entry panel around the family's own click; elsewhere it is just
// that click. EndsGreen: the button ends in the panel's highlight colour and
// hands the focus to the panel's Next button (all but the plain button).
void ClickInPlayback(QWidget* Button, bool EndsGreen, const std::function<void()>& FamilyClick);

// The data link and the inversion every family shares. As a base after the
// button it goes first when the button is destroyed.
class TTavrDBButtonState : public ITavrDataButton {
public:
    explicit TTavrDBButtonState(QWidget* Button);
    TTavrDBButtonState(const TTavrDBButtonState&) = delete;
    TTavrDBButtonState& operator=(const TTavrDBButtonState&) = delete;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink->SetDataSource(Value); }
    bool InvertDSState() const { return FInvertDSState; }
    // Takes effect at the dataset's next state change.
    void SetInvertDSState(bool Value);

private:
    std::unique_ptr<TTavrDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

class TTavrDBNiceButton : public TTavrNiceButton, public TTavrDBButtonState {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TTavrDBNiceButton(QWidget* AOwner = nullptr);
    void Click() override;
};

// A colour button (the user may change its colour) with its own prefix.
class TTavrDBTouchButton : public TTavrTouchButton, public TTavrDBButtonState {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TTavrDBTouchButton(QWidget* AOwner = nullptr);
    void Click() override;
};

// A colour button.
class TTavrDBGlassButton : public TTavrGlassButton, public TTavrDBButtonState {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TTavrDBGlassButton(QWidget* AOwner = nullptr);
    void Click() override;
};

class TTavrDBButton : public TTavrButton, public TTavrDBButtonState {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TTavrDBButton(QWidget* AOwner = nullptr);
    void Click() override;
};
