/*
 * Runs extractUpdateArchive on archives made for each test and checks the resulting folder, the
 * kind of failure and what is left on disk. The fixture sets up a versions folder with an
 * installed 1.0.0 and takes a picture of it; tests then write an archive, unpack it and compare.
 * Success must add the new version beside the old one, while refused, unreadable, cancelled and
 * disk failures must leave the picture unchanged. Loops that unpack successfully remove the new
 * folder themselves before the next round.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>

#include "TestTree.h"
#include "support/updates/TestUpdateArchive.h"
#include "platform/updates/UpdateArchive.h"
#include "support/TestEnvironment.h"

namespace quillet::updates {
namespace {

using test::Compression;
using TestEntry = test::ArchiveEntry;
using Kind = ArchiveFailure::Kind;
using Type = TestEntry::Type;

// Gives empty bytes for a file that cannot be opened, so comparing with non-empty contents also
// proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the type bits together with the permissions, without following links. 0 stands for a
// failed lstat and matches none of the expected modes, as each of those has a type bit set.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The archive lies in download/, outside versions/, so writing it never alters the picture that
// expectNothingChanged compares.
class UpdateArchiveTest : public testing::Test {
protected:
    UpdateArchiveTest() {
        versions = quillet::test::privateRoot() + "/app/versions";
        archive = quillet::test::privateRoot() + "/download/update.tar.gz";
        QDir().mkpath(versions);
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // The version that runs now, which no archive may disturb.
        test::writeFileAt(versions + "/1.0.0/bin/quillet", "old program", 0755);
        test::writeFileAt(versions + "/1.0.0/VERSION", "1.0.0\n");
        // Must come after the 1.0.0 files are written, or every later comparison would report them
        // as changes.
        before = test::treePicture(versions);
    }

    // Writes the entries over the previous archive and unpacks them, so one test can call it many
    // times. Defaults give version 1.1.0 and the standard limits.
    ArchiveResult extract(const QList<TestEntry>& entries, const QString& version = "1.1.0",
                          const ArchiveLimits& limits = {}) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // nothing.
        EXPECT_TRUE(test::writeTestArchive(archive, entries));
        return extractUpdateArchive(archive, versions, version, limits);
    }

    // A refused or failed archive leaves the versions folder as it was.
    void expectNothingChanged() const { EXPECT_EQ(test::treePicture(versions), before); }

    QString versions;
    QString archive;
    QStringList before;
};

TEST_F(UpdateArchiveTest, AGoodArchiveBecomesTheVersionFolder) {
    const ArchiveResult result = extract(test::releaseEntries("1.1.0"));
    ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
    // The folder is named after the offered version, not after the top folder inside the archive.
    EXPECT_EQ(result.folder, versions + "/1.1.0");

    const QString folder = versions + "/1.1.0";
    EXPECT_EQ(readAll(folder + "/bin/quillet"), "#!/bin/sh\necho 1.1.0\n");
    EXPECT_EQ(readAll(folder + "/VERSION"), "1.1.0\n");
    EXPECT_EQ(readAll(folder + "/share/notes.txt"), "notes of 1.1.0");
    // Type and permissions are compared as one value, so a link or a folder in place of the
    // program would fail as well.
    EXPECT_EQ(modeOf(folder + "/bin/quillet"), mode_t(S_IFREG | 0755));
    EXPECT_EQ(modeOf(folder + "/VERSION"), mode_t(S_IFREG | 0644));
    EXPECT_EQ(modeOf(folder), mode_t(S_IFDIR | 0755));
    EXPECT_EQ(modeOf(folder + "/bin"), mode_t(S_IFDIR | 0755));
    // Only the new version beside the old one: the unpacking folder is gone.
    EXPECT_EQ(QDir(versions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"1.0.0", "1.1.0"}));
    EXPECT_EQ(readAll(versions + "/1.0.0/bin/quillet"), "old program");
}

TEST_F(UpdateArchiveTest, EveryCompressionTheReleasesUseIsRead) {
    for (Compression compression : {Compression::none, Compression::gzip, Compression::xz, Compression::zstd,
                                    Compression::bzip2}) {
        // Names the compression in failure messages, as the checks below read the same in each
        // round.
        SCOPED_TRACE(int(compression));
        // The archive keeps the name update.tar.gz for all five compressions, so the name cannot
        // tell the reader which one it has.
        ASSERT_TRUE(test::writeTestArchive(archive, test::releaseEntries("1.1.0"), compression));
        const ArchiveResult result = extractUpdateArchive(archive, versions, "1.1.0");
        ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
        EXPECT_EQ(readAll(versions + "/1.1.0/VERSION"), "1.1.0\n");
        // Clears the way for the next round; otherwise VERSION could be left from the round before
        // and hide a compression that unpacked nothing.
        ASSERT_TRUE(QDir(versions + "/1.1.0").removeRecursively());
    }
}

// Files come before their folders here, and share/ is missing altogether. The later entry for
// top/bin must not count as a name used twice, although the folder had to exist already for the
// program inside it.
TEST_F(UpdateArchiveTest, FoldersMayBeLeftOutOrComeAfterTheirFiles) {
    const ArchiveResult result = extract({
        TestEntry::file("top/bin/quillet", "program", 0755),
        TestEntry::file("top/VERSION", "  1.1.0 \n\n"),  // trimmed
        TestEntry::folder("top/bin"),
        TestEntry::folder("top"),
    });
    ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
    EXPECT_EQ(readAll(versions + "/1.1.0/bin/quillet"), "program");
    // The folder ends with the mode of its own entry even though that entry came after the file.
    EXPECT_EQ(modeOf(versions + "/1.1.0/bin"), mode_t(S_IFDIR | 0755));
}

TEST_F(UpdateArchiveTest, AnExistingFolderOfTheVersionIsReplaced) {
    test::writeFileAt(versions + "/1.1.0/bin/quillet", "half of an earlier try", 0755);
    // A file that the new archive does not have: it would survive if the archive were unpacked
    // over the old folder instead of replacing it.
    test::writeFileAt(versions + "/1.1.0/stale.txt", "stale");
    const ArchiveResult result = extract(test::releaseEntries("1.1.0"));
    ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
    EXPECT_EQ(readAll(versions + "/1.1.0/bin/quillet"), "#!/bin/sh\necho 1.1.0\n");
    EXPECT_FALSE(QFileInfo::exists(versions + "/1.1.0/stale.txt"));
    EXPECT_EQ(QDir(versions).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"1.0.0", "1.1.0"}));
}

// Each case changes one thing in a release that would otherwise be accepted, or supplies a whole
// list of its own, and names a part of the expected detail. That text matters because all cases
// share the kind `refused`: without it a case could pass for the wrong reason.
TEST_F(UpdateArchiveTest, WhatAnUpdateMayNotHoldIsRefusedAndLeavesNothing) {
    const QList<TestEntry> good = test::releaseEntries("1.1.0", "top");
    // Appends after the good entries, so the fault is met only once the rest of the release has
    // been read. That makes the check for leftovers worth more than a fault in the first entry
    // would.
    const auto with = [&good](const QList<TestEntry>& extra) { return good + extra; };
    // Drops entries by exact path, so folders need their trailing slash to match.
    const auto without = [&good](const QByteArray& path) {
        QList<TestEntry> out;
        for (const TestEntry& e : good) {
            if (e.path != path) out << e;
        }
        return out;
    };
    // The new entry goes to the end of the list, not to the place of the old one.
    const auto replaced = [&without](const QByteArray& path, const TestEntry& entry) {
        return without(path) << entry;
    };
    struct Case {
        const char* name;
        // Searched for as a part of the detail, not compared as a whole.
        const char* why;  // in the log's detail
        QList<TestEntry> entries;
        ArchiveLimits limits = {};
    };
    // The caps are tested one at a time: the good release has six entries against a cap of 5 with
    // ample bytes, and 1048576 zero bytes exceed 524288 with room for 100 entries.
    const QList<Case> cases = {
        {"a .. part", R"(".." path part)", with({TestEntry::file("top/../escaped", "x")})},
        {"a .. part deep inside", R"(".." path part)", with({TestEntry::file("top/bin/../../escaped", "x")})},
        {"an absolute path", R"(absolute path)", with({TestEntry::file("/tmp/quillet-escaped", "x")})},
        {"an absolute top folder", R"(absolute path)", {TestEntry::folder("/top/"), TestEntry::file("/top/VERSION", "1.1.0")}},
        {"a symbolic link as the program", R"(symbolic link)", replaced("top/bin/quillet", TestEntry::special("top/bin/quillet", Type::symlink, "/bin/sh"))},
        {"a symbolic link beside", R"(symbolic link)", with({TestEntry::special("top/etc", Type::symlink, "/etc")})},
        {"a hard link", R"(hard link)", with({TestEntry::special("top/bin/again", Type::hardlink, "top/bin/quillet")})},
        {"a character device", R"(neither a file nor a folder)", with({TestEntry::special("top/null", Type::charDevice)})},
        {"a block device", R"(neither a file nor a folder)", with({TestEntry::special("top/disk", Type::blockDevice)})},
        {"a fifo", R"(neither a file nor a folder)", with({TestEntry::special("top/pipe", Type::fifo)})},
        {"a setuid program", R"(mode 4755)", replaced("top/bin/quillet", TestEntry::file("top/bin/quillet", "p", 04755))},
        {"a setgid file", R"(mode 2644)", with({TestEntry::file("top/share/group", "x", 02644)})},
        {"a sticky folder", R"(mode 1755)", with({TestEntry::folder("top/tmp/", 01755)})},
        {"mode 0777", R"(mode 0777)", with({TestEntry::file("top/share/open", "x", 0777)})},
        {"mode 0600", R"(mode 0600)", with({TestEntry::file("top/share/private", "x", 0600)})},
        {"a folder of mode 0777", R"(mode 0777)", with({TestEntry::folder("top/wide/", 0777)})},
        {"two top folders", R"(second top folder)", with({TestEntry::folder("other/"), TestEntry::file("other/x", "x")})},
        {"a file beside the top folder", R"(second top folder)", with({TestEntry::file("README", "x")})},
        {"a file as the top", R"(file beside the top folder)", {TestEntry::file("top", "x")}},
        {"an empty path part", R"(empty path part)", with({TestEntry::file("top//share/x", "x")})},
        {"a . path part", R"("." path part)", with({TestEntry::file("top/./share/x", "x")})},
        {"a name used twice", R"(named twice)", with({TestEntry::file("top/share/notes.txt", "again")})},
        {"a name used for a file and a folder", R"(named twice)", with({TestEntry::folder("top/VERSION/")})},
        {"a wrong VERSION", R"(VERSION says)", replaced("top/VERSION", TestEntry::file("top/VERSION", "1.2.0\n"))},
        {"an empty VERSION", R"(VERSION says)", replaced("top/VERSION", TestEntry::file("top/VERSION", ""))},
        {"a very long VERSION", R"(VERSION is too long)", replaced("top/VERSION", TestEntry::file("top/VERSION", "1.1.0" + QByteArray(300, ' ')))},
        {"no VERSION", R"(No VERSION)", without("top/VERSION")},
        {"VERSION as a folder", R"(No VERSION)", replaced("top/VERSION", TestEntry::folder("top/VERSION/"))},
        {"no bin/quillet", R"(No bin/quillet)", without("top/bin/quillet")},
        {"bin/quillet not executable", R"(not an executable file)", replaced("top/bin/quillet", TestEntry::file("top/bin/quillet", "p", 0644))},
        {"bin/quillet a folder", R"(not an executable file)", replaced("top/bin/quillet", TestEntry::folder("top/bin/quillet/"))},
        {"an empty archive", R"(empty)", {}},
        {"more entries than the cap", R"(More than 5 entries)", good, ArchiveLimits{5, qint64(1) << 30}},
        // Counted as unpacked: 1 MiB of zeros is a few kilobytes of archive.
        {"more bytes than the cap", R"(More than 524288 bytes)", with({TestEntry::file("top/share/zeros", QByteArray(1 << 20, '\0'))}),
         ArchiveLimits{100, 512 * 1024}},
    };
    // All cases run against the same versions folder, so anything one of them left behind would
    // also fail those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArchiveResult result = extract(c.entries, "1.1.0", c.limits);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, Kind::refused) << result.failure->detail.toStdString();
        EXPECT_TRUE(result.failure->detail.contains(QString::fromUtf8(c.why))) << result.failure->detail.toStdString();
        // A failure carries no folder, so a caller cannot take a partly unpacked one for the
        // result.
        EXPECT_TRUE(result.folder.isEmpty());
        expectNothingChanged();
        // The picture covers only the versions folder, so the target of the absolute path case
        // needs its own check.
        EXPECT_FALSE(QFileInfo::exists("/tmp/quillet-escaped"));
        EXPECT_FALSE(QFileInfo::exists(versions + "/escaped"));
    }
}

// Both caps are inclusive: six entries and 41 bytes pass with limits of exactly 6 and 41.
TEST_F(UpdateArchiveTest, TheCapsAreTheMostAnArchiveMayHold) {
    // Six entries of 21 + 6 + 14 bytes.
    const ArchiveResult within = extract(test::releaseEntries("1.1.0"), "1.1.0", ArchiveLimits{6, 41});
    EXPECT_FALSE(within.failure) << within.failure->detail.toStdString();
    // The accepted version has to go before expectNothingChanged can hold in the loop below.
    ASSERT_TRUE(QDir(versions + "/1.1.0").removeRecursively());

    // Each pair lowers one limit by one and keeps the other at its exact fit, so each cap is shown
    // to refuse on its own.
    for (const ArchiveLimits& limits : {ArchiveLimits{5, 41}, ArchiveLimits{6, 40}}) {
        const ArchiveResult over = extract(test::releaseEntries("1.1.0"), "1.1.0", limits);
        ASSERT_TRUE(over.failure);
        EXPECT_EQ(over.failure->kind, Kind::refused);
        expectNothingChanged();
    }
}

// The archive is a good 1.1.0 release throughout; only the version passed by the caller varies.
// Those with a slash would name a path outside or deeper than the versions folder.
TEST_F(UpdateArchiveTest, AnOfferedVersionThatCannotNameAFolderIsRefused) {
    for (const QString& version : {QString("../1.1.0"), QString(".incoming-x"), QString(""), QString("1.1/0")}) {
        SCOPED_TRACE(version.toStdString());
        QList<TestEntry> entries = test::releaseEntries("1.1.0");
        const ArchiveResult result = extract(entries, version);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, Kind::refused);
        expectNothingChanged();
    }
}

TEST_F(UpdateArchiveTest, WhatIsNoArchiveOrIsCutShortIsUnreadable) {
    // The big file comes last and is not compressed, so its 256 KiB make up nearly the whole
    // archive and half the length falls inside its data. With compression the run of equal bytes
    // would shrink to almost nothing.
    ASSERT_TRUE(test::writeTestArchive(archive, test::releaseEntries("1.1.0") +
                                        QList<TestEntry>{TestEntry::file("quillet-1.1.0/share/big",
                                                                         QByteArray(256 * 1024, 'x'))},
                           Compression::none));
    // Read before the loop, which writes each broken version to the same path.
    const QByteArray whole = readAll(archive);
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"text", "this is not an archive at all\n"},
        {"cut in the middle of a file", whole.left(whole.size() / 2)},
        {"gzip cut short", QByteArray::fromHex("1f8b0800000000000003") + QByteArray(50, 'x')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the bytes to disk before the archive is read through its path.
        file.close();
        const ArchiveResult result = extractUpdateArchive(archive, versions, "1.1.0");
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, Kind::unreadable) << result.failure->detail.toStdString();
        expectNothingChanged();
    }
    // A path without a file is reported like a damaged archive, not as a disk fault.
    const ArchiveResult missing = extractUpdateArchive(archive + ".missing", versions, "1.1.0");
    ASSERT_TRUE(missing.failure);
    EXPECT_EQ(missing.failure->kind, Kind::unreadable);
    expectNothingChanged();
}

// Here the archive is good and the destination is missing, which separates `io` from `unreadable`.
// The unchanged picture also shows that the missing folder is not created.
TEST_F(UpdateArchiveTest, AMissingVersionsFolderIsADiskFault) {
    ASSERT_TRUE(test::writeTestArchive(archive, test::releaseEntries("1.1.0")));
    const ArchiveResult result = extractUpdateArchive(archive, versions + "/nowhere", "1.1.0");
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Kind::io);
    expectNothingChanged();
}

TEST_F(UpdateArchiveTest, CancellingBetweenEntriesLeavesNothing) {
    // The number of times the question is answered with no before the first yes. 0 cancels at the
    // first question, while 5 lets the work go on until the sixth.
    for (int allowed : {0, 1, 3, 5}) {
        SCOPED_TRACE(allowed);
        ASSERT_TRUE(test::writeTestArchive(archive, test::releaseEntries("1.1.0")));
        int asked = 0;
        // With `allowed` 3 the callback returns false while `asked` is 0, 1 and 2, then true,
        // which leaves `asked` at 4.
        const ArchiveResult result =
            extractUpdateArchive(archive, versions, "1.1.0", {}, {}, [&] { return asked++ >= allowed; });
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, Kind::cancelled);
        // Exactly one yes is enough: the callback must not be asked again after it.
        EXPECT_EQ(asked, allowed + 1);
        expectNothingChanged();
    }
}

TEST_F(UpdateArchiveTest, ProgressFollowsTheArchiveReadAndEndsAtOne) {
    // Incompressible data, so the archive is read in many blocks.
    QByteArray noise(2 << 20, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // 2 MiB are filled as 524288 numbers of four bytes each. The fixed seed gives the same data on
    // every run.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QList<TestEntry> entries =
        test::releaseEntries("1.1.0") + QList<TestEntry>{TestEntry::file("quillet-1.1.0/share/noise", noise)};
    ASSERT_TRUE(test::writeTestArchive(archive, entries));

    QList<double> seen;
    const ArchiveResult result =
        extractUpdateArchive(archive, versions, "1.1.0", {}, [&](double p) { seen << p; });
    ASSERT_FALSE(result.failure) << result.failure->detail.toStdString();
    // Enough reports to show that progress follows the reading and does not merely jump from start
    // to end.
    ASSERT_GE(seen.size(), 10);
    EXPECT_GE(seen.first(), 0.0);
    EXPECT_LT(seen.first(), 0.1);
    EXPECT_EQ(seen.last(), 1.0);
    // 1.0 is reported once, at the end; the report before it must still be lower.
    EXPECT_LT(seen.at(seen.size() - 2), 1.0);
    // Strictly rising, so a value that repeats the one before it fails too.
    for (qsizetype i = 1; i < seen.size(); ++i) EXPECT_GT(seen.at(i), seen.at(i - 1));
    EXPECT_EQ(readAll(versions + "/1.1.0/share/noise"), noise);
}

}  // namespace
}  // namespace quillet::updates
