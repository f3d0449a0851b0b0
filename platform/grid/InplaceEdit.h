#pragma once
// The grid's in-place editor: a line edit over the current cell with an
// optional button at its right (an ellipsis, or the arrow of a pick list
// that drops down below the cell). Keys that move between cells go to the
// grid; the grid reads and writes the text (GetEditText / SetEditText).
#include "platform/grid/Grids.h"

#include <QLineEdit>
#include <QStringList>

class QListWidget;

class TInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TCustomGrid* grid);
    ~TInplaceEdit() override;

    TCustomGrid* Grid() const { return FGrid; }
    // Keys the editor hands to its grid (moving between cells, Enter, Escape).
    static bool IsGridKey(int key);
    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value);
    // Width of the button area (0 for esSimple).
    int ButtonWidth() const { return FEditStyle == esSimple ? 0 : FButtonWidth; }
    void SetButtonWidth(int value);
    QRect ButtonRect() const;
    bool ButtonPressed() const { return FButtonPressed; }

    // The pick list's items and its window (made when first filled).
    QStringList Items;
    int DropDownRows = 7;
    QListWidget* PickList() const { return FPickList; }
    // The list filled with Items, the item of the editor's text current,
    // without showing it; it holds no items once the editor moves on.
    void FillList();
    bool ListVisible() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The text the grid writes: with an input mask its blanks stay (an empty
    // date reads "  .  .    ", as the field's mask shows it), as text() drops them.
    QString EditText() const;
    // The grid moved the editor to a cell: the text is read again.
    virtual void UpdateContents();
    virtual void DropDown();
    // Closes the list; with accept the chosen item becomes the text.
    virtual void CloseUp(bool accept);

protected:
    virtual void DoEditButtonClick();
    // The grid's keys raise when a commit fails (PassToGrid).
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hands a key to the grid as if it was pressed there.
    void PassToGrid(QKeyEvent* event);

private:
    TCustomGrid* FGrid;
    TEditStyle FEditStyle = esSimple;
    int FButtonWidth = 16;
    bool FButtonPressed = false;
    QListWidget* FPickList = nullptr;
};
