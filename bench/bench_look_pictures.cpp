// The button kinds' pictures, rendered from the icon theme, against decoding
// the same pictures from PNG files with QImage (the way a program shipping
// PNG artwork would load them), in one run:
//   - the first picture of a kind, cold (nothing parsed yet): one picture;
//   - every kind's picture at cells of 24 and of 48 pixels, cold.
// The PNG files are the rendered pictures themselves, written once to a
// temporary folder. The last benchmark reports rendered / decoded time.
#include "BenchSupport.h"

#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrImageSource.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {
std::map<std::string, double>& Timings()
{
    static std::map<std::string, double> timings;
    return timings;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The kinds that have a picture of their own (all of them unless tiny).
const std::vector<int>& Kinds()
{
    static const std::vector<int> kinds = [] {
        std::vector<int> k;
        for (int i = 0; i < ButtonKindCount; ++i)
            if (KindArtwork(i) && !KindArtwork(i)->Empty())
                k.push_back(i);
        k.resize(size_t(BenchSize(long(k.size()))));
        return k;
    }();
    return kinds;
}

// The same pictures as PNG files, one folder per cell size.
const QString& PngFolder(int cell)
{
    static QTemporaryDir dir;
    static std::map<int, QString> folders;
    QString& folder = folders[cell];
    if (folder.isEmpty()) {
        folder = dir.filePath(QString::number(cell));
        QDir().mkpath(folder);
        for (int k : Kinds()) {
            const QSize size(ButtonKindRows[k].CellWidth * cell / 24, ButtonKindRows[k].CellHeight * cell / 24);
            RenderKindArtwork(k, size, 1.0).save(folder + QStringLiteral("/%1.png").arg(k), "PNG");
        }
        ReleaseArtwork();
    }
    return folder;
}

QSize Cell(int kind, int cell)
{
    return QSize(ButtonKindRows[kind].CellWidth * cell / 24, ButtonKindRows[kind].CellHeight * cell / 24);
}

void Pictures_1_FirstRendered(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseArtwork();
        const TTavrImageSource source; // made at start-up, rendering nothing
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const QImage img = source.GrafImage(QStringLiteral("Delete_Red"))->Image(1.0);
        benchmark::DoNotOptimize(img.constBits());
        total += Seconds(start);
    }
    Timings()["first.rendered"] = total / double(state.iterations());
}

void Pictures_1_FirstDecoded(benchmark::State& state)
{
    const QString file = PngFolder(24) + QStringLiteral("/%1.png").arg(int(mkDelete_Red));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QImage img(file);
        benchmark::DoNotOptimize(img.constBits());
        total += Seconds(start);
    }
    Timings()["first.decoded"] = total / double(state.iterations());
}

void RenderAll(benchmark::State& state, int cell)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseArtwork();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int k : Kinds())
            benchmark::DoNotOptimize(RenderKindArtwork(k, Cell(k, cell), 1.0).constBits());
        total += Seconds(start);
    }
    Timings()["all" + std::to_string(cell) + ".rendered"] = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * long(Kinds().size()));
}

void DecodeAll(benchmark::State& state, int cell)
{
    const QString folder = PngFolder(cell);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k : Kinds())
            benchmark::DoNotOptimize(QImage(folder + QStringLiteral("/%1.png").arg(k)).constBits());
        total += Seconds(start);
    }
    Timings()["all" + std::to_string(cell) + ".decoded"] = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * long(Kinds().size()));
}

void Pictures_2_All24Rendered(benchmark::State& state) { RenderAll(state, 24); }
void Pictures_2_All24Decoded(benchmark::State& state) { DecodeAll(state, 24); }
void Pictures_3_All48Rendered(benchmark::State& state) { RenderAll(state, 48); }
void Pictures_3_All48Decoded(benchmark::State& state) { DecodeAll(state, 48); }

void Pictures_4_Ratios(benchmark::State& state)
{
    for (auto _ : state) {
    }
    for (const char* step : {"first", "all24", "all48"}) {
        const double rendered = Timings()[std::string(step) + ".rendered"];
        const double decoded = Timings()[std::string(step) + ".decoded"];
        state.counters[std::string(step) + "_rendered_over_png"] = decoded > 0 ? rendered / decoded : 0;
    }
}
} // namespace

BENCHMARK(Pictures_1_FirstRendered)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pictures_1_FirstDecoded)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pictures_2_All24Rendered)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_2_All24Decoded)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_3_All48Rendered)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_3_All48Decoded)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_4_Ratios)->Iterations(1);
