#pragma once

// Starting other programs. Everything the workspace layer launches goes
// through a `Launcher`: the system one starts a detached process with an
// argument list (never through a shell); tests put a `LaunchCapture` in place
// to record what would have been started.

#include <QString>
#include <QStringList>
#include <vector>

namespace quillet::workspace {

struct LaunchRequest {
    QString program;            // absolute path
    QStringList arguments;
    QString workingDirectory;   // empty: inherit ours
    QString desktopEntryId;     // the entry it came from, for the log

    bool operator==(const LaunchRequest&) const = default;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // True when the process was started.
    virtual bool startDetached(const LaunchRequest& request) = 0;

    // The launcher of the process: the recording one of the innermost live
    // `LaunchCapture`, else one that starts processes. Main thread only.
    static Launcher& system();
};

// Starts the process detached with QProcess::startDetached.
class ProcessLauncher final : public Launcher {
public:
    bool startDetached(const LaunchRequest& request) override;
};

// Records every request and answers `succeeds`.
class RecordingLauncher final : public Launcher {
public:
    bool startDetached(const LaunchRequest& request) override;

    std::vector<LaunchRequest> requests;
    bool succeeds = true;
};

// While it lives, Launcher::system() records instead of starting anything.
class LaunchCapture {
public:
    LaunchCapture();
    ~LaunchCapture();
    LaunchCapture(const LaunchCapture&) = delete;
    LaunchCapture& operator=(const LaunchCapture&) = delete;

    const std::vector<LaunchRequest>& requests() const { return recorder_.requests; }
    void setSucceeds(bool succeeds) { recorder_.succeeds = succeeds; }
    void clear() { recorder_.requests.clear(); }

private:
    friend class Launcher;
    RecordingLauncher recorder_;
    LaunchCapture* previous_;
};

}  // namespace quillet::workspace
