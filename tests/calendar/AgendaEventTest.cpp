/*
 * Checks how a store event and its calendar become an AgendaEvent, and how such a value behaves
 * afterwards. Conversion tests build their input with event(), calendar() and participant(), pass
 * it through convert(), which supplies one shared link table, and compare what the accessors
 * return. Identity tests pin the id text: event identifier, a bar, then the start as decimal
 * seconds. Value tests look at equality, hashing and the details block that copies share until one
 * of them is changed, down to addresses and reference counts. The others cover two text helpers,
 * the decimal formatter and the title decoder.
 */
#include "calendar/AgendaEvent.h"
#include "calendar/AgendaItem.h"
#include "calendar/DecimalText.h"
#include "calendar/DisplayTitle.h"

#include "calendar/StoreValues.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::StoreEventBody;
using store::StoreParticipant;
using Status = StoreParticipant::Status;
using Response = AgendaEvent::Attendee::Response;
using test::calendar;
using test::event;
using test::participant;
using test::utc;

// Built on the first call and then handed out by reference, so the conversions in these tests, one
// per table row in places, share one table. The reference stays valid until the program exits.
const MeetingLink::LinkTable& table() {
    static const MeetingLink::LinkTable patterns = MeetingLink::linkPatterns();
    return patterns;
}

// The calendar is a separate input from the event. Passing another one changes the calendar
// fields, the colour and whether the event can be edited, but not the event identifier, which
// comes from the event itself.
AgendaEvent convert(const store::StoreEvent& e, const store::StoreCalendar& c = calendar()) {
    return AgendaEvent::fromStore(e, c, table());
}

// 2001-01-01 00:00:00 UTC plus `msecs`.
QDateTime sinceReference(qint64 msecs) {
    // Whole milliseconds keep the inputs exact, with no rounding before the code under test sees
    // them. A negative value gives an instant before the reference, so -1 lands one millisecond
    // earlier and should read as -0.001.
    return QDateTime::fromMSecsSinceEpoch(978307200000 + msecs, QTimeZone::utc());
}

// Ids are compared as text, so the exact form of the suffix matters: at least one digit on both
// sides of the point, no padding beyond that, and a minus sign before the reference. 250 ms past a
// whole second therefore ends in .25, not .250.
TEST(AgendaEventId, SecondsSince2001AsShortestPositionalDecimal) {
    struct Case {
        QDateTime start;
        const char* seconds;
    };
    // The negative rows check that the fraction counts away from zero: half a second before
    // -31622400 (366 days of 86400 seconds) is -31622400.5. The rows for the years 1 and 9999
    // reach eleven and twelve digits before the point.
    const Case cases[] = {
        {sinceReference(726000000000), "726000000.0"},
        {sinceReference(726000000250), "726000000.25"},
        {sinceReference(726000000001), "726000000.001"},
        {sinceReference(726000000123), "726000000.123"},
        {sinceReference(0), "0.0"},
        {sinceReference(-1), "-0.001"},
        {utc(2000, 1, 1), "-31622400.0"},
        {utc(1999, 12, 31, 23, 59, 59, 500), "-31622400.5"},
        {utc(1970, 1, 1), "-978307200.0"},
        {utc(1, 1, 1), "-63113904000.0"},
        {utc(9999, 12, 31, 23, 59, 59), "252423993599.0"},
        // The same instant written in another zone has the same identity.
        {QDateTime(QDate(2024, 1, 3), QTime(19, 40), QTimeZone("Europe/Berlin")), "726000000.0"},
    };
    for (const Case& c : cases) {
        const AgendaEvent agenda = convert(event(QStringLiteral("E1"), c.start));
        EXPECT_EQ(agenda.id(), QStringLiteral("work/E1|") + QString::fromLatin1(c.seconds)) << c.seconds;
        // No event is involved here: a caller that has just an identifier and a start can work out
        // the id of an occurrence and get the same suffix as a converted event.
        EXPECT_EQ(AgendaEvent::occurrenceId(QStringLiteral("x"), c.start), QStringLiteral("x|") + c.seconds);
    }
}

TEST(AgendaEventId, DecimalTextNeverUsesAnExponent) {
    struct Case {
        double value;
        std::string text;
    };
    // The expected texts hold the fewest digits that read back as the same double, filled up with
    // zeros to the point. Doubles near 1.2e25 lie about 2.1e9 apart, so the literal ending in 67
    // and the text ending in 66 can name one value. At the extremes, 5e-324 needs 323 zeros
    // between the point and its 5, and the largest double has 17 digits plus 292 zeros, 309 in
    // total.
    const Case cases[] = {
        {1.5, "1.5"},
        {100, "100.0"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "0.0000001"},
        {1e23, "100000000000000000000000.0"},
        {1.2345678901234567e25, "12345678901234566000000000.0"},
        {123456789012345678.0, "123456789012345680.0"},
        {5e-324, "0." + std::string(323, '0') + "5"},
        {1.7976931348623157e308, "17976931348623157" + std::string(292, '0') + ".0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortestPositionalText(c.value).toStdString(), c.text);
    }
}

// Complements the hand-picked rows with 20000 generated values. The text must have a plain
// positional shape, read back to the identical double and carry no more significant digits than
// needed. The three kinds of input take turns through i % 3.
TEST(AgendaEventId, DecimalTextReadsBackToTheSameDouble) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    QRandomGenerator random(20240903);
    // Digits are required on both sides of the point, which rules out forms such as 5, .5, 1e23,
    // inf and nan.
    const QRegularExpression positional(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        switch (i % 3) {
        case 0:  // starts in milliseconds across ±300 years
            // Dividing by 1000.0 gives values with up to three decimals, the shape a millisecond
            // start has. 9e12 ms is 9e9 seconds, about 285 years each way; bounded() leaves out
            // its upper limit.
            value = static_cast<double>(random.bounded(-9'000'000'000'000LL, 9'000'000'000'000LL)) / 1000.0;
            break;
        case 1:  // any finite double
            // Random bits spread over tiny and huge magnitudes, which a random number from a range
            // would hardly reach. Patterns with the exponent bits all set are infinities or NaN
            // and have no positional text, so the loop draws again, about once in 2048 times.
            do {
                const quint64 bits = random.generate64();
                // Copying the bytes reinterprets them without the undefined behaviour of reading a
                // quint64 through a double pointer.
                std::memcpy(&value, &bits, sizeof value);
            } while (!std::isfinite(value));
            break;
        default:  // whole seconds
            // Whole numbers exercise the added .0 and the zeros that end the integer part, as in
            // 7200 giving 7200.0.
            value = static_cast<double>(random.bounded(-20'000'000'000LL, 20'000'000'000LL));
            break;
        }
        const QString text = shortestPositionalText(value);
        // ASSERT ends the test at the first bad value, where EXPECT could print thousands of
        // failures.
        ASSERT_TRUE(positional.match(text).hasMatch()) << text.toStdString();
        const std::string latin = text.toStdString();
        double back = 0;
        // from_chars ignores the locale and rounds to the nearest double, so the next check can
        // demand exact equality without a tolerance.
        std::from_chars(latin.data(), latin.data() + latin.size(), back);
        ASSERT_EQ(back, value) << latin;
        // No shorter text would do: the significant digits are those of the
        // shortest round-trip form.
        char shortest[64];
        // Without a precision argument, to_chars writes the shortest digits that round-trip, which
        // makes it the yardstick here. Sign, 17 digits, point and exponent stay well below 64
        // characters. The end pointer is needed because no terminating zero is written.
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
        std::string digits;
        // Stopping at the e keeps the exponent's digits out of the digits of the number.
        for (const char* c = shortest; c < end && *c != 'e'; ++c) {
            if (*c >= '0' && *c <= '9') digits += *c;
        }
        std::string written;
        for (char c : latin) {
            if (c >= '0' && c <= '9') written += c;
        }
        // Zeros at either end depend on the notation: 0.00025 yields the digits 000025 in
        // positional form but 25 in scientific form. Both sides are stripped so that what remains
        // can be compared.
        const auto significant = [](std::string d) {
            // For zero the search finds nothing and returns npos, which min turns into the full
            // length, leaving an empty string. The next erase then starts at npos + 1, which wraps
            // to 0 and is valid on an empty string, so 0.0 and 0e+00 compare equal.
            d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
            d.erase(d.find_last_not_of('0') + 1);
            return d;
        };
        ASSERT_EQ(significant(written), significant(digits)) << latin;
    }
}

// Repeats of a series share one event identifier, so the start is what tells them apart. The last
// check converts a separately built but equal event and expects the same id: it depends on
// identifier and start, not on the object converted.
TEST(AgendaEventId, OccurrencesOfOneSeriesDiffer) {
    const store::StoreEvent first = event(QStringLiteral("S"), utc(2024, 5, 6, 9));
    const store::StoreEvent second = event(QStringLiteral("S"), utc(2024, 5, 7, 9));
    EXPECT_NE(convert(first).id(), convert(second).id());
    EXPECT_EQ(convert(first).id(), convert(event(QStringLiteral("S"), utc(2024, 5, 6, 9))).id());
}

// hasId answers as comparing with id() would, without making the text.
TEST(AgendaEventId, HasIdComparesWithTheIdItWouldMake) {
    const AgendaEvent value = convert(event(QStringLiteral("S"), utc(2024, 5, 6, 9)));
    const QString id = value.id();
    // The table below spells this suffix out in its near misses. If it differed, those rows would
    // be false for the wrong reason, so the test stops here instead. The start is 8526 days and 9
    // hours after the reference: 8526 * 86400 + 32400 = 736678800.
    ASSERT_TRUE(id.endsWith(QStringLiteral("|736678800.0"))) << id.toStdString();
    const QString prefix = value.eventIdentifier();
    // The false rows are near misses for a comparison done in pieces. 736678800 and 736678800.00
    // equal the start as numbers but not as text; others alter the seconds, the separator, the
    // suffix or the front of the prefix. The empty string is shorter than the prefix itself.
    const struct {
        QString candidate;
        bool same;
    } cases[] = {
        {id, true},
        {prefix + QStringLiteral("|736678800"), false},
        {prefix + QStringLiteral("|736678800.00"), false},
        {prefix + QStringLiteral("|736678801.0"), false},
        {prefix + QStringLiteral("x736678800.0"), false},
        {prefix, false},
        {prefix + u'|', false},
        {QStringLiteral("x") + id, false},
        {id.mid(1), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value.hasId(c.candidate), c.same) << c.candidate.toStdString();
        // Comparing with id() as well guards the table: a wrong expectation in it would make this
        // check and the one above disagree.
        EXPECT_EQ(value.hasId(c.candidate), value.id() == c.candidate) << c.candidate.toStdString();
    }
    AgendaEvent own = value;
    // An id set by hand replaces the derived one completely, so the old text must stop matching
    // although neither the identifier nor the start has changed.
    own.setId(QStringLiteral("own"));
    EXPECT_TRUE(own.hasId(QStringLiteral("own")));
    EXPECT_FALSE(own.hasId(id));
    EXPECT_FALSE(AgendaEvent().hasId(id));
    // The item that wraps an event has to give the same answer as the event itself.
    EXPECT_EQ(AgendaItem::ofEvent(value).hasId(id), true);
}

// With an empty identifier, unsaved events that start together would share one id, so a UUID is
// used. A new one is drawn at each conversion: converting the same store event twice gives unequal
// values that cannot be matched by id. Code that follows such an event has to keep the converted
// value.
TEST(AgendaEventIdentity, AnEventWithoutIdentifierGetsAFreshUuidEachTime) {
    const store::StoreEvent unsaved = event(QString(), utc(2024, 5, 6, 9));
    const AgendaEvent a = convert(unsaved);
    const AgendaEvent b = convert(unsaved);
    // The form is 8-4-4-4-12 uppercase hexadecimal digits without braces, unlike QUuid's default
    // text, which has braces and lowercase letters.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(a.eventIdentifier()).hasMatch()) << a.eventIdentifier().toStdString();
    // The id must build on the UUID already stored in the value; drawing another would make id()
    // and eventIdentifier() disagree.
    EXPECT_TRUE(a.id().startsWith(a.eventIdentifier() + u'|'));
    EXPECT_NE(a.eventIdentifier(), b.eventIdentifier());
    EXPECT_NE(a, b);
    // The UUID goes into the event identifier alone, so for an unsaved event the two identifiers
    // differ.
    EXPECT_TRUE(a.calendarItemIdentifier().isEmpty());
}

// The inputs are chosen so that mixed-up fields would show: the occurrence date is an hour before
// the start, the plain URL differs from the meeting link in the notes, and the event identifier
// begins with work while the calendar passed in is acme/work.
TEST(AgendaEventFields, ConvertsEveryField) {
    const QDateTime start = utc(2024, 9, 12, 17);
    const QDateTime occurrence = utc(2024, 9, 12, 16);
    const store::StoreEvent e = event(
        QStringLiteral("Q3"), start,
        [](StoreEventBody& b) {
            b.title = QStringLiteral("Q3 Planning");
            b.locationText = QStringLiteral("Room 4.12");
            b.notes = QStringLiteral("Join Zoom Meeting\nhttps://acme.zoom.us/j/85412345678?pwd=x.1");
            b.url = QUrl(QStringLiteral("https://intranet.example.com/q3"));
            // The first attendee has a name and the chair role, the second has no name but is the
            // current user. Between them they cover both flags and the fallback from name to
            // address.
            b.attendees = {participant(QStringLiteral("Jordan Reyes"), QStringLiteral("mailto:jordan@example.com"),
                                       Status::Accepted, false, StoreParticipant::Role::Chair),
                           participant(QString(), QStringLiteral("mailto:me@example.com"), Status::Tentative, true)};
            b.organizer = b.attendees.front();
            // The event has no recurrence rule, so isRecurring() has to take this mark into
            // account by itself.
            b.detached = true;
        },
        occurrence);
    const store::StoreCalendar work =
        calendar(QStringLiteral("acme/work"), QStringLiteral("R&amp;D &lt;team&gt;"), QColor(0x12, 0x34, 0x56));

    const AgendaEvent agenda = convert(e, work);
    EXPECT_EQ(agenda.eventIdentifier(), u"work/Q3");
    EXPECT_EQ(agenda.calendarItemIdentifier(), u"work/Q3");
    EXPECT_EQ(agenda.title(), u"Q3 Planning");
    EXPECT_EQ(agenda.start, start);
    // The edit sets no end; this relies on event() making events one hour long.
    EXPECT_EQ(agenda.end, start.addSecs(3600));
    EXPECT_FALSE(agenda.isAllDay());
    EXPECT_EQ(agenda.location(), QStringLiteral("Room 4.12"));
    EXPECT_EQ(agenda.url(), QUrl(QStringLiteral("https://intranet.example.com/q3")));
    EXPECT_EQ(agenda.notes(), e.notes());
    EXPECT_EQ(agenda.calendarID(), u"acme/work");
    EXPECT_EQ(agenda.calendarTitle(), u"R&D <team>");
    EXPECT_EQ(agenda.color(), QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(agenda.meetingLink());
    // The link comes from the notes. The intranet address in the url field and the room in the
    // location belong to no meeting service, so the search has to go on past them.
    EXPECT_EQ(agenda.meetingLink()->service, MeetingLink::Service::zoom);
    ASSERT_EQ(agenda.attendees().size(), 2);
    // The mailto: prefix is taken off the address. The first flag follows from the chair role, the
    // second marks the current user.
    EXPECT_EQ(agenda.attendees()[0],
              (AgendaEvent::Attendee{QStringLiteral("Jordan Reyes"), QStringLiteral("jordan@example.com"),
                                     Response::accepted, true, false}));
    EXPECT_EQ(agenda.attendees()[1], (AgendaEvent::Attendee{QStringLiteral("me@example.com"),
                                                          QStringLiteral("me@example.com"), Response::tentative,
                                                          false, true}));
    EXPECT_FALSE(agenda.isCancelled());
    EXPECT_TRUE(agenda.isRecurring());  // a changed occurrence of a series
    EXPECT_EQ(agenda.occurrenceDate, occurrence);
    EXPECT_FALSE(agenda.isDeclinedByMe());
    EXPECT_FALSE(agenda.canEdit());  // organised by someone else
}

TEST(AgendaEventFields, MissingTextsFallBack) {
    struct Case {
        const char* title;
        const char* location;
        const char* notes;
        const char* expectedTitle;
        std::optional<QString> expectedLocation;
        std::optional<QString> expectedNotes;
    };
    // Missing means empty, not blank. Three spaces survive as a title and a lone newline as notes,
    // while an empty title becomes New Event and an empty location or empty notes become nullopt.
    const Case cases[] = {
        {"", "", "", "New Event", std::nullopt, std::nullopt},
        {"   ", " ", "\n", "   ", QStringLiteral(" "), QStringLiteral("\n")},
        {"Lunch", "Cafe", "Bring cake", "Lunch", QStringLiteral("Cafe"), QStringLiteral("Bring cake")},
    };
    for (const Case& c : cases) {
        const AgendaEvent agenda = convert(event(QStringLiteral("E"), utc(2024, 1, 1, 12), [&](StoreEventBody& b) {
            b.title = QString::fromUtf8(c.title);
            b.locationText = QString::fromUtf8(c.location);
            b.notes = QString::fromUtf8(c.notes);
        }));
        EXPECT_EQ(agenda.title(), QString::fromUtf8(c.expectedTitle));
        EXPECT_EQ(agenda.location(), c.expectedLocation);
        EXPECT_EQ(agenda.notes(), c.expectedNotes);
        // With no url set, the result is nullopt and not an empty QUrl, so callers can test for
        // presence.
        EXPECT_EQ(agenda.url(), std::nullopt);
        EXPECT_EQ(agenda.meetingLink(), std::nullopt);
    }
}

// Links to three services compete, one in each field, and the one in url wins over the location as
// well as the notes. Searching the fields in another order would change the outcome.
TEST(AgendaEventFields, TheUrlFieldsLinkBeatsTheNotes) {
    const AgendaEvent agenda = convert(event(QStringLiteral("E"), utc(2024, 1, 1, 12), [](StoreEventBody& b) {
        b.url = QUrl(QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0"));
        b.locationText = QStringLiteral("https://whereby.com/room");
        b.notes = QStringLiteral("https://zoom.us/j/123456789");
    }));
    ASSERT_TRUE(agenda.meetingLink());
    EXPECT_EQ(agenda.meetingLink()->service, MeetingLink::Service::teams);
}

TEST(AgendaEventFields, AnEmptyLocationLeavesTheNotesLink) {
    const AgendaEvent agenda = convert(event(QStringLiteral("E"), utc(2024, 1, 1, 12), [](StoreEventBody& b) {
        b.locationText = QString();
        // The last full stop ends the sentence and is not part of the link, so the expected URL
        // stops at room.
        b.notes = QStringLiteral("Whereby: https://whereby.com/room.");
    }));
    EXPECT_EQ(agenda.location(), std::nullopt);
    ASSERT_TRUE(agenda.meetingLink());
    EXPECT_EQ(agenda.meetingLink()->url, QUrl(QStringLiteral("https://whereby.com/room")));
}

TEST(AgendaEventAttendee, ConvertsParticipants) {
    struct Case {
        StoreParticipant participant;
        AgendaEvent::Attendee attendee;
    };
    // An email comes from mailto: URLs; urn: and https: give nullopt. A missing name falls back
    // first to the email and, when there is none, to Guest. An Unknown status reads as pending.
    const Case cases[] = {
        {participant(QStringLiteral("Ann"), QStringLiteral("mailto:ann@example.com")),
         {QStringLiteral("Ann"), QStringLiteral("ann@example.com"), Response::accepted, false, false}},
        // Percent escapes stay as written.
        {participant(QString(), QStringLiteral("mailto:ann%20lee@example.com"), Status::Pending),
         {QStringLiteral("ann%20lee@example.com"), QStringLiteral("ann%20lee@example.com"), Response::pending, false,
          false}},
        {participant(QString(), QStringLiteral("urn:uuid:5f3c2e1a"), Status::Declined),
         {QStringLiteral("Guest"), std::nullopt, Response::declined, false, false}},
        {participant(QStringLiteral("Room 4"), QStringLiteral("https://rooms.example.com/4")),
         {QStringLiteral("Room 4"), std::nullopt, Response::accepted, false, false}},
        {participant(QStringLiteral("Chair"), QStringLiteral("mailto:c@example.com"), Status::Unknown, true,
                     StoreParticipant::Role::Chair),
         {QStringLiteral("Chair"), QStringLiteral("c@example.com"), Response::pending, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgendaEvent::Attendee::fromStore(c.participant), c.attendee) << c.participant.url.toString().toStdString();
    }
}

TEST(AgendaEventAttendee, ResponsesFromParticipantStatus) {
    // responseFor takes a plain int, so numbers without a named status can be tried. 42 comes out
    // as pending, which means an unfamiliar number reads as unanswered and not as a refusal.
    // Inside this test the array hides the function table().
    const std::pair<int, Response> table[] = {
        {0, Response::pending},  {1, Response::pending},  {2, Response::accepted},
        {3, Response::declined}, {4, Response::tentative}, {5, Response::accepted},
        {6, Response::accepted}, {7, Response::pending},  {8, Response::pending},
        {42, Response::pending},
    };
    for (const auto& [status, response] : table) {
        EXPECT_EQ(AgendaEvent::Attendee::responseFor(status), response) << status;
    }
}

TEST(AgendaEventFlags, DeclinedCancelledRecurringAndEditable) {
    const StoreParticipant me = participant(QStringLiteral("Me"), QStringLiteral("mailto:me@example.com"),
                                            Status::Declined, true);
    // Differs from me in nothing but the status. Together with otherDeclined, who is not the
    // current user, it lets the rows tell my refusal from someone else's.
    const StoreParticipant meAccepted =
        participant(QStringLiteral("Me"), QStringLiteral("mailto:me@example.com"), Status::Accepted, true);
    const StoreParticipant otherDeclined =
        participant(QStringLiteral("Bo"), QStringLiteral("mailto:bo@example.com"), Status::Declined);
    const StoreParticipant organizer = participant(QStringLiteral("Org"), QStringLiteral("mailto:org@example.com"),
                                                   Status::Accepted, false, StoreParticipant::Role::Chair);
    // A copy of the organiser with one flag turned on, so the two organiser rows differ in whose
    // event it is and not in the organiser's name, address or role.
    StoreParticipant myself = organizer;
    myself.isCurrentUser = true;

    struct Case {
        const char* name;
        // An empty function leaves the event as event() builds it, which the two rows about the
        // calendar use.
        std::function<void(StoreEventBody&)> edit;
        bool writable;
        bool declined, cancelled, recurring, canEdit;
    };
    // canEdit needs three things together: a writable calendar, an event not marked read-only, and
    // no organiser other than the current user. Being declined, cancelled, tentative or recurring
    // does not take it away. Recurring has three separate sources, each sufficient: a rule,
    // recurrence dates or the detached mark.
    const Case cases[] = {
        {"plain event in a writable calendar", {}, true, false, false, false, true},
        {"read-only calendar", {}, false, false, false, false, false},
        {"file the store only partly read", [](StoreEventBody& b) { b.readOnly = true; }, true, false, false, false,
         false},
        {"declined by me", [&](StoreEventBody& b) { b.attendees = {otherDeclined, me}; }, true, true, false, false,
         true},
        {"declined by another", [&](StoreEventBody& b) { b.attendees = {meAccepted, otherDeclined}; }, true, false,
         false, false, true},
        {"organised by someone else",
         [&](StoreEventBody& b) {
             b.organizer = organizer;
             // The list includes my own refusal, hence true in the declined column. Editing is
             // blocked by the organiser and not by the refusal, as the row declined by me shows.
             b.attendees = {organizer, me};
         },
         true, true, false, false, false},
        {"organised by me", [&](StoreEventBody& b) { b.organizer = myself; }, true, false, false, false, true},
        {"cancelled", [](StoreEventBody& b) { b.status = store::EventStatus::Cancelled; }, true, false, true, false,
         true},
        {"tentative", [](StoreEventBody& b) { b.status = store::EventStatus::Tentative; }, true, false, false, false,
         true},
        {"repeating",
         [](StoreEventBody& b) { b.recurrenceRules = {store::RecurrenceRule{}}; },
         true, false, false, true, true},
        {"repeating on dates", [](StoreEventBody& b) { b.hasRecurrenceDates = true; }, true, false, false, true,
         true},
        {"changed occurrence", [](StoreEventBody& b) { b.detached = true; }, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        const store::StoreCalendar cal =
            calendar(QStringLiteral("work"), QStringLiteral("Work"), QColor(Qt::red), c.writable);
        const AgendaEvent agenda = convert(event(QStringLiteral("E"), utc(2024, 1, 1, 12), c.edit), cal);
        EXPECT_EQ(agenda.isDeclinedByMe(), c.declined) << c.name;
        EXPECT_EQ(agenda.isCancelled(), c.cancelled) << c.name;
        EXPECT_EQ(agenda.isRecurring(), c.recurring) << c.name;
        EXPECT_EQ(agenda.canEdit(), c.canEdit) << c.name;
    }
}

TEST(AgendaEventFields, OccurrenceDateFallsBackToTheStart) {
    const QDateTime start = utc(2024, 1, 1, 12);
    // With no occurrence date given, the start is used. The next check sets the two a day apart,
    // and then the given date must be kept.
    EXPECT_EQ(convert(event(QStringLiteral("E"), start)).occurrenceDate, start);
    EXPECT_EQ(convert(event(QStringLiteral("E"), start, {}, utc(2023, 12, 31, 12))).occurrenceDate,
              utc(2023, 12, 31, 12));
}

TEST(AgendaEventDisplayLocation, HidesLocationsThatRepeatTheLink) {
    struct Case {
        const char* location;  // null: none
        const char* link;      // null: no meeting link
        const char* shown;     // null: hidden
    };
    const Case cases[] = {
        {nullptr, "https://zoom.us/j/1", nullptr},
        {"Room 4.12", nullptr, "Room 4.12"},
        {"https://zoom.us/j/1", nullptr, "https://zoom.us/j/1"},
        {"Room 4.12", "https://zoom.us/j/1", "Room 4.12"},
        {"zoom", "https://zoom.us/j/1", nullptr},
        {"ZOOM call", "https://zoom.us/j/1", nullptr},
        {"Microsoft teams", "https://teams.live.com/meet/1", nullptr},
        {"Teams", "https://teams.live.com/meet/1", "Teams"},
        {"see https://example.com", "https://zoom.us/j/1", nullptr},
        {"Meeting Room 2", "https://meet.google.com/abc-defg-hij", nullptr},
        {"Boardroom (MEETINGS)", "https://whereby.com/room", nullptr},
        {"Google", "https://meet.google.com/abc-defg-hij", "Google"},
    };
    for (const Case& c : cases) {
        AgendaEvent agenda;
        if (c.location) agenda.mutableDetails().location = QString::fromUtf8(c.location);
        if (c.link) agenda.mutableDetails().meetingLink = MeetingLink::find({QString::fromUtf8(c.link)}, table());
        // Guards the row itself: if find() did not recognise the link, the case would run as one
        // without a link and test a different rule.
        ASSERT_EQ(agenda.meetingLink().has_value(), c.link != nullptr);
        // The locale is given explicitly so that the result does not depend on the machine running
        // the test.
        const std::optional<QString> shown = agenda.displayLocation(QLocale(QLocale::English));
        EXPECT_EQ(shown, c.shown ? std::optional<QString>(QString::fromUtf8(c.shown)) : std::nullopt)
            << (c.location ? c.location : "(none)");
    }
}

TEST(AgendaEventValue, EqualityAndHashCoverTheFields) {
    const store::StoreEvent e = event(QStringLiteral("E"), utc(2024, 1, 1, 12));
    const AgendaEvent a = convert(e);
    EXPECT_EQ(a, convert(e));
    EXPECT_EQ(qHash(a), qHash(convert(e)));
    EXPECT_NE(a, convert(e, calendar(QStringLiteral("work"), QStringLiteral("Work"), QColor(Qt::green))));
    // Unequal values may share a hash in general. For these fixed inputs the check shows that the
    // calendar's fields feed into it, since the store event is the same on both sides.
    EXPECT_NE(qHash(a), qHash(convert(e, calendar(QStringLiteral("work"), QStringLiteral("Work"), QColor(Qt::green)))));
    AgendaEvent b = a;
    // An attendee with nothing filled in still lengthens the list, so both equality and the hash
    // must notice it.
    b.mutableDetails().attendees.append(AgendaEvent::Attendee{});
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

// Each row changes one field of a copy: the copy then differs from the
// original, which keeps its value although the two shared their details.
TEST(AgendaEventValue, AChangedCopyLeavesTheOriginalAndDiffers) {
    using Details = AgendaEvent::Details;
    const store::StoreEvent e = event(QStringLiteral("E"), utc(2024, 1, 1, 12));
    const AgendaEvent original = convert(e);
    struct Edit {
        const char* field;
        std::function<void(AgendaEvent&)> edit;
    };
    // A new field of AgendaEvent or its Details needs a row here, or leaving it out of the
    // comparison or the hash would go unnoticed. An edit must really change the value, which is
    // why the flags are flipped and the texts extended instead of being set to fixed values.
    const Edit edits[] = {
        {"start", [](AgendaEvent& a) { a.start = a.start.addSecs(1); }},
        {"end", [](AgendaEvent& a) { a.end = a.end.addSecs(1); }},
        {"occurrenceDate", [](AgendaEvent& a) { a.occurrenceDate = a.occurrenceDate.addDays(1); }},
        {"eventIdentifier", [](AgendaEvent& a) { a.mutableDetails().eventIdentifier += u'x'; }},
        {"calendarItemIdentifier", [](AgendaEvent& a) { a.mutableDetails().calendarItemIdentifier += u'x'; }},
        {"title", [](AgendaEvent& a) { a.mutableDetails().title += u'x'; }},
        {"isAllDay", [](AgendaEvent& a) { a.mutableDetails().isAllDay = !a.isAllDay(); }},
        {"location", [](AgendaEvent& a) { a.mutableDetails().location = QStringLiteral("Elsewhere"); }},
        {"url", [](AgendaEvent& a) { a.mutableDetails().url = QUrl(QStringLiteral("https://example.com/")); }},
        {"notes", [](AgendaEvent& a) { a.mutableDetails().notes = QStringLiteral("More"); }},
        {"calendarID", [](AgendaEvent& a) { a.mutableDetails().calendarID += u'x'; }},
        {"calendarTitle", [](AgendaEvent& a) { a.mutableDetails().calendarTitle += u'x'; }},
        {"color", [](AgendaEvent& a) { a.mutableDetails().color = QColor(Qt::magenta); }},
        {"meetingLink",
         [](AgendaEvent& a) {
             a.mutableDetails().meetingLink =
                 MeetingLink{MeetingLink::Service::zoom, QUrl(QStringLiteral("https://zoom.us/j/1"))};
         }},
        {"attendees", [](AgendaEvent& a) { a.mutableDetails().attendees.append(AgendaEvent::Attendee{}); }},
        {"isCancelled", [](AgendaEvent& a) { a.mutableDetails().isCancelled = !a.isCancelled(); }},
        {"isRecurring", [](AgendaEvent& a) { a.mutableDetails().isRecurring = !a.isRecurring(); }},
        {"isDeclinedByMe", [](AgendaEvent& a) { a.mutableDetails().isDeclinedByMe = !a.isDeclinedByMe(); }},
        {"canEdit", [](AgendaEvent& a) { a.mutableDetails().canEdit = !a.canEdit(); }},
        // An identity given by hand is kept with the details.
        {"ownId", [](AgendaEvent& a) { a.setId(a.id() + u'x'); }},
    };
    // These three sit in the AgendaEvent itself, outside the shared block, so that occurrences of
    // one series can differ in them. Changing one must leave the block shared.
    const QStringList occurrenceFields = {QStringLiteral("start"), QStringLiteral("end"),
                                          QStringLiteral("occurrenceDate")};
    for (const auto& [field, edit] : edits) {
        // kept and original both hold the block while changed is edited, so a write without
        // copying first would reach them.
        const AgendaEvent kept = original;
        AgendaEvent changed = original;
        edit(changed);
        // The comparison is with a fresh conversion because original shares its block with kept: a
        // write in place would alter both alike, and comparing those two would still succeed.
        EXPECT_EQ(kept, convert(e)) << field;
        EXPECT_NE(changed, kept) << field;
        EXPECT_NE(qHash(changed), qHash(kept)) << field;
        // Only a change of the details copies them; once they are its own,
        // the next change stays in place.
        const bool occurrenceField = occurrenceFields.contains(QLatin1String(field));
        // Addresses show whether a copy was made, which equal contents could not tell.
        EXPECT_EQ(&changed.details() == &kept.details(), occurrenceField) << field;
        if (!occurrenceField) {
            const Details* own = &changed.details();
            changed.mutableDetails();
            EXPECT_EQ(&changed.details(), own) << field;
        }
    }
}

TEST(AgendaEventValue, ADefaultValueReadsEmptyDetails) {
    // A default value and one given blank details explicitly must be equal and hash alike, or the
    // same empty event could appear twice in a set.
    const AgendaEvent empty;
    EXPECT_EQ(empty.details(), AgendaEvent::Details());
    EXPECT_EQ(empty, AgendaEvent(AgendaEvent::Details()));
    EXPECT_EQ(qHash(empty), qHash(AgendaEvent(AgendaEvent::Details())));
    EXPECT_TRUE(empty.title().isEmpty());
    EXPECT_FALSE(empty.meetingLink());

    AgendaEvent built;
    // Writing to a default value has to give it details of its own. The fresh value in the last
    // check would read Built if the write had gone into something that default values have in
    // common.
    built.mutableDetails().title = QStringLiteral("Built");
    EXPECT_EQ(built.title(), u"Built");
    EXPECT_TRUE(AgendaEvent().title().isEmpty());
}

// The references taken in one step are exactly those the values use: once
// all but one of them have let go, the last one changes its details in
// place.
TEST(AgendaEventValue, OccurrencesCountTheirReferencesExactly) {
    const store::StoreEvent e = event(QStringLiteral("E"), utc(2024, 1, 1, 12));
    // Held in an optional so that its reference can be dropped before the changes below. Left
    // alive, it would keep the block shared, and the last change would copy it.
    std::optional<AgendaEvent> source = convert(e);
    const AgendaEvent::Details* shared = &source->details();
    QList<AgendaEvent> made;
    {
        // Five references are taken up front and three are used, so the destructor at the closing
        // brace has to give two back. That must happen before the changes below, which depend on
        // the count.
        AgendaEvent::Occurrences occurrences(*source, 5);
        for (int day = 0; day < 3; ++day) {
            const QDateTime start = utc(2024, 1, 2 + day, 12);
            made.append(occurrences.make(start, start.addSecs(3600), start));
        }
    }  // two references unused
    source.reset();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[1].start, utc(2024, 1, 3, 12));
    // The id joins the shared identifier with the occurrence's own start, so a different id needs
    // no separate details.
    EXPECT_EQ(made[1].id(), AgendaEvent::occurrenceId(e.eventIdentifier(), utc(2024, 1, 3, 12)));
    for (const AgendaEvent& value : made) {
        EXPECT_EQ(&value.details(), shared);
        EXPECT_EQ(value.details(), convert(e).details());
    }
    // The count is now three, one per element. The first change copies and leaves two, the second
    // copies and leaves one, and the third finds itself the sole owner and writes in place. With
    // one reference too many, the third would copy as well; with one too few, an earlier change
    // would write into a block still in use.
    made[0].mutableDetails().title = QStringLiteral("First");
    made[1].mutableDetails().title = QStringLiteral("Second");
    EXPECT_NE(&made[0].details(), shared);
    EXPECT_NE(&made[1].details(), shared);
    made[2].mutableDetails().title = QStringLiteral("Third");
    EXPECT_EQ(&made[2].details(), shared);
    EXPECT_EQ(made[2].title(), u"Third");
    EXPECT_EQ(made[0].title(), u"First");

    // A value without details makes values without details.
    AgendaEvent::Occurrences none(AgendaEvent(), 2);
    // Null dates are accepted here, and the result reads as empty details.
    EXPECT_EQ(none.make({}, {}, {}).details(), AgendaEvent::Details());
}

TEST(DisplayTitle, DecodesFiveEntitiesInOrder) {
    // Replacements run one after another over the whole text, ampersand first. So &amp;lt; becomes
    // &lt; and then a less-than sign, whereas decoding the less-than first would leave &lt; in the
    // result.
    const std::pair<const char*, const char*> cases[] = {
        {"Work", "Work"},
        {"R&amp;D", "R&D"},
        {"&quot;Home&quot;", "\"Home\""},
        {"Kid&#39;s", "Kid's"},
        {"&lt;b&gt;", "<b>"},
        {"&amp;lt;", "<"},            // the ampersand first, then the less-than it leaves
        {"&amp;amp;", "&amp;"},        // one pass per entity
        {"&lt;amp;", "<amp;"},
        {"a&nbsp;b", "a&nbsp;b"},      // not one of the five
        {"&AMP;", "&AMP;"},            // case-sensitive
        {"&#34;", "&#34;"},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(displayTitle(QString::fromUtf8(raw)), QString::fromUtf8(shown)) << raw;
    }
    // The overload for a calendar decodes its title in the same way.
    EXPECT_EQ(displayTitle(calendar(QStringLiteral("x"), QStringLiteral("Q&amp;A"))), u"Q&A");
}

}  // namespace
}  // namespace quillet
