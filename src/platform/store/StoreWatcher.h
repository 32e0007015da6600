#pragma once

// Follows the store's folders with inotify and reports changes, gathered
// over a short interval, through `changed`. Writes of our own connection
// are announced with `noteOwnWrite` (after the file was renamed into place
// or removed): an event for such a file whose state on disk is still the
// one we left is our own echo and is not reported.
//
// The root itself may go and come back (removed and copied back, moved
// away, made again by a sync tool). While it is missing, its nearest
// existing ancestor is watched for the next folder on the way to it; its
// return is a change. A followed folder that is removed or moved away loses
// its watch (`hasLostWatches`), so the next `watch` follows the folder now at
// that path even when the reader's list of folders reads the same.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/app/Scheduler.h"
#include "platform/store/IcsFile.h"

class QSocketNotifier;
class QTimer;

namespace quillet::store {

class StoreWatcher : public QObject {
    Q_OBJECT
public:
    // With a scheduler, the gathering interval runs on it (tests drive it);
    // otherwise on a Qt timer.
    StoreWatcher(int coalesceMilliseconds, Scheduler* scheduler, QObject* parent = nullptr);
    ~StoreWatcher() override;

    bool isActive() const { return fd_ >= 0; }
    // The store root as configured (it need not exist). Followed from now on.
    void setRoot(const QString& root);
    // Watches exactly these folders (adds new ones, drops gone ones). A
    // folder followed anew after the first call may have received files
    // between the reader's listing and its watch: one change is reported at
    // the end of the interval so that the tree is read once more.
    void watch(const QStringList& directories);
    // A folder of the last `watch` was removed or moved away since.
    bool hasLostWatches() const { return lost_; }
    void noteOwnWrite(const QString& absolutePath);

signals:
    void changed();

private:
    void readEvents();
    void flush();
    void arm();
    // Watches the nearest existing ancestor while the root is missing (none
    // once it is back); a root that came or went is a change.
    void followRoot();
    void forget(int wd);

    int fd_ = -1;
    int interval_;
    Scheduler* scheduler_;
    TimerToken token_ = 0;
    QTimer* timer_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, QString> directoryOf_;
    QHash<QString, int> watchOf_;
    QSet<QString> wanted_;  // the folders of the last `watch`
    bool lost_ = false;
    bool watchedOnce_ = false;
    QString root_;
    bool rootPresent_ = false;
    QString ancestor_;  // watched while the root is missing
    int ancestorWatch_ = -1;
    QSet<QString> pending_;     // paths with events since the last flush
    bool pendingOther_ = false;  // something that cannot be our own echo
    struct OwnWrite {
        std::optional<FileKey> key;  // the state we left (none: removed)
        quint64 flush;               // the flush count when it was written
    };
    QHash<QString, OwnWrite> ownWrites_;
    quint64 flushes_ = 0;
};

}  // namespace quillet::store
