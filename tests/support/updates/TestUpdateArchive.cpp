/*
 * Writes tar archives through libarchive, straight to disk, from lists of described entries.
 * `openArchive` sets the format and compression, `writeHeader` and `writeEntries` add the entries
 * in list order, and the two public writers close the archive and report whether that worked. A
 * file's header states its size before its data, so the size must be known up front. A failed
 * write may leave a partial file at the path.
 */
#include "support/updates/TestUpdateArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <QFile>
#include <QRandomGenerator>
#include <memory>

namespace quillet::test {
namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;

// Returns null when the file cannot be opened. Format and filter have to be set before the open
// call, and the custom deleter frees the libarchive handle on every return path.
ArchivePtr openArchive(const QString& path, Compression compression) {
    ArchivePtr a(archive_write_new(), &archive_write_free);
    // Restricted pax writes plain ustar headers where they suffice and adds extended ones only for
    // entries that need them, such as very long paths.
    archive_write_set_format_pax_restricted(a.get());
    switch (compression) {
    case Compression::none:
        break;
    case Compression::gzip:
        archive_write_add_filter_gzip(a.get());
        break;
    case Compression::xz:
        archive_write_add_filter_xz(a.get());
        break;
    case Compression::zstd:
        archive_write_add_filter_zstd(a.get());
        break;
    case Compression::bzip2:
        archive_write_add_filter_bzip2(a.get());
        break;
    }
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        return {nullptr, &archive_write_free};
    }
    return a;
}

// Takes the size apart from `e.data`, so that a large file can be announced here and its bytes
// streamed afterwards.
bool writeHeader(archive* a, const ArchiveEntry& e, qint64 size) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.constData());
    archive_entry_set_perm(entry, mode_t(e.mode));
    // A fixed time keeps the entry headers the same from run to run.
    archive_entry_set_mtime(entry, 1700000000, 0);
    switch (e.type) {
        using T = ArchiveEntry::Type;
    case T::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, size);
        break;
    case T::folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
    case T::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.link.constData());
        break;
    case T::hardlink:
        // In tar a hard link is an entry that names an earlier path and carries no data, so no
        // size is set.
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.link.constData());
        break;
    case T::charDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        // The device number is only recorded in the entry; no device node is created while
        // writing.
        archive_entry_set_rdev(entry, makedev(1, 3));
        break;
    case T::blockDevice:
        archive_entry_set_filetype(entry, AE_IFBLK);
        archive_entry_set_rdev(entry, makedev(8, 0));
        break;
    case T::fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    // Odd entries (setuid bits, devices) are written with a warning.
    const bool ok = archive_write_header(a, entry) >= ARCHIVE_WARN;
    archive_entry_free(entry);
    return ok;
}

bool writeEntries(archive* a, const QList<ArchiveEntry>& entries) {
    for (const ArchiveEntry& e : entries) {
        if (!writeHeader(a, e, e.data.size())) return false;
        // Only regular files announced a size, so `data` set on another type is ignored. A short
        // write counts as a failure, since the entry would be incomplete.
        if (e.type == ArchiveEntry::Type::file && !e.data.isEmpty() &&
            archive_write_data(a, e.data.constData(), size_t(e.data.size())) != e.data.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

ArchiveEntry ArchiveEntry::file(QByteArray path, QByteArray data, int mode) {
    ArchiveEntry entry;
    entry.path = std::move(path);
    entry.data = std::move(data);
    entry.mode = mode;
    return entry;
}

ArchiveEntry ArchiveEntry::folder(QByteArray path, int mode) {
    ArchiveEntry entry;
    entry.path = std::move(path);
    entry.type = Type::folder;
    entry.mode = mode;
    return entry;
}

ArchiveEntry ArchiveEntry::special(QByteArray path, Type type, QByteArray link) {
    ArchiveEntry entry;
    entry.path = std::move(path);
    entry.type = type;
    entry.link = std::move(link);
    // Symlinks carry 0777 by convention, as their own permission bits are normally not used; the
    // other types get 0644.
    entry.mode = type == Type::symlink ? 0777 : 0644;
    return entry;
}

// Folders come before their contents, so an extractor working in order finds the parents in place.
// Version "1.4" without `top` gives "quillet-1.4/" and so on.
QList<ArchiveEntry> releaseEntries(const QByteArray& version, const QByteArray& top, const QByteArray& executable) {
    const QByteArray t = top.isEmpty() ? "quillet-" + version : top;
    return {
        ArchiveEntry::folder(t + "/"),
        ArchiveEntry::folder(t + "/bin/"),
        ArchiveEntry::file(t + "/bin/quillet", executable.isEmpty() ? "#!/bin/sh\necho " + version + "\n" : executable,
                           0755),
        ArchiveEntry::file(t + "/VERSION", version + "\n"),
        ArchiveEntry::folder(t + "/share/"),
        ArchiveEntry::file(t + "/share/notes.txt", "notes of " + version),
    };
}

bool writeTestArchive(const QString& path, const QList<ArchiveEntry>& entries, Compression compression) {
    ArchivePtr a = openArchive(path, compression);
    if (!a || !writeEntries(a.get(), entries)) return false;
    // Closing flushes the compressor and writes the end of the archive, so a full disk may show up
    // only here. The deleter then frees the handle.
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

bool writeReleaseArchive(const QString& path, const QString& version, const QByteArray& executable, qint64 fillerBytes) {
    ArchivePtr a = openArchive(path, Compression::gzip);
    const QByteArray v = version.toUtf8();
    if (!a || !writeEntries(a.get(), releaseEntries(v, {}, executable))) return false;
    if (fillerBytes > 0) {
        // The name repeats the default top folder of `releaseEntries`, which was called with an
        // empty `top`; the two must stay the same or the archive gets two top folders.
        if (!writeHeader(a.get(), ArchiveEntry::file("quillet-" + v + "/share/filler", {}), fillerBytes)) return false;
        QByteArray chunk(1024 * 1024, 0);
        // The fixed seed gives the same filler for the same size on each run, while the bytes
        // remain too random to compress.
        QRandomGenerator random(7);
        for (qint64 left = fillerBytes; left > 0;) {
            const qint64 count = std::min<qint64>(left, chunk.size());
            // Refills the whole chunk, 262144 words of 4 bytes, even when less is written. A
            // filler of 2621440 bytes goes out as 1048576, 1048576 and 524288.
            random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
            if (archive_write_data(a.get(), chunk.constData(), size_t(count)) != count) return false;
            left -= count;
        }
    }
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

}  // namespace quillet::test
