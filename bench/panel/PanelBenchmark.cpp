// bench_panel: starts the built quillet as a user with years of history
// would, on a private desktop (Xvfb, openbox, a session bus of its own and a
// tray watcher when one is installed), once with the store benchmark's
// generated tree (10,000 files around today) and once with an empty store,
// and prints for each how the panel opens and closes and what the program
// costs at rest:
//
//   bench_panel [--store both|empty|tree] [--cycles N] [--later N] [--verbose] [--looks DIR]
//
// Every run starts with fresh private folders and preferences that say the
// running version was opened before and its welcome is done, so that no
// welcome or what's-new window comes between. The hot key is pressed with
// xdotool once the program is idle after its start; how an opening is timed
// is told in PanelOpening.h. After the first opening come `cycles` − 1 more
// openings and closings (the first `later` of them give the median of later
// openings), then ten seconds at rest with the panel closed, over which the
// context switches of all the program's threads are counted (one a wake-up).
// A picture of each finished panel goes to bench/panel-<store>.png in the
// build folder; --looks keeps every look the figures were read off.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PanelOpening.h"
#include "PanelWindow.h"
#include "ProcessSample.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "store/StoreTreeGenerator.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::bench;

namespace {

struct Options {
    bool empty = true;
    bool tree = true;
    int cycles = 20;
    int later = 10;
    bool verbose = false;
    QString looks;  // where to keep every look of every opening; none when empty
};

// What one store's run measured.
struct StoreRun {
    QString name;
    QString problem;  // why the run stopped early; empty when it did not
    QString skipped;  // what this machine lacks for the run; empty when nothing
    std::optional<double> trayMs;
    std::optional<double> idleAfterStartMs;
    ProcessSample atStart;
    Opening first;
    ProcessSample afterFirst;
    std::vector<Opening> later;  // every opening after the first
    std::vector<Closing> closings;
    ProcessSample afterCycles;
    ProcessSample restEnd;
    std::vector<ThreadWakeUps> restWakeUps;
    double restSeconds = 0;
};

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Preferences of a user who has run this version before: no welcome and no
// what's new at launch.
void seedLaunchPreferences() {
    const QByteArray version = QUILLET_VERSION;
    writeFile(test::configHome() + QStringLiteral("/quillet/preferences.json"),
              "{\n  \"lastOpenedVersion\": \"" + version + "\",\n  \"welcomePending\": false,\n"
              "  \"welcomeVersion\": \"" + version + "\"\n}\n");
}

// One calendar and no events.
void writeEmptyStore(const QString& root) { writeFile(root + QStringLiteral("/Personal/.quillet-kind"), "events\n"); }

double millisecondsOf(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Starts the tray watcher on the run's bus, when one is installed, and waits
// until it is there; none when it is not installed.
std::unique_ptr<QProcess> startTrayWatcher(const QProcessEnvironment& env) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("status-notifier-watcher"));
    if (program.isEmpty()) return nullptr;
    auto watcher = std::make_unique<QProcess>();
    watcher->setProcessEnvironment(env);
    watcher->setStandardOutputFile(QProcess::nullDevice());
    watcher->setStandardErrorFile(QProcess::nullDevice());
    watcher->start(program, {});
    if (!watcher->waitForStarted(5000)) return nullptr;
    const QString connection = QStringLiteral("bench-panel-watcher-probe");
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), connection);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && bus.isConnected() &&
               !bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            QThread::msleep(20);
        }
    }
    QDBusConnection::disconnectFromBus(connection);
    return watcher;
}

void stopProcess(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(2000);
    }
}

void printOpening(const char* what, int index, const Opening& o, const Closing* c) {
    const auto ms = [](const std::optional<double>& v) { return v ? QString::number(*v, 'f', 0) : QStringLiteral("-"); };
    std::fprintf(stderr,
                 "  %s %2d: mapped %s, first drawn %s, complete %s, settled %s ms%s, CPU %.0f ms, then %.0f %% of a "
                 "core, %d press(es)",
                 what, index, qPrintable(ms(o.mappedMs)), qPrintable(ms(o.firstDrawnMs)),
                 qPrintable(ms(o.completeMs)), qPrintable(ms(o.settledMs)),
                 !o.settled ? " (not settled)" : o.busyWhenSettled ? " (busy)" : "", o.cpuMs,
                 o.restingCoreShare * 100, o.presses);
    if (c) {
        std::fprintf(stderr, "; close: fade %s, unmapped %s, idle %s ms", qPrintable(ms(c->fadeStartsMs)),
                     qPrintable(ms(c->unmappedMs)), qPrintable(ms(c->idleMs)));
    }
    std::fprintf(stderr, "\n");
}

StoreRun runStore(const QString& name, bool withTree, const Options& options) {
    StoreRun run;
    run.name = name;
    test::resetPrivateEnvironment();
    seedLaunchPreferences();
    if (withTree) {
        if (generateStoreTree(test::storeRoot(), QDate::currentDate()) < 0) {
            run.problem = QStringLiteral("cannot write the generated tree");
            return run;
        }
    } else {
        writeEmptyStore(test::storeRoot());
    }

    test::QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) {
        run.skipped = why;
        return run;
    }
    const QProcessEnvironment env = app.environment();
    if (!test::hasXdotool(env)) {
        run.skipped = QStringLiteral("xdotool is not installed");
        return run;
    }
    // xdotool's first key on a fresh server changes the keyboard mapping,
    // and the program takes its grabs again after such a change: that first
    // key is pressed before the program starts.
    test::xdotool(env, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("shift")});
    std::unique_ptr<QProcess> watcher = startTrayWatcher(env);
    PanelWindow window(env.value(QStringLiteral("DISPLAY")));

    QElapsedTimer clock;
    clock.start();
    app.start();
    const QByteArray trayLine = watcher ? "Tray item registered" : "XEmbed";
    if (app.waitForLog(trayLine, 60000)) run.trayMs = millisecondsOf(clock);
    if (!app.waitForLog("Global shortcut togglePanel", 30000)) {
        run.problem = QStringLiteral("the toggle hot key was not set:\n") + QString::fromUtf8(app.log());
        stopProcess(watcher.get());
        return run;
    }
    PanelOpener opener(app, window);
    if (!options.looks.isEmpty()) {
        opener.keepLooksIn(options.looks + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')));
    }
    if (opener.waitUntilIdle(120000)) run.idleAfterStartMs = millisecondsOf(clock) - 300;
    run.atStart = ProcessSample::read(app.processId());

    run.first = opener.open();
    run.afterFirst = ProcessSample::read(app.processId());
    if (!run.first.mappedMs) {
        run.problem = QStringLiteral("the panel did not open:\n") + QString::fromUtf8(app.log());
        stopProcess(watcher.get());
        return run;
    }
    window.image().save(QStringLiteral(QUILLET_BINARY_DIR "/bench/panel-%1.png").arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))));
    run.closings.push_back(opener.close(run.first));
    if (options.verbose) printOpening("open", 1, run.first, &run.closings.back());

    for (int i = 2; i <= options.cycles && app.isRunning(); ++i) {
        opener.waitUntilIdle(30000);
        run.later.push_back(opener.open());
        if (!run.later.back().mappedMs) {
            run.problem = QStringLiteral("opening %1 did not map the panel").arg(i);
            break;
        }
        run.closings.push_back(opener.close(run.later.back()));
        if (options.verbose) printOpening("open", i, run.later.back(), &run.closings.back());
    }
    run.afterCycles = ProcessSample::read(app.processId());

    // At rest: the closing's own work is over, then ten seconds untouched.
    opener.waitUntilIdle(30000);
    QThread::msleep(1000);
    const ProcessSample restStart = ProcessSample::read(app.processId());
    QElapsedTimer rest;
    rest.start();
    QThread::msleep(10000);
    run.restEnd = ProcessSample::read(app.processId());
    run.restSeconds = millisecondsOf(rest) / 1000;
    run.restWakeUps = wakeUpsBetween(restStart, run.restEnd);
    run.restEnd.cpuSeconds -= restStart.cpuSeconds;  // kept as the rest's own processor time

    if (!app.isRunning()) run.problem = QStringLiteral("the program ended:\n") + QString::fromUtf8(app.log());
    app.stop();
    stopProcess(watcher.get());
    return run;
}

// ---- the report ----

QString timeText(std::optional<double> ms) {
    if (!ms) return QStringLiteral("-");
    if (*ms < 1000) return QStringLiteral("%1 ms").arg(*ms, 0, 'f', 0);
    return QStringLiteral("%1 s").arg(*ms / 1000, 0, 'f', 2);
}

QString memoryText(const ProcessSample& s) {
    if (!s.valid) return QStringLiteral("-");
    return QStringLiteral("%1 MB (%2 own)")
        .arg(double(s.residentKiB) / 1024, 0, 'f', 0)
        .arg(double(s.anonymousKiB) / 1024, 0, 'f', 0);
}

QString threadsText(const ProcessSample& s) { return s.valid ? QString::number(s.threads) : QStringLiteral("-"); }

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of `field` over the later openings the median is taken of.
std::optional<double> laterMedian(const StoreRun& run, int count,
                                  const std::function<std::optional<double>(const Opening&)>& field) {
    std::vector<double> values;
    for (std::size_t i = 0; i < run.later.size() && int(i) < count; ++i) {
        if (const std::optional<double> v = field(run.later[i])) values.push_back(*v);
    }
    return median(values);
}

// The median of `field` over the closings, with the slowest beside it.
QString closingText(const StoreRun& run, const std::function<std::optional<double>(const Closing&)>& field) {
    std::vector<double> values;
    for (const Closing& c : run.closings) {
        if (const std::optional<double> v = field(c)) values.push_back(*v);
    }
    if (values.empty()) return QStringLiteral("-");
    return timeText(median(values)) + QStringLiteral(" (max ") +
           timeText(*std::max_element(values.begin(), values.end())) + QLatin1Char(')');
}

QString laterRange(const StoreRun& run, int count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < run.later.size() && int(i) < count; ++i) {
        if (run.later[i].completeMs) values.push_back(*run.later[i].completeMs);
    }
    if (values.empty()) return QStringLiteral("-");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return timeText(*low) + QStringLiteral("–") + timeText(*high);
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').value(0)) : QString();
}

void printReport(const std::vector<StoreRun>& runs, const Options& options) {
    struct Line {
        QString label;
        std::function<QString(const StoreRun&)> value;
        QString target;
    };
    const int later = options.later;
    const auto wakeUps = [](const StoreRun& r) {
        std::uint64_t sum = 0;
        for (const ThreadWakeUps& t : r.restWakeUps) sum += t.wakeUps;
        return sum;
    };
    const std::vector<Line> lines = {
        {QStringLiteral("start → tray item"), [](const StoreRun& r) { return timeText(r.trayMs); }, {}},
        {QStringLiteral("start → idle"), [](const StoreRun& r) { return timeText(r.idleAfterStartMs); }, {}},
        {QStringLiteral("resident memory after start"), [](const StoreRun& r) { return memoryText(r.atStart); }, {}},
        {QStringLiteral("hot key → window mapped, first open"),
         [](const StoreRun& r) { return timeText(r.first.mappedMs); }, {}},
        {QStringLiteral("hot key → first complete frame, first open"),
         [](const StoreRun& r) { return timeText(r.first.completeMs); }, QStringLiteral("≤ 150 ms / ≤ 300 ms")},
        {QStringLiteral("hot key → window mapped, later (median)"),
         [later](const StoreRun& r) { return timeText(laterMedian(r, later, [](const Opening& o) { return o.mappedMs; })); },
         {}},
        {QStringLiteral("hot key → first complete frame, later (median of %1)").arg(later),
         [later](const StoreRun& r) {
             return timeText(laterMedian(r, later, [](const Opening& o) { return o.completeMs; }));
         },
         QStringLiteral("≤ 50 ms / ≤ 100 ms")},
        {QStringLiteral("  later openings, fastest–slowest"),
         [later](const StoreRun& r) { return laterRange(r, later); }, {}},
        {QStringLiteral("CPU per open, first"), [](const StoreRun& r) { return timeText(r.first.cpuMs); }, {}},
        {QStringLiteral("CPU per open, later (median)"),
         [later](const StoreRun& r) {
             return timeText(laterMedian(r, later, [](const Opening& o) { return std::optional<double>(o.cpuMs); }));
         },
         {}},
        {QStringLiteral("CPU with the panel open and untouched, first"),
         [](const StoreRun& r) { return QStringLiteral("%1 % of a core").arg(r.first.restingCoreShare * 100, 0, 'f', 0); },
         {}},
        {QStringLiteral("close: hot key → fade starts (median)"),
         [](const StoreRun& r) { return closingText(r, [](const Closing& c) { return c.fadeStartsMs; }); },
         QStringLiteral("≤ 50 ms")},
        {QStringLiteral("close: hot key → window unmapped (median)"),
         [](const StoreRun& r) { return closingText(r, [](const Closing& c) { return c.unmappedMs; }); }, {}},
        {QStringLiteral("close: hot key → program idle (median)"),
         [](const StoreRun& r) { return closingText(r, [](const Closing& c) { return c.idleMs; }); }, {}},
        {QStringLiteral("resident memory after the first open"),
         [](const StoreRun& r) { return memoryText(r.afterFirst); }, QStringLiteral("10k: ≤ 250 MB")},
        {QStringLiteral("resident memory after %1 open/close cycles").arg(options.cycles),
         [](const StoreRun& r) { return memoryText(r.afterCycles); }, QStringLiteral("within 10 MB of the first")},
        {QStringLiteral("threads: start / first open / cycles / rest"),
         [](const StoreRun& r) {
             return threadsText(r.atStart) + QStringLiteral(" / ") + threadsText(r.afterFirst) + QStringLiteral(" / ") +
                    threadsText(r.afterCycles) + QStringLiteral(" / ") + threadsText(r.restEnd);
         },
         {}},
        {QStringLiteral("wake-ups in 10 s after closing"),
         [wakeUps](const StoreRun& r) {
             return r.restEnd.valid ? QString::number(double(wakeUps(r)) * 10 / std::max(r.restSeconds, 1.0), 'f', 0)
                                    : QStringLiteral("-");
         },
         QStringLiteral("≤ 10")},
        {QStringLiteral("CPU in those 10 s"),
         [](const StoreRun& r) { return r.restEnd.valid ? timeText(r.restEnd.cpuSeconds * 1000) : QStringLiteral("-"); },
         {}},
    };

    std::printf("Quillet panel benchmark: %d cores, load average %s\n\n", QThread::idealThreadCount(),
                qPrintable(loadAverage()));
    const int labelWidth = 54;
    const int columnWidth = 22;
    std::printf("%-*s", labelWidth, "");
    for (const StoreRun& run : runs) std::printf("%-*s", columnWidth, qPrintable(run.name));
    std::printf("target (empty / 10k)\n");
    for (const Line& line : lines) {
        // Labels hold multi-byte characters: pad by characters, not bytes.
        std::printf("%s", qPrintable(line.label.leftJustified(labelWidth)));
        for (const StoreRun& run : runs) std::printf("%s", qPrintable(line.value(run).leftJustified(columnWidth)));
        std::printf("%s\n", qPrintable(line.target));
    }
    std::printf("\n(own: the anonymous pages, heap and stacks, without the libraries the program maps)\n");
    for (const StoreRun& run : runs) {
        std::printf("\n%s: busiest threads at rest:", qPrintable(run.name));
        int shown = 0;
        for (const ThreadWakeUps& t : run.restWakeUps) {
            if (t.wakeUps == 0 || shown++ == 6) break;
            std::printf(" %s %llu", qPrintable(t.name), static_cast<unsigned long long>(t.wakeUps));
        }
        std::printf("\n");
        const auto unsettled = std::count_if(run.later.begin(), run.later.end(), [](const Opening& o) { return !o.settled; });
        if (!run.first.settled || unsettled > 0) {
            std::printf("%s: %s%lld later openings had not settled when the time ran out: their figures are against "
                        "the last look\n",
                        qPrintable(run.name), run.first.settled ? "" : "the first and ", static_cast<long long>(unsettled));
        }
        if (!run.problem.isEmpty()) std::printf("%s: %s\n", qPrintable(run.name), qPrintable(run.problem));
        if (!run.skipped.isEmpty()) std::printf("%s: skipped: %s\n", qPrintable(run.name), qPrintable(run.skipped));
    }
}

int usage() {
    std::fprintf(stderr, "usage: bench_panel [--store both|empty|tree] [--cycles N] [--later N] [--verbose] [--looks DIR]\n");
    return 2;
}

// The benchmark's own process: no real desktop or bus, a known language.
void isolateProcess() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                             "QUILLET_LOG_PRIVATE", "XCTestConfigurationFilePath"}) {
        qunsetenv(name);
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
}

}  // namespace

int main(int argc, char** argv) {
    isolateProcess();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication application(argc, argv);
    Options options;
    const QStringList args = application.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--verbose")) {
            options.verbose = true;
        } else if (a == QLatin1String("--looks") && i + 1 < args.size()) {
            options.looks = args[++i];
        } else if (a == QLatin1String("--store") && i + 1 < args.size()) {
            const QString which = args[++i];
            options.empty = which == QLatin1String("both") || which == QLatin1String("empty");
            options.tree = which == QLatin1String("both") || which == QLatin1String("tree");
            if (!options.empty && !options.tree) return usage();
        } else if ((a == QLatin1String("--cycles") || a == QLatin1String("--later")) && i + 1 < args.size()) {
            const int n = args[++i].toInt();
            if (n < 1) return usage();
            (a == QLatin1String("--cycles") ? options.cycles : options.later) = n;
        } else {
            return usage();
        }
    }
    options.later = std::min(options.later, options.cycles - 1);

    std::vector<StoreRun> runs;
    if (options.empty) runs.push_back(runStore(QStringLiteral("empty store"), false, options));
    if (options.tree) runs.push_back(runStore(QStringLiteral("10k tree"), true, options));
    printReport(runs, options);
    const bool failed = std::any_of(runs.begin(), runs.end(), [](const StoreRun& r) { return !r.problem.isEmpty(); });
    return failed ? 1 : 0;
}
