#pragma once

// A small program of a test's own, run on the test's private display, that
// the test talks to in lines: the probe prints what it has done or seen
// ("window 123", "inside true"), the test writes commands to it. Ended when
// the object goes away.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

namespace quillet::test {

class ProbeProcess {
public:
    ProbeProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        started_ = process_.waitForStarted(5000);
    }
    ~ProbeProcess() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    bool isStarted() const { return started_; }

    // The next line the probe prints, trimmed; empty when it prints none
    // within `timeoutMs` or ends.
    QString nextLine(int timeoutMs = 20000) {
        QString line;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                if (process_.canReadLine()) line = QString::fromUtf8(process_.readLine()).trimmed();
                return !line.isEmpty() || process_.state() == QProcess::NotRunning;
            },
            timeoutMs));
        return line;
    }

    // The next line that starts with `prefix` (the lines before it are
    // dropped); empty when none comes in time.
    QString lineStartingWith(const QString& prefix, int timeoutMs = 20000) {
        for (;;) {
            const QString line = nextLine(timeoutMs);
            if (line.isEmpty() || line.startsWith(prefix)) return line;
        }
    }

    // Whether the probe prints nothing for `ms` (what it printed before is
    // read and returned in `seen`).
    bool staysQuiet(int ms, QStringList* seen = nullptr) {
        QTest::qWait(ms);
        bool quiet = true;
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.isEmpty()) continue;
            quiet = false;
            if (seen) seen->append(line);
        }
        return quiet;
    }

    void send(const QString& command) {
        process_.write(command.toUtf8() + '\n');
        process_.waitForBytesWritten(3000);
    }

private:
    QProcess process_;
    bool started_ = false;
};

}  // namespace quillet::test
