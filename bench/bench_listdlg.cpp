// The pick-list dialog against Qt's QListView over a QStringListModel sorted
// once, at 10,000, 100,000 and 1,000,000 unsorted texts, side by side in
// every iteration: the fill (every text added until the list stands in
// order), the first opening to the first paint, the first incremental-search
// keystroke after the opening (with its repaint) and a later keystroke. Each
// side searches by its own keyboard search from the first row, and each
// reports the CPU time of this thread; the counters give both times and
// ours / QListView (below 1 means the pick-list is faster). Run with
// --benchmark_repetitions for the min, median and max of each counter.
#include "BenchSupport.h"

#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrMultiLangDlg.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

namespace {

const bool AllocatorHeld = [] {
    KeepFreedMemory();
    return true;
}();

// Partner names spread over the alphabet, in no order.
const QStringList& Names(long rows)
{
    static std::map<long, QStringList> made;
    QStringList& out = made[rows];
    if (out.isEmpty()) {
        static const char* const words[] = {"Alfa",     "Beta",  "Carpati", "Delta", "Est",   "Fortuna",  "Gama",
                                            "Horizont", "Iris",  "Jupiter", "Kappa", "Lotus", "Meridian", "Nord",
                                            "Omega",    "Prima", "Quadra",  "Rapid", "Sud",   "Tera",     "Unirea",
                                            "Vest",     "Wolf",  "Xenon",   "Yotta", "Zenit"};
        out.reserve(rows);
        for (long i = 0; i < rows; ++i) {
            const long k = (i * 7919) % rows;
            out << QStringLiteral("%1 %2 SRL").arg(QLatin1String(words[k % 26])).arg(k, 7, 10, QLatin1Char('0'));
        }
    }
    return out;
}

// The CPU time of this thread, in seconds.
double CpuNow()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const QSize ViewSize(242, 21 * 21 + 38);

void Key(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

void KeyM(QWidget* target) { Key(target, Qt::Key_M, QStringLiteral("m")); }

// Adds every text; the first look at a row puts the list in order.
void FillOurs(TTavrListDlg& dlg, const QStringList& names)
{
    for (const QString& name : names)
        dlg.Add(name, nullptr);
    benchmark::DoNotOptimize(dlg.GetItem(0));
}

// The reference list: the texts in a QStringList, a model sorted once.
std::unique_ptr<QStringListModel> FillReference(const QStringList& names)
{
    QStringList list;
    for (const QString& name : names)
        list.append(name);
    auto model = std::make_unique<QStringListModel>(list);
    model->sort(0);
    return model;
}

// Seconds of each step of one side.
struct TSteps {
    double Fill = 0, Open = 0, FirstKey = 0, SteadyKey = 0;
};

// Ours: Open ends with the first paint; the keystrokes come after it, each
// with its repaint (the search text dropped between them).
TSteps RunOurs(const QStringList& names)
{
    TSteps steps;
    TTavrListDlg dlg;
    dlg.SetVisibleItems(20);
    double start = CpuNow();
    FillOurs(dlg, names);
    steps.Fill = CpuNow() - start;
    dlg.OnBeforeShowDlg = [&steps, &start](TTavrListDlg* d) {
        QTimer::singleShot(0, d, [d, &steps, &start] {
            TTavrListDialogFrm& form = *d->DlgForm();
            benchmark::DoNotOptimize(form.grab());
            steps.Open = CpuNow() - start;
            start = CpuNow();
            KeyM(form.Grid);
            benchmark::DoNotOptimize(form.Grid->viewport()->grab());
            steps.FirstKey = CpuNow() - start;
            Key(form.Grid, Qt::Key_Up, QString()); // drops the search text
            start = CpuNow();
            KeyM(form.Grid);
            benchmark::DoNotOptimize(form.Grid->viewport()->grab());
            steps.SteadyKey = CpuNow() - start;
            form.SetModalResult(mrCancel);
        });
    };
    start = CpuNow();
    dlg.Execute(nullptr);
    return steps;
}

TSteps RunReference(const QStringList& names)
{
    TSteps steps;
    QApplication::setKeyboardInputInterval(0); // every key starts a new search
    double start = CpuNow();
    std::unique_ptr<QStringListModel> model = FillReference(names);
    steps.Fill = CpuNow() - start;
    start = CpuNow();
    QListView view;
    view.setModel(model.get());
    view.resize(ViewSize);
    view.show();
    benchmark::DoNotOptimize(view.grab());
    steps.Open = CpuNow() - start;
    start = CpuNow();
    view.setCurrentIndex(model->index(0, 0));
    KeyM(&view);
    benchmark::DoNotOptimize(view.viewport()->grab());
    steps.FirstKey = CpuNow() - start;
    start = CpuNow();
    view.setCurrentIndex(model->index(0, 0));
    KeyM(&view);
    benchmark::DoNotOptimize(view.viewport()->grab());
    steps.SteadyKey = CpuNow() - start;
    return steps;
}

// Both sides in every iteration, taking turns; the counters are the means
// over the iterations.
void ListDlg_SideBySide(benchmark::State& state)
{
    const QStringList& names = Names(BenchSize(state.range(0)));
    TSteps ours, ref;
    for (auto _ : state) {
        const TSteps o = RunOurs(names);
        const TSteps r = RunReference(names);
        ours.Fill += o.Fill, ours.Open += o.Open, ours.FirstKey += o.FirstKey, ours.SteadyKey += o.SteadyKey;
        ref.Fill += r.Fill, ref.Open += r.Open, ref.FirstKey += r.FirstKey, ref.SteadyKey += r.SteadyKey;
    }
    const double n = double(state.iterations());
    const struct {
        const char* Name;
        double Ours, Ref;
    } steps[] = {{"fill", ours.Fill, ref.Fill},
                 {"open", ours.Open, ref.Open},
                 {"first_key", ours.FirstKey, ref.FirstKey},
                 {"steady_key", ours.SteadyKey, ref.SteadyKey}};
    for (const auto& s : steps) {
        state.counters[std::string(s.Name) + "_ours_ms"] = 1000 * s.Ours / n;
        state.counters[std::string(s.Name) + "_qlistview_ms"] = 1000 * s.Ref / n;
        state.counters[std::string(s.Name) + "_ours_over_qlistview"] = s.Ref > 0 ? s.Ours / s.Ref : 0;
    }
}

double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

} // namespace

BENCHMARK(ListDlg_SideBySide)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMillisecond);
