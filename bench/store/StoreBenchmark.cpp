// Reading the 165-day window of a generated store of 10,000 items:
//  - ColdRead: a fresh connection each time (every file parsed, on all cores)
//  - ColdReadOneThread: the same on one thread, for comparison
//  - WarmRead: one connection, reset() before each read, files unchanged
// Peak memory (getrusage ru_maxrss) is reported as a counter.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "StoreTreeGenerator.h"
#include "platform/store/EventStore.h"

using namespace quillet;
using namespace quillet::store;

namespace {

// A fixed "today" keeps runs comparable.
const QDate kToday(2025, 6, 15);

const QString& treeRoot() {
    static QTemporaryDir dir;
    static const bool made = [] { return bench::generateStoreTree(dir.path(), kToday) == 10000; }();
    if (!made) qFatal("could not generate the benchmark tree");
    static const QString path = dir.path();
    return path;
}

EventQuery window() {
    return {QDateTime(kToday.addDays(-45), QTime(0, 0), Qt::LocalTime),
            QDateTime(kToday.addDays(120), QTime(0, 0), Qt::LocalTime), {}};
}

StoreOptions options(int threads) {
    StoreOptions o;
    o.root = treeRoot();
    o.watch = false;
    o.parseThreads = threads;
    return o;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void read(benchmark::State& state, int threads) {
    treeRoot();
    size_t occurrences = 0;
    for (auto _ : state) {
        EventStore store(options(threads));
        auto events = store.events(window());
        occurrences = events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["occurrences"] = double(occurrences);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_ColdRead(benchmark::State& state) { read(state, 0); }
void BM_ColdReadOneThread(benchmark::State& state) { read(state, 1); }

void BM_WarmRead(benchmark::State& state) {
    EventStore store(options(0));
    size_t occurrences = store.events(window()).size();
    for (auto _ : state) {
        store.reset();
        auto events = store.events(window());
        occurrences = events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["occurrences"] = double(occurrences);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

BENCHMARK(BM_ColdRead)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ColdReadOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WarmRead)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
