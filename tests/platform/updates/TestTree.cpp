/*
 * Turns a folder tree into a list of text lines and writes single files with an exact mode. A test
 * takes one picture before an action and one after it; equal lists mean that paths, types, link
 * targets and file contents stayed the same. Times and owners are not recorded.
 */
#include "TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::test {

namespace {

void pictureOf(const QString& root, const QString& folder, QStringList* out) {
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        const QString mode = QString::number(st.st_mode, 8);
        // Links must be caught before the other kinds, so that the walk records their target and
        // does not descend through them.
        if (S_ISLNK(st.st_mode)) {
            *out << relative + " link " + info.symLinkTarget();
        } else if (S_ISDIR(st.st_mode)) {
            *out << relative + " folder " + mode;
            pictureOf(root, info.filePath(), out);
        } else {
            QFile file(info.filePath());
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
    // Without this step a new file would keep the default mode cut by the umask, so 0755 would
    // lose its execute bits.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

}  // namespace quillet::test
