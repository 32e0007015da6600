/*
 * Reads a folder tree of .ics files into collections and answers queries for events, reminders and
 * single items from memory. Public queries take mutex_ and mostly begin with ensureLoaded(), which
 * runs load() when stale_ is set. A load lists the folders, stats the files, returns early if
 * nothing changed, and otherwise reuses parsed files whose key and context still match and parses
 * the rest in parallel. Occurrences are expanded per query window and kept on each file, and the
 * identifier index is built at the first lookup. The private helpers load(), ensureIndex() and
 * findItem() rely on the caller holding the mutex.
 */
#include "platform/store/StoreReader.h"

#include "platform/log/Log.h"
#include "platform/store/OccurrenceExpander.h"
#include "platform/store/HeapTrim.h"
#include "platform/store/ParallelFor.h"
#include "platform/store/ParsedFileCache.h"
#include "platform/store/StoreZones.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::store {

namespace {

const log::Logger& logger() { return EventStorePrivate::logger(); }

// Resolves links and relative parts; an empty result means the path could not be resolved, which
// callers test for.
QByteArray realPath(const QByteArray& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.constData(), buffer)) return {};
    return QByteArray(buffer);
}

// The slash test keeps a sibling out: with root /data/store, /data/store2 shares the prefix but is
// not inside. Both paths must be resolved already.
bool within(const QByteArray& path, const QByteArray& root) {
    return path == root || (path.startsWith(root) && path.size() > root.size() && path[root.size()] == '/');
}

// For a symlink, isDir and isFile describe the target, not the link.
struct DirEntry {
    QByteArray name;
    bool isDir = false;
    bool isFile = false;
    bool needsStat = false;  // a plain item file whose key is not read yet
    bool isLink = false;
    QByteArray real;  // resolved path (for symlinks, the target); empty for deferred files
    FileKey key;      // of the file (for symlinks, the target's)
};

// The match is case-sensitive, so a name ending in .ICS is not an item.
bool isItemName(const QByteArray& name) { return name.endsWith(".ics"); }

// The entries of a folder, hidden ones left out. Symlinks are followed only
// when they resolve inside the root. Item files that the folder entry says
// are regular files are not stat'ed here when `deferItemStats` is set: the
// caller stats them all at once on every core (see StoreReader::load).
std::optional<std::vector<DirEntry>> listDirectory(const QByteArray& dir, const QByteArray& root,
                                                   bool deferItemStats = false) {
    DIR* d = ::opendir(dir.constData());
    // Nullopt means the folder could not be opened; a readable folder with nothing to show gives
    // an empty list. Callers skip only the first kind.
    if (!d) return std::nullopt;
    std::vector<DirEntry> out;
    const int fd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        // Also drops "." and "..", and the .quillet- marker files, which are opened by name where
        // they are needed.
        if (e->d_name[0] == '.') continue;
        DirEntry entry;
        entry.name = QByteArray(e->d_name);
        // The type that readdir supplies saves a stat per entry. Links, and entries of file
        // systems that report no type, take the slower path below.
        if (deferItemStats && (e->d_type == DT_REG || e->d_type == DT_DIR)) {
            if (e->d_type == DT_DIR) entry.real = dir + '/' + entry.name;
            entry.isDir = e->d_type == DT_DIR;
            entry.isFile = e->d_type == DT_REG;
            entry.needsStat = entry.isFile && isItemName(entry.name);
            out.push_back(std::move(entry));
            continue;
        }
        struct stat st {};
        // Looks at the link itself, so that the check against the root comes before anything
        // behind it is used. An entry deleted since readdir is dropped.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            const QByteArray target = realPath(dir + '/' + entry.name);
            if (target.isEmpty()) continue;
            if (!within(target, root)) {
                logger().notice("Not following a link that leads out of the store: %s", QString::fromUtf8(entry.name));
                continue;
            }
            // Overwrites the link's own data, so kind and key below are the target's and an edit
            // of the target changes the key.
            if (::stat(target.constData(), &st) != 0) continue;
            entry.real = target;
            entry.isLink = true;
        } else {
            entry.real = dir + '/' + entry.name;
        }
        entry.isDir = S_ISDIR(st.st_mode);
        entry.isFile = S_ISREG(st.st_mode);
        entry.key = FileKey::of(st);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    // readdir promises no order, and load() depends on one: it walks old and new listings in step,
    // compares them by position, and lets the first name win among duplicates.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

// Reads at most 4096 bytes. An absent, unreadable or empty file gives the same empty result, which
// callers take as "not set".
QByteArray readSmallFile(const QByteArray& path) {
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4096);
}

bool exists(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0;
}

QColor parseColor(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    if ((t.size() == 7 || t.size() == 9) && t[0] == '#') {
        bool ok = false;
        // Only the six digits after the # are used; a fourth pair is ignored and the colour is
        // made opaque. "#3366ccff" gives 0xff3366cc.
        const uint rgb = t.mid(1, 6).toUInt(&ok, 16);
        if (ok) return QColor(QRgb(0xff000000u | rgb));
    }
    return QColor(kDefaultCollectionColor);
}

// Reads and parses one file. Null when it vanished or kept changing while
// it was read (it is tried again on the next load). `signature` is the
// context's, made once for its collection: every file of it shares the text.
std::shared_ptr<const ParsedFile> readFile(const QByteArray& path, const QString& name, const ReadContext& ctx,
                                           const QByteArray& signature, qint64 maxSize, StoreZones& zones) {
    // One retry covers a file that was being written during the first read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A linked item arrives here under its resolved path, so a link in the last position means
        // the file was swapped after the listing; the open then fails.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return nullptr;
        struct stat before {};
        // Checked on the open descriptor, so key and bytes belong to the same file even if the
        // path is replaced meanwhile.
        if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        const FileKey key = FileKey::of(before);
        // Seconds and nanoseconds joined into milliseconds: 5 s and 250000000 ns give 5250.
        const qint64 mtimeMs = qint64(before.st_mtim.tv_sec) * 1000 + before.st_mtim.tv_nsec / 1000000;
        if (before.st_size > maxSize) {
            ::close(fd);
            logger().error("Skipping %s: it is larger than %lld bytes", name, static_cast<long long>(maxSize));
            // A result without content still carries key and signature, so the reuse test in
            // load() can match it next time and the file is not opened, or reported, again until
            // it changes.
            auto skipped = std::make_shared<ParsedFile>();
            skipped->key = key;
            skipped->fileName = name;
            skipped->contextSignature = signature;
            return skipped;
        }
        QByteArray bytes;
        bytes.resize(qsizetype(before.st_size));
        qsizetype got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes before the expected size means the file shrank. That is no read error;
            // the size check below turns it into a retry.
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            got += n;
        }
        struct stat after {};
        const bool statOk = ::fstat(fd, &after) == 0;
        ::close(fd);
        if (failed || !statOk) return nullptr;
        // Both tests are needed: the key catches a change during the read, the count a read that
        // ended early. Without them half of an old and half of a new version could be parsed as
        // one.
        if (FileKey::of(after) != key || got != bytes.size()) continue;  // changed while read
        auto parsed = std::make_shared<ParsedFile>(parseIcsFile(bytes, name, key, mtimeMs, ctx, zones));
        parsed->contextSignature = signature;
        return parsed;
    }
    logger().notice("%s changed while it was read; reading it later", name);
    return nullptr;
}

// "work/team" gives "team"; an identifier without a slash is returned whole.
QString folderNameOf(const QString& collectionId) { return collectionId.section(QLatin1Char('/'), -1); }

}  // namespace

StoreReader::StoreReader(const StoreOptions& options)
    : options_(options), cache_(ParsedFileCache::forLocalZone()), zones_(&cache_->zones()) {}

StoreReader::~StoreReader() {
    // Parsed values point into the zones; drop them first.
    release(collections_);
}

void StoreReader::release(std::vector<Collection>& collections) const {
    // Freeing ten thousand parsed files and their occurrences one by one
    // took longer than parsing them on all cores.
    std::vector<FileEntry*> all;
    for (Collection& c : collections)
        for (FileEntry& f : c.files) all.push_back(&f);
    // Each task clears a different entry and the lists are not resized meanwhile, so no lock is
    // needed.
    parallelFor(all.size(), options_.parseThreads, [&](size_t i) { *all[i] = FileEntry(); });
    collections.clear();
}

// Only marks the data; the next query does the work and can still reuse parsed files.
void StoreReader::invalidate() {
    std::lock_guard lock(mutex_);
    stale_ = true;
}

// Goes further than invalidate(): with no collections left, the next load cannot take its early
// return. The index goes too, since it holds positions in collections_.
void StoreReader::clearCache() {
    std::lock_guard lock(mutex_);
    stale_ = true;
    collections_.clear();
    index_.clear();
    indexed_ = false;
}

// mutex_ must already be held; it is not taken here.
void StoreReader::ensureLoaded() {
    if (stale_) load();
}

void StoreReader::load() {
    // invalidate() waits for the mutex while a load runs, so a change reported meanwhile sets the
    // flag again afterwards and is not lost.
    stale_ = false;
    // Floating times and dates are read in the user's zone: a new zone makes
    // every parsed time stale.
    if (QTimeZone::systemTimeZoneId() != zones_->localZoneId()) {
        // Released before cache_ is replaced, because the parsed values point into the zones that
        // the old cache owns.
        release(collections_);
        index_.clear();
        indexed_ = false;
        cache_ = ParsedFileCache::forLocalZone();
        // Borrowed from cache_, so it has to be renewed whenever cache_ is.
        zones_ = &cache_->zones();
    }
    std::vector<Collection> collections;
    std::vector<StoreSource> sources;
    QStringList directories;

    // A root that does not resolve leaves every list empty, and the store then reads as empty.
    const QByteArray root = realPath(QFile::encodeName(options_.root));
    if (!root.isEmpty()) {
        // directories becomes the list for watchedDirectories(); the root and the account folders
        // belong in it so that new collections can be noticed.
        directories.append(QString::fromUtf8(root));
        sources.push_back(StoreSource{QString(), QString::fromUtf8(kLocalSourceTitle)});
        struct Found {
            QString id;
            QByteArray dir;
            std::optional<std::vector<DirEntry>> entries;  // listed already when classifying
        };
        std::vector<Found> found;
        std::vector<StoreSource> accounts;
        if (auto top = listDirectory(root, root)) {
            // Each folder is listed once, in parallel: a collection's
            // listing (thousands of stats) also tells what the folder is.
            std::vector<const DirEntry*> folders;
            for (const DirEntry& e : *top)
                if (e.isDir) folders.push_back(&e);
            std::vector<std::optional<std::vector<DirEntry>>> inners(folders.size());
            parallelFor(folders.size(), options_.parseThreads,
                        [&](size_t i) { inners[i] = listDirectory(folders[i]->real, root, true); });
            for (size_t i = 0; i < folders.size(); ++i) {
                const DirEntry& e = *folders[i];
                auto& inner = inners[i];
                if (!inner) {
                    logger().error("Skipping an unreadable folder of the store: %s", QString::fromUtf8(e.name));
                    continue;
                }
                const bool hasItems = std::any_of(inner->begin(), inner->end(),
                                                  [](const DirEntry& x) { return x.isFile && isItemName(x.name); });
                const bool hasFolders =
                    std::any_of(inner->begin(), inner->end(), [](const DirEntry& x) { return x.isDir; });
                const QString name = QString::fromUtf8(e.name);
                // A folder with subfolders and no items is an account; anything else, even an
                // empty folder, is a collection. "work" holding only "team" and "home" gives the
                // collections "work/team" and "work/home", while a folder with both items and
                // subfolders is one collection whose subfolders are not read.
                if (hasFolders && !hasItems) {
                    accounts.push_back(StoreSource{name, name});
                    directories.append(QString::fromUtf8(e.real));
                    for (const DirEntry& c : *inner)
                        if (c.isDir) found.push_back({name + QLatin1Char('/') + QString::fromUtf8(c.name), c.real, {}});
                } else {
                    // Hands the listing over, so the folder is not listed a second time below.
                    found.push_back({name, e.real, std::move(inner)});
                }
            }
        } else {
            logger().error("The store folder can’t be read");
        }
        for (StoreSource& a : accounts) sources.push_back(std::move(a));
        // Old and new collections are compared by position further down, which needs a repeatable
        // order.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.id < b.id; });

        // Collections are listed in parallel (names and types; the item
        // files are stat'ed next).
        std::vector<std::optional<Collection>> listed(found.size());
        std::vector<std::vector<DirEntry>> items(found.size());
        std::vector<int> folderFds(found.size(), -1);  // open collection folders, for fstatat
        parallelFor(found.size(), options_.parseThreads, [&](size_t i) {
            const QString& id = found[i].id;
            const QByteArray& dir = found[i].dir;
            auto entries = found[i].entries ? std::move(found[i].entries) : listDirectory(dir, root, true);
            if (!entries) {
                logger().error("Skipping an unreadable collection: %s", id);
                return;
            }
            Collection c;
            c.info.directory = QString::fromUtf8(dir);
            StoreCalendar& cal = c.info.calendar;
            cal.identifier = id;
            // "work/team" belongs to the source "work"; "home" has no slash and belongs to the
            // local source.
            const int slash = id.indexOf(QLatin1Char('/'));
            cal.source = slash < 0 ? StoreSource{QString(), QString::fromUtf8(kLocalSourceTitle)}
                                   : StoreSource{id.left(slash), id.left(slash)};
            const QByteArray displayName = readSmallFile(dir + "/displayname").trimmed();
            cal.title = displayName.isEmpty() ? folderNameOf(id) : QString::fromUtf8(displayName);
            const QByteArray color = readSmallFile(dir + "/color");
            cal.color = color.isEmpty() ? QColor(kDefaultCollectionColor) : parseColor(color);
            // Needs both the permission on the folder and the absence of the marker file.
            cal.writable = ::access(dir.constData(), W_OK) == 0 && !exists(dir + "/.quillet-readonly");
            // Keeps the name order of the listing, which the comparison with the last load needs.
            for (DirEntry& e : *entries)
                if (e.isFile && isItemName(e.name)) items[i].push_back(std::move(e));
            // Held open so that each stat resolves one name instead of the whole path. If the open
            // fails, -1 selects the lstat fallback below.
            folderFds[i] = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            listed[i] = std::move(c);
        });

        // The item files of all collections are stat'ed together, spread
        // over every core: thousands of system calls.
        std::vector<std::pair<size_t, size_t>> all;
        for (size_t i = 0; i < found.size(); ++i) {
            if (!listed[i]) continue;
            // Sized up front because the workers below keep references into this vector; growing
            // it there would leave them dangling.
            listed[i]->files.resize(items[i].size());
            for (size_t k = 0; k < items[i].size(); ++k) all.emplace_back(i, k);
        }
        parallelFor(all.size(), options_.parseThreads, [&](size_t n) {
            const auto [i, k] = all[n];
            DirEntry& e = items[i][k];
            FileEntry& f = listed[i]->files[k];
            if (e.needsStat) {
                // Gone since the folder was read, or no longer a plain file
                // (left for the next load, which its change brings).
                struct stat st {};
                const int r = folderFds[i] >= 0 ? ::fstatat(folderFds[i], e.name.constData(), &st, AT_SYMLINK_NOFOLLOW)
                                                : ::lstat((found[i].dir + '/' + e.name).constData(), &st);
                // Returning early leaves rawName empty, the mark by which the entry is erased
                // after the workers are done.
                if (r != 0 || !S_ISREG(st.st_mode)) return;
                e.key = FileKey::of(st);
            }
            f.rawName = std::move(e.name);
            if (e.isLink) f.linkTarget = std::move(e.real);
            f.key = e.key;
        });
        for (size_t i = 0; i < found.size(); ++i) {
            if (folderFds[i] >= 0) ::close(folderFds[i]);
            auto& c = listed[i];
            if (!c) continue;
            // Removes what the stat step gave up on and keeps the rest in order.
            std::erase_if(c->files, [](const FileEntry& f) { return f.rawName.isEmpty(); });
            directories.append(c->info.directory);
            collections.push_back(std::move(*c));
        }
    }

    // Nothing changed since the last load: keep what was built from it.
    auto sameCollection = [](const Collection& a, const Collection& b) {
        if (!(a.info.calendar.identifier == b.info.calendar.identifier && a.info.directory == b.info.directory &&
              a.info.calendar.title == b.info.calendar.title && a.info.calendar.color == b.info.calendar.color &&
              a.info.calendar.writable == b.info.calendar.writable && a.files.size() == b.files.size()))
            return false;
        // Here b is the previous load. A file that it could not parse counts as a difference, so
        // that it is tried again although its key is the same.
        for (size_t i = 0; i < a.files.size(); ++i)
            if (a.files[i].rawName != b.files[i].rawName || !(a.files[i].key == b.files[i].key) || !b.files[i].parsed)
                return false;
        return true;
    };
    // An empty collections_, as on the first load or after clearCache(), always goes on to the
    // full path.
    if (collections.size() == collections_.size() && sources == sources_ && directories == directories_ &&
        !collections_.empty()) {
        bool same = true;
        for (size_t i = 0; same && i < collections.size(); ++i) same = sameCollection(collections[i], collections_[i]);
        if (same) {
            for (const Collection& c : collections_) {
                // The kind marker is the one input not in the listing.
                const QByteArray kindFile =
                    readSmallFile(QFile::encodeName(c.info.directory) + "/.quillet-kind").trimmed();
                if (kindFile != c.kindMarker) same = false;
            }
            // Leaving here keeps collections_ itself, and with it the expanded occurrences and the
            // index.
            if (same) return;  // the new listing holds names and keys only: cheap to free
        }
    }

    // Something changed: name the files for what follows.
    {
        std::vector<FileEntry*> all;
        std::vector<const QString*> directory;
        for (Collection& c : collections)
            for (FileEntry& f : c.files) {
                all.push_back(&f);
                directory.push_back(&c.info.directory);
            }
        parallelFor(all.size(), options_.parseThreads, [&](size_t i) {
            // Decoding thousands of names waits until here, so a load that finds no change does
            // not pay for it.
            all[i]->name = QString::fromUtf8(all[i]->rawName);
            // A linked file goes by its target's path from here on, both for reading and as the
            // cache key.
            all[i]->path = all[i]->linkTarget.isEmpty() ? *directory[i] + QLatin1Char('/') + all[i]->name
                                                        : QString::fromUtf8(all[i]->linkTarget);
        });
    }

    // Parse what the cache does not hold: the files of the last load, found
    // by collection folder and name (both listings are sorted by name).
    struct Job {
        // Both pointers reach into `collections`, so neither it nor its file lists may be resized
        // until the jobs are done.
        Collection* collection;
        FileEntry* file;
        ReadContext context;
        QByteArray signature;
    };
    std::vector<Job> jobs;
    QHash<QString, const Collection*> previous;
    // These pointers reach into collections_, which stays in place until the new list is moved in
    // near the end.
    for (const Collection& c : collections_) previous.insert(c.info.directory, &c);
    for (Collection& c : collections) {
        ReadContext ctx;
        ctx.collectionId = c.info.calendar.identifier;
        ctx.collectionFolderName = folderNameOf(ctx.collectionId);
        ctx.collectionWritable = c.info.calendar.writable;
        ctx.ownEmailAddresses = options_.ownEmailAddresses;
        ctx.localZoneId = zones_->localZoneId();
        // A parsed file is reused only if it was made under an equal signature, so the file key
        // alone is not enough.
        const QByteArray signature = ctx.signature();
        const Collection* before = previous.value(c.info.directory);
        // j only moves forward, so matching is one pass over both sorted lists. With old a, c and
        // new b, c: for b, j passes a and stops at c without a match; for c it matches at once.
        size_t j = 0;
        for (FileEntry& f : c.files) {
            const FileEntry* cached = nullptr;
            if (before) {
                const std::vector<FileEntry>& old = before->files;
                while (j < old.size() && old[j].rawName < f.rawName) ++j;
                if (j < old.size() && old[j].rawName == f.rawName) cached = &old[j];
            }
            // The link target is compared as well, since a link pointed elsewhere keeps its name
            // but names another file.
            if (cached && cached->parsed && cached->linkTarget == f.linkTarget && cached->parsed->key == f.key &&
                cached->parsed->contextSignature == signature) {
                f.parsed = cached->parsed;
                // The occurrences were made from the same parsed file, so they stay valid with it.
                f.expansion = cached->expansion;
                f.path = cached->path;
            } else if (auto shared = cache_->find(f.path, f.key, signature)) {
                // A file from the shared cache comes without occurrences; events() expands it when
                // first asked.
                f.parsed = std::move(shared);
            } else {
                jobs.push_back({&c, &f, ctx, signature});
            }
        }
    }
    parallelFor(jobs.size(), options_.parseThreads, [&](size_t i) {
        Job& job = jobs[i];
        job.file->parsed = cache_->insert(job.file->path, readFile(QFile::encodeName(job.file->path), job.file->name,
                                                                   job.context, job.signature, options_.maxFileSize,
                                                                   *zones_));
        // The file may have changed between listing and reading. Keeping the key that was read
        // along with the bytes lets the next listing match it.
        if (job.file->parsed) job.file->key = job.file->parsed->key;
    });

    // Parsing thousands of files on every core leaves freed memory behind in
    // each thread's malloc arena; hand it back (a few milliseconds), or the
    // process grows with every large load.
    if (jobs.size() >= 256) trimHeap();

    // Kinds and duplicates, one collection per thread.
    std::vector<std::vector<const FileEntry*>> duplicates(collections.size());
    parallelFor(collections.size(), options_.parseThreads, [&](size_t ci) {
        Collection& c = collections[ci];
        QSet<QString> uids;
        int kinds = EntityMaskNone;
        for (FileEntry& f : c.files) {
            if (!f.parsed || f.parsed->status != ParsedFile::Status::Ok) continue;
            bool duplicate = false;
            // One known UID is enough to drop the whole file, and its other UIDs are not
            // registered. If a.ics has U1, b.ics has U1 and U2, and c.ics has U2, then b is
            // skipped and c is kept.
            for (const QString& uid : f.parsed->uids) duplicate |= uids.contains(uid);
            if (duplicate) {
                f.duplicate = true;
                duplicates[ci].push_back(&f);
                continue;
            }
            for (const QString& uid : f.parsed->uids) uids.insert(uid);
            kinds |= f.parsed->entityTypes;
        }
        const QByteArray kindFile = readSmallFile(QFile::encodeName(c.info.directory) + "/.quillet-kind").trimmed();
        // Remembered so that the early return of the next load can tell whether the marker
        // changed.
        c.kindMarker = kindFile;
        int types;
        // The marker decides regardless of content. Without a known one the files decide: only
        // reminders gives reminders, both kinds give both, and events or nothing at all gives
        // events.
        if (kindFile == "events")
            types = EntityMaskEvent;
        else if (kindFile == "reminders")
            types = EntityMaskReminder;
        else
            types = ((kinds & EntityMaskEvent) || !(kinds & EntityMaskReminder) ? EntityMaskEvent : 0) |
                    (kinds & EntityMaskReminder);
        c.info.calendar.entityTypes = types;
    });
    // Reported here, after the workers, because reportedDuplicates_ is shared between collections
    // and has no lock of its own.
    for (const auto& list : duplicates) {
        for (const FileEntry* f : list) {
            auto seen = reportedDuplicates_.constFind(f->path);
            // Logged once per path and key, so repeated loads stay quiet until the file changes.
            if (seen == reportedDuplicates_.constEnd() || *seen != f->key) {
                logger().error("Skipping %s: another file of its collection has the same UID", f->name);
                reportedDuplicates_.insert(f->path, f->key);
            }
        }
    }

    // The pointers in `previous` end here. The lists in `duplicates` have been used up by now.
    collections_ = std::move(collections);
    // The files this load replaced may have been the last holders of theirs.
    if (!jobs.empty()) cache_->prune();
    sources_ = std::move(sources);
    // Index entries are positions in the list just replaced.
    index_.clear();
    indexed_ = false;  // built when an item is first looked up
    // The generation rises only when the list differs, so a caller can compare numbers instead of
    // lists.
    if (directories != directories_) {
        directories_ = directories;
        ++directoriesGeneration_;
    }
}

std::vector<StoreSource> StoreReader::sources() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return sources_;
}

std::vector<StoreCalendar> StoreReader::calendars(EntityType type) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::vector<StoreCalendar> out;
    for (const Collection& c : collections_)
        if (c.info.calendar.holds(type)) out.push_back(c.info.calendar);
    return out;
}

std::optional<CollectionInfo> StoreReader::collection(const QString& identifier) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    for (const Collection& c : collections_)
        if (c.info.calendar.identifier == identifier) return c.info;
    return std::nullopt;
}

std::vector<StoreEvent> StoreReader::events(const EventQuery& query) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::vector<StoreEvent> out;
    // An invalid bound, or a window that is empty or reversed, gives no events and no error.
    if (!query.start.isValid() || !query.end.isValid()) return out;
    const qint64 ws = query.start.toMSecsSinceEpoch();
    const qint64 we = query.end.toMSecsSinceEpoch();
    if (we <= ws) return out;

    std::vector<FileEntry*> files;
    for (Collection& c : collections_) {
        if (!c.info.calendar.holds(EntityType::Event)) continue;
        if (query.calendarIds && !query.calendarIds->contains(c.info.calendar.identifier)) continue;
        for (FileEntry& f : c.files)
            if (f.parsed && !f.duplicate && f.parsed->status == ParsedFile::Status::Ok && !f.parsed->events.empty())
                files.push_back(&f);
    }
    // Files whose occurrences in this window are not known yet.
    std::vector<FileEntry*> todo;
    // Each file remembers one window, the last one asked for, and both ends must match exactly.
    // Asking for March twice expands once; March, April, March expands three times.
    for (FileEntry* f : files)
        if (!f->expansion || f->expansion->start != ws || f->expansion->end != we) todo.push_back(f);
    parallelFor(todo.size(), options_.parseThreads, [&](size_t i) {
        auto e = std::make_shared<Expansion>();
        e->start = ws;
        e->end = we;
        // Each worker fills its own Expansion and stores it in its own file entry, so the results
        // need no lock.
        expandOccurrences(*todo[i]->parsed, ws, we, *zones_, e->events);
        todo[i]->expansion = std::move(e);
    });

    size_t total = 0;
    for (const FileEntry* f : files) total += f->expansion->events.size();
    out.reserve(total);
    // The result is ordered by collection and file name, not by time; a caller that needs time
    // order has to sort.
    for (const FileEntry* f : files) out.insert(out.end(), f->expansion->events.begin(), f->expansion->events.end());
    return out;
}

// Maps each identifier to a collection and file position. Duplicates are left out, so an
// identifier leads to the same file whose events are listed.
void StoreReader::ensureIndex() {
    if (indexed_) return;
    index_.clear();
    for (int ci = 0; ci < int(collections_.size()); ++ci) {
        const Collection& c = collections_[ci];
        for (int fi = 0; fi < int(c.files.size()); ++fi) {
            const FileEntry& f = c.files[fi];
            if (!f.parsed || f.duplicate || f.parsed->status != ParsedFile::Status::Ok) continue;
            for (const QString& uid : f.parsed->uids)
                index_.insert(itemIdentifier(c.info.calendar.identifier, uid), ItemRef{ci, fi});
        }
    }
    indexed_ = true;
}

// A file found here is parsed with status Ok, because the index admits no other, so callers use
// f->parsed unchecked. The pointer lasts only until the next load and must not outlive the lock.
const StoreReader::FileEntry* StoreReader::findItem(const QString& collectionId, const QString& uid) {
    ensureIndex();
    auto it = index_.constFind(itemIdentifier(collectionId, uid));
    if (it == index_.constEnd()) return nullptr;
    const Collection& c = collections_[it->collection];
    return &c.files[it->file];
}

std::optional<StoreItem> StoreReader::item(const QString& identifier, bool eventsOnly) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    ensureIndex();
    auto it = index_.constFind(identifier);
    if (it == index_.constEnd()) return std::nullopt;
    const Collection& c = collections_[it->collection];
    const FileEntry& f = c.files[it->file];
    // The UID is what follows the collection identifier and its slash.
    const QString uid = identifier.mid(c.info.calendar.identifier.size() + 1);
    // Events are tried first; reminders are searched only if the UID yields no occurrence here.
    if (c.info.calendar.holds(EntityType::Event)) {
        if (auto e = firstOccurrence(*f.parsed, uid, *zones_)) return StoreItem(std::move(*e));
    }
    if (eventsOnly || !c.info.calendar.holds(EntityType::Reminder)) return std::nullopt;
    for (const ParsedTodo& t : f.parsed->todos)
        if (t.body->location.uid == uid) return StoreItem(StoreReminder(t.body));
    return std::nullopt;
}

std::vector<StoreReminder> StoreReader::reminders(const ReminderQuery& query) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::vector<StoreReminder> out;
    const bool hasLo = query.dueStart.has_value();
    const bool hasHi = query.dueEnd.has_value();
    // The 0 is a filler; it is read only when its flag is set.
    const qint64 lo = hasLo ? query.dueStart->toMSecsSinceEpoch() : 0;
    const qint64 hi = hasHi ? query.dueEnd->toMSecsSinceEpoch() : 0;
    for (const Collection& c : collections_) {
        if (!c.info.calendar.holds(EntityType::Reminder)) continue;
        if (query.calendarIds && !query.calendarIds->contains(c.info.calendar.identifier)) continue;
        for (const FileEntry& f : c.files) {
            if (!f.parsed || f.duplicate || f.parsed->status != ParsedFile::Status::Ok) continue;
            for (const ParsedTodo& t : f.parsed->todos) {
                if (query.incompleteOnly && t.body->completed) continue;
                // Either bound excludes reminders without a due date; with no bounds they are
                // included.
                if ((hasLo || hasHi) && !t.hasDue) continue;
                // Both bounds are inclusive: with 1000 and 2000, a due time of 2000 stays and 2001
                // goes.
                if (hasLo && t.dueMs < lo) continue;
                if (hasHi && t.dueMs > hi) continue;
                out.emplace_back(t.body);
            }
        }
    }
    return out;
}

// Searches by file name and not through the index, so files left out as duplicates or not parsed
// are found too. For a linked item the path is that of the target.
std::optional<QString> StoreReader::itemPath(const ItemLocation& location) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    for (const Collection& c : collections_) {
        if (c.info.calendar.identifier != location.collectionId) continue;
        for (const FileEntry& f : c.files)
            if (f.name == location.fileName) return f.path;
    }
    return std::nullopt;
}

std::optional<StoreEvent> StoreReader::eventAt(const QString& collectionId, const QString& uid,
                                               const QDateTime& occurrence) {
    std::lock_guard lock(mutex_);
    // Forces a fresh look at the disk, so the answer is not an older snapshot. If nothing changed,
    // the load ends early.
    stale_ = true;
    ensureLoaded();
    const FileEntry* f = findItem(collectionId, uid);
    if (!f || f->parsed->events.empty()) return std::nullopt;
    if (occurrence.isValid()) {
        const qint64 at = occurrence.toMSecsSinceEpoch();
        // The window reaches back by the longest event of the file plus a day, and ahead by a day.
        // If the longest is an all-day event of 3 days, longest is 259200000 ms and the window
        // opens 4 days before `occurrence`.
        qint64 longest = 0;
        for (const ParsedEvent& ev : f->parsed->events)
            longest = std::max(longest, ev.body->allDay ? qint64(ev.days) * 86400000 : ev.durationMs);
        std::vector<StoreEvent> found;
        expandOccurrences(*f->parsed, at - longest - 86400000, at + 86400000, *zones_, found);
        // The window can also yield neighbours and other UIDs, so the exact original date decides,
        // not the start, which an override may have moved.
        for (StoreEvent& e : found)
            if (e.location().uid == uid && e.occurrenceDate() == occurrence) return std::move(e);
    }
    // Reached with an invalid date or when no occurrence matched. A result is thus no proof that
    // the requested occurrence exists; compare its occurrenceDate().
    return firstOccurrence(*f->parsed, uid, *zones_);
}

std::optional<StoreReminder> StoreReader::reminderOf(const QString& collectionId, const QString& uid) {
    std::lock_guard lock(mutex_);
    // Reloads first, as eventAt() does, to answer from the current files.
    stale_ = true;
    ensureLoaded();
    const FileEntry* f = findItem(collectionId, uid);
    if (!f) return std::nullopt;
    for (const ParsedTodo& t : f->parsed->todos)
        if (t.body->location.uid == uid) return StoreReminder(t.body);
    return std::nullopt;
}

// Starts no load, so the list is empty before the first one. List and generation are read under
// one lock and belong together; `generation` may be null.
QStringList StoreReader::watchedDirectories(quint64* generation) {
    std::lock_guard lock(mutex_);
    if (generation) *generation = directoriesGeneration_;
    return directories_;
}

}  // namespace quillet::store
