// Parse and resolve of typed quick-entry lines, as at every keystroke: the
// rule-based parser and the resolver without a language model, over the
// phrases of phrases.txt (a few hundred lines of the kinds people type).
//
// BM_ParseAndResolve reports the mean time per phrase over the whole list;
// after the runs, the median over the phrases of each phrase's best of 50
// runs is printed (the figure held against the budget of 17 µs a phrase).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/format/CalendarContext.h"
#include "quickentry/DateTextParser.h"
#include "quickentry/EventResolver.h"

using namespace quillet;

namespace {

const QStringList& phrases() {
    static const QStringList list = [] {
        QFile file(QStringLiteral(QUILLET_PHRASES_FILE));
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", QUILLET_PHRASES_FILE);
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return lines;
    }();
    return list;
}

struct Setup {
    format::CalendarContext calendar{QStringLiteral("Europe/Berlin"), QStringLiteral("en_US")};
    DateTextParser parser{calendar};
    EventResolver resolver{calendar, 60, {{QStringLiteral("work"), QStringLiteral("Work")}}, {}, std::nullopt};
    QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 40), QTimeZone("Europe/Berlin"));

    std::optional<EventDraft> run(const QString& text) const {
        return resolver.resolve(text, parser.parse(text, now), std::nullopt, now);
    }
};

const Setup& setup() {
    static const Setup s;
    return s;
}

void BM_ParseAndResolve(benchmark::State& state) {
    const Setup& s = setup();
    const QStringList& list = phrases();
    for (auto _ : state) {
        for (const QString& text : list) benchmark::DoNotOptimize(s.run(text));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
    // Seconds per phrase (printed with an SI prefix: "12.1u" is 12.1 µs).
    state.counters["per_phrase"] = benchmark::Counter(double(state.iterations() * list.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseAndResolve)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    const Setup& s = setup();
    const QStringList& list = phrases();
    for (auto _ : state) {
        for (const QString& text : list) benchmark::DoNotOptimize(s.parser.parse(text, s.now));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_Recognizer(benchmark::State& state) {
    const Setup& s = setup();
    const DateRecognizer recognizer(s.calendar);
    const QStringList& list = phrases();
    for (auto _ : state) {
        for (const QString& text : list) benchmark::DoNotOptimize(recognizer.firstMatch(text, s.now));
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_Recognizer)->Unit(benchmark::kMillisecond);

// The median over the phrases of each phrase's best time of a few runs.
void printPerPhraseMedian() {
    const Setup& s = setup();
    std::vector<double> best;
    for (const QString& text : phrases()) {
        double fastest = 1e300;
        for (int round = 0; round < 50; ++round) {
            const auto began = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(s.run(text));
            fastest = std::min(fastest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
        }
        best.push_back(fastest);
    }
    std::sort(best.begin(), best.end());
    const size_t n = best.size();
    std::printf("parse+resolve median per phrase: %.2f us over %zu phrases (budget 17 us)\n",
                n % 2 ? best[n / 2] : (best[n / 2 - 1] + best[n / 2]) / 2, n);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printPerPhraseMedian();
    return 0;
}
