/*
 * Builds calendar folders on disk for the store tests and opens the store on them. An IcsEvent or
 * IcsTodo becomes iCalendar text, is wrapped in a VCALENDAR and is put in place by writeFile,
 * which the metadata files go through too. collection() has to run before anything is written into
 * a folder, since writeFile does not create one. StoreTest's TearDown undoes lost access and a
 * changed zone. The waiting helpers run the Qt event loop so that store results can arrive.
 */
#include "calendar/StoreFolder.h"

#include "calendar/PreferenceDefaults.h"
#include "platform/format/CalendarContext.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::test {

namespace {

// Converts to UTC first, so the literal Z in the format holds: 10:00 in Berlin on 10 March 2026
// becomes 20260310T090000Z.
QString utcText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }
// The day is taken in Berlin, not in UTC: midnight of 10 March there is 23:00 UTC on 9 March,
// which would name the day before.
QString dateText(const QDateTime& t) {
    return t.toTimeZone(QTimeZone("Europe/Berlin")).date().toString(QStringLiteral("yyyyMMdd"));
}

QByteArray wrap(const QString& component) {
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet tests//EN\r\n%1END:VCALENDAR\r\n")
        .arg(component)
        .toUtf8();
}

}  // namespace

QDateTime berlin(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

QByteArray eventFile(const IcsEvent& e) {
    QString text = QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:%2\r\n").arg(e.uid, e.summary);
    if (e.allDay) {
        text += QStringLiteral("DTSTART;VALUE=DATE:%1\r\nDTEND;VALUE=DATE:%2\r\n").arg(dateText(e.start), dateText(e.end));
    } else {
        text += QStringLiteral("DTSTART:%1\r\nDTEND:%2\r\n").arg(utcText(e.start), utcText(e.end));
    }
    // END:VEVENT follows directly, so a last extra line without its CRLF would run into it.
    text += e.extra + QStringLiteral("END:VEVENT\r\n");
    return wrap(text);
}

QByteArray todoFile(const IcsTodo& t) {
    QString text = QStringLiteral("BEGIN:VTODO\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:%2\r\n").arg(t.uid, t.summary);
    if (t.due) {
        text += t.dueIsDate ? QStringLiteral("DUE;VALUE=DATE:%1\r\n").arg(dateText(*t.due))
                            : QStringLiteral("DUE:%1\r\n").arg(utcText(*t.due));
    }
    text += t.completed ? QStringLiteral("STATUS:COMPLETED\r\n") : QStringLiteral("STATUS:NEEDS-ACTION\r\n");
    text += QStringLiteral("END:VTODO\r\n");
    return wrap(text);
}

StoreFolder::StoreFolder(QString root) : root_(root.isEmpty() ? storeRoot() : std::move(root)) {}

QString StoreFolder::collection(const QString& path, const QString& kind, const QString& displayName) {
    const QString dir = root_ + u'/' + path;
    // Makes missing parents too, the root included. EXPECT is used because ASSERT needs a function
    // that returns void.
    EXPECT_TRUE(QDir().mkpath(dir)) << dir.toStdString();
    writeFile(path, QStringLiteral(".quillet-kind"), kind.toUtf8() + '\n');
    if (!displayName.isEmpty()) writeFile(path, QStringLiteral("displayname"), displayName.toUtf8());
    return path;
}

void StoreFolder::setReadOnly(const QString& path) { writeFile(path, QStringLiteral(".quillet-readonly"), {}); }

void StoreFolder::setColor(const QString& path, const QByteArray& color) {
    writeFile(path, QStringLiteral("color"), color);
}

void StoreFolder::writeFile(const QString& collection, const QString& name, const QByteArray& content) {
    const QString dir = root_ + u'/' + collection;
    // The temporary file sits in the same folder so that rename stays on one file system and
    // replaces an older file in one step: a reader finds the old or the new content under the
    // final name, not half of it.
    const QString temporary = dir + QStringLiteral("/.") + name + QStringLiteral(".part");
    QFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << temporary.toStdString();
    file.write(content);
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(dir + u'/' + name).constData()), 0);
}

void StoreFolder::writeEvent(const QString& collection, const IcsEvent& event) {
    writeFile(collection, event.uid + QStringLiteral(".ics"), eventFile(event));
}

void StoreFolder::writeTodo(const QString& collection, const IcsTodo& todo) {
    writeFile(collection, todo.uid + QStringLiteral(".ics"), todoFile(todo));
}

void StoreFolder::remove(const QString& collection, const QString& uid) {
    ASSERT_TRUE(QFile::remove(root_ + u'/' + collection + u'/' + uid + QStringLiteral(".ics")));
}

std::unique_ptr<store::EventStore> StoreFolder::open(bool watch) const {
    store::StoreOptions options;
    options.root = root_;
    options.watch = watch;
    options.coalesceMilliseconds = 50;
    return std::make_unique<store::EventStore>(options);
}

void StoreFolder::loseAccess() {
    // Permission bits do not stop the superuser, so mode 0 works only for other users; as root the
    // folder is moved aside and a plain file takes its name.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(root_).constData(), 0), 0);
        return;
    }
    ASSERT_TRUE(QDir().rename(root_, root_ + QStringLiteral(".away")));
    QFile file(root_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    replaced_ = true;
}

void StoreFolder::restoreAccess() {
    // TearDown calls this whether or not access was lost; without a replaced root it just sets
    // mode 0700.
    if (!replaced_) {
        ::chmod(QFile::encodeName(root_).constData(), 0700);
        return;
    }
    // The plain file goes first, as QDir::rename does not replace an existing one.
    QFile::remove(root_);
    QDir().rename(root_ + QStringLiteral(".away"), root_);
    replaced_ = false;
}

QString unreachableRoot() {
    const QString root = privateRoot() + QStringLiteral("/dangling");
    EXPECT_TRUE(QFile::link(privateRoot() + QStringLiteral("/missing/deeper"), root));
    return root;
}

StoreTest::StoreTest() : defaults(configHome() + QStringLiteral("/quillet/preferences.json")) {
    registerDefaults(defaults);
}

void StoreTest::TearDown() {
    folder.restoreAccess();
    restoreTestZone();
}

void restoreTestZone() {
    qputenv("TZ", "Europe/Berlin");
    // The C library rereads TZ here; the context is refreshed last, with the zone already in
    // place.
    tzset();
    format::CalendarContext::refreshCurrent();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

bool drainFetches(store::EventStore& store) {
    // Fetches run one at a time and hand their results over through the
    // connection in order: once a marker fetch is back, the earlier ones are.
    auto done = std::make_shared<bool>(false);
    store::EventStore* connection = &store;
    // The flag is set by an event posted to the store object's thread, behind those already queued
    // for it. Shared ownership keeps the flag valid if the answer comes after the wait timed out.
    store.fetchReminders(store::ReminderQuery{QSet<QString>(), std::nullopt, std::nullopt, true},
                         [connection, done](std::vector<store::StoreReminder>) {
                             QMetaObject::invokeMethod(connection, [done] { *done = true; }, Qt::QueuedConnection);
                         });
    return waitFor([done] { return *done; });
}

void settle(int ms) { QTest::qWait(ms); }

}  // namespace quillet::test
