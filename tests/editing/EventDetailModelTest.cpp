// The event detail's model over a fake host: which sections show, the web
// link's title and whether it opens, the time line renewed with the app's
// time, the actions in their order, Return, and the join button's model.

#include "editing/EventDetailModel.h"

#include "FakeEditorHost.h"
#include "editing/MeetingJoin.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

namespace quillet {
namespace {

using Attendee = AgendaEvent::Attendee;
using Service = MeetingLink::Service;

// The month is fixed to March 2026, so the first number is the day; the 10th is a Tuesday.
QDateTime berlin(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

// Carries a query, so the join tests notice if a part of the link gets lost on the way to the
// host.
const QUrl kZoom(QStringLiteral("https://zoom.us/j/85512345678?pwd=abc"));

// What a test wants to vary; whatever it leaves out is empty or false. Designated initialisers
// must name the fields in the order declared here, so moving a field can stop the cases below from
// compiling. The optionals keep "absent" apart from "present but empty", which matters for the
// notes.
struct EventSpec {
    std::optional<QString> location;
    std::optional<QUrl> url;
    std::optional<MeetingLink> meeting;
    QList<Attendee> attendees;
    std::optional<QString> notes;
    bool canEdit = false;
    bool isCancelled = false;
    bool isRecurring = false;
};

// The event runs from 11:00 to 12:00 on 10 March, one hour after the fixture's time, so it starts
// out as coming. Its title turns up again in the calls the host records, and its colour in the
// join button's tint.
AgendaEvent event(const EventSpec& spec) {
    AgendaEvent::Details d;
    d.eventIdentifier = QStringLiteral("work/review");
    d.title = QStringLiteral("Design review");
    d.calendarID = QStringLiteral("work");
    d.calendarTitle = QStringLiteral("Work");
    d.color = QColor(0x34, 0x78, 0xf6);
    d.location = spec.location;
    d.url = spec.url;
    d.meetingLink = spec.meeting;
    d.attendees = spec.attendees;
    d.notes = spec.notes;
    d.canEdit = spec.canEdit;
    d.isCancelled = spec.isCancelled;
    d.isRecurring = spec.isRecurring;
    AgendaEvent e(std::move(d));
    e.start = berlin(10, 11);
    e.end = berlin(10, 12);
    e.occurrenceDate = e.start;
    return e;
}

// Uses the same kZoom that cases pass as the event's URL, which is what makes the two count as one
// link.
MeetingLink zoom() { return MeetingLink{Service::zoom, kZoom}; }

Attendee guest(const QString& name) {
    Attendee a;
    a.name = name;
    return a;
}

// Each test gets its own host, with an empty record of calls at the start. The models are locals
// of the tests and are given the host by name, so it outlives them.
class EventDetailModelTest : public testing::Test {
protected:
    // 10:00 on the event's day, an hour before it starts. The exact English texts below depend on
    // this locale.
    test::FakeEditorHost host{berlin(10, 10),
                              format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"))};
};

// A missing meeting or guest list is a null pointer, while place, web link and notes answer with a
// flag. Each section is decided apart from the others, except that a meeting can hide the web link
// and the place.
TEST_F(EventDetailModelTest, SectionsShowOnlyWhenTheEventHasThem) {
    struct Row {
        const char* name;
        EventSpec spec;
        bool meeting, location, webLink, guests, notes;
    };
    // The URL is hidden when it equals the meeting link; another URL shows beside it. With a
    // meeting, a place is hidden if it merely says "Zoom" or is itself a web address, even one
    // that differs from the meeting link, as /j/1 does here. Without a meeting, "Zoom Meeting
    // Room" stays, because nothing else would show it. Notes count as soon as they are present,
    // even with no text.
    const Row rows[] = {
        {"nothing but the title block", {}, false, false, false, false, false},
        {"a URL that is the meeting link shows no web link",
         {.url = kZoom, .meeting = zoom()}, true, false, false, false, false},
        {"a URL without a meeting link", {.url = QUrl(QStringLiteral("https://example.com/agenda"))},
         false, false, true, false, false},
        {"a URL beside another meeting link",
         {.url = QUrl(QStringLiteral("https://example.com/agenda")), .meeting = zoom()}, true, false, true, false, false},
        {"a place that only repeats the meeting", {.location = QStringLiteral("Zoom"), .meeting = zoom()},
         true, false, false, false, false},
        {"a place that holds an address", {.location = QStringLiteral("https://zoom.us/j/1"), .meeting = zoom()},
         true, false, false, false, false},
        {"a place beside a meeting", {.location = QStringLiteral("Room 4.12"), .meeting = zoom()},
         true, true, false, false, false},
        {"a place without a meeting", {.location = QStringLiteral("Zoom Meeting Room")}, false, true, false, false, false},
        {"exactly one guest", {.attendees = {guest(QStringLiteral("Ann"))}}, false, false, false, true, false},
        {"notes that are present but empty", {.notes = QStringLiteral("")}, false, false, false, false, true},
        {"notes", {.notes = QStringLiteral("Agenda: …")}, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventDetailModel model(host, event(row.spec));
        EXPECT_EQ(model.meeting() != nullptr, row.meeting);
        EXPECT_EQ(model.hasLocation(), row.location);
        EXPECT_EQ(model.hasWebLink(), row.webLink);
        EXPECT_EQ(model.attendees() != nullptr, row.guests);
        EXPECT_EQ(model.hasNotes(), row.notes);
        // The title block always shows.
        EXPECT_EQ(model.title(), QStringLiteral("Design review"));
        EXPECT_EQ(model.calendarTitle(), QStringLiteral("Work"));
        // Filled is enough here: the exact wording of both lines is covered by the tests of the
        // date texts.
        EXPECT_FALSE(model.dateLine().isEmpty());
        EXPECT_FALSE(model.timeLine().isEmpty());
    }
}

// The spaces at both ends come back as well, so a caller must not count on trimmed text.
TEST_F(EventDetailModelTest, TheLocationIsShownAsStored) {
    EventDetailModel model(host, event({.location = QStringLiteral("  Room 4.12 ")}));
    EXPECT_EQ(model.location(), QStringLiteral("  Room 4.12 "));
}

// A URL with a host is titled by the host alone, without port, path or query, and in its ASCII
// form, so "bücher" reads "xn--bcher-kva". One without a host, such as a mailto or file URL, is
// titled by its whole encoded text. Web and mail addresses open; script, file, data and relative
// ones do not.
TEST_F(EventDetailModelTest, TheWebLinkIsTitledWithItsEncodedHostAndOpensOnlyWhenAllowed) {
    struct Row {
        const char* url;
        const char* title;
        bool opens;
    };
    const Row rows[] = {
        {"https://example.com/agenda?x=1", "example.com", true},
        {"https://b\u00fccher.example/x", "xn--bcher-kva.example", true},
        {"http://example.com:8080/a", "example.com", true},
        {"mailto:ann@example.com", "mailto:ann@example.com", true},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", "data:text/html,%3Cb%3Ex%3C/b%3E", false},
        {"agenda/notes.html", "agenda/notes.html", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const QUrl url(QString::fromUtf8(row.url));
        EventDetailModel model(host, event({.url = url}));
        // A link that does not open still has its section and its title; only webLink() comes back
        // invalid, so a caller has to check that before opening.
        ASSERT_TRUE(model.hasWebLink());
        EXPECT_EQ(model.webLinkTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(model.webLink().isValid(), row.opens);
        // Opening uses the stored URL with path, port and query, not the shortened title.
        if (row.opens) EXPECT_EQ(model.webLink(), url);
    }
}

// Two events at opposite ends, one with no flag and one with all three, show that the flags are
// passed through and do not exclude each other.
TEST_F(EventDetailModelTest, TheHeaderAndTitleBlockFollowTheEvent) {
    EventDetailModel plain(host, event({}));
    EXPECT_FALSE(plain.canEdit());
    EXPECT_FALSE(plain.isCancelled());
    EXPECT_FALSE(plain.isRecurring());
    EXPECT_EQ(plain.backTitle(), QStringLiteral("Today"));
    EXPECT_EQ(plain.backHelpText(), QStringLiteral("Back (Esc)"));
    EXPECT_EQ(plain.editHelpText(), QStringLiteral("Edit (Ctrl+E)"));
    EXPECT_EQ(plain.showInCalendarHelpText(), QStringLiteral("Show in Calendar (Ctrl+O)"));
    EXPECT_EQ(plain.dateLine(), QStringLiteral("Tuesday, March 10, 2026"));

    EventDetailModel other(host, event({.canEdit = true, .isCancelled = true, .isRecurring = true}));
    EXPECT_TRUE(other.canEdit());
    EXPECT_TRUE(other.isCancelled());
    EXPECT_TRUE(other.isRecurring());
    EXPECT_EQ(other.repeatHelpText(), QStringLiteral("Repeating event"));
}

// The host's new time reaches the screen as a single nowChanged, and timeLine() then gives a new
// text when read again. With the event at 11:00 to 12:00, the times 10:00, 11:30 and 12:30 take it
// through coming, running and ended.
TEST_F(EventDetailModelTest, TheTimeLineIsRenewedWithTheAppsTime) {
    EventDetailModel model(host, event({}));
    QSignalSpy renewed(&model, &EventDetailModel::nowChanged);
    // Read before the time moves, so this text keeps the first state.
    const QString coming = model.timeLine();
    EXPECT_TRUE(coming.contains(QStringLiteral("in 1 hour"))) << coming.toStdString();
    host.setNow(berlin(10, 11, 30));
    EXPECT_EQ(renewed.count(), 1);
    EXPECT_TRUE(model.timeLine().contains(QStringLiteral("now, ends"))) << model.timeLine().toStdString();
    host.setNow(berlin(10, 12, 30));
    EXPECT_TRUE(model.timeLine().endsWith(QStringLiteral("ended"))) << model.timeLine().toStdString();
}

TEST_F(EventDetailModelTest, TheActionsGoThroughTheHost) {
    EventDetailModel model(host, event({.location = QStringLiteral("Room 4.12"), .canEdit = true}));
    model.back();
    model.edit();
    // The app model's map opener closes the panel itself; the screen does not.
    model.openLocation();
    // The whole list is compared, so an additional call, such as one that closes the panel, would
    // fail the test as much as a missing or reordered one.
    EXPECT_EQ(host.calls, QStringList({"backToAgenda", "edit Design review fromDetails", "maps Room 4.12"}));
}

// With an application the panel closes before the calendar is shown. Without one the alert is the
// only call, so the panel stays open.
TEST_F(EventDetailModelTest, ShowInCalendarClosesThePanelFirstOrOnlySoundsTheAlertWithoutAnApplication) {
    EventDetailModel model(host, event({}));
    model.showInCalendar();
    EXPECT_EQ(host.calls, QStringList({"dismissPanel", "showInCalendar Design review"}));
    host.calls.clear();
    host.hasApplication = false;
    model.showInCalendar();
    EXPECT_EQ(host.calls, QStringList({"alert"}));
}

// The meeting is marked by the event's own id, before the panel closes and the link opens. Any
// other order of the three calls fails.
TEST_F(EventDetailModelTest, JoiningMarksTheMeetingThenClosesThePanelThenOpensTheLink) {
    const AgendaEvent e = event({.meeting = zoom()});
    EventDetailModel model(host, e);
    const QStringList joined{QStringLiteral("markHandled ") + e.id(), QStringLiteral("dismissPanel"),
                             QStringLiteral("openMeeting ") + kZoom.toString()};
    model.join();
    EXPECT_EQ(host.calls, joined);
    host.calls.clear();
    // The button holds its own model, MeetingJoin, so this is a second way in that must lead to
    // the same three calls.
    model.meeting()->join();
    EXPECT_EQ(host.calls, joined) << "the button and Return join the same way";

    host.calls.clear();
    EventDetailModel none(host, event({}));
    // Without a meeting nothing at all happens; in particular the panel does not close.
    none.join();
    EXPECT_TRUE(host.calls.isEmpty());
}

// The argument tells whether the press is an auto-repeat, and the result whether the key was
// taken. Both conditions must hold for a join: a fresh press and a meeting.
TEST_F(EventDetailModelTest, ReturnJoinsOncePerPressAndPassesOnWithoutAMeeting) {
    const AgendaEvent e = event({.meeting = zoom()});
    EventDetailModel model(host, e);
    EXPECT_TRUE(model.returnPressed(false));
    // The three calls of one join: mark, close, open.
    EXPECT_EQ(host.calls.size(), 3);
    // Held down: the repeats neither join nor are taken.
    EXPECT_FALSE(model.returnPressed(true));
    EXPECT_FALSE(model.returnPressed(true));
    EXPECT_EQ(host.calls.size(), 3);

    host.calls.clear();
    EventDetailModel none(host, event({}));
    EXPECT_FALSE(none.returnPressed(false));
    EXPECT_TRUE(host.calls.isEmpty());
}

// The host asks and the model passes it on as a signal, exactly once for each request made here.
TEST_F(EventDetailModelTest, ThePanelOpeningOnTheDetailAsksForTheKeyboard) {
    EventDetailModel model(host, event({}));
    QSignalSpy focus(&model, &EventDetailModel::focusRequested);
    host.requestEditorFocus();
    EXPECT_EQ(focus.count(), 1);
}

// The name comes from the service alone: each row has the same Zoom link, and still the titles
// differ.
TEST(MeetingJoin, TheButtonNamesTheService) {
    struct Row {
        Service service;
        const char* title;
    };
    const Row rows[] = {
        {Service::zoom, "Join Zoom"},
        {Service::meet, "Join Google Meet"},
        {Service::teams, "Join Microsoft Teams"},
        {Service::other, "Join Video Call"},
    };
    for (const Row& row : rows) EXPECT_EQ(MeetingJoin::title(MeetingLink{row.service, kZoom}), QString::fromUtf8(row.title));
}

// The address is shown with its query and fragment and in encoded form, unlike the web link's
// title, which is cut down to the host. The tint is the colour that event() gives the calendar.
TEST_F(EventDetailModelTest, TheJoinButtonShowsTheWholeAddressAndTheCalendarsColour) {
    const QUrl long_(QStringLiteral("https://meet.example.com/abc-defg-hij?authuser=0&hs=122#x"));
    EventDetailModel model(host, event({.meeting = MeetingLink{Service::other, long_}}));
    ASSERT_TRUE(model.meeting());
    EXPECT_EQ(model.meeting()->address(), long_.toString(QUrl::FullyEncoded));
    EXPECT_EQ(model.meeting()->url(), long_);
    EXPECT_EQ(model.meeting()->tint(), QColor(0x34, 0x78, 0xf6));
    // Copying goes through the button's own copy object, and the result is announced on the same
    // button's announcer.
    model.meeting()->copy().copy(model.meeting()->url());
    EXPECT_EQ(model.meeting()->announcer().announcements(), QStringList{QStringLiteral("Copied")});
}

}  // namespace
}  // namespace quillet
