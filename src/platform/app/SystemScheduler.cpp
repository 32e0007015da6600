/*
 * Runs the program's timers on Qt's precise timers, each entry in `timers_` having one Qt timer
 * whose id `byQtTimer_` maps back to the token. When a Qt timer goes off, `timerEvent` checks the
 * clock again and either fires the entry or arms it for the time left, so long waits run in
 * slices. Three watches (logind's sleep signal, a timerfd for clock changes, the zone files) lead
 * to `reaimWallClockWaits` and then `wallClockChanged`. Each watch that cannot be set up is
 * logged, and the timers work on without it.
 */
#include "platform/app/SystemScheduler.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimeZone>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "platform/log/Log.h"

namespace quillet {
namespace {

using std::chrono::milliseconds;

const log::Logger& logger() {
    static const log::Logger instance(log::kAppSubsystem, "Scheduler");
    return instance;
}

// Zone files are usually replaced in a burst (the link, then /etc/timezone);
// one look after they settle is enough.
constexpr milliseconds kZoneSettle{50};

constexpr int kMaxZoneFileSize = 1 << 20;

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

namespace scheduling {

// Rounds up so that the Qt timer does not go off just short of the deadline: 1.2 ms left gives 2
// ms. Longer waits are cut to the slice: 90 s left with a slice of 60 s gives 60 s. No value means
// the moment has come.
std::optional<milliseconds> armDelay(std::chrono::nanoseconds remaining, milliseconds slice) {
    if (remaining <= std::chrono::nanoseconds::zero()) return std::nullopt;
    const milliseconds rounded = std::chrono::ceil<milliseconds>(remaining);
    return std::min(rounded, std::max(slice, milliseconds(1)));
}

std::optional<milliseconds> wallWaitDelay(const QDateTime& now, const QDateTime& when, milliseconds slice) {
    // An invalid time counts as due, so such a wait fires on the next turn of the event loop
    // rather than staying for ever.
    if (!when.isValid() || !now.isValid()) return std::nullopt;
    return armDelay(milliseconds(now.msecsTo(when)), slice);
}

Clock::MonotonicPoint nextRepeatDeadline(Clock::MonotonicPoint deadline, milliseconds interval,
                                         Clock::MonotonicPoint now) {
    // Keeps to the original grid while it can: deadline 100, interval 10 and now 103 give 110.
    // When a whole interval was missed, as with now 125, the grid starts again from now, giving
    // 135, and the missed calls are dropped, not made up in a burst.
    const Clock::MonotonicPoint next = deadline + interval;
    return next > now ? next : now + interval;
}

QByteArray zoneFilesIdentity(const QStringList& files) {
    QByteArray identity;
    for (const QString& name : files) {
        const QFileInfo info(name);
        // The zero bytes keep name, link target and contents apart. A file that cannot be opened
        // adds empty contents, so its appearing or vanishing normally changes the identity too.
        identity += QFile::encodeName(name) + '\0';
        if (info.isSymLink()) identity += "-> " + QFile::encodeName(info.symLinkTarget());
        identity += '\0';
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) identity += file.read(kMaxZoneFileSize);
        identity += '\0';
    }
    return identity;
}

}  // namespace scheduling

SystemScheduler::SystemScheduler(const Clock& clock, QObject* parent) : SystemScheduler(clock, Sources{}, parent) {}

SystemScheduler::SystemScheduler(const Clock& clock, const Sources& sources, QObject* parent)
    : Scheduler(parent), clock_(clock), sources_(sources) {
    if (sources_.watchSleep) watchSleep(sources_.busAddress);
    if (sources_.watchClockSet) watchClockSet();
    if (!sources_.zoneFiles.isEmpty()) watchZoneFiles();
}

SystemScheduler::~SystemScheduler() {
    if (!privateBusName_.isEmpty()) QDBusConnection::disconnectFromBus(privateBusName_);
    if (clockSetFd_ >= 0) {
        // The notifier goes before the descriptor is closed, so that it does not watch a number
        // that is closed or already used for something else.
        delete clockSetNotifier_;
        ::close(clockSetFd_);
    }
}

// ---- timers

TimerToken SystemScheduler::add(Timer timer) {
    const TimerToken token = nextToken_++;
    timer.order = nextOrder_++;
    // Armed only once stored, so that the Qt timer's id lands in the map's entry and not in the
    // local copy.
    arm(token, timers_.emplace(token, std::move(timer)).first->second);
    return token;
}

TimerToken SystemScheduler::after(milliseconds delay, Callback fn) {
    Timer timer{Timer::Relative, clock_.monotonicNow() + std::max(delay, milliseconds(0)), {}, milliseconds(0),
                std::move(fn)};
    return add(std::move(timer));
}

TimerToken SystemScheduler::every(milliseconds interval, Callback fn) {
    const milliseconds step = std::max(interval, milliseconds(1));
    Timer timer{Timer::Repeating, clock_.monotonicNow() + step, {}, step, std::move(fn)};
    return add(std::move(timer));
}

TimerToken SystemScheduler::at(const QDateTime& when, Callback fn) {
    // Held in UTC, so a later change of time zone does not shift the moment.
    Timer timer{Timer::Wall, {}, when.toUTC(), milliseconds(0), std::move(fn)};
    return add(std::move(timer));
}

void SystemScheduler::cancel(TimerToken token) {
    const auto it = timers_.find(token);
    if (it == timers_.end()) return;
    disarm(it->second);
    timers_.erase(it);
}

bool SystemScheduler::isPending(TimerToken token) const { return timers_.count(token) != 0; }

bool SystemScheduler::isDue(const Timer& timer) const {
    if (timer.kind == Timer::Wall) return !scheduling::wallWaitDelay(clock_.now(), timer.wallDue).has_value();
    return clock_.monotonicNow() >= timer.deadline;
}

// Starts the Qt timer of `timer` (0 ms when it is due: the next turn of the
// event loop).
void SystemScheduler::arm(TimerToken token, Timer& timer) {
    disarm(timer);
    std::optional<milliseconds> delay;
    if (timer.kind == Timer::Wall) {
        delay = scheduling::wallWaitDelay(clock_.now(), timer.wallDue);
    } else {
        delay = scheduling::armDelay(timer.deadline - clock_.monotonicNow(), scheduling::kRelativeSlice);
    }
    timer.qtTimerId = startTimer(delay.value_or(milliseconds(0)), Qt::PreciseTimer);
    // `timerEvent` looks the token up in `timers_` without a check, so an entry must be disarmed
    // before it is erased.
    byQtTimer_.insert(timer.qtTimerId, token);
}

void SystemScheduler::disarm(Timer& timer) {
    if (timer.qtTimerId == 0) return;
    killTimer(timer.qtTimerId);
    byQtTimer_.remove(timer.qtTimerId);
    timer.qtTimerId = 0;
}

// A timer from `startTimer` repeats until killed, so each path here ends it: an unknown id
// directly, a due timer through `fire`, an early one through `arm`, which disarms first.
void SystemScheduler::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    const auto found = byQtTimer_.constFind(id);
    if (found == byQtTimer_.constEnd()) {
        killTimer(id);
        return;
    }
    const TimerToken token = *found;
    Timer& timer = timers_.at(token);
    if (isDue(timer)) {
        fire(token);
        return;
    }
    // Early (a slice of a long wait, or the wall clock went back): aim again.
    arm(token, timer);
}

void SystemScheduler::fire(TimerToken token) {
    const auto it = timers_.find(token);
    if (it == timers_.end()) return;
    Timer& timer = it->second;
    if (timer.kind == Timer::Repeating) {
        const Clock::MonotonicPoint now = clock_.monotonicNow();
        timer.deadline = scheduling::nextRepeatDeadline(timer.deadline, timer.interval, now);
        // Armed before the callback runs, so that a cancel from inside it holds. `timer` must not
        // be used after the call, since its entry may be gone.
        arm(token, timer);
        const Callback fn = timer.fn;  // the callback may cancel its own timer
        fn();
        return;
    }
    const Callback fn = std::move(timer.fn);
    disarm(timer);
    // Erased before the callback runs: inside it `isPending` is already false and cancelling the
    // token does nothing.
    timers_.erase(it);
    fn();
}

void SystemScheduler::reaimWallClockWaits() {
    // Due waits are collected and not fired in the loop, because their callbacks may change
    // `timers_` while it is being walked.
    std::vector<std::pair<TimerToken, const Timer*>> due;
    for (auto& [token, timer] : timers_) {
        if (timer.kind != Timer::Wall) continue;
        if (isDue(timer)) {
            due.emplace_back(token, &timer);
        } else {
            arm(token, timer);
        }
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        if (a.second->wallDue != b.second->wallDue) return a.second->wallDue < b.second->wallDue;
        return a.second->order < b.second->order;
    });
    std::vector<TimerToken> tokens;
    for (const auto& entry : due) tokens.push_back(entry.first);
    // Callbacks may cancel or add timers: look each up again.
    for (const TimerToken token : tokens) fire(token);
}

// ---- the system's notices

void SystemScheduler::systemDidWake() {
    logger().info("Woke from sleep; re-aiming wall-clock timers");
    reaimWallClockWaits();
    emit wallClockChanged();
}

void SystemScheduler::wallClockWasSet() {
    logger().info("Wall clock was set; re-aiming wall-clock timers");
    reaimWallClockWaits();
    emit wallClockChanged();
}

void SystemScheduler::systemTimeZoneDidChange() {
    // The C library caches the zone; Qt's own zone lookups notice the files.
    tzset();
    logger().info("Time zone changed to %s", log::pub(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
    // Comes before the passed waits fire, so directly connected listeners have dealt with the new
    // zone when those callbacks run.
    emit timeZoneChanged();
    reaimWallClockWaits();
    emit wallClockChanged();
}

// logind sends true ahead of sleep and false after waking; only the second calls for re-aiming.
void SystemScheduler::onPrepareForSleep(bool sleeping) {
    if (sleeping) {
        logger().info("Going to sleep");
        return;
    }
    systemDidWake();
}

void SystemScheduler::watchSleep(const QString& busAddress) {
    if (!busAddress.isEmpty()) {
        static int connections = 0;
        // Qt's connection names are shared by the whole process, so each scheduler needs its own,
        // or the destructor of one would cut off another's bus.
        privateBusName_ = QStringLiteral("quillet-scheduler-%1").arg(++connections);
    }
    QDBusConnection bus = busAddress.isEmpty() ? QDBusConnection::systemBus()
                                               : QDBusConnection::connectToBus(busAddress, privateBusName_);
    // Wall-clock waits still come right without the signal, as `timerEvent` compares with the wall
    // clock whenever a slice runs out.
    if (!bus.isConnected()) {
        logger().notice("No system bus (%s); waking from sleep is noticed within %d s only",
                        log::pub(bus.lastError().message()), int(scheduling::kWallWaitSlice.count() / 1000));
        return;
    }
    // The slot is matched by its text at run time, so a change to its name or argument must be
    // made here too; the compiler will not notice.
    watchingSleep_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                 QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                 this, SLOT(onPrepareForSleep(bool)));
    if (!watchingSleep_) logger().notice("Cannot follow logind's sleep signals: %s", log::pub(bus.lastError().message()));
}

void SystemScheduler::watchClockSet() {
    const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        logger().notice("Cannot watch for changes of the wall clock: %s", log::pub(errnoText()));
        return;
    }
    // Set before arming, because `armClockSetNotice` works on the member.
    clockSetFd_ = fd;
    if (!armClockSetNotice()) {
        ::close(fd);
        clockSetFd_ = -1;
        return;
    }
    clockSetNotifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(clockSetNotifier_, &QSocketNotifier::activated, this, &SystemScheduler::onClockSetNotice);
}

// A timer at the end of time that the kernel cancels whenever the wall clock
// is set; the cancellation is the notice.
bool SystemScheduler::armClockSetNotice() {
    itimerspec spec{};
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max();
    if (::timerfd_settime(clockSetFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0) return true;
    // Second try for a kernel that refuses the largest `time_t`: the largest 32-bit count of
    // seconds, which falls in January 2038.
    spec.it_value.tv_sec = std::numeric_limits<qint32>::max();
    if (::timerfd_settime(clockSetFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0) return true;
    logger().notice("Cannot watch for changes of the wall clock: %s", log::pub(errnoText()));
    return false;
}

void SystemScheduler::onClockSetNotice() {
    quint64 expirations = 0;
    const ssize_t n = ::read(clockSetFd_, &expirations, sizeof expirations);
    // A cancelled timerfd makes the read fail with ECANCELED. With EAGAIN there is nothing to read
    // and the timer is still armed.
    const bool wasSet = n < 0 && errno == ECANCELED;
    if (n < 0 && !wasSet && errno == EAGAIN) return;
    // Cancelled (the clock was set) or, far off, expired: arm again.
    if (!armClockSetNotice()) clockSetNotifier_->setEnabled(false);
    // Told only after arming again, so that a clock set once more during the callbacks is noticed
    // as well.
    if (wasSet) wallClockWasSet();
}

void SystemScheduler::watchZoneFiles() {
    zoneWatcher_ = new QFileSystemWatcher(this);
    zoneSettle_ = new QTimer(this);
    zoneSettle_->setSingleShot(true);
    zoneSettle_->setInterval(kZoneSettle);
    connect(zoneSettle_, &QTimer::timeout, this, &SystemScheduler::checkZoneFiles);
    const auto changed = [this] {
        rewatchZoneFiles();
        // Each notice restarts the wait: changes at 0, 20 and 40 ms lead to one check at about 90
        // ms.
        zoneSettle_->start();
    };
    connect(zoneWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(zoneWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);

    // The folders see a file replaced by rename (the file's own watch stays
    // on the old file); the files see one written in place.
    QStringList folders;
    for (const QString& file : sources_.zoneFiles) folders << QFileInfo(file).absolutePath();
    folders.removeDuplicates();
    for (const QString& folder : folders) {
        if (!zoneWatcher_->addPath(folder)) logger().notice("Cannot watch %s for time zone changes", log::pub(folder));
    }
    rewatchZoneFiles();
    // Read after the watches are in place: a change made before this is part of the baseline, and
    // a later one brings a notice.
    zoneIdentity_ = scheduling::zoneFilesIdentity(sources_.zoneFiles);
}

void SystemScheduler::rewatchZoneFiles() {
    const QStringList watched = zoneWatcher_->files();
    // Removing and adding again ties the watch to the file that has the name now. A missing file
    // is skipped; its folder's notice brings another round once it appears.
    if (!watched.isEmpty()) zoneWatcher_->removePaths(watched);
    for (const QString& file : sources_.zoneFiles) {
        if (QFileInfo::exists(file)) zoneWatcher_->addPath(file);
    }
}

void SystemScheduler::checkZoneFiles() {
    const QByteArray identity = scheduling::zoneFilesIdentity(sources_.zoneFiles);
    // Folder notices also come for unrelated files, so only a real difference in the zone files
    // counts as a change.
    if (identity == zoneIdentity_) return;
    zoneIdentity_ = identity;
    systemTimeZoneDidChange();
}

}  // namespace quillet
