// An update as a user meets it, on a private desktop: a user install of the
// built program in the test's private data folder, a release of the same
// program packed and signed as 99.0.0 with the release tools and a test
// key, served with its feed and release notes over https by the test. The
// tray's "Check for Updates…" shows the offer with its notes, Install
// Update downloads it with progress, Restart starts the new version from
// its own folder and the old one ends. Settings › About then shows the
// Updates section. Everything is read and pressed through the accessibility
// tree, as a screen reader does. Screenshots go to /tmp/e2e-shots/update-*.png.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <functional>

#include "e2e/AccessibilityProbe.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "support/TestEnvironment.h"
#include "support/updates/HttpsTestServer.h"

using namespace quillet::test;

namespace {

const QString kBuild = QStringLiteral(QUILLET_BINARY_DIR);
const QString kSource = QStringLiteral(QUILLET_SOURCE_DIR);
const QString kNewVersion = QStringLiteral("99.0.0");
const QString kShots = QStringLiteral("/tmp/e2e-shots/");
const QString kNote = QStringLiteral("Calendars load twice as fast");
const QString kFeedPath = QStringLiteral("/releases/feed.json");
const QString kArchivePath = QStringLiteral("/releases/quillet-99.0.0.tar.gz");

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs one of the release tools in `env`, as a release manager would.
ToolRun runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(privateRoot());
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(120000)) return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The test's https server on a thread of its own, so that it answers while
// the test waits in blocking calls. Calls run on that thread.
class ServerThread {
public:
    ServerThread() {
        context_->moveToThread(&thread_);
        thread_.start();
        server_ = call<HttpsTestServer*>([] { return new HttpsTestServer; });
    }
    ~ServerThread() {
        call<bool>([this] {
            delete server_;
            context_->deleteLater();
            return true;
        });
        thread_.quit();
        thread_.wait();
    }

    template <typename T>
    T call(const std::function<T()>& fn) {
        T result{};
        QMetaObject::invokeMethod(context_, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    HttpsTestServer& server() { return *server_; }

private:
    QThread thread_;
    QObject* context_ = new QObject;
    HttpsTestServer* server_ = nullptr;
};

// The process whose executable is `program` (after resolving links), other
// than `except`; 0 when none runs.
qint64 processRunning(const QString& program, qint64 except) {
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = name.toLongLong(&isNumber);
        if (!isNumber || pid == except) continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == wanted) return pid;
    }
    return 0;
}

// What /proc says of process `pid`, for failure messages.
QString processState(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return QStringLiteral("process %1 has ended").arg(pid);
    return QString::fromUtf8(status.readAll()).section(QLatin1Char('\n'), 0, 3);
}

class UpdateE2E : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
        if (HttpsTestServer::certificateFile().isEmpty())
            GTEST_SKIP() << HttpsTestServer::certificateError().toStdString();
        QDir().mkpath(kShots);
        writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
        toolEnv = env;
        toolEnv.insert(QStringLiteral("QUILLET_UPDATE_SIGNER"), kBuild + QStringLiteral("/quillet-update-signer"));
        root = env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/quillet/app");
    }

    void TearDown() override {
        if (newPid > 0) {
            ::kill(pid_t(newPid), SIGTERM);
            eventually([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(newPid)); }, 5000);
        }
    }

    // The build's version, as the release tools read it.
    QString builtVersion() {
        const ToolRun run = runTool(kBuild + QStringLiteral("/quillet-desktop-files"), {QStringLiteral("version")}, env);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        return QString::fromUtf8(run.out.trimmed());
    }

    // `make install-user` of the build, into the private data folder.
    void installBuild() {
        const ToolRun run =
            runTool(kSource + QStringLiteral("/scripts/install-user"), {kBuild}, env);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    }

    // The same program packed and signed as `version`, served with a feed
    // and release notes; the archive's body pauses half way until released.
    void publishRelease(const QString& version) {
        const QString release = privateRoot() + QStringLiteral("/release");
        ASSERT_TRUE(QDir().mkpath(release + QStringLiteral("/bin")));
        ASSERT_TRUE(QFile::copy(kBuild + QStringLiteral("/quillet"), release + QStringLiteral("/bin/quillet")));
        const QString archive = privateRoot() + QStringLiteral("/quillet-%1.tar.gz").arg(version);
        const ToolRun packed = runTool(kSource + QStringLiteral("/scripts/make-release-archive"),
                                       {version, release, archive}, toolEnv);
        ASSERT_EQ(packed.exitCode, 0) << packed.err.constData();

        const QString secret = privateRoot() + QStringLiteral("/keys/update.secret");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(secret).path()));
        const ToolRun key = runTool(kSource + QStringLiteral("/scripts/make-update-key"), {secret}, toolEnv);
        ASSERT_EQ(key.exitCode, 0) << key.err.constData();
        publicKey = QString::fromLatin1(key.out.trimmed());

        const ToolRun signedArchive =
            runTool(kSource + QStringLiteral("/scripts/sign-release"), {QStringLiteral("archive"), secret, archive}, toolEnv);
        ASSERT_EQ(signedArchive.exitCode, 0) << signedArchive.err.constData();
        const QJsonObject members =
            QJsonDocument::fromJson("{" + signedArchive.out.trimmed() + "}").object();
        ASSERT_TRUE(members.contains(QStringLiteral("signature"))) << signedArchive.out.constData();
        archiveLength = members.value(QStringLiteral("length")).toInteger();
        ASSERT_EQ(archiveLength, QFileInfo(archive).size());

        QJsonObject entry = members;
        entry.insert(QStringLiteral("url"), server.server().url(kArchivePath).toString());
        const QJsonObject payload{
            {QStringLiteral("format"), 1},
            {QStringLiteral("releases"),
             QJsonArray{QJsonObject{{QStringLiteral("version"), version},
                                    {QStringLiteral("build"), QStringLiteral("9900")},
                                    {QStringLiteral("archives"),
                                     QJsonObject{{QSysInfo::currentCpuArchitecture(), entry}}}}}}};
        const QString payloadFile = privateRoot() + QStringLiteral("/payload.json");
        ASSERT_TRUE(writeFile(payloadFile, QJsonDocument(payload).toJson()));
        const ToolRun feed =
            runTool(kSource + QStringLiteral("/scripts/sign-release"), {QStringLiteral("feed"), secret, payloadFile}, toolEnv);
        ASSERT_EQ(feed.exitCode, 0) << feed.err.constData();

        const QByteArray notes = "# Changes\n\n## " + version.toUtf8() +
                                 "\n\n### New\n\n- " + kNote.toUtf8() +
                                 "\n\n### Fixed\n\n- Reminders no longer repeat after a restart\n";
        server.call<bool>([&] {
            HttpsTestServer& s = server.server();
            s.route(kFeedPath, HttpsTestServer::Response{.body = feed.out});
            s.route(QStringLiteral("/releases/CHANGELOG.md"),
                    HttpsTestServer::Response{.body = notes, .headers = {{"Content-Type", "text/markdown; charset=utf-8"}}});
            s.route(kArchivePath, HttpsTestServer::Response{.file = archive, .pauseAfter = archiveLength / 2});
            return true;
        });
    }

    // Starts the installed program with the test's feed and key, as a
    // screen reader's user would have it.
    void startInstalled() {
        app.setProgram(root + QStringLiteral("/current/bin/quillet"));
        app.setEnvironmentValue(QStringLiteral("QUILLET_UPDATE_FEED_URL"), server.server().url(kFeedPath).toString());
        app.setEnvironmentValue(QStringLiteral("QUILLET_UPDATE_PUBLIC_KEY"), publicKey);
        app.setEnvironmentValue(QStringLiteral("QUILLET_UPDATE_CA_FILE"), HttpsTestServer::certificateFile());
        app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        app.start();
        ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    }

    std::optional<AccessibleElement> showing(const AccessibilityClient& reader,
                                             const std::function<bool(const AccessibleElement&)>& match) {
        return findElement(reader.elements(), [&](const AccessibleElement& e) { return e.showing && match(e); });
    }

    // Waits for a showing element that `match` accepts.
    std::optional<AccessibleElement> waitFor(const AccessibilityClient& reader,
                                             const std::function<bool(const AccessibleElement&)>& match,
                                             int timeoutMs = 20000) {
        std::optional<AccessibleElement> found;
        eventually([&] { return (found = showing(reader, match)).has_value(); }, timeoutMs);
        return found;
    }

    void shoot(const QString& name) {
        EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), kShots + name));
    }

    QuilletProcess app;
    const QProcessEnvironment env = app.environment();
    QProcessEnvironment toolEnv;
    ServerThread server;
    QString root;
    QString publicKey;
    qint64 archiveLength = 0;
    qint64 newPid = 0;
};

const auto named = [](const QString& name) {
    return [name](const AccessibleElement& e) { return e.name == name; };
};

TEST_F(UpdateE2E, TheTrayMenuUpdatesAUserInstallIntoTheNewVersionAndAboutShowsTheSection) {
    const AccessibilityBus a11y(env);
    if (!a11y.isRunning()) GTEST_SKIP() << a11y.error().toStdString();
    const QString version = builtVersion();
    ASSERT_FALSE(version.isEmpty());
    ASSERT_NO_FATAL_FAILURE(installBuild());
    ASSERT_EQ(QFile::symLinkTarget(root + QStringLiteral("/current")),
              QFileInfo(root + QStringLiteral("/versions/") + version).absoluteFilePath());
    EXPECT_EQ(QFile::symLinkTarget(env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/bin/quillet")),
              root + QStringLiteral("/current/bin/quillet"));
    ASSERT_NO_FATAL_FAILURE(publishRelease(kNewVersion));
    ASSERT_NO_FATAL_FAILURE(startInstalled());
    const qint64 oldPid = app.processId();
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(oldPid)),
              QFileInfo(root + QStringLiteral("/versions/%1/bin/quillet").arg(version)).canonicalFilePath());
    const AccessibilityClient reader(a11y.address());

    // The tray menu's command opens the prompt with the offer and its notes.
    TrayMenuProbe menu(env);
    ASSERT_TRUE(menu.waitForItem()) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return menu.labels().contains(QStringLiteral("Check for Updates…")); }))
        << menu.labels().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(menu.click(QStringLiteral("Check for Updates…")));
    const std::optional<AccessibleElement> title =
        waitFor(reader, named(QStringLiteral("A new version of Quillet is available")));
    ASSERT_TRUE(title) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString() << app.log().constData();
    const std::optional<AccessibleElement> note =
        waitFor(reader, [](const AccessibleElement& e) { return e.name.contains(kNote); });
    EXPECT_TRUE(note) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString() << app.log().constData();
    const std::optional<AccessibleElement> pill = waitFor(
        reader, [&](const AccessibleElement& e) { return e.name.contains(QStringLiteral("to ") + kNewVersion); }, 5000);
    EXPECT_TRUE(pill) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    QThread::msleep(1500);  // the title and the notes come in with their transitions
    shoot(QStringLiteral("update-prompt-with-notes.png"));
    // Grown for the notes, the window still shows its buttons on the
    // screen: the blue of Install Update is there to be seen.
    EXPECT_TRUE(colorBar(env, QRect(0, 0, 1280, 800), qRgb(0x00, 0x7a, 0xff)));

    // Install Update: the download stops half way (the server holds it),
    // and the prompt shows how far it got.
    const std::optional<AccessibleElement> install = showing(reader, named(QStringLiteral("Install Update")));
    ASSERT_TRUE(install) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(reader.doAction(*install, QStringLiteral("Press")));
    ASSERT_TRUE(eventually([&] { return server.call<qint64>([&] { return server.server().bodyBytesSent(); }) >=
                                        archiveLength / 2; }, 20000))
        << app.log().constData();
    const std::optional<AccessibleElement> progress =
        waitFor(reader, [](const AccessibleElement& e) { return e.name == QStringLiteral("Installing Update"); });
    ASSERT_TRUE(progress) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString() << app.log().constData();
    EXPECT_TRUE(showing(reader, named(QStringLiteral("Cancel")))) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    QThread::msleep(1000);
    shoot(QStringLiteral("update-prompt-downloading.png"));
    const std::optional<AccessibleElement> halfWay = showing(reader, named(QStringLiteral("Installing Update")));
    ASSERT_TRUE(halfWay);
    // Half the archive is 45 % of the bar: the download fills 90 % of it.
    EXPECT_EQ(halfWay->description, QStringLiteral("45%")) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    server.call<bool>([&] {
        server.server().release();
        return true;
    });

    // Unpacked beside the running version, then Restart.
    const QString restartName = QStringLiteral("Restart Quillet");
    const std::optional<AccessibleElement> restart = waitFor(reader, named(restartName), 60000);
    ASSERT_TRUE(restart) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString() << app.log().constData();
    EXPECT_TRUE(showing(reader, named(QStringLiteral("Quillet %1 is ready").arg(kNewVersion))))
        << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/versions/%1/bin/quillet").arg(kNewVersion)).isExecutable());
    shoot(QStringLiteral("update-prompt-ready.png"));
    ASSERT_TRUE(reader.doAction(*restart, QStringLiteral("Press")));

    // The old process ends; the new one runs from its own folder, and
    // `current` points at it.
    EXPECT_EQ(app.waitForExit(20000), 0) << app.log().constData();
    const QString newProgram = root + QStringLiteral("/versions/%1/bin/quillet").arg(kNewVersion);
    ASSERT_TRUE(eventually([&] { return (newPid = processRunning(newProgram, oldPid)) > 0; }, 20000))
        << app.log().constData();
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(newPid)),
              QFileInfo(newProgram).canonicalFilePath());
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/current")).symLinkTarget(),
              QFileInfo(root + QStringLiteral("/versions/") + kNewVersion).absoluteFilePath());
    // It took over the tray, and put the old version away.
    TrayMenuProbe newMenu(env);
    ASSERT_TRUE(newMenu.waitForItem(20000)) << processState(newPid).toStdString();
    ASSERT_TRUE(eventually([&] { return newMenu.labels().contains(QStringLiteral("Settings…")); }, 20000));
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(root + QStringLiteral("/versions/") + version); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/versions/") + kNewVersion));

    // Settings › About shows the Updates section.
    ASSERT_TRUE(newMenu.click(QStringLiteral("Settings…")));
    const std::optional<AccessibleElement> aboutTab = waitFor(reader, [](const AccessibleElement& e) {
        return e.name == QStringLiteral("About") && e.actions.contains(QStringLiteral("Press"));
    });
    ASSERT_TRUE(aboutTab) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(reader.doAction(*aboutTab, QStringLiteral("Press")));
    const std::optional<AccessibleElement> section = waitFor(reader, named(QStringLiteral("Check for updates")));
    EXPECT_TRUE(section) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    const std::optional<AccessibleElement> checkNow = waitFor(reader, named(QStringLiteral("Check Now")));
    ASSERT_TRUE(checkNow) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(checkNow->role, QStringLiteral("push button"));
    // The check above is this install's last one.
    EXPECT_TRUE(checkNow->description.startsWith(QStringLiteral("Last checked "))) << checkNow->description.toStdString();
    EXPECT_TRUE(showing(reader, named(checkNow->description))) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    const std::optional<AccessibleElement> toggle = showing(reader, named(QStringLiteral("Check automatically")));
    ASSERT_TRUE(toggle) << describe(reader.elements()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(toggle->role, QStringLiteral("check box"));
    QThread::msleep(1000);
    shoot(QStringLiteral("update-settings-about.png"));
}

}  // namespace
