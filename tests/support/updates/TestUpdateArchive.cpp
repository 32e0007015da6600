#include "support/updates/TestUpdateArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QRandomGenerator>
#include <memory>

namespace quillet::test {
namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;

ArchivePtr openArchive(const QString& path) {
    ArchivePtr a(archive_write_new(), &archive_write_free);
    archive_write_add_filter_gzip(a.get());
    archive_write_set_format_pax_restricted(a.get());
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) return {nullptr, &archive_write_free};
    return a;
}

bool writeHeader(archive* a, const ArchiveEntry& entry, qint64 size) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, entry.path.toUtf8().constData());
    archive_entry_set_mtime(e, 1767225600, 0);
    switch (entry.type) {
    case ArchiveEntry::Type::file:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_size(e, size);
        break;
    case ArchiveEntry::Type::folder:
        archive_entry_set_filetype(e, AE_IFDIR);
        break;
    case ArchiveEntry::Type::symlink:
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_symlink(e, entry.linkTarget.toUtf8().constData());
        break;
    case ArchiveEntry::Type::hardlink:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_hardlink(e, entry.linkTarget.toUtf8().constData());
        break;
    }
    archive_entry_set_perm(e, mode_t(entry.mode));
    const bool ok = archive_write_header(a, e) == ARCHIVE_OK;
    archive_entry_free(e);
    return ok;
}

bool writeEntries(archive* a, const QList<ArchiveEntry>& entries) {
    for (const ArchiveEntry& entry : entries) {
        if (!writeHeader(a, entry, entry.content.size())) return false;
        if (entry.type == ArchiveEntry::Type::file && !entry.content.isEmpty() &&
            archive_write_data(a, entry.content.constData(), size_t(entry.content.size())) != entry.content.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeTestArchive(const QString& path, const QList<ArchiveEntry>& entries) {
    ArchivePtr a = openArchive(path);
    if (!a || !writeEntries(a.get(), entries)) return false;
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

QList<ArchiveEntry> releaseEntries(const QString& version, const QByteArray& executable) {
    const QString top = QStringLiteral("quillet-") + version;
    using Type = ArchiveEntry::Type;
    return {
        {top + QLatin1Char('/'), Type::folder, {}, 0755, {}},
        {top + QStringLiteral("/bin/"), Type::folder, {}, 0755, {}},
        {top + QStringLiteral("/bin/quillet"), Type::file, executable, 0755, {}},
        {top + QStringLiteral("/VERSION"), Type::file, version.toUtf8() + '\n', 0644, {}},
    };
}

bool writeReleaseArchive(const QString& path, const QString& version, const QByteArray& executable, qint64 fillerBytes) {
    ArchivePtr a = openArchive(path);
    if (!a || !writeEntries(a.get(), releaseEntries(version, executable))) return false;
    if (fillerBytes > 0) {
        const QString top = QStringLiteral("quillet-") + version;
        using Type = ArchiveEntry::Type;
        if (!writeEntries(a.get(), {{top + QStringLiteral("/share/"), Type::folder, {}, 0755, {}}})) return false;
        if (!writeHeader(a.get(), {top + QStringLiteral("/share/filler"), Type::file, {}, 0644, {}}, fillerBytes)) return false;
        QByteArray chunk(1024 * 1024, 0);
        QRandomGenerator random(7);
        for (qint64 left = fillerBytes; left > 0;) {
            const qint64 count = std::min<qint64>(left, chunk.size());
            random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
            if (archive_write_data(a.get(), chunk.constData(), size_t(count)) != count) return false;
            left -= count;
        }
    }
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

}  // namespace quillet::test
