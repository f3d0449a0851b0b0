#pragma once
// The filter row of a search form: one cell under each visible column of
// the list grid. A cell is read as the grid's own filter row reads it, by
// the column's DataType (framework/grid/TavrFilterRowCondition.h): the row
// filters the loaded rows itself, or gives the server's condition.
#include "platform/Colors.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class TDataSet;
class TTavrDBCustomGrid;
class TTavrFilterRowCondition;

class TTavrSearchFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit TTavrSearchFilterRow(QWidget* parent = nullptr);

    // The grid whose columns the cells follow.
    void SetGrid(TTavrDBCustomGrid* grid);
    TTavrDBCustomGrid* Grid() const;
    // Cells again for the grid's columns, placed under them.
    void SyncToGrid();

    int CellCount() const { return int(FCells.size()); }
    // The cell under the grid's column index (null when there is none).
    QLineEdit* Cell(int columnIndex) const;
    QString CellText(int columnIndex) const;
    void SetCellText(int columnIndex, const QString& text);
    void ClearCells();
    // The first cell that takes the keys.
    void FocusFirstCell();

    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // The server's condition of the filled cells, joined as the grid's row
    // joins them; caption describes it.
    QString ComposeFilter(QString* caption = nullptr) const;
    // Filters the rows dataSet has loaded by the row, with the grids' own
    // matcher; false when no cell holds a condition (the dataset then shows
    // every row). The row tests each record itself, before a record test the
    // dataset already had. A cell that does not read is left out (the row
    // filters as the user types), and ErrMessage says why.
    bool FilterLocally(TDataSet* dataSet, QString* caption = nullptr);
    QString ErrMessage;
    // The dataset as it was before the row filtered it.
    void ClearLocalFilter();

    // A cell's text changed; Enter or a double click in a cell.
    std::function<void()> OnChange;
    std::function<void()> OnApply;
    // A click in a cell.
    std::function<void()> OnClick;
    // Bar-code scanning: run first on Enter.
    std::function<void(QObject* Sender)> OnProcessCodBare;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceCells();
    TTavrFilterRowCondition RowCondition() const;

    QPointer<TTavrDBCustomGrid> FGrid;
    // The grid's viewport, whose paints and resizes move the cells.
    QPointer<QWidget> FViewport;
    // The dataset the row filters, with its own record test and switch.
    QPointer<TDataSet> FFiltering;
    std::function<void(TDataSet*, bool&)> FPreviousTest;
    bool FPreviousFiltered = false;
    // Column index of the grid for each cell.
    QList<int> FColumns;
    QList<QLineEdit*> FCells;
    TColor FColor = clWindow;
};
