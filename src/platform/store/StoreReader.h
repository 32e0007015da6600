#pragma once

// The reading half of a connection: the enumerated tree, the per-file cache
// and the queries over them. One mutex guards it, so a reminders fetch may
// run on a worker thread while the connection's own thread waits.
//
// Loading the tree (the first query after construction, `invalidate()` or a
// change seen by the watcher): enumerate accounts and collections, stat
// every item file, parse those whose FileKey (inode, size, mtime, ctime) or
// reading context changed, on all cores, and keep the rest from the previous
// load, with their occurrences in the last window read (the per-file cache).
// A file another connection of the process has parsed as it is now comes
// from the shared ParsedFileCache instead of being parsed again.

#include "platform/store/EventStore.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/IcsFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quillet::store {

class ParsedFileCache;
class StoreZones;

class StoreReader {
public:
    explicit StoreReader(const StoreOptions& options);
    ~StoreReader();

    // The next query loads the tree again.
    void invalidate();
    // Drops the per-file cache too (the next load parses every file).
    void clearCache();

    std::vector<StoreSource> sources();
    std::vector<StoreCalendar> calendars(EntityType type);
    std::optional<CollectionInfo> collection(const QString& identifier);
    std::vector<StoreEvent> events(const EventQuery& query);
    std::optional<StoreItem> item(const QString& identifier, bool eventsOnly);
    std::vector<StoreReminder> reminders(const ReminderQuery& query);

    std::optional<QString> itemPath(const ItemLocation& location);
    std::optional<StoreEvent> eventAt(const QString& collectionId, const QString& uid, const QDateTime& occurrence);
    std::optional<StoreReminder> reminderOf(const QString& collectionId, const QString& uid);

    // Folders a watcher should follow (root, accounts, collections) and a
    // counter that changes whenever that list may have.
    QStringList watchedDirectories(quint64* generation);

private:
    // The occurrences of one file in the last window read.
    struct Expansion {
        qint64 start = 0;
        qint64 end = 0;
        std::vector<StoreEvent> events;
    };
    struct FileEntry {
        QByteArray rawName;     // as listed (the listing's sort key)
        QByteArray linkTarget;  // for a symlink, where it leads; else empty
        QString name;           // rawName as text
        QString path;           // absolute, symlinks resolved
        FileKey key;
        std::shared_ptr<const ParsedFile> parsed;  // null: unreadable this time
        std::shared_ptr<const Expansion> expansion;  // of `parsed`; null: none yet
        bool duplicate = false;
    };
    struct Collection {
        CollectionInfo info;
        std::vector<FileEntry> files;  // by name
        QByteArray kindMarker;         // content of .quillet-kind
    };
    struct ItemRef {
        int collection;
        int file;
    };
    void ensureLoaded();  // with mutex_ held
    void load();
    void ensureIndex();  // with mutex_ held
    // Empties `collections`, freeing their parsed files on all cores.
    void release(std::vector<Collection>& collections) const;
    const FileEntry* findItem(const QString& collectionId, const QString& uid);

    const StoreOptions& options_;
    std::mutex mutex_;
    bool stale_ = true;
    // Where parsed files are shared, and the zones their times point into;
    // kept while any file of `collections_` is.
    std::shared_ptr<ParsedFileCache> cache_;
    StoreZones* zones_ = nullptr;  // the cache's
    std::vector<Collection> collections_;
    std::vector<StoreSource> sources_;
    QStringList directories_;
    quint64 directoriesGeneration_ = 0;
    QHash<QString, ItemRef> index_;  // item identifier → file; built on first use
    bool indexed_ = false;
    QHash<QString, FileKey> reportedDuplicates_;
};

}  // namespace quillet::store
