#pragma once

// Unpacks a verified update archive (a tar, compressed or not, read with
// libarchive) into a fresh folder beside the installed versions, refusing
// anything an update of this program never holds: more than one top
// folder; links, devices, fifos or sockets; absolute paths, ".." or empty
// path parts; modes other than 0644 and 0755 (so no setuid, setgid or
// sticky bits); more entries or bytes than the caps. The result must hold
// an executable `bin/quillet` and a `VERSION` file whose text (trimmed) is
// the offered version. Nothing is left behind on failure.

#include <QString>
#include <functional>
#include <optional>

namespace quillet::updates {

struct ArchiveLimits {
    qint64 maxEntries = 20000;
    qint64 maxBytes = qint64(1) << 30;  // unpacked size
};

struct ArchiveFailure {
    enum class Kind { unreadable, refused, cancelled, io };
    Kind kind = Kind::refused;
    QString detail;  // for the log: which entry, and why
};

struct ArchiveResult {
    QString folder;                          // the unpacked top folder, set on success
    std::optional<ArchiveFailure> failure;   // set on failure
};

// Unpacks `archivePath` into `<versionsDir>/.incoming-XXXXXX` and renames
// its top folder to `<versionsDir>/<version>` (an existing folder of that
// name is replaced). `progress` gets 0…1 as bytes are read; `cancelled`
// is asked between entries.
ArchiveResult extractUpdateArchive(const QString& archivePath, const QString& versionsDir, const QString& version,
                                   const ArchiveLimits& limits = {},
                                   const std::function<void(double)>& progress = {},
                                   const std::function<bool()>& cancelled = {});

}  // namespace quillet::updates
