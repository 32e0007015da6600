// The store file on real files in a temporary folder: the load's decision
// table, the names and permission bits of preserved copies, their listing,
// saving, and a crash at every step of preserving and then saving. The
// tests run as root, where permissions do not bind: failing reads are
// injected through AtomicFile's fault hook.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <sys/stat.h>

#include "kit/spare/StoreFile.h"
#include "platform/files/AtomicFile.h"

namespace quillet {
namespace {

using files::AtomicFile;
using Step = AtomicFile::Step;
using Action = AtomicFile::FaultAction;
using Numbers = StoreFile<LossyArray<int>>;
using Kind = Numbers::LoadResult::Kind;

// Drives StoreFile, mostly over a lossy list of ints, by planting a file, running an operation and
// then looking at the folder. Operations return futures, and result() blocks until the work is
// done. A save yields an optional error, so EXPECT_FALSE on it means success and EXPECT_TRUE means
// refusal or failure. This fixed time is the clock handed to the stores, which makes the names of
// preserved copies predictable. Later tests cover the JSON codecs and the exact text written.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());

// The marker text keeps a file that cannot be opened apart from an empty one, which returns no
// bytes.
QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The mode is set by chmod after writing, so the process's umask has no say in it.
void put(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Gives 0 when stat fails, so a missing file cannot pass for one with an expected mode such as
// 0600.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class StoreFileTest : public testing::Test {
protected:
    // The document's path is only set here; no file exists until a test puts one there.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("store.json"));
    }
    // The hook is static and outlives a test, while the lambdas set below capture locals by
    // reference. Clearing it here keeps a later test from calling into variables that are gone.
    void TearDown() override { AtomicFile::setFaultHook({}); }

    // Builds a store on `at`, or on the fixture's document when `at` is empty. The list {42} is
    // its starting value, which a load reports when there is no file; no planted document holds
    // 42, so the two cannot be confused.
    std::unique_ptr<Numbers> numbers(const QString& at = {}) {
        return std::make_unique<Numbers>(at.isEmpty() ? path : at, LossyArray<int>{{42}, 0}, [] { return kNow; });
    }
    // The full path expected for a copy made at kNow. The first attempt carries no number; the
    // second ends in " (2)" before the suffix.
    QString copy(int attempt = 1) const {
        return dir.filePath(attempt == 1 ? QStringLiteral("store 2024-03-05T14-07-09.json")
                                         : QStringLiteral("store 2024-03-05T14-07-09 (%1).json").arg(attempt));
    }
    // Removes the folder itself and makes it again at the same path, so `dir` and `path` stay
    // usable. Table tests need this between cases: a copy left by one case would take the name the
    // next one expects and push it to " (2)".
    void emptyFolder() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
    // Hidden files are included so that a leftover temporary file with a dot name would show up in
    // the checks too.
    QStringList names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(StoreFileTest, LoadsByTheDecisionTable) {
    struct Case {
        const char* name;
        std::optional<QByteArray> document;  // none: no file
        Kind kind;
        QList<int> values;
        int dropped;
        bool preserved;
    };
    // Text that is not a JSON list is unreadable as a whole, while a list with bad elements is
    // partial, even if nothing in it survives: a string, null and 1.5 are no ints, so three are
    // dropped and the values are empty. An empty file is damage, but an empty list is a complete
    // document.
    const Case cases[] = {
        {"no file", std::nullopt, Kind::missing, {42}, 0, false},
        {"a complete list", "[1, 2, 3]", Kind::loaded, {1, 2, 3}, 0, false},
        {"an empty list", "[]", Kind::loaded, {}, 0, false},
        {"an empty file", "", Kind::unreadable, {}, 0, true},
        {"not JSON", "[1, 2", Kind::unreadable, {}, 0, true},
        {"JSON but no list", "{\"a\": 1}", Kind::unreadable, {}, 0, true},
        {"a lossy list", "[1, \"x\", 3]", Kind::partial, {1, 3}, 1, true},
        {"nothing readable in it", "[\"x\", null, 1.5]", Kind::partial, {}, 3, true},
    };
    for (const Case& c : cases) {
        emptyFolder();
        if (c.document) put(path, *c.document);
        auto store = numbers();
        const StoreFileResult<Numbers::LoadResult> result = store->load().result();
        // Damage is reported as a kind of load, not as an error, so the result is ok in every row.
        ASSERT_TRUE(result.ok()) << c.name;
        const Numbers::LoadResult& load = result.value();
        EXPECT_EQ(load.kind, c.kind) << c.name;
        // A missing file counts as trustworthy: the starting value then stands for everything
        // there is. After partial or unreadable loads the value may lack data that the document
        // held.
        EXPECT_EQ(load.canTrustContents(), c.kind == Kind::missing || c.kind == Kind::loaded) << c.name;
        if (c.kind != Kind::unreadable) {
            ASSERT_TRUE(load.value) << c.name;
            EXPECT_EQ(load.value->values, c.values) << c.name;
        }
        EXPECT_EQ(load.dropped, c.dropped) << c.name;
        if (c.preserved) {
            EXPECT_EQ(load.preserved, copy()) << c.name;
            EXPECT_EQ(contentsOf(copy()), *c.document) << c.name;
            EXPECT_EQ(store->setAside().result(), QStringList{copy()}) << c.name;
        } else {
            EXPECT_TRUE(load.preserved.isEmpty()) << c.name;
            EXPECT_EQ(store->setAside().result(), QStringList{}) << c.name;
        }
        // Cleaning up is allowed only while no copy is set aside, since a copy may hold the sole
        // record of what was dropped.
        EXPECT_EQ(store->canCleanUp().result(), !c.preserved) << c.name;
        EXPECT_EQ(store->lastLoad().result(), load) << c.name;
        // Loading wrote nothing but the copy.
        EXPECT_EQ(names().size(), int(c.document.has_value()) + int(c.preserved)) << c.name;
    }
}

TEST_F(StoreFileTest, ALossyDocumentDecodedOutsideTheStoreFailsAsAWhole) {
    const StoreFileResult<QJsonValue> json = storefile::parse("[1, \"x\", 3]");
    ASSERT_TRUE(json.ok());
    // The same text loads from a store as partial with {1, 3}. The plain codec has no way to
    // report or preserve what it would drop, so it gives nothing.
    EXPECT_EQ(JsonCodec<LossyArray<int>>::decode(json.value()), std::nullopt);
    const auto strict = JsonCodec<LossyArray<int>>::decode(storefile::parse("[1, 3]").value());
    ASSERT_TRUE(strict);
    EXPECT_EQ(strict->values, (QList<int>{1, 3}));
    EXPECT_EQ(strict->droppedCount, 0);
    // Never written: the list alone.
    EXPECT_EQ(storefile::encode(JsonCodec<LossyArray<int>>::encode(LossyArray<int>{{1, 3}, 5})),
              "[\n    1,\n    3\n]\n");
}

TEST_F(StoreFileTest, AFileThatCannotBeReadIsCopiedAsItIs) {
    put(path, "[1, 2, 3]", 0640);
    // The first read fails; the copy's own read goes through.
    int reads = 0;
    // The short circuit means that only reads are counted, so the first read fails and the second,
    // made for the copy, succeeds.
    AtomicFile::setFaultHook(
        [&](Step step, const QString&) { return step == Step::Read && reads++ == 0 ? Action::Fail : Action::Proceed; });
    auto store = numbers();
    const auto result = store->load().result();
    ASSERT_TRUE(result.ok());
    // The bytes are a sound list, but the load could not see them, so it reports unreadable and
    // copies the file itself rather than bytes in memory.
    EXPECT_EQ(result.value().kind, Kind::unreadable);
    // Action::Fail surfaces as EIO.
    EXPECT_EQ(result.value().error.code, EIO);
    EXPECT_EQ(result.value().preserved, copy());
    EXPECT_EQ(contentsOf(copy()), "[1, 2, 3]");
    EXPECT_EQ(modeOf(copy()), 0640u);
    EXPECT_EQ(contentsOf(path), "[1, 2, 3]");
}

TEST_F(StoreFileTest, ALoadFailsOnlyWhenTheCopyCannotBeMade) {
    // A folder where the document should be: reading it fails, and so does
    // copying it.
    ASSERT_TRUE(QDir().mkpath(path));
    {
        auto store = numbers();
        const auto result = store->load().result();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, EISDIR);
        // A failed load does not count as a load: the state stays notLoaded, cleaning up stays
        // forbidden, and the save below has to try loading again and fails with it.
        EXPECT_EQ(store->lastLoad().result().kind, Kind::notLoaded);
        EXPECT_FALSE(store->canCleanUp().result());
        // Nor does a save replace it.
        EXPECT_TRUE(store->save(LossyArray<int>{{1}, 0}).result());
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    // Clears the folder off the path so that put() can create a file of the same name.
    QDir(path).removeRecursively();

    // Damaged bytes whose copy cannot be written.
    put(path, "[1, \"x\"]");
    // Reads go through, so the damage is noticed, but the first write, which belongs to the copy,
    // fails.
    AtomicFile::setFaultHook(
        [](Step step, const QString&) { return step == Step::Write ? Action::Fail : Action::Proceed; });
    auto store = numbers();
    const auto result = store->load().result();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EIO);
    EXPECT_EQ(store->lastLoad().result().kind, Kind::notLoaded);
    EXPECT_EQ(store->setAside().result(), QStringList{});
    // The failed copy leaves neither a partial copy nor a temporary file, and the document stays.
    EXPECT_EQ(names(), QStringList{QStringLiteral("store.json")});
}

TEST_F(StoreFileTest, CopiesInTheSameSecondTakeTheNextAttempt) {
    put(path, "[1, \"x\"]");
    auto store = numbers();
    EXPECT_EQ(store->load().result().value().preserved, copy(1));
    // Loading the same damaged document again makes another copy, even though its bytes are
    // already preserved.
    EXPECT_EQ(store->load().result().value().preserved, copy(2));
    // Given bytes, preserve() stores those instead of the document's contents.
    const StoreFileResult<QString> third = store->preserve(QByteArray("third")).result();
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.value(), copy(3));
    EXPECT_EQ(contentsOf(copy(3)), "third");
    // None was replaced.
    EXPECT_EQ(contentsOf(copy(1)), "[1, \"x\"]");
    // The listing is sorted by name, not by attempt: a space sorts before a dot, so "09 (2).json"
    // and "09 (3).json" come ahead of "09.json".
    EXPECT_EQ(store->preservedCopies().result(), (QStringList{copy(2), copy(3), copy(1)}));
}

TEST_F(StoreFileTest, CopiesAreNeverMoreReadableThanTheirDocument) {
    // With a umask of 077 even a file created as 0666 would come out as 0600 and hide a wrong
    // mode. Zero lets the requested bits through unchanged; the old value is put back at the end
    // because the umask belongs to the whole process.
    const mode_t umaskWas = ::umask(0);
    struct Case {
        const char* name;
        mode_t document;  // 0: no document
        bool copyTheFile;
        mode_t expected;
    };
    const Case cases[] = {
        {"a private document", 0600, false, 0600},        {"a group-readable document", 0640, false, 0640},
        {"a world-readable document", 0644, false, 0644}, {"copied, private", 0600, true, 0600},
        {"copied, group-readable", 0640, true, 0640},     {"no document: the owner's alone", 0, false, 0600},
    };
    for (const Case& c : cases) {
        emptyFolder();
        if (c.document != 0) put(path, "[1]", c.document);
        auto store = numbers();
        // Without bytes, preserve() copies the file as it is; with bytes, it writes them but still
        // takes the document's mode. With no document to take a mode from, the copy is 0600.
        const StoreFileResult<QString> made =
            store->preserve(c.copyTheFile ? std::nullopt : std::optional(QByteArray("[\"x\"]"))).result();
        ASSERT_TRUE(made.ok()) << c.name;
        EXPECT_EQ(modeOf(made.value()), c.expected) << c.name;
    }
    ::umask(umaskWas);
}

TEST_F(StoreFileTest, NamesTheCopiesAfterTheDocumentAndTheUtcSecond) {
    struct Case {
        const char* document;
        QDateTime when;
        int attempt;
        const char* copy;
    };
    // Berlin is an hour ahead of UTC in early March, so 15:07:09.999 becomes 14-07-09; the
    // milliseconds are cut, not rounded up to the next second.
    const QDateTime berlin(QDate(2024, 3, 5), QTime(15, 7, 9, 999), QTimeZone("Europe/Berlin"));
    // Only the last suffix moves behind the stamp, so "notes.backup.json" keeps "notes.backup"
    // together. The leading dot of ".hidden" does not start a suffix, and the year 999 is padded
    // to four digits so that names sort by time.
    const Case cases[] = {
        {"store.json", kNow, 1, "store 2024-03-05T14-07-09.json"},
        {"store.json", kNow, 2, "store 2024-03-05T14-07-09 (2).json"},
        {"store", kNow, 1, "store 2024-03-05T14-07-09"},
        {"store", kNow, 3, "store 2024-03-05T14-07-09 (3)"},
        {"notes.backup.json", kNow, 1, "notes.backup 2024-03-05T14-07-09.json"},
        {".hidden", kNow, 1, ".hidden 2024-03-05T14-07-09"},
        {"store.json", berlin, 1, "store 2024-03-05T14-07-09.json"},
        {"store.json", QDateTime(QDate(999, 1, 2), QTime(3, 4, 5), QTimeZone::utc()), 1,
         "store 0999-01-02T03-04-05.json"},
    };
    for (const Case& c : cases) {
        const storefile::Names names = storefile::namesOf(dir.filePath(QString::fromLatin1(c.document)));
        EXPECT_EQ(storefile::copyName(names, storefile::stamp(c.when), c.attempt), QString::fromLatin1(c.copy))
            << c.document;
    }
}

TEST_F(StoreFileTest, ListsOnlyWholeNameMatchesTakingTheNameLiterally) {
    struct Case {
        const char* document;
        QStringList listed;
        QStringList others;
    };
    // Read as a pattern, "a+b (1)" would match "aab" and treat (1) as a group matching a bare 1;
    // the two names in the last row would catch that. The first row's rejects include a one-digit
    // second, an attempt that is no number, and text before or after the name.
    const Case cases[] = {
        {"store.json",
         {"store 2024-03-05T14-07-09 (2).json", "store 2024-03-05T14-07-09.json", "store 2025-01-01T00-00-00.json"},
         {"store.json", "store 2024-03-05T14-07-09.txt", "store 2024-03-05T14-07-09 extra.json",
          "store 2024-03-05T14-07-9.json", "store 2024-03-05T14-07-09 (x).json", "xstore 2024-03-05T14-07-09.json",
          "store 2024-03-05T14-07-09.json.tmp"}},
        {"store", {"store 2024-03-05T14-07-09", "store 2024-03-05T14-07-09 (2)"}, {"store 2024-03-05T14-07-09.json"}},
        {"a+b (1).json",
         {"a+b (1) 2024-03-05T14-07-09.json"},
         {"aab (1) 2024-03-05T14-07-09.json", "aaab 1 2024-03-05T14-07-09.json"}},
    };
    for (const Case& c : cases) {
        emptyFolder();
        for (const QString& name : c.listed + c.others) put(dir.filePath(name), "x");
        QStringList expected;
        QStringList sorted = c.listed;
        std::sort(sorted.begin(), sorted.end());
        for (const QString& name : sorted) expected.append(dir.filePath(name));
        EXPECT_EQ(storefile::preservedCopies(dir.filePath(QString::fromLatin1(c.document))), expected) << c.document;
    }
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(storefile::preservedCopies(dir.filePath(QStringLiteral("missing/store.json"))), QStringList{});
}

TEST_F(StoreFileTest, CopiesFromEarlierRunsKeepTheStoreFromCleaningUp) {
    put(path, "[1]");
    put(dir.filePath(QStringLiteral("store 2023-01-01T00-00-00.json")), "[\"old\"]");
    auto store = numbers();
    // The document itself is fine; it is only the old copy beside it that forbids cleaning up.
    EXPECT_EQ(store->load().result().value().kind, Kind::loaded);
    EXPECT_EQ(store->setAside().result(), QStringList{dir.filePath(QStringLiteral("store 2023-01-01T00-00-00.json"))});
    EXPECT_FALSE(store->canCleanUp().result());
    QFile::remove(dir.filePath(QStringLiteral("store 2023-01-01T00-00-00.json")));
    // The answer rests on what the last load found, so removing the copy changes nothing until the
    // store loads again.
    EXPECT_FALSE(store->canCleanUp().result());
    store->load().waitForFinished();
    EXPECT_TRUE(store->canCleanUp().result());
}

TEST_F(StoreFileTest, SavesIntoANewFolderKeepingTheModeAndRefusingLinks) {
    const QString nested = dir.filePath(QStringLiteral("a/b/store.json"));
    auto fresh = numbers(nested);
    // The folders a and a/b do not exist yet; the save creates them.
    EXPECT_FALSE(fresh->save(LossyArray<int>{{1, 2}, 0}).result());
    EXPECT_EQ(contentsOf(nested), "[\n    1,\n    2\n]\n");
    // The save loaded first because nothing had been loaded, and it found no file. Its own write
    // does not alter that record.
    EXPECT_EQ(fresh->lastLoad().result().kind, Kind::missing);

    put(path, "[1]", 0640);
    auto kept = numbers();
    EXPECT_FALSE(kept->save(LossyArray<int>{{9}, 0}).result());
    // The save puts a new file in the document's place, so the mode has to be carried over from
    // the old one.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(kept->load().result().value().value->values, QList<int>{9});

    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(path, link));
    auto linked = numbers(link);
    EXPECT_EQ(linked->load().result().value().kind, Kind::loaded);
    // Loading follows the link, but saving is refused: renaming a new file onto the path would
    // replace the link and leave its target stale. The target therefore still holds the 9 saved
    // above.
    EXPECT_TRUE(linked->save(LossyArray<int>{{7}, 0}).result());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(path), "[\n    9\n]\n");
}

TEST_F(StoreFileTest, ASaveBeforeAnyLoadPreservesADamagedDocumentFirst) {
    put(path, "[1, \"x\"]");
    auto store = numbers();
    // With no load before it, the save runs one itself; otherwise it would overwrite the
    // unreadable element without anyone having kept it.
    EXPECT_FALSE(store->save(LossyArray<int>{{5}, 0}).result());
    EXPECT_EQ(contentsOf(copy()), "[1, \"x\"]");
    EXPECT_EQ(contentsOf(path), "[\n    5\n]\n");
    // The save's load describes the document it found.
    EXPECT_EQ(store->lastLoad().result().kind, Kind::partial);
    EXPECT_EQ(store->setAside().result(), QStringList{copy()});
    // A later save does not load again.
    EXPECT_FALSE(store->save(LossyArray<int>{{6}, 0}).result());
    EXPECT_EQ(store->preservedCopies().result(), QStringList{copy()});
}

// The copy of a damaged document is on disk, its folder flushed, before
// anything touches the document.
TEST_F(StoreFileTest, TheCopyIsOnDiskBeforeTheSaveTouchesTheDocument) {
    put(path, "{oops");
    QStringList steps;
    // Only observes: it proceeds at every step and labels any target other than the document's own
    // path as the copy.
    AtomicFile::setFaultHook([&](Step step, const QString& target) {
        steps << QStringLiteral("%1 %2").arg(int(step)).arg(target == path ? QStringLiteral("document")
                                                                           : QStringLiteral("copy"));
        return Action::Proceed;
    });
    auto store = numbers();
    EXPECT_FALSE(store->save(LossyArray<int>{{5}, 0}).result());
    const auto at = [](Step s, const char* what) {
        return QStringLiteral("%1 %2").arg(int(s)).arg(QLatin1String(what));
    };
    // The single read serves both the load and the copy, which is written from the bytes already
    // in memory. Each file then goes through create, write, flush, rename and folder flush, and
    // the copy's last step comes before the document's first.
    EXPECT_EQ(steps, (QStringList{at(Step::Read, "document"), at(Step::CreateTemp, "copy"), at(Step::Write, "copy"),
                                  at(Step::SyncFile, "copy"), at(Step::Rename, "copy"), at(Step::SyncFolder, "copy"),
                                  at(Step::CreateTemp, "document"), at(Step::Write, "document"),
                                  at(Step::SyncFile, "document"), at(Step::Rename, "document"),
                                  at(Step::SyncFolder, "document")}));
}

// A crash (or a failure) at every step of preserving and then saving never
// loses the damaged document: it is still in place, or a whole copy of it
// is on disk.
TEST_F(StoreFileTest, NoStepOfPreservingThenSavingLosesTheDamagedDocument) {
    const QByteArray damaged = "[1, \"x\", 3]";
    for (const Action action : {Action::Crash, Action::Fail}) {
        // Eleven is the length of the sequence in the test above: one read, five steps for the
        // copy and five for the document.
        for (int at = 0; at < 11; ++at) {
            SCOPED_TRACE(testing::Message() << (action == Action::Crash ? "crash" : "fail") << " at step " << at);
            emptyFolder();
            put(path, damaged);
            int calls = 0;
            // Counts steps of all kinds and strikes at number `at` alone. At 3, for instance,
            // flushing the copy is interrupted before its rename, so the document must still be in
            // place.
            AtomicFile::setFaultHook([&](Step, const QString&) { return calls++ == at ? action : Action::Proceed; });
            {
                // The inner scope destroys this store before the hook is cleared, so the store
                // made below starts with no memory of it, as after a restart.
                auto store = numbers();
                store->save(LossyArray<int>{{5}, 0}).waitForFinished();
            }
            AtomicFile::setFaultHook({});
            const bool documentKept = contentsOf(path) == damaged;
            const bool copyKept = contentsOf(copy()) == damaged;
            EXPECT_TRUE(documentKept || copyKept);
            // The document is replaced only after its copy is whole.
            if (!documentKept) {
                EXPECT_TRUE(copyKept);
                EXPECT_EQ(contentsOf(path), "[\n    5\n]\n");
            }
            // After a restart the next load finds it again.
            AtomicFile::sweepTemporaryFiles(dir.path(), kNow.addDays(1), std::chrono::seconds(0));
            auto restarted = numbers();
            const auto load = restarted->load().result();
            ASSERT_TRUE(load.ok());
            // A document still in place is as damaged as before and loads as partial; a replaced
            // one holds the saved 5 and loads as complete.
            EXPECT_EQ(load.value().kind, documentKept ? Kind::partial : Kind::loaded);
            // If the document was replaced, the restarted store must list at least one copy, or
            // the old contents would be on disk with nobody told.
            EXPECT_FALSE(restarted->setAside().result().isEmpty() && !documentKept);
        }
    }
}

TEST_F(StoreFileTest, OperationsRunOneAtATimeInTheOrderAsked) {
    auto store = numbers();
    QList<QFuture<std::optional<StoreFileError>>> saves;
    // All twenty are asked for without waiting for any. The load queued behind them sees the last
    // one, 19, which would not be certain if operations overlapped or changed places.
    for (int i = 0; i < 20; ++i) saves.append(store->save(LossyArray<int>{{i}, 0}));
    const auto load = store->load();
    for (auto& save : saves) EXPECT_FALSE(save.result());
    EXPECT_EQ(load.result().value().value->values, QList<int>{19});
}

// ---- the document's text

struct Entry {
    QString title;
    QDateTime when;
    QByteArray data;
    std::optional<int> count;
    // Needed to compare a loaded list of entries with the saved one.
    bool operator==(const Entry&) const = default;
};

}  // namespace

// The unnamed namespace is closed for this, because a specialisation has to be declared in a scope
// that encloses its primary template.
template <>
struct JsonCodec<Entry> {
    static QJsonValue encode(const Entry& e) {
        return QJsonObject{{"title", e.title},
                           {"when", JsonCodec<QDateTime>::encode(e.when)},
                           {"data", JsonCodec<QByteArray>::encode(e.data)},
                           {"count", JsonCodec<std::optional<int>>::encode(e.count)}};
    }
    static std::optional<Entry> decode(const QJsonValue& v) {
        const QJsonObject o = v.toObject();
        const auto title = JsonCodec<QString>::decode(o.value("title"));
        const auto when = JsonCodec<QDateTime>::decode(o.value("when"));
        const auto data = JsonCodec<QByteArray>::decode(o.value("data"));
        // This is an optional within an optional: the outer one is empty when decoding failed, the
        // inner one when the document says null. The check below tests the outer, so a null count
        // is accepted.
        const auto count = JsonCodec<std::optional<int>>::decode(o.value("count"));
        // toObject() turns anything else into an empty object, so the type of `v` itself is
        // checked here too.
        if (!v.isObject() || !title || !when || !data || !count) return std::nullopt;
        return Entry{*title, *when, *data, *count};
    }
};

namespace {

TEST_F(StoreFileTest, WritesIndentedSortedJsonWithReferenceDatesAndBase64) {
    const QString entries = dir.filePath(QStringLiteral("entries.json"));
    StoreFile<QList<Entry>> store(entries, {}, [] { return kNow; });
    // Dates are written as seconds since the start of 2001 in UTC, so one minute past gives 60;
    // the bytes "hi" become "aGk=".
    const Entry entry{QStringLiteral("Standup"), QDateTime(QDate(2001, 1, 1), QTime(0, 1), QTimeZone::utc()),
                      QByteArray("hi"), std::nullopt};
    EXPECT_FALSE(store.save({entry}).result());
    EXPECT_EQ(contentsOf(entries),
              "[\n    {\n        \"count\": null,\n        \"data\": \"aGk=\",\n        \"title\": \"Standup\",\n"
              "        \"when\": 60\n    }\n]\n");
    const auto load = store.load().result();
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.value().kind, StoreFile<QList<Entry>>::LoadResult::Kind::loaded);
    EXPECT_EQ(load.value().value, std::optional(QList<Entry>{entry}));

    // A lone value stands alone.
    StoreFile<int> counter(dir.filePath(QStringLiteral("counter.json")), 0, [] { return kNow; });
    EXPECT_FALSE(counter.save(5).result());
    // A value that is neither list nor object is written bare, without the closing newline the
    // lists have.
    EXPECT_EQ(contentsOf(dir.filePath(QStringLiteral("counter.json"))), "5");
    EXPECT_EQ(counter.load().result().value().value, std::optional(5));
}

TEST(JsonCodecs, ReadOnlyWhatFitsTheType) {
    EXPECT_EQ(JsonCodec<int>::decode(QJsonValue(3.0)), std::optional(3));
    EXPECT_EQ(JsonCodec<int>::decode(QJsonValue(1.5)), std::nullopt);
    // 1e12 is a whole number but beyond the range of a 32-bit int, so it is refused rather than
    // cut; the 64-bit type below takes it.
    EXPECT_EQ(JsonCodec<int>::decode(QJsonValue(1e12)), std::nullopt);
    EXPECT_EQ(JsonCodec<qint64>::decode(QJsonValue(1e12)), std::optional(qint64(1e12)));
    EXPECT_EQ(JsonCodec<int>::decode(QJsonValue(QStringLiteral("3"))), std::nullopt);
    EXPECT_EQ(JsonCodec<bool>::decode(QJsonValue(1)), std::nullopt);
    EXPECT_EQ(JsonCodec<QByteArray>::decode(QJsonValue(QStringLiteral("*not base64*"))), std::nullopt);
    // Null is a successful decode of an empty value, so the outer optional is set and the inner
    // one is not. std::in_place builds exactly that, where nullopt would mean failure.
    EXPECT_EQ(JsonCodec<std::optional<int>>::decode(QJsonValue()), std::optional<std::optional<int>>(std::in_place));
    EXPECT_EQ(JsonCodec<std::optional<int>>::decode(QJsonValue(QStringLiteral("x"))), std::nullopt);
    // Negative numbers reach back before 2001, with fractions kept: 1.5 seconds before midnight is
    // 23:59:58.500.
    EXPECT_EQ(JsonCodec<QDateTime>::decode(QJsonValue(-1.5)),
              std::optional(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 58, 500), QTimeZone::utc())));
    const QMap<QString, int> map{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}};
    EXPECT_EQ(storefile::encode(JsonCodec<QMap<QString, int>>::encode(map)), "{\n    \"a\": 2,\n    \"b\": 1\n}\n");
    // A text must hold exactly one value: two of them, none, or pieces that only make sense inside
    // brackets all fail. Blanks around the value are accepted.
    EXPECT_FALSE(storefile::parse("5 6").ok());
    EXPECT_FALSE(storefile::parse("").ok());
    EXPECT_FALSE(storefile::parse("1], [2").ok());
    EXPECT_EQ(storefile::parse(" \"x\" ").value(), QJsonValue(QStringLiteral("x")));
}

}  // namespace
}  // namespace quillet
