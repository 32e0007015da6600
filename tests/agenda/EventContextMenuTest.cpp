/*
 * Checks how an event's context menu is worked out: which entries it shows, how they are titled
 * and enabled, and which calendars the event can move to. EventContextMenu::state() reduces an
 * event and the store to a few flags and a count, and entries() builds the menu from that state
 * alone, so a plain table can test it. moveChoices() picks the calendars, and moveMenu() groups
 * such a list by account for the submenu. The tests that ask for choices or state run against a
 * CalendarStore opened over a folder.
 */
#include "agenda/EventContextMenu.h"
#include "agenda/AgendaRowFixtures.h"

#include "calendar/CalendarStore.h"
#include "calendar/StoreFolder.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using A = RowMenuAction;

// Dividers are kept in the list, so the tables also check where the groups are separated.
QList<A> actions(const QList<RowMenuEntry>& entries) {
    QList<A> list;
    for (const RowMenuEntry& entry : entries) list.append(entry.action);
    return list;
}

TEST(EventContextMenu, VisibilityTable) {
    struct Case {
        const char* name;
        // The values stand for, in order: has a meeting link, can be edited, its calendar is
        // writable, number of calendars to choose from, a save is under way.
        EventMenuState state;
        QList<A> actions;
    };
    // Moving needs at least two choices, since a single one leaves nowhere to go. Duplicate
    // depends on the calendar being writable, not on the event being editable, as the last case
    // shows. A group without entries takes its divider with it, so no two dividers meet and none
    // ends the menu.
    const Case cases[] = {
        {"read-only, no link", {false, false, false, 0, false}, {A::showInCalendar, A::divider, A::copyEventDetails}},
        {"read-only with link",
         {true, false, false, 0, false},
         {A::joinMeeting, A::showInCalendar, A::divider, A::copyMeetingLink, A::copyEventDetails}},
        {"editable, writable, one choice",
         {false, true, true, 1, false},
         {A::editEvent, A::showInCalendar, A::divider, A::duplicate, A::divider, A::copyEventDetails, A::divider,
          A::deleteEvent}},
        {"editable, not writable, two choices",
         {false, true, false, 2, false},
         {A::editEvent, A::showInCalendar, A::divider, A::moveToCalendar, A::divider, A::copyEventDetails, A::divider,
          A::deleteEvent}},
        {"everything",
         {true, true, true, 3, false},
         {A::joinMeeting, A::editEvent, A::showInCalendar, A::divider, A::duplicate, A::moveToCalendar, A::divider,
          A::copyMeetingLink, A::copyEventDetails, A::divider, A::deleteEvent}},
        {"writable but not editable",
         {false, false, true, 0, false},
         {A::showInCalendar, A::divider, A::duplicate, A::divider, A::copyEventDetails}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actions(EventContextMenu::entries(c.state)), c.actions) << c.name;
    }
}

TEST(EventContextMenu, TitlesRolesAndTheDisabledSubmenu) {
    // With each flag set and two choices, all entries appear, and the last flag puts the menu in
    // the state of a running save.
    const QList<RowMenuEntry> menu = EventContextMenu::entries({true, true, true, 2, true});
    QStringList titles;
    for (const RowMenuEntry& entry : menu) {
        if (!entry.isDivider()) titles.append(entry.title);
        // The checks run for dividers too, which must be enabled and not destructive.
        EXPECT_EQ(entry.isDestructive, entry.action == A::deleteEvent);
        EXPECT_EQ(entry.isEnabled, entry.action != A::moveToCalendar) << "only the submenu waits for the save";
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Join Meeting"), QStringLiteral("Edit Event"),
                                   QStringLiteral("Show in Calendar"), QStringLiteral("Duplicate"),
                                   QStringLiteral("Move to Calendar"), QStringLiteral("Copy Meeting Link"),
                                   QStringLiteral("Copy Event Details"), QStringLiteral("Delete Event")}));
}

TEST(EventContextMenu, MoveMenuGroupsByAccountAndChecksTheEventsCalendar) {
    AgendaEvent event = test::timedEvent(QStringLiteral("Plan"), test::wall(2026, 3, 5, 9), 30);
    event.mutableDetails().calendarID = QStringLiteral("b/Two");
    // Account 10 comes first in the input, and it would also come first in a plain text sort,
    // because the character 1 sorts before 2. The expected sections have Account 2 first, so the
    // numbers in the names have to be compared as numbers.
    const QList<CalendarChoice> choices{
        {QStringLiteral("b/Two"), QStringLiteral("Two"), QStringLiteral("Account 10"), QColor(Qt::red)},
        {QStringLiteral("a/One"), QStringLiteral("One"), QStringLiteral("Account 2"), QColor(Qt::green)},
        {QStringLiteral("b/Three"), QStringLiteral("Three"), QStringLiteral("Account 10"), QColor(Qt::blue)},
    };
    const MoveToCalendarMenu menu = EventContextMenu::moveMenu(event, choices, false);
    EXPECT_EQ(menu.title, QStringLiteral("Move to Calendar"));
    EXPECT_EQ(menu.selectedID, QStringLiteral("b/Two"));
    EXPECT_TRUE(menu.isEnabled);
    ASSERT_EQ(menu.sections.size(), 2);
    EXPECT_EQ(menu.sections[0].source, QStringLiteral("Account 2"));
    EXPECT_EQ(menu.sections[1].source, QStringLiteral("Account 10"));
    // Within a section the choices keep the order they were given in: Two stays before Three,
    // which an alphabetical sort would swap.
    ASSERT_EQ(menu.sections[1].choices.size(), 2);
    EXPECT_EQ(menu.sections[1].choices[0].id, QStringLiteral("b/Two"));
    EXPECT_EQ(menu.sections[1].choices[1].id, QStringLiteral("b/Three"));
    EXPECT_FALSE(EventContextMenu::moveMenu(event, choices, true).isEnabled);
}

class EventContextMenuStoreTest : public test::StoreTest {
protected:
    // Sets up four calendars, three of them writable, with two under the work account. The folder
    // is prepared before it is opened, so the store starts with the collections and the read-only
    // mark in place.
    EventContextMenuStoreTest() {
        folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        folder.collection(QStringLiteral("Shared"), QStringLiteral("events"));
        folder.setReadOnly(QStringLiteral("Shared"));
        folder.collection(QStringLiteral("work/Team"), QStringLiteral("events"));
        folder.collection(QStringLiteral("work/Projects"), QStringLiteral("events"));
        connection = folder.open(false);
        store = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, time, defaults});
    }
    // Declared in the derived class, so it is destroyed before the inherited connection, time and
    // defaults that it was built with.
    std::unique_ptr<CalendarStore> store;
};

QStringList ids(const QList<CalendarChoice>& choices) {
    QStringList list;
    for (const CalendarChoice& choice : choices) list.append(choice.id);
    return list;
}

TEST_F(EventContextMenuStoreTest, ChoicesFollowEditingAndGuests) {
    AgendaEvent event = test::timedEvent(QStringLiteral("Plan"), test::wall(2026, 3, 10, 9), 30);
    event.mutableDetails().calendarID = QStringLiteral("work/Team");
    event.mutableDetails().canEdit = true;
    EXPECT_EQ(ids(EventContextMenu::moveChoices(event, *store)).size(), 3) << "every writable calendar";

    AgendaEvent withGuests = event;
    // One guest is enough to keep the event within its account: Home drops out and the two work
    // calendars remain, the event's own among them.
    withGuests.mutableDetails().attendees = {AgendaEvent::Attendee{QStringLiteral("Bo"), std::nullopt}};
    EXPECT_TRUE(EventContextMenu::movesWithinAccountOnly(withGuests));
    EXPECT_EQ(ids(EventContextMenu::moveChoices(withGuests, *store)),
              (QStringList{QStringLiteral("work/Projects"), QStringLiteral("work/Team")}));

    AgendaEvent locked = event;
    locked.mutableDetails().canEdit = false;
    // An event that cannot be edited gets no choices, even though its calendar is writable.
    EXPECT_TRUE(EventContextMenu::moveChoices(locked, *store).isEmpty());

    const EventMenuState state = EventContextMenu::state(withGuests, *store, true);
    // No link, editable, writable, two choices left because of the guest, and the save flag passed
    // through from the argument.
    EXPECT_EQ(state, (EventMenuState{false, true, true, 2, true}));

    // A read-only calendar and an event that cannot be edited: the count is 0 although three
    // writable calendars exist.
    AgendaEvent shared = event;
    shared.mutableDetails().calendarID = QStringLiteral("Shared");
    shared.mutableDetails().canEdit = false;
    EXPECT_EQ(EventContextMenu::state(shared, *store, false), (EventMenuState{false, false, false, 0, false}));
}

}  // namespace
}  // namespace quillet
