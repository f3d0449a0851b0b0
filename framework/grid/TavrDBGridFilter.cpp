// The filter row of TTavrDBCustomGrid: one cell above each visible column;
// Enter filters the grid's dataset record by record, or lets the owner
// filter on the server.
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrMiniFilter.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QTime>

namespace {

// The grid's record filter, in front of the one the dataset had: a record
// passes both. Recognised by its type, so the grid removes only its own.
struct TGridFilterHandler {
    QPointer<TTavrDBCustomGrid> Grid;
    TDataSet::TFilterRecordEvent Previous;
    void operator()(TDataSet* dataSet, bool& accept) const
    {
        if (Previous) {
            Previous(dataSet, accept);
            if (!accept)
                return;
        }
        if (Grid)
            Grid->FilterRecord(dataSet, accept);
    }
};

constexpr int FilterIndicatorWidth = 11;

// "crono=" and the time since the filtering started.
QString CronoText(const QElapsedTimer& crono)
{
    return QStringLiteral("crono=") + QTime(0, 0).addMSecs(int(crono.elapsed())).toString(QStringLiteral("mm:ss:zzz"));
}

void PostKeyToActiveForm(int key)
{
    if (QWidget* form = QApplication::activeWindow())
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

} // namespace

void TTavrDBCustomGrid::InstallFilterHandler(TDataSet* dataSet)
{
    TGridFilterHandler handler{this, dataSet->OnFilterRecord()};
    if (const auto* own = dataSet->OnFilterRecord().target<TGridFilterHandler>())
        handler.Previous = own->Previous;
    FFilteredDataSet = dataSet;
    dataSet->SetOnFilterRecord(handler);
}

void TTavrDBCustomGrid::DropFilterHandler()
{
    TDataSet* dataSet = FFilteredDataSet;
    FFilteredDataSet = nullptr;
    if (!dataSet)
        return;
    if (const auto* own = dataSet->OnFilterRecord().target<TGridFilterHandler>(); own && own->Grid == this)
        dataSet->SetOnFilterRecord(own->Previous);
}

// --- the row and its cells ---

void TTavrDBCustomGrid::SetFilterGrid(TTavrStringGrid* value)
{
    if (FFilterGrid == value)
        return;
    FFilterGrid = value;
    if (!value)
        return;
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
    value->OnExit = [this](QObject*) { AddWizFilter(); };
    ShowFilterColumns();
}

int TTavrDBCustomGrid::GFilterStartCol() const { return FFilterGrid ? FFilterGrid->FixedCols() - 1 : 0; }

void TTavrDBCustomGrid::InitFilter()
{
    if (!FFilterGrid)
        return;
    FFilterGrid->setEnabled(UseFilter);
    ShowFilterColumns();
}

void TTavrDBCustomGrid::ShowFilterColumns()
{
    if (!FFilterGrid)
        return;
    ResizeFilterColumns();
    FocusFilterRow();
}

void TTavrDBCustomGrid::ResizeFilterColumns()
{
    if (!FFilterGrid)
        return;
    int count = Columns().Count() + FFilterGrid->FixedCols();
    FFilterGrid->SetColCount(count);
    int cell = GFilterStartCol();
    for (int i = 0; i < Columns().Count(); ++i) {
        if (Column(i)->Visible())
            FFilterGrid->SetColWidths(++cell, Column(i)->Width() + GFilterStartCol());
        else
            --count;
    }
    FFilterGrid->SetColCount(count);
    SyncFilterIndicator();
}

void TTavrDBCustomGrid::PostFilterSync()
{
    if (!FFilterGrid || FFilterSyncPosted)
        return;
    FFilterSyncPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FFilterSyncPosted = false;
            SyncFilterIndicator();
        },
        Qt::QueuedConnection);
}

void TTavrDBCustomGrid::SyncFilterIndicator()
{
    if (!FFilterGrid || FFilterGrid->FixedCols() == 0)
        return;
    // The rows line up when they stand at different left edges.
    int width = FilterIndicatorWidth;
    const int dx = FFilterGrid->viewport()->mapToGlobal(QPoint()).x() - viewport()->mapToGlobal(QPoint()).x();
    if (dx != 0 && std::abs(dx) < FilterIndicatorWidth)
        width = FilterIndicatorWidth - dx;
    FFilterGrid->SetColWidths(0, width);
}

void TTavrDBCustomGrid::FocusFilterRow()
{
    if (!FFilterGrid)
        return;
    FSearchText.clear();
    SetSearchMode(false);
    FFilterGrid->InvalidateGrid();
    if (FFilterGrid->ColCount() > FFilterGrid->FixedCols())
        FFilterGrid->SetCol(FFilterGrid->FixedCols());
    if (FFilterGrid->isEnabled()) {
        FFilterGrid->SetEditorMode(true);
        if (FFilterGrid->isVisible())
            FFilterGrid->setFocus();
    } else {
        FFilterGrid->SetEditorMode(false);
        if (isVisible())
            setFocus();
    }
}

int TTavrDBCustomGrid::FilterCellColumn(int cell) const
{
    int k = GFilterStartCol();
    for (int i = 0; i < Columns().Count(); ++i)
        if (Column(i)->Visible() && ++k == cell)
            return i;
    return -1;
}

int TTavrDBCustomGrid::FilterCellOf(int dataCol) const
{
    if (dataCol < 0 || dataCol >= Columns().Count() || !Column(dataCol)->Visible())
        return -1;
    int k = GFilterStartCol();
    for (int i = 0; i <= dataCol; ++i)
        if (Column(i)->Visible())
            ++k;
    return k;
}

void TTavrDBCustomGrid::ClearFilterCells(int index)
{
    if (!FFilterGrid || index >= FFilterGrid->ColCount())
        return;
    if (FFilterGrid->EditorMode())
        FFilterGrid->HideEditor();
    for (int c = qMax(0, index); c < FFilterGrid->ColCount(); ++c)
        FFilterGrid->SetCells(c, 0, QString());
}

void TTavrDBCustomGrid::SetColFilterValue(const QString& fldName, const QString& filterValue)
{
    if (!FFilterGrid)
        return;
    ResizeFilterColumns();
    for (int i = 0; i < Columns().Count(); ++i)
        if (Column(i)->Visible() && Column(i)->FieldName().toUpper() == fldName.toUpper())
            FFilterGrid->SetCells(FilterCellOf(i), 0, filterValue);
}

void TTavrDBCustomGrid::SetFilterByFieldName(const QString& fieldName, const QString& fltrValue, bool noAction)
{
    if (!noAction)
        ClearFilterCells(0);
    if (!FFilterGrid)
        return;
    // The cell of a column is its place among the visible columns.
    int cell = GFilterStartCol();
    int target = 0;
    for (int i = 0; i < Columns().Count(); ++i) {
        const TTavrDBColumn* column = Column(i);
        if (!column->Visible())
            continue;
        ++cell;
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        if (column->IsFiltered && cell < FFilterGrid->ColCount() &&
            (SeparatorMode == smsNone || i != FSeparatorColumn))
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

int TTavrDBCustomGrid::GetColumnFromFilter() const
{
    if (!FFilterGrid)
        return 1;
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    return dataCol < 0 ? 1 : DataToRawColumn(dataCol);
}

void TTavrDBCustomGrid::MakeFirstColumnFromFilter() { MoveColumn(GetColumnFromFilter(), 1); }

void TTavrDBCustomGrid::MakeSortColumnFromFilter()
{
    const int dataCol = RawToDataColumn(GetColumnFromFilter());
    if (dataCol < 0 || dataCol >= Columns().Count())
        return;
    TTavrDBColumn* column = Column(dataCol);
    SetSortedColumn(column);
    if (FSortedColumn == column)
        column->SetSortedWay((column->SortedWay() + 1) % 3);
    InvalidateTitles();
}

// --- keys and mouse in the row ---

void TTavrDBCustomGrid::FilterKeyPress(QChar& key)
{
    if (key.isNull())
        return;
    if (key.isPrint())
        WizCharText(key, Qt::NoModifier, fKeysBuffer);
    if (key == QChar(27)) {
        // The form's own Escape (its cancel button) answers it.
        PostKeyToActiveForm(Qt::Key_Escape);
        return;
    }
    if (key == QLatin1Char('\r')) {
        if (FFilterGrid->OnProcessCodBare)
            FFilterGrid->OnProcessCodBare(FFilterGrid);
        FFilterGrid->UpdateText();
        if (OnApplyLocalFilter)
            OnApplyLocalFilter(this);
        else
            DoFiltrate();
        return;
    }
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    if (dataCol < 0)
        return;
    const TTavrDBColumn* column = Column(dataCol);
    if (!column->IsFiltered || (SeparatorMode != smsNone && dataCol == FSeparatorColumn)) {
        key = QChar();
        return;
    }
    if (column->DataType == fvText || column->DataType == fvYesNo)
        key = key.toUpper();
    FilterFieldKey(column->DataType, key);
    // On numbers "=" is the second half of an operator, or the first character.
    if (key == QLatin1Char('=') && column->DataType == fvNumber && FFilterGrid->InplaceEditor()) {
        const TInplaceEdit* editor = FFilterGrid->InplaceEditor();
        const int caret = editor->cursorPosition();
        const QString text = editor->text();
        const bool afterOperator = caret == 1 && QStringLiteral("!<>").contains(text.at(0));
        if (caret != 0 && !afterOperator)
            key = QChar();
    }
}

void TTavrDBCustomGrid::FilterKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (!isVisible() || !isEnabled())
        return;
    WizKeyText(key, shift, fKeysBuffer);
    if (key == Qt::Key_F3) {
        // The form's F3 (a search form showing its list keeps it for the row),
        // and the focus comes back to the row.
        const QWidget* form = QApplication::activeWindow();
        const QWidget* list =
            form && form->inherits("TTavrSForm") ? form->findChild<QWidget*>(QStringLiteral("PTot")) : nullptr;
        if (!list || !list->isVisible())
            PostKeyToActiveForm(Qt::Key_F3);
        QPointer<TTavrStringGrid> row = FFilterGrid;
        QMetaObject::invokeMethod(
            row,
            [row] {
                if (row)
                    row->setFocus();
            },
            Qt::QueuedConnection);
        key = 0;
        return;
    }
    if (key == Qt::Key_Down) {
        setFocus();
        key = 0;
    } else if (key == Qt::Key_F1 && (shift & Qt::AltModifier) && FFilterGrid->OnPopup) {
        FFilterGrid->OnPopup(FFilterGrid);
        key = 0;
    }
}

void TTavrDBCustomGrid::FilterMouseDown(Qt::MouseButton button, int x, int y)
{
    const TGridCoord at = FFilterGrid->MouseCoord(x, y);
    if (at.X == 0 && FFilterGrid->ColCount() > 1)
        FFilterGrid->SetCol(1);
    if (button == Qt::RightButton && FFilterGrid->OnPopup)
        FFilterGrid->OnPopup(FFilterGrid);
}

void TTavrDBCustomGrid::FilterGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect)
{
    canvas.fillRect(rect, ToQColor(FFilterGrid->Color()));
    canvas.setPen(FFilterGrid->palette().color(QPalette::Text));
    canvas.setFont(FFilterGrid->font());
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, FFilterGrid->Cells(col, row));
}

void TTavrDBCustomGrid::FilterGridTopLeftChanged()
{
    const int dataCol = FilterCellColumn(FFilterGrid->LeftCol());
    if (dataCol >= 0)
        SetLeftCol(DataToRawColumn(dataCol));
}

// --- filtering ---

QString TTavrDBCustomGrid::ComposeFilter(bool fireDACSyntax)
{
    FilterCaption.clear();
    QString result;
    if (!FFilterGrid)
        return result;
    for (int i = 0; i < Columns().Count(); ++i) {
        TTavrDBColumn* column = Column(i);
        const int cell = FilterCellOf(i);
        if (cell < 0 || cell >= FFilterGrid->ColCount())
            continue;
        if (!column->IsFiltered) {
            FFilterGrid->SetCells(cell, 0, QString());
            continue;
        }
        QString text = FFilterGrid->Cells(cell, 0).toUpper();
        if (text.isEmpty())
            continue;
        const bool orJoined = text.startsWith(QLatin1Char(';'));
        if (orJoined)
            text.remove(0, 1);
        QString fragment, caption;
        ComposeColumnFilter(fragment, column->Title()->PatchCaption(), column->FieldName(), text, column->DataType,
                            caption, column->TranslateValue ? &column->PickList : nullptr, fireDACSyntax);
        if (fragment.isEmpty())
            continue;
        if (!result.isEmpty()) {
            result += orJoined ? QStringLiteral("or") : QStringLiteral("and");
            FilterCaption += orJoined ? QStringLiteral(" sau ") : QStringLiteral(" si ");
        }
        result += QLatin1Char('(') + fragment + QLatin1Char(')');
        FilterCaption += caption;
    }
    if (!FilterCaption.isEmpty())
        FilterCaption.remove(0, 1);
    return result;
}

bool TTavrDBCustomGrid::IsFieldInFilterList(const QString& fieldName) const
{
    if (!FFilterList)
        return false;
    for (const TFilterEntry& e : *FFilterList) {
        const TField* field = Column(e.Column)->Field();
        if (field && field->FieldName().toUpper() == fieldName.toUpper())
            return true;
    }
    return false;
}

void TTavrDBCustomGrid::FilterRecord(TDataSet*, bool& accept)
{
    if (!FFilterList)
        return;
    // Columns join as the row's SQL joins them: "and" first, then "or"
    // between the runs that a cell starting with ";" begins.
    bool run = true;
    for (std::size_t i = 0; i < FFilterList->size(); ++i) {
        const TFilterEntry& e = (*FFilterList)[i];
        if (i > 0 && e.OrJoined) {
            if (run) {
                accept = true;
                return;
            }
            run = true;
        }
        if (run)
            run = e.Cell.Matches(Column(e.Column)->Field());
    }
    accept = run;
}

void TTavrDBCustomGrid::ClearFilterList() { FFilterList.reset(); }

void TTavrDBCustomGrid::CreateFiltered(const QString& whereBuf)
{
    if (OnCreateFiltered)
        OnCreateFiltered(whereBuf);
}

void TTavrDBCustomGrid::CalcelAllFilters()
{
    ClearFilterCells(0);
    ClearFilterList();
    DoFiltrate();
}

void TTavrDBCustomGrid::DoFiltrate()
{
    ClearSelection();
    bool sqlFiltering = false;
    if (OnDoFiltrare) {
        QElapsedTimer crono;
        crono.start();
        TraceMsg(QString(),
                 QTime::currentTime().toString(QStringLiteral("hh mm:ss:zzz")) + QStringLiteral(" Start filtrare "));
        OnDoFiltrare(sqlFiltering);
        TraceMsg(QString(), CronoText(crono) + QStringLiteral(" End filtrare "));
    }
    TDataSet* dataSet = DataLink()->DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    QString whereBuf;
    if (!sqlFiltering) {
        // Every cell is read before anything changes: a term the user must
        // mend leaves the records as they were.
        auto list = std::make_unique<std::vector<TFilterEntry>>();
        if (FFilterGrid)
            for (int i = 0; i < Columns().Count(); ++i) {
                const int cell = FilterCellOf(i);
                if (cell < 0 || cell >= FFilterGrid->ColCount() || !Column(i)->Field() || !Column(i)->IsFiltered)
                    continue;
                QString text = FFilterGrid->Cells(cell, 0).toUpper();
                const bool orJoined = text.startsWith(QLatin1Char(';'));
                if (orJoined)
                    text.remove(0, 1);
                if (text.isEmpty())
                    continue;
                TFilterEntry entry{i, text, orJoined, {}};
                if (!entry.Cell.Compile(text, Column(i)->DataType,
                                        Column(i)->TranslateValue ? &Column(i)->PickList : nullptr)) {
                    TavrMessageDlg(entry.Cell.ErrMessage, Column(i)->Title()->PatchCaption(), mtError, 0, {mbOK}, mbOK,
                                   0);
                    if (FFilterGrid->isVisible()) {
                        FFilterGrid->SetCol(cell);
                        FFilterGrid->setFocus();
                    }
                    return;
                }
                // A cell with no condition (as on the server) does not filter.
                if (!entry.Cell.IsEmpty())
                    list->push_back(std::move(entry));
            }
        QElapsedTimer crono;
        dataSet->DisableControls();
        try {
            const bool wasFiltered = dataSet->Filtered();
            dataSet->SetFiltered(false);
            ClearFilterList();
            DropFilterHandler();
            if (wasFiltered)
                dataSet->SetFiltered(true);
            if (!dataSet->IsEmpty()) {
                whereBuf = ComposeFilter(false);
                if (!whereBuf.isEmpty()) {
                    FFilterList = std::move(list);
                    InstallFilterHandler(dataSet);
                    crono.start();
                    TraceMsg(QString(), QTime::currentTime().toString(QStringLiteral("hh mm:ss:zzz")) +
                                            QStringLiteral(" Start filtrare ") + whereBuf);
                    dataSet->SetFiltered(true);
                    dataSet->First();
                    TraceMsg(QString(), CronoText(crono) + QStringLiteral(" End filtrare ") + whereBuf);
                } else
                    InvalidateGrid();
            }
        } catch (...) {
            dataSet->EnableControls();
            throw;
        }
        dataSet->EnableControls();
    }
    CreateFiltered(whereBuf);
    if (isVisible() && !dataSet->IsEmpty())
        setFocus();
}

void TTavrDBCustomGrid::FilterPopupPopup()
{
    if (!FFilterGrid)
        return;
    const int dataCol = FilterCellColumn(FFilterGrid->Col());
    if (dataCol < 0 || (SeparatorMode != smsNone && dataCol == FSeparatorColumn))
        return;
    ExecuteMiniFilter(FFilterGrid, Column(dataCol)->Title()->PatchCaption(), Column(dataCol)->DataType);
}
