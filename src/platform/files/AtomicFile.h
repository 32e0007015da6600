#pragma once

// Crash-safe replacement of one file in a folder that other programs share.
//
// A write goes to a hidden temporary file in the same folder, named
// ".<name>.tmp-XXXXXX" so that no tool that reads "*.ics" (or any other
// pattern of visible names) ever sees it; the
// data is flushed to disk, the temporary file is renamed over the target and
// the folder itself is flushed, so that after a crash at any moment the
// target holds either its old or its new content, never a mix. The target's
// file name is kept; a replaced file keeps its permission bits, a new one
// gets the bits its caller asks for (else what the umask leaves of 0666).
//
// Tests reach every step through a fault hook: a step can fail (the write
// cleans up and reports the error) or "crash" (the write stops where it is,
// leaving whatever a killed process would leave, and every later file
// operation of the process fails until the hook is cleared).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace quillet::files {

// The outcome of a file operation: success, or the reason it failed (with
// the step and the system's error text; the path is not part of it) and the
// system's error number (EEXIST for a taken name, ENOENT for a missing file;
// EIO for an injected fault; 0 when no system call failed).
struct FileOutcome {
    bool ok = true;
    QString error;
    int errorCode = 0;

    static FileOutcome success() { return {}; }
    static FileOutcome failure(QString why, int code = 0) { return {false, std::move(why), code}; }
    explicit operator bool() const { return ok; }
};

// What a whole-file read found: the bytes and the file's permission bits, or
// the reason it failed.
struct FileContents {
    FileOutcome outcome;
    QByteArray data;
    mode_t permissions = 0;  // the file's mode & 07777, when the read succeeded
};

class AtomicFile {
public:
    // The steps of a write and of a removal, in the order they run.
    enum class Step {
        CreateTemp,  // the hidden temporary file is created
        Write,       // the data is written into it
        SyncFile,    // it is flushed to disk
        Rename,      // it replaces the target
        SyncFolder,  // the folder entry is flushed to disk
        Remove,      // (removal) the target's folder entry is removed
        Read,        // (reading) the whole file is read
    };

    enum class Mode {
        Replace,    // the target may exist and is replaced
        CreateNew,  // the target must not exist yet (the write fails if it does)
    };

    // Writes `data` to `path`. The folder must exist. A target that exists
    // but is not a regular file (a symlink, a folder) is refused, so that a
    // write never replaces a link with a copy of what it pointed at. A file
    // that did not exist gets `newFilePermissions` when given (exactly, the
    // umask does not apply), else what the umask leaves of 0666; a replaced
    // one keeps its own.
    static FileOutcome write(const QString& path, const QByteArray& data, Mode mode = Mode::Replace,
                             std::optional<mode_t> newFilePermissions = std::nullopt);

    // Reads the whole of `path` (following a symlink, as any reader would)
    // with its permission bits. Goes through the fault hook as `Step::Read`,
    // so that tests can make a read fail where permissions do not bind them.
    static FileContents read(const QString& path);

    // Removes the regular file `path` and flushes its folder. A missing file
    // is a failure: callers remove only what they have just read.
    static FileOutcome remove(const QString& path);

    // The temporary name a write of `fileName` uses, with `suffix` in place
    // of the random part ("XXXXXX" in the pattern above).
    static QString temporaryName(const QString& fileName, const QString& suffix);

    // True for names made by `temporaryName` (whatever the target).
    static bool isTemporaryName(const QString& fileName);

    // Removes leftover temporary files from `folder` (not its sub-folders)
    // whose modification time is at least `minimumAge` before `now`, so that
    // a write of another process still in progress is left alone. Returns
    // how many were removed.
    static int sweepTemporaryFiles(const QString& folder, const QDateTime& now,
                                   std::chrono::seconds minimumAge = std::chrono::minutes(10));

    // Fault injection for tests.
    enum class FaultAction { Proceed, Fail, Crash };
    using FaultHook = std::function<FaultAction(Step step, const QString& targetPath)>;

    // Installs `hook`, consulted before every step of every write, removal
    // and read of the process; an empty hook removes it and ends a simulated
    // crash.
    static void setFaultHook(FaultHook hook);

    // True after a hook answered Crash and until the hook is replaced.
    static bool hasCrashed();
};

}  // namespace quillet::files
