#pragma once
// The filter row of a data grid: one cell above each visible column of the
// grid, in a string grid of its own; Enter filters the grid's dataset record
// by record, or lets the owner filter on the server. The grid owns one
// (TTavrDBCustomGrid::FilterRow()).
#include "framework/grid/TavrFilterRowCondition.h"
#include "framework/grid/TavrStringGrid.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QPainter;
class QRect;
class TDataSet;
class TTavrCustomCheckBox;
class TTavrDBCustomGrid;

class TTavrDBGridFilterRow {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TDoFiltrareEvent = std::function<void(bool& sqlFiltering)>;
    using TCreateFilteredEvent = std::function<void(const QString& whereBuf)>;
    using TDoToateEvent = std::function<void(bool& sqlFiltering, bool mes)>;

    explicit TTavrDBGridFilterRow(TTavrDBCustomGrid& Grid);
    ~TTavrDBGridFilterRow();

    TTavrStringGrid* FilterGrid() const { return FFilterGrid; }
    void SetFilterGrid(TTavrStringGrid* value);
    // The filter row takes text only while set.
    bool UseFilter = false;
    // Filtering and showing the row leave the focus where it is.
    bool SkipFocus = false;
    // The owner filters on the server and says so through sqlFiltering.
    TDoFiltrareEvent OnDoFiltrare;
    TCreateFilteredEvent OnCreateFiltered;
    // Set: Enter in the filter row calls it instead of DoFiltrate.
    TNotifyEvent OnApplyLocalFilter;
    // "Show all" of a search form (bound by the forms; the grid never fires it).
    TDoToateEvent OnDoToate;
    // Kept for the forms that set them; they store nothing.
    TTavrCustomCheckBox* BShowAll() const { return nullptr; }
    void SetBShowAll(TTavrCustomCheckBox*) {}
    TTavrCustomCheckBox* BShowFiltered() const { return nullptr; }
    void SetBShowFiltered(TTavrCustomCheckBox*) {}
    // The readable text of the row's filter, rebuilt by ComposeFilter.
    QString FilterCaption;
    int GFilterStartCol() const;
    void InitFilter();
    // The SQL condition of the whole row (columns joined by "and", or by "or"
    // for a cell that starts with ";").
    QString ComposeFilter(bool fireDACSyntax);
    void ShowFilterColumns();
    void ResizeFilterColumns();
    void SyncFilterIndicator();
    // Applies the row: on the server through OnDoFiltrare, else record by
    // record on the grid's dataset. A term that cannot be read is shown to
    // the user and changes nothing.
    void DoFiltrate();
    void CreateFiltered(const QString& whereBuf);
    void ClearFilterList();
    void ClearFilterCells(int index);
    void CalcelAllFilters();
    void SetColFilterValue(const QString& fldName, const QString& filterValue);
    bool IsFieldInFilterList(const QString& fieldName) const;
    bool HasFilterList() const { return FFilterList != nullptr; }
    // The dataset's record filter while a local filter is in force.
    void FilterRecord(TDataSet* dataSet, bool& accept);
    // The data column of a filter cell (-1 none), and the cell of a column.
    int FilterCellColumn(int cell) const;
    int FilterCellOf(int dataCol) const;
    // The value into the filter cell of the first visible column of the
    // field (a filterable one, not the selector of a shown group); without
    // noAction the other cells are cleared first and the row is applied.
    void SetFilterByFieldName(const QString& fieldName, const QString& fltrValue, bool noAction);
    // The grid column under the filter row's current cell (the indicator
    // counts), 1 when the cell is the fixed one or has no column.
    int GetColumnFromFilter() const;
    // That column moved to the first place.
    void MakeFirstColumnFromFilter();
    // The filter editor under the filter row's current cell.
    void FilterPopupPopup();
    // The focus into the row's first cell when the grid's form shows it.
    void FocusFilterRow();
    // The grid's dataset no longer the one filtered: its own record filter back.
    void DropFilterHandler();
    // The filter row lined up again after the grid moved (queued, once).
    void PostFilterSync();
    // The dataset the grid's record filter is installed on, if any.
    TDataSet* FilteredDataSet() const;

private:
    // The row's cells as one condition (a non-filtered column's cell blanked).
    TTavrFilterRowCondition RowCondition();
    void InstallFilterHandler(TDataSet* dataSet);
    void FilterKeyPress(QChar& key);
    void FilterKeyDown(int& key, Qt::KeyboardModifiers shift);
    void FilterMouseDown(Qt::MouseButton button, int x, int y);
    void FilterGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void FilterGridTopLeftChanged();
    // The grid's dataset shows nothing of its changes to its controls now.
    bool ControlsDisabled() const;
    // The grid stands on the designer's surface: the row is neither laid
    // out, focused, typed into nor filtered there.
    bool Designing() const;

    TTavrDBCustomGrid& FGrid;
    std::unique_ptr<TTavrFilterRowCondition> FFilterList;
    QPointer<TTavrStringGrid> FFilterGrid;
    // The dataset whose record filter is the grid's, and the handler it had.
    QPointer<TDataSet> FFilteredDataSet;
    bool FFilterSyncPosted = false;
};
