// The agenda list's model over the store benchmark's tree: 10,000 generated
// items read over its 165-day window (some 88,000 rows), as the panel shows
// them. Measured:
//  - AllRowTexts: every row with its texts, as the list built them on every
//    update before it built them on demand (the reference);
//  - FirstUpdate: a new model taking the whole range;
//  - MinuteTick: the same days a minute later;
//  - OneDayChanged: one day's event renamed, and back;
//  - ScreenOfRows: every role of 30 rows from the top of a day, a different
//    day each time (what the view reads after a jump).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "agenda/AgendaListModel.h"
#include "calendar/AgendaDays.h"
#include "calendar/EventReader.h"
#include "platform/store/EventStore.h"
#include "store/StoreTreeGenerator.h"

using namespace quillet;

namespace {

const QDate kToday(2025, 6, 15);

const format::CalendarContext& calendar() {
    static const format::CalendarContext c(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return c;
}

QDateTime noon() { return QDateTime(kToday, QTime(12, 0), QTimeZone("Europe/Berlin")); }

// The tree's days as the app model hands them to the list.
const QList<AgendaDay>& days() {
    static const QList<AgendaDay> built = [] {
        QTemporaryDir dir;
        if (bench::generateStoreTree(dir.path(), kToday) != 10000) qFatal("could not generate the benchmark tree");
        store::StoreOptions options;
        options.root = dir.path();
        options.watch = false;
        store::EventStore store(options);
        QSet<QString> ids;
        for (const store::StoreCalendar& c : store.calendars(store::EntityType::Event)) ids.insert(c.identifier);
        const format::DateInterval range{calendar().startOfDay(noon().addDays(-45)),
                                         calendar().startOfDay(noon().addDays(120))};
        const std::optional<EventsByDay> map =
            EventReader::readEvents(store, AgendaQuery{range, ids, calendar()}, CancelFlag());
        if (!map) qFatal("the read was cancelled");
        return agendaDays(*map, {}, range, {noon()}, calendar());
    }();
    return built;
}

qsizetype rowsOf(const AgendaListModel& model) { return model.count(); }

void BM_AllRowTexts(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<AgendaListRow> all = agendaListRows(days(), noon(), noon(), calendar());
        rows = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_FirstUpdate(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        AgendaListModel model(calendar());
        model.update(days(), noon(), noon());
        rows = rowsOf(model);
    }
    state.counters["rows"] = double(rows);
}

void BM_MinuteTick(benchmark::State& state) {
    AgendaListModel model(calendar());
    model.update(days(), noon(), noon());
    int minute = 0;
    for (auto _ : state) {
        const QDateTime now = noon().addSecs(60 * (++minute % 120));
        model.update(days(), now, now);
    }
    state.counters["rows"] = double(rowsOf(model));
}

void BM_OneDayChanged(benchmark::State& state) {
    QList<AgendaDay> renamed = days();
    AgendaDay& day = renamed[renamed.size() / 3];
    if (day.timedCount() == 0) qFatal("the renamed day has no timed event");
    day.events[day.allDayCount].mutableDetails().title += QStringLiteral(" (moved)");
    AgendaListModel model(calendar());
    model.update(days(), noon(), noon());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        model.update(flip ? renamed : days(), noon(), noon());
    }
    state.counters["rows"] = double(rowsOf(model));
}

void BM_ScreenOfRows(benchmark::State& state) {
    AgendaListModel model(calendar());
    model.update(days(), noon(), noon());
    const QList<int> roles = model.roleNames().keys();
    qsizetype next = 0;
    for (auto _ : state) {
        const int first = model.indexOfDay(days()[next++ % days().size()].date);
        for (int row = first; row < first + 30 && row < model.count(); ++row) {
            for (int role : roles) benchmark::DoNotOptimize(model.data(model.index(row), role));
        }
    }
}

BENCHMARK(BM_AllRowTexts)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FirstUpdate)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_MinuteTick)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_OneDayChanged)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_ScreenOfRows)->Unit(benchmark::kMicrosecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    days();  // read once, before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
