#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct LaunchResult {
    int exitCode;
    QByteArray err;
};

LaunchResult runQuillet(const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILLET_BINARY_DIR "/quillet"), {});
    EXPECT_TRUE(p.waitForFinished(10000));
    return {p.exitCode(), p.readAllStandardError()};
}

}  // namespace

TEST(Launch, WithoutADisplayExitsWithOneLineAndCodeOne) {
    struct Case {
        const char* display;  // nullptr: unset
        const char* expected;
    };
    for (const Case c : {Case{nullptr, "no display"}, Case{":97", "cannot open display :97"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        if (c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        const LaunchResult run = runQuillet(env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
}
