// The pick-list dialog over 100,000 rows against Qt's QListView over a
// QStringListModel of the same texts: opening to the first paint, and one
// incremental-search keystroke with its repaint (the reference searches by
// its own keyboard search from the first row, as the pick-list does).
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
#include <benchmark/benchmark.h>

namespace {

// Partner names spread over the alphabet, in no order.
const QStringList& Names()
{
    static const QStringList names = [] {
        static const char* const words[] = {"Alfa",     "Beta",  "Carpati", "Delta", "Est",   "Fortuna",  "Gama",
                                            "Horizont", "Iris",  "Jupiter", "Kappa", "Lotus", "Meridian", "Nord",
                                            "Omega",    "Prima", "Quadra",  "Rapid", "Sud",   "Tera",     "Unirea",
                                            "Vest",     "Wolf",  "Xenon",   "Yotta", "Zenit"};
        QStringList out;
        const long rows = BenchSize(100000);
        out.reserve(rows);
        for (long i = 0; i < rows; ++i) {
            const long k = (i * 7919) % rows;
            out << QStringLiteral("%1 %2 SRL").arg(QLatin1String(words[k % 26])).arg(k, 6, 10, QLatin1Char('0'));
        }
        return out;
    }();
    return names;
}

void Fill(TTavrListDlg& dlg)
{
    for (const QString& name : Names())
        dlg.Add(name, nullptr);
}

void Key(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Runs Body while the dialog is open, then closes it.
void WhileOpen(TTavrListDlg& dlg, std::function<void(TTavrListDialogFrm&)> Body)
{
    dlg.OnBeforeShowDlg = [Body](TTavrListDlg* d) {
        QTimer::singleShot(0, d, [d, Body] {
            Body(*d->DlgForm());
            d->DlgForm()->SetModalResult(mrCancel);
        });
    };
    dlg.Execute(nullptr);
}

void BM_ListDlgOpen(benchmark::State& state)
{
    TTavrListDlg dlg;
    dlg.SetVisibleItems(20);
    Fill(dlg);
    WhileOpen(dlg, [](TTavrListDialogFrm&) {}); // the first showing sorts
    for (auto _ : state)
        WhileOpen(dlg, [](TTavrListDialogFrm& form) { benchmark::DoNotOptimize(form.grab()); });
}

void BM_ListViewOpen(benchmark::State& state)
{
    QStringListModel model(Names());
    model.sort(0);
    for (auto _ : state) {
        QListView view;
        view.setModel(&model);
        view.resize(242, 21 * 21 + 38);
        view.show();
        benchmark::DoNotOptimize(view.grab());
    }
}

void BM_ListDlgSearchKey(benchmark::State& state)
{
    TTavrListDlg dlg;
    dlg.SetVisibleItems(20);
    Fill(dlg);
    WhileOpen(dlg, [&state](TTavrListDialogFrm& form) {
        for (auto _ : state) {
            Key(form.Grid, Qt::Key_M, QStringLiteral("m"));
            benchmark::DoNotOptimize(form.Grid->viewport()->grab());
            Key(form.Grid, Qt::Key_Up, QString()); // drops the search text
        }
    });
}

void BM_ListViewSearchKey(benchmark::State& state)
{
    QStringListModel model(Names());
    model.sort(0);
    QListView view;
    view.setModel(&model);
    view.resize(242, 21 * 21 + 38);
    view.show();
    QApplication::setKeyboardInputInterval(0); // every key starts a new search
    for (auto _ : state) {
        view.setCurrentIndex(model.index(0, 0));
        Key(&view, Qt::Key_M, QStringLiteral("m"));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}

} // namespace

BENCHMARK(BM_ListDlgOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDlgSearchKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListViewSearchKey)->Unit(benchmark::kMicrosecond);
