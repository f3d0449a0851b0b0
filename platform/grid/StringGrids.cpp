/*
 * Keeps cell texts in a hash keyed by column and row, where an empty text has no entry and a
 * missing one reads as empty. In-place edits and direct calls both store through SetCells, and
 * DrawCell paints from the same hash.
 */
#include "platform/grid/StringGrids.h"

#include <QPainter>

void TStringGrid::SetCells(int col, int row, const QString& value)
{
    // Also stops an empty value for a cell without an entry.
    if (Cells(col, row) == value)
        return;
    if (value.isEmpty())
        FCells.remove(QPoint(col, row));
    else
        FCells.insert(QPoint(col, row), value);
    InvalidateCell(col, row);
}

void TStringGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state)
{
    TCustomGrid::DrawCell(canvas, col, row, rect, state);
    canvas.setPen(palette().color(QPalette::Text));
    canvas.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Cells(col, row));
}

void TStringGrid::SizeChanged(int, int)
{
    // Cells outside the grid go with their columns and rows.
    for (auto it = FCells.begin(); it != FCells.end();)
        if (it.key().x() >= ColCount() || it.key().y() >= RowCount())
            it = FCells.erase(it);
        else
            ++it;
}
