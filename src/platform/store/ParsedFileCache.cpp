/*
 * Holds weak references to parsed files by path, under a mutex. A caller tries find first and, on
 * null, parses the file and keeps what insert returns, which may be the result of another thread
 * that parsed it at the same time.
 */
#include "platform/store/ParsedFileCache.h"

#include <QTimeZone>
#include <iterator>

namespace quillet::store {

std::shared_ptr<ParsedFileCache> ParsedFileCache::forLocalZone() {
    static std::mutex mutex;
    static QHash<QByteArray, std::weak_ptr<ParsedFileCache>> byZone;
    std::lock_guard lock(mutex);
    // One lock covers this lookup and the insert below, so two threads cannot each make a cache
    // for one zone.
    if (auto cache = byZone.value(QTimeZone::systemTimeZoneId()).lock()) return cache;
    auto cache = std::make_shared<ParsedFileCache>();
    // Keyed by the zone the cache was made in (the system's may have
    // changed since the line above).
    byZone.insert(cache->zones().localZoneId(), cache);
    return cache;
}

ParsedFileCache::ParsedFileCache() = default;

std::shared_ptr<const ParsedFile> ParsedFileCache::find(QString& path, const FileKey& key,
                                                        const QByteArray& signature) {
    std::lock_guard lock(mutex_);
    auto it = files_.constFind(path);
    if (it == files_.constEnd()) return nullptr;
    std::shared_ptr<const ParsedFile> parsed = it->lock();
    // The strong pointer taken above keeps the form alive during these comparisons and for the
    // caller.
    if (!parsed || parsed->key != key || parsed->contextSignature != signature) return nullptr;
    path = it.key();
    return parsed;
}

std::shared_ptr<const ParsedFile> ParsedFileCache::insert(QString& path, std::shared_ptr<const ParsedFile> parsed) {
    if (!parsed) return parsed;
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it != files_.end()) {
        std::shared_ptr<const ParsedFile> there = it->lock();
        if (there && there->key == parsed->key && there->contextSignature == parsed->contextSignature) {
            path = it.key();
            return there;
        }
        *it = parsed;
        // Assigning to the entry leaves its key as it was, so the path text stays shared with
        // earlier callers.
        path = it.key();
        return parsed;
    }
    files_.insert(path, parsed);
    return parsed;
}

void ParsedFileCache::prune() {
    std::lock_guard lock(mutex_);
    for (auto it = files_.begin(); it != files_.end();) it = it->expired() ? files_.erase(it) : std::next(it);
}

}  // namespace quillet::store
