/*
 * Lays out, scrolls, paints and edits a grid of cells whose column widths and row heights sit in
 * two vectors; the vectors' lengths are the column and row counts. Positions are not stored:
 * painting, hit testing and CellRect walk the sizes from the fixed cells on and skip what is
 * scrolled off. After a change of counts, sizes or fixed cells, ClampView brings the first shown
 * and the current cell into range, UpdateScrollBars copies that to the bars, and the viewport is
 * repainted. Mouse and keys move the current cell through FocusCell, which asks SelectCell, writes
 * back open editor text, scrolls and reopens the editor. Cell contents come from descendants
 * through the virtual methods.
 */
#include "platform/grid/Grids.h"

#include "platform/Application.h"
#include "platform/GuardedConnect.h"
#include "platform/grid/InplaceEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// How near a column's right edge a press starts sizing it.
constexpr int SizingZone = 3;

} // namespace

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    FColWidths.fill(FDefaultColWidth, 5);
    FRowHeights.fill(FDefaultRowHeight, 5);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt does not clear the background for an opaque widget, so Paint has to fill every pixel of
    // the area itself, blank space and switched-off lines included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // UpdateScrollBars also changes the bar's value; the flag keeps that from coming back here as
    // a scroll by the user.
    ConnectGuarded(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!FUpdatingScrollBars)
            MoveTopLeft(value, FTopLeft.Y);
    });
    // The vertical bar is heard through its actions and not its value, so a descendant can
    // override VerticalScrolled and give the bar another meaning.
    ConnectGuarded(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        if (!FUpdatingScrollBars)
            VerticalScrolled(action);
    });
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int value)
{
    value = qMax(0, value);
    if (value == ColCount())
        return;
    const int oldCols = ColCount();
    // resize leaves new entries at 0, which would make the added columns hidden; the loop gives
    // them the default width. Existing columns keep theirs.
    FColWidths.resize(value);
    for (int i = oldCols; i < value; ++i)
        FColWidths[i] = FDefaultColWidth;
    // At least one column stays scrollable while there are any: with two fixed columns, a count of
    // 2 leaves one fixed. Growing the count again does not bring the fixed column back.
    FFixedCols = qMin(FFixedCols, qMax(0, value - 1));
    // The view is clamped before SizeChanged, so an override already sees a current cell that fits
    // the new count.
    ClampView();
    SizeChanged(oldCols, RowCount());
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetRowCount(int value)
{
    value = qMax(0, value);
    if (value == RowCount())
        return;
    const int oldRows = RowCount();
    FRowHeights.resize(value);
    for (int i = oldRows; i < value; ++i)
        FRowHeights[i] = FDefaultRowHeight;
    FFixedRows = qMin(FFixedRows, qMax(0, value - 1));
    ClampView();
    SizeChanged(ColCount(), oldRows);
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int value)
{
    value = qBound(0, value, qMax(0, ColCount() - 1));
    if (value == FFixedCols)
        return;
    FFixedCols = value;
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int value)
{
    value = qBound(0, value, qMax(0, RowCount() - 1));
    if (value == FFixedRows)
        return;
    FFixedRows = value;
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int value)
{
    FDefaultColWidth = value;
    // This overwrites widths set one by one. There is no early return for an equal value, so
    // setting the same default again also resets them.
    FColWidths.fill(value);
    ColWidthsChanged();
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = value;
    FRowHeights.fill(value);
    RowHeightsChanged();
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount() || FColWidths[col] == width)
        return;
    // A width of 0 or less hides the column: layout, hit testing and painting skip it, its grid
    // line included, while its index stays valid.
    FColWidths[col] = width;
    ColWidthsChanged();
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount() || FRowHeights[row] == height)
        return;
    FRowHeights[row] = height;
    RowHeightsChanged();
    ClampView();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int value)
{
    if (value == FGridLineWidth)
        return;
    FGridLineWidth = qMax(0, value);
    InvalidateGrid();
}

void TCustomGrid::SetGridOptions(TGridOptions value)
{
    if (value == FGridOptions)
        return;
    FGridOptions = value;
    // The editor closes without UpdateText, so text still in it is not handed to SetEditText.
    if (!(value & goEditing))
        HideEditor();
    InvalidateGrid();
}

void TCustomGrid::SetColor(TColor value)
{
    FColor = value;
    InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor value)
{
    FFixedColor = value;
    InvalidateGrid();
}

int TCustomGrid::FitColumns(int left) const
{
    int x = 0;
    for (int c = 0; c < FFixedCols; ++c)
        if (FColWidths[c] > 0)
            x += FColWidths[c] + FGridLineWidth;
    const int width = viewport()->width();
    int n = 0;
    for (int c = left; c < ColCount(); ++c) {
        if (FColWidths[c] <= 0) {
            // Hidden columns count as fitting, so that left plus the result is still the index
            // just past the last column that fits.
            ++n;
            continue;
        }
        x += FColWidths[c] + FGridLineWidth;
        // The line after the last column may fall outside the viewport; only the cell itself must
        // fit.
        if (x > width + FGridLineWidth)
            break;
        ++n;
    }
    return n;
}

int TCustomGrid::VisibleColCount() const
{
    return FitColumns(FTopLeft.X);
}

// Works like FitColumns, but has no hidden rows: a row of height 0 still takes up its grid line.
int TCustomGrid::VisibleRowCount() const
{
    int y = 0;
    for (int r = 0; r < FFixedRows; ++r)
        y += FRowHeights[r] + FGridLineWidth;
    const int height = viewport()->height();
    int n = 0;
    for (int r = FTopLeft.Y; r < RowCount(); ++r) {
        y += FRowHeights[r] + FGridLineWidth;
        if (y > height + FGridLineWidth)
            break;
        ++n;
    }
    return n;
}

// The largest first column (row) that still leaves no blank beyond the last.
void TCustomGrid::ClampView()
{
    int maxLeft = ColCount() - 1;
    {
        int fixed = 0;
        for (int c = 0; c < FFixedCols; ++c)
            if (FColWidths[c] > 0)
                fixed += FColWidths[c] + FGridLineWidth;
        int x = fixed;
        for (int c = ColCount() - 1; c >= FFixedCols; --c) {
            if (FColWidths[c] > 0)
                x += FColWidths[c] + FGridLineWidth;
            // The last column is accepted even when it is wider than the room left, so it can
            // still be scrolled to.
            if (x > viewport()->width() + FGridLineWidth && c < ColCount() - 1)
                break;
            maxLeft = c;
        }
    }
    int maxTop = RowCount() - 1;
    {
        int y = 0;
        for (int r = 0; r < FFixedRows; ++r)
            y += FRowHeights[r] + FGridLineWidth;
        for (int r = RowCount() - 1; r >= FFixedRows; --r) {
            y += FRowHeights[r] + FGridLineWidth;
            if (y > viewport()->height() + FGridLineWidth && r < RowCount() - 1)
                break;
            maxTop = r;
        }
    }
    // The inner qMax keeps the upper bound from falling below the lower one, as it would in a grid
    // without columns, where maxLeft is -1. These four lines move the view and the current cell
    // without calling TopLeftChanged or SelectCell.
    FTopLeft.X = qBound(FFixedCols, FTopLeft.X, qMax(FFixedCols, maxLeft));
    FTopLeft.Y = qBound(FFixedRows, FTopLeft.Y, qMax(FFixedRows, maxTop));
    FCurrent.X = qBound(FFixedCols, FCurrent.X, qMax(FFixedCols, ColCount() - 1));
    FCurrent.Y = qBound(FFixedRows, FCurrent.Y, qMax(FFixedRows, RowCount() - 1));
}

void TCustomGrid::MoveTopLeft(int left, int top)
{
    const TGridCoord old = FTopLeft;
    FTopLeft = {left, top};
    ClampView();
    // Compared after clamping: a request beyond the end that lands on the old position causes no
    // notification and no repaint.
    if (FTopLeft == old)
        return;
    TopLeftChanged();
    UpdateScrollBars();
    InvalidateEditor();
    InvalidateGrid();
}

QRect TCustomGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || FColWidths[col] <= 0)
        return {};
    if (col >= FFixedCols && col < FTopLeft.X)
        return {};
    if (row >= FFixedRows && row < FTopLeft.Y)
        return {};
    int x = 0;
    for (int c = 0; c < col; ++c) {
        if (c >= FFixedCols && c < FTopLeft.X)
            continue;
        if (FColWidths[c] > 0)
            x += FColWidths[c] + FGridLineWidth;
    }
    int y = 0;
    for (int r = 0; r < row; ++r) {
        if (r >= FFixedRows && r < FTopLeft.Y)
            continue;
        y += FRowHeights[r] + FGridLineWidth;
    }
    // A cell that starts inside the viewport but runs past its edge still gets its full rectangle.
    if (x >= viewport()->width() || y >= viewport()->height())
        return {};
    return QRect(x, y, FColWidths[col], FRowHeights[row]);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const
{
    TGridCoord cell;
    int left = 0;
    for (int c = 0; c < ColCount() && left <= x; ++c) {
        if ((c >= FFixedCols && c < FTopLeft.X) || FColWidths[c] <= 0)
            continue;
        if (x < left + FColWidths[c] + FGridLineWidth) {
            cell.X = c;
            break;
        }
        left += FColWidths[c] + FGridLineWidth;
    }
    int top = 0;
    for (int r = 0; r < RowCount() && top <= y; ++r) {
        if (r >= FFixedRows && r < FTopLeft.Y)
            continue;
        if (y < top + FRowHeights[r] + FGridLineWidth) {
            cell.Y = r;
            break;
        }
        top += FRowHeights[r] + FGridLineWidth;
    }
    // A point beyond the last column or row gives -1 for both, so callers need to test only one of
    // the two.
    if (cell.X < 0 || cell.Y < 0)
        return {};
    return cell;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    const TGridCoord cell = MouseCoord(x, y);
    col = cell.X;
    row = cell.Y;
}

void TCustomGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    // Widened by the line width, because Paint draws a cell's right and bottom lines together with
    // the cell.
    if (!r.isEmpty())
        viewport()->update(r.adjusted(0, 0, FGridLineWidth, FGridLineWidth));
}

void TCustomGrid::InvalidateRow(int row)
{
    const QRect r = CellRect(FFixedCols > 0 ? 0 : FTopLeft.X, row);
    if (!r.isEmpty())
        viewport()->update(0, r.top(), viewport()->width(), r.height() + FGridLineWidth);
}

void TCustomGrid::InvalidateCol(int col)
{
    const QRect r = CellRect(col, 0);
    if (!r.isEmpty())
        viewport()->update(r.left(), 0, r.width() + FGridLineWidth, viewport()->height());
}

void TCustomGrid::InvalidateGrid()
{
    viewport()->update();
}

void TCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount())
        return;
    // Only the width moves here; a descendant moves whatever it keeps per column in ColumnMoved.
    // FCurrent keeps its index.
    FColWidths.move(fromIndex, toIndex);
    ColumnMoved(fromIndex, toIndex);
    InvalidateGrid();
}

bool TCustomGrid::SelectCell(int, int)
{
    return true;
}

void TCustomGrid::SetCurrent(int col, int row)
{
    const TGridCoord old = FCurrent;
    FCurrent = {col, row};
    // With row selection the whole row is drawn selected, so both the old and the new row need
    // repainting, not just two cells.
    if (FGridOptions & goRowSelect) {
        InvalidateRow(old.Y);
        InvalidateRow(row);
    } else {
        InvalidateCell(old.X, old.Y);
        InvalidateCell(col, row);
    }
}

void TCustomGrid::FocusCell(int col, int row)
{
    if (col < FFixedCols || row < FFixedRows || col >= ColCount() || row >= RowCount())
        return;
    // A cell that is already current returns before SelectCell is asked and before any scrolling.
    if (TGridCoord{col, row} == FCurrent || !SelectCell(col, row))
        return;
    // Must run before SetCurrent: UpdateText writes to FCurrent, and afterwards the text would go
    // to the new cell.
    if (FEditorMode)
        UpdateText();
    SetCurrent(col, row);
    // Scroll the cell into view.
    int left = FTopLeft.X, top = FTopLeft.Y;
    // Widths differ, so the fit is counted afresh for each candidate; the minimum of 1 ends the
    // loop at left == col at the latest. If two columns fit from any start, going from left 1 to
    // column 4 tries 2 and stops at 3.
    if (col < left)
        left = col;
    else
        while (left < col && col >= left + qMax(1, FitColumns(left)))
            ++left;
    // For rows one count is enough: with three rows visible from row 1, moving to row 4 gives a
    // top of 4 - 3 + 1 = 2.
    if (row < top)
        top = row;
    else if (row >= top + qMax(1, VisibleRowCount()))
        top = row - qMax(1, VisibleRowCount()) + 1;
    MoveTopLeft(left, top);
    // An open editor follows the current cell: it is placed and filled again after the scroll,
    // when the cell's rectangle is final.
    if (FEditorMode || (FGridOptions & goAlwaysShowEditor))
        ShowEditor();
}

void TCustomGrid::DrawCell(QPainter& canvas, int, int, const QRect& rect, TGridDrawState state)
{
    canvas.fillRect(rect, ToQColor(state & gdFixed ? FFixedColor : FColor));
}

void TCustomGrid::Paint(QPainter& canvas)
{
    const QRect clip = canvas.clipBoundingRect().toAlignedRect();
    // A painter without clipping reports an empty clip rectangle; the whole viewport is painted
    // then.
    const QRect area = clip.isEmpty() ? viewport()->rect() : clip;
    const QColor lineColor = ToQColor(GridLineColor);
    const bool rowSelect = FGridOptions & goRowSelect;
    int y = 0;
    int lastX = 0;
    for (int r = 0; r < RowCount() && y < area.bottom() + 1; ++r) {
        if (r >= FFixedRows && r < FTopLeft.Y)
            continue;
        const int h = FRowHeights[r];
        if (y + h + FGridLineWidth <= area.top()) {
            y += h + FGridLineWidth;
            continue;
        }
        int x = 0;
        for (int c = 0; c < ColCount() && x < area.right() + 1; ++c) {
            if ((c >= FFixedCols && c < FTopLeft.X) || FColWidths[c] <= 0)
                continue;
            const int w = FColWidths[c];
            const QRect cell(x, y, w, h);
            const bool fixed = c < FFixedCols || r < FFixedRows;
            if (cell.adjusted(0, 0, FGridLineWidth, FGridLineWidth).intersects(area)) {
                TGridDrawState state;
                // Fixed cells do not get the selected state, even in the current row. With row
                // selection the row's other cells are selected, but only the current one can be
                // focused.
                if (fixed)
                    state |= gdFixed;
                else if ((rowSelect && r == FCurrent.Y) || (c == FCurrent.X && r == FCurrent.Y)) {
                    state |= gdSelected;
                    if (hasFocus() && c == FCurrent.X && r == FCurrent.Y)
                        state |= gdFocused;
                }
                canvas.save();
                // Keeps a DrawCell override from painting over its neighbours; save and restore
                // also undo its pen, font and clip changes.
                canvas.setClipRect(cell, Qt::IntersectClip);
                DrawCell(canvas, c, r, cell, state);
                canvas.restore();
                if (FGridLineWidth > 0) {
                    const bool vert = fixed ? FGridOptions & goFixedVertLine : FGridOptions & goVertLine;
                    const bool horz = fixed ? FGridOptions & goFixedHorzLine : FGridOptions & goHorzLine;
                    const QColor back = ToQColor(fixed ? FFixedColor : FColor);
                    // A line that is switched off is filled with the background, since nothing
                    // else paints that strip. The vertical strip also covers the corner below it.
                    canvas.fillRect(x + w, y, FGridLineWidth, h + FGridLineWidth, vert ? lineColor : back);
                    canvas.fillRect(x, y + h, w, FGridLineWidth, horz ? lineColor : back);
                }
            }
            x += w + FGridLineWidth;
        }
        lastX = qMax(lastX, x);
        if (x < area.right() + 1)
            canvas.fillRect(x, y, area.right() + 1 - x, h + FGridLineWidth, ToQColor(FColor));
        y += h + FGridLineWidth;
    }
    if (y < area.bottom() + 1)
        canvas.fillRect(area.left(), y, area.width(), area.bottom() + 1 - y, ToQColor(FColor));
}

void TCustomGrid::paintEvent(QPaintEvent* event)
{
    QPainter canvas(viewport());
    canvas.setClipRegion(event->region());
    Paint(canvas);
}

void TCustomGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ClampView();
    UpdateScrollBars();
    // The editor is a separate widget over the cell, so it has to be placed again, or hidden if
    // its cell is no longer shown.
    InvalidateEditor();
}

// A commit that fails in a key or mouse handler raises (shown, or aborted
// silently): the error is handled here.
bool TCustomGrid::event(QEvent* event)
{
    return TApplication::GuardEvent(event, [&] { return QAbstractScrollArea::event(event); });
}

bool TCustomGrid::viewportEvent(QEvent* event)
{
    return TApplication::GuardEvent(event, [&] {
        // Wheel events go to the grid's own handler, not to the scroll bars.
        if (event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    });
}

void TCustomGrid::UpdateScrollBars()
{
    // Setting range and value emits valueChanged, which would scroll the grid from inside its own
    // update.
    FUpdatingScrollBars = true;
    ClampView();
    // The largest first column and row that ClampView allows.
    const TGridCoord keep = FTopLeft;
    // Parks the view past the end so that ClampView pulls it back to the furthest allowed
    // position, then restores it. One routine thus sets the limit for both scrolling and the bars.
    FTopLeft = {ColCount(), RowCount()};
    ClampView();
    const TGridCoord max = FTopLeft;
    FTopLeft = keep;
    // The bars count cells, not pixels: a grid with one fixed column whose view may start at
    // column 3 at most gets the range 1 to 3.
    horizontalScrollBar()->setRange(FFixedCols, max.X);
    horizontalScrollBar()->setPageStep(qMax(1, VisibleColCount()));
    horizontalScrollBar()->setValue(FTopLeft.X);
    verticalScrollBar()->setRange(FFixedRows, max.Y);
    verticalScrollBar()->setPageStep(qMax(1, VisibleRowCount()));
    verticalScrollBar()->setValue(FTopLeft.Y);
    FUpdatingScrollBars = false;
}

void TCustomGrid::VerticalScrolled(int)
{
    // When actionTriggered is emitted, Qt has moved the slider position but not yet the value, so
    // value() would still give the old row.
    MoveTopLeft(FTopLeft.X, verticalScrollBar()->sliderPosition());
}

void TCustomGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (cell.X < 0)
        return;
    if ((FGridOptions & goColSizing) && cell.Y < FFixedRows) {
        const QRect r = CellRect(cell.X, cell.Y);
        // The zone takes in the line after the column: for a cell from x 65 with width 64, right()
        // is 128, so a press from 125 to 129 starts sizing.
        if (p.x() >= r.right() - SizingZone) {
            FSizingCol = cell.X;
            // Holds the pointer's x less the width, so the edge keeps its distance from the
            // pointer. A press at 127 on a width of 64 stores 63; dragging to 147 gives 147 - 63 =
            // 84.
            FSizingStart = p.x() - FColWidths[cell.X];
            return;
        }
    }
    if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
        // Taken before FocusCell, which makes the cell current. A first click thus selects the
        // cell and a click on the current cell opens the editor.
        const bool same = cell == FCurrent;
        FocusCell(cell.X, cell.Y);
        if (same && (FGridOptions & goEditing) && !FEditorMode)
            ShowEditor();
    }
}

void TCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (FSizingCol >= 0) {
        // The minimum of 4 keeps a drag from hiding the column, which could then no longer be
        // grabbed.
        SetColWidths(FSizingCol, qMax(4, p.x() - FSizingStart));
        return;
    }
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    bool atEdge = false;
    if ((FGridOptions & goColSizing) && cell.X >= 0 && cell.Y >= 0 && cell.Y < FFixedRows)
        atEdge = p.x() >= CellRect(cell.X, cell.Y).right() - SizingZone;
    viewport()->setCursor(atEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent*)
{
    FSizingCol = -1;
}

void TCustomGrid::keyPressEvent(QKeyEvent* event)
{
    int col = FCurrent.X, row = FCurrent.Y;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= qMax(1, VisibleRowCount()); break;
    case Qt::Key_PageDown: row += qMax(1, VisibleRowCount()); break;
    case Qt::Key_Home:
        if (ctrl)
            row = FFixedRows;
        col = FFixedCols;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = RowCount() - 1;
        col = ColCount() - 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(FGridOptions & goTabs)) {
            event->ignore();
            return;
        }
        // Tab does not wrap to the next row: past the last column the bound at the end holds it
        // there.
        col += event->key() == Qt::Key_Tab ? 1 : -1;
        break;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FEditorMode) {
            // UpdateText does nothing once the editor mode is off, so the text is written before
            // the editor is hidden.
            UpdateText();
            HideEditor();
        } else
            ShowEditor();
        return;
    case Qt::Key_Escape:
        // Hides without UpdateText, so the typed text is dropped.
        HideEditor();
        return;
    default:
        // A character starts the editor with that character.
        if (!event->text().isEmpty() && event->text()[0].isPrint() && (FGridOptions & goEditing) && !FEditorMode) {
            ShowEditor();
            // ShowEditor may refuse, or the cell may be read-only; the character is then
            // swallowed. Otherwise it replaces the cell's text, and EditChanged is called directly
            // to report the change.
            if (FEditorMode && FInplaceEdit && !FInplaceEdit->isReadOnly()) {
                FInplaceEdit->setText(event->text());
                EditChanged();
            }
            return;
        }
        event->ignore();
        return;
    }
    // Hidden columns are stepped over in the direction of the move.
    const int step = col < FCurrent.X ? -1 : 1;
    // With column 2 current and column 3 hidden, Right first gives 3 and then moves on to 4.
    while (col >= FFixedCols && col < ColCount() && FColWidths[col] <= 0)
        col += step;
    FocusCell(qBound(FFixedCols, col, ColCount() - 1), qBound(FFixedRows, row, RowCount() - 1));
}

// --- the in-place editor ---

bool TCustomGrid::CanEditShow() const
{
    // Row selection rules out editing, and so does a current cell among the fixed ones.
    return (FGridOptions & goEditing) && !(FGridOptions & goRowSelect) && FCurrent.X >= FFixedCols &&
           FCurrent.Y >= FFixedRows;
}

// The base grid keeps no text: the editor starts empty and SetEditText discards what it is given
// unless a descendant overrides both.
QString TCustomGrid::GetEditText(int, int)
{
    return {};
}

void TCustomGrid::SetEditText(int, int, const QString&) {}

TEditStyle TCustomGrid::GetEditStyle(int, int)
{
    return esSimple;
}

TInplaceEdit* TCustomGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

void TCustomGrid::SetEditorMode(bool value)
{
    if (value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor()
{
    // A refusal leaves everything as it was, the editor mode included, so callers check
    // FEditorMode afterwards.
    if (!CanEditShow())
        return;
    if (!FInplaceEdit)
        FInplaceEdit = CreateEditor();
    // Set before InvalidateEditor, which does nothing outside editor mode.
    FEditorMode = true;
    FInplaceEdit->SetEditStyle(GetEditStyle(FCurrent.X, FCurrent.Y));
    InvalidateEditor();
    FInplaceEdit->UpdateContents();
    // Comes after UpdateContents and can only add the restriction: an editor that is already
    // read-only stays so even if CanEditModify allows changes.
    FInplaceEdit->setReadOnly(FInplaceEdit->isReadOnly() || !CanEditModify());
    EditorShown(FInplaceEdit);
    FInplaceEdit->show();
    FInplaceEdit->selectAll();
    FInplaceEdit->setFocus();
}

void TCustomGrid::HideEditor()
{
    if (!FEditorMode)
        return;
    // Cleared first, so a HideEditor or UpdateText that is reached while the editor closes returns
    // at once.
    FEditorMode = false;
    if (FInplaceEdit) {
        FInplaceEdit->CloseUp(false);
        // Read before hide(), because a hidden widget loses the focus. The grid takes the focus
        // only if the editor had it.
        const bool hadFocus = FInplaceEdit->hasFocus();
        FInplaceEdit->hide();
        if (hadFocus)
            setFocus();
    }
}

// Writes to the current cell, so it must be called before FCurrent changes and before HideEditor.
void TCustomGrid::UpdateText()
{
    if (FEditorMode && FInplaceEdit)
        SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->EditText());
}

void TCustomGrid::InvalidateEditor()
{
    if (!FEditorMode || !FInplaceEdit)
        return;
    const QRect r = CellRect(FCurrent.X, FCurrent.Y);
    // The cell is scrolled out of sight: only the widget is hidden, while the editor mode and text
    // stay, so scrolling back shows it again below.
    if (r.isEmpty()) {
        FInplaceEdit->hide();
        return;
    }
    FInplaceEdit->setGeometry(r);
    if (isVisible() && !FInplaceEdit->isVisible())
        FInplaceEdit->show();
}
