// The agenda values of events read from real iCalendar files through the
// store: what a sync tool or a mail client writes, converted end to end.

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarAccess.h"

#include "platform/store/EventStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quillet {
namespace {

// A failed assertion returns from this helper alone: the failure is recorded, but the caller
// carries on. QFile::copy refuses to overwrite, so the target folder must not hold a file of that
// name yet.
void copyFixture(const char* name, const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = QStringLiteral(QUILLET_FIXTURES_DIR "/calendar/store/") + QString::fromUtf8(name);
    ASSERT_TRUE(QFile::copy(source, folder + u'/' + QString::fromUtf8(name))) << name;
}

// The folder must exist already, since opening a file does not create it; SetUp copies a fixture
// there first. The file closes when it goes out of scope, so its text is written out before a
// store reads it.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Every test gets its own fixture object. SetUp lays out the folders first, and the test then
// opens a store on root, through read() or directly, so the files are in place before the store
// looks at them.
class AgendaFromStore : public testing::Test {
protected:
    void SetUp() override {
        root = test::storeRoot();
        // A synced account whose calendar folder is named after its owner,
        // and a calendar of "On My Computer".
        const QString invitations = root + QStringLiteral("/northwind/me@example.com");
        copyFixture("teams-invitation.ics", invitations);
        // Written with the entity still in it, so that the test can see it decoded to a plain
        // ampersand in the calendar title.
        writeText(invitations + QStringLiteral("/displayname"), "QBR &amp; Sales");
        writeText(invitations + QStringLiteral("/color"), "#D13438");
        // This calendar lies directly under root, while the one above is a level deeper, under
        // northwind. The grouping test relies on that difference.
        copyFixture("standup-series.ics", root + QStringLiteral("/Calendar"));
    }

    // Finds the calendar of each event by identifier and converts the pair, keeping the store's
    // order. The values are used after the store, the calendars and the link table are gone, so
    // they must not refer back to them.
    std::vector<AgendaEvent> read(const QDateTime& from, const QDateTime& to) {
        store::StoreOptions options;
        options.root = root;
        options.watch = false;
        store::EventStore store(options);
        // The variable store hides the namespace for plain uses, but before :: the compiler looks
        // for namespaces and types, so store::StoreCalendar still works.
        const std::vector<store::StoreCalendar> calendars = store.calendars(store::EntityType::Event);
        const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
        std::vector<AgendaEvent> result;
        for (const store::StoreEvent& event : store.events({from, to, std::nullopt})) {
            const auto calendar = std::find_if(calendars.begin(), calendars.end(), [&](const auto& c) {
                return c.identifier == event.calendarIdentifier();
            });
            // ASSERT cannot be used in a function that returns a value. The failure is recorded
            // here, and the if below keeps the end iterator from being dereferenced.
            EXPECT_NE(calendar, calendars.end());
            if (calendar != calendars.end()) {
                result.push_back(AgendaEvent::fromStore(event, *calendar, patterns));
            }
        }
        return result;
    }

    QString root;
};

// Hour and minute default to midnight, so calls with two successive days bound one local day.
QDateTime berlin(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

TEST_F(AgendaFromStore, AnInvitationFromAMailClient) {
    const std::vector<AgendaEvent> events = read(berlin(9, 12), berlin(9, 13));
    ASSERT_EQ(events.size(), 1u);
    const AgendaEvent& qbr = events.front();
    EXPECT_EQ(qbr.title(), u"QBR with Northwind");
    EXPECT_EQ(qbr.start, berlin(9, 12, 15));
    EXPECT_EQ(qbr.calendarID(), u"northwind/me@example.com");
    EXPECT_EQ(qbr.calendarTitle(), u"QBR & Sales");
    EXPECT_EQ(qbr.color(), QColor(0xd1, 0x34, 0x38));
    EXPECT_TRUE(qbr.eventIdentifier().startsWith(u"northwind/me@example.com/040000008200E000"));
    // Berlin is two hours ahead of UTC in September, so 15:00 is 13:00 UTC: 8655 days * 86400 +
    // 46800 = 747838800.
    EXPECT_EQ(qbr.id(), qbr.eventIdentifier() + QStringLiteral("|747838800.0"));

    ASSERT_TRUE(qbr.meetingLink());
    EXPECT_EQ(qbr.meetingLink()->service, MeetingLink::Service::teams);
    EXPECT_EQ(qbr.meetingLink()->url,
              QUrl(QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZTk4NjQ0YmEtOGM2Zi00ZjE3%40"
                                  "thread.v2/0?context=%7b%22Tid%22%3a%2272f988bf%22%7d")));
    EXPECT_EQ(qbr.location(), QStringLiteral("Microsoft Teams Meeting"));
    // The location stays in the value and is left out of the display alone, because the event has
    // a meeting link.
    EXPECT_EQ(qbr.displayLocation(), std::nullopt);

    using Response = AgendaEvent::Attendee::Response;
    ASSERT_EQ(qbr.attendees().size(), 3);
    EXPECT_EQ(qbr.attendees()[0].name, u"Priya Natarajan");
    EXPECT_EQ(qbr.attendees()[0].email, QStringLiteral("priya.natarajan@northwind.example"));
    EXPECT_EQ(qbr.attendees()[0].response, Response::accepted);
    EXPECT_EQ(qbr.attendees()[1].email, QStringLiteral("me@example.com"));
    EXPECT_EQ(qbr.attendees()[1].response, Response::declined);
    // This address is also the name of the calendar folder. The refusal checked just above belongs
    // to it, which is why isDeclinedByMe() is true below.
    EXPECT_TRUE(qbr.attendees()[1].isCurrentUser);
    EXPECT_EQ(qbr.attendees()[2].name, u"sam@example.com");
    EXPECT_EQ(qbr.attendees()[2].response, Response::pending);

    EXPECT_TRUE(qbr.isDeclinedByMe());
    EXPECT_FALSE(qbr.canEdit());  // organised by someone else
    EXPECT_FALSE(qbr.isRecurring());
    EXPECT_EQ(qbr.occurrenceDate, qbr.start);
}

TEST_F(AgendaFromStore, OccurrencesOfASeriesWithAMovedOne) {
    // The range ends at the midnight after the fifth day, so five events are expected, the moved
    // one among them.
    const std::vector<AgendaEvent> events = read(berlin(9, 16), berlin(9, 21));
    ASSERT_EQ(events.size(), 5u);
    QSet<QString> ids;
    for (const AgendaEvent& e : events) {
        ids.insert(e.id());
        EXPECT_TRUE(e.isRecurring());
        EXPECT_TRUE(e.canEdit());
        EXPECT_EQ(e.calendarID(), u"Calendar");
        EXPECT_EQ(e.eventIdentifier(), u"Calendar/standup-2024");
        // The suffix follows the actual start, so the moved occurrence has the id of 11:00 and not
        // of its original 9:30.
        EXPECT_EQ(e.id(), QStringLiteral("Calendar/standup-2024|") + AgendaEvent::referenceSeconds(e.start));
    }
    EXPECT_EQ(ids.size(), 5);

    const AgendaEvent& first = events.front();
    EXPECT_EQ(first.title(), u"New Event");  // SUMMARY is empty
    ASSERT_TRUE(first.meetingLink());
    EXPECT_EQ(first.meetingLink()->service, MeetingLink::Service::meet);
    EXPECT_EQ(first.displayLocation(), QStringLiteral("Room 4.12"));

    const auto moved = std::find_if(events.begin(), events.end(), [](const AgendaEvent& e) {
        return e.title() == u"Standup (moved)";
    });
    // Stops the test before the iterator is dereferenced if no event has that title.
    ASSERT_NE(moved, events.end());
    EXPECT_EQ(moved->start, berlin(9, 18, 11));
    EXPECT_EQ(moved->occurrenceDate, berlin(9, 18, 9, 30));
    EXPECT_FALSE(moved->meetingLink());  // the override has no notes of its own
}

TEST_F(AgendaFromStore, CalendarsGroupByAccount) {
    store::StoreOptions options;
    options.root = root;
    options.watch = false;
    store::EventStore store(options);
    const QList<CalendarGroup> groups = groupCalendars(store.calendars(store::EntityType::Event));
    ASSERT_EQ(groups.size(), 2);
    // The account is the folder above the calendar. A calendar directly under root has none, so
    // its group gets an empty id and the title On My Computer, and comes second here.
    EXPECT_EQ(groups[0].id, u"northwind");
    EXPECT_EQ(groups[0].title, u"northwind");
    EXPECT_EQ(groups[1].id, u"");
    EXPECT_EQ(groups[1].title, u"On My Computer");
    EXPECT_EQ(accessFromStatus(store.authorizationStatus(store::EntityType::Event)), CalendarAccess::granted);
}

}  // namespace
}  // namespace quillet
