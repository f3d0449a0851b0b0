// The data-aware grid against Qt's own QTableView over a table model that
// reads the same memory table (the same field reads, the same window size
// and columns): a full repaint, a page down with its repaint, and opening
// (attach + first paint), for the platform's grid and for the framework's
// (indicator pictures, zebra rows, the bar of the current row). Each runs
// over 1,000 and over 1,000,000 rows: the grid paints only its window of
// rows, so its cost must not follow the row count.
#include "BenchSupport.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/grid/DBGrids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const QSize WindowSize(800, 600);

const bool RatiosNamed = [] {
    for (const char* size : {"1000", "1000000"})
        for (const char* grid : {"TCustomDBGrid", "TTavrDBGrid"})
            for (const char* step : {"Repaint", "PageDown", "Open"}) {
                const std::string s(size), g(grid), t(step);
                // A repaint is to cost no more than Qt's own view's.
                ReportRatio(t + " " + g + "/" + s + " / QTableView", "BM_Grid" + t + "<" + g + ">/" + s,
                            "BM_TableView" + t + "/" + s, t == "Repaint" ? 1.0 : 1.5);
            }
    return true;
}();

std::unique_ptr<TMemTable> MakeTable(long rows)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("NAME"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("CITY"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    t->Open();
    for (long i = 0; i < rows; ++i)
        t->AppendRecord({int(i + 1), QStringLiteral("Articol %1").arg(i), QStringLiteral("Oras %1").arg(i % 97),
                         double(i % 1000) / 4.0, QDate(2024, 1, 1).addDays(int(i % 700))});
    t->First();
    return t;
}

// Built once per size: a million appended rows take a while.
TMemTable& Table(long rows)
{
    static std::map<long, std::unique_ptr<TMemTable>> tables;
    auto& t = tables[rows];
    if (!t)
        t = MakeTable(rows);
    t->First();
    return *t;
}

// The model reads the table as the grid does: one row through the display
// record, the field's display text, then back to the current record.
class TTableModel : public QAbstractTableModel {
public:
    explicit TTableModel(TMemTable& table) : FTable(table) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FTable.RecordCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FTable.Fields().Count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        FTable.SetDisplayRecord(index.row());
        const QString text = FTable.Fields()[index.column()]->DisplayText();
        FTable.SetDisplayRecord(-1);
        return text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return FTable.Fields()[section]->DisplayLabel();
    }

private:
    TMemTable& FTable;
};

// The platform's grid, or the framework's with its own painting.
template <typename TGrid>
struct TGridSide {
    TDataSource Source;
    TGrid Grid;
    explicit TGridSide(TMemTable& table)
    {
        Grid.resize(WindowSize);
        Source.SetDataSet(&table);
        Grid.SetDataSource(&Source);
    }
};

struct TViewSide {
    TTableModel Model;
    QTableView View;
    explicit TViewSide(TMemTable& table) : Model(table)
    {
        View.resize(WindowSize);
        View.verticalHeader()->setDefaultSectionSize(20);
        View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View.setModel(&Model);
    }
};

void Render(QWidget* viewport, QImage& image)
{
    viewport->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void PageDown(QWidget* target)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(target, &key);
}

long RowsArg(const benchmark::State& state)
{
    return BenchSize(state.range(0));
}

template <typename TGrid>
void BM_GridRepaint(benchmark::State& state)
{
    TGridSide<TGrid> side(Table(RowsArg(state)));
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Render(side.Grid.viewport(), image);
}

void BM_TableViewRepaint(benchmark::State& state)
{
    TViewSide side(Table(RowsArg(state)));
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Render(side.View.viewport(), image);
}

template <typename TGrid>
void BM_GridPageDown(benchmark::State& state)
{
    TMemTable& table = Table(RowsArg(state));
    TGridSide<TGrid> side(table);
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (table.Eof())
            table.First();
        PageDown(&side.Grid);
        Render(side.Grid.viewport(), image);
    }
}

void BM_TableViewPageDown(benchmark::State& state)
{
    TViewSide side(Table(RowsArg(state)));
    side.View.setCurrentIndex(side.Model.index(0, 0));
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    const int last = side.Model.rowCount({}) - 1;
    for (auto _ : state) {
        if (side.View.currentIndex().row() >= last)
            side.View.setCurrentIndex(side.Model.index(0, 0));
        PageDown(&side.View);
        Render(side.View.viewport(), image);
    }
}

template <typename TGrid>
void BM_GridOpen(benchmark::State& state)
{
    TMemTable& table = Table(RowsArg(state));
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TGridSide<TGrid> side(table);
        Render(side.Grid.viewport(), image);
    }
}

void BM_TableViewOpen(benchmark::State& state)
{
    TMemTable& table = Table(RowsArg(state));
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TViewSide side(table);
        Render(side.View.viewport(), image);
    }
}

} // namespace

BENCHMARK_TEMPLATE(BM_GridRepaint, TCustomDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GridRepaint, TTavrDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GridPageDown, TCustomDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GridPageDown, TTavrDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewPageDown)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GridOpen, TCustomDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GridOpen, TTavrDBGrid)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewOpen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
