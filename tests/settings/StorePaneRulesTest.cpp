// The rules of the store tabs that need no store: the lengths' labels in two
// locales, the model switch's secondary line by availability, and the
// calendar lists' rows brought up to date by identifier.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/store/StoreTypes.h"
#include "settings/CalendarListModel.h"
#include "settings/NewEventsSettings.h"

namespace quillet {
namespace {

// Checks the label helpers and the calendar list model with hand-made calendars in place of a
// store. The first two tests compare texts through tables of cases. The list tests pass rows from
// switchRows or pickerRows to setRows and read them back by role, while signal spies count how the
// model got from one list to the next. Spy counts add up, so the order of steps matters.
TEST(NewEventsSettings, TheLengthsInTwoLocales) {
    // Below 60 minutes the label counts minutes, from 60 on it counts hours: 75 / 60 gives 1.25
    // hours. The locale changes only the decimal mark here, so de_DE gives 1,25 with the same
    // English words. 59 sits just under the switch.
    const struct {
        int minutes;
        const char* english;
        const char* german;
    } cases[] = {
        {15, "15 minutes", "15 minutes"}, {30, "30 minutes", "30 minutes"}, {45, "45 minutes", "45 minutes"},
        {60, "1 hour", "1 hour"},         {90, "1.5 hours", "1,5 hours"},   {120, "2 hours", "2 hours"},
        {59, "59 minutes", "59 minutes"}, {75, "1.25 hours", "1,25 hours"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewEventsSettings::durationLabel(c.minutes, QStringLiteral("en_US")), QString::fromUtf8(c.english));
        EXPECT_EQ(NewEventsSettings::durationLabel(c.minutes, QStringLiteral("de_DE")), QString::fromUtf8(c.german));
    }
    QList<int> offered;
    for (const QVariant& choice : NewEventsSettings::durationChoices()) offered << choice.toMap().value("value").toInt();
    // The comparison covers the order too, and leaves out 59 and 75, which have labels but are not
    // offered.
    EXPECT_EQ(offered, (QList<int>{15, 30, 45, 60, 90, 120}));
}

TEST(NewEventsSettings, TheModelSwitchSaysWhyByAvailability) {
    using model::Availability;
    const struct {
        Availability availability;
        const char* footnote;
    } cases[] = {
        {Availability::available, "Understands titles, places, calendars and alerts in what you type. Runs on this Mac."},
        {Availability::notConfigured, "Turn on Apple Intelligence in System Settings to use it here."},
        {Availability::notReady, "Apple Intelligence is still downloading."},
        {Availability::refused, "Apple Intelligence isn’t available on this Mac."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewEventsSettings::modelFootnote(c.availability), QString::fromUtf8(c.footnote));
    }
}

store::StoreCalendar calendar(const char* id, const char* title) {
    store::StoreCalendar made;
    made.identifier = QString::fromLatin1(id);
    made.title = QString::fromUtf8(title);
    made.color = QColor(0x34, 0xc7, 0x59);
    made.writable = true;
    return made;
}

QStringList ids(const CalendarListModel& list) {
    QStringList out;
    for (const CalendarListModel::Row& row : list.rows()) out << row.identifier;
    return out;
}

TEST(CalendarListModel, RowsAreMatchedByIdentifier) {
    CalendarListModel list;
    list.setRows(CalendarListModel::switchRows({calendar("a", "A"), calendar("b", "B"), calendar("c", "C")}, {}));
    // A persistent index follows its row through removals and moves but is invalidated by a model
    // reset, so it shows whether the row for b survived the update.
    const QPersistentModelIndex b = list.index(1);
    // The spies start after the first fill, so its signals are not counted.
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy revision(&list, &CalendarListModel::revisionChanged);

    // "a" deleted, "c" renamed so that it sorts first, "d" added, "b" hidden.
    list.setRows(CalendarListModel::switchRows({calendar("c", "0 C"), calendar("b", "B"), calendar("d", "D")},
                                               {QStringLiteral("b")}));
    // From a, b, c the update removes a, moves c ahead of b and inserts d, with one signal for
    // each step.
    EXPECT_EQ(ids(list), (QStringList{"c", "b", "d"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 2) << "the renamed and the hidden row";
    EXPECT_EQ(revision.count(), 1);
    EXPECT_TRUE(b.isValid());
    // b was at row 1 in a, b, c and is at row 1 again in c, b, d.
    EXPECT_EQ(b.row(), 1);
    EXPECT_FALSE(b.data(CalendarListModel::ShownRole).toBool());
    EXPECT_EQ(list.data(list.index(0), CalendarListModel::TitleRole).toString(), QStringLiteral("0 C"));

    // The same rows again change nothing.
    list.setRows(CalendarListModel::switchRows({calendar("c", "0 C"), calendar("b", "B"), calendar("d", "D")},
                                               {QStringLiteral("b")}));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(revision.count(), 1);
}

TEST(CalendarListModel, APickersEntriesAreTheStandInADividerAndTheCalendars) {
    CalendarListModel list;
    list.setRows(CalendarListModel::pickerRows(QStringLiteral("Calendar’s default"),
                                               {calendar("x", "R&amp;D"), calendar("y", "Home")}));
    ASSERT_EQ(list.count(), 4);
    const auto value = [&](int row) { return list.data(list.index(row), CalendarListModel::ValueRole); };
    EXPECT_EQ(value(0), QVariant(QString()));
    EXPECT_EQ(list.data(list.index(0), CalendarListModel::TitleRole).toString(), QStringLiteral("Calendar’s default"));
    EXPECT_TRUE(list.data(list.index(1), CalendarListModel::DividerRole).toBool());
    EXPECT_FALSE(value(1).isValid()) << "the divider stands for nothing";
    EXPECT_EQ(value(2), QVariant(QStringLiteral("x")));
    // The HTML entity in the given title comes back as a plain ampersand.
    EXPECT_EQ(list.data(list.index(2), CalendarListModel::TitleRole).toString(), QStringLiteral("R&D"));
    // A calendar whose identifier is empty is still not the stand-in.
    list.setRows(CalendarListModel::pickerRows(QStringLiteral("Calendar’s default"), {calendar("", "Odd")}));
    EXPECT_EQ(list.count(), 3);
}

}  // namespace
}  // namespace quillet
