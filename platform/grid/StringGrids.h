#pragma once
// TStringGrid: the platform grid holding a text in each cell, shown and
// edited in place.
#include "platform/grid/Grids.h"

#include <QHash>
#include <QPoint>
#include <QString>

// No meta-object of its own: it adds no signals or properties.
class TStringGrid : public TCustomGrid {
public:
    using TCustomGrid::TCustomGrid;

    QString Cells(int col, int row) const { return FCells.value(QPoint(col, row)); }
    void SetCells(int col, int row, const QString& value);

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) override;
    QString GetEditText(int col, int row) override { return Cells(col, row); }
    void SetEditText(int col, int row, const QString& value) override { SetCells(col, row, value); }
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    QHash<QPoint, QString> FCells;
};
