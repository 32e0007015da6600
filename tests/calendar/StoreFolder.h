#pragma once

// A calendar store folder written the way other programs write one: plain
// iCalendar files put in place by rename, collection folders with their
// metadata files. For the tests of the stores, the reader and the feed.

#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/EventStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QDateTime& time, std::ostream* os) {
    *os << time.toTimeZone(QTimeZone("Europe/Berlin")).toString(Qt::ISODate).toStdString();
}

namespace quillet::test {

// A wall time in Europe/Berlin, the zone every test runs in.
QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct IcsEvent {
    QString uid;
    QString summary;
    QDateTime start;
    QDateTime end;
    bool allDay = false;  // start and end name days; the end is exclusive
    QString extra;        // more content lines, each ending in "\r\n"
};

struct IcsTodo {
    QString uid;
    QString summary;
    std::optional<QDateTime> due;
    bool dueIsDate = false;  // DUE;VALUE=DATE of the due's Berlin date
    bool completed = false;
};

QByteArray eventFile(const IcsEvent& event);
QByteArray todoFile(const IcsTodo& todo);

class StoreFolder {
public:
    // The test's private store root by default.
    explicit StoreFolder(QString root = {});

    const QString& root() const { return root_; }
    // Makes the root and a collection under it (`path` relative to the
    // root); `kind` "events" or "reminders"; returns the collection's path.
    QString collection(const QString& path, const QString& kind, const QString& displayName = {});
    void setReadOnly(const QString& path);
    // Writes the collection's "color" file (a colour as "#rrggbb").
    void setColor(const QString& path, const QByteArray& color);

    // Writes `<uid>.ics` into the collection through a temporary file and a
    // rename, as sync tools do.
    void writeEvent(const QString& collection, const IcsEvent& event);
    void writeTodo(const QString& collection, const IcsTodo& todo);
    void remove(const QString& collection, const QString& uid);

    // A connection to the folder; `watch` turns on change notices (gathered
    // over a short interval on a Qt timer).
    std::unique_ptr<store::EventStore> open(bool watch = true) const;

    // Takes access away as a user would: no permission to open the root, or
    // (for a user whom permissions do not stop) something that is not a
    // folder in its place. `restoreAccess` undoes it.
    void loseAccess();
    void restoreAccess();

private:
    void writeFile(const QString& collection, const QString& name, const QByteArray& content);

    QString root_;
    bool replaced_ = false;
};

// Puts the zone of the tests back (Europe/Berlin) after a test changed it.
void restoreTestZone();

// A store root that does not exist and cannot be made: a link to a folder
// that is not there. Asking for access through it fails.
QString unreachableRoot();

// What the store tests share: preferences with the registered defaults, a
// fake clock at 10:00 on 10 March 2026 in Berlin, a store folder and (made
// by each test) a connection to it.
class StoreTest : public testing::Test {
protected:
    StoreTest();
    void TearDown() override;

    Defaults defaults;
    FakeTime time{berlin(2026, 3, 10, 10)};
    StoreFolder folder;
    std::unique_ptr<store::EventStore> connection;
};

// Runs the event loop until `condition` holds or `timeoutMs` passed.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000);
// Runs the event loop until every reminders fetch that `store` started
// before this call has handed its result to the main thread.
bool drainFetches(store::EventStore& store);
// Runs the event loop for `ms` (to let things that should not happen show).
void settle(int ms = 100);

}  // namespace quillet::test
