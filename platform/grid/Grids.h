#pragma once
// TCustomGrid: the platform's grid of cells on a scroll area. Fixed rows and
// columns stay in place, the others scroll by whole cells; LeftCol and
// TopRow are the first scrolled cells shown. Only the visible cells are
// painted, each through the virtual DrawCell. An in-place editor (a line
// edit) opens over the current cell when goEditing allows it.
#include "platform/Colors.h"

#include <QAbstractScrollArea>
#include <QFlags>
#include <QFont>
#include <QVector>

class TInplaceEdit;
class QPainter;

enum TGridOption {
    goFixedVertLine = 0x1, goFixedHorzLine = 0x2, goVertLine = 0x4, goHorzLine = 0x8,
    goRangeSelect = 0x10, goDrawFocusSelected = 0x20, goRowSizing = 0x40, goColSizing = 0x80,
    goRowMoving = 0x100, goColMoving = 0x200, goEditing = 0x400, goTabs = 0x800,
    goRowSelect = 0x1000, goAlwaysShowEditor = 0x2000, goThumbTracking = 0x4000
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// How the in-place editor offers values: typing only, a button, a pick list.
enum TEditStyle { esSimple, esEllipsis, esPickList };

struct TGridCoord {
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord&) const = default;
};

class TCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
    // Published, so that designs and the theme reach them by name.
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int FixedColor READ FixedColor WRITE SetFixedColor)
public:
    explicit TCustomGrid(QWidget* parent = nullptr);
    ~TCustomGrid() override;

    int ColCount() const { return int(FColWidths.size()); }
    void SetColCount(int value);
    int RowCount() const { return int(FRowHeights.size()); }
    void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const { return FColWidths.value(col, 0); }
    void SetColWidths(int col, int width);
    int RowHeights(int row) const { return FRowHeights.value(row, 0); }
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);
    TGridOptions GridOptions() const { return FGridOptions; }
    void SetGridOptions(TGridOptions value);

    // The current cell.
    int Col() const { return FCurrent.X; }
    void SetCol(int value) { FocusCell(value, FCurrent.Y); }
    int Row() const { return FCurrent.Y; }
    void SetRow(int value) { FocusCell(FCurrent.X, value); }
    // First scrolled column and row shown.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int value) { MoveTopLeft(value, FTopLeft.Y); }
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int value) { MoveTopLeft(FTopLeft.X, value); }
    // Scrolled columns and rows that fit whole in the window.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    // Colour of the lines between cells.
    TColor GridLineColor = clBtnShadow;

    // The cell's rectangle in the viewport; empty when it is not shown.
    QRect CellRect(int col, int row) const;
    // The cell at a viewport point; {-1, -1} outside every cell.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();

    // Moves a column with its width (columns after it shift).
    void MoveColumn(int fromIndex, int toIndex);

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    // Opens, places and fills the editor when CanEditShow allows it.
    void ShowEditor();
    void HideEditor();
    // Puts the editor's text back through SetEditText.
    void UpdateText();

protected:
    virtual void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state);
    // Paints every visible cell; a descendant may paint more around it.
    virtual void Paint(QPainter& canvas);
    virtual bool SelectCell(int col, int row);
    virtual void TopLeftChanged() {}
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    virtual void SizeChanged(int oldColCount, int oldRowCount) {}
    virtual void ColumnMoved(int fromIndex, int toIndex) {}
    // Scroll bars: the base maps them to LeftCol and TopRow.
    virtual void UpdateScrollBars();
    virtual void VerticalScrolled(int action);

    // The in-place editor.
    virtual bool CanEditShow() const;
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual TEditStyle GetEditStyle(int col, int row);
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanEditModify() { return true; }
    // The user changed the editor's text.
    virtual void EditChanged() {}
    // The editor was placed on a cell and filled: it may take the cell's look.
    virtual void EditorShown(TInplaceEdit*) {}

    // Makes a cell current: SelectCell may refuse; scrolls it into view.
    void FocusCell(int col, int row);
    void MoveTopLeft(int left, int top);
    // Scrolled columns that fit whole when the first one is left.
    int FitColumns(int left) const;
    void ClampView();
    void InvalidateEditor();
    // Moves the current cell to a column without asking SelectCell.
    void SetCurrent(int col, int row);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override {}
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    // The cell editor hands its keys, its text changes and its look-ups of
    // the cell's text to the grid's handlers above.
    friend class TInplaceEdit;

    // Column sizing with the mouse (goColSizing): the column being sized.
    int FSizingCol = -1;
    int FSizingStart = 0;

private:
    QVector<int> FColWidths;
    QVector<int> FRowHeights;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TGridOptions FGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TGridCoord FCurrent{1, 1};
    TGridCoord FTopLeft{1, 1};
    TColor FColor = clWindow;
    TColor FFixedColor = clBtnFace;
    bool FEditorMode = false;
    bool FUpdatingScrollBars = false;
    TInplaceEdit* FInplaceEdit = nullptr;
};
