// Converting a read of the calendar store into agenda values.
//
// The tree is the store benchmark's: 10,000 generated items in ten
// collections, read over the same 165-day window. A second tree is the same
// with the notes of every third item replaced by a real invitation body
// (Zoom, Teams, Meet, ... as the services send them, several links each):
// the heavy case of the meeting-link search. Measured, for each tree:
//  - WarmRead: the store's read as the event reader makes it (one
//    connection, reset() before each read, files unchanged);
//  - Convert/1 and Convert/0: that read turned into AgendaEvents with the
//    meeting-link search over URL, location and notes of every occurrence,
//    on one thread and on every core (as the store reads), with the link
//    table the event reader keeps, and the values freed again as the event
//    feed frees a replaced read, on as many threads (given on its own as
//    free_ms);
//  - ReadAndConvert: both in a row, on every core.
// At the end each conversion's time is given as a share of its warm read.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "calendar/AgendaEventConverter.h"
#include "platform/store/EventStore.h"
#include "store/StoreTreeGenerator.h"

using namespace quillet;
using namespace quillet::store;

namespace {

// A fixed "today" keeps runs comparable with the store benchmark's.
const QDate kToday(2025, 6, 15);

QString generatedTree(QTemporaryDir& dir) {
    if (bench::generateStoreTree(dir.path(), kToday) != 10000) qFatal("could not generate the benchmark tree");
    return dir.path();
}

QByteArray escapedText(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',') {
            out += '\\';
            out += char(c.unicode());
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c != u'\r') {
            out += QString(c).toUtf8();
        }
    }
    return out;
}

// The generated tree with the notes of every third item (in file-name
// order) replaced by one of the invitation bodies, in turn.
QString invitationTree(QTemporaryDir& dir) {
    const QString root = generatedTree(dir);
    std::vector<QByteArray> bodies;
    const QDir folder(QStringLiteral(QUILLET_INVITATIONS_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) bodies.push_back(escapedText(QString::fromUtf8(file.readAll())));
    }
    if (bodies.empty()) qFatal("no invitation bodies in %s", QUILLET_INVITATIONS_DIR);

    QStringList files;
    for (QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        files.append(it.next());
    }
    files.sort();
    for (qsizetype i = 0; i < files.size(); i += 3) {
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(files[i]));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        for (QByteArray& line : lines) {
            if (line.startsWith("DESCRIPTION:Generated item")) {
                line = "DESCRIPTION:" + bodies[size_t(i / 3) % bodies.size()] + '\r';
            }
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(files[i]));
        file.write(lines.join('\n'));
    }
    return root;
}

struct Tree {
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<EventStore> store;

    explicit Tree(QString (*make)(QTemporaryDir&)) : root(make(dir)) {
        StoreOptions o;
        o.root = root;
        o.watch = false;
        store = std::make_unique<EventStore>(o);
    }

    std::vector<StoreEvent> warmRead() {
        store->reset();
        return store->events({QDateTime(kToday.addDays(-45), QTime(0, 0), Qt::LocalTime),
                              QDateTime(kToday.addDays(120), QTime(0, 0), Qt::LocalTime), {}});
    }
};

Tree& tree(int which) {
    static Tree plain(generatedTree);
    static Tree invitations(invitationTree);
    return which == 0 ? plain : invitations;
}

// range(0): the tree (0 generated, 1 with invitations).
void BM_WarmRead(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
    size_t occurrences = t.warmRead().size();
    for (auto _ : state) {
        auto events = t.warmRead();
        occurrences = events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["occurrences"] = double(occurrences);
}

// range(0): the tree; range(1): threads (0: every core).
void BM_Convert(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
    const std::vector<StoreEvent> events = t.warmRead();
    const std::vector<StoreCalendar> calendars = t.store->calendars(EntityType::Event);
    // Counted once, outside the timed loop.
    const auto links = [&] {
        const auto agenda = AgendaEventConverter::convertAll(events, calendars, MeetingLink::linkPatterns());
        return std::count_if(agenda.begin(), agenda.end(), [](const AgendaEvent& a) { return a.meetingLink(); });
    }();
    double freeing = 0;
    for (auto _ : state) {
        // With the link table the event reader uses.
        auto agenda = AgendaEventConverter::convertAll(events, calendars, MeetingLink::sharedLinkPatterns(),
                                                       int(state.range(1)));
        benchmark::DoNotOptimize(agenda.data());
        // Freeing the values is part of the conversion's cost; it is timed
        // on its own as well.
        const auto before = std::chrono::steady_clock::now();
        AgendaEventConverter::release(std::move(agenda), int(state.range(1)));
        freeing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    }
    state.counters["occurrences"] = double(events.size());
    state.counters["links"] = double(links);
    state.counters["free_ms"] = benchmark::Counter(freeing, benchmark::Counter::kAvgIterations);
}

void BM_ReadAndConvert(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
    for (auto _ : state) {
        const auto events = t.warmRead();
        auto agenda = AgendaEventConverter::convertAll(events, t.store->calendars(EntityType::Event),
                                                       MeetingLink::sharedLinkPatterns());
        benchmark::DoNotOptimize(agenda.data());
    }
}

BENCHMARK(BM_WarmRead)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Convert)->ArgNames({"tree", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAndConvert)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keeps the real time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            if (const auto it = run.counters.find("free_ms"); it != run.counters.end()) {
                freeing[run.benchmark_name()] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> freeing;  // of the values, in ms
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto figure = [](const std::map<std::string, double>& figures, const std::string& name) {
        const auto it = figures.find(name + "/min_time:2.000");
        return it == figures.end() ? 0.0 : it->second;
    };
    const auto time = [&](const std::string& name) { return figure(reporter.times, name); };
    const char* const trees[] = {"generated tree", "tree with invitations"};
    for (int t = 0; t < 2; ++t) {
        const double read = time("BM_WarmRead/tree:" + std::to_string(t));
        if (read <= 0) continue;
        for (int threads : {0, 1}) {
            const std::string name = "BM_Convert/tree:" + std::to_string(t) + "/threads:" + std::to_string(threads);
            const double convert = time(name);
            if (convert <= 0) continue;
            const double freeing = figure(reporter.freeing, name);
            std::printf("%s: converting on %s adds %.1f %% to the warm read (%.2f ms on %.2f ms: %.2f building, "
                        "%.2f freeing)\n",
                        trees[t], threads == 1 ? "one thread" : "every core", 100.0 * convert / read, convert, read,
                        convert - freeing, freeing);
        }
    }
    return 0;
}
