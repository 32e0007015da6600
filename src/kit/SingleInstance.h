#pragma once

// One running copy per bundle identifier. The first copy to take an
// exclusive lock on "$XDG_RUNTIME_DIR/<identifier>.lock" runs and listens on
// the local socket "$XDG_RUNTIME_DIR/<identifier>.socket"; a later copy that
// cannot take the lock asks the running one over that socket to re-open
// (it answers and emits `reopenRequested`) and ends with status 0. The
// request carries the later copy's startup notification identifier
// (DESKTOP_STARTUP_ID), so that the running copy can end the launcher's
// feedback and bring its window forward with the launch's time. A copy
// that is ending holds the lock to the last but reads no more requests: a
// later copy whose request it drops unanswered tries the lock again, and
// runs once it is free, within the same 2 s.
//
// The lock is held through an open descriptor for the life of the process,
// so the system releases it when a copy ends or crashes, and a lock file left
// behind never blocks a launch. The lock file is opened without following
// symbolic links and is created with mode 0600; the socket is reachable by
// this user only. Without a usable runtime folder the program runs without
// the guard. Under the test harness (the environment holds
// "XCTestConfigurationFilePath") the guard does nothing.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>

class QDeadlineTimer;
class QLocalServer;

namespace quillet {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        UnderTestHarness,  // nothing was done; this copy runs
        AlreadyGuarding,   // this guard holds the lock from before; this copy runs
        Unguarded,         // no identifier, runtime folder or lock file; this copy runs
        Running,           // the lock is taken and the socket listens; this copy runs
        HandedOver,        // another copy runs and was asked to re-open; end this one
        HandOverFailed,    // another copy holds the lock but did not answer in time; end this one
    };

    static constexpr const char* kTestHarnessVariable = "XCTestConfigurationFilePath";
    static constexpr std::chrono::milliseconds kHandOverTimeout{2000};

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The guard of the process (main thread).
    static SingleInstance& shared();

    // Run by the app before launch finishes, on the main thread, once the
    // application object exists: returns when this copy may run (connect to
    // `shared()`'s `reopenRequested` then), otherwise ends the process with
    // status 0, waiting at most 2 s for the running copy to take the request.
    // `startupId` is this launch's DESKTOP_STARTUP_ID, read before the
    // application object took it from the environment.
    static void enforce(const QByteArray& startupId = {});

    // The guard's steps for `bundleIdentifier` in `runtimeDirectory`, without
    // ending the process. A copy told HandedOver or HandOverFailed must end.
    // A handed-over request carries `startupId` when it is a valid one.
    Outcome claim(const QString& bundleIdentifier, const QString& runtimeDirectory,
                  std::chrono::milliseconds handOverTimeout = kHandOverTimeout, const QByteArray& startupId = {});

    // The held lock file's descriptor, -1 until a lock is held.
    int lockDescriptor() const { return lockDescriptor_; }

    // $XDG_RUNTIME_DIR when it is an absolute path to a folder this user owns,
    // else empty.
    static QString runtimeDirectory();
    static QString lockFilePath(const QString& bundleIdentifier, const QString& runtimeDirectory);
    static QString socketPath(const QString& bundleIdentifier, const QString& runtimeDirectory);

    // Whether some process holds the lock of `lockFile` (false when the file
    // does not exist or cannot be opened).
    static bool isLockHeld(const QString& lockFile);

signals:
    // Another copy was started and handed over to this one, with its startup
    // identifier (empty when it had none, or none that is valid).
    void reopenRequested(const QByteArray& startupId);

private:
    bool listen(const QString& path);
    // Asks the copy listening at `path` to re-open; true once it answered,
    // or when it is still connected but busy at `deadline` (it reads the
    // request later). False when nobody listens or the copy went away
    // without an answer.
    static bool handOver(const QString& path, const QDeadlineTimer& deadline, const QByteArray& startupId);

    int lockDescriptor_ = -1;
    QLocalServer* server_ = nullptr;
};

}  // namespace quillet
