/*
 * Writes, removes and reads whole files, with writes arranged so that the target name leads to
 * either the old content or the new, never to a half-written file. A write fills a temporary file
 * in the target's folder, flushes it, renames it into place and flushes the folder. The folder is
 * held open as a descriptor and names are resolved against it, so the steps stay in one folder
 * even if its path changes meanwhile. The named steps of these operations first consult a fault
 * hook shared by the whole process, and a sweep clears temporary files left behind.
 */
#include "platform/files/AtomicFile.h"

#include "platform/files/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::files {
namespace {

// Shared by all threads and guarded by `mutex`. Once `crashed` is set, it stays set until
// `setFaultHook` is called.
struct FaultState {
    std::mutex mutex;
    AtomicFile::FaultHook hook;
    bool crashed = false;
};

FaultState& faults() {
    static FaultState state;
    return state;
}

// Consults the fault hook before `step`. Proceed runs the step; Fail makes
// the operation fail normally; Crash stops it on the spot.
AtomicFile::FaultAction before(AtomicFile::Step step, const QString& path) {
    FaultState& f = faults();
    // The lock is held while the hook runs and is not recursive, so a hook must not call back into
    // operations that consult it, nor into `setFaultHook` or `hasCrashed`.
    std::lock_guard lock(f.mutex);
    // After a simulated crash, later steps of other operations stop too, as they would in a
    // process that is gone.
    if (f.crashed) return AtomicFile::FaultAction::Crash;
    if (!f.hook) return AtomicFile::FaultAction::Proceed;
    const AtomicFile::FaultAction action = f.hook(step, path);
    if (action == AtomicFile::FaultAction::Crash) f.crashed = true;
    return action;
}

const char* stepName(AtomicFile::Step step) {
    switch (step) {
        case AtomicFile::Step::CreateTemp: return "creating the temporary file";
        case AtomicFile::Step::Write: return "writing";
        case AtomicFile::Step::SyncFile: return "flushing the file";
        case AtomicFile::Step::Rename: return "replacing the file";
        case AtomicFile::Step::SyncFolder: return "flushing the folder";
        case AtomicFile::Step::Remove: return "removing the file";
        case AtomicFile::Step::Read: return "reading the file";
    }
    return "?";
}

// Takes the error number by value, because building the message may itself change errno.
FileOutcome stepFailed(AtomicFile::Step step, int error) {
    return FileOutcome::failure(QStringLiteral("%1 failed: %2")
                                    .arg(QLatin1String(stepName(step)), QString::fromLocal8Bit(std::strerror(error))),
                                error);
}

// An injected fault stands for an input/output error of the step.
FileOutcome injected(AtomicFile::Step step, AtomicFile::FaultAction action) {
    return FileOutcome::failure(QStringLiteral("%1 failed: %2")
                                    .arg(QLatin1String(stepName(step)),
                                         action == AtomicFile::FaultAction::Crash ? QStringLiteral("simulated crash")
                                                                                  : QStringLiteral("injected fault")),
                                EIO);
}

FileOutcome notRegular() { return FileOutcome::failure(QStringLiteral("the target is not a regular file"), EINVAL); }

// A signal can interrupt the flush, which is then started again. For other errors, errno is left
// for the caller.
int fsyncRetrying(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

struct Target {
    QByteArray folder;
    QByteArray name;
};

// A relative path is resolved against the current folder. A path ending in a slash gives an empty
// name, which callers must check for.
Target split(const QString& path) {
    const QFileInfo info(path);
    return {QFile::encodeName(info.absolutePath()), QFile::encodeName(info.fileName())};
}

}  // namespace

// "list.json" with the suffix "a1B2c3" gives ".list.json.tmp-a1B2c3". Keep this in step with
// `isTemporaryName`, or the sweep will miss the files.
QString AtomicFile::temporaryName(const QString& fileName, const QString& suffix) {
    return QLatin1Char('.') + fileName + QStringLiteral(".tmp-") + suffix;
}

bool AtomicFile::isTemporaryName(const QString& fileName) {
    // Exactly six letters or digits must follow ".tmp-", so a user's file such as ".notes.tmp-old"
    // does not match.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

FileOutcome AtomicFile::write(const QString& path, const QByteArray& data, Mode mode,
                              std::optional<mode_t> newFilePermissions) {
    const Target target = split(path);
    if (target.name.isEmpty()) return FileOutcome::failure(QStringLiteral("no file name"));

    FileDescriptor folder(::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) return stepFailed(Step::CreateTemp, errno);

    // What is there now decides the mode bits and whether we may go on.
    struct stat existing {};
    // The link itself is examined, not what it points to, so a symlink counts as existing and is
    // then refused as not regular.
    const bool exists = ::fstatat(folder.get(), target.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && mode == Mode::CreateNew) return stepFailed(Step::CreateTemp, EEXIST);
    if (exists && !S_ISREG(existing.st_mode)) return notRegular();
    // errno still comes from `fstatat` here, since no other call is made in between. Only a
    // missing file is a good reason to go on.
    if (!exists && errno != ENOENT) return stepFailed(Step::CreateTemp, errno);

    if (auto a = before(Step::CreateTemp, path); a != FaultAction::Proceed) return injected(Step::CreateTemp, a);
    QByteArray tempName;
    FileDescriptor file;
    // O_EXCL refuses a name already in use, so a clash shows as EEXIST and a new random name is
    // tried, up to 20 in all.
    for (int attempt = 0; attempt < 20 && !file.isValid(); ++attempt) {
        tempName = QFile::encodeName(temporaryName(QFile::decodeName(target.name), QString::fromLatin1(randomName())));
        // 0666 lets the umask decide for a new file, as other tools do.
        file.reset(::openat(folder.get(), tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            0666));
        if (!file.isValid() && errno != EEXIST) return stepFailed(Step::CreateTemp, errno);
    }
    if (!file.isValid()) return stepFailed(Step::CreateTemp, EEXIST);

    // From here on a failure removes the temporary file again; a simulated
    // crash leaves it behind, as a killed process would.
    auto abandon = [&](Step step, int error) {
        // Closes the file before removing its name. `error` was copied on the way in, so these
        // calls cannot change what is reported.
        file.reset();
        ::unlinkat(folder.get(), tempName.constData(), 0);
        return stepFailed(step, error);
    };
    auto fault = [&](Step step, FaultAction action) {
        if (action == FaultAction::Fail) {
            file.reset();
            ::unlinkat(folder.get(), tempName.constData(), 0);
        }
        return injected(step, action);
    };

    // The mask keeps the permission and special bits and drops the file type. `fchmod` ignores the
    // umask, so a target with 0640 stays 0640. For a new file without requested permissions
    // neither call is made: 0666 under a umask of 022 gives 0644.
    if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0) return abandon(Step::CreateTemp, errno);
    if (!exists && newFilePermissions && ::fchmod(file.get(), *newFilePermissions & 07777) != 0) {
        return abandon(Step::CreateTemp, errno);
    }

    if (auto a = before(Step::Write, path); a != FaultAction::Proceed) return fault(Step::Write, a);
    if (!writeAll(file.get(), data.constData(), std::size_t(data.size()))) return abandon(Step::Write, errno);

    if (auto a = before(Step::SyncFile, path); a != FaultAction::Proceed) return fault(Step::SyncFile, a);
    // Has to come before the rename; otherwise a power cut could leave the target name pointing at
    // content that never reached the disk.
    if (fsyncRetrying(file.get()) != 0) return abandon(Step::SyncFile, errno);
    // Some file systems report a delayed write error only on closing, so it counts as a failure
    // while the old file is still in place.
    if (!file.close()) return abandon(Step::SyncFile, errno);

    if (auto a = before(Step::Rename, path); a != FaultAction::Proceed) return fault(Step::Rename, a);
    int renamed;
    if (mode == Mode::CreateNew) {
        // Never replace a file that appeared since the check above.
        renamed = ::renameat2(folder.get(), tempName.constData(), folder.get(), target.name.constData(),
                              RENAME_NOREPLACE);
    } else {
        renamed = ::renameat(folder.get(), tempName.constData(), folder.get(), target.name.constData());
    }
    if (renamed != 0) return abandon(Step::Rename, errno);

    // The new content is in place; a failure to flush the folder is still
    // reported, because the rename may not survive a power cut.
    if (auto a = before(Step::SyncFolder, path); a != FaultAction::Proceed) return injected(Step::SyncFolder, a);
    // Uses `stepFailed` and not `abandon`, since the temporary name is gone by now. A failure of
    // this step therefore does not mean that the target still has its old content.
    if (fsyncRetrying(folder.get()) != 0) return stepFailed(Step::SyncFolder, errno);
    return FileOutcome::success();
}

FileOutcome AtomicFile::remove(const QString& path) {
    const Target target = split(path);
    if (target.name.isEmpty()) return FileOutcome::failure(QStringLiteral("no file name"));
    FileDescriptor folder(::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) return stepFailed(Step::Remove, errno);
    struct stat existing {};
    // A file that is not there is a failure with ENOENT, not a success.
    if (::fstatat(folder.get(), target.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        return stepFailed(Step::Remove, errno);
    }
    if (!S_ISREG(existing.st_mode)) return notRegular();

    if (auto a = before(Step::Remove, path); a != FaultAction::Proceed) return injected(Step::Remove, a);
    if (::unlinkat(folder.get(), target.name.constData(), 0) != 0) return stepFailed(Step::Remove, errno);
    if (auto a = before(Step::SyncFolder, path); a != FaultAction::Proceed) return injected(Step::SyncFolder, a);
    // The name has already been removed; a failure here says only that the removal may not survive
    // a power cut.
    if (fsyncRetrying(folder.get()) != 0) return stepFailed(Step::SyncFolder, errno);
    return FileOutcome::success();
}

FileContents AtomicFile::read(const QString& path) {
    FileContents contents;
    if (auto a = before(Step::Read, path); a != FaultAction::Proceed) {
        contents.outcome = injected(Step::Read, a);
        return contents;
    }
    // Follows symlinks, whereas `write` and `remove` refuse them.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid()) {
        contents.outcome = stepFailed(Step::Read, errno);
        return contents;
    }
    struct stat st {};
    // Asks the open descriptor, so the permissions belong to the very file being read even if the
    // path is replaced meanwhile.
    if (::fstat(file.get(), &st) != 0) {
        contents.outcome = stepFailed(Step::Read, errno);
        return contents;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            contents.outcome = stepFailed(Step::Read, errno);
            // Drops what was read so far, so that a caller cannot take part of a file for the
            // whole.
            contents.data.clear();
            return contents;
        }
        if (n == 0) break;
        contents.data.append(buffer, qsizetype(n));
    }
    contents.permissions = st.st_mode & 07777;
    return contents;
}

int AtomicFile::sweepTemporaryFiles(const QString& folder, const QDateTime& now, std::chrono::seconds minimumAge) {
    FileDescriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isValid()) return 0;
    // The stream takes over the descriptor it is given and closes it in `closedir`. The duplicate
    // keeps `dir` usable for the calls below.
    DIR* stream = ::fdopendir(::dup(dir.get()));
    if (!stream) return 0;
    // With `now` at 1000 and a minimum age of 60, the cutoff is 940: a file changed at 940 is
    // removed, one changed at 941 stays. The age keeps the sweep away from temporary files that a
    // write is still using.
    const qint64 cutoff = now.toSecsSinceEpoch() - qint64(minimumAge.count());
    int removed = 0;
    while (dirent* entry = ::readdir(stream)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isTemporaryName(name)) continue;
        struct stat st {};
        if (::fstatat(dir.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || qint64(st.st_mtim.tv_sec) > cutoff) continue;
        if (::unlinkat(dir.get(), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(stream);
    // One flush covers all removals; its result does not affect the count.
    if (removed > 0) fsyncRetrying(dir.get());
    return removed;
}

void AtomicFile::setFaultHook(FaultHook hook) {
    FaultState& f = faults();
    std::lock_guard lock(f.mutex);
    f.hook = std::move(hook);
    // Installing a hook also ends a simulated crash; with an empty hook, steps proceed normally
    // again.
    f.crashed = false;
}

bool AtomicFile::hasCrashed() {
    FaultState& f = faults();
    std::lock_guard lock(f.mutex);
    return f.crashed;
}

}  // namespace quillet::files
