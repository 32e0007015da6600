#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace quillet {

// The program's real scheduler: precise timers on the main thread.
//
// Qt's timers run on the monotonic clock, which stops while the machine
// sleeps and ignores changes to the wall clock. A wall-clock wait (`at`) is
// therefore armed in slices of at most `scheduling::kWallWaitSlice` and
// checked against `clock().now()` each time its timer fires: one that fires
// early is armed again for what remains. Besides, every wall-clock wait is
// re-aimed at once when
// - the machine wakes (logind's PrepareForSleep(false) on the system bus),
// - the wall clock is set (a timerfd on CLOCK_REALTIME that the kernel
//   cancels when the clock is set), or
// - the time zone changes (the zone files in /etc change; they are watched
//   through their folders, so replacing them by rename is seen too).
class SystemScheduler final : public Scheduler {
    Q_OBJECT
public:
    // Where changes of the wall clock and the zone are learnt.
    struct Sources {
        // logind's sleep signals; on the system bus unless `busAddress` names
        // another bus.
        bool watchSleep = true;
        QString busAddress;
        // The kernel's notice that CLOCK_REALTIME was set.
        bool watchClockSet = true;
        // Files whose change means the system's time zone changed.
        QStringList zoneFiles = {QStringLiteral("/etc/localtime"), QStringLiteral("/etc/timezone")};
    };

    explicit SystemScheduler(const Clock& clock, QObject* parent = nullptr);
    SystemScheduler(const Clock& clock, const Sources& sources, QObject* parent = nullptr);
    ~SystemScheduler() override;

    TimerToken after(std::chrono::milliseconds delay, Callback fn) override;
    TimerToken every(std::chrono::milliseconds interval, Callback fn) override;
    TimerToken at(const QDateTime& when, Callback fn) override;
    void cancel(TimerToken token) override;
    bool isPending(TimerToken token) const override;
    const Clock& clock() const override { return clock_; }

    // What the system's notices lead to: wall-clock waits are re-aimed (those
    // whose moment has passed fire now, in order) and the signals of
    // `Scheduler` are emitted. The watchers call these; so may tests.
    void systemDidWake();
    void wallClockWasSet();
    void systemTimeZoneDidChange();

    // Whether each source could be set up.
    bool isWatchingSleep() const { return watchingSleep_; }
    bool isWatchingClockSet() const { return clockSetFd_ >= 0; }
    bool isWatchingZoneFiles() const { return zoneWatcher_ != nullptr; }

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    struct Timer {
        enum Kind { Relative, Repeating, Wall } kind;
        Clock::MonotonicPoint deadline;  // Relative / Repeating
        QDateTime wallDue;               // Wall
        std::chrono::milliseconds interval{0};
        Callback fn;
        quint64 order = 0;  // ties fire in scheduling order
        int qtTimerId = 0;
    };

    TimerToken add(Timer timer);
    void arm(TimerToken token, Timer& timer);
    void disarm(Timer& timer);
    bool isDue(const Timer& timer) const;
    void fire(TimerToken token);
    void reaimWallClockWaits();

    void watchSleep(const QString& busAddress);
    void watchClockSet();
    bool armClockSetNotice();
    void onClockSetNotice();
    void watchZoneFiles();
    void rewatchZoneFiles();
    void checkZoneFiles();

    const Clock& clock_;
    Sources sources_;
    std::map<TimerToken, Timer> timers_;
    QHash<int, TimerToken> byQtTimer_;
    TimerToken nextToken_ = 1;
    quint64 nextOrder_ = 0;

    bool watchingSleep_ = false;
    QString privateBusName_;  // a connection of our own to `Sources::busAddress`
    int clockSetFd_ = -1;
    QSocketNotifier* clockSetNotifier_ = nullptr;
    QFileSystemWatcher* zoneWatcher_ = nullptr;
    QTimer* zoneSettle_ = nullptr;
    QByteArray zoneIdentity_;
};

// The arithmetic of arming timers, apart so that it can be tested.
namespace scheduling {

// The longest a wall-clock wait trusts the monotonic clock before it looks at
// the wall clock again (a bound on lateness should a wake go unnoticed).
inline constexpr std::chrono::milliseconds kWallWaitSlice{60'000};
// Relative timers are armed in slices that fit Qt's int milliseconds.
inline constexpr std::chrono::milliseconds kRelativeSlice{24 * 3600 * 1000};

// How long to arm a timer that is due `remaining` from now: rounded up to a
// whole millisecond (never early), at most `slice`; nullopt when it is due.
std::optional<std::chrono::milliseconds> armDelay(std::chrono::nanoseconds remaining, std::chrono::milliseconds slice);

// The same for a wall-clock wait for `when` at wall time `now`. An invalid
// `when` is due at once.
std::optional<std::chrono::milliseconds> wallWaitDelay(const QDateTime& now, const QDateTime& when,
                                                       std::chrono::milliseconds slice = kWallWaitSlice);

// The next deadline of a repeating timer whose tick due at `deadline` ran at
// `now`: one interval on, without drift; when ticks were missed (a slow
// callback), one interval after `now` instead of a burst of catch-up ticks.
Clock::MonotonicPoint nextRepeatDeadline(Clock::MonotonicPoint deadline, std::chrono::milliseconds interval,
                                         Clock::MonotonicPoint now);

// What the zone files say: for each, its symlink target and its content
// ("" for a missing file). Equal identities mean the same zone.
QByteArray zoneFilesIdentity(const QStringList& files);

}  // namespace scheduling
}  // namespace quillet
