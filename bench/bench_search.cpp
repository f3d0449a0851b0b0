// A pick-list of 100,000 rows from the test server, through the data view's
// ShowSearch (the description's live view fetched, the generic search form
// built, bound, placed and painted), against a QTableView over a plain
// QAbstractTableModel filled by a bare libpq fetch of the same rows; and
// one keystroke in the filter row (the loaded rows filtered on the client,
// the grid painted again) against the same filter through a
// QSortFilterProxyModel over that model. And the memory of the search form
// over 1,000,000 rows (first paint, a filter typed and taken back) against
// its memory table alone (the same view opened, no form): the peak the
// process grew by, the heap still held, and the table's own size. And a
// view design file of 30,000 extra columns read as a search form reads it,
// against one of 3,000: a reader in time in proportion to the file takes
// ten times as long, not a hundred. And a text typed over a list of 100,000
// rows sorted heeding case, as a grid searches each keystroke, against the
// index's nearest row alone: a text some row starts with, and one none does.
#include "BenchSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrViewDesign.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "platform/db/DbConnection.h"
#include "platform/db/PgResult.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

const QSize WindowSize(640, 420);

const bool RatiosNamed = [] {
    ReportRatio("first paint / QTableView", "BM_ShowSearchFirstPaint", "BM_TableViewFirstPaint", 1.5);
    ReportRatio("filter keystroke / QSortFilterProxyModel", "BM_ShowSearchFilterKeystroke",
                "BM_TableViewFilterKeystroke", 1.5);
    ReportCounter("search form's peak memory / its memory table", "BM_ShowSearchMemory", "peak_over_table", 2.0);
    // Linear: ten times the columns, ten times the work; the time comes out
    // 13 to 25 times on a shared machine, where the larger file no longer
    // fits the caches. A quadratic reader takes a hundred.
    // Typing over a sorted list of 100,000 rows: a text some row starts with
    // costs what the index's nearest row costs; one no row starts with, in
    // an order heeding case, is looked for in any case row by row.
    ReportRatio("typing over a sorted list, a text found / nearest row", "BM_TypeOverListFound", "BM_TypeOverListNearest");
    ReportRatio("typing over a sorted list, a text no row starts with / nearest row", "BM_TypeOverListMissed",
                "BM_TypeOverListNearest");
    ReportRatio("view design read, 30,000 / 3,000 columns", "BM_ViewDesignRead/30000", "BM_ViewDesignRead/3000",
                30);
    // The same for a display list that opens every column's entry and
    // closes one, which took memory and time in the square of the columns.
    ReportRatio("view design, entries all open, 100,000 / 10,000 columns", "BM_ViewDesignReadOpenEntries/100000",
                "BM_ViewDesignReadOpenEntries/10000", 30);
    return true;
}();
const char* const ListSql = "SELECT nr, id, denumire FROM zq_bench_search.items ORDER BY nr";
const char* const LargeListSql = "SELECT nr, id, denumire FROM zq_bench_search.large_items ORDER BY nr";

// One session for the whole run, with the list's table.
TDBConnection& Session()
{
    static std::unique_ptr<TDBConnection> conn;
    if (!conn) {
        conn = std::make_unique<TDBConnection>();
        SetServerParams(*conn);
        conn->Open();
        conn->ExecSQL(
            QStringLiteral("DROP SCHEMA IF EXISTS zq_bench_search CASCADE; CREATE SCHEMA zq_bench_search;"
                           "CREATE TABLE zq_bench_search.items (nr int, id varchar(20), denumire varchar(80));"));
        conn->ExecSQL(QStringLiteral("INSERT INTO zq_bench_search.items SELECT g, 'A' || g, 'Articolul ' || g "
                                     "FROM generate_series(1, %1) g")
                          .arg(BenchSize(100000)));
        conn->ExecSQL(QStringLiteral("ANALYZE zq_bench_search.items"));
    }
    return *conn;
}

// The large list's table, made when a benchmark first needs it.
void LargeTable()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    Session().ExecSQL(
        QStringLiteral("CREATE TABLE zq_bench_search.large_items (nr int, id varchar(20), denumire varchar(80));"
                       "INSERT INTO zq_bench_search.large_items SELECT g, 'A' || g, 'Articolul ' || g "
                       "FROM generate_series(1, %1) g; ANALYZE zq_bench_search.large_items")
            .arg(BenchSize(1000000)));
}

// A line of /proc/self/status in KiB ("VmHWM:").
long StatusKiB(const char* key)
{
    long value = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, key, n) == 0 && std::sscanf(line + n, "%ld", &value) == 1)
                break;
        std::fclose(status);
    }
    return value;
}

// The growth of the process while work runs: from the resident memory
// before it (freed memory given back first, the peak mark reset) to the
// peak during it, and the heap it still holds at its end.
struct TMemoryUse {
    double PeakMiB = 0;
    double HeldMiB = 0;
};

size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

template <typename F>
TMemoryUse MeasureMemory(F&& work)
{
    ::malloc_trim(0);
    if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", reset);
        std::fclose(reset);
    }
    const long before = StatusKiB("VmRSS:");
    const size_t heap = HeapInUse();
    TMemoryUse use;
    work([&] { use.HeldMiB = double(HeapInUse() - heap) / 1048576.0; });
    use.PeakMiB = double(StatusKiB("VmHWM:") - before) / 1024.0;
    return use;
}

void ReportMemory(benchmark::State& state, const TMemoryUse& use, double tableMiB, long rows)
{
    state.counters["peak_MiB"] = use.PeakMiB;
    state.counters["held_MiB"] = use.HeldMiB;
    state.counters["table_MiB"] = tableMiB;
    state.counters["peak_over_table"] = tableMiB > 0 ? use.PeakMiB / tableMiB : 0;
    state.counters["held_over_table"] = tableMiB > 0 ? use.HeldMiB / tableMiB : 0;
    state.counters["peak_B_per_row"] = rows > 0 ? use.PeakMiB * 1048576.0 / double(rows) : 0;
}

double TableMiB(TDataSet* view)
{
    const auto* table = dynamic_cast<TMemTable*>(view);
    return table ? double(table->MemoryUsed()) / 1048576.0 : 0;
}

void Render(QWidget* viewport, QImage& image)
{
    viewport->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The pick-list as the settings editor builds it: a description over the
// SQL, its live view, and the choice handler.
struct TPickList {
    QObject Owner;
    TTavrDBDataViewInfo* Info = nullptr;
    std::unique_ptr<TDataSet> View;
    TTavrDBDataViewProps* Props = nullptr;

    explicit TPickList(const char* sql = ListSql)
    {
        Info = new TTavrDBDataViewInfo(&Owner);
        Info->setObjectName(QStringLiteral("VLista"));
        Info->SetCaption(QStringLiteral("Articole"));
        Info->Width = WindowSize.width();
        Info->Height = WindowSize.height();
        Info->ViewMode = vmSQL;
        Info->SetSQLText(QLatin1String(sql));
        Info->PermissionName = QStringLiteral("ZEVURAVODA");
        Info->Loaded();
        Info->SetSQLConnection(&Session());
        View.reset(Info->GetView(0));
        Props = DataViewPropsOf(View.get());
    }
};

void BM_ShowSearchFirstPaint(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    long rows = 0;
    for (auto _ : state) {
        TPickList list;
        QChar key(13);
        // The first paint, then the form is left.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTavrSForm*>(list.Props->SearchForm());
            Render(form->Grid->viewport(), image);
            rows = list.View->RecordCount();
            form->BCloseClick();
        });
        list.Props->ShowSearch(key, nullptr, -1, -1, -1);
    }
    state.counters["rows"] = double(rows);
}

// The plain side: every row fetched as text by libpq into the model.
class TRowsModel : public QAbstractTableModel {
public:
    void Fill(const PGresult* r)
    {
        beginResetModel();
        const int n = PQntuples(r), cols = PQnfields(r);
        FCols = cols;
        FRows.assign(size_t(n) * size_t(cols), QString());
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < cols; ++c)
                FRows[size_t(i) * size_t(cols) + size_t(c)] =
                    QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c));
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !FCols ? 0 : int(FRows.size()) / FCols;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FCols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return FRows[size_t(index.row()) * size_t(FCols) + size_t(index.column())];
    }

private:
    std::vector<QString> FRows;
    int FCols = 0;
};

struct TPlainSide {
    PGconn* Conn = PQconnectdb(ServerConnInfo().constData());
    TRowsModel Model;
    QSortFilterProxyModel Proxy;
    QTableView View;

    TPlainSide()
    {
        View.resize(WindowSize);
        View.verticalHeader()->setDefaultSectionSize(20);
        View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        Proxy.setSourceModel(&Model);
        Proxy.setFilterKeyColumn(2);
        Proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        View.setModel(&Proxy);
    }
    ~TPlainSide() { PQfinish(Conn); }
    void Fetch()
    {
        const TPgResult result(PQexec(Conn, ListSql));
        Model.Fill(result.get());
    }
};

void BM_TableViewFirstPaint(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TPlainSide side;
        side.Fetch();
        side.View.show();
        Render(side.View.viewport(), image);
    }
}

// Filter texts typed in turn: each keystroke changes what passes.
const char* const Filters[] = {"articolul 12", "articolul 1"};

void BM_ShowSearchFilterKeystroke(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    TPickList list;
    TTavrSForm form;
    form.SetView(list.Props);
    form.resize(WindowSize);
    form.show();
    QApplication::processEvents();
    QLineEdit* cell = form.GFilter->Cell(2);
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    long shown = 0;
    for (auto _ : state) {
        cell->setText(QString::fromLatin1(Filters[i++ % 2]));
        Q_EMIT cell->textEdited(cell->text());
        Render(form.Grid->viewport(), image);
        shown = list.View->RecordCount();
    }
    state.counters["shown"] = double(shown);
    form.hide();
}

void BM_TableViewFilterKeystroke(benchmark::State& state)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    Session();
    TPlainSide side;
    side.Fetch();
    side.View.show();
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        side.Proxy.setFilterFixedString(QString::fromLatin1(Filters[i++ % 2]));
        Render(side.View.viewport(), image);
    }
    state.counters["shown"] = double(side.Proxy.rowCount());
}

// Measures run (given the large list and a call to make when what it built
// is all there) in every iteration, and reports its last measure.
void RunMemory(benchmark::State& state, const std::function<void(TPickList& list, const std::function<void()>& held)>& run)
{
    if (!ServerKnown())
        return state.SkipWithError("no test server: set ZQ_TEST_PG* (scripts/bench.sh does)");
    LargeTable();
    TMemoryUse use;
    double tableMiB = 0;
    for (auto _ : state) {
        use = MeasureMemory([&](const auto& held) {
            TPickList list(LargeListSql);
            run(list, [&] {
                tableMiB = TableMiB(list.View.get());
                held();
            });
        });
    }
    ReportMemory(state, use, tableMiB, BenchSize(1000000));
}

// The search form over the large list, up to its first paint and a filter
// typed in its filter row and taken back.
void BM_ShowSearchMemory(benchmark::State& state)
{
    QImage image(WindowSize, QImage::Format_ARGB32_Premultiplied);
    RunMemory(state, [&](TPickList& list, const std::function<void()>& held) {
        QChar key(13);
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTavrSForm*>(list.Props->SearchForm());
            Render(form->Grid->viewport(), image);
            // A filter typed and taken back: every row is shown again.
            QLineEdit* cell = form->GFilter->Cell(2);
            for (const char* text : {Filters[0], ""}) {
                cell->setText(QString::fromLatin1(text));
                Q_EMIT cell->textEdited(cell->text());
                Render(form->Grid->viewport(), image);
            }
            held();
            form->BCloseClick();
        });
        list.Props->ShowSearch(key, nullptr, -1, -1, -1);
    });
}

// The same view opened alone: its memory table and what reading it costs.
void BM_MemTableMemory(benchmark::State& state)
{
    RunMemory(state, [](TPickList& list, const std::function<void()>& held) {
        list.View->Open();
        held();
    });
}

// A view design file of that many extra columns, each with its display
// title, a join and a filter.
QByteArray ViewDesignFileOf(int Columns)
{
    TViewDesign design;
    for (int i = 0; i < Columns; ++i)
        design.Columns.append({QStringLiteral("a.camp%1 * 2").arg(i), QStringLiteral("Extra%1").arg(i),
                               QStringLiteral("Coloana %1").arg(i)});
    design.Joins.append(
        {QStringLiteral("p"), QStringLiteral("parteneri"), QStringLiteral("p.id = a.idpart"), QString()});
    design.Filter = QStringLiteral("a.activ = 1");
    return ViewDesignFileBytes(design.getStringForDesignFile());
}

// What opening a search form reads of the file: the texts the view splices,
// the grid's columns with their titles, and the designer's lists.
void BM_ViewDesignRead(benchmark::State& state)
{
    const QByteArray bytes = ViewDesignFileOf(int(state.range(0)));
    for (auto _ : state) {
        const TViewDesignTexts texts = ReadViewDesignTexts(ViewDesignFileText(bytes), true);
        const QList<TViewDesignGridColumn> columns = SplitSuplimColumns(texts.SuplimCols, texts.SuplimColsDisplay);
        TViewDesign design;
        design.readDesignFromText(ViewDesignFileText(bytes));
        if (columns.size() != state.range(0) || design.Columns.size() != state.range(0))
            state.SkipWithError("columns lost");
    }
}

// A display list that opens an entry for every column naming one alias and
// closes one: each entry a search form takes is cut out of the list, so the
// columns' titles together stay within the list and the time with it.
void BM_ViewDesignReadOpenEntries(benchmark::State& state)
{
    const int columns = int(state.range(0));
    QStringList pieces;
    QString display;
    for (int i = 0; i < columns; ++i) {
        pieces << QStringLiteral("a.camp%1 as DUBLU").arg(i);
        display += QStringLiteral("<DUBLU titlu ");
    }
    display += QStringLiteral(" DUBLU>");
    const QString cols = QStringLiteral(", ") + pieces.join(QStringLiteral(" /*lc*/, "));
    for (auto _ : state) {
        const QList<TViewDesignGridColumn> read = SplitSuplimColumns(cols, display);
        if (read.size() != columns)
            state.SkipWithError("columns lost");
    }
}

// A list of names sorted heeding case, as a grid sorts it by a title click.
TMemTable& SortedNames()
{
    static TMemTable* table = [] {
        auto* t = new TMemTable;
        t->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        t->FieldDefs().Add(QStringLiteral("DEN"), ftString, 40);
        t->CreateDataSet();
        const QString starts[] = {QStringLiteral("Articol"), QStringLiteral("În curs"), QStringLiteral("Țară"),
                                  QStringLiteral("șurub"), QStringLiteral("Zăvor")};
        const int rows = int(BenchSize(100000));
        for (int i = 0; i < rows; ++i)
            t->AppendRecord({i, QStringLiteral("%1 %2").arg(starts[i % 5]).arg(i, 6, 10, QLatin1Char('0'))});
        AddFieldIndex(t, QStringLiteral("DEN"), true, false);
        t->SetIndexName(FieldIndexName(QStringLiteral("DEN"), false));
        return t;
    }();
    return *table;
}

// The keystrokes of one text typed, each searched as the grid searches it.
void TypeOverList(benchmark::State& state, const QString& text, bool nearestOnly)
{
    TMemTable& table = SortedNames();
    for (auto _ : state) {
        for (qsizetype n = 1; n <= text.size(); ++n) {
            if (nearestOnly)
                table.FindNearest({text.left(n)});
            else
                FindNearestValue(&table, text.left(n));
        }
        benchmark::DoNotOptimize(table.RecNo());
    }
}

// The index's nearest row alone, as typing searched before it looked in any case.
void BM_TypeOverListNearest(benchmark::State& state) { TypeOverList(state, QStringLiteral("Țară 0"), true); }
void BM_TypeOverListFound(benchmark::State& state) { TypeOverList(state, QStringLiteral("Țară 0"), false); }
void BM_TypeOverListMissed(benchmark::State& state) { TypeOverList(state, QStringLiteral("Țqrx y"), false); }

} // namespace

// Memory first, while the process has freed nothing it keeps.
BENCHMARK(BM_MemTableMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSearchMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSearchFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSearchFilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewFilterKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOverListNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOverListFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOverListMissed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewDesignRead)->Arg(BenchSize(3000))->Arg(BenchSize(30000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewDesignReadOpenEntries)->Arg(BenchSize(10000))->Arg(BenchSize(100000))->Unit(benchmark::kMillisecond);
