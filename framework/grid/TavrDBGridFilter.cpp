/*
 * Runs the filter row of a data grid: a string grid whose cells stand for the visible columns and
 * whose texts become a record filter on the grid's dataset. SetFilterGrid routes the row's events
 * here; Enter leads to DoFiltrate, which offers the work to OnDoFiltrare and otherwise compiles
 * the cells into FFilterList and installs a filter handler. The dataset then asks that handler
 * about a record, and it asks FilterRecord. Hidden columns have no cell, so cell and column
 * numbers differ and are translated by FilterCellColumn and FilterCellOf.
 */
#include "framework/grid/TavrDBGridFilter.h"

#include "framework/core/ScreenForms.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/grid/TavrFilterRowCondition.h"
#include "framework/grid/TavrMiniFilter.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/Theming.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTime>

namespace {

// The grid's record filter, in front of the one the dataset had: a record
// passes both. Recognised by its type, so the grid removes only its own.
struct TGridFilterHandler {
    // Weak, because the handler sits in the dataset and may outlive the grid; after that only
    // Previous decides.
    QPointer<TTavrDBCustomGrid> Grid;
    TDataSet::TFilterRecordEvent Previous;
    void operator()(TDataSet* dataSet, bool& accept) const
    {
        // The earlier filter goes first and its refusal is final; the grid's own condition sees
        // only the records it let through.
        if (Previous) {
            Previous(dataSet, accept);
            if (!accept)
                return;
        }
        if (Grid)
            Grid->FilterRow().FilterRecord(dataSet, accept);
    }
};

constexpr int FilterIndicatorWidth = 11;

// "crono=" and the time since the filtering started.
QString CronoText(const QElapsedTimer& crono)
{
    // Hours are not shown: 65250 ms reads 01:05:250, and an hour more reads the same.
    return QStringLiteral("crono=") + QTime(0, 0).addMSecs(int(crono.elapsed())).toString(QStringLiteral("mm:ss:zzz"));
}

// Posted and not sent, so the form gets the key after the current key event has finished. Qt's
// queue takes ownership of the event. Without an active window nothing happens.
void PostKeyToActiveForm(int key)
{
    if (QWidget* form = QApplication::activeWindow())
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

} // namespace

TTavrDBGridFilterRow::TTavrDBGridFilterRow(TTavrDBCustomGrid& Grid) : FGrid(Grid) {}

TTavrDBGridFilterRow::~TTavrDBGridFilterRow() = default;

TDataSet* TTavrDBGridFilterRow::FilteredDataSet() const { return FFilteredDataSet; }

void TTavrDBGridFilterRow::InstallFilterHandler(TDataSet* dataSet)
{
    TGridFilterHandler handler{&FGrid, dataSet->OnFilterRecord()};
    // A handler of this type is replaced, not chained: its Previous is carried over, so repeated
    // filtering does not stack one handler on another.
    if (const auto* own = dataSet->OnFilterRecord().target<TGridFilterHandler>())
        handler.Previous = own->Previous;
    FFilteredDataSet = dataSet;
    dataSet->SetOnFilterRecord(handler);
}

void TTavrDBGridFilterRow::DropFilterHandler()
{
    TDataSet* dataSet = FFilteredDataSet;
    FFilteredDataSet = nullptr;
    if (!dataSet)
        return;
    // Put back only if the handler in place is this grid's. One that was set over it, or that
    // belongs to another grid, stays.
    if (const auto* own = dataSet->OnFilterRecord().target<TGridFilterHandler>(); own && own->Grid == &FGrid)
        dataSet->SetOnFilterRecord(own->Previous);
}

// --- the row and its cells ---

void TTavrDBGridFilterRow::SetFilterGrid(TTavrStringGrid* value)
{
    if (FFilterGrid == value)
        return;
    FFilterGrid = value;
    if (!value)
        return;
    // The key goes in by reference, so FilterKeyPress can change a character or refuse it by
    // blanking it.
    value->OnKeyPress = [this](QObject*, QChar& key) { FilterKeyPress(key); };
    value->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { FilterKeyDown(key, shift); };
    value->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        FilterMouseDown(button, x, y);
    };
    value->OnDrawCell = [this](QObject*, QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState) {
        FilterGridDrawCell(canvas, col, row, rect);
    };
    value->OnTopLeftChanged = [this](QObject*) { FilterGridTopLeftChanged(); };
    value->OnPopup = [this](QObject*) { FilterPopupPopup(); };
    value->OnExit = [this](QObject*) { FGrid.AddWizFilter(); };
    ShowFilterColumns();
}

// The cell just before the first column cell, meant to be incremented before use. With one fixed
// cell it is 0 and the first column gets cell 1; with none it is -1 and the first column gets cell
// 0.
int TTavrDBGridFilterRow::GFilterStartCol() const { return FFilterGrid ? FFilterGrid->FixedCols() - 1 : 0; }

void TTavrDBGridFilterRow::InitFilter()
{
    if (!FFilterGrid || Designing())
        return;
    FFilterGrid->setEnabled(UseFilter);
    ShowFilterColumns();
}

void TTavrDBGridFilterRow::ShowFilterColumns()
{
    if (!FFilterGrid || Designing())
        return;
    ResizeFilterColumns();
    FocusFilterRow();
}

void TTavrDBGridFilterRow::ResizeFilterColumns()
{
    if (!FFilterGrid || Designing())
        return;
    // Starts with a cell for each column and drops the hidden ones afterwards, so a cell exists
    // before its width is set. Five columns, one hidden, and one fixed cell: 6 cells at first, 5
    // at the end.
    int count = FGrid.Columns().Count() + FFilterGrid->FixedCols();
    FFilterGrid->SetColCount(count);
    int cell = GFilterStartCol();
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        if (FGrid.Column(i)->Visible())
            FFilterGrid->SetColWidths(++cell, FGrid.Column(i)->Width() + GFilterStartCol());
        else
            --count;
    }
    FFilterGrid->SetColCount(count);
    SyncFilterIndicator();
}

// Requests made before the event loop runs again are merged into one: the flag stays up until the
// queued call starts. The grid is the context of that call, so it is dropped if the grid is
// destroyed first.
void TTavrDBGridFilterRow::PostFilterSync()
{
    if (!FFilterGrid || FFilterSyncPosted || Designing())
        return;
    FFilterSyncPosted = true;
    QMetaObject::invokeMethod(
        &FGrid,
        [this] {
            FFilterSyncPosted = false;
            SyncFilterIndicator();
        },
        Qt::QueuedConnection);
}

void TTavrDBGridFilterRow::SyncFilterIndicator()
{
    if (!FFilterGrid || FFilterGrid->FixedCols() == 0 || Designing())
        return;
    // The rows line up when they stand at different left edges.
    int width = FilterIndicatorWidth;
    // Positive when the row starts to the right of the grid. At 3 the fixed cell shrinks to 8, at
    // -3 it grows to 14, so the first column cells meet. From 11 on no sensible width would be
    // left, and the standard one is kept.
    const int dx = FFilterGrid->viewport()->mapToGlobal(QPoint()).x() - FGrid.viewport()->mapToGlobal(QPoint()).x();
    if (dx != 0 && std::abs(dx) < FilterIndicatorWidth)
        width = FilterIndicatorWidth - dx;
    FFilterGrid->SetColWidths(0, width);
}

void TTavrDBGridFilterRow::FocusFilterRow()
{
    if (!FFilterGrid || Designing())
        return;
    // Ended as the grid ends a search (the search grid its own way): a text
    // cleared underneath the grid stayed painted in its title, and the
    // title's control kept stepping aside for it.
    FGrid.SetSearchText(QString());
    FGrid.SetSearchMode(false);
    FFilterGrid->InvalidateGrid();
    if (FFilterGrid->ColCount() > FFilterGrid->FixedCols())
        FFilterGrid->SetCol(FFilterGrid->FixedCols());
    if (FFilterGrid->isEnabled()) {
        // The editor takes the focus as it shows: SkipFocus gives it back.
        const QPointer<QWidget> focused = QApplication::focusWidget();
        FFilterGrid->SetEditorMode(true);
        // With SkipFocus the focus goes back to the widget that had it, if that still exists.
        // Otherwise the row takes it, but only while visible.
        if (SkipFocus) {
            if (focused)
                focused->setFocus();
        } else if (FFilterGrid->isVisible())
            FFilterGrid->setFocus();
    } else {
        FFilterGrid->SetEditorMode(false);
        if (FGrid.isVisible() && !SkipFocus)
            FGrid.setFocus();
    }
}

bool TTavrDBGridFilterRow::ControlsDisabled() const
{
    const TDataSet* dataSet = FGrid.DataLink()->DataSet();
    return dataSet && dataSet->ControlsDisabled();
}

bool TTavrDBGridFilterRow::Designing() const { return IsDesigning(&FGrid); }

// Counts the visible columns up to the cell. With one fixed cell and column 1 of three hidden,
// cell 1 is column 0 and cell 2 is column 2; cells 0 and 3 belong to no column and give -1.
int TTavrDBGridFilterRow::FilterCellColumn(int cell) const
{
    int k = GFilterStartCol();
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        if (FGrid.Column(i)->Visible() && ++k == cell)
            return i;
    return -1;
}

// The reverse of FilterCellColumn: in the same grid column 2 gives cell 2, and the hidden column 1
// gives -1, as does an index out of range.
int TTavrDBGridFilterRow::FilterCellOf(int dataCol) const
{
    if (dataCol < 0 || dataCol >= FGrid.Columns().Count() || !FGrid.Column(dataCol)->Visible())
        return -1;
    int k = GFilterStartCol();
    for (int i = 0; i <= dataCol; ++i)
        if (FGrid.Column(i)->Visible())
            ++k;
    return k;
}

// The index is a cell and not a column. A negative one counts as 0, and from 0 the fixed cells are
// emptied too.
void TTavrDBGridFilterRow::ClearFilterCells(int index)
{
    if (!FFilterGrid || index >= FFilterGrid->ColCount())
        return;
    // The editor can hold text that is not yet in its cell, so it is closed before the cells are
    // emptied.
    if (FFilterGrid->EditorMode())
        FFilterGrid->HideEditor();
    for (int c = qMax(0, index); c < FFilterGrid->ColCount(); ++c)
        FFilterGrid->SetCells(c, 0, QString());
}

// Only fills the cells and leaves the records as they are; filtering takes a DoFiltrate
// afterwards. If several visible columns show the field, each of their cells gets the value.
void TTavrDBGridFilterRow::SetColFilterValue(const QString& fldName, const QString& filterValue)
{
    if (!FFilterGrid || Designing())
        return;
    ResizeFilterColumns();
    for (int i = 0; i < FGrid.Columns().Count(); ++i)
        if (FGrid.Column(i)->Visible() && FGrid.Column(i)->FieldName().toUpper() == fldName.toUpper())
            FFilterGrid->SetCells(FilterCellOf(i), 0, filterValue);
}

void TTavrDBGridFilterRow::SetFilterByFieldName(const QString& fieldName, const QString& fltrValue, bool noAction)
{
    if (Designing())
        return;
    // With noAction the other cells keep their texts and nothing is filtered, so several fields
    // can be set one after another. Without it this value becomes the only term and is applied at
    // once.
    if (!noAction)
        ClearFilterCells(0);
    if (!FFilterGrid)
        return;
    // The cell of a column is its place among the visible columns.
    int cell = GFilterStartCol();
    int target = 0;
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        const TTavrDBColumn* column = FGrid.Column(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        // The first visible column of the field decides: if it takes no filter, or is the
        // separator, no later column is tried and target stays 0, which stands for no cell.
        if (column->IsFiltered && cell < FFilterGrid->ColCount() &&
            (FGrid.FGroups.SeparatorMode == smsNone || i != FGrid.FGroups.SeparatorColumn()))
            target = cell;
        break;
    }
    if (target == 0)
        return;
    FFilterGrid->SetCol(target);
    FFilterGrid->SetCells(target, 0, fltrValue);
    if (!noAction)
        DoFiltrate();
}

// Answers in the grid's raw column numbers, not in data columns. Raw column 1 is the fallback when
// there is no row or the current cell belongs to no column.
int TTavrDBGridFilterRow::GetColumnFromFilter() const
{
    if (!FFilterGrid)
        return 1;
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    return dataCol < 0 ? 1 : FGrid.DataToRawColumn(dataCol);
}

void TTavrDBGridFilterRow::MakeFirstColumnFromFilter() { FGrid.MoveColumn(GetColumnFromFilter(), 1); }

void TTavrDBCustomGrid::MakeSortColumnFromFilter()
{
    const int dataCol = RawToDataColumn(FFilter.GetColumnFromFilter());
    if (dataCol < 0 || dataCol >= Columns().Count())
        return;
    TTavrDBColumn* column = Column(dataCol);
    SetSortedColumn(column);
    // The direction turns only if SetSortedColumn has really made this the sorted column. It runs
    // 0, 1, 2 and back to 0.
    if (d->FSortedColumn == column)
        column->SetSortedWay((column->SortedWay() + 1) % 3);
    InvalidateTitles();
}

// --- keys and mouse in the row ---

void TTavrDBGridFilterRow::FilterKeyPress(QChar& key)
{
    if (key.isNull() || Designing())
        return;
    // Comes before the checks below, so the key buffer also gets characters the cell then refuses.
    if (key.isPrint())
        WizCharText(key, Qt::NoModifier, FGrid.fKeysBuffer);
    // A cell that belongs to no column (the fixed one, one past the last)
    // takes no key, Enter and Escape included; a column that takes no
    // filter, or the selector in separator mode, refuses them.
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    if (dataCol < 0)
        return;
    const TTavrDBColumn* column = FGrid.Column(dataCol);
    if (!column->IsFiltered || (FGrid.FGroups.SeparatorMode != smsNone && dataCol == FGrid.FGroups.SeparatorColumn())) {
        key = QChar();
        return;
    }
    // Upper-cased before FilterFieldKey, which therefore sees the character as it would be
    // entered.
    if (column->DataType == fvText || column->DataType == fvYesNo)
        key = key.toUpper();
    FilterFieldKey(column->DataType, key);
    if (key == QChar(27)) {
        // The form's own Escape (its cancel button) answers it.
        PostKeyToActiveForm(Qt::Key_Escape);
        return;
    }
    if (key == QLatin1Char('\r')) {
        if (FFilterGrid->OnProcessCodBare)
            FFilterGrid->OnProcessCodBare(FFilterGrid);
        // Brings the editor's text into the cell. RowCondition reads cells only and would miss
        // what was just typed.
        FFilterGrid->UpdateText();
        // A handler here replaces the grid's own filtering; DoFiltrate is then not called.
        if (OnApplyLocalFilter)
            OnApplyLocalFilter(&FGrid);
        else
            DoFiltrate();
        return;
    }
    // On numbers "=" is the second half of an operator, or the first character.
    if (key == QLatin1Char('=') && column->DataType == fvNumber && FFilterGrid->InplaceEditor()) {
        const TInplaceEdit* editor = FFilterGrid->InplaceEditor();
        const int caret = editor->cursorPosition();
        const QString text = editor->text();
        // After "<" with the caret at 1, "=" gives "<=" and is taken; after "12" with the caret at
        // 2 it is dropped. A caret at 1 also means there is a first character to look at.
        const bool afterOperator = caret == 1 && QStringLiteral("!<>").contains(text.at(0));
        if (caret != 0 && !afterOperator)
            key = QChar();
    }
}

void TTavrDBGridFilterRow::FilterKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (!FGrid.isVisible() || !FGrid.isEnabled() || ControlsDisabled() || Designing())
        return;
    WizKeyText(key, shift, FGrid.fKeysBuffer);
    if (key == Qt::Key_F3) {
        // The form's F3 (a search form showing its list keeps it for the row),
        // and the focus comes back to the row.
        const auto* form = dynamic_cast<const ITavrSearchListForm*>(QApplication::activeWindow());
        if (!form || !form->ListShown())
            PostKeyToActiveForm(Qt::Key_F3);
        // The focus call is queued behind the posted F3, so the form handles its key first. The
        // pointer is weak because the form may close the row in doing so.
        QPointer<TTavrStringGrid> row = FFilterGrid;
        QMetaObject::invokeMethod(
            row,
            [row] {
                if (row)
                    row->setFocus();
            },
            Qt::QueuedConnection);
        // A key set to 0 counts as used up and goes no further.
        key = 0;
        return;
    }
    if (key == Qt::Key_Down) {
        FGrid.setFocus();
        key = 0;
    } else if (key == Qt::Key_F1 && (shift & Qt::AltModifier) && FFilterGrid->OnPopup) {
        FFilterGrid->OnPopup(FFilterGrid);
        key = 0;
    }
}

void TTavrDBGridFilterRow::FilterMouseDown(Qt::MouseButton button, int x, int y)
{
    if (ControlsDisabled())
        return;
    const TGridCoord at = FFilterGrid->MouseCoord(x, y);
    // A click on the first cell selects cell 1 instead. This precedes the popup, since
    // FilterPopupPopup works on the current cell.
    if (at.X == 0 && FFilterGrid->ColCount() > 1)
        FFilterGrid->SetCol(1);
    if (button == Qt::RightButton && FFilterGrid->OnPopup)
        FFilterGrid->OnPopup(FFilterGrid);
}

void TTavrDBGridFilterRow::FilterGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect)
{
    canvas.fillRect(rect, ToQColor(FFilterGrid->Color()));
    canvas.setPen(FFilterGrid->CellTextColor());
    canvas.setFont(FFilterGrid->font());
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, FFilterGrid->Cells(col, row));
}

void TTavrDBGridFilterRow::FilterGridTopLeftChanged()
{
    // The grid follows the row when it scrolls. The row's left cell is turned into a data column
    // and then into a raw one, as hidden columns make the numbers differ.
    const int dataCol = FilterCellColumn(FFilterGrid->LeftCol());
    if (dataCol >= 0)
        FGrid.SetLeftCol(FGrid.DataToRawColumn(dataCol));
}

// --- filtering ---

TTavrFilterRowCondition TTavrDBGridFilterRow::RowCondition()
{
    TTavrFilterRowCondition condition;
    if (!FFilterGrid)
        return condition;
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
        TTavrDBColumn* column = FGrid.Column(i);
        const int cell = FilterCellOf(i);
        // Hidden columns give -1, and a row not yet resized may have fewer cells than the grid has
        // visible columns; both are left out of the condition.
        if (cell < 0 || cell >= FFilterGrid->ColCount())
            continue;
        // The cell of a column that takes no filter is blanked.
        if (!column->IsFiltered)
            FFilterGrid->SetCells(cell, 0, QString());
        else
            condition.Add(column, FFilterGrid->Cells(cell, 0));
    }
    return condition;
}

QString TTavrDBGridFilterRow::ComposeFilter(bool fireDACSyntax)
{
    // Emptied first, so an early return does not leave the caption of an earlier filter.
    FilterCaption.clear();
    if (!FFilterGrid || Designing())
        return QString();
    return RowCondition().Sql(fireDACSyntax, FilterCaption);
}

bool TTavrDBGridFilterRow::IsFieldInFilterList(const QString& fieldName) const
{
    return FFilterList && FFilterList->Filters(fieldName);
}

void TTavrDBGridFilterRow::FilterRecord(TDataSet*, bool& accept)
{
    // Without a list the answer stays as the handler passed it in, which is the earlier filter's
    // verdict.
    if (FFilterList)
        accept = FFilterList->Accepts();
}

void TTavrDBGridFilterRow::ClearFilterList() { FFilterList.reset(); }

void TTavrDBGridFilterRow::CreateFiltered(const QString& whereBuf)
{
    if (OnCreateFiltered)
        OnCreateFiltered(whereBuf);
}

void TTavrDBGridFilterRow::CalcelAllFilters()
{
    // The cells have to be empty before DoFiltrate reads them: an empty condition makes it drop
    // the filter handler and install none.
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

void TTavrDBGridFilterRow::DoFiltrate()
{
    FGrid.ClearSelection();
    bool sqlFiltering = false;
    if (OnDoFiltrare) {
        QElapsedTimer crono;
        crono.start();
        TraceMsg(QString(),
                 QTime::currentTime().toString(QStringLiteral("hh mm:ss:zzz")) + QStringLiteral(" Start filtrare "));
        // The handler sets sqlFiltering when it has done the filtering itself. The record filter
        // below is then left alone and CreateFiltered gets an empty text.
        OnDoFiltrare(sqlFiltering);
        TraceMsg(QString(), CronoText(crono) + QStringLiteral(" End filtrare "));
    }
    TDataSet* dataSet = FGrid.DataLink()->DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    QString whereBuf;
    if (!sqlFiltering) {
        // Every cell is read before anything changes: a term the user must
        // mend leaves the records as they were.
        auto condition = std::make_unique<TTavrFilterRowCondition>(RowCondition());
        if (!condition->Compile(dataSet)) {
            TavrMessageDlg(condition->ErrMessage, condition->ErrColumn->Title()->PatchCaption(), mtError, 0, {mbOK},
                           mbOK, 0);
            if (FFilterGrid->isVisible()) {
                // The column of the faulty term is turned into its cell, so the user lands where
                // the text has to be mended. CreateFiltered is not called on this way out.
                FFilterGrid->SetCol(FilterCellOf(condition->ErrColumn->Index()));
                FFilterGrid->setFocus();
            }
            return;
        }
        QElapsedTimer crono;
        dataSet->DisableControls();
        try {
            const bool wasFiltered = dataSet->Filtered();
            // Filtering is off while the old condition and handler are taken away, so no record is
            // judged by a half-removed filter. It then goes back on if it was on, with only the
            // dataset's earlier filter in force.
            dataSet->SetFiltered(false);
            ClearFilterList();
            DropFilterHandler();
            if (wasFiltered)
                dataSet->SetFiltered(true);
            // Asked with the grid's old filter gone; otherwise a filter that matched nothing would
            // keep the next one from being applied.
            if (!dataSet->IsEmpty()) {
                whereBuf = ComposeFilter(false);
                if (!whereBuf.isEmpty()) {
                    // The condition and the handler have to be in place before SetFiltered(true),
                    // because the records are judged through them from then on.
                    FFilterList = std::move(condition);
                    InstallFilterHandler(dataSet);
                    crono.start();
                    TraceMsg(QString(), QTime::currentTime().toString(QStringLiteral("hh mm:ss:zzz")) +
                                            QStringLiteral(" Start filtrare ") + whereBuf);
                    dataSet->SetFiltered(true);
                    dataSet->First();
                    TraceMsg(QString(), CronoText(crono) + QStringLiteral(" End filtrare ") + whereBuf);
                } else
                    FGrid.InvalidateGrid();
            }
        } catch (...) {
            // Both ways out have to undo DisableControls, or the grid would stay cut off from the
            // dataset after an error.
            dataSet->EnableControls();
            throw;
        }
        dataSet->EnableControls();
    }
    CreateFiltered(whereBuf);
    // The grid takes the focus only if records are left to show; with an empty result it stays
    // where it was, ready for another term.
    if (FGrid.isVisible() && !dataSet->IsEmpty() && !SkipFocus && !Designing())
        FGrid.setFocus();
}

void TTavrDBGridFilterRow::FilterPopupPopup()
{
    if (!FFilterGrid)
        return;
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    // The mini filter needs a column's caption and data type, so a cell without a column opens
    // nothing, and neither does the separator column.
    if (dataCol < 0 || (FGrid.FGroups.SeparatorMode != smsNone && dataCol == FGrid.FGroups.SeparatorColumn()))
        return;
    ExecuteMiniFilter(FFilterGrid, FGrid.Column(dataCol)->Title()->PatchCaption(), FGrid.Column(dataCol)->DataType);
}
