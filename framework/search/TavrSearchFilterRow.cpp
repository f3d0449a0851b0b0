#include "framework/search/TavrSearchFilterRow.h"

#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrFilterRowCondition.h"
#include "platform/dataset/DataSet.h"
#include "platform/GuardedConnect.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <vector>


TTavrSearchFilterRow::TTavrSearchFilterRow(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setFixedHeight(22);
}

void TTavrSearchFilterRow::SetGrid(TTavrDBCustomGrid* grid)
{
    if (FViewport)
        FViewport->removeEventFilter(this);
    FGrid = grid;
    FViewport = grid ? grid->viewport() : nullptr;
    if (FViewport)
        FViewport->installEventFilter(this);
    SyncToGrid();
}

TTavrDBCustomGrid* TTavrSearchFilterRow::Grid() const { return FGrid; }

void TTavrSearchFilterRow::SyncToGrid()
{
    QList<int> columns;
    if (FGrid)
        for (int i = 0; i < FGrid->Columns().Count(); ++i)
            if (FGrid->Columns()[i]->Visible())
                columns.append(i);
    if (columns != FColumns) {
        qDeleteAll(FCells);
        FCells.clear();
        FColumns = columns;
        for (int i = 0; i < FColumns.size(); ++i) {
            auto* cell = new QLineEdit(this);
            cell->setObjectName(QStringLiteral("GFilterCell%1").arg(i));
            cell->setFrame(false);
            cell->installEventFilter(this);
            ConnectGuarded(cell, &QLineEdit::textEdited, this, [this] {
                if (OnChange)
                    OnChange();
            });
            FCells.append(cell);
        }
        SetColor(FColor);
    }
    PlaceCells();
}

void TTavrSearchFilterRow::PlaceCells()
{
    if (!FGrid)
        return;
    // The cells line up with the grid's viewport wherever the two sit.
    const int offset = FGrid->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int i = 0; i < FCells.size(); ++i) {
        const int rawCol = FColumns[i] + (FGrid->ColCount() - FGrid->Columns().Count());
        const QRect r = FGrid->CellRect(rawCol, 0);
        QLineEdit* cell = FCells[i];
        if (r.width() <= 0) {
            cell->hide();
            continue;
        }
        // A column that runs on past the row (under the row's buttons) gets
        // a cell cut at the row's edge, never one half hidden.
        const int left = offset + r.left();
        const int w = qMin(r.width() - 1, width() - left);
        if (w <= 0) {
            cell->hide();
            continue;
        }
        cell->setGeometry(left, 1, w, height() - 2);
        cell->show();
    }
}

QLineEdit* TTavrSearchFilterRow::Cell(int columnIndex) const
{
    const int i = int(FColumns.indexOf(columnIndex));
    return i >= 0 ? FCells[i] : nullptr;
}

QString TTavrSearchFilterRow::CellText(int columnIndex) const
{
    const QLineEdit* cell = Cell(columnIndex);
    return cell ? cell->text() : QString();
}

void TTavrSearchFilterRow::SetCellText(int columnIndex, const QString& text)
{
    if (QLineEdit* cell = Cell(columnIndex))
        cell->setText(text);
}

void TTavrSearchFilterRow::ClearCells()
{
    for (QLineEdit* cell : FCells)
        cell->clear();
}

void TTavrSearchFilterRow::FocusFirstCell()
{
    for (QLineEdit* cell : FCells)
        if (cell->isVisible()) {
            cell->setFocus();
            return;
        }
}

void TTavrSearchFilterRow::SetColor(TColor value)
{
    FColor = value;
    // The row shows darker between its cells, as the grid's lines do.
    QPalette row = palette();
    row.setColor(QPalette::Window, ToQColor(value).darker(125));
    setPalette(row);
    QPalette cells = palette();
    cells.setColor(QPalette::Base, ToQColor(value));
    cells.setColor(QPalette::Text, ToQColor(value).lightness() < 128 ? Qt::white : Qt::black);
    for (QLineEdit* cell : FCells)
        cell->setPalette(cells);
}

TTavrFilterRowCondition TTavrSearchFilterRow::RowCondition() const
{
    TTavrFilterRowCondition condition;
    if (FGrid)
        for (int i = 0; i < FCells.size(); ++i)
            condition.Add(FGrid->Column(FColumns[i]), FCells[i]->text());
    return condition;
}

QString TTavrSearchFilterRow::ComposeFilter(QString* caption) const
{
    QString words;
    const QString condition = RowCondition().Sql(false, words);
    if (caption)
        *caption = words;
    return condition;
}

bool TTavrSearchFilterRow::FilterLocally(TDataSet* dataSet, QString* caption)
{
    ErrMessage.clear();
    if (!dataSet || !FGrid)
        return false;
    // The cells read by the grids' matcher, as the server would read them;
    // a cell that does not read (yet: the row filters as the user types) is
    // left out, its message kept for the caller.
    auto condition = std::make_shared<TTavrFilterRowCondition>(RowCondition());
    if (!condition->Compile(dataSet))
        ErrMessage = condition->ErrMessage;
    if (caption)
        *caption = condition->RecordsCaption();
    if (!condition->FiltersRecords()) {
        ClearLocalFilter();
        return false;
    }
    if (FFiltering != dataSet) {
        ClearLocalFilter();
        FFiltering = dataSet;
        FPreviousTest = dataSet->OnFilterRecord();
        FPreviousFiltered = dataSet->Filtered();
    }
    const auto previous = FPreviousTest;
    dataSet->SetOnFilterRecord([condition, previous](TDataSet* ds, bool& accept) {
        if (!condition->Accepts()) {
            accept = false;
            return;
        }
        if (previous)
            previous(ds, accept);
    });
    dataSet->SetFiltered(true);
    return true;
}

void TTavrSearchFilterRow::ClearLocalFilter()
{
    TDataSet* dataSet = FFiltering;
    FFiltering = nullptr;
    if (!dataSet)
        return;
    if (!FPreviousFiltered)
        dataSet->SetFiltered(false);
    dataSet->SetOnFilterRecord(FPreviousTest);
    FPreviousTest = nullptr;
}

bool TTavrSearchFilterRow::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is known without asking the grid: while the grid is being
    // destroyed its children still send events, and the grid is no longer one
    // (not even to test the pointer to it).
    if (watched == FViewport) {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
            PlaceCells();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A scanned bar code is taken first.
            if (OnProcessCodBare)
                OnProcessCodBare(this);
            if (OnApply)
                OnApply();
            return OnProcessCodBare || OnApply;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && OnApply) {
        OnApply();
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && OnClick)
        OnClick();
    return false;
}

void TTavrSearchFilterRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceCells();
}
