/*
 * Reads a process's figures from its text files under /proc and compares two such readings. read()
 * takes the process-wide values first, then walks the task folder for each thread's switch counts;
 * wakeUpsBetween() pairs two samples by thread id and subtracts. The files are read one after
 * another while the process runs, so the values of a sample are not from exactly the same instant.
 */
#include "ProcessSample.h"

#include "e2e/DesktopProbe.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace quillet::bench {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of "Key:" in a status file.
std::int64_t statusValue(const QByteArray& status, const QByteArray& key) {
    // The newline anchors the key to the start of a line: "voluntary_ctxt_switches" would
    // otherwise also be found inside "nonvoluntary_ctxt_switches". Callers put a newline before
    // the text so that its first line can match too.
    const qsizetype at = status.indexOf("\n" + key + ':');
    if (at < 0) return 0;
    const qsizetype start = at + key.size() + 2;
    const qsizetype end = status.indexOf('\n', start);
    QByteArray value = status.mid(start, end - start).trimmed();
    if (value.endsWith(" kB")) value.chop(3);
    return value.trimmed().toLongLong();
}

}  // namespace

double ProcessSample::cpuSecondsOf(qint64 pid) { return test::cpuSecondsOf(pid); }

ProcessSample ProcessSample::read(qint64 pid) {
    ProcessSample sample;
    const QByteArray status = readAll(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.isEmpty()) return sample;
    sample.valid = true;
    sample.residentKiB = statusValue("\n" + status, "VmRSS");
    sample.anonymousKiB = statusValue("\n" + status, "RssAnon");
    sample.threads = int(statusValue("\n" + status, "Threads"));
    sample.cpuSeconds = cpuSecondsOf(pid);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread can end after the listing; its files then read as empty, and it is entered with
        // no name and 0 switches.
        const QByteArray taskStatus = "\n" + readAll(tasks + QLatin1Char('/') + tid + QStringLiteral("/status"));
        ThreadSwitches thread;
        thread.name = QString::fromUtf8(readAll(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm")).trimmed());
        thread.switches = std::uint64_t(statusValue(taskStatus, "voluntary_ctxt_switches") +
                                        statusValue(taskStatus, "nonvoluntary_ctxt_switches"));
        sample.switches[tid.toInt()] = thread;
    }
    return sample;
}

std::vector<ThreadWakeUps> wakeUpsBetween(const ProcessSample& before, const ProcessSample& after) {
    std::vector<ThreadWakeUps> result;
    for (const auto& [tid, thread] : after.switches) {
        const auto earlier = before.switches.find(tid);
        const std::uint64_t from = earlier == before.switches.end() ? 0 : earlier->second.switches;
        // Counts of 100 and then 140 give 40. A count that went down (the thread ended during the
        // read, or its id was reused) gives 0, where the unsigned subtraction would wrap to a huge
        // number.
        result.push_back(ThreadWakeUps{tid, thread.name, thread.switches >= from ? thread.switches - from : 0});
    }
    std::sort(result.begin(), result.end(),
              [](const ThreadWakeUps& a, const ThreadWakeUps& b) { return a.wakeUps > b.wakeUps; });
    return result;
}

}  // namespace quillet::bench
