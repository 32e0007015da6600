/*
 * Runs the built program as a child process inside a display and bus of its own, and gathers its
 * output for tests to wait on. The constructor prepares the environment and preferences, start()
 * launches with them, and stop() ends the process. The log lives outside the process object, so it
 * grows across restarts and counts must be compared with an earlier count.
 */
#include "e2e/QuilletProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillet::test {

QuilletProcess::QuilletProcess() : display_(PrivateDisplay::Options{QStringLiteral("1280x800x24"), true}) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.remove(QStringLiteral("XCTestConfigurationFilePath"));
    // An inherited platform choice such as "offscreen" would keep the program's windows off the
    // private display.
    env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // No update checks unless a test gives a feed of its own.
    env_.insert(QStringLiteral("QUILLET_UPDATE_FEED_URL"), QString());
    // The panel's openings and closings are debug messages; the tests and
    // the benchmark follow the panel by them.
    const QString panelDebug = QStringLiteral("com.fernhollow.Quillet.Panel.debug=true");
    const QString rules = env_.value(QStringLiteral("QT_LOGGING_RULES"));
    // Appended last because in Qt's logging rules a later match wins, so an inherited
    // "*.debug=false" cannot silence the panel.
    env_.insert(QStringLiteral("QT_LOGGING_RULES"), rules.isEmpty() ? panelDebug : rules + QLatin1Char(';') + panelDebug);
    if (display_.isRunning()) display_.apply(env_);
    if (bus_.isRunning()) bus_.apply(env_);
    const QString preferences = preferencesPath();
    // A file already there is kept. The default one names the current version, so an ordinary
    // start shows neither the welcome nor what's new.
    if (!QFileInfo::exists(preferences)) {
        QDir().mkpath(QFileInfo(preferences).path());
        QFile file(preferences);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("{\n  \"lastOpenedVersion\": \"" QUILLET_VERSION "\",\n  \"welcomePending\": false\n}\n");
        }
    }
}

QString QuilletProcess::preferencesPath() const {
    return env_.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/quillet/preferences.json");
}

// Runs before the members are destroyed, so the program ends while its display and bus still
// exist.
QuilletProcess::~QuilletProcess() { stop(); }

bool QuilletProcess::environmentReady(QString* why) const {
    if (!display_.isRunning()) {
        *why = display_.error();
        return false;
    }
    if (!bus_.isRunning()) {
        *why = bus_.error();
        return false;
    }
    return true;
}

QString QuilletProcess::program() { return QStringLiteral(QUILLET_BINARY_DIR "/quillet"); }

// Replacing process_ destroys the previous QProcess along with its unread output, so call stop()
// before starting again.
void QuilletProcess::start(const QStringList& arguments) {
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(program_, arguments);
    process_->waitForStarted(5000);
}

bool QuilletProcess::isRunning() const { return process_ && process_->state() == QProcess::Running; }

qint64 QuilletProcess::processId() const { return isRunning() ? process_->processId() : 0; }

QByteArray QuilletProcess::log() {
    if (process_) log_ += process_->readAll();
    return log_;
}

// The count covers the whole log: with 2 matches so far, wait for 3 to catch the next. Waiting in
// slices of at most 200 ms lets a failed wait be told apart: a quiet program is waited for again,
// an ended one gets a last look at its remaining output.
bool QuilletProcess::waitForLogCount(const QByteArray& text, qsizetype count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (log().count(text) < count) {
        if (deadline.hasExpired() || !process_) return false;
        if (!process_->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)))) {
            if (process_->state() != QProcess::Running) return log().count(text) >= count;
        }
    }
    return true;
}

qsizetype QuilletProcess::logCount(const QByteArray& text) {
    // What the program wrote reaches this process's buffer only in a wait.
    if (process_ && process_->state() == QProcess::Running) process_->waitForReadyRead(20);
    return log().count(text);
}

// Returns -1 when nothing was started, on a timeout and after a crash; otherwise the program's own
// exit code.
int QuilletProcess::waitForExit(int timeoutMs) {
    if (!process_) return -1;
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs)) return -1;
    log();
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void QuilletProcess::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    // Must come before the reset, which discards whatever is still buffered.
    log();
    process_.reset();
}

}  // namespace quillet::test
