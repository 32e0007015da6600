// Building an event editor's session, as opening an event from its agenda
// row does: the store finds the occurrence again in its calendar, reads its
// editable fields, the calendars it may move to, its availabilities,
// formatted notes and place.
//
// The tree is the store benchmark's: 10,000 generated items in ten
// collections. Measured for a plain event, for an occurrence of a
// repeating one and for one of a series with changed occurrences, on the
// warm connection and right after a change; the editor should open well
// under 20 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarStore.h"
#include "calendar/MeetingLink.h"
#include "editing/EventEditSession.h"
#include "platform/app/Clock.h"
#include "platform/app/SystemScheduler.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/EventStore.h"
#include "store/StoreTreeGenerator.h"

using namespace quillet;

namespace {

const QDate kToday(2025, 6, 15);

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<store::EventStore> connection;
    SystemClock clock;
    std::unique_ptr<SystemScheduler> scheduler;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<CalendarStore> calendars;
    // A plain event, an occurrence of a series and one of a series with
    // changed occurrences.
    AgendaEvent events[3];

    Fixture() {
        if (bench::generateStoreTree(dir.path() + QStringLiteral("/store"), kToday) != 10000)
            qFatal("could not generate the benchmark tree");
        store::StoreOptions options;
        options.root = dir.path() + QStringLiteral("/store");
        options.watch = false;
        connection = std::make_unique<store::EventStore>(options);
        scheduler = std::make_unique<SystemScheduler>(clock);
        defaults = std::make_unique<Defaults>(dir.path() + QStringLiteral("/defaults.json"));
        calendars = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, *scheduler, *defaults});
        calendars->reload();

        const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
        const store::EventQuery query{QDateTime(kToday, QTime(0, 0)), QDateTime(kToday.addDays(7), QTime(0, 0)), {}};
        bool found[3] = {false, false, false};
        for (const store::StoreEvent& event : connection->events(query)) {
            const int kind = event.isDetached() ? 2 : event.hasRecurrenceRules() ? 1 : 0;
            if (found[kind]) continue;
            const std::optional<store::StoreCalendar> calendar = connection->calendar(event.calendarIdentifier());
            if (!calendar || !calendar->allowsContentModifications()) continue;
            events[kind] = AgendaEvent::fromStore(event, *calendar, patterns);
            found[kind] = true;
        }
        for (bool f : found)
            if (!f) qFatal("the tree lacks an event of each kind");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// range(0): 0 a plain event, 1 a repeating one, 2 a changed occurrence.
void BM_BuildSession(benchmark::State& state) {
    Fixture& f = fixture();
    const AgendaEvent& event = f.events[state.range(0)];
    for (auto _ : state) {
        std::optional<EventEditSession> session = EventEditSession::make(event, *f.calendars, false, false);
        if (!session) state.SkipWithError("the session could not be built");
        benchmark::DoNotOptimize(session);
    }
}
BENCHMARK(BM_BuildSession)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

// The same right after the store changed: the connection has been reset,
// so the first look-up reads the tree afresh.
void BM_BuildSessionAfterChange(benchmark::State& state) {
    Fixture& f = fixture();
    const AgendaEvent& event = f.events[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        f.connection->reset();
        state.ResumeTiming();
        std::optional<EventEditSession> session = EventEditSession::make(event, *f.calendars, false, false);
        if (!session) state.SkipWithError("the session could not be built");
        benchmark::DoNotOptimize(session);
    }
}
BENCHMARK(BM_BuildSessionAfterChange)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
