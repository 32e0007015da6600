#pragma once

// Follows the store's folders with inotify and reports changes, gathered
// over a short interval, through `changed`. Writes of our own connection
// are announced with `noteOwnWrite` (after the file was renamed into place
// or removed): an event for such a file whose state on disk is still the
// one we left is our own echo and is not reported.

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
    // Watches exactly these folders (adds new ones, drops gone ones).
    void watch(const QStringList& directories);
    void noteOwnWrite(const QString& absolutePath);

signals:
    void changed();

private:
    void readEvents();
    void flush();
    void arm();

    int fd_ = -1;
    int interval_;
    Scheduler* scheduler_;
    TimerToken token_ = 0;
    QTimer* timer_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, QString> directoryOf_;
    QHash<QString, int> watchOf_;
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
