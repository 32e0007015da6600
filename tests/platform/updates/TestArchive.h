#pragma once

// Update archives made in the test with libarchive's writer, and a picture
// of a folder tree to show that a refused archive changed nothing.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillet::updates::test {

struct TestEntry {
    enum class Type { file, folder, symlink, hardlink, charDevice, blockDevice, fifo };
    QByteArray path;
    Type type = Type::file;
    int mode = 0644;        // permission bits, setuid and the like included
    QByteArray data;        // files
    QByteArray link;        // symlink and hard link targets

    static TestEntry file(QByteArray path, QByteArray data, int mode = 0644);
    static TestEntry folder(QByteArray path, int mode = 0755);
    static TestEntry special(QByteArray path, Type type, QByteArray link = {});
};

enum class Compression { none, gzip, xz, zstd, bzip2 };

// The entries of a good release: <top>/, <top>/bin/, <top>/bin/quillet,
// <top>/VERSION ("<version>\n"), <top>/share/notes.txt.
QList<TestEntry> releaseEntries(const QByteArray& version, const QByteArray& top = {});

void writeTestArchive(const QString& path, const QList<TestEntry>& entries, Compression compression = Compression::gzip);

// Every path below `root` (links not followed), with its type, mode and, for
// files, contents; sorted.
QStringList treePicture(const QString& root);

// Makes `path` with `data` and `mode`, and the folders on the way.
void writeFileAt(const QString& path, const QByteArray& data, int mode = 0644);

}  // namespace quillet::updates::test
