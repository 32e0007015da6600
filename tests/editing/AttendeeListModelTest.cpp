// The guest list: its order, its collapsed rows and toggle, the summary and
// what each row shows.

#include "editing/AttendeeListModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "calendar/QtPrinters.h"

namespace quillet {
namespace {

using Attendee = AgendaEvent::Attendee;
using Response = Attendee::Response;

// Checks how a guest list is ordered, cut to six rows, summed up and shown. Small builders make
// the attendees, and the ordering table calls the static sort directly, with names() turning its
// result into comparable strings. The other tests mostly go through a model built from a list and
// a collator, reading rows back by role as a view would. Expected rows are therefore written in
// sorted order, not in the order the guests were passed in. In the toggle test each step builds on
// the one before, since the signal spies keep counting.
Attendee guest(const QString& name, Response response = Response::pending, bool organizer = false,
               std::optional<QString> email = std::nullopt, bool me = false) {
    Attendee a;
    a.name = name;
    a.email = std::move(email);
    a.response = response;
    a.isOrganizer = organizer;
    a.isCurrentUser = me;
    return a;
}

// Sets the answer to accepted as well as the organiser flag, so a guest built here would also
// count among the accepted in a summary.
Attendee organiser(const QString& name) { return guest(name, Response::accepted, true); }

// Appends the email after a single "<" when there is one, so two guests with the same name stay
// distinguishable. Without it the row with two Sams would pass whichever of them came first.
QStringList names(const QList<Attendee>& attendees) {
    QStringList out;
    for (const Attendee& a : attendees) out.append(a.name + (a.email ? QLatin1Char('<') + *a.email : QString()));
    return out;
}

// Stops at rowCount(), so guests hidden by the collapse are left out, and reads NameRole, which is
// the text as displayed rather than the stored name.
QStringList shownNames(const AttendeeListModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.data(model.index(row), AttendeeListModel::NameRole).toString());
    return out;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out.append(QString::fromUtf8(item));
    return out;
}

TEST(AttendeeListModel, OrganiserFirstThenNamesInTheCollatorsOrder) {
    struct Row {
        const char* name;
        const char* locale;
        QList<Attendee> attendees;
        QStringList order;
    };
    // Each row gives the guests in store order, then the order expected from names(). By value,
    // Guest 2 comes before Guest 10, where a comparison by character would put the 1 of "10"
    // first. The Swedish and German rows use the same three names, so only the locale can move
    // Örjan: after Zed in one, between Olle and Zed in the other.
    const Row rows[] = {
        {"an organiser who sorts last leads", "en_US",
         {guest("Bea"), guest("Cy"), organiser("Zoë"), guest("Al")}, list({"Zoë", "Al", "Bea", "Cy"})},
        {"digit runs by value", "en_US", {guest("Guest 10"), guest("Guest 2"), guest("Guest 1")},
         list({"Guest 1", "Guest 2", "Guest 10"})},
        {"letter case does not decide", "en_US", {guest("carol"), guest("Bob"), guest("alice")},
         list({"alice", "Bob", "carol"})},
        {"equal names keep the store's order", "en_US",
         {guest("Sam", Response::pending, false, "sam2@example.com"), guest("Ann"),
          guest("Sam", Response::pending, false, "sam1@example.com")},
         list({"Ann", "Sam<sam2@example.com", "Sam<sam1@example.com"})},
        {"several organisers come first in name order", "en_US",
         {guest("Al"), organiser("Max"), organiser("Eve"), guest("Bo")}, list({"Eve", "Max", "Al", "Bo"})},
        {"Swedish sorts Ö after Z", "sv_SE", {guest("Örjan"), guest("Zed"), guest("Olle")},
         list({"Olle", "Zed", "Örjan"})},
        {"German sorts Ö with O", "de_DE", {guest("Zed"), guest("Örjan"), guest("Olle")},
         list({"Olle", "Örjan", "Zed"})},
        {"empty names first", "en_US", {guest("Al"), guest(QString())}, list({"", "Al"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const format::TitleCollator collator(QString::fromLatin1(row.locale));
        EXPECT_EQ(names(AttendeeListModel::sorted(row.attendees, collator)), row.order);
    }
}

// Numbers from 1, with pending answers and no organiser, so the sorted order is the numeric order.
QList<Attendee> guests(int count) {
    QList<Attendee> out;
    for (int i = 1; i <= count; ++i) out.append(guest(QStringLiteral("Guest %1").arg(i)));
    return out;
}

TEST(AttendeeListModel, SixGuestsShowWithoutToggle) {
    AttendeeListModel model(guests(6), format::TitleCollator(QStringLiteral("en_US")));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_FALSE(model.canExpand());
    // Toggling is harmless when there is nothing to expand: six guests fit the limit exactly and
    // the row count must not change.
    model.toggle();
    EXPECT_EQ(model.rowCount(), 6);
}

TEST(AttendeeListModel, SevenGuestsCollapseToSixAndToggle) {
    // Zed is added last but leads as organiser, which pushes Guest 6 into the hidden seventh
    // place. This shows that the list is sorted before it is cut to six.
    QList<Attendee> seven = guests(6);
    seven.append(organiser(QStringLiteral("Zed")));
    AttendeeListModel model(seven, format::TitleCollator(QStringLiteral("en_US")));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy expanded(&model, &AttendeeListModel::expandedChanged);

    EXPECT_TRUE(model.canExpand());
    EXPECT_FALSE(model.isExpanded());
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(shownNames(model), list({"Zed", "Guest 1", "Guest 2", "Guest 3", "Guest 4", "Guest 5"}));
    EXPECT_EQ(model.toggleTitle(), QStringLiteral("Show all 7"));

    model.toggle();
    EXPECT_TRUE(model.isExpanded());
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(shownNames(model).front(), QStringLiteral("Zed"));
    EXPECT_EQ(shownNames(model).back(), QStringLiteral("Guest 6"));
    EXPECT_EQ(model.toggleTitle(), QStringLiteral("Show fewer"));
    // Asserted rather than expected because the next lines index the first signal. Arguments 1 and
    // 2 of rowsInserted are the first and last new row, so 6 and 6 mean that just the seventh row
    // was added.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 6);
    EXPECT_EQ(inserted[0][2].toInt(), 6);

    model.toggle();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.toggleTitle(), QStringLiteral("Show all 7"));
    EXPECT_EQ(removed.count(), 1);
    // One change for expanding and one for collapsing.
    EXPECT_EQ(expanded.count(), 2);

    // New guests start collapsed.
    model.toggle();
    // The list is expanded just before this call, so the collapsed state checked next must come
    // from setAttendees() itself. The title has to follow the new count too, from 7 to 9.
    model.setAttendees(guests(9));
    EXPECT_FALSE(model.isExpanded());
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.toggleTitle(), QStringLiteral("Show all 9"));
}

TEST(AttendeeListModel, SummaryCountsAllGuestsAndTheAccepted) {
    struct Row {
        QList<Attendee> attendees;
        const char* summary;
    };
    // Tentative, declined and pending guests count only towards the total: of the five in the
    // second row, Al and Di accepted. The wording has no singular form, so one guest reads "1
    // guests".
    const Row rows[] = {
        {{guest("Al")}, "1 guests · 0 accepted"},
        {{guest("Al", Response::accepted), guest("Bo", Response::tentative), guest("Cy", Response::declined),
          guest("Di", Response::accepted), guest("Ed")},
         "5 guests · 2 accepted"},
        {guests(12), "12 guests · 0 accepted"},
        {{}, "0 guests · 0 accepted"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AttendeeListModel::summaryText(row.attendees), QString::fromUtf8(row.summary));
    }
    AttendeeListModel model({guest("Al", Response::accepted), guest("Bo")});
    EXPECT_EQ(model.summary(), QString::fromUtf8("2 guests · 1 accepted"));
    EXPECT_EQ(model.guestCount(), 2);
}

TEST(AttendeeListModel, RowsShowNameMarkHelpAndAnswer) {
    AttendeeListModel model({guest("Ann", Response::accepted, true, "ann@example.com", true),
                             guest("Bo", Response::declined), guest("Cy", Response::tentative, false, "cy%40x@example.com"),
                             guest("Guest"), guest(QString())},
                            format::TitleCollator(QStringLiteral("en_US")));
    struct Row {
        const char* name;
        const char* help;
        bool organizer;
        bool me;
        int response;
        const char* symbol;
        const char* label;
    };
    // Listed in sorted order: Ann leads as organiser, then the empty name, which was passed in
    // last. The help text is the email, or the name when there is none, and the "%40" in Cy's
    // address must come through undecoded. "(you)" is added to the displayed name of the current
    // user.
    const Row rows[] = {
        {"Ann (you)", "ann@example.com", true, true, AttendeeListModel::Accepted, "checkmark.circle.fill", "Accepted"},
        {"", "", false, false, AttendeeListModel::Pending, "circle.dashed", "No response"},
        {"Bo", "Bo", false, false, AttendeeListModel::Declined, "xmark.circle.fill", "Declined"},
        {"Cy", "cy%40x@example.com", false, false, AttendeeListModel::Tentative, "questionmark.circle.fill", "Maybe"},
        {"Guest", "Guest", false, false, AttendeeListModel::Pending, "circle.dashed", "No response"},
    };
    // The loop below indexes the expected rows by model row, so a differing count has to stop the
    // test here.
    ASSERT_EQ(model.rowCount(), int(std::size(rows)));
    for (int i = 0; i < model.rowCount(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const QModelIndex index = model.index(i);
        EXPECT_EQ(model.data(index, AttendeeListModel::NameRole).toString(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(model.data(index, AttendeeListModel::HelpTextRole).toString(), QString::fromUtf8(rows[i].help));
        EXPECT_EQ(model.data(index, AttendeeListModel::IsOrganizerRole).toBool(), rows[i].organizer);
        EXPECT_EQ(model.data(index, AttendeeListModel::IsCurrentUserRole).toBool(), rows[i].me);
        EXPECT_EQ(model.data(index, AttendeeListModel::ResponseRole).toInt(), rows[i].response);
        EXPECT_EQ(model.data(index, AttendeeListModel::ResponseSymbolRole).toString(), QString::fromUtf8(rows[i].symbol));
        EXPECT_EQ(model.data(index, AttendeeListModel::ResponseLabelRole).toString(), QString::fromUtf8(rows[i].label));
    }
    EXPECT_EQ(model.organiserText(), QStringLiteral("organiser"));
    // The row just past the end yields an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(model.rowCount()), AttendeeListModel::NameRole).isValid());
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(AttendeeListModel::ResponseSymbolRole), QByteArray("responseSymbol"));
}

}  // namespace
}  // namespace quillet
