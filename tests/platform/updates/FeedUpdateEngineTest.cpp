/*
 * Drives a FeedUpdateEngine from fetching the feed to restarting the program, against a local
 * HTTPS server, real archives and an install tree in a private folder. Clock, signing key, program
 * start and quitting are replaced so that a test controls them. The fixture lays out version 1.0.0
 * and a signed 1.1.0 archive; a test then publishes a feed, builds an engine and runs the event
 * loop until the driver has recorded "17". The driver answers requests as they come, and its list
 * of them is the main thing compared. The archive must be made before the feed, because the feed
 * copies its address, length and signature.
 */
#include "platform/updates/FeedUpdateEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "support/TestEnvironment.h"
#include "support/updates/HttpsTestServer.h"
#include "support/updates/TestSigningKey.h"
#include "support/updates/TestUpdateArchive.h"

namespace quillet::updates {
namespace {

using quillet::test::HttpsTestServer;
using quillet::test::TestSigningKey;
using namespace std::chrono_literals;

// The version the engine believes it is, and the folder that current points to at the start of a
// test. Offered versions are compared with it.
const QString kRunning = QStringLiteral("1.0.0");
// Passed to the engine as its architecture, so the outcome does not depend on the machine that
// runs the tests.
const QString kArch = QStringLiteral("x86_64");

// Records every request as a short line and answers as the test scripts.
class ScriptedDriver : public UpdateUserDriver {
public:
    // The first number names the driver method called, and a detail follows where a test needs it:
    // "8 3001" is an error with code 3001, "7 3" an update not found for reason 3. "17" marks the
    // end of a session.
    QStringList requests;  // "2", "3 1.1.0", "8 3001", "17", ...
    std::optional<UpdateItem> foundItem;
    std::optional<UpdateState> foundState;
    std::optional<UpdateError> notFound;
    std::optional<UpdateError> error;
    quint64 expectedLength = 0;
    quint64 receivedLength = 0;
    // Starts below zero so that a first progress report of 0 passes the check that progress never
    // falls.
    double lastProgress = -1;
    bool terminated = false;
    // Kept from the latest "15" request, so a test can ask for another start after a failed one.
    Callback retry;
    // Belongs to the running check or download. It is dropped once a result arrives or unpacking
    // begins, so a test can't call a cancellation that belongs to an earlier step.
    Callback cancellation;

    // Answers; an empty function drops the callback uncalled.
    std::function<void(ChoiceReply&)> atFound = [](ChoiceReply& reply) { reply(UpdateChoice::install); };
    std::function<void(ChoiceReply&)> atReady = [](ChoiceReply& reply) { reply(UpdateChoice::install); };
    // Runs after the new piece has been added to receivedLength, so a script can act at a chosen
    // amount, such as a quarter of the archive.
    std::function<void(ScriptedDriver&)> atData;
    ChoiceReply keptChoice;  // a reply a script keeps for later

    // Answers at once with permission given. The test of daily checks depends on this: it reads
    // updatesCheckAutomatically back as true afterwards.
    void showUpdatePermissionRequest(PermissionReply reply) override {
        requests << QStringLiteral("1");
        reply(UpdatePermission{true, false});
    }
    void showUserInitiatedUpdateCheck(Callback cancel) override {
        requests << QStringLiteral("2");
        cancellation = std::move(cancel);
    }
    // Item and state are copied so that tests can look at them after the session has ended. The
    // reply is a parameter by value: if atFound is empty or doesn't copy it, it is destroyed on
    // return without having been called.
    void showUpdateFound(const UpdateItem& item, const UpdateState& state, ChoiceReply reply) override {
        requests << QStringLiteral("3 ") + item.displayVersion;
        foundItem = item;
        foundState = state;
        cancellation = nullptr;
        if (atFound) atFound(reply);
    }
    void showUpdateInFocus() override { requests << QStringLiteral("4"); }
    void showUpdateReleaseNotes(const QByteArray&) override { requests << QStringLiteral("5"); }
    void showUpdateReleaseNotesFailedToDownload(const UpdateError&) override { requests << QStringLiteral("6"); }
    // An error without a reason is recorded as "7 0". The acknowledgement is called last, after
    // the fields are set, because the engine may go on from inside it.
    void showUpdateNotFound(const UpdateError& e, Callback acknowledgement) override {
        requests << QStringLiteral("7 %1").arg(e.reason.value_or(0));
        notFound = e;
        cancellation = nullptr;
        acknowledgement();
    }
    void showUpdaterError(const UpdateError& e, Callback acknowledgement) override {
        requests << QStringLiteral("8 %1").arg(e.code);
        error = e;
        cancellation = nullptr;
        acknowledgement();
    }
    void showDownloadInitiated(Callback cancel) override {
        requests << QStringLiteral("9");
        cancellation = std::move(cancel);
    }
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override {
        requests << QStringLiteral("10");
        expectedLength = length;
    }
    // The number of pieces varies from run to run, so a row of them is recorded as a single "11",
    // which keeps the expected lists stable. The length is that of this piece, not a total, and so
    // is summed. At least one request must have been recorded before, since last() needs a
    // non-empty list.
    void showDownloadDidReceiveData(quint64 length) override {
        if (requests.last() != QLatin1String("11")) requests << QStringLiteral("11");
        receivedLength += length;
        if (atData) atData(*this);
    }
    void showDownloadDidStartExtractingUpdate() override {
        requests << QStringLiteral("12");
        cancellation = nullptr;
    }
    // Reports in a row are folded into one "13", as for data. Progress may repeat a value but not
    // fall; lastProgress carries over until the driver is replaced, so a second unpacking needs a
    // new driver.
    void showExtractionReceivedProgress(double progress) override {
        if (requests.last() != QLatin1String("13")) requests << QStringLiteral("13");
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
    }
    void showReadyToInstallAndRelaunch(ChoiceReply reply) override {
        requests << QStringLiteral("14");
        if (atReady) atReady(reply);
    }
    // The flag tells the two outcomes apart: "15 terminated" when the program was told to quit,
    // "15 running" when the new copy could not be started and this one goes on.
    void showInstallingUpdate(bool applicationTerminated, Callback retryTerminating) override {
        requests << QStringLiteral("15 %1").arg(applicationTerminated ? "terminated" : "running");
        terminated = applicationTerminated;
        retry = std::move(retryTerminating);
    }
    void showUpdateInstalledAndRelaunched(bool, Callback acknowledgement) override {
        requests << QStringLiteral("16");
        acknowledgement();
    }
    void dismissUpdateInstallation() override { requests << QStringLiteral("17"); }

    // Looks at the last request alone, so it stays true after a session until something else is
    // recorded. A second session needs a fresh driver or waitForEnds, or the wait returns at once.
    bool ended() const { return !requests.isEmpty() && requests.last() == QLatin1String("17"); }
};

// JSON has no bytes, so the signature is written as Base64 text. Length and signature are taken as
// given and not checked against a file, which lets tests describe an archive that differs from the
// one served.
QJsonObject archiveEntry(const QUrl& url, qint64 length, const QByteArray& signature) {
    return {{QStringLiteral("url"), url.toString()},
            {QStringLiteral("length"), length},
            {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}};
}

// Returns the exact bytes that get signed. The signature covers this text and not its meaning, so
// one added space is enough to make it fail, as the case with the signature of other bytes shows.
QByteArray payloadOf(const QJsonArray& releases) {
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("releases"), releases}})
        .toJson(QJsonDocument::Compact);
}

class FeedUpdateEngineTest : public testing::Test {
public:
    // Order matters: the server must be listening before newArchive asks it for an address, and
    // the version folder is written before current is linked to it. Since FakeTime starts at 10:00
    // on 2 March and the last check is set to 09:00, no daily check falls due unless a test moves
    // the clock or the date.
    void SetUp() override {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        root = test::privateRoot() + QStringLiteral("/app");
        writeVersion(kRunning);
        // The link target is relative to the link's own folder, so it reads versions/1.0.0 and
        // resolves inside root. The tests put the link back in this same form.
        ASSERT_TRUE(QFile::link(QStringLiteral("versions/") + kRunning, root + QStringLiteral("/current")));
        executable = root + QStringLiteral("/versions/") + kRunning + QStringLiteral("/bin/quillet");
        debianFile = test::privateRoot() + QStringLiteral("/debian_version");
        writeFile(debianFile, "12.5\n");
        downloads = test::privateRoot() + QStringLiteral("/cache/quillet/updates");
        defaults = std::make_unique<Defaults>(test::configHome() + QStringLiteral("/quillet/preferences.json"));
        // A check was made and permission given an hour ago, so that only
        // the tests about them see automatic checks or the permission request.
        defaults->setValue(QStringLiteral("updatesCheckAutomatically"), true);
        defaults->setValue(QStringLiteral("updatesFirstStart"), QStringLiteral("2026-03-01T09:00:00Z"));
        defaults->setValue(QStringLiteral("updatesLastCheck"), QStringLiteral("2026-03-02T09:00:00Z"));
        // Gives every test a good 1.1.0 archive to start from, so a test about something else
        // needs to publish only a feed.
        newArchive(QStringLiteral("1.1.0"));
    }

    // The engine works on the fixture's driver, defaults and clock by reference, so it goes while
    // they still exist.
    void TearDown() override { engine.reset(); }

    // Creates missing parent folders and replaces earlier content, which lets a table of cases
    // rewrite the same file, as the Debian version is between cases.
    static void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }

    // Lays out the least that makes a version folder here: an executable bin/quillet and a VERSION
    // file with the version and a newline.
    void writeVersion(const QString& version) {
        const QString folder = root + QStringLiteral("/versions/") + version;
        writeFile(folder + QStringLiteral("/bin/quillet"), "#!/bin/sh\n", true);
        writeFile(folder + QStringLiteral("/VERSION"), version.toUtf8() + '\n');
    }

    // A release archive of `version`, served at /quillet-<version>.tar.gz.
    void newArchive(const QString& version, const QList<test::ArchiveEntry>& entries = {}) {
        archivePath = test::privateRoot() + QStringLiteral("/quillet-") + version + QStringLiteral(".tar.gz");
        // Without entries the archive is an ordinary release; with entries it holds just those,
        // for a test that needs a special start script or a forbidden link.
        const bool written = entries.isEmpty()
                                 ? test::writeReleaseArchive(archivePath, version, "#!/bin/sh\necho new\n")
                                 : test::writeTestArchive(archivePath, entries);
        ASSERT_TRUE(written);
        // Length and signature are read from the finished file, and together with the address they
        // are what release() puts into the feed. A call therefore has to come before the feed is
        // served, or the feed describes the previous archive.
        archiveLength = QFileInfo(archivePath).size();
        archiveSignature = key.signFile(archivePath);
        archiveUrl = server.url(QStringLiteral("/quillet-") + version + QStringLiteral(".tar.gz"));
        HttpsTestServer::Response response;
        response.file = archivePath;
        server.route(archiveUrl.path(), response);
    }

    // Takes the archive fields as they stand at the time of the call. Whatever the version, the
    // entry points to the latest archive made, so a feed with 1.0.1, 1.2.0 and 1.1.5 names one
    // file three times; that is enough where the test stops at the offer. Without an archive the
    // "archives" key is left out altogether.
    QJsonObject release(const QString& version, bool withArchive = true) const {
        QJsonObject r{{QStringLiteral("version"), version},
                      {QStringLiteral("build"), QStringLiteral("7")},
                      {QStringLiteral("infoUrl"), QStringLiteral("https://example.com/quillet/") + version}};
        if (withArchive) {
            r.insert(QStringLiteral("archives"),
                     QJsonObject{{kArch, archiveEntry(archiveUrl, archiveLength, archiveSignature)}});
        }
        return r;
    }

    // Serves any bytes, signed or not, in place of the feed served before. Tests of broken feeds
    // use this directly, the others go through serveReleases.
    void serveFeed(const QByteArray& body) {
        HttpsTestServer::Response response;
        response.body = body;
        server.route(QStringLiteral("/feed.json"), response);
    }
    void serveReleases(const QJsonArray& releases) { serveFeed(key.signedFeed(payloadOf(releases))); }

    // Builds a fresh set for an engine, which a test may alter before handing it over. The
    // functions capture the fixture, so changing startSucceeds also affects an engine that is
    // already running.
    FeedUpdateEngine::Services services() {
        return FeedUpdateEngine::Services{
            .driver = driver,
            .defaults = *defaults,
            .scheduler = time,
            .config = UpdateConfig{server.url(QStringLiteral("/feed.json")), key.publicKeyBase64(),
                                   HttpsTestServer::certificateFile()},
            .runningVersion = kRunning,
            .executablePath = executable,
            .installRoot = root,
            .debianVersionFile = debianFile,
            .architecture = kArch,
            .downloadsFolder = downloads,
            .processId = 4242,
            .startProgram =
                [this](const QString& program, const QStringList& arguments) {
                    // Records the attempt before the result is decided, so started also counts the
                    // starts that fail.
                    started.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
                    return startSucceeds;
                },
            .quitApplication = [this] { ++quits; },
        };
    }

    // The assignment destroys the previous engine before start() runs on the new one, so two
    // engines never work on the install tree together. start() has to succeed here; tests that
    // expect it to report an error construct the engine themselves.
    FeedUpdateEngine& makeEngine(std::optional<FeedUpdateEngine::Services> given = std::nullopt) {
        engine = std::make_unique<FeedUpdateEngine>(given ? std::move(*given) : services());
        EXPECT_EQ(engine->start(), std::nullopt);
        return *engine;
    }

    // Runs a check the user asked for to its end.
    void userCheck() {
        // The check runs on the event loop, so the call returns early and the wait does the work.
        // The driver should be fresh, or an old "17" ends the wait at once.
        engine->checkForUpdates();
        waitForEnd();
    }
    void waitForEnd() { EXPECT_TRUE(QTest::qWaitFor([&] { return driver.ended(); }, 30000)) << dump(); }
    // Counts the sessions ended on one driver, for a test that follows several of them. Entries
    // are compared whole, so "17" is not mistaken for part of another request.
    void waitForEnds(qsizetype count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.requests.count(QStringLiteral("17")) == count; }, 30000)) << dump();
    }

    std::string dump() const { return driver.requests.join(QLatin1Char(',')).toStdString(); }
    // symLinkTarget gives an absolute path even for a relative link, which is why currentOf builds
    // an absolute one to compare. If current is a folder and not a link, the result is empty.
    QString current() const { return QFileInfo(root + QStringLiteral("/current")).symLinkTarget(); }
    QString currentOf(const QString& version) const {
        return QFileInfo(root + QStringLiteral("/versions/") + version).absoluteFilePath();
    }
    // Hidden folders are included, so something left behind under a dotted name would show up as
    // well. The list is sorted by name, so tests can compare it in order and take last() as the
    // newest of 1.0.0 and 1.1.0.
    QStringList versions() const {
        return QDir(root + QStringLiteral("/versions")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Also empty when the downloads folder does not exist, so it holds both before the first
    // download and after cleaning up.
    QStringList downloadFolders() const {
        return QDir(downloads).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Searches the server's whole history, so it tells whether the archive was requested at any
    // point in this test, not just in the latest case.
    bool archiveFetched() const { return server.requestedPaths().contains(archiveUrl.path()); }

    TestSigningKey key;
    HttpsTestServer server;
    ScriptedDriver driver;
    FakeTime time{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<Defaults> defaults;
    // Declared after the objects it refers to. Members are destroyed in reverse order, so even
    // without TearDown it would go before them.
    std::unique_ptr<FeedUpdateEngine> engine;
    QString root, executable, debianFile, downloads;
    QString archivePath;
    QUrl archiveUrl;
    qint64 archiveLength = 0;
    QByteArray archiveSignature;
    QStringList started;
    bool startSucceeds = true;
    int quits = 0;
};

TEST_F(FeedUpdateEngineTest, AGoodUpdateIsDownloadedVerifiedUnpackedInstalledAndStarted) {
    // The second release is older than the running version and has no archive; it must not disturb
    // the offer of 1.1.0.
    serveReleases({release(QStringLiteral("1.1.0")), release(QStringLiteral("0.9.0"), false)});
    makeEngine();
    userCheck();

    // The full path of an update: check, offer, download, length, data, unpacking, progress,
    // ready, installing, end. Both questions are answered with "install" by the driver's defaults.
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "9", "10", "11", "12", "13", "14", "15 terminated", "17"}));
    ASSERT_TRUE(driver.foundItem);
    EXPECT_EQ(*driver.foundItem, (UpdateItem{QStringLiteral("1.1.0"), QStringLiteral("7"), false, false,
                                             QUrl(QStringLiteral("https://example.com/quillet/1.1.0"))}));
    EXPECT_EQ(*driver.foundState, (UpdateState{UpdateStage::notDownloaded, true}));
    EXPECT_EQ(driver.expectedLength, quint64(archiveLength));
    EXPECT_EQ(driver.receivedLength, quint64(archiveLength));
    EXPECT_DOUBLE_EQ(driver.lastProgress, 1.0);

    EXPECT_EQ(current(), currentOf(QStringLiteral("1.1.0")));
    EXPECT_EQ(versions(), (QStringList{"1.0.0", "1.1.0"}));  // the running version stays until the next start
    // The program is started through the current link, which by now leads to 1.1.0, and not
    // through the path of the running version. 4242 is the process id given in services().
    EXPECT_EQ(started, QStringList{root + QStringLiteral("/current/bin/quillet --after-update 4242")});
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(downloadFolders().isEmpty());
    EXPECT_EQ(engine->lastUpdateCheckDate(), time.now());
    // The date is the fake clock's, which has stood still at 10:00 through the whole update, and
    // it replaces the 09:00 written in SetUp.
    EXPECT_EQ(defaults->stringValue(QStringLiteral("updatesLastCheck")), QStringLiteral("2026-03-02T10:00:00Z"));
}

TEST_F(FeedUpdateEngineTest, TheNewVersionIsStartedWithoutAShellAndTheOldOneSweptAtItsStart) {
    const QString marker = test::privateRoot() + QStringLiteral("/started");
    // The packed program is a script that writes its arguments to the marker file, one on a line.
    // This shows how they arrive at a real process, which the recording function in services()
    // can't.
    newArchive(QStringLiteral("1.1.0"),
               test::releaseEntries("1.1.0", {},
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.toUtf8() + "'\n"));
    serveReleases({release(QStringLiteral("1.1.0"))});
    FeedUpdateEngine::Services real = services();
    real.startProgram = {};  // QProcess::startDetached
    makeEngine(std::move(real));
    userCheck();
    // The shell creates the marker before it has written to it, so existence is not enough.
    // "--after-update" and a newline are 15 bytes and "4242" and a newline are 5, which makes the
    // 20 waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() >= 20; }, 10000));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "--after-update\n4242\n");
    EXPECT_EQ(quits, 1);

    // The new copy's engine keeps its own version and removes the old one.
    engine.reset();
    // Plays the part of the program that was just started: same tree, but running as 1.1.0 from
    // its own folder. The sweep happens inside start(), so the old folder is already gone when
    // makeEngine returns.
    FeedUpdateEngine::Services next = services();
    next.runningVersion = QStringLiteral("1.1.0");
    next.executablePath = root + QStringLiteral("/versions/1.1.0/bin/quillet");
    makeEngine(std::move(next));
    EXPECT_EQ(versions(), QStringList{"1.1.0"});
}

TEST_F(FeedUpdateEngineTest, AFeedThatFailsItsChecksIsRefusedBeforeItIsRead) {
    // A second, unrelated key pair. Its signature is well formed, so the refusal comes from the
    // key not matching.
    TestSigningKey stranger;
    const QByteArray payload = payloadOf({release(QStringLiteral("1.1.0"))});
    const QByteArray unsignedFeed =
        QJsonDocument(QJsonObject{{QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())}}).toJson();
    // Properly signed, so it passes the signature check and fails on its format number.
    const QByteArray malformed = key.signedFeed(QJsonDocument(QJsonObject{{QStringLiteral("format"), 2},
                                                                          {QStringLiteral("releases"), QJsonArray()}})
                                                    .toJson());
    // The signature comes from the right key but covers the payload with one more space, so it is
    // valid for bytes that are not in the feed.
    const QByteArray otherBytes =
        QJsonDocument(QJsonObject{{QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
                                  {QStringLiteral("signature"), QString::fromLatin1(key.sign(payload + ' ').toBase64())}})
            .toJson();
    // The version is the JSON number 11 and not a text. Like the wrong format it is signed by the
    // right key, which takes the case past the signature.
    const QByteArray wrongType = key.signedFeed(payloadOf({QJsonObject{{QStringLiteral("version"), 11}}}));
    struct Case {
        const char* name;
        QByteArray body;
        int code;
        const char* logged;
    };
    // Three kinds of failure are kept apart: a signature that doesn't match is 3001, a missing one
    // 3002, and a body that can't be understood 1002, whether signed or not. The logged text tells
    // apart cases that share a code.
    for (const Case& c : {
             Case{"signed by another key", stranger.signedFeed(payload), 3001, "does not match its payload"},
             Case{"signature of other bytes", otherBytes, 3001, "does not match its payload"},
             Case{"no signature", unsignedFeed, 3002, "not signed"},
             Case{"not JSON", "<html>", 1002, "not a JSON object"},
             Case{"another format", malformed, 1002, "signed but malformed: the payload has format 2, not 1"},
             Case{"a version that is a number", wrongType, 1002, "\"version\" of release 0 is not a text"},
         }) {
        SCOPED_TRACE(c.name);
        driver = ScriptedDriver();
        serveFeed(c.body);
        // Has to exist before the engine is built, so that messages from the whole check are
        // captured. It is new for each case, so a message from the previous one can't satisfy the
        // test.
        log::LogCapture capture;
        makeEngine();
        userCheck();
        // The sequence goes straight from the check to the error: no offer is shown for a feed
        // that failed, even though some of these payloads describe a good 1.1.0.
        EXPECT_EQ(driver.requests, (QStringList{"2", QStringLiteral("8 %1").arg(c.code), "17"}));
        if (*c.logged) {
            EXPECT_TRUE(capture.messages(QStringLiteral("Engine")).join('\n').contains(QLatin1String(c.logged)))
                << capture.messages().join('\n').toStdString();
        }
        EXPECT_FALSE(archiveFetched());
        EXPECT_EQ(current(), currentOf(kRunning));
    }
}

TEST_F(FeedUpdateEngineTest, OnlyAnHttpsFeedOfAtMostOneMebibyteIsFetched) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    FeedUpdateEngine::Services plain = services();
    QUrl http = server.url(QStringLiteral("/feed.json"));
    http.setScheme(QStringLiteral("http"));
    plain.config->feedUrl = http;
    // Built by hand because makeEngine expects start() to succeed, and with an http address it
    // reports an error. The engine stays usable enough to answer a check with that error.
    engine = std::make_unique<FeedUpdateEngine>(std::move(plain));
    ASSERT_TRUE(engine->start());
    EXPECT_EQ(engine->start(), std::nullopt);  // once only
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "8 1002", "17"}));
    // Zero connections show that the address is refused by its scheme before anything is sent, not
    // after a failed exchange.
    EXPECT_EQ(server.connectionCount(), 0);

    // Announced too large, or too large without saying so.
    const QByteArray large = QByteArray(1024 * 1024 + 1, ' ') + key.signedFeed(payloadOf({release(QStringLiteral("1.1.0"))}));
    // The first round gives the true size as the content length. With -1 no length is announced,
    // so the engine has to notice the excess while it reads.
    for (const qint64 announced : {qint64(large.size()), qint64(-1)}) {
        driver = ScriptedDriver();
        HttpsTestServer::Response response;
        response.body = large;
        response.contentLength = announced;
        server.route(QStringLiteral("/feed.json"), response);
        makeEngine();
        userCheck();
        EXPECT_EQ(driver.requests, (QStringList{"2", "8 1002", "17"})) << announced;
        EXPECT_FALSE(archiveFetched());
    }
    // Just under the cap is read.
    driver = ScriptedDriver();
    const QByteArray feed = key.signedFeed(payloadOf({release(QStringLiteral("1.1.0"))}));
    // The padding fills the body to exactly 1024 * 1024 bytes: a feed of 600 bytes would get
    // 1047976 spaces. The offer that follows shows that the limit itself is still accepted.
    serveFeed(QByteArray(1024 * 1024 - feed.size(), ' ') + feed);
    // Ends the session at the offer, so the expected list stays short and no archive is fetched.
    driver.atFound = [](UpdateUserDriver::ChoiceReply& reply) { reply(UpdateChoice::dismiss); };
    makeEngine();
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "17"}));
}

TEST_F(FeedUpdateEngineTest, AnUnreachableFeedOrAMissingKeyFailsTheCheck) {
    server.route(QStringLiteral("/feed.json"), HttpsTestServer::Response{404, "gone", {}, {}, {}, {}, {}});
    makeEngine();
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "8 1002", "17"}));

    // The feed's certificate is not trusted without the CA file.
    driver = ScriptedDriver();
    serveReleases({release(QStringLiteral("1.1.0"))});
    FeedUpdateEngine::Services untrusted = services();
    // The test server's certificate is known through this file alone, so without it the TLS
    // connection fails. The check then ends with the same code as an unreachable feed.
    untrusted.config->caFile.clear();
    makeEngine(std::move(untrusted));
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "8 1002", "17"}));

    driver = ScriptedDriver();
    FeedUpdateEngine::Services keyless = services();
    // This text is not accepted as a public key. start() already reports that, and a later check
    // repeats the error without touching the network.
    keyless.config->publicKey = QStringLiteral("bm90IGEga2V5");
    engine = std::make_unique<FeedUpdateEngine>(std::move(keyless));
    EXPECT_EQ(engine->start()->code, UpdateError::missingSignature);
    // Earlier parts of the test have used the server, so the count is taken now and compared
    // afterwards, not expected to be zero.
    const int connections = server.connectionCount();
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "8 3002", "17"}));
    EXPECT_EQ(server.connectionCount(), connections);
}

TEST_F(FeedUpdateEngineTest, AnArchiveThatFailsADownloadOrInstallStepLeavesCurrentAsItWas) {
    using Response = HttpsTestServer::Response;
    // Each case changes one thing about a good update and names the error code expected. The code
    // tells the step: 2001 for the download, 3001 and 3002 for the signature, 4009 for unpacking
    // and 4001 for putting the version in place.
    struct Case {
        const char* name;
        // Runs after a new archive has been made and before the feed is served. A change to
        // archiveUrl or archiveSignature therefore ends up in the feed, while a change to the
        // server's route leaves the feed describing the good archive.
        std::function<void(FeedUpdateEngineTest&)> arrange;
        int code;
    };
    const QList<Case> cases = {
        {"the server fails", [](FeedUpdateEngineTest& t) { t.server.route(t.archiveUrl.path(), Response{500, "no", {}, {}, {}, {}, {}}); }, 2001},
        {"shorter, and says so",
         [](FeedUpdateEngineTest& t) {
             QFile file(t.archivePath);
             file.open(QIODevice::ReadOnly);
             // The response is complete in itself: it announces and sends 10 bytes fewer than the
             // feed promises. The mismatch is between the server and the feed, not within the
             // transfer.
             t.server.route(t.archiveUrl.path(), Response{200, file.read(t.archiveLength - 10), {}, {}, {}, {}, {}});
         },
         2001},
        {"shorter, ending with the connection",
         [](FeedUpdateEngineTest& t) {
             Response r;
             r.file = t.archivePath;
             // Without an announced length a closed connection looks like a normal end of the
             // body. The length in the feed is then what reveals that half is missing.
             r.contentLength = -1;
             r.closeAfter = t.archiveLength / 2;
             t.server.route(t.archiveUrl.path(), r);
         },
         2001},
        {"longer than announced, without saying so",
         [](FeedUpdateEngineTest& t) {
             QFile file(t.archivePath);
             file.open(QIODevice::ReadOnly);
             Response r;
             // The archive is followed by 200000 more bytes and no length is announced, so the
             // excess shows up just as the data arrives.
             r.body = file.readAll() + QByteArray(200000, 'x');
             r.contentLength = -1;
             t.server.route(t.archiveUrl.path(), r);
         },
         2001},
        {"longer than announced, and says so",
         [](FeedUpdateEngineTest& t) {
             QFile file(t.archivePath);
             file.open(QIODevice::ReadOnly);
             t.server.route(t.archiveUrl.path(), Response{200, file.readAll() + "tail", {}, {}, {}, {}, {}});
         },
         2001},
        {"signed by another key", [](FeedUpdateEngineTest& t) { t.archiveSignature = TestSigningKey().signFile(t.archivePath); }, 3001},
        {"not signed", [](FeedUpdateEngineTest& t) { t.archiveSignature.clear(); }, 3002},
        {"over plain http",
         [](FeedUpdateEngineTest& t) { t.archiveUrl.setScheme(QStringLiteral("http")); },
         2001},
        {"holding a link",
         [](FeedUpdateEngineTest& t) {
             // The archive is otherwise a proper release and is signed by the right key, so it
             // passes the signature check. It is refused for holding a symbolic link.
             QList<test::ArchiveEntry> entries = test::releaseEntries("1.1.0", {}, "#!/bin/sh\n");
             entries.append(test::ArchiveEntry::special("quillet-1.1.0/bin/sh", test::ArchiveEntry::Type::symlink,
                                                        "/bin/sh"));
             t.newArchive(QStringLiteral("1.1.0"), entries);
         },
         4009},
        {"not put in place: current is not a link",
         [](FeedUpdateEngineTest& t) {
             // Replaces the link with a folder that has something in it. The update is downloaded
             // and unpacked, then can't be switched to, which makes this the one case that gets as
             // far as "14".
             QFile::remove(t.root + QStringLiteral("/current"));
             ASSERT_TRUE(QDir().mkpath(t.root + QStringLiteral("/current/kept")));
         },
         4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver = ScriptedDriver();
        // Restores file, address, length, signature and route, since the previous case may have
        // altered some of them.
        newArchive(QStringLiteral("1.1.0"));
        c.arrange(*this);
        const QString before = current();
        serveReleases({release(QStringLiteral("1.1.0"))});
        makeEngine();
        userCheck();
        // Compares the last two entries, because the cases fail at different steps and so have
        // different beginnings.
        EXPECT_EQ(driver.requests.last(2), (QStringList{QStringLiteral("8 %1").arg(c.code), "17"})) << dump();
        // Being ready to install must not be announced for an archive that failed before that
        // point. The 4001 case is exempt, as it fails after the user has agreed to install.
        EXPECT_FALSE(driver.requests.contains(QStringLiteral("14")) && c.code != 4001) << dump();
        EXPECT_EQ(current(), before);
        EXPECT_TRUE(downloadFolders().isEmpty());
        EXPECT_TRUE(started.isEmpty());
        // The 4001 case had already unpacked 1.1.0, so its folder is not checked.
        if (c.code != 4001) EXPECT_EQ(versions(), QStringList{kRunning});
        // The link is removed first and a folder in its place second. In the other order, removing
        // recursively through the link would empty the 1.0.0 folder it points to.
        QFile::remove(root + QStringLiteral("/current"));
        QDir(root + QStringLiteral("/current")).removeRecursively();
        QFile::link(QStringLiteral("versions/") + kRunning, root + QStringLiteral("/current"));
    }
}

TEST_F(FeedUpdateEngineTest, ARestartThatFailsIsReportedWithARetry) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    startSucceeds = false;
    makeEngine();
    engine->checkForUpdates();
    // Waits for this request and not for the end, since the session stays open for a retry after a
    // failed start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.requests.contains(QStringLiteral("15 running")); }, 30000)) << dump();
    // The switch of current comes before the start, so the new version is already in place
    // although the old one is still running.
    EXPECT_EQ(current(), currentOf(QStringLiteral("1.1.0")));
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(driver.ended());
    // The user asks again: the waiting installation comes forward.
    EXPECT_TRUE(engine->canCheckForUpdates());
    engine->checkForUpdates();
    EXPECT_EQ(driver.requests.last(), QStringLiteral("4"));

    driver.retry();
    // Gives queued work a moment to run, so that a quit arriving late would still be noticed by
    // the checks below.
    QTest::qWait(50);
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(quits, 0);
    startSucceeds = true;
    driver.retry();
    waitForEnd();
    // Three attempts: the first one, a retry that failed and the retry that worked. Quitting
    // follows the successful one alone, so the user is never left without a running program.
    EXPECT_EQ(started.size(), 3);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(driver.requests.last(2), (QStringList{"15 terminated", "17"}));
}

TEST_F(FeedUpdateEngineTest, OnlyNewerVersionsAreOfferedAndSkippingHoldsForAutomaticChecks) {
    struct Case {
        const char* name;
        QStringList feed;
        bool user;
        // The version the user chose to skip earlier, written to the preferences before the check.
        // Empty means that the preference is removed.
        QString skipped;
        QStringList expected;
    };
    // "1.0" equals 1.0.0, and 1.0.0-rc.1 comes before it, so neither is news. The order in the
    // feed does not matter: 1.2.0 wins from the middle. A skipped version also hides older ones,
    // so skipping 1.2.0 silences 1.1.0, but not the other way round. A check the user asks for
    // ignores the skipping.
    for (const Case& c : {
             Case{"equal", {"1.0.0", "1.0"}, true, {}, {"2", "7 1", "17"}},
             Case{"older", {"0.9.9", "1.0.0-rc.1"}, true, {}, {"2", "7 1", "17"}},
             Case{"newest of several", {"1.0.1", "1.2.0", "1.1.5"}, true, {}, {"2", "3 1.2.0", "17"}},
             Case{"skipped, automatic", {"1.1.0"}, false, "1.1.0", {"17"}},
             Case{"older than skipped, automatic", {"1.1.0"}, false, "1.2.0", {"17"}},
             Case{"newer than skipped, automatic", {"1.1.0", "1.2.0"}, false, "1.1.0", {"3 1.2.0", "17"}},
             Case{"skipped, user", {"1.1.0"}, true, "1.1.0", {"2", "3 1.1.0", "17"}},
         }) {
        SCOPED_TRACE(c.name);
        driver = ScriptedDriver();
        driver.atFound = [](UpdateUserDriver::ChoiceReply& reply) { reply(UpdateChoice::dismiss); };
        QJsonArray releases;
        for (const QString& v : c.feed) releases.append(release(v));
        serveReleases(releases);
        if (c.skipped.isEmpty()) {
            defaults->remove(QStringLiteral("updatesSkippedVersion"));
        } else {
            defaults->setValue(QStringLiteral("updatesSkippedVersion"), c.skipped);
        }
        // Exactly one day before the fake now, which makes the automatic check due as soon as the
        // engine starts. User checks don't depend on it.
        defaults->setValue(QStringLiteral("updatesLastCheck"), time.now().addDays(-1).toString(Qt::ISODate));
        makeEngine();
        if (c.user) {
            userCheck();
        } else {
            time.runDue();  // the automatic check is due
            waitForEnd();
            EXPECT_TRUE(server.requestedPaths().contains(QStringLiteral("/feed.json")));
        }
        EXPECT_EQ(driver.requests, c.expected);
        // Present just in cases with an offer. It tells the driver whether the user is waiting for
        // an answer, so it must follow the way the check was started.
        if (driver.foundState) EXPECT_EQ(driver.foundState->userInitiated, c.user);
    }
}

TEST_F(FeedUpdateEngineTest, ReleasesThisSystemCannotTakeAreHeldBackWithAReason) {
    struct Case {
        const char* name;
        std::function<QJsonArray(FeedUpdateEngineTest&)> releases;
        QString debian;
        QStringList expected;
    };
    const auto needing = [](FeedUpdateEngineTest& t, const QString& version, const QString& debian) {
        QJsonObject r = t.release(version);
        r.insert(QStringLiteral("minimumDebian"), debian);
        return r;
    };
    // Starts without archives and then adds a good one under another architecture's key, so the
    // key alone decides that it doesn't fit.
    const auto otherMachine = [](FeedUpdateEngineTest& t, const QString& version) {
        QJsonObject r = t.release(version, false);
        r.insert(QStringLiteral("archives"),
                 QJsonObject{{QStringLiteral("arm64"), archiveEntry(t.archiveUrl, t.archiveLength, t.archiveSignature)}});
        return r;
    };
    // The minimum is inclusive, and its parts are compared as numbers: 12.9 is below 12.10,
    // although as text it would sort after it. "trixie/sid" has no number to compare, so the
    // release is offered. When a newer release is held back, an older one that fits is offered in
    // its place. Reason 3 stands for the Debian version, 4 for the processor.
    for (const Case& c : {
             Case{"needs Debian 13", [&](auto& t) { return QJsonArray{needing(t, "1.1.0", "13")}; }, "12.5", {"2", "7 3", "17"}},
             Case{"needs 12.5, has 12.5", [&](auto& t) { return QJsonArray{needing(t, "1.1.0", "12.5")}; }, "12.5", {"2", "3 1.1.0", "17"}},
             Case{"needs 12.10, has 12.9", [&](auto& t) { return QJsonArray{needing(t, "1.1.0", "12.10")}; }, "12.9", {"2", "7 3", "17"}},
             Case{"unknown Debian", [&](auto& t) { return QJsonArray{needing(t, "1.1.0", "13")}; }, "trixie/sid", {"2", "3 1.1.0", "17"}},
             Case{"an older one fits",
                  [&](auto& t) { return QJsonArray{needing(t, "1.2.0", "13"), needing(t, "1.1.0", "12")}; }, "12.5",
                  {"2", "3 1.1.0", "17"}},
             Case{"no archive for this machine", [&](auto& t) { return QJsonArray{otherMachine(t, "1.1.0")}; }, "12.5", {"2", "7 4", "17"}},
         }) {
        SCOPED_TRACE(c.name);
        driver = ScriptedDriver();
        driver.atFound = [](UpdateUserDriver::ChoiceReply& reply) { reply(UpdateChoice::dismiss); };
        writeFile(debianFile, c.debian.toUtf8() + '\n');
        serveReleases(c.releases(*this));
        makeEngine();
        userCheck();
        EXPECT_EQ(driver.requests, c.expected);
        if (driver.notFound) {
            EXPECT_FALSE(driver.notFound->recoverySuggestion.isEmpty());
            EXPECT_EQ(driver.notFound->code, UpdateError::noUpdate);
        }
    }
    // The driver still holds the result of the last case, the one without an archive for this
    // machine, so that is the reason the text explains.
    ASSERT_TRUE(driver.notFound);
    EXPECT_EQ(driver.notFound->recoverySuggestion,
              QStringLiteral("Quillet 1.1.0 isn’t built for this computer’s processor (x86_64). You can keep using this version."));
}

TEST_F(FeedUpdateEngineTest, AnotherKindOfInstallHearsOfUpdatesButDownloadsNothing) {
    serveReleases({release(QStringLiteral("1.1.0"), false)});
    FeedUpdateEngine::Services system = services();
    // The program lies outside root/versions, which is what makes the engine treat it as something
    // other than a user install.
    system.executablePath = test::privateRoot() + QStringLiteral("/build/quillet");
    writeFile(system.executablePath, "#!/bin/sh\n", true);
    makeEngine(std::move(system));
    EXPECT_FALSE(engine->userInstall());
    userCheck();
    // The driver answers "install" by default, yet no "9" follows: an offer that is for
    // information ends there. The release has no archive at all, and in this kind of install that
    // does not keep it from being offered.
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "17"}));
    ASSERT_TRUE(driver.foundItem);
    EXPECT_TRUE(driver.foundItem->informationOnly);
    EXPECT_EQ(server.requestedPaths(), QStringList{"/feed.json"});
    EXPECT_EQ(current(), currentOf(kRunning));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(FeedUpdateEngineTest, AnInformationOnlyReleaseIsOfferedAsSuchToAUserInstall) {
    QJsonObject r = release(QStringLiteral("1.1.0"), false);
    // The flag comes from the feed here, while the install itself could take an update. The offer
    // ends the same way as for another kind of install.
    r.insert(QStringLiteral("informationOnly"), true);
    r.insert(QStringLiteral("critical"), true);
    serveReleases({r});
    makeEngine();
    userCheck();
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "17"}));
    EXPECT_TRUE(driver.foundItem->informationOnly);
    EXPECT_TRUE(driver.foundItem->critical);
    EXPECT_FALSE(archiveFetched());
}

TEST_F(FeedUpdateEngineTest, CancellingMidDownloadRemovesThePartialFile) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    newArchive(QStringLiteral("1.1.0"));
    // Large enough to arrive in several pieces; the server stops half way.
    const QString big = test::privateRoot() + QStringLiteral("/big.tar.gz");
    // The size makes it certain that the archive is not received in a single piece, so the
    // cancellation falls in the middle.
    ASSERT_TRUE(test::writeReleaseArchive(big, QStringLiteral("1.1.0"), "#!/bin/sh\n", 4 * 1024 * 1024));
    archivePath = big;
    // The fields are set by hand to describe the large file, while archiveUrl keeps its path. The
    // route below replaces the small archive at that path.
    archiveLength = QFileInfo(big).size();
    archiveSignature = key.signFile(big);
    HttpsTestServer::Response paused;
    paused.file = big;
    paused.pauseAfter = archiveLength / 2;
    server.route(archiveUrl.path(), paused);
    // Served again because the feed published above still has the length and signature of the
    // small archive.
    serveReleases({release(QStringLiteral("1.1.0"))});
    bool cancelled = false;
    driver.atData = [&](ScriptedDriver& d) {
        // Cancels once a quarter has arrived, well before the server pauses at a half. The flag
        // keeps pieces that come later from cancelling a second time.
        if (cancelled || d.receivedLength < quint64(archiveLength / 4)) return;
        // Makes sure that there is a partial download on disk at this moment; otherwise the empty
        // folder at the end would prove nothing.
        ASSERT_FALSE(QDir(downloads).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        cancelled = true;
        d.cancellation();
    };
    makeEngine();
    userCheck();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "9", "10", "11", "17"}));
    EXPECT_TRUE(downloadFolders().isEmpty());
    EXPECT_EQ(current(), currentOf(kRunning));
    EXPECT_EQ(versions(), QStringList{kRunning});
    // Lets the server finish the response it is holding back.
    server.release();
}

TEST_F(FeedUpdateEngineTest, CancellingTheCheckEndsItWithoutAResult) {
    HttpsTestServer::Response paused;
    paused.body = key.signedFeed(payloadOf({release(QStringLiteral("1.1.0"))}));
    // The feed stops after 10 bytes, which keeps the check running for as long as the test needs.
    paused.pauseAfter = 10;
    server.route(QStringLiteral("/feed.json"), paused);
    makeEngine();
    QSignalSpy dates(engine.get(), &UpdateEngine::lastUpdateCheckDateChanged);
    engine->checkForUpdates();
    EXPECT_FALSE(engine->canCheckForUpdates());
    // Waits until part of the body has been sent, so the cancellation hits a transfer under way
    // and not a check that has yet to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodyBytesSent() > 0; }, 10000));
    driver.cancellation();
    waitForEnd();
    EXPECT_EQ(driver.requests, (QStringList{"2", "17"}));
    // A cancelled check does not count as one: the date stays, and with it the time of the next
    // automatic check.
    EXPECT_EQ(dates.count(), 0);
    EXPECT_TRUE(engine->canCheckForUpdates());
    server.release();
}

TEST_F(FeedUpdateEngineTest, TheChoicesAtAnUpdateFoundAndAtReadyToInstall) {
    using Reply = UpdateUserDriver::ChoiceReply;
    const auto answer = [](UpdateChoice choice) { return [choice](Reply& reply) { reply(choice); }; };
    // An empty function makes the driver skip the call, so the reply is destroyed unused when the
    // request returns. The engine must take that as "later", or the session would never end.
    const std::function<void(Reply&)> drop;  // destroyed without a call
    struct Case {
        const char* name;
        std::function<void(Reply&)> atFound;
        std::function<void(Reply&)> atReady;
        QStringList expected;
        QString skipped;          // recorded afterwards
        // What versions() should give after the session. Its last entry is also the version
        // current should lead to after quitting: 1.1.0 if it was put off, 1.0.0 if nothing is
        // waiting.
        QStringList versionsLeft;  // unpacked
    };
    // Skipping means different things at the two points. At the offer it records 1.1.0 as skipped;
    // at ready it throws the unpacked folder away and records nothing. Putting off at ready keeps
    // the folder for later. Where the offer is not accepted, atReady stays empty because it isn't
    // reached.
    for (const Case& c : {
             Case{"skip at found", answer(UpdateChoice::skip), {}, {"2", "3 1.1.0", "17"}, "1.1.0", {"1.0.0"}},
             Case{"later at found", answer(UpdateChoice::dismiss), {}, {"2", "3 1.1.0", "17"}, {}, {"1.0.0"}},
             Case{"dropped at found", drop, {}, {"2", "3 1.1.0", "17"}, {}, {"1.0.0"}},
             Case{"skip at ready", answer(UpdateChoice::install), answer(UpdateChoice::skip),
                  {"2", "3 1.1.0", "9", "10", "11", "12", "13", "14", "17"}, {}, {"1.0.0"}},
             Case{"later at ready", answer(UpdateChoice::install), answer(UpdateChoice::dismiss),
                  {"2", "3 1.1.0", "9", "10", "11", "12", "13", "14", "17"}, {}, {"1.0.0", "1.1.0"}},
             Case{"dropped at ready", answer(UpdateChoice::install), drop,
                  {"2", "3 1.1.0", "9", "10", "11", "12", "13", "14", "17"}, {}, {"1.0.0", "1.1.0"}},
         }) {
        SCOPED_TRACE(c.name);
        driver = ScriptedDriver();
        driver.atFound = c.atFound;
        driver.atReady = c.atReady;
        defaults->remove(QStringLiteral("updatesSkippedVersion"));
        serveReleases({release(QStringLiteral("1.1.0"))});
        makeEngine();
        userCheck();
        EXPECT_EQ(driver.requests, c.expected);
        EXPECT_EQ(defaults->stringValue(QStringLiteral("updatesSkippedVersion")).value_or(QString()), c.skipped);
        EXPECT_EQ(versions(), c.versionsLeft);
        // Choosing "later" must not switch versions yet; that happens in the call below.
        EXPECT_EQ(current(), currentOf(kRunning));
        // What was put off installs as the program quits, without a restart.
        engine->installPendingUpdateAtQuit();
        EXPECT_EQ(current(), currentOf(c.versionsLeft.last()));
        EXPECT_TRUE(started.isEmpty());
        // Puts the tree back for the next case: the link leads to 1.0.0 again, and the unpacked
        // 1.1.0 is removed so that it doesn't appear in the next list.
        QFile::remove(root + QStringLiteral("/current"));
        QFile::link(QStringLiteral("versions/") + kRunning, root + QStringLiteral("/current"));
        QDir(root + QStringLiteral("/versions/1.1.0")).removeRecursively();
    }
}

TEST_F(FeedUpdateEngineTest, AnUpdatePutOffUntilQuitIsOfferedReadyOnTheNextCheck) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    driver.atReady = [](UpdateUserDriver::ChoiceReply& reply) { reply(UpdateChoice::dismiss); };
    makeEngine();
    userCheck();
    // Taken before the second check, so the comparison below shows that the archive was not
    // fetched again.
    const int archiveRequests = int(server.requestedPaths().count(archiveUrl.path()));

    // A new driver answers "install" again, but the engine stays the same, since it is the one
    // that knows of the waiting update.
    driver = ScriptedDriver();
    userCheck();
    // Offer and installation follow each other directly: with the archive already unpacked there
    // is no download, no unpacking and no second question at ready.
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "15 terminated", "17"}));
    EXPECT_EQ(driver.foundState->stage, UpdateStage::installing);
    EXPECT_EQ(server.requestedPaths().count(archiveUrl.path()), archiveRequests);
    EXPECT_EQ(current(), currentOf(QStringLiteral("1.1.0")));
    EXPECT_EQ(quits, 1);
}

TEST_F(FeedUpdateEngineTest, AskingAgainWhileAnUpdateWaitsBringsItForward) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    // Copies the reply out of the request. As long as the copy exists the question is open,
    // whereas letting the reply go would count as "later".
    driver.atFound = [&](UpdateUserDriver::ChoiceReply& reply) { driver.keptChoice = reply; };
    makeEngine();
    engine->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(driver.keptChoice); }, 30000));
    EXPECT_TRUE(engine->canCheckForUpdates());
    engine->checkForUpdates();
    EXPECT_EQ(driver.requests, (QStringList{"2", "3 1.1.0", "4"}));
    // The second request brings up the open question with "4" and starts no second fetch of the
    // feed.
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/feed.json")), 1);
    driver.keptChoice(UpdateChoice::dismiss);
    waitForEnd();
}

TEST_F(FeedUpdateEngineTest, AutomaticChecksComeDailyFromADayAfterTheFirstStart) {
    serveReleases({release(QStringLiteral("1.0.0"))});
    // Without these three preferences the engine behaves as on its very first start and asks for
    // permission.
    defaults->remove(QStringLiteral("updatesCheckAutomatically"));
    defaults->remove(QStringLiteral("updatesFirstStart"));
    defaults->remove(QStringLiteral("updatesLastCheck"));
    makeEngine();
    EXPECT_EQ(driver.requests, QStringList{"1"});
    QTest::qWait(10);  // the permission's answer arrives on the next turn
    EXPECT_EQ(defaults->boolValue(QStringLiteral("updatesCheckAutomatically")), true);
    EXPECT_EQ(defaults->stringValue(QStringLiteral("updatesFirstStart")), QStringLiteral("2026-03-02T10:00:00Z"));
    EXPECT_EQ(engine->lastUpdateCheckDate(), std::nullopt);

    // One minute short of a day after the first start, which is what counts while there is no
    // earlier check.
    time.advance(23h + 59min);
    QTest::qWait(10);
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    QSignalSpy dates(engine.get(), &UpdateEngine::lastUpdateCheckDateChanged);
    time.advance(1min);
    waitForEnd();
    EXPECT_EQ(server.requestedPaths(), QStringList{"/feed.json"});
    EXPECT_EQ(driver.requests, (QStringList{"1", "17"}));  // nothing to say about an automatic check without news
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(engine->lastUpdateCheckDate(), QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC));

    time.advance(24h);
    // waitForEnd would return at once here, because the last request is still the "17" of the
    // first check.
    waitForEnds(2);
    EXPECT_EQ(server.requestedPaths().size(), 2);

    // Turned off: no more checks.
    engine->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(engine->automaticallyChecksForUpdates());
    // Three days would bring three more checks if the timer were still active; the count stays at
    // 2.
    time.advance(72h);
    QTest::qWait(50);
    EXPECT_EQ(server.requestedPaths().size(), 2);
    // Asked again at the next start only while the answer is missing.
    driver = ScriptedDriver();
    // The stored answer is now "no". That still is an answer, so the new engine does not ask
    // again.
    makeEngine();
    EXPECT_TRUE(driver.requests.isEmpty());
}

TEST_F(FeedUpdateEngineTest, TheLastCheckDateFollowsThePreference) {
    makeEngine();
    QSignalSpy dates(engine.get(), &UpdateEngine::lastUpdateCheckDateChanged);
    EXPECT_EQ(engine->lastUpdateCheckDate(), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    // Written past the engine, straight into the preferences, so the engine has to watch them and
    // not rely on its own checks alone.
    defaults->setValue(QStringLiteral("updatesLastCheck"), QStringLiteral("2026-03-04T08:30:00Z"));
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(engine->lastUpdateCheckDate(), QDateTime(QDate(2026, 3, 4), QTime(8, 30), Qt::UTC));
    // The same date written once more is not a change, so the count stays at 1.
    defaults->setValue(QStringLiteral("updatesLastCheck"), QStringLiteral("2026-03-04T08:30:00Z"));
    EXPECT_EQ(dates.count(), 1);
    defaults->remove(QStringLiteral("updatesLastCheck"));
    EXPECT_EQ(dates.count(), 2);
    EXPECT_EQ(engine->lastUpdateCheckDate(), std::nullopt);
}

TEST_F(FeedUpdateEngineTest, CanCheckIsFalseWhileBusyAndSaysWhenItChanges) {
    serveReleases({release(QStringLiteral("1.1.0"))});
    // Built by hand to look at the state before start(), which makeEngine would already have
    // called.
    engine = std::make_unique<FeedUpdateEngine>(services());
    EXPECT_FALSE(engine->canCheckForUpdates());  // not started
    QSignalSpy changes(engine.get(), &UpdateEngine::canCheckForUpdatesChanged);
    engine->start();
    EXPECT_TRUE(engine->canCheckForUpdates());
    QList<bool> seen;
    // Connected after start(), so seen holds just the changes of the session. The spy above was
    // connected before it and counts one more.
    QObject::connect(engine.get(), &UpdateEngine::canCheckForUpdatesChanged, engine.get(),
            [&] { seen.append(engine->canCheckForUpdates()); });
    driver.atData = [&](ScriptedDriver&) { EXPECT_FALSE(engine->canCheckForUpdates()); };
    driver.atReady = [&](UpdateUserDriver::ChoiceReply& reply) {
        EXPECT_TRUE(engine->canCheckForUpdates());
        reply(UpdateChoice::dismiss);
    };
    userCheck();
    // Checking, the offer, downloading, ready (and so at the end).
    EXPECT_EQ(seen, (QList<bool>{false, true, false, true}));
    // One change from start() and the four in seen. A signal without a change of value would raise
    // this number.
    EXPECT_EQ(changes.count(), 5);
    EXPECT_TRUE(engine->canCheckForUpdates());
}

TEST_F(FeedUpdateEngineTest, WithChecksOffNothingIsAskedOrFetched) {
    FeedUpdateEngine::Services off = services();
    // An empty address turns checking off. Unlike an http address this is no error: makeEngine
    // expects start() to succeed.
    off.config->feedUrl = QUrl();
    // A missing answer would normally lead to the permission request, so the empty list below
    // shows that the question is left out too.
    defaults->remove(QStringLiteral("updatesCheckAutomatically"));
    makeEngine(std::move(off));
    EXPECT_FALSE(engine->canCheckForUpdates());
    engine->checkForUpdates();
    time.advance(72h);
    QTest::qWait(20);
    EXPECT_TRUE(driver.requests.isEmpty());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(FeedUpdateEngineTest, LeftoversOfEarlierRunsAreSweptAtStart) {
    // An older version that current doesn't point to and that isn't running, together with an
    // abandoned partial download.
    writeVersion(QStringLiteral("0.9.0"));
    QDir().mkpath(downloads + QStringLiteral("/download-abc123"));
    writeFile(downloads + QStringLiteral("/download-abc123/update.archive"), "partial");
    // No check is needed for the sweep; start() does it before returning. The folder of the
    // running version has to survive it.
    makeEngine();
    EXPECT_EQ(versions(), QStringList{kRunning});
    EXPECT_TRUE(downloadFolders().isEmpty());
}

}  // namespace
}  // namespace quillet::updates
