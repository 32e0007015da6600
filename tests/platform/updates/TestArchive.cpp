/*
 * Writes tar archives entry by entry for tests, odd entry kinds and modes included, and records
 * folder trees as text so that two states can be compared. Entries come from the TestEntry
 * factories or from releaseEntries, and writeTestArchive writes them in list order with paths and
 * modes as given. treePicture fills one list through a recursive walk. The helpers that write
 * report through ASSERT macros, which end only the helper itself, so a calling test runs on after
 * a failure unless it checks for one.
 */
#include "TestArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillet::updates::test {

TestEntry TestEntry::file(QByteArray path, QByteArray data, int mode) {
    TestEntry entry;
    entry.path = std::move(path);
    entry.data = std::move(data);
    entry.mode = mode;
    return entry;
}

TestEntry TestEntry::folder(QByteArray path, int mode) {
    TestEntry entry;
    entry.path = std::move(path);
    entry.type = Type::folder;
    entry.mode = mode;
    return entry;
}

TestEntry TestEntry::special(QByteArray path, Type type, QByteArray link) {
    TestEntry entry;
    entry.path = std::move(path);
    entry.type = type;
    entry.link = std::move(link);
    // A symbolic link gets 0777, the mode Linux shows for links; hard links, devices and fifos get
    // 0644.
    entry.mode = type == Type::symlink ? 0777 : 0644;
    return entry;
}

QList<TestEntry> releaseEntries(const QByteArray& version, const QByteArray& top) {
    // With an empty `top`, version 1.1.0 lies under quillet-1.1.0/.
    const QByteArray t = top.isEmpty() ? "quillet-" + version : top;
    return {
        TestEntry::folder(t + "/"),
        TestEntry::folder(t + "/bin/"),
        TestEntry::file(t + "/bin/quillet", "#!/bin/sh\necho " + version + "\n", 0755),
        TestEntry::file(t + "/VERSION", version + "\n"),
        TestEntry::folder(t + "/share/"),
        TestEntry::file(t + "/share/notes.txt", "notes of " + version),
    };
}

void writeTestArchive(const QString& path, const QList<TestEntry>& entries, Compression compression) {
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    switch (compression) {
        case Compression::none: break;
        case Compression::gzip: archive_write_add_filter_gzip(a); break;
        case Compression::xz: archive_write_add_filter_xz(a); break;
        case Compression::zstd: archive_write_add_filter_zstd(a); break;
        case Compression::bzip2: archive_write_add_filter_bzip2(a); break;
    }
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK)
        << archive_error_string(a);
    for (const TestEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.constData());
        archive_entry_set_perm(entry, mode_t(e.mode));
        // A fixed time keeps the entries independent of the clock.
        archive_entry_set_mtime(entry, 1700000000, 0);
        // Stays 0 for every type but file, since only files have data written after the header.
        // The tar header states the length, so it must be known before the data.
        qint64 size = 0;
        switch (e.type) {
            using T = TestEntry::Type;
            case T::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                size = e.data.size();
                break;
            case T::folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
            case T::symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.link.constData());
                break;
            case T::hardlink:
                // In the archive a hard link is a regular file entry that names another path; here
                // it carries no bytes of its own.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.link.constData());
                break;
            case T::charDevice:
                archive_entry_set_filetype(entry, AE_IFCHR);
                archive_entry_set_rdev(entry, makedev(1, 3));
                break;
            case T::blockDevice:
                archive_entry_set_filetype(entry, AE_IFBLK);
                archive_entry_set_rdev(entry, makedev(8, 0));
                break;
            case T::fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
        }
        archive_entry_set_size(entry, size);
        // A warning still counts as written. ARCHIVE_FAILED and ARCHIVE_FATAL are lower values
        // than ARCHIVE_WARN and stop the helper.
        ASSERT_GE(archive_write_header(a, entry), ARCHIVE_WARN) << archive_error_string(a);
        if (e.type == TestEntry::Type::file && !e.data.isEmpty()) {
            ASSERT_EQ(archive_write_data(a, e.data.constData(), size_t(e.data.size())), e.data.size());
        }
        archive_entry_free(entry);
    }
    // Closing flushes what is still buffered and ends the archive, so a write error may show up
    // only here.
    ASSERT_EQ(archive_write_close(a), ARCHIVE_OK) << archive_error_string(a);
    archive_write_free(a);
}

namespace {

// Appends the entries of `folder` in name order, each subfolder directly followed by its contents.
// A file x of mode 0644 that holds "a" becomes "x file 100644 61": the octal number includes the
// file type bits.
void pictureOf(const QString& root, const QString& folder, QStringList* out) {
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        const QString mode = QString::number(st.st_mode, 8);
        // lstat describes the link itself and links are sorted out first, so a link to a folder is
        // listed but not entered. Following it could lead out of the root or round in a loop.
        if (S_ISLNK(st.st_mode)) {
            *out << relative + " link " + info.symLinkTarget();
        } else if (S_ISDIR(st.st_mode)) {
            *out << relative + " folder " + mode;
            pictureOf(root, info.filePath(), out);
        } else {
            QFile file(info.filePath());
            // Hex digits never contain "?", so a file that cannot be opened differs from any
            // contents, an empty file included.
            const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
            *out << relative + " file " + mode + " " + QString::fromUtf8(data.toHex());
        }
    }
}

}  // namespace

QStringList treePicture(const QString& root) {
    QStringList out;
    pictureOf(root, root, &out);
    return out;
}

void writeFileAt(const QString& path, const QByteArray& data, int mode) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
    file.close();
    // The mode is set after creation because the umask limits the mode of a new file but not
    // chmod.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

}  // namespace quillet::updates::test
