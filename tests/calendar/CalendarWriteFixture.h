#pragma once

// The fixture of the calendar store's write tests: a folder with two
// writable calendars ("Work", "Home"), a read-only one ("Subscribed") and a
// reminder list, khal set up to read the writable ones, and a calendar store
// over a watched connection.

#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/EventReader.h"
#include "calendar/MeetingLink.h"
#include "calendar/ReaderHold.h"
#include "calendar/StoreFolder.h"
#include "calendar/WriteFixtures.h"
#include "platform/store/support/CompatTools.h"

#include <gtest/gtest.h>

#include <memory>

// Skips the test when khal is missing (a macro: a skip must return from the test).
#define QUILLET_REQUIRE_KHAL()                                                             \
    if (!::quillet::test::CompatTools::khalInstalled()) GTEST_SKIP() << "khal is not installed"

namespace quillet::test {

inline const QString kWork = QStringLiteral("Work");
inline const QString kHome = QStringLiteral("Home");
inline const QString kSubscribed = QStringLiteral("Subscribed");

class CalendarWriteFixture : public StoreTest {
protected:
    void SetUp() override {
        folder.collection(kWork, QStringLiteral("events"));
        folder.collection(kHome, QStringLiteral("events"));
        folder.collection(kSubscribed, QStringLiteral("events"));
        folder.setReadOnly(kSubscribed);
        folder.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
        tools.addCalendar(QStringLiteral("work"), folder.root() + u'/' + kWork);
        tools.addCalendar(QStringLiteral("home"), folder.root() + u'/' + kHome);
    }

    void TearDown() override {
        calendars.reset();
        StoreTest::TearDown();
    }

    CalendarStore& makeStore(bool watch = true) {
        calendars.reset();
        if (!connection) connection = folder.open(watch);
        calendars = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, time, defaults});
        return *calendars;
    }

    // The agenda value of a stored occurrence, read afresh.
    AgendaEvent agendaOf(const QString& collection, const QString& uid, const QDateTime& start) {
        connection->reset();
        const std::optional<store::StoreEvent> event = occurrence(*connection, collection, uid, start);
        EXPECT_TRUE(event.has_value()) << uid.toStdString();
        if (!event) return {};
        return AgendaEvent::fromStore(*event, *connection->calendar(collection), MeetingLink::linkPatterns());
    }

    // A one-hour "Standup" series in Berlin time from `start` with `rule`.
    void writeSeries(const QString& collection, const QString& uid, const QDateTime& start, const QString& rule) {
        writeRawItem(folder, collection, uid,
                     berlinVevent(uid, QStringLiteral("Standup"), start, QStringLiteral("RRULE:%1\r\n").arg(rule)));
    }

    // Five Tuesdays from 3 March 2026, 09:00–10:00 in Berlin.
    void writeWeekly(const QString& collection, const QString& uid) {
        writeSeries(collection, uid, berlin(2026, 3, 3, 9), QStringLiteral("FREQ=WEEKLY;COUNT=5"));
    }

    QList<KhalEvent> khal(const QStringList& calendarsShown = {}, const QDate& from = QDate(2026, 3, 1),
                          const QDate& to = QDate(2026, 5, 31)) {
        return tools.khalList(from, to, calendarsShown);
    }

    static QStringList starts(const QList<KhalEvent>& events) {
        QStringList out;
        for (const KhalEvent& e : events) out << e.start;
        return out;
    }

    CompatTools tools;
    std::unique_ptr<CalendarStore> calendars;
};

}  // namespace quillet::test
