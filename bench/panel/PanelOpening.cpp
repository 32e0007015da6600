#include "PanelOpening.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <utility>

#include "PanelWindow.h"
#include "ProcessSample.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

namespace quillet::bench {
namespace {

const QString kPanelTitle = QStringLiteral("Quillet");

// The panel has settled once nothing changed on screen for this long and the
// program uses less than this share of a core over the last half second.
constexpr double kQuietScreenMs = 1000;
constexpr double kBusyWindowMs = 500;
constexpr double kSettledCoreShare = 0.25;
// A program that stays busy with the panel open has settled once nothing
// changed on screen for this long.
constexpr double kQuietBusyScreenMs = 4000;
// A press that did not reach the program after this long, with the program
// idle, went nowhere.
constexpr double kLostPressMs = 5000;

double millisecondsOf(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Processor time in seconds at a time of the opening.
struct CpuAt {
    double ms = 0;
    double seconds = 0;
};

// The share of a core used over the last `windowMs` of `samples`.
double coreShare(const std::vector<CpuAt>& samples, double windowMs) {
    if (samples.size() < 2) return 1;
    const CpuAt& last = samples.back();
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        if (last.ms - it->ms >= windowMs) return (last.seconds - it->seconds) * 1000 / (last.ms - it->ms);
    }
    return 1;  // not yet seen for long enough
}

}  // namespace

PanelOpener::PanelOpener(test::QuilletProcess& app, PanelWindow& window) : app_(app), window_(window) {}

bool PanelOpener::pressHotKey() {
    return test::xdotool(app_.environment(), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                                              QStringLiteral("ctrl+alt+k")}) == 0;
}

int PanelOpener::panelShows() { return int(app_.log().count("Showing panel")); }

Opening PanelOpener::open(int limitMs) {
    Opening result;
    const qint64 pid = app_.processId();
    // The first opening finds the panel as the window that was not there
    // before the key (the meeting pill may be).
    std::vector<std::uint32_t> before;
    if (!window_.isFollowing()) before = window_.mappedWindows(kPanelTitle);
    const int showsBefore = panelShows();

    struct Look {
        double ms;
        double cpuSeconds;  // the program's processor time when the look was taken
        PanelFrame frame;
    };
    std::vector<Look> looks;
    std::vector<CpuAt> cpu;
    double cpuBefore = ProcessSample::cpuSecondsOf(pid);
    QElapsedTimer clock;
    clock.start();
    pressHotKey();
    while (millisecondsOf(clock) < limitMs) {
        const double now = millisecondsOf(clock);
        if (cpu.empty() || now - cpu.back().ms >= 50) cpu.push_back(CpuAt{now, ProcessSample::cpuSecondsOf(pid)});
        if (!window_.isFollowing()) {
            for (const std::uint32_t w : window_.mappedWindows(kPanelTitle)) {
                if (std::find(before.begin(), before.end(), w) == before.end()) {
                    window_.follow(w);
                    break;
                }
            }
        }
        if (window_.isFollowing() && window_.isMapped()) {
            if (!result.mappedMs) result.mappedMs = now;
            PanelFrame look = window_.look();
            const double at = millisecondsOf(clock);
            if (!look.isEmpty() && (looks.empty() || differs(look, looks.back().frame))) {
                looks.push_back(Look{at, ProcessSample::cpuSecondsOf(pid), std::move(look)});
            }
            if (!looks.empty() && !isBlank(looks.back().frame)) {
                const double quiet = at - looks.back().ms;
                result.restingCoreShare = coreShare(cpu, kBusyWindowMs);
                if (quiet >= kQuietScreenMs && result.restingCoreShare < kSettledCoreShare) {
                    result.settled = true;
                    break;
                }
                if (quiet >= kQuietBusyScreenMs) {
                    result.settled = true;
                    result.busyWhenSettled = true;
                    break;
                }
            }
        } else if (!result.mappedMs && now > kLostPressMs && panelShows() == showsBefore &&
                   coreShare(cpu, kBusyWindowMs) < 0.05) {
            // The key went nowhere (the program was taking its grab again):
            // the opening counts from the press that reached it.
            clock.restart();
            cpu.clear();
            cpuBefore = ProcessSample::cpuSecondsOf(pid);
            pressHotKey();
            ++result.presses;
        }
        QThread::usleep(1000);
    }
    ++openings_;
    if (!lookFolder_.isEmpty()) {
        QDir().mkpath(lookFolder_);
        for (const Look& look : looks) {
            const QImage picture(look.frame.grey.data(), look.frame.width, look.frame.height, look.frame.width,
                                 QImage::Format_Grayscale8);
            picture.save(QStringLiteral("%1/open-%2-%3ms.png")
                             .arg(lookFolder_)
                             .arg(openings_, 2, 10, QLatin1Char('0'))
                             .arg(int(look.ms), 5, 10, QLatin1Char('0')));
        }
    }
    if (looks.empty()) {
        result.cpuMs = (ProcessSample::cpuSecondsOf(pid) - cpuBefore) * 1000;
        return result;
    }
    result.finished = looks.back().frame;
    result.settledMs = looks.back().ms;
    result.cpuMs = (looks.back().cpuSeconds - cpuBefore) * 1000;
    for (const Look& look : looks) {
        if (!result.firstDrawnMs && !isBlank(look.frame)) result.firstDrawnMs = look.ms;
        if (!result.completeMs && showsContentOf(look.frame, result.finished)) result.completeMs = look.ms;
    }
    return result;
}

Closing PanelOpener::close(const Opening& opened, int limitMs) {
    Closing result;
    QElapsedTimer clock;
    clock.start();
    pressHotKey();
    while (millisecondsOf(clock) < limitMs) {
        const double now = millisecondsOf(clock);
        if (!window_.isMapped()) {
            result.unmappedMs = now;
            if (!result.fadeStartsMs) result.fadeStartsMs = now;
            break;
        }
        const PanelFrame look = window_.look();
        if (!result.fadeStartsMs && !look.isEmpty() && differs(look, opened.finished)) {
            result.fadeStartsMs = millisecondsOf(clock);
        }
        QThread::usleep(1000);
    }
    if (waitUntilIdle(30000)) result.idleMs = millisecondsOf(clock) - 300;
    return result;
}

std::optional<double> PanelOpener::waitUntilIdle(int limitMs) {
    const qint64 pid = app_.processId();
    QElapsedTimer clock;
    clock.start();
    double before = ProcessSample::cpuSecondsOf(pid);
    while (clock.elapsed() < limitMs) {
        QThread::msleep(300);
        const double after = ProcessSample::cpuSecondsOf(pid);
        if ((after - before) / 0.3 < 0.05) return millisecondsOf(clock) - 300;
        before = after;
    }
    return std::nullopt;
}

}  // namespace quillet::bench
