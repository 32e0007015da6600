/*
 * Starts the built program as a child process without a usable X display and checks how it gives
 * up: exit code 1 and one line on standard error. One case leaves DISPLAY unset, the other names a
 * display that cannot be reached.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct LaunchResult {
    int exitCode;
    QByteArray err;
};

// A display number that no X server on this machine holds (its socket and
// lock file are absent), so that connecting to it fails.
QByteArray unusedDisplay() {
    for (int n = 97; n < 1000; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ":" + QByteArray::number(n);
    }
    return ":999";
}

LaunchResult runQuillet(const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILLET_BINARY_DIR "/quillet"), {});
    // A program that kept running would fail here after ten seconds.
    EXPECT_TRUE(p.waitForFinished(10000));
    return {p.exitCode(), p.readAllStandardError()};
}

}  // namespace

TEST(Launch, WithoutADisplayExitsWithOneLineAndCodeOne) {
    struct Case {
        QByteArray display;  // empty: unset
        QByteArray expected;
    };
    const QByteArray unused = unusedDisplay();
    for (const Case& c : {Case{{}, "no display"}, Case{unused, "cannot open display " + unused}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform chosen for the test run, such as offscreen, would be inherited and let the
        // child start without a display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        if (!c.display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        const LaunchResult run = runQuillet(env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
}
