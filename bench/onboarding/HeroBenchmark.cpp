// Painting the hero wallpaper of the what's-new and welcome screens: each
// look at the window's 460 points, at device pixel ratios 1 and 2, painted
// afresh (BM_Paint, the figure held against 30 ms) and from the cache with
// equal inputs (BM_Cached). The palette is the program's own.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "kit/onboarding/HeroWallpaper.h"

using namespace quillet;

namespace {

HeroPalette coral() {
    return {{QColor(255, 150, 135), QColor(255, 190, 140), QColor(250, 135, 150), QColor(255, 205, 165),
             QColor(245, 160, 160), QColor(255, 175, 125)},
            {QColor(160, 45, 45), QColor(170, 85, 35), QColor(140, 35, 70), QColor(120, 50, 30), QColor(165, 60, 55),
             QColor(150, 75, 30)}};
}

HeroWallpaperInputs inputs(const benchmark::State& state) {
    return {coral(), HeroWallpaperLook(state.range(0)), 84, 460, state.range(2) != 0, double(state.range(1))};
}

void label(benchmark::State& state) {
    state.SetLabel((rawValue(HeroWallpaperLook(state.range(0))) + (state.range(2) ? QStringLiteral(" dark") : QString()))
                       .toStdString());
}

void BM_Paint(benchmark::State& state) {
    const HeroWallpaperInputs in = inputs(state);
    for (auto _ : state) benchmark::DoNotOptimize(HeroWallpaper::paint(in));
    label(state);
}

void BM_Cached(benchmark::State& state) {
    const HeroWallpaperInputs in = inputs(state);
    HeroWallpaper::image(in);
    for (auto _ : state) benchmark::DoNotOptimize(HeroWallpaper::image(in));
    label(state);
}

// Look (wave, layers, haze) × device pixel ratio × dark.
void looks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"look", "dpr", "dark"});
    for (int look = 0; look < 3; ++look) {
        for (int dpr : {1, 2}) {
            for (int dark : {0, 1}) b->Args({look, dpr, dark});
        }
    }
}

BENCHMARK(BM_Paint)->Apply(looks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cached)->Apply(looks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
