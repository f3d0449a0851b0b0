#pragma once
// TTreeHolder: the module menu of a main window as a tree of groups and
// leaves, each leaf carrying the action it runs. The main window docks the
// tree's panel into its client area (HookTreeHolder) and keeps, per module,
// the expanded groups, the selected node and the panel's width in
// "ZQEMenu" + ("Liste" | "Date") + "_" + module + ".ini" beside the
// executable (LoadTree, SaveTree).
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrMenuTreeHost.h"

#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class TToolTipFrm;
class QTreeWidget;
class QTreeWidgetItem;
class TPanel;
class TTavrGlassButton;

class TTreeHolder : public TTavrDBEditForm, public ITavrMenuTreeHolder {
    Q_OBJECT
public:
    explicit TTreeHolder(QWidget* AOwner = nullptr);
    ~TTreeHolder() override;

    // A group node (no action) or a leaf running Action, under Parent (the
    // top level for nullptr).
    static QTreeWidgetItem* AddGroup(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text);
    static QTreeWidgetItem* AddLeaf(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text, QAction* Action);
    static QAction* NodeAction(const QTreeWidgetItem* Node);

    // The host fills the tree (Sender: the tree).
    std::function<void(QObject* Sender)> OnMakeTree;
    void MakeTree();
    // The tree on its own, on top (modal while the captions are translated).
    void ShowTreeHolder(const std::function<void(QObject* Sender)>& MakeLexTree);
    // The tree's panel docked at the left of aParent.
    void HookTreeHolder(QWidget* aParent);
    // Selects the first leaf running Act (unless it is already selected).
    void FindAction(QObject* Act);
    // A leaf runs its action; a group opens or closes with all its levels.
    void RunNode(QTreeWidgetItem* Node);
    // A double click on the tree (or on its tip): the tip goes and, unless
    // the captions are being translated, a leaf runs its action.
    void MenuTreeDblClick(QTreeWidgetItem* Node);
    // The tip is hidden and what it leaves to paint is painted.
    void HideToolTip();
    // The title strip's double click: the window's opacity steps by 50 of 255.
    void CycleAlpha();
    int AlphaBlendValue() const { return FAlpha; }
    void SetAlphaBlendValue(int Value);

    // What a main window docks (ITavrMenuTreeHolder).
    QWidget* HolderForm() override { return this; }
    QWidget* TreePanel() override;
    QTreeWidget* Tree() override { return MenuTree; }
    void Dock(QWidget* Parent) override { HookTreeHolder(Parent); }
    void Undock() override;
    void LoadTree(int ModuleID, bool Liste) override;
    void SaveTree(int ModuleID, bool Liste) override;
    void SetBackColor(TColor Color) override;

    void ReadChild() override;
    void WriteChild() override;

    TPanel *PMenuTree = nullptr, *PTitlu = nullptr, *PDist = nullptr, *Split = nullptr, *PTop = nullptr,
           *PTopX = nullptr;
    TTavrGlassButton *BCollapse = nullptr, *BExpand = nullptr;
    QTreeWidget* MenuTree = nullptr;
    // The tree's tip window, owned by the form's owner (freed with the form),
    // and its label, where the host writes the tip's text.
    QPointer<TToolTipFrm> WTXT;
    QLabel* MsgLabel = nullptr;
    // The system's vertical scroll-bar width.
    int WScroll = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void Toggle(QTreeWidgetItem* Node);
    // The tree takes its panel's width and its scroll bar's.
    void FitTree();
    int FAlpha = 150;
};
