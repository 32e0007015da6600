/*
 * Exercises the per-user install on a real folder tree: programs live in
 * versions/<name>/bin/quillet, and a relative link named `current` selects one of them. The tests
 * lay out versions, links and leftovers, call UserInstall, and then compare folder listings, link
 * targets or a picture of the whole tree. The disk carries the state between calls, since
 * install() builds a new object each time. Many cases plant links, because what a link leads to
 * must neither be taken for part of the install nor be deleted with it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "TestTree.h"
#include "platform/updates/UserInstall.h"
#include "support/TestEnvironment.h"

namespace quillet::updates {
namespace {

// Reads the link's own text without resolving it, which is how a relative target can be told from
// an absolute one. readlink adds no terminating zero, so the returned length bounds the text.
// Anything that is not a link gives an empty string.
QString linkTarget(const QString& path) {
    char target[512];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

// A failed ASSERT here leaves only this helper; the calling test goes on.
void makeLink(const QString& target, const QString& path) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0) << path.toStdString();
}

// Hidden shows names such as .incoming-abc123, and System shows links whose target is missing;
// without them leftovers could go unnoticed. Sorting by name lets callers compare with a fixed
// list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class UserInstallTest : public testing::Test {
protected:
    // Has to equal the standard root under the test's data home, because forExecutable is mostly
    // called without a root.
    UserInstallTest() : root(quillet::test::privateRoot() + "/data/quillet/app") {}

    // Accepts names that are not valid versions, such as ".hidden", so that tests can plant them.
    // A mode of 0644 makes a program that cannot be run.
    void addVersion(const QString& version, int programMode = 0755) const {
        test::writeFileAt(root + "/versions/" + version + "/bin/quillet", "program " + version.toUtf8(), programMode);
        test::writeFileAt(root + "/versions/" + version + "/VERSION", version.toUtf8() + "\n");
    }
    UserInstall install(const QString& running = "1.0.0") const { return UserInstall(root, running); }

    QString root;
};

TEST_F(UserInstallTest, TheStandardRootFollowsTheDataHome) {
    // These two checks need the data home of the test environment, so they come before the loop
    // overwrites the variable for the process.
    EXPECT_EQ(UserInstall::standardRoot(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + "/quillet/app");
    EXPECT_EQ(UserInstall::standardRoot(), root);
    // An empty or relative value counts as unset, and the default under the home folder applies.
    for (const char* value : {"", "relative/data"}) {
        qputenv("XDG_DATA_HOME", value);
        EXPECT_EQ(UserInstall::standardRoot(), QDir::homePath() + "/.local/share/quillet/app") << value;
    }
}

TEST_F(UserInstallTest, VersionNamesAreSafeFolderNames) {
    for (const char* good : {"1.0.0", "2.0.0-beta.1", "1.4+build7", "0.1.0~rc1", "10_2", "v3"}) {
        EXPECT_TRUE(UserInstall::isVersionName(good)) << good;
    }
    // The first character is held to a stricter rule than the rest: "~1" and "-1" fail, while
    // "0.1.0~rc1" and "2.0.0-beta.1" pass. Slashes, blanks, line ends and non-ASCII letters fail
    // anywhere.
    for (const char* bad : {"", ".", "..", ".incoming-abc", "-1", "1/2", "../1", "1 0", "1\n", "1.0é", "~1"}) {
        EXPECT_FALSE(UserInstall::isVersionName(bad)) << bad;
    }
    EXPECT_TRUE(UserInstall::isVersionName(QString(64, 'a')));
    EXPECT_FALSE(UserInstall::isVersionName(QString(65, 'a')));
}

TEST_F(UserInstallTest, AProgramBelongsToTheInstallOnlyFromAVersionFolder) {
    addVersion("1.0.0");
    addVersion(".hidden");
    test::writeFileAt(root + "/versions/1.0.0/bin/other", "x", 0755);
    test::writeFileAt(root + "/versions/1.0.0/quillet", "x", 0755);
    test::writeFileAt(root + "/quillet", "x", 0755);
    const QString elsewhere = quillet::test::privateRoot() + "/elsewhere";
    test::writeFileAt(elsewhere + "/versions/1.0.0/bin/quillet", "x", 0755);
    makeLink("versions/1.0.0", root + "/current");
    makeLink(root + "/versions/1.0.0/bin/quillet", quillet::test::homeDir() + "/quillet-link");
    // It sits in the right bin folder but resolves to a program elsewhere, so the resolved path
    // has to decide.
    makeLink(elsewhere + "/versions/1.0.0/bin/quillet", root + "/versions/1.0.0/bin/borrowed");

    // No version means that the path must not be recognised as part of the install.
    struct Case {
        QString path;
        std::optional<QString> version;
    };
    const QList<Case> cases = {
        {root + "/versions/1.0.0/bin/quillet", "1.0.0"},
        {root + "/current/bin/quillet", "1.0.0"},                 // through `current`
        {quillet::test::homeDir() + "/quillet-link", "1.0.0"},   // through a link of the user's
        {root + "/versions/1.0.0/bin/../bin/quillet", "1.0.0"},
        {root + "/versions/1.0.0/bin/other", std::nullopt},
        {root + "/versions/1.0.0/quillet", std::nullopt},
        {root + "/quillet", std::nullopt},
        {root + "/versions/.hidden/bin/quillet", std::nullopt},
        {root + "/versions/1.0.0/bin/borrowed", std::nullopt},   // a link out of the install
        {elsewhere + "/versions/1.0.0/bin/quillet", std::nullopt},
        {root + "/versions/2.0.0/bin/quillet", std::nullopt},    // missing
        {"/usr/bin/quillet", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<UserInstall> found = UserInstall::forExecutable(c.path);
        ASSERT_EQ(found.has_value(), c.version.has_value());
        // The ASSERT above has shown that both sides agree, so nothing found is the expected
        // outcome here.
        if (!found) continue;
        EXPECT_EQ(found->runningVersion(), *c.version);
        EXPECT_EQ(found->root(), root);
        // This path goes through `current` whichever way the program was reached, so it stays
        // valid when another version is activated.
        EXPECT_EQ(found->currentExecutable(), root + "/current/bin/quillet");
        EXPECT_EQ(found->versionsFolder(), root + "/versions");
    }
}

TEST_F(UserInstallTest, ARootReachedThroughALinkStillHoldsItsPrograms) {
    addVersion("1.0.0");
    const QString linked = quillet::test::privateRoot() + "/linked-app";
    makeLink(root, linked);
    // The program's path does not begin with the linked root, so the two match only once links are
    // resolved. The root is still reported as it was given.
    const auto found = UserInstall::forExecutable(root + "/versions/1.0.0/bin/quillet", linked);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->root(), linked);
    EXPECT_EQ(found->runningVersion(), "1.0.0");
    // With this root the program would have to lie under versions/versions, so being somewhere
    // below the root is not enough.
    EXPECT_FALSE(UserInstall::forExecutable(root + "/versions/1.0.0/bin/quillet", root + "/versions"));
}

TEST_F(UserInstallTest, ActivatingPointsCurrentAtTheVersionWithARelativeLink) {
    addVersion("1.0.0");
    addVersion("1.1.0");
    EXPECT_FALSE(install().currentVersion());

    EXPECT_EQ(install().activate("1.0.0"), std::nullopt);
    // A relative target is resolved from the folder that holds the link, so the install keeps
    // working if its root is moved.
    EXPECT_EQ(linkTarget(root + "/current"), "versions/1.0.0");
    EXPECT_EQ(install().currentVersion(), "1.0.0");

    EXPECT_EQ(install().activate("1.1.0"), std::nullopt);
    EXPECT_EQ(linkTarget(root + "/current"), "versions/1.1.0");
    EXPECT_EQ(install().currentVersion(), "1.1.0");
    QFile program(root + "/current/bin/quillet");
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "program 1.1.0");
    // No half-made link is left beside it.
    EXPECT_EQ(entries(root), (QStringList{"current", "versions"}));
}

TEST_F(UserInstallTest, AVersionThatCannotStartIsNeverActivated) {
    addVersion("1.0.0");
    addVersion("1.1.0", 0644);  // not executable
    test::writeFileAt(root + "/versions/1.2.0/VERSION", "1.2.0\n");
    test::writeFileAt(root + "/versions/1.3.0/bin/quillet/inside", "a folder, not a program");
    test::writeFileAt(root + "/versions/1.4.0", "a file, not a folder");
    addVersion("elsewhere");
    makeLink(root + "/versions/elsewhere", root + "/versions/1.5.0");  // a link, not a folder
    QDir().mkpath(root + "/versions/1.6.0/bin");
    makeLink(root + "/versions/1.0.0/bin/quillet", root + "/versions/1.6.0/bin/quillet");
    // Gives `current` a good target first, so that each refusal below can be seen to leave it
    // alone. The picture is taken after this, once the setup is complete.
    ASSERT_EQ(install().activate("1.0.0"), std::nullopt);
    const QStringList before = test::treePicture(root);

    // "../versions/1.0.0" would reach a program that can start if it were simply joined to the
    // versions folder, so the name itself has to be refused.
    for (const char* version : {"1.1.0", "1.2.0", "1.3.0", "1.4.0", "1.5.0", "1.6.0", "9.9.9", "..", "../versions/1.0.0", ""}) {
        SCOPED_TRACE(version);
        // An empty optional means success; otherwise it holds the text of what went wrong.
        const std::optional<QString> fault = install().activate(version);
        ASSERT_TRUE(fault);
        EXPECT_FALSE(fault->isEmpty());
        EXPECT_EQ(test::treePicture(root), before);
        EXPECT_EQ(install().currentVersion(), "1.0.0");
    }
}

TEST_F(UserInstallTest, AFailedRenameLeavesCurrentAsItWas) {
    addVersion("1.0.0");
    // `current` a real folder: a link cannot be renamed over it.
    test::writeFileAt(root + "/current/bin/quillet", "a copied program", 0755);
    const QStringList before = test::treePicture(root);
    const std::optional<QString> fault = install().activate("1.0.0");
    ASSERT_TRUE(fault);
    // The picture would also show a temporary link left behind by the failed attempt.
    EXPECT_EQ(test::treePicture(root), before);
    EXPECT_FALSE(install().currentVersion());
}

TEST_F(UserInstallTest, AMissingRootFailsToActivate) {
    const UserInstall missing(quillet::test::privateRoot() + "/nowhere", "1.0.0");
    EXPECT_TRUE(missing.activate("1.0.0"));
    EXPECT_TRUE(missing.sweep().isEmpty());
    EXPECT_FALSE(missing.currentVersion());
}

TEST_F(UserInstallTest, OddCurrentLinksNameNoVersion) {
    addVersion("1.0.0");
    // The first three targets do lead to the 1.0.0 folder, but are not written as
    // "versions/<name>", the form activate() uses. The link's text is judged, not the place it
    // reaches.
    for (const QString& target : {root + "/versions/1.0.0", QString("versions/1.0.0/"), QString("versions/../versions/1.0.0"),
                                  QString("1.0.0"), QString("versions/.incoming-x")}) {
        SCOPED_TRACE(target.toStdString());
        // Removes the link and not its target. symlink() fails on an existing path, so each round
        // needs the name free; in the first round there is nothing to remove.
        QFile::remove(root + "/current");
        makeLink(target, root + "/current");
        EXPECT_FALSE(install().currentVersion());
    }
}

TEST_F(UserInstallTest, SweepingKeepsTheRunningAndCurrentVersionsOnly) {
    // 1.0.0 will be the running version and 1.1.0 the current one, which leaves 0.8.0 and 0.9.0 to
    // be swept.
    for (const char* version : {"0.8.0", "0.9.0", "1.0.0", "1.1.0"}) addVersion(version);
    test::writeFileAt(root + "/versions/.incoming-abc123/quillet-1.2.0/bin/quillet", "half", 0755);
    test::writeFileAt(root + "/versions/notes.txt", "not ours to remove");
    ASSERT_EQ(install().activate("1.1.0"), std::nullopt);
    makeLink("versions/0.8.0", root + "/current.new-stale");

    // Links lead out of the install: they are removed, what they point at
    // stays.
    const QString outside = quillet::test::privateRoot() + "/outside";
    test::writeFileAt(outside + "/precious.txt", "keep me");
    makeLink(outside, root + "/versions/0.7.0");
    makeLink(outside, root + "/versions/.incoming-link");
    makeLink(outside, root + "/versions/0.9.0/share");

    const QStringList removed = install("1.0.0").sweep();
    // The link 0.7.0 stays although it bears a version name, and so does notes.txt. The link
    // .incoming-link goes, since its prefix marks it as a leftover.
    EXPECT_EQ(entries(root + "/versions"), (QStringList{"0.7.0", "1.0.0", "1.1.0", "notes.txt"}));
    EXPECT_EQ(entries(root), (QStringList{"current", "versions"}));
    EXPECT_EQ(install().currentVersion(), "1.1.0");
    QStringList sorted = removed;
    // The order of removal is not part of what is checked.
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{root + "/current.new-stale", root + "/versions/.incoming-abc123",
                                   root + "/versions/.incoming-link", root + "/versions/0.8.0",
                                   root + "/versions/0.9.0"}));
    // The swept 0.9.0 held a link to this folder, so deleting a version must remove such links
    // without entering them.
    EXPECT_EQ(entries(outside), QStringList{"precious.txt"});
}

TEST_F(UserInstallTest, AnUnpackedVersionIsARealFolderAndGoesWithoutFollowingLinks) {
    for (const char* version : {"1.0.0", "1.1.0", "1.2.0"}) addVersion(version);
    ASSERT_EQ(install().activate("1.1.0"), std::nullopt);
    const QString outside = quillet::test::privateRoot() + "/outside";
    test::writeFileAt(outside + "/precious.txt", "keep me");
    makeLink(outside, root + "/versions/1.3.0");
    makeLink(outside, root + "/versions/1.2.0/share");

    EXPECT_TRUE(install().hasVersion("1.2.0"));
    // hasVersion is false for this link, yet discardVersion below returns true for the same name
    // and takes the link away.
    EXPECT_FALSE(install().hasVersion("1.3.0"));  // a link
    EXPECT_FALSE(install().hasVersion("1.4.0"));
    EXPECT_FALSE(install().hasVersion(".."));

    // The running and the current version stay.
    EXPECT_FALSE(install("1.0.0").discardVersion("1.0.0"));
    // 1.1.0 is not running here; it is refused because `current` names it.
    EXPECT_FALSE(install("1.0.0").discardVersion("1.1.0"));
    EXPECT_FALSE(install("1.0.0").discardVersion(".."));
    EXPECT_TRUE(install("1.0.0").discardVersion("1.2.0"));
    EXPECT_TRUE(install("1.0.0").discardVersion("1.3.0"));
    EXPECT_EQ(entries(root + "/versions"), (QStringList{"1.0.0", "1.1.0"}));
    EXPECT_EQ(entries(outside), QStringList{"precious.txt"});
}

TEST_F(UserInstallTest, SweepingWithoutALegibleCurrentRemovesNoVersion) {
    for (const char* version : {"0.9.0", "1.0.0", "1.1.0"}) addVersion(version);
    test::writeFileAt(root + "/versions/.incoming-abc123/x", "half");
    makeLink(root + "/versions/1.1.0", root + "/current");  // absolute: not ours to read
    install().sweep();
    // The half-unpacked folder is gone even so: the doubt about which version is current protects
    // versions, not leftovers.
    EXPECT_EQ(entries(root + "/versions"), (QStringList{"0.9.0", "1.0.0", "1.1.0"}));

    // No `current` at all: only the running version is needed.
    QFile::remove(root + "/current");
    // A missing link is a clear answer, unlike an unreadable one, so 0.9.0 and 1.1.0 can go.
    install().sweep();
    EXPECT_EQ(entries(root + "/versions"), QStringList{"1.0.0"});
}

}  // namespace
}  // namespace quillet::updates
