#include "platform/store/StoreWatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::store {

namespace {

constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB |
                           IN_DELETE_SELF | IN_MOVE_SELF;

std::optional<FileKey> keyOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileKey::of(st);
}

// Hidden names are temporary files of writers (".name.tmp-XXXXXX") and
// other tools' own state; the two marker files are ours and count.
bool ignoredName(const QString& name) {
    if (!name.startsWith(QLatin1Char('.'))) return false;
    return name != QLatin1String(".quillet-kind") && name != QLatin1String(".quillet-readonly");
}

}  // namespace

StoreWatcher::StoreWatcher(int coalesceMilliseconds, Scheduler* scheduler, QObject* parent)
    : QObject(parent), interval_(coalesceMilliseconds), scheduler_(scheduler) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StoreWatcher::readEvents);
    if (!scheduler_) {
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        timer_->setInterval(interval_);
        connect(timer_, &QTimer::timeout, this, &StoreWatcher::flush);
    }
}

StoreWatcher::~StoreWatcher() {
    if (scheduler_ && token_) scheduler_->cancel(token_);
    if (fd_ >= 0) ::close(fd_);
}

void StoreWatcher::watch(const QStringList& directories) {
    if (fd_ < 0) return;
    const QSet<QString> wanted(directories.begin(), directories.end());
    for (auto it = watchOf_.begin(); it != watchOf_.end();) {
        if (!wanted.contains(it.key())) {
            ::inotify_rm_watch(fd_, it.value());
            directoryOf_.remove(it.value());
            it = watchOf_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& dir : directories) {
        if (watchOf_.contains(dir)) continue;
        const int wd = ::inotify_add_watch(fd_, QFile::encodeName(dir).constData(), kMask);
        if (wd < 0) continue;
        watchOf_.insert(dir, wd);
        directoryOf_.insert(wd, dir);
    }
}

void StoreWatcher::noteOwnWrite(const QString& absolutePath) {
    ownWrites_.insert(absolutePath, OwnWrite{keyOf(absolutePath), flushes_});
}

void StoreWatcher::readEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
            off += ssize_t(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {
                pendingOther_ = true;
                continue;
            }
            if (ev->mask & IN_IGNORED) {
                const QString dir = directoryOf_.take(ev->wd);
                watchOf_.remove(dir);
                continue;
            }
            const QString dir = directoryOf_.value(ev->wd);
            if (dir.isEmpty()) continue;
            if (ev->len == 0 || (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
                pendingOther_ = true;  // the folder itself changed
                continue;
            }
            const QString name = QFile::decodeName(ev->name);
            if (ignoredName(name)) continue;
            if (!name.endsWith(QLatin1String(".ics")) || (ev->mask & IN_ISDIR))
                pendingOther_ = true;  // metadata, new or removed folders
            else
                pending_.insert(dir + QLatin1Char('/') + name);
        }
    }
    if (pendingOther_ || !pending_.isEmpty()) arm();
}

void StoreWatcher::arm() {
    // The first event of a burst starts the interval; later ones join it.
    if (scheduler_) {
        if (!token_ || !scheduler_->isPending(token_))
            token_ = scheduler_->after(std::chrono::milliseconds(interval_), [this] { flush(); });
    } else if (!timer_->isActive()) {
        timer_->start();
    }
}

void StoreWatcher::flush() {
    token_ = 0;
    bool external = pendingOther_;
    for (const QString& path : std::as_const(pending_)) {
        auto own = ownWrites_.constFind(path);
        if (own == ownWrites_.constEnd() || own->key != keyOf(path)) external = true;
    }
    pending_.clear();
    pendingOther_ = false;
    // Echoes arrive within the interval that follows the write; a record
    // is kept one flush longer in case its echo is read after this one.
    for (auto it = ownWrites_.begin(); it != ownWrites_.end();)
        it = it->flush < flushes_ ? ownWrites_.erase(it) : std::next(it);
    ++flushes_;
    if (external) emit changed();
}

}  // namespace quillet::store
