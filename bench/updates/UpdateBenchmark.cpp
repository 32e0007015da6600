// Taking a 100 MB update the way the program does: the feed and the archive
// from an https server on 127.0.0.1 (in this process, streaming from disk),
// the archive written to disk as it arrives, its signature checked, then
// unpacked into a user install and switched to. The figure that matters is
// peak_rise_MB: how far the peak resident memory rises above what the
// process held before (the target is under 16 MB). The archive's contents do
// not compress, so the download is as large as the update.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/updates/FeedUpdateEngine.h"
#include "support/TestEnvironment.h"
#include "support/updates/HttpsTestServer.h"
#include "support/updates/TestSigningKey.h"
#include "support/updates/TestUpdateArchive.h"

using namespace quillet;
using namespace quillet::updates;

namespace {

constexpr qint64 kFillerBytes = 100LL * 1024 * 1024;

// A driver that installs whatever it is offered and notes the end.
class InstallingDriver : public UpdateUserDriver {
public:
    // Set by the dismissal alone, whether or not the update succeeded, so the wait in the
    // benchmark has to check installed as well.
    bool ended = false;
    bool installed = false;
    // Code of the latest failure or of a check that found nothing; 0 when neither was reported.
    int error = 0;
    void showUpdatePermissionRequest(PermissionReply reply) override { reply({false, false}); }
    void showUserInitiatedUpdateCheck(Callback) override {}
    // Replies at once, as does the ready-to-install step, so no time spent on a user's choice
    // enters the measurement.
    void showUpdateFound(const UpdateItem&, const UpdateState&, ChoiceReply reply) override { reply(UpdateChoice::install); }
    void showUpdateInFocus() override {}
    void showUpdateReleaseNotes(const QByteArray&) override {}
    void showUpdateReleaseNotesFailedToDownload(const UpdateError&) override {}
    void showUpdateNotFound(const UpdateError& e, Callback acknowledgement) override {
        error = e.code;
        acknowledgement();
    }
    void showUpdaterError(const UpdateError& e, Callback acknowledgement) override {
        error = e.code;
        acknowledgement();
    }
    void showDownloadInitiated(Callback) override {}
    void showDownloadDidReceiveExpectedContentLength(quint64) override {}
    void showDownloadDidReceiveData(quint64) override {}
    void showDownloadDidStartExtractingUpdate() override {}
    void showExtractionReceivedProgress(double) override {}
    void showReadyToInstallAndRelaunch(ChoiceReply reply) override { reply(UpdateChoice::install); }
    // Takes the engine's flag as it comes, so a call with false leaves the run counted as not
    // installed.
    void showInstallingUpdate(bool terminated, Callback) override { installed = terminated; }
    void showUpdateInstalledAndRelaunched(bool, Callback acknowledgement) override { acknowledgement(); }
    void dismissUpdateInstallation() override { ended = true; }
};

// kB from a line of /proc/self/status.
qint64 statusKilobytes(const char* field) {
    // Returns 0 both when the file cannot be opened and when no line starts with the field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The field includes its colon. A line holding VmHWM:, blanks and 51200 kB is cut to 51200
        // kB, and its first word gives 51200.
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Lowers the peak to what is resident now, so the next peak is this run's.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // QFile buffers the write, so it reaches the kernel when the file is closed on leaving this
    // function, before the caller reads the figures. A failure is not reported here; the caller
    // notices it by comparing the peak with the resident size.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The archive, keys, server and feed are prepared once, before the loop; each iteration then
// installs the same update afresh with a new driver and engine.
void BM_DownloadVerifyExtract(benchmark::State& state) {
    test::resetPrivateEnvironment();
    const QString base = test::privateRoot();
    const QString root = base + QStringLiteral("/app");
    // A minimal install of version 1.0.0: numbered folders under versions, with a current link
    // beside them that the loop creates.
    writeFile(root + QStringLiteral("/versions/1.0.0/bin/quillet"), "#!/bin/sh\n");
    writeFile(root + QStringLiteral("/versions/1.0.0/VERSION"), "1.0.0\n");

    test::TestSigningKey key;
    const QString archive = base + QStringLiteral("/quillet-2.0.0.tar.gz");
    if (!test::writeReleaseArchive(archive, QStringLiteral("2.0.0"), "#!/bin/sh\n", kFillerBytes)) {
        state.SkipWithError("the archive cannot be written");
        return;
    }
    const qint64 length = QFileInfo(archive).size();
    test::HttpsTestServer server;
    if (!server.isListening()) {
        state.SkipWithError(server.error().toStdString().c_str());
        return;
    }
    test::HttpsTestServer::Response archiveResponse;
    // Given as a file rather than a body, so the process whose memory is being measured does not
    // hold the whole archive.
    archiveResponse.file = archive;
    server.route(QStringLiteral("/quillet-2.0.0.tar.gz"), archiveResponse);
    // The architecture key has to match the one given to the engine below, and length and
    // signature are taken from the finished archive, so it must not change after this point.
    const QJsonObject release{
        {QStringLiteral("version"), QStringLiteral("2.0.0")},
        {QStringLiteral("archives"),
         QJsonObject{{QStringLiteral("x86_64"),
                      QJsonObject{{QStringLiteral("url"), server.url(QStringLiteral("/quillet-2.0.0.tar.gz")).toString()},
                                  {QStringLiteral("length"), length},
                                  {QStringLiteral("signature"), QString::fromLatin1(key.signFile(archive).toBase64())}}}}}};
    const QByteArray payload =
        QJsonDocument(QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("releases"), QJsonArray{release}}})
            .toJson(QJsonDocument::Compact);
    test::HttpsTestServer::Response feed;
    // The signature covers these exact bytes, so the payload is serialised once and not rebuilt
    // afterwards.
    feed.body = key.signedFeed(payload);
    server.route(QStringLiteral("/feed.json"), feed);

    Defaults defaults(test::configHome() + QStringLiteral("/quillet/preferences.json"));
    // Switched off before any engine exists, so that the check requested in the timed part is the
    // one being measured.
    defaults.setValue(QStringLiteral("updatesCheckAutomatically"), false);
    FakeTime time(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
    double worstRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the install back to 1.0.0, as the previous iteration switched it to 2.0.0. The old
        // link goes first because QFile::link does not replace an existing file; the new target is
        // relative to the install root.
        QFile::remove(root + QStringLiteral("/current"));
        QFile::link(QStringLiteral("versions/1.0.0"), root + QStringLiteral("/current"));
        QDir(root + QStringLiteral("/versions/2.0.0")).removeRecursively();
        // Declared before the engine, so it is destroyed after it and outlives any use the engine
        // makes of it.
        InstallingDriver driver;
        // The last two callbacks stand in for the relaunch: one reports success without starting
        // anything, the other does nothing, so this process survives to take the measurement.
        FeedUpdateEngine engine(FeedUpdateEngine::Services{
            .driver = driver,
            .defaults = defaults,
            .scheduler = time,
            .config = UpdateConfig{server.url(QStringLiteral("/feed.json")), key.publicKeyBase64(),
                                   test::HttpsTestServer::certificateFile()},
            .runningVersion = QStringLiteral("1.0.0"),
            .executablePath = root + QStringLiteral("/versions/1.0.0/bin/quillet"),
            .installRoot = root,
            .architecture = QStringLiteral("x86_64"),
            .downloadsFolder = base + QStringLiteral("/cache/quillet/updates"),
            .startProgram = [](const QString&, const QStringList&) { return true; },
            .quitApplication = [] {},
        });
        // Start-up work and its queued events are finished before the peak is reset, so their
        // memory belongs to the baseline. The reset must in turn come before the baseline is read
        // and compared.
        engine.start();
        QCoreApplication::processEvents();
        resetPeak();
        const qint64 before = statusKilobytes("VmRSS:");
        // Without a reset the peak of making the archive would hide this run's.
        if (statusKilobytes("VmHWM:") > before + 1024) {
            state.SkipWithError("the peak resident memory cannot be reset (/proc/self/clear_refs)");
            return;
        }
        state.ResumeTiming();

        engine.checkForUpdates();
        // qWaitFor keeps the event loop running, which lets server and engine work within this one
        // process. It gives up after 600000 ms, ten minutes; error 0 in the message then means
        // that no code was reported.
        if (!QTest::qWaitFor([&] { return driver.ended; }, 600000) || !driver.installed) {
            state.SkipWithError(("the update did not install, error " + std::to_string(driver.error)).c_str());
            return;
        }

        state.PauseTiming();
        // The kernel keeps the peak until the next reset, so reading it after the run still
        // catches a short spike. From 50000 kB before to a peak of 62288 kB is a rise of 12.0; the
        // largest of all iterations is kept, not the mean.
        worstRise = std::max(worstRise, double(statusKilobytes("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(length) / (1024.0 * 1024.0);
    state.counters["peak_rise_MB"] = worstRise;
    state.SetBytesProcessed(state.iterations() * length);
}

// Real time is used because much of the work is waiting on sockets and disk, which CPU time would
// leave out.
BENCHMARK(BM_DownloadVerifyExtract)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The application object has to exist before the benchmark runs, since the engine, the server
    // and the wait rely on Qt's event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
