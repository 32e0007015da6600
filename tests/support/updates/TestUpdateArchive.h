#pragma once

// Update archives written for tests with libarchive: a gzip-compressed tar
// of one top folder, as releases are packed, or with whatever entries a test
// wants to see refused.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace quillet::test {

struct ArchiveEntry {
    enum class Type { file, folder, symlink, hardlink };
    QString path;
    Type type = Type::file;
    QByteArray content;  // files
    int mode = 0644;
    QString linkTarget;  // links
};

// Writes `entries` in order; false when the archive cannot be written.
bool writeTestArchive(const QString& path, const QList<ArchiveEntry>& entries);

// A release of `version`: "quillet-<version>/" with bin/quillet (0755,
// `executable`) and VERSION.
QList<ArchiveEntry> releaseEntries(const QString& version, const QByteArray& executable);

// As `writeTestArchive` with the release's entries, plus a file
// "quillet-<version>/share/filler" of `fillerBytes` bytes that do not
// compress, written in chunks (for large archives).
bool writeReleaseArchive(const QString& path, const QString& version, const QByteArray& executable,
                         qint64 fillerBytes = 0);

}  // namespace quillet::test
