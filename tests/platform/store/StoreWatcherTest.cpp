// Change notification: inotify events gathered over the interval raise
// `changed` once; our own writes are not reported again as their echo.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include "platform/app/FakeTime.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreWatcher.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::store;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Writes through a hidden temporary file and a rename, as writers do.
void replaceFile(const QString& path, const QByteArray& bytes) {
    const QString tmp = QFileInfo(path).absolutePath() + "/." + QFileInfo(path).fileName() + ".tmp-abc123";
    writeFile(tmp, bytes);
    ASSERT_TRUE(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0);
}

// Lets the socket notifier deliver what inotify has queued.
void deliverEvents() {
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

QByteArray item(const QByteArray& uid, const QByteArray& title) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTART:20240305T100000Z\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A watching connection to `root` whose gathering interval runs on `time`.
StoreOptions watchedStore(const QString& root, FakeTime& time) {
    StoreOptions o;
    o.root = root;
    o.scheduler = &time;
    return o;
}

TEST(StoreChanges, ExternalChangesAreGatheredAndInvalidateTheTree) {
    const QString root = test::storeRoot();
    writeFile(root + "/Home/a.ics", item("a", "A"));
    FakeTime time(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    EventStore store(watchedStore(root, time));
    ASSERT_EQ(store.calendars(EntityType::Event).size(), 1u);  // starts watching
    QSignalSpy changed(&store, &EventStore::changed);

    writeFile(root + "/Home/b.ics", item("b", "B"));
    replaceFile(root + "/Home/a.ics", item("a", "A changed"));
    deliverEvents();
    EXPECT_EQ(changed.count(), 0) << "gathered until the interval ends";
    time.advance(std::chrono::milliseconds(249));
    EXPECT_EQ(changed.count(), 0);
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(changed.count(), 1);

    // The tree is read again without a reset.
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC), to(QDate(2024, 4, 1), QTime(0, 0), Qt::UTC);
    const auto events = store.events({from, to, {}});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].title(), QString("A changed"));

    // A new collection, metadata and a temporary file.
    writeFile(root + "/Work/displayname", "Work");
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 2);
    store.calendars(EntityType::Event);  // follows the new folder
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 3) << "a folder followed anew is read once more";
    store.calendars(EntityType::Event);
    writeFile(root + "/Work/.x.ics.tmp-zzz", "partial");
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 3) << "temporary files of writers are not changes";
    writeFile(root + "/Work/w.ics", item("w", "W"));
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 4);
}

TEST(StoreChanges, OwnWritesAreNotEchoedButLaterEditsAre) {
    const QString dir = test::storeRoot() + "/Home";
    writeFile(dir + "/a.ics", item("a", "A"));
    FakeTime time(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    StoreWatcher watcher(250, &time);
    ASSERT_TRUE(watcher.isActive());
    watcher.watch({dir});
    QSignalSpy changed(&watcher, &StoreWatcher::changed);

    replaceFile(dir + "/a.ics", item("a", "Ours"));
    watcher.noteOwnWrite(dir + "/a.ics");
    QFile::remove(dir + "/gone.ics");
    deliverEvents();
    time.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(changed.count(), 0) << "our own write is not reported again";

    // Another program edits the same file afterwards.
    replaceFile(dir + "/a.ics", item("a", "Theirs, and longer"));
    deliverEvents();
    time.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(changed.count(), 1);

    // Our write, then theirs before the interval ends: reported.
    replaceFile(dir + "/a.ics", item("a", "Ours again"));
    watcher.noteOwnWrite(dir + "/a.ics");
    replaceFile(dir + "/a.ics", item("a", "Theirs again, longer"));
    deliverEvents();
    time.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace

namespace {

// Gathers what inotify has queued, then lets the interval end.
void settle(FakeTime& time) {
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
}

QStringList titles(const EventStore& store) {
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC), to(QDate(2024, 4, 1), QTime(0, 0), Qt::UTC);
    QStringList out;
    for (const StoreEvent& e : store.events({from, to, {}})) out << e.title();
    return out;
}

// Reads the tree and lets the interval end until no change comes of it (a
// folder followed anew is read once more); the number of changes seen then.
int quiet(const EventStore& store, FakeTime& time, const QSignalSpy& changed) {
    int count = -1;
    for (int round = 0; round < 5 && count != changed.count(); ++round) {
        count = changed.count();
        titles(store);
        settle(time);
    }
    return changed.count();
}

// The root goes and comes back in the ways people and sync tools make it:
// the store notices each step, reads the tree that came back, and follows its
// folders from then on.
TEST(StoreChanges, ARootThatGoesAndComesBackIsReadAgainAndFollowed) {
    struct Case {
        const char* name;
        const char* root;     // under the test's private folder
        const char* removed;  // what goes: the root or a folder above it
        bool moved;           // moved away (kept elsewhere) instead of removed
        bool backAtOnce;      // back before the store had looked
    };
    const Case cases[] = {
        {"removed, then copied back", "a/calendars", "a/calendars", false, false},
        {"removed and copied back at once", "b/calendars", "b/calendars", false, true},
        {"moved away, then made again", "c/calendars", "c/calendars", true, false},
        {"moved away and made again at once", "d/calendars", "d/calendars", true, true},
        {"removed with the folders above it", "e/deep/er/calendars", "e/deep", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = test::privateRoot() + '/' + c.root;
        const QString removed = test::privateRoot() + '/' + c.removed;
        writeFile(root + "/Home/.quillet-kind", "events\n");
        writeFile(root + "/Home/a.ics", item("a", "A"));
        FakeTime time(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
        EventStore store(watchedStore(root, time));
        ASSERT_EQ(titles(store), QStringList{"A"});
        QSignalSpy changed(&store, &EventStore::changed);

        if (c.moved) {
            ASSERT_TRUE(QDir().rename(removed, removed + ".old"));
        } else {
            ASSERT_TRUE(QDir(removed).removeRecursively());
        }
        if (!c.backAtOnce) {
            settle(time);
            EXPECT_EQ(changed.count(), 1);
            EXPECT_EQ(store.authorizationStatus(EntityType::Event), AccessStatus::NotDetermined);
            EXPECT_TRUE(titles(store).isEmpty());
            EXPECT_EQ(quiet(store, time, changed), 1) << "a missing root is no change of its own";
        }

        // Back, with what the other program brings (folder by folder, as a
        // copy makes it).
        writeFile(root + "/Home/.quillet-kind", "events\n");
        writeFile(root + "/Home/a.ics", item("a", "A"));
        writeFile(root + "/Home/b.ics", item("b", "B"));
        const int before = changed.count();
        settle(time);
        EXPECT_GT(changed.count(), before) << "the root's return is a change";
        EXPECT_EQ(store.authorizationStatus(EntityType::Event), AccessStatus::Granted);
        EXPECT_EQ(titles(store), (QStringList{"A", "B"}));

        // Its folders are followed: a later edit is a change too.
        const int settled = quiet(store, time, changed);
        writeFile(root + "/Home/c.ics", item("c", "C"));
        settle(time);
        EXPECT_EQ(changed.count(), settled + 1);
        EXPECT_EQ(titles(store), (QStringList{"A", "B", "C"}));
        if (c.moved) {
            const int now = quiet(store, time, changed);
            writeFile(removed + ".old/Home/d.ics", item("d", "D"));
            settle(time);
            EXPECT_EQ(changed.count(), now) << "the folder moved away is no longer the store";
        }
    }
}

// A store that another program makes after the start (a sync tool's first
// run) is noticed, however many of the folders above it are missing.
TEST(StoreChanges, ARootMadeAfterTheStartIsNoticed) {
    const QString root = test::privateRoot() + "/later/on/calendars";
    FakeTime time(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    EventStore store(watchedStore(root, time));
    ASSERT_TRUE(store.calendars(EntityType::Event).empty());
    QSignalSpy changed(&store, &EventStore::changed);

    // Folders on the way that are not the root yet are no change.
    ASSERT_TRUE(QDir().mkpath(test::privateRoot() + "/later/on"));
    writeFile(test::privateRoot() + "/later/other/x.ics", item("x", "X"));
    settle(time);
    EXPECT_EQ(changed.count(), 0);

    writeFile(root + "/Home/a.ics", item("a", "A"));
    settle(time);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(titles(store), QStringList{"A"});
    const int settled = quiet(store, time, changed);
    writeFile(root + "/Home/b.ics", item("b", "B"));
    settle(time);
    EXPECT_EQ(changed.count(), settled + 1);
}

}  // namespace
