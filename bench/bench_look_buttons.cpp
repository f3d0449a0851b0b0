// A form of 40 nice buttons against the same form of 40 QPushButtons (the
// platform style's own buttons), same sizes and captions, in one run:
//   - first paint: the form is made and painted once, with the faces other
//     forms of the process already painted (Qt's style keeps its pixmap
//     cache, the nice buttons their shared faces);
//   - cold first paint: the same with both caches emptied first (the nice
//     buttons' faces, Qt's pixmap cache); the process's own first paint (the
//     font database, the style's set-up) is in neither line;
//   - repaint: the same form painted again.
// Each side times the CPU of the painting thread as its manual time, and the
// program prints nice / QPushButton for each step after the run.
#include "BenchSupport.h"

#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrNiceButton.h"

#include <QImage>
#include <QPixmapCache>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {
constexpr int Columns = 8, Rows = 5, W = 110, H = 34;

const bool RatiosNamed = [] {
    ReportRatio("40 nice buttons, first paint / QPushButton", "Buttons_1_FirstPaintNice",
                "Buttons_1_FirstPaintQPushButton", 3.0);
    ReportRatio("40 nice buttons, cold first paint / QPushButton", "Buttons_1_ColdFirstPaintNice",
                "Buttons_1_ColdFirstPaintQPushButton");
    ReportRatio("40 nice buttons, repaint / QPushButton", "Buttons_2_RepaintNice", "Buttons_2_RepaintQPushButton", 2.0);
    return true;
}();

// Painting runs on this thread alone.
double Now() { return ThreadCpuSeconds(); }

void EnsureImageSource()
{
    if (!ImageSource) {
        ImageSource.reset(new TTavrImageSource());
        ImageSource->Loaded();
    }
}

// The kinds the buttons take in turn: dialog kinds with their faces and
// plain ones.
constexpr int Kinds[] = {mkOK, mkCancel, mkYes, mkNu, mkCustom, mkSave_Green, mkCustom, mkPrint_Blue};

std::unique_ptr<QWidget> Form(bool nice)
{
    auto form = std::make_unique<QWidget>();
    form->resize(Columns * (W + 6) + 6, Rows * (H + 6) + 6);
    const int count = int(BenchSize(Columns * Rows));
    for (int i = 0; i < count; ++i) {
        QPushButton* b;
        const QString caption = QStringLiteral("Buton %1").arg(i + 1);
        if (nice) {
            auto* n = new TTavrNiceButton(form.get(), Kinds[i % 8]);
            n->SetCaption(caption);
            b = n;
        } else {
            b = new QPushButton(caption, form.get());
        }
        b->setGeometry(6 + (i % Columns) * (W + 6), 6 + (i / Columns) * (H + 6), W, H);
    }
    form->show();
    return form;
}

void Paint(QWidget& form, QImage& target) { form.render(&target); }

void FirstPaint(benchmark::State& state, bool nice, bool cold)
{
    EnsureImageSource();
    // One form of the side's kind painted untimed first: the process's own
    // first paint (the font database, the style's set-up) would otherwise
    // fall on whichever side runs first and spare the other.
    {
        auto form = Form(nice);
        QImage target(form->size(), QImage::Format_ARGB32_Premultiplied);
        Paint(*form, target);
    }
    for (auto _ : state) {
        auto form = Form(nice);
        QImage target(form->size(), QImage::Format_ARGB32_Premultiplied);
        if (cold) {
            ResetFaceSliceCache();
            QPixmapCache::clear();
        }
        const double start = Now();
        Paint(*form, target);
        state.SetIterationTime(Now() - start);
    }
}

void Repaint(benchmark::State& state, bool nice)
{
    EnsureImageSource();
    auto form = Form(nice);
    QImage target(form->size(), QImage::Format_ARGB32_Premultiplied);
    Paint(*form, target);
    for (auto _ : state) {
        const double start = Now();
        Paint(*form, target);
        state.SetIterationTime(Now() - start);
    }
}

void Buttons_1_FirstPaintNice(benchmark::State& state) { FirstPaint(state, true, false); }
void Buttons_1_FirstPaintQPushButton(benchmark::State& state) { FirstPaint(state, false, false); }
void Buttons_1_ColdFirstPaintNice(benchmark::State& state) { FirstPaint(state, true, true); }
void Buttons_1_ColdFirstPaintQPushButton(benchmark::State& state) { FirstPaint(state, false, true); }
void Buttons_2_RepaintNice(benchmark::State& state) { Repaint(state, true); }
void Buttons_2_RepaintQPushButton(benchmark::State& state) { Repaint(state, false); }

} // namespace

BENCHMARK(Buttons_1_FirstPaintNice)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Buttons_1_FirstPaintQPushButton)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Buttons_1_ColdFirstPaintNice)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Buttons_1_ColdFirstPaintQPushButton)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Buttons_2_RepaintNice)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Buttons_2_RepaintQPushButton)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
