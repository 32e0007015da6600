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

TEST(StoreChanges, ExternalChangesAreGatheredAndInvalidateTheTree) {
    const QString root = test::storeRoot();
    writeFile(root + "/Home/a.ics", item("a", "A"));
    FakeTime time(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    StoreOptions o;
    o.root = root;
    o.scheduler = &time;
    EventStore store(o);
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
    writeFile(root + "/Work/.x.ics.tmp-zzz", "partial");
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 2) << "temporary files of writers are not changes";
    writeFile(root + "/Work/w.ics", item("w", "W"));
    deliverEvents();
    time.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(changed.count(), 3);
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
