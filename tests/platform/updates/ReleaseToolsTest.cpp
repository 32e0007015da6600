// The release tools run as a release manager runs them: the signer, its
// shell wrappers, the archive packer and the user install of the build.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <sys/stat.h>

#include "TestTree.h"
#include "platform/app/AppInfo.h"
#include "platform/updates/UpdateArchive.h"
#include "platform/updates/UpdateSignature.h"
#include "platform/updates/UserInstall.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/ExecLine.h"
#include "support/TestEnvironment.h"

namespace quillet::updates {
namespace {

// Runs the signer and the scripts as child processes, then checks what they print and leave on
// disk with the library code of the updates and workspace folders, so both sides have to agree on
// every format. All processes go through run(), which hands back the exit code and both output
// streams. The signing tests share one key path, and a key has to be made there before anything
// can be signed. The install tests work on the data home and home directory of the test
// environment, which the child process inherits.
const QString kBuild = QStringLiteral(QUILLET_BINARY_DIR);
const QString kSource = QStringLiteral(QUILLET_SOURCE_DIR);
// Has to stay below kBuild, since constants in one file are initialised from top to bottom.
const QString kSigner = kBuild + QStringLiteral("/quillet-update-signer");

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Arguments go to the program as a list without a shell, so paths with spaces stay whole. Entries
// of extraEnvironment have the form NAME=value and are laid over the inherited environment.
ToolRun run(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment) {
        // Only the first equals sign separates: "A=b=c" sets A to "b=c".
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(quillet::test::privateRoot());
    process.start(program, arguments);
    // A program that can't be started fails here too, as does one that runs longer than two
    // minutes. EXPECT is used because ASSERT can't appear in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ToolRun result;
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Gives empty bytes for a file that can't be opened, so a comparison with non-empty content also
// proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) { test::writeFileAt(path, data); }

// Gives an empty string for anything that isn't a symbolic link, so comparing the result with a
// path also checks that a link is there.
QString linkTarget(const QString& path) { return QFileInfo(path).isSymLink() ? QFile::symLinkTarget(path) : QString(); }

class ReleaseToolsTest : public testing::Test {
protected:
    QString secret = quillet::test::privateRoot() + "/keys/update.secret";

    // Makes the secret key file and returns the public key, which the signer prints as base64 on
    // its standard output. The folder is created first, and the trailing line break is cut off.
    QString keygen() {
        QDir().mkpath(QFileInfo(secret).absolutePath());
        const ToolRun made = run(kSigner, {"keygen", secret});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return QString::fromLatin1(made.out.trimmed());
    }
};

TEST_F(ReleaseToolsTest, TheSignersKeysAndSignaturesAreTheOnesTheProgramChecks) {
    const QString publicText = keygen();
    const std::optional<UpdatePublicKey> key = UpdatePublicKey::fromBase64(publicText);
    ASSERT_TRUE(key) << publicText.toStdString();

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
    // The mask drops the file type bits that stat puts into the same field. What is left must
    // allow reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // By default Qt skips characters that aren't base64; this option turns them into an error. The
    // final line break would count as one, hence trimmed().
    const auto secretBytes = QByteArray::fromBase64Encoding(readAll(secret).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(secretBytes);
    EXPECT_EQ(secretBytes.decoded.size(), 64);
    // The secret file holds 64 bytes, and the last 32 of them are the public key.
    EXPECT_EQ(secretBytes.decoded.right(32), key->bytes());

    // A key is never overwritten.
    const QByteArray before = readAll(secret);
    EXPECT_NE(run(kSigner, {"keygen", secret}).exitCode, 0);
    EXPECT_EQ(readAll(secret), before);
    EXPECT_EQ(run(kSigner, {"public", secret}).out.trimmed(), publicText.toLatin1());

    // A file of several chunks.
    QByteArray data;
    // The loop ends on size, not on a line count, so the data is at least 200000 bytes long and
    // index 100000 below is within it.
    for (int i = 0; data.size() < 200000; ++i) data += "line " + QByteArray::number(i) + "\n";
    const QString file = quillet::test::privateRoot() + "/release.tar.gz";
    writeAll(file, data);
    const ToolRun signedFile = run(kSigner, {"sign", secret, file});
    ASSERT_EQ(signedFile.exitCode, 0) << signedFile.err.toStdString();
    const std::optional<QByteArray> signature = decodeSignature(QString::fromLatin1(signedFile.out.trimmed()));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(verifyFileSignature(file, *signature, *key));
    EXPECT_TRUE(verifySignature(data, *signature, *key));
    // The generated lines hold only lowercase letters, digits, spaces and line breaks, so writing
    // a capital X is sure to change the byte.
    data[100000] = 'X';
    EXPECT_FALSE(verifySignature(data, *signature, *key));

    // The feed: the payload's own bytes, signed.
    const QByteArray payload = "{\"format\": 1,\n \"releases\": []}\n";
    const QString payloadFile = quillet::test::privateRoot() + "/payload.json";
    writeAll(payloadFile, payload);
    const ToolRun feed = run(kSigner, {"feed", secret, payloadFile});
    ASSERT_EQ(feed.exitCode, 0) << feed.err.toStdString();
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(feed.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << feed.out.toStdString();
    // QJsonObject returns its keys sorted, so this doesn't depend on their order in the output.
    // Comparing the whole list also rules out further members.
    EXPECT_EQ(document.keys(), (QStringList{"payload", "signature"}));
    EXPECT_EQ(QByteArray::fromBase64(document.value("payload").toString().toLatin1()), payload);
    const auto feedSignature = decodeSignature(document.value("signature").toString());
    ASSERT_TRUE(feedSignature);
    EXPECT_TRUE(verifySignature(payload, *feedSignature, *key));
    // Trimming removes just the final line break. The JSON means the same, but the signature
    // covers bytes, so it must no longer match.
    EXPECT_FALSE(verifySignature(payload.trimmed(), *feedSignature, *key));
}

TEST_F(ReleaseToolsTest, TheSignerRefusesDamagedKeysAndMissingFiles) {
    keygen();
    const QString file = quillet::test::privateRoot() + "/file";
    writeAll(file, "data");
    QByteArray secretBytes = QByteArray::fromBase64(readAll(secret));
    // Index 40 lies in the public half, which starts at 32. The length stays 64 and the base64
    // stays valid, so only checking one half against the other can reveal the damage.
    secretBytes[40] = char(secretBytes[40] ^ 1);  // the public half no longer matches
    const QString damaged = quillet::test::privateRoot() + "/keys/damaged.secret";
    writeAll(damaged, secretBytes.toBase64());
    const QString shortKey = quillet::test::privateRoot() + "/keys/short.secret";
    // The first 32 bytes don't include the changed one, so the length is all that is wrong here.
    writeAll(shortKey, secretBytes.left(32).toBase64());
    const QString text = quillet::test::privateRoot() + "/keys/text.secret";
    writeAll(text, "not a key at all");

    for (const QString& key : {damaged, shortKey, text, secret + ".missing"}) {
        SCOPED_TRACE(key.toStdString());
        const ToolRun result = run(kSigner, {"sign", key, file});
        EXPECT_NE(result.exitCode, 0);
        // A caller that captures standard output must not get anything it could take for a
        // signature.
        EXPECT_TRUE(result.out.isEmpty());
    }
    EXPECT_NE(run(kSigner, {"sign", secret, file + ".missing"}).exitCode, 0);
    EXPECT_NE(run(kSigner, {"feed", secret, file + ".missing"}).exitCode, 0);
    EXPECT_EQ(run(kSigner, {"unknown", secret}).exitCode, 2);
}

TEST_F(ReleaseToolsTest, TheWrappersSignReleasesWithAKeyOutsideTheRepository) {
    // The wrappers are pointed to the signer of this build through this variable.
    const QStringList environment = {"QUILLET_UPDATE_SIGNER=" + kSigner};
    QDir().mkpath(QFileInfo(secret).absolutePath());
    const ToolRun made = run(kSource + "/scripts/make-update-key", {secret}, environment);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto key = UpdatePublicKey::fromBase64(QString::fromLatin1(made.out.trimmed()));
    ASSERT_TRUE(key);

    const QString archive = quillet::test::privateRoot() + "/quillet-1.1.0.tar.gz";
    writeAll(archive, QByteArray(100000, 'a'));
    const ToolRun signedArchive = run(kSource + "/scripts/sign-release", {"archive", secret, archive}, environment);
    ASSERT_EQ(signedArchive.exitCode, 0) << signedArchive.err.toStdString();
    // The script prints the members without the braces around them, so the braces are added here
    // to parse them.
    const QJsonObject members = QJsonDocument::fromJson("{" + signedArchive.out + "}").object();
    EXPECT_EQ(members.value("length").toInteger(), 100000);
    const auto signature = decodeSignature(members.value("signature").toString());
    ASSERT_TRUE(signature) << signedArchive.out.toStdString();
    EXPECT_TRUE(verifyFileSignature(archive, *signature, *key));

    const QString payload = quillet::test::privateRoot() + "/payload.json";
    writeAll(payload, "{\"format\": 1, \"releases\": []}");
    const ToolRun feed = run(kSource + "/scripts/sign-release", {"feed", secret, payload}, environment);
    ASSERT_EQ(feed.exitCode, 0) << feed.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(feed.out).object();
    EXPECT_TRUE(verifySignature(readAll(payload), *decodeSignature(document.value("signature").toString()), *key));

    // Inside the repository, nothing is made or read.
    const QString inside = kSource + "/scripts/test-key.secret";
    EXPECT_EQ(run(kSource + "/scripts/make-update-key", {inside}, environment).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_EQ(run(kSource + "/scripts/sign-release", {"archive", inside, archive}, environment).exitCode, 1);
}

TEST_F(ReleaseToolsTest, TheReleaseArchiveIsOneTheExtractorAccepts) {
    const QString built = quillet::test::privateRoot() + "/built";
    // Only the program goes into the folder, with mode 0700. The VERSION file and the mode 0755
    // expected below must therefore come from packing and extracting.
    test::writeFileAt(built + "/bin/quillet", "#!/bin/sh\necho new\n", 0700);
    const QString archive = quillet::test::privateRoot() + "/quillet-2.0.0.tar.gz";
    const ToolRun packed = run(kSource + "/scripts/make-release-archive", {"2.0.0", built, archive});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();

    const QString versions = quillet::test::privateRoot() + "/app/versions";
    QDir().mkpath(versions);
    const ArchiveResult result = extractUpdateArchive(archive, versions, "2.0.0");
    // The text after the assertion is evaluated only when it fails, so failure is never
    // dereferenced while empty.
    ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
    EXPECT_EQ(readAll(versions + "/2.0.0/bin/quillet"), "#!/bin/sh\necho new\n");
    EXPECT_EQ(readAll(versions + "/2.0.0/VERSION"), "2.0.0\n");
    struct stat program {};
    ASSERT_EQ(::stat(QFile::encodeName(versions + "/2.0.0/bin/quillet").constData(), &program), 0);
    // The wider mask 07777 also covers the setuid, setgid and sticky bits, which must be clear.
    EXPECT_EQ(program.st_mode & 07777, 0755u);
    // The folder bin and the two files checked above make three entries, so anything extra in the
    // archive would show.
    EXPECT_EQ(test::treePicture(versions + "/2.0.0").size(), 3);

    // The version of a build folder must be the one it built.
    const ToolRun mismatch = run(kSource + "/scripts/make-release-archive", {"9.9.9", kBuild, archive + ".other"});
    EXPECT_EQ(mismatch.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(archive + ".other"));
    // The version becomes a folder name under versions, so one that contains a path is refused.
    EXPECT_EQ(run(kSource + "/scripts/make-release-archive", {"../2", built, archive + ".bad"}).exitCode, 1);
}

// The paths are worked out when the fixture is built, so XDG_DATA_HOME must be set by then. The
// script inherits the same environment and is expected to install to these places.
class UserInstallScriptTest : public testing::Test {
protected:
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    QString root = data + "/quillet/app";
    QString command = quillet::test::homeDir() + "/.local/bin/quillet";
    QString version = AppInfo::shortVersion();
    QString identifier = AppInfo::bundleIdentifier();

    ToolRun install() { return run(kSource + "/scripts/install-user", {kBuild}); }
};

TEST_F(UserInstallScriptTest, TheBuildIsInstalledAsAnInstallThatUpdatesItself) {
    const ToolRun first = install();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    EXPECT_EQ(linkTarget(root + "/current"), root + "/versions/" + version);
    EXPECT_EQ(readAll(root + "/versions/" + version + "/VERSION"), version.toUtf8() + "\n");
    EXPECT_EQ(readAll(root + "/versions/" + version + "/bin/quillet"), readAll(kBuild + "/quillet"));
    // Hidden entries are listed too, so a temporary folder left beside the version would fail the
    // comparison.
    EXPECT_EQ(QDir(root + "/versions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{version});

    // The program knows itself as that install, and so does its login item.
    EXPECT_EQ(linkTarget(command), root + "/current/bin/quillet");
    const auto found = UserInstall::forExecutable(command);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->runningVersion(), version);
    EXPECT_EQ(found->currentVersion(), version);

    const auto entry = workspace::DesktopEntry::load(data + "/applications/" + identifier + ".desktop",
                                                     identifier + ".desktop");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isApplication);
    EXPECT_EQ(entry->name, "Quillet");
    EXPECT_EQ(entry->icon, identifier);
    // The menu entry also starts the program through current, so it stays valid when the version
    // changes.
    EXPECT_EQ(workspace::ExecLine::argumentsFor(*entry, std::nullopt), QStringList{root + "/current/bin/quillet"});

    for (int side : {16, 32, 48, 128, 256}) {
        SCOPED_TRACE(side);
        // The marker %2 occurs twice and one arg() call fills both, so 48 gives the folder 48x48.
        QImageReader icon(QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png").arg(data).arg(side).arg(identifier));
        // A missing or unreadable icon gives an invalid size, so this checks that the file exists
        // as well as its dimensions.
        EXPECT_EQ(icon.size(), QSize(side, side));
    }

    // Again, as after a rebuild: the version folder is replaced in place.
    const ToolRun second = install();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(QDir(root + "/versions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{version});
    // This time the install is built from its root and version, without going through the command
    // link.
    EXPECT_EQ(UserInstall(root, version).currentVersion(), version);
}

TEST_F(UserInstallScriptTest, AProgramOfTheUsersOwnIsNotReplaced) {
    test::writeFileAt(command, "#!/bin/sh\n# the user's own\n", 0755);
    const ToolRun result = install();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readAll(command), "#!/bin/sh\n# the user's own\n");
    // The refusal must leave no half-finished install behind: besides the untouched command, the
    // app folder must not exist.
    EXPECT_FALSE(QFileInfo::exists(root));
}

}  // namespace
}  // namespace quillet::updates
