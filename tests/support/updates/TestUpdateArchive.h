#pragma once

// Update archives written for tests with libarchive: a compressed tar of one
// top folder, as releases are packed, or with whatever entries a test wants
// to see refused (links, devices, odd modes).

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillet::test {

struct ArchiveEntry {
    enum class Type { file, folder, symlink, hardlink, charDevice, blockDevice, fifo };
    QByteArray path;
    Type type = Type::file;
    int mode = 0644;  // permission bits, setuid and the like included
    QByteArray data;  // files
    QByteArray link;  // symlink and hard link targets

    static ArchiveEntry file(QByteArray path, QByteArray data, int mode = 0644);
    static ArchiveEntry folder(QByteArray path, int mode = 0755);
    static ArchiveEntry special(QByteArray path, Type type, QByteArray link = {});
};

enum class Compression { none, gzip, xz, zstd, bzip2 };

// The entries of a good release: <top>/, <top>/bin/, <top>/bin/quillet
// (`executable`, else a script that prints the version), <top>/VERSION
// ("<version>\n"), <top>/share/, <top>/share/notes.txt. The top folder is
// "quillet-<version>" unless given.
QList<ArchiveEntry> releaseEntries(const QByteArray& version, const QByteArray& top = {},
                                   const QByteArray& executable = {});

// Writes `entries` in order; false when the archive cannot be written.
bool writeTestArchive(const QString& path, const QList<ArchiveEntry>& entries,
                      Compression compression = Compression::gzip);

// A gzip archive of the release's entries, plus a file
// "quillet-<version>/share/filler" of `fillerBytes` bytes that do not
// compress, written in chunks (for large archives).
bool writeReleaseArchive(const QString& path, const QString& version, const QByteArray& executable,
                         qint64 fillerBytes = 0);

}  // namespace quillet::test
