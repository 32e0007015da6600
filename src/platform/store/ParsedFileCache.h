#pragma once

// Parsed item files shared by every connection of the process.
//
// The main thread's connection and the event reader's read the same tree;
// each keeps its own listing, but an unchanged file is parsed once and its
// parsed form (immutable once made) is held by both. The cache itself holds
// no file alive: an entry goes when the last connection that listed the file
// lets it go. A file is found by its absolute path and taken only when its
// FileKey and reading context are the ones asked for; anything else is
// parsed again by whichever connection meets it first.
//
// Parsed times point into the zones of the cache they were made with, so
// there is one cache for each user's zone (the system zone when it was
// made), and a connection keeps the cache of every file it holds alive.
// Thread-safe.

#include "platform/store/IcsFile.h"
#include "platform/store/StoreZones.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

namespace quillet::store {

class ParsedFileCache {
public:
    // The cache for the present system zone, made when no connection holds it.
    static std::shared_ptr<ParsedFileCache> forLocalZone();

    ParsedFileCache();
    ParsedFileCache(const ParsedFileCache&) = delete;
    ParsedFileCache& operator=(const ParsedFileCache&) = delete;

    StoreZones& zones() { return zones_; }

    // The live parsed form of `path` read with `signature` from contents
    // with `key`; null when there is none. On a hit `path` is set to the
    // cache's own copy of the text, so that connections share it too.
    std::shared_ptr<const ParsedFile> find(QString& path, const FileKey& key, const QByteArray& signature);

    // Records what was parsed from `path` and returns the form to keep: an
    // equal one (same key and context) that another connection recorded
    // meanwhile wins, so that no file is held twice.
    std::shared_ptr<const ParsedFile> insert(QString& path, std::shared_ptr<const ParsedFile> parsed);

    // Forgets the entries of files no connection holds any more.
    void prune();

private:
    StoreZones zones_;
    std::mutex mutex_;
    QHash<QString, std::weak_ptr<const ParsedFile>> files_;
};

}  // namespace quillet::store
