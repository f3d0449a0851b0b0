#pragma once
// ITavrMenuTreeHolder: the module menu tree a main window docks at its left
// while its menu button is up. The tree holder lives in the search layer,
// which installs FormsState.MakeMenuTreeHolder; without it the menu button
// docks nothing.
#include "platform/Colors.h"

#include <Qt>
#include <functional>

class QTreeWidget;
class QWidget;

// The tree's nodes keep the action they run under this role.
inline constexpr int MenuActionRole = Qt::UserRole + 1;

class ITavrMenuTreeHolder {
public:
    virtual ~ITavrMenuTreeHolder() = default;
    // The holder's form; its owner frees it.
    virtual QWidget* HolderForm() = 0;
    virtual QWidget* TreePanel() = 0;
    virtual QTreeWidget* Tree() = 0;
    // Builds the tree and moves its panels onto Parent.
    virtual void Dock(QWidget* Parent) = 0;
    // Gives the panels back to the holder.
    virtual void Undock() = 0;
    virtual void LoadTree(int ModuleID, bool Liste) = 0;
    // Nothing for an empty tree (the stored state stays).
    virtual void SaveTree(int ModuleID, bool Liste) = 0;
    // The holder's colour, its panels' and its splitter's.
    virtual void SetBackColor(TColor Color) = 0;
};

// Makes a tree holder owned by Owner whose tree MakeTree fills.
using TMenuTreeHolderMaker =
    std::function<ITavrMenuTreeHolder*(QWidget* Owner, std::function<void(QTreeWidget* Tree)> MakeTree)>;
