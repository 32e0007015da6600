#pragma once

// Inside of an EventStore connection, shared by the store's reader and
// writer files. Not for callers outside src/platform/store.
//
// What a writer uses:
// - `collectionDirectory(id)`: the absolute folder of an enumerated,
//   writable-or-not collection (never built from a caller's text);
// - `itemPath(location)`: the absolute path of an enumerated item file;
// - `collectionInfo(id)`: the collection as enumerated (kind, read-only);
// - `noteOwnWrite(path)`: after a file was renamed into place or removed, so
//   that the watcher does not report the echo of our own write;
// - `finishCommit()`: once per write operation, after its last file
//   operation: drops the tree (the next query re-reads what changed) and
//   raises `changed()` once, at once (queued to the connection's thread);
// - `readEventAt` / `readReminder`: the value of an item as it is now on
//   disk, bypassing the per-file cache, to return what was written.

#include "platform/store/EventStore.h"

#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace quillet::log {
class Logger;
}

namespace quillet::store {

class StoreReader;
class StoreWatcher;

struct CollectionInfo {
    StoreCalendar calendar;
    QString directory;  // absolute path (symlinks resolved) of the folder
};

class EventStorePrivate {
public:
    EventStorePrivate(EventStore* q, StoreOptions options);
    ~EventStorePrivate();

    // The logger of the store (category "Store").
    static const log::Logger& logger();

    // ---- for the writer ----
    std::optional<CollectionInfo> collectionInfo(const QString& collectionId);
    std::optional<QString> collectionDirectory(const QString& collectionId);
    std::optional<QString> itemPath(const ItemLocation& location);
    void noteOwnWrite(const QString& absolutePath);
    void finishCommit();
    // The occurrence of the item `uid` in `collectionId` whose occurrence date
    // is `occurrenceDate` (the first occurrence when invalid or not found),
    // read from disk now.
    std::optional<StoreEvent> readEventAt(const QString& collectionId, const QString& uid,
                                          const QDateTime& occurrenceDate);
    std::optional<StoreReminder> readReminder(const QString& collectionId, const QString& uid);

    // Follows the reader's folders with the watcher (connection thread).
    void syncWatches();

    EventStore* q;
    StoreOptions options;
    std::unique_ptr<StoreReader> reader;
    std::unique_ptr<StoreWatcher> watcher;
    quint64 watchedGeneration = ~quint64(0);
    QThreadPool fetchPool;  // reminders fetches
};

}  // namespace quillet::store
