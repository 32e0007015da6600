#include "platform/store/StoreWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The root's ancestor only tells of new entries (the next folder on the way
// to the root may be one) and of its own removal.
constexpr uint32_t kAncestorMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

void StoreWatcher::setRoot(const QString& root) {
    root_ = QDir::cleanPath(root);
    rootPresent_ = isDirectory(root_);
    followRoot();
}

void StoreWatcher::watch(const QStringList& directories) {
    if (fd_ < 0) return;
    wanted_ = QSet<QString>(directories.begin(), directories.end());
    lost_ = false;
    for (auto it = watchOf_.begin(); it != watchOf_.end();) {
        if (!wanted_.contains(it.key())) {
            ::inotify_rm_watch(fd_, it.value());
            directoryOf_.remove(it.value());
            it = watchOf_.erase(it);
        } else {
            ++it;
        }
    }
    bool added = false;
    for (const QString& dir : directories) {
        if (watchOf_.contains(dir)) continue;
        const int wd = ::inotify_add_watch(fd_, QFile::encodeName(dir).constData(), kMask);
        if (wd < 0) continue;
        watchOf_.insert(dir, wd);
        directoryOf_.insert(wd, dir);
        added = true;
    }
    // What a new folder received before its watch was added is in no event.
    if (added && watchedOnce_) pendingOther_ = true;
    watchedOnce_ = true;
    followRoot();
    if (pendingOther_) arm();
}

void StoreWatcher::followRoot() {
    if (fd_ < 0 || root_.isEmpty()) return;
    QString dir = root_;
    while (!isDirectory(dir)) {
        const QString up = QFileInfo(dir).path();
        if (up == dir) break;
        dir = up;
    }
    const bool present = dir == root_;
    if (present != rootPresent_) {
        rootPresent_ = present;
        pendingOther_ = true;
    }
    const QString ancestor = present ? QString() : dir;
    if (ancestor == ancestor_ && (ancestor.isEmpty() || ancestorWatch_ >= 0)) return;
    if (ancestorWatch_ >= 0) ::inotify_rm_watch(fd_, ancestorWatch_);
    ancestorWatch_ = -1;
    ancestor_ = ancestor;
    if (!ancestor_.isEmpty())
        ancestorWatch_ = ::inotify_add_watch(fd_, QFile::encodeName(ancestor_).constData(), kAncestorMask);
}

void StoreWatcher::forget(int wd) {
    const QString dir = directoryOf_.take(wd);
    if (dir.isEmpty()) return;
    watchOf_.remove(dir);
    if (wanted_.contains(dir)) lost_ = true;
}

void StoreWatcher::noteOwnWrite(const QString& absolutePath) {
    ownWrites_.insert(absolutePath, OwnWrite{keyOf(absolutePath), flushes_});
}

void StoreWatcher::readEvents() {
    alignas(inotify_event) char buffer[16384];
    bool rootMayHaveMoved = false;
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
            if (ev->wd == ancestorWatch_) {
                // Something appeared on the way to the root, or the
                // ancestor went away itself.
                if (ev->mask & IN_IGNORED) ancestorWatch_ = -1;
                rootMayHaveMoved = true;
                continue;
            }
            if (ev->mask & IN_IGNORED) {  // removed, or unwatched by us
                forget(ev->wd);
                rootMayHaveMoved = true;
                continue;
            }
            const QString dir = directoryOf_.value(ev->wd);
            if (dir.isEmpty()) continue;
            if (ev->mask & IN_MOVE_SELF) {
                // The watches would follow the folder and those inside it to
                // their new place; what is at their paths now is other
                // folders, or none.
                const QString inside = dir + QLatin1Char('/');
                for (const int wd : directoryOf_.keys()) {
                    if (wd != ev->wd && !directoryOf_.value(wd).startsWith(inside)) continue;
                    ::inotify_rm_watch(fd_, wd);
                    forget(wd);
                }
                pendingOther_ = true;
                rootMayHaveMoved = true;
                continue;
            }
            if (ev->len == 0 || (ev->mask & IN_DELETE_SELF)) {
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
    if (rootMayHaveMoved) followRoot();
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
