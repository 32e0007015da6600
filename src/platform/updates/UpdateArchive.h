#pragma once

// Unpacks a verified update archive (a tar, compressed or not, read with
// libarchive) into a fresh folder beside the installed versions, refusing
// anything an update of this program never holds: more than one top
// folder; links, devices, fifos or sockets; absolute paths, ".", ".." or
// empty path parts; file modes other than 0644 and 0755 and folder modes
// other than 0755 (so no setuid, setgid or sticky bits); more entries or
// bytes than the caps. The result must hold an executable `bin/quillet` and
// a `VERSION` file whose text (trimmed) is the offered version, which must
// be a version name (`UserInstall::isVersionName`). Files are written by
// this code, never through a link and never over an existing name, and
// counted as written, not as their headers announce; an archive of any size
// is streamed in small blocks. Nothing is left behind on failure.

#include <QString>
#include <functional>
#include <optional>

namespace quillet::updates {

struct ArchiveLimits {
    qint64 maxEntries = 20000;          // folders included
    qint64 maxBytes = qint64(1) << 30;  // unpacked size
};

struct ArchiveFailure {
    // unreadable: not a tar (plain, gzip, xz, zstd or bzip2) or cut short;
    // refused: holds what an update may not; io: the disk failed us.
    enum class Kind { unreadable, refused, cancelled, io };
    Kind kind = Kind::refused;
    QString detail;  // for the log: which entry, and why
};

struct ArchiveResult {
    QString folder;                          // the unpacked top folder, set on success
    std::optional<ArchiveFailure> failure;   // set on failure
};

// Unpacks `archivePath` into `<versionsDir>/.incoming-XXXXXX` (mode 0700)
// and renames its top folder to `<versionsDir>/<version>` (an existing
// folder of that name is replaced in one step where the file system allows).
// `progress` gets 0…1 by the share of the archive's (compressed) bytes read,
// in steps of at least 1 %, and 1 at the end; `cancelled` is asked before
// each entry. `versionsDir` must exist.
ArchiveResult extractUpdateArchive(const QString& archivePath, const QString& versionsDir, const QString& version,
                                   const ArchiveLimits& limits = {},
                                   const std::function<void(double)>& progress = {},
                                   const std::function<bool()>& cancelled = {});

}  // namespace quillet::updates
