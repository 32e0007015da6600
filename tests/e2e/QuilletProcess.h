#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

#include "support/PrivateDisplay.h"

namespace quillet::test {

// The built `quillet` running as a user would start it: on a private X
// server with a window manager and a private session bus, with the test's
// private XDG folders and store, and without the test-harness marker.
//
// Unless the test's preferences file exists already, it is written as a
// user who has run this version before would have it: "lastOpenedVersion"
// the running version and "welcomePending" false, so that neither what's
// new nor the welcome shows. Tests about those write their own file.
class QuilletProcess {
public:
    QuilletProcess();
    ~QuilletProcess();

    // False (with a reason) when the display or bus could not be started.
    bool environmentReady(QString* why) const;

    QProcessEnvironment environment() const { return env_; }
    // Sets a variable of the program's environment (before `start`).
    void setEnvironmentValue(const QString& name, const QString& value) { env_.insert(name, value); }

    // Starts another copy of the program than the built one (an installed
    // one, say) from the next `start` on.
    void setProgram(const QString& path) { program_ = path; }

    void start(const QStringList& arguments = {});
    bool isRunning() const;
    // The running program's process id; 0 when it is not running.
    qint64 processId() const;

    // Waits until the program's log holds `text` (at most `timeoutMs`).
    bool waitForLog(const QByteArray& text, int timeoutMs = 10000) { return waitForLogCount(text, 1, timeoutMs); }
    // Waits until the program's log holds `text` at least `count` times.
    bool waitForLogCount(const QByteArray& text, qsizetype count, int timeoutMs = 10000);
    // How often the log holds `text`, with what the program wrote so far.
    qsizetype logCount(const QByteArray& text);
    QByteArray log();

    // Waits for the program to end by itself; its exit code, or -1 when it
    // is still running after `timeoutMs` or crashed.
    int waitForExit(int timeoutMs = 10000);

    void stop();

    static QString program();
    // The preferences file the program reads.
    QString preferencesPath() const;

private:
    PrivateDisplay display_;
    PrivateBus bus_;
    QProcessEnvironment env_;
    QString program_ = program();
    std::unique_ptr<QProcess> process_;
    QByteArray log_;
};

}  // namespace quillet::test
