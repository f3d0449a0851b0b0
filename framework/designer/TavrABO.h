#pragma once
// TABO_Obj: the controller of one action board ("RozodeVuzov") on a host
// form. It owns the tiles, adds its commands to the host's design menu,
// switches the board between locked (tiles run their actions) and edit mode
// (tiles are moved, resized and selected), resolves the host's actions,
// copies and pastes tiles, and loads and saves the board (TavrABOStorage.cpp).
// A main window reaches it as its ITavrActionBoard.
#include "framework/designer/TavrGraphTools.h"
#include "framework/forms/TavrActionBoardHost.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QMenu;
class TFrmActiveBrd;
class TMemTable;

enum TABOType { aboLocal, aboOracle };
enum TValueMode { tvTop, tvLeft, tvHeight, tvWidth };

class TABO_Obj : public QObject, public ITavrActionBoard {
    Q_OBJECT
public:
    // aDesignMenu receives the board's commands above its own items.
    TABO_Obj(QWidget* aOwner, QMenu* aDesignMenu, bool WithLoad, bool aABOLocalStored);
    ~TABO_Obj() override;

    // --- ITavrActionBoard ---
    int EditLevel() const override { return FEditLevel; }
    void SelectItems(int aL, int aT, int aW, int aH) override;
    QWidget* NewSelectionFrame(QWidget* Parent, QPoint At) override;

    void SetEditLevel(int L);
    TTavrGraph* LastIcon() const { return FLastIcon; }
    void SetLastIcon(TTavrGraph* T);
    int SelectedCount() const { return FSelectedCount; }
    void SetSelectedCount(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    QString CfgName() const { return FCfgName; }
    void SetCfgName(const QString& V);

    void ShowDesignItems(bool Visible);
    // The action the host knows by aName (a tag as text when actions go by
    // tag; aTag then receives it); nullptr when the owner is no main window.
    virtual QAction* GetActionByText(int& aTag, const QString& aName);
    // Entry i (0 to 10) of the user's recent actions, "?" when none.
    QString Optiune(int i) const;

    void Selecteazatoate();
    void ReflectDims(int Dx, int Dy, int Dw, int Dh);
    void ResetResize();
    void ReflectState();
    void ModifyValue(TValueMode What, int Value);
    void RunInspector();
    void OnClickItem(QObject* Sender);
    void DoOnSetAction(QObject* Sender);
    void SetActionToPlan(QObject* Sender);
    void PopupActionPlanPopup();
    void ReloadActions();
    void ADDNODEXECUTE();
    void DelNodExecute();
    void EditLevelDEXECUTE();
    void ConfigurarenoduriRozodeVuzovselectate();
    void ShowCollExecute();
    void CopyIcons();
    void PasteIcons();
    void ClearIcons();
    // A tile is going: it leaves the list, the selection count and the
    // current tile.
    void TileGone(TTavrGraph* Tile);
    // The tile inspector once made (owned by the owner form), and while it
    // exists and is visible.
    TFrmActiveBrd* Inspector() const;
    TFrmActiveBrd* VisibleInspector() const;
    void CloseInspector();

    // --- storage ---
    // Screen pixels per 96-dpi pixel of the board files.
    double Scale() const;
    // A new, empty, open board table; the caller frees it.
    static std::unique_ptr<TMemTable> CreateAboStruct();
    void LoadIcons(TABOType Tip, const QString& IName, bool AllIcons);
    void SaveIcons(TABOType Tip, const QString& IName, bool AllIcons);
    void LoadFile(const QString& aName);
    void LoadRozodeVuzovExecute();
    void SaveRozodeVuzovExecute();
    void SaveCurrentPlan();
    // The board key: the owner's module kind, plus 8 x the host's variant
    // above 1.
    int BoardKey() const;

    // The menu of actions a tile can take; no widget owns it.
    std::unique_ptr<QMenu> Popup;
    int MaxActionIndex = 0, MinActionIndex = 0;
    int Width = 250, Height = 60;
    TColor LastColor = 0x0094AD65;
    std::unique_ptr<QFont> LastFont;
    TColor LastFontColor = clWindowText;
    bool LastIS3D = true;
    bool TxtShadow = true;
    int LastShape = tsRoundRect;
    QList<TTavrGraph*> IconsColl;
    QPointer<QWidget> Owner;
    int Changes = 0;
    bool ActionByTag = false;
    bool ToateSelectate = false;
    QPointer<QAction> EditItem, SelectItem;
    std::array<QPointer<QAction>, 10> MyMenuItem;
    QString LocalName;
    bool ABOLocalStored = false;
    bool Disabled = false;

private:
    // Builds tiles from a board table: the whole board or an added group.
    void BuildTiles(TMemTable& Table, bool AllIcons, QSize Area, int& ShiftX, int& ShiftY);
    bool LoadFromDatabase(bool AllIcons, QSize Area, int& ShiftX, int& ShiftY);
    void SaveToDatabase(TMemTable& Table);
    void RememberCfgName();
    // A tile made by the board, laid on the owner.
    TTavrGraph* NewTile();
    void MenuItem(QMenu* Menu, const QString& Caption, void (TABO_Obj::*Handler)(), int Slot);

    QPointer<TFrmActiveBrd> FrmActiveBrd;
    TTavrGraph* FLastIcon = nullptr;
    QString FCfgName;
    bool FEnabled = true;
    int FEditLevel = -1;
    int FSelectedCount = 0;
};
