#pragma once
// ITavrActionBoard: what a main window asks of the action board of tiles a
// host lays on it (the designer's layer makes the board). In edit mode a
// press on the window's empty area drags a selection frame, and the tiles
// inside it become selected.
#include <QPoint>

class QWidget;

class ITavrActionBoard {
public:
    virtual ~ITavrActionBoard() = default;
    // -1 locked; 0 or more: edit mode at that level.
    virtual int EditLevel() const = 0;
    // Selects exactly the tiles lying wholly inside the rectangle.
    virtual void SelectItems(int aL, int aT, int aW, int aH) = 0;
    // Makes the selection frame on Parent at At, one pixel square, shown
    // above the tiles; the caller frees it.
    virtual QWidget* NewSelectionFrame(QWidget* Parent, QPoint At) = 0;
};
