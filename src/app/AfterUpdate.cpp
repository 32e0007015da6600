/*
 * Reads a process id from the command line and polls until that process has ended or the time is
 * up. The check first asks by signal, then reads the state in /proc, because a zombie still
 * answers signals.
 */
#include "app/AfterUpdate.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <limits>
#include <signal.h>

namespace quillet {

std::optional<qint64> afterUpdateProcessId(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--after-update"));
    if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
    bool ok = false;
    const qint64 pid = arguments.at(at + 1).toLongLong(&ok);
    // The upper bound keeps the later narrowing to pid_t from producing a different process's id.
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return pid;
}

bool isProcessAlive(qint64 pid) {
    // kill() with 0 or a negative id would ask about whole process groups.
    if (pid <= 0) return false;
    // Signal 0 only tests for existence. Another error, such as EPERM for a different user's
    // process, means that it exists.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    // Ended but not yet reaped by its parent: the third field of stat is Z.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process can end between the two checks, and its stat file goes with it.
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The name may itself hold parentheses, so the last one counts: in "42 (a) b) S 1" the state S
    // stands two places after it.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= line.size()) return true;
    const char state = line.at(nameEnd + 2);
    return state != 'Z' && state != 'X';
}

bool waitForProcessToEnd(qint64 pid, std::chrono::milliseconds timeout, std::chrono::milliseconds interval,
                         const std::function<bool(qint64)>& isAlive,
                         const std::function<void(std::chrono::milliseconds)>& sleep) {
    // 1000 ms at intervals of 300 ms give 3 rounds: four asks with three sleeps between them. A
    // zero interval asks once.
    const qint64 rounds = interval.count() > 0 ? timeout.count() / interval.count() : 0;
    for (qint64 round = 0;; ++round) {
        if (!isAlive(pid)) return true;
        if (round >= rounds) return false;
        if (sleep) {
            sleep(interval);
        } else {
            QThread::msleep(static_cast<unsigned long>(interval.count()));
        }
    }
}

}  // namespace quillet
