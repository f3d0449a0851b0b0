// The button kinds' pictures, rendered from the icon theme, against decoding
// the same pictures from PNG files with QImage (the way a program shipping
// PNG artwork would load them), in one run:
//   - the first picture of a kind, cold (nothing parsed yet): one picture;
//   - every kind's picture at cells of 24 and of 48 pixels, cold.
// The PNG files are the rendered pictures themselves, written once to a
// temporary folder. Each side's wall time is its manual time; the program
// prints rendered / decoded after the run.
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
const bool RatiosNamed = [] {
    ReportRatio("first picture of a kind, cold / PNG", "Pictures_1_FirstRendered", "Pictures_1_FirstDecoded", 1.5);
    ReportRatio("every kind at 24 px / PNG", "Pictures_2_All24Rendered", "Pictures_2_All24Decoded", 1.5);
    ReportRatio("every kind at 48 px / PNG", "Pictures_3_All48Rendered", "Pictures_3_All48Decoded", 1.5);
    return true;
}();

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

// The time of one picture of a kind read with nothing parsed yet.
double TimeFirstRendered()
{
    ReleaseArtwork();
    const TTavrImageSource source; // made at start-up, rendering nothing
    const auto start = std::chrono::steady_clock::now();
    const QImage img = source.GrafImage(QStringLiteral("Delete_Red"))->Image(1.0);
    benchmark::DoNotOptimize(img.constBits());
    return Seconds(start);
}

double TimeDecoded(const QString& file)
{
    const auto start = std::chrono::steady_clock::now();
    const QImage img(file);
    benchmark::DoNotOptimize(img.constBits());
    return Seconds(start);
}

// Each side reads its picture once untimed before the timed reads: what a
// process pays once for its first picture of any kind (the renderer's or the
// decoder's own set-up) is not the first picture of a kind, and would fall on
// the side that runs first (the PNG side's files are written beforehand).
void Pictures_1_FirstRendered(benchmark::State& state)
{
    TimeFirstRendered();
    for (auto _ : state)
        state.SetIterationTime(TimeFirstRendered());
}

void Pictures_1_FirstDecoded(benchmark::State& state)
{
    const QString file = PngFolder(24) + QStringLiteral("/%1.png").arg(int(mkDelete_Red));
    TimeDecoded(file);
    for (auto _ : state)
        state.SetIterationTime(TimeDecoded(file));
}

void RenderAll(benchmark::State& state, int cell)
{
    for (auto _ : state) {
        ReleaseArtwork();
        const auto start = std::chrono::steady_clock::now();
        for (int k : Kinds())
            benchmark::DoNotOptimize(RenderKindArtwork(k, Cell(k, cell), 1.0).constBits());
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * long(Kinds().size()));
}

void DecodeAll(benchmark::State& state, int cell)
{
    const QString folder = PngFolder(cell);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k : Kinds())
            benchmark::DoNotOptimize(QImage(folder + QStringLiteral("/%1.png").arg(k)).constBits());
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * long(Kinds().size()));
}

void Pictures_2_All24Rendered(benchmark::State& state) { RenderAll(state, 24); }
void Pictures_2_All24Decoded(benchmark::State& state) { DecodeAll(state, 24); }
void Pictures_3_All48Rendered(benchmark::State& state) { RenderAll(state, 48); }
void Pictures_3_All48Decoded(benchmark::State& state) { DecodeAll(state, 48); }

} // namespace

BENCHMARK(Pictures_1_FirstRendered)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Pictures_1_FirstDecoded)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Pictures_2_All24Rendered)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_2_All24Decoded)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_3_All48Rendered)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pictures_3_All48Decoded)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
