// The pick-list dialog against Qt's QListView over a QStringListModel sorted
// once, at 10,000, 100,000 and 1,000,000 unsorted texts, side by side in
// every iteration: the fill (every text added until the list stands in
// order), the first opening to the first paint, the first incremental-search
// keystroke after the opening (with its repaint) and a later keystroke. Each
// side searches by its own keyboard search from the first row, and each
// reports the CPU time of this thread; the counters give both times and
// ours / QListView (below 1 means the pick-list is faster). Both sides run
// once before the clock starts, so neither pays the first touch of memory
// the other then reuses, and they take turns at going first.
//
// The first fill in a process, which the operator waits for, is timed in
// fresh child processes (bench/listdlg_fill), one per side, started
// alternately.
#include "BenchSupport.h"
#include "PickListNames.h"

#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrMultiLangDlg.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QProcess>
#include <QProcessEnvironment>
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

const bool RatiosNamed = [] {
    for (const char* rows : {"10000", "100000", "1000000"}) {
        const std::string name = std::string("ListDlg_SideBySide/") + rows;
        const std::string at = std::string("/") + rows;
        ReportCounter("pick-list fill" + at + " / QListView", name, "fill_ours_over_qlistview", 1.5);
        ReportCounter("pick-list open" + at + " / QListView", name, "open_ours_over_qlistview", 1.5);
        ReportCounter("pick-list first key" + at + " / QListView", name, "first_key_ours_over_qlistview", 1.5);
        ReportCounter("pick-list steady key" + at + " / QListView", name, "steady_key_ours_over_qlistview", 1.0);
        ReportCounter("pick-list first fill in a process" + at + " / QListView",
                      std::string("ListDlg_FirstFillInProcess/") + rows, "first_fill_ours_over_qlistview", 1.5);
    }
    return true;
}();

const QStringList& Names(long rows)
{
    static std::map<long, QStringList> made;
    QStringList& out = made[rows];
    if (out.isEmpty())
        out = PickListNames(rows);
    return out;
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
    double start = ThreadCpuNow();
    FillOurs(dlg, names);
    steps.Fill = ThreadCpuNow() - start;
    dlg.OnBeforeShowDlg = [&steps, &start](TTavrListDlg* d) {
        QTimer::singleShot(0, d, [d, &steps, &start] {
            TTavrListDialogFrm& form = *d->DlgForm();
            benchmark::DoNotOptimize(form.grab());
            steps.Open = ThreadCpuNow() - start;
            start = ThreadCpuNow();
            KeyM(form.Grid);
            benchmark::DoNotOptimize(form.Grid->viewport()->grab());
            steps.FirstKey = ThreadCpuNow() - start;
            Key(form.Grid, Qt::Key_Up, QString()); // drops the search text
            start = ThreadCpuNow();
            KeyM(form.Grid);
            benchmark::DoNotOptimize(form.Grid->viewport()->grab());
            steps.SteadyKey = ThreadCpuNow() - start;
            form.SetModalResult(mrCancel);
        });
    };
    start = ThreadCpuNow();
    dlg.Execute(nullptr);
    return steps;
}

TSteps RunReference(const QStringList& names)
{
    TSteps steps;
    QApplication::setKeyboardInputInterval(0); // every key starts a new search
    double start = ThreadCpuNow();
    std::unique_ptr<QStringListModel> model = FillReference(names);
    steps.Fill = ThreadCpuNow() - start;
    start = ThreadCpuNow();
    QListView view;
    view.setModel(model.get());
    view.resize(ViewSize);
    view.show();
    benchmark::DoNotOptimize(view.grab());
    steps.Open = ThreadCpuNow() - start;
    start = ThreadCpuNow();
    view.setCurrentIndex(model->index(0, 0));
    KeyM(&view);
    benchmark::DoNotOptimize(view.viewport()->grab());
    steps.FirstKey = ThreadCpuNow() - start;
    start = ThreadCpuNow();
    view.setCurrentIndex(model->index(0, 0));
    KeyM(&view);
    benchmark::DoNotOptimize(view.viewport()->grab());
    steps.SteadyKey = ThreadCpuNow() - start;
    return steps;
}

// Both sides in every iteration, taking turns at going first (from one run
// to the next too), after an untimed run of each; the counters are the
// means over the iterations.
void ListDlg_SideBySide(benchmark::State& state)
{
    const QStringList& names = Names(BenchSize(state.range(0)));
    RunOurs(names);
    RunReference(names);
    static bool oursFirst = true;
    TSteps ours, ref;
    for (auto _ : state) {
        TSteps o, r;
        if (oursFirst) {
            o = RunOurs(names);
            r = RunReference(names);
        } else {
            r = RunReference(names);
            o = RunOurs(names);
        }
        oursFirst = !oursFirst;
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

// The CPU seconds of one fill in a fresh child process ("ours" or
// "qlistview"); 0 when the child failed.
double FirstFillInChild(const char* side, long rows)
{
    QProcess child;
    child.setProgram(QStringLiteral(ZQ_LISTDLG_FILL_CHILD));
    child.setArguments({QString::fromLatin1(side), QString::number(rows)});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start();
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return 0;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.last().trimmed().toDouble();
}

// The first fill in a process, each side in children of its own started
// alternately, after one start of each (the programs' files in the page cache).
void ListDlg_FirstFillInProcess(benchmark::State& state)
{
    const long rows = BenchSize(state.range(0));
    FirstFillInChild("ours", 10);
    FirstFillInChild("qlistview", 10);
    static bool oursFirst = true;
    double ours = 0, ref = 0;
    for (auto _ : state) {
        double o = 0, r = 0;
        if (oursFirst) {
            o = FirstFillInChild("ours", rows);
            r = FirstFillInChild("qlistview", rows);
        } else {
            r = FirstFillInChild("qlistview", rows);
            o = FirstFillInChild("ours", rows);
        }
        oursFirst = !oursFirst;
        if (o <= 0 || r <= 0)
            return state.SkipWithError("a child program failed");
        ours += o, ref += r;
    }
    const double n = double(state.iterations());
    state.counters["first_fill_ours_ms"] = 1000 * ours / n;
    state.counters["first_fill_qlistview_ms"] = 1000 * ref / n;
    state.counters["first_fill_ours_over_qlistview"] = ours / ref;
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
BENCHMARK(ListDlg_FirstFillInProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMillisecond);
