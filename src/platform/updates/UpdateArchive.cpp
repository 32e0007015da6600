/*
 * Unpacks an update archive into a private folder inside the versions folder, checks the result
 * and only then renames it to its version name. extractUpdateArchive runs the steps in order: an
 * Extraction streams the tar entry by entry and remembers the top folder, checkContents looks at
 * what landed on the disk, syncfs flushes it, and moveIntoPlace does the rename. Each step returns
 * an empty optional to go on or an ArchiveFailure that ends the run. The private folder is removed
 * in either case, so a step may stop halfway without tidying up.
 */
#include "platform/updates/UpdateArchive.h"

#include "platform/files/FileDescriptor.h"

#include <QFile>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/updates/FolderHandle.h"
#include "platform/updates/UserInstall.h"

namespace quillet::updates {
namespace {

constexpr size_t kBlock = 64 * 1024;
// In bytes, line end included. checkContents reads up to one byte more, to tell a file of exactly
// 256 from a longer one.
constexpr qint64 kMaxVersionFileSize = 256;
const QByteArray kIncomingPrefix = QByteArrayLiteral(".incoming-");

using Kind = ArchiveFailure::Kind;

ArchiveFailure failure(Kind kind, QString detail) { return ArchiveFailure{kind, std::move(detail)}; }

// archive_error_string gives null when no error text was set, so a fixed word stands in.
QString archiveError(archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("unreadable");
}

// A name the archive uses twice, or once for a file and once for a folder,
// is the archive's fault; anything else the disk's.
ArchiveFailure writeFailure(const QString& path, int error) {
    // EEXIST is what O_EXCL gives in writeFile for a name already taken; ENOTDIR means a path goes
    // on below something that is a file.
    if (error == EEXIST || error == ENOTDIR) return failure(Kind::refused, path + QStringLiteral(": named twice"));
    return failure(Kind::io, systemFailure(path, error));
}

// Lets unique_ptr free a libarchive reader on every return path.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// One pass over the archive, writing what it may hold below `incoming`.
class Extraction {
public:
    Extraction(const FolderHandle& incoming, const ArchiveLimits& limits, const std::function<void(double)>& progress,
               const std::function<bool()>& cancelled)
        : incoming_(incoming), limits_(limits), progress_(progress), cancelled_(cancelled) {}

    // The name of the one top folder on success.
    std::optional<ArchiveFailure> run(const QString& archivePath);
    // Empty until the first entry passes its path checks; meaningful once run() has returned no
    // failure.
    const QByteArray& top() const { return top_; }

private:
    std::optional<ArchiveFailure> entry(archive* a, archive_entry* e);
    std::optional<ArchiveFailure> writeFile(archive* a, const FolderHandle& parent, const QByteArray& name,
                                            mode_t mode, const QString& path);
    // The folder that holds the last of `parts`, made as needed.
    FolderHandle parentOf(const QList<QByteArray>& parts) const;
    void report(archive* a, bool done);

    // References, not copies: the caller's handle, limits and callbacks must outlive this object,
    // as they do in extractUpdateArchive.
    const FolderHandle& incoming_;
    const ArchiveLimits& limits_;
    const std::function<void(double)>& progress_;
    const std::function<bool()>& cancelled_;
    std::unique_ptr<char[]> block_ = std::make_unique<char[]>(kBlock);
    QByteArray top_;
    qint64 entries_ = 0;
    // Total over all files of the archive, not per file; never above limits_.maxBytes.
    qint64 bytes_ = 0;
    // Size of the archive file itself, the divisor for the progress.
    qint64 archiveSize_ = 0;
    // Last fraction given to progress_; -1 means none yet, so that a first report of 0 still gets
    // through.
    double reported_ = -1;
};

// Walks the archive once from front to back: entry() must use up an entry's data before the next
// header is read. The first failure ends the walk and leaves what was written for the caller to
// remove.
std::optional<ArchiveFailure> Extraction::run(const QString& archivePath) {
    files::FileDescriptor file(::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The test stops at the call that failed, so errno belongs to open or to fstat, whichever it
    // was.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        return failure(Kind::unreadable, systemFailure(QStringLiteral("The archive cannot be opened"), errno));
    }
    archiveSize_ = info.st_size;

    // Declared after `file`, so the reader is freed first, while its descriptor is still open;
    // archive_read_open_fd does not take the descriptor over.
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_tar(a.get());
    // Only the decompressors built into the library: a filter that would
    // fall back to an outside program (ARCHIVE_WARN) is taken out again.
    for (int (*filter)(archive*) : {archive_read_support_filter_gzip, archive_read_support_filter_xz,
                                    archive_read_support_filter_zstd, archive_read_support_filter_bzip2}) {
        // The filter is tried on a throwaway reader, so one that answers ARCHIVE_WARN never gets
        // onto `a`.
        std::unique_ptr<archive, ArchiveCloser> probe(archive_read_new());
        if (filter(probe.get()) == ARCHIVE_OK) filter(a.get());
    }
    if (archive_read_open_fd(a.get(), file.get(), kBlock) != ARCHIVE_OK) {
        return failure(Kind::unreadable, archiveError(a.get()));
    }
    report(a.get(), false);

    for (;;) {
        // Asked between entries only: a large file is written to its end before a cancel takes
        // effect.
        if (cancelled_ && cancelled_()) return failure(Kind::cancelled, QStringLiteral("Cancelled"));
        archive_entry* e = nullptr;
        const int status = archive_read_next_header(a.get(), &e);
        if (status == ARCHIVE_EOF) break;
        // libarchive's codes fall as things get worse, so this stops on ARCHIVE_FAILED and
        // ARCHIVE_FATAL. An entry that comes with a warning goes on to the checks in entry().
        if (status < ARCHIVE_WARN) return failure(Kind::unreadable, archiveError(a.get()));
        if (auto fault = entry(a.get(), e)) return fault;
        report(a.get(), false);
    }
    // entry() either sets top_ or fails, so it is still empty here only when the archive had no
    // entries.
    if (top_.isEmpty()) return failure(Kind::refused, QStringLiteral("The archive is empty"));
    // 1 means that unpacking has ended, not the update: the content checks, the flush and the
    // rename come after it.
    report(a.get(), true);
    return std::nullopt;
}

// Checks one header, then creates what it names. Every refusal that depends on the header alone
// comes before the disk is touched for this entry.
std::optional<ArchiveFailure> Extraction::entry(archive* a, archive_entry* e) {
    const char* rawPath = archive_entry_pathname_utf8(e);
    // The UTF-8 form is null when the name cannot be converted; the name as stored is taken then.
    if (rawPath == nullptr) rawPath = archive_entry_pathname(e);
    if (rawPath == nullptr) return failure(Kind::refused, QStringLiteral("An entry has no readable name"));
    const QByteArray rawName(rawPath);
    // For messages only; the names used on the disk are cut from the bytes of rawName.
    const QString path = QString::fromUtf8(rawName);

    // Counted before the comparison, so with a limit of 20000 entry 20001 is the first to be
    // refused.
    if (++entries_ > limits_.maxEntries) {
        return failure(Kind::refused, QStringLiteral("More than %1 entries").arg(limits_.maxEntries));
    }
    const auto refuse = [&path](const QString& why) { return failure(Kind::refused, path + QStringLiteral(": ") + why); };

    const mode_t type = archive_entry_filetype(e);
    // A hard link can carry the type of a regular file, so the type check below would not show it.
    if (archive_entry_hardlink(e) != nullptr) return refuse(QStringLiteral("a hard link"));
    if (archive_entry_symlink(e) != nullptr || type == AE_IFLNK) return refuse(QStringLiteral("a symbolic link"));
    if (type != AE_IFREG && type != AE_IFDIR) return refuse(QStringLiteral("neither a file nor a folder"));
    const bool isFolder = type == AE_IFDIR;

    // The mask keeps the setuid, setgid and sticky bits, so 04755 does not pass for 0755 but is
    // refused as "mode 4755".
    const mode_t mode = archive_entry_perm(e) & 07777;
    if (isFolder ? mode != 0755 : (mode != 0644 && mode != 0755)) {
        return refuse(QStringLiteral("mode %1").arg(mode, 4, 8, QLatin1Char('0')));
    }

    if (rawName.startsWith('/')) return refuse(QStringLiteral("an absolute path"));
    QList<QByteArray> parts = rawName.split('/');
    // A folder may be written with a closing slash.
    if (isFolder && parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    // A folder "app/bin/" arrives here as "app" and "bin", while "app//bin", or a file written
    // "app/bin/", still has an empty part and is refused.
    for (const QByteArray& part : parts) {
        if (part.isEmpty()) return refuse(QStringLiteral("an empty path part"));
        if (part == "..") return refuse(QStringLiteral("a \"..\" path part"));
        if (part == ".") return refuse(QStringLiteral("a \".\" path part"));
    }
    // The first entry to get this far names the top folder. The loop above has ruled out an empty
    // part, so top_ is not empty from here on.
    if (top_.isEmpty()) top_ = parts.first();
    if (parts.first() != top_) return refuse(QStringLiteral("a second top folder"));
    // A single part equal to top_ is the top folder itself, which must be a folder.
    if (parts.size() == 1 && !isFolder) return refuse(QStringLiteral("a file beside the top folder"));

    const FolderHandle parent = parentOf(parts);
    if (!parent.isOpen()) return writeFailure(path, errno);
    const QByteArray& name = parts.last();
    if (isFolder) {
        // Also when the folder was already made for an entry inside it.
        if (!parent.makeChild(name, 0755).isOpen()) return writeFailure(path, errno);
        return std::nullopt;
    }
    return writeFile(a, parent, name, mode, path);
}

FolderHandle Extraction::parentOf(const QList<QByteArray>& parts) const {
    FolderHandle folder = incoming_.child(QByteArrayLiteral("."));
    // For app/bin/quillet this makes or opens "app", then "bin", and stops before the last part;
    // with one part the incoming folder itself is returned. A handle that fails to open ends the
    // loop and goes back for the caller to check.
    for (qsizetype i = 0; i + 1 < parts.size() && folder.isOpen(); ++i) folder = folder.makeChild(parts.at(i), 0755);
    return folder;
}

// Streams one entry's data through block_ into a new file. On failure the file may stay half
// written, which is harmless only because the whole incoming folder is removed afterwards.
std::optional<ArchiveFailure> Extraction::writeFile(archive* a, const FolderHandle& parent, const QByteArray& name,
                                                    mode_t mode, const QString& path) {
    // Never an existing name, never through a link: every file is new.
    files::FileDescriptor out(::openat(parent.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) return writeFailure(path, errno);
    // The size the header announces is not trusted: bytes are counted as
    // they are written.
    char* const block = block_.get();
    for (;;) {
        const la_ssize_t read = archive_read_data(a, block, kBlock);
        if (read < 0) return failure(Kind::unreadable, path + QStringLiteral(": ") + archiveError(a));
        if (read == 0) break;
        // Compared with the room left rather than added first, so the sum cannot overflow. With a
        // limit of 100 and 90 written, a block of 10 passes and one of 11 is refused before any of
        // it reaches the disk.
        if (read > limits_.maxBytes - bytes_) {
            return failure(Kind::refused, QStringLiteral("More than %1 bytes unpacked").arg(limits_.maxBytes));
        }
        bytes_ += read;
        if (!files::writeAll(out.get(), block, size_t(read))) return failure(Kind::io, systemFailure(path, errno));
        report(a, false);
    }
    // fchmod is not cut by the umask as the mode given to openat is, so the file ends with exactly
    // the mode that entry() accepted. Closing is checked too, since some file systems report a
    // failed write only then.
    if (::fchmod(out.get(), mode) != 0 || !out.close()) return failure(Kind::io, systemFailure(path, errno));
    return std::nullopt;
}

void Extraction::report(archive* a, bool done) {
    if (!progress_) return;
    double fraction = 1;
    if (!done) {
        // Filter -1 is the end of the chain nearest the file, so this counts compressed bytes, the
        // same unit as archiveSize_.
        const qint64 read = archive_filter_bytes(a, -1);
        fraction = archiveSize_ > 0 ? std::clamp(double(read) / double(archiveSize_), 0.0, 1.0) : 0.0;
        // Whole percents are enough for a progress bar; 1 is for the end.
        fraction = std::min(fraction, 0.99);
        // After 0.42 has been reported, 0.425 is dropped, so calling this for each block stays
        // cheap for the receiver.
        if (reported_ >= 0 && fraction < reported_ + 0.01) return;
    }
    if (fraction == reported_) return;
    reported_ = fraction;
    progress_(fraction);
}

// What an update must hold, looked up without following links.
std::optional<ArchiveFailure> checkContents(const FolderHandle& top, const QString& version) {
    const auto refuse = [](const QString& why) { return failure(Kind::refused, why); };
    const auto program = top.child(QByteArrayLiteral("bin")).statChild(QByteArrayLiteral("quillet"));
    if (!program) return refuse(QStringLiteral("No bin/quillet"));
    // The extraction lets 0644 through as well, so a program without its executable bits can get
    // this far.
    if (!S_ISREG(program->st_mode) || (program->st_mode & 0777) != 0755) {
        return refuse(QStringLiteral("bin/quillet is not an executable file"));
    }

    files::FileDescriptor file(::openat(top.fd(), "VERSION", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // A folder opens read-only too, hence the check for a regular file.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return refuse(QStringLiteral("No VERSION file"));
    }
    // The spare byte shows that a file is too long without reading all of it. It also keeps the
    // size asked for in the loop at 1 or more, so a read of 0 can only mean the end of the file.
    char text[kMaxVersionFileSize + 1];
    qint64 length = 0;
    while (length <= kMaxVersionFileSize) {
        const ssize_t read = ::read(file.get(), text + length, size_t(kMaxVersionFileSize + 1 - length));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return failure(Kind::io, systemFailure(QStringLiteral("VERSION"), errno));
        if (read == 0) break;
        length += read;
    }
    if (length > kMaxVersionFileSize) return refuse(QStringLiteral("VERSION is too long"));
    // Trimmed so that a closing line end does no harm: "1.2.0\n" matches version 1.2.0.
    const QString found = QString::fromUtf8(text, length).trimmed();
    // The texts must be equal, not just rank as equal versions: "1.2" does not pass for "1.2.0".
    if (found != version) return refuse(QStringLiteral("VERSION says “%1”, not “%2”").arg(found, version));
    return std::nullopt;
}

// Moves the unpacked `top` of `incoming` to `versions/<name>`. A folder
// already there trades places with it, so it is removed with the rest of
// `incoming`.
std::optional<ArchiveFailure> moveIntoPlace(const FolderHandle& incoming, const QByteArray& top,
                                            const FolderHandle& versions, const QByteArray& name) {
    // Enough when nothing has the name yet, or when an empty folder has it.
    if (::renameat(incoming.fd(), top.constData(), versions.fd(), name.constData()) == 0) return std::nullopt;
    // These errors mean that something is in the way, which the exchange below can deal with; any
    // other is a real failure.
    if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR && errno != EISDIR) {
        return failure(Kind::io, systemFailure(QStringLiteral("The version folder cannot be put in place"), errno));
    }
    // The exchange is one step, so the version's name always leads to either the old folder or the
    // new one.
    if (::renameat2(incoming.fd(), top.constData(), versions.fd(), name.constData(), RENAME_EXCHANGE) == 0) {
        return std::nullopt;
    }
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // the call.
    if (errno != EINVAL && errno != ENOSYS) {
        return failure(Kind::io, systemFailure(QStringLiteral("The version folder cannot replace the old one"), errno));
    }
    // A file system without exchange: the old folder steps aside first and
    // comes back when the new one cannot take its place.
    const QByteArray aside = top + QByteArrayLiteral(".old");
    // The name with ".old" is free inside `incoming`, because entry() accepts nothing beside the
    // one top folder.
    if (::renameat(versions.fd(), name.constData(), incoming.fd(), aside.constData()) != 0) {
        return failure(Kind::io, systemFailure(QStringLiteral("The old version folder cannot be moved"), errno));
    }
    if (::renameat(incoming.fd(), top.constData(), versions.fd(), name.constData()) != 0) {
        // Kept before the rename back, which may overwrite errno.
        const int error = errno;
        ::renameat(incoming.fd(), aside.constData(), versions.fd(), name.constData());
        return failure(Kind::io, systemFailure(QStringLiteral("The version folder cannot be put in place"), error));
    }
    return std::nullopt;
}

}  // namespace

ArchiveResult extractUpdateArchive(const QString& archivePath, const QString& versionsDir, const QString& version,
                                   const ArchiveLimits& limits, const std::function<void(double)>& progress,
                                   const std::function<bool()>& cancelled) {
    ArchiveResult result;
    // Checked before the disk is touched, since the version becomes a folder name and part of the
    // returned path.
    if (!UserInstall::isVersionName(version)) {
        result.failure = failure(Kind::refused, QStringLiteral("“%1” cannot name a version").arg(version));
        return result;
    }
    const FolderHandle versions = FolderHandle::open(versionsDir);
    if (!versions.isOpen()) {
        result.failure = failure(Kind::io, systemFailure(QStringLiteral("The versions folder cannot be opened"), errno));
        return result;
    }
    // Private while it fills, so nobody else sees or changes a half-made
    // version.
    const QByteArray incomingName = versions.makeUniqueChild(kIncomingPrefix, 0700);
    if (incomingName.isEmpty()) {
        result.failure = failure(Kind::io, systemFailure(QStringLiteral("No folder for unpacking"), errno));
        return result;
    }

    // The lambda lets each step return early while removeTree below still runs, and its end closes
    // the handles on the folders about to be removed.
    result.failure = [&]() -> std::optional<ArchiveFailure> {
        const FolderHandle incoming = versions.child(incomingName);
        if (!incoming.isOpen()) return failure(Kind::io, systemFailure(QStringLiteral("No folder for unpacking"), errno));
        Extraction extraction(incoming, limits, progress, cancelled);
        if (auto fault = extraction.run(archivePath)) return fault;
        const FolderHandle top = incoming.child(extraction.top());
        if (!top.isOpen()) return failure(Kind::io, systemFailure(QStringLiteral("The top folder is gone"), errno));
        if (auto fault = checkContents(top, version)) return fault;
        // Everything written reaches the disk before the new name does.
        if (::syncfs(incoming.fd()) != 0) return failure(Kind::io, systemFailure(QStringLiteral("Flushing"), errno));
        if (auto fault = moveIntoPlace(incoming, extraction.top(), versions, QFile::encodeName(version))) return fault;
        versions.sync();
        return std::nullopt;
    }();

    versions.removeTree(incomingName);
    if (!result.failure) result.folder = versionsDir + QLatin1Char('/') + version;
    return result;
}

}  // namespace quillet::updates
