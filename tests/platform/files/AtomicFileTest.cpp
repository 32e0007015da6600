/*
 * Checks file writes that go to a hidden temporary file, which is synced and renamed over the
 * target, after which the folder is synced. A fault hook is asked before each step and can let it
 * proceed, fail it or simulate a crash, so every point of a write can be broken on purpose. The
 * hook and the crashed state belong to the whole process and not to one file, so they must be
 * reset between tests. The remaining tests cover permission bits, error codes, what may be
 * replaced, and the sweep that deletes leftovers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/AtomicFile.h"

namespace quillet::files {
namespace {

using Step = AtomicFile::Step;
using Action = AtomicFile::FaultAction;

// The marker text keeps a missing file apart from an empty one, so a check against old or new
// content also fails when the file is gone.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Writes in place without AtomicFile, so it works whatever the fault hook says and can restore
// "old" between cases.
void writePlain(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Includes hidden entries, since a leftover temporary file begins with a dot and would otherwise
// go unseen.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh folder and a target path in it that does not exist yet.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("item.ics"));
    }
    // Without this, a test that ends with a failing hook or a simulated crash would make the
    // writes of the next test fail.
    void TearDown() override { AtomicFile::setFaultHook({}); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(AtomicFileTest, WritesANewFileUnderItsOwnNameAndLeavesNothingElse) {
    ASSERT_TRUE(AtomicFile::write(path, "BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(readAll(path), "BEGIN:VCALENDAR\r\n");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("item.ics")});
}

TEST_F(AtomicFileTest, ReplacingKeepsThePermissionBitsAndMakesANewInode) {
    writePlain(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    ASSERT_TRUE(AtomicFile::write(path, "new content"));

    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(readAll(path), "new content");
    // The mask 07777 drops the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // A reader holding the old file open keeps reading the old content.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("item.ics")});
}

TEST_F(AtomicFileTest, CreateNewNeverReplacesAnExistingFile) {
    writePlain(path, "someone else's");
    const FileOutcome outcome = AtomicFile::write(path, "ours", AtomicFile::Mode::CreateNew);
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(readAll(path), "someone else's");
    // A refused write must also clean up after itself: the folder holds the old file and nothing
    // more.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("item.ics")});
}

TEST_F(AtomicFileTest, ANewFileTakesTheAskedPermissionBitsAndAReplacedOneKeepsItsOwn) {
    // The umask belongs to the whole process. It is fixed here so that the default case is known,
    // 0666 without 0022 being 0644, and put back at the end for the other tests.
    const mode_t umaskWas = ::umask(0022);
    struct Case {
        const char* name;
        std::optional<mode_t> asked;
        mode_t expected;
    };
    const Case cases[] = {
        {"asked-0600", 0600, 0600},
        {"asked-0640", 0640, 0640},
        // Exactly as asked: the umask would have taken the group's write bit.
        {"asked-0660", 0660, 0660},
        {"umask", std::nullopt, 0644},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(AtomicFile::write(file, "x", AtomicFile::Mode::CreateNew, c.asked)) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name;
    }
    writePlain(path, "old");
    // 0604 is neither the asked 0600 nor the 0644 a new file would get, so the check can tell
    // which rule won: the replaced file's own bits.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    ASSERT_TRUE(AtomicFile::write(path, "new", AtomicFile::Mode::Replace, 0600));
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ::umask(umaskWas);
}

TEST_F(AtomicFileTest, ATakenNameIsReportedAsSuch) {
    writePlain(path, "someone else's");
    const FileOutcome taken = AtomicFile::write(path, "ours", AtomicFile::Mode::CreateNew);
    // Callers can tell a taken name from other failures by the code, without parsing the error
    // text.
    EXPECT_EQ(taken.errorCode, EEXIST);
    const FileOutcome noFolder = AtomicFile::write(dir.filePath(QStringLiteral("missing/item.ics")), "x");
    EXPECT_EQ(noFolder.errorCode, ENOENT);
    // Fails whichever step comes first. An injected failure has no system error of its own and is
    // reported as EIO.
    AtomicFile::setFaultHook([](Step, const QString&) { return Action::Fail; });
    EXPECT_EQ(AtomicFile::write(dir.filePath(QStringLiteral("other.ics")), "x").errorCode, EIO);
}

TEST_F(AtomicFileTest, ReadGivesTheBytesAndPermissionBitsOrWhyItFailed) {
    // 204800 bytes with a different ending, 204803 in all: a read that stopped early would lose
    // "end" and fail the comparison.
    QByteArray big(200 * 1024, 'a');
    big.append("end");
    writePlain(path, big);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const FileContents read = AtomicFile::read(path);
    EXPECT_TRUE(read.outcome);
    EXPECT_EQ(read.data, big);
    EXPECT_EQ(read.permissions, 0640u);

    const FileContents missing = AtomicFile::read(dir.filePath(QStringLiteral("missing.ics")));
    EXPECT_FALSE(missing.outcome);
    EXPECT_EQ(missing.outcome.errorCode, ENOENT);

    const FileContents folder = AtomicFile::read(dir.path());
    EXPECT_FALSE(folder.outcome);
    EXPECT_EQ(folder.outcome.errorCode, EISDIR);
    EXPECT_TRUE(folder.data.isEmpty());

    // Permissions do not bind root: a failing read is injected instead.
    AtomicFile::setFaultHook([&](Step step, const QString& target) {
        // Reads go through the same hook as writes and name the file the caller asked for.
        EXPECT_EQ(target, path);
        return step == Step::Read ? Action::Fail : Action::Proceed;
    });
    const FileContents failed = AtomicFile::read(path);
    EXPECT_FALSE(failed.outcome);
    EXPECT_EQ(failed.outcome.errorCode, EIO);
    EXPECT_TRUE(failed.data.isEmpty());

    // After a simulated crash nothing is read either.
    AtomicFile::setFaultHook([](Step step, const QString&) { return step == Step::Write ? Action::Crash : Action::Proceed; });
    // The crash happens in a write to another file, and the hook would let a read proceed. The
    // read fails all the same, because the crashed state outlasts the step that caused it.
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("other.ics")), "x"));
    EXPECT_FALSE(AtomicFile::read(path).outcome);
}

TEST_F(AtomicFileTest, RefusesToReplaceASymlinkOrAFolder) {
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
    writePlain(elsewhere, "target");
    // The link is made at the target path. Both write and remove must refuse it, leaving the link
    // in place and the file behind it untouched.
    ASSERT_TRUE(QFile::link(elsewhere, path));
    EXPECT_FALSE(AtomicFile::write(path, "ours"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readAll(elsewhere), "target");
    EXPECT_FALSE(AtomicFile::remove(path));
    EXPECT_TRUE(QFileInfo(path).isSymLink());

    const QString folder = dir.filePath(QStringLiteral("folder.ics"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(AtomicFile::write(folder, "ours"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(AtomicFileTest, FailsWhenTheFolderIsMissing) {
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("missing/item.ics")), "x"));
    // Parent folders are not created on the way: a missing one is the caller's to make.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(AtomicFileTest, ReadOnlyFolderFailsWithoutTouchingTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    writePlain(path, "old");
    // 0500 allows listing and opening but no new names in the folder, so the temporary file cannot
    // be made and the old file is never reached.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
    // The folder's mode is restored straight after the write, before any check, so that the
    // temporary folder can be deleted at the end.
    const FileOutcome outcome = AtomicFile::write(path, "new");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(readAll(path), "old");
}

TEST(AtomicFileNames, TemporaryNamesAreHiddenAndNeverEndInIcs) {
    const QString name = AtomicFile::temporaryName(QStringLiteral("A1B2.ics"), QStringLiteral("x1Y2z3"));
    EXPECT_EQ(name, QStringLiteral(".A1B2.ics.tmp-x1Y2z3"));
    EXPECT_TRUE(AtomicFile::isTemporaryName(name));

    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary name needs a leading dot, some name after it, and ".tmp-" with exactly six
    // letters or digits. So five or seven characters, a "$", a missing dot and a bare
    // ".tmp-abc123" are all turned down, which keeps the sweep off other files.
    const Case cases[] = {
        {".item.ics.tmp-abc123", true},  {".x.tmp-ABCDEF", true},       {"item.ics", false},
        {".item.ics", false},            {"item.ics.tmp-abc123", false}, {".item.ics.tmp-abc12", false},
        {".item.ics.tmp-abc1234", false}, {".item.ics.tmp-ab$123", false}, {".tmp-abc123", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AtomicFile::isTemporaryName(QLatin1String(c.name)), c.temporary) << c.name;
}

// Every step, failed on purpose: the target keeps its old content up to the
// rename and the new one after it, and no temporary file stays behind.
TEST_F(AtomicFileTest, AFailedStepLeavesEitherTheOldOrTheNewFileAndNoTemporaryFile) {
    struct Case {
        Step step;
        QByteArray expected;
    };
    // The last case reports a failure although the new content is in place, because the rename
    // came before the folder sync. A false outcome therefore does not mean that the file is
    // unchanged.
    const Case cases[] = {
        {Step::CreateTemp, "old"}, {Step::Write, "old"}, {Step::SyncFile, "old"},
        {Step::Rename, "old"},     {Step::SyncFolder, "new"},
    };
    for (const Case& c : cases) {
        writePlain(path, "old");
        int calls = 0;
        // Captures this pass's case and counter by reference, so it is replaced on each pass and
        // cleared after the loop.
        AtomicFile::setFaultHook([&](Step step, const QString& target) {
            EXPECT_EQ(target, path);
            ++calls;
            return step == c.step ? Action::Fail : Action::Proceed;
        });
        const FileOutcome outcome = AtomicFile::write(path, "new");
        EXPECT_FALSE(outcome) << int(c.step);
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_EQ(readAll(path), c.expected) << int(c.step);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("item.ics")}) << int(c.step);
        // Relies on the Step values starting at 0 and following the order of the write. Failing
        // Rename, which is 3, means 4 calls: the three steps before it and itself. Nothing after
        // the failed step asks the hook again, not even the cleanup.
        EXPECT_EQ(calls, int(c.step) + 1);
        // A failure is handled and cleaned up within the call. Only a crash puts the class into
        // the state where later calls are refused.
        EXPECT_FALSE(AtomicFile::hasCrashed());
    }
    AtomicFile::setFaultHook({});
    EXPECT_TRUE(AtomicFile::write(path, "again"));
    EXPECT_EQ(readAll(path), "again");
}

// A crash at every step: the target is never half-written; what is left is
// at worst a hidden temporary file, which the sweep removes later.
TEST_F(AtomicFileTest, ACrashAtAnyStepNeverLeavesAHalfWrittenTarget) {
    const Step steps[] = {Step::CreateTemp, Step::Write, Step::SyncFile, Step::Rename, Step::SyncFolder};
    for (Step crashAt : steps) {
        writePlain(path, "old");
        AtomicFile::setFaultHook([&](Step step, const QString&) { return step == crashAt ? Action::Crash : Action::Proceed; });
        EXPECT_FALSE(AtomicFile::write(path, "new"));
        EXPECT_TRUE(AtomicFile::hasCrashed());
        const QByteArray content = readAll(path);
        EXPECT_TRUE(content == "old" || content == "new") << int(crashAt);
        // The crash strikes before the step is carried out, so a crash at Rename still leaves
        // "old". Only at SyncFolder has the rename been done.
        EXPECT_EQ(content == "new", crashAt == Step::SyncFolder) << int(crashAt);

        // A dead process writes nothing more.
        const QString other = dir.filePath(QStringLiteral("other.ics"));
        // The hook would let the first steps of this write proceed in most passes. It is refused
        // because of the crash that went before.
        EXPECT_FALSE(AtomicFile::write(other, "x"));
        EXPECT_FALSE(QFileInfo::exists(other));
        EXPECT_FALSE(AtomicFile::remove(path));
        EXPECT_TRUE(QFileInfo::exists(path));

        // After the "restart" the leftover goes in the next sweep.
        AtomicFile::setFaultHook({});
        // The leftover was made just now, so the sweep is given a time one hour ahead to make it
        // old enough.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
        AtomicFile::sweepTemporaryFiles(dir.path(), later);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("item.ics")}) << int(crashAt);
    }
}

TEST_F(AtomicFileTest, SweepRemovesOnlyOldTemporaryFiles) {
    const QString oldTemp = dir.filePath(QStringLiteral(".a.ics.tmp-AAAAAA"));
    const QString freshTemp = dir.filePath(QStringLiteral(".b.ics.tmp-BBBBBB"));
    writePlain(oldTemp, "x");
    writePlain(freshTemp, "x");
    writePlain(dir.filePath(QStringLiteral("c.ics")), "keep");
    writePlain(dir.filePath(QStringLiteral(".hidden.ics")), "keep");
    // A folder whose name fits the pattern: the sweep must leave it, since it deletes plain files
    // only.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral(".d.ics.tmp-CCCCCC"))));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QFile f(oldTemp);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Sets the file's age to one hour through its modification time, which is what the sweep goes
    // by. The file has to be open for this.
    ASSERT_TRUE(f.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();

    // The count is of files removed. The fresh file is spared because another write may still be
    // using it.
    EXPECT_EQ(AtomicFile::sweepTemporaryFiles(dir.path(), now), 1);
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral(".b.ics.tmp-BBBBBB"), QStringLiteral(".d.ics.tmp-CCCCCC"),
                                                QStringLiteral(".hidden.ics"), QStringLiteral("c.ics")}));
    // With a minimum age of zero the fresh file goes as well. The count is 1 and not 2, as the
    // folder is still passed over.
    EXPECT_EQ(AtomicFile::sweepTemporaryFiles(dir.path(), now, std::chrono::seconds(0)), 1);
    EXPECT_FALSE(QFileInfo::exists(freshTemp));
    // A folder that does not exist is nothing to sweep and not an error.
    EXPECT_EQ(AtomicFile::sweepTemporaryFiles(dir.filePath(QStringLiteral("missing")), now), 0);
}

TEST_F(AtomicFileTest, RemoveDeletesTheFileAndReportsAMissingOne) {
    writePlain(path, "x");
    AtomicFile::setFaultHook([](Step step, const QString&) { return step == Step::Remove ? Action::Fail : Action::Proceed; });
    EXPECT_FALSE(AtomicFile::remove(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    AtomicFile::setFaultHook({});
    EXPECT_TRUE(AtomicFile::remove(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Removing a file that is already gone is reported as a failure, so a caller that does not
    // mind has to allow for it.
    EXPECT_FALSE(AtomicFile::remove(path));
}

}  // namespace
}  // namespace quillet::files
