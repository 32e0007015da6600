// The chips' view models: the mini month's month on show, keyboard day and
// hover, and the time list's rows as the bound date moves.

#include "editing/MiniMonthModel.h"
#include "editing/TimeListModel.h"

#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

namespace quillet {
namespace {

// Drives the mini month and the time list through sequences of calls and checks their state after
// each step, with this one Berlin calendar shared by both. In the month model the first selection
// sets the shown month and the keyboard's day, which later steps then move, so the order of calls
// matters. In the list a new date either moves the checkmark or, when the slots differ, rebuilds
// the rows.
const format::CalendarContext kCalendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));

// The year is fixed at 2026 and the time defaults to midnight, so a call with just month and day
// gives the start of that day, the form in which the month model reports its days.
QDateTime berlin(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

TEST(MiniMonthModel, TheFirstSelectionSetsTheMonthAndTheKeyboardsDay) {
    MiniMonthModel month(kCalendar);
    month.setNow(berlin(3, 10, 10));
    month.setSelection(berlin(3, 10, 14, 35));
    EXPECT_EQ(month.month(), berlin(3, 1));
    EXPECT_EQ(month.title(), QStringLiteral("March 2026"));
    EXPECT_EQ(month.cursor(), berlin(3, 10));
    EXPECT_EQ(month.dayCells().size(), 42);

    // A later selection (the chip's date after a pick) leaves them.
    month.stepMonth(2);
    month.setSelection(berlin(3, 12, 14, 35));
    EXPECT_EQ(month.month(), berlin(5, 1));
    // Paging from March to May moved only the month on show; the keyboard's day is still in March.
    EXPECT_EQ(month.cursor(), berlin(3, 10));
}

TEST(MiniMonthModel, TheKeyboardsDayTurnsTheMonthItLeaves) {
    MiniMonthModel month(kCalendar);
    month.setSelection(berlin(3, 30, 9));
    month.moveCursor(7);
    EXPECT_EQ(month.cursor(), berlin(4, 6));
    EXPECT_EQ(month.month(), berlin(4, 1));
    // From 6 April back to the 5th, then a month back to 5 March, which also turns the page to
    // March.
    month.moveCursor(-1);
    month.moveCursorByMonths(-1);
    EXPECT_EQ(month.cursor(), berlin(3, 5));
    EXPECT_EQ(month.month(), berlin(3, 1));
    // Over the clock change the day stays at its start.
    month.moveCursor(24);
    EXPECT_EQ(month.cursor(), berlin(3, 29));
    EXPECT_EQ(month.cursorPick(), berlin(3, 29));
}

TEST(MiniMonthModel, ReturnPicksOnlyADayThatCanBePicked) {
    MiniMonthModel month(kCalendar);
    month.setSelection(berlin(3, 10, 14));
    month.setEarliestValue(berlin(3, 10, 15));
    // The earliest value is 15:00 on this day, yet the day's start can be picked: the comparison
    // is by day, not by time.
    EXPECT_EQ(month.cursorPick(), berlin(3, 10));
    month.moveCursor(-1);
    // The keyboard may move onto a day before the earliest one, but picking there gives an invalid
    // date.
    EXPECT_FALSE(month.cursorPick().isValid());
    EXPECT_FALSE(month.canPick(berlin(3, 9)));
    EXPECT_TRUE(month.canPick(berlin(4, 30)));
}

TEST(MiniMonthModel, HoverFollowsThePointerWhicheverEventComesFirst) {
    MiniMonthModel month(kCalendar);
    month.setSelection(berlin(3, 10, 14));
    auto hovered = [&] {
        QList<QDateTime> days;
        for (const DateTimeChips::DayCell& cell : month.dayCells())
            if (cell.isHovered) days << cell.date;
        return days;
    };
    // Enter the next cell before leaving the old one, and the other way.
    month.enter(berlin(3, 2));
    month.enter(berlin(3, 3));
    // This late leave names a day that is no longer hovered, so it must not clear the hover on 3
    // March.
    month.leave(berlin(3, 2));
    EXPECT_EQ(hovered(), QList<QDateTime>{berlin(3, 3)});
    month.leave(berlin(3, 3));
    month.enter(berlin(3, 4));
    EXPECT_EQ(hovered(), QList<QDateTime>{berlin(3, 4)});
    month.leave(berlin(3, 4));
    EXPECT_TRUE(hovered().isEmpty());
}

TEST(TimeListModel, ADateAmongTheSameSlotsOnlyMovesTheCheckmark) {
    TimeListModel rows(kCalendar);
    rows.setDate(berlin(3, 10, 10, 7));
    ASSERT_EQ(rows.rowCount(), 96);
    // 10:07 is nearest to 10:00, which is row 10 × 4 = 40. It is not itself a slot, so no row is
    // checked.
    EXPECT_EQ(rows.scrollTarget(), 40);
    EXPECT_EQ(rows.current(), 40) << "the keyboard starts on the centred row";
    auto checked = [&] {
        QList<int> found;
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.data(rows.index(i), TimeListModel::CheckedRole).toBool()) found << i;
        return found;
    };
    EXPECT_TRUE(checked().isEmpty());

    // The spies are attached after the first setDate(), so that filling the list is not counted.
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    rows.setDate(berlin(3, 10, 11, 30));
    EXPECT_EQ(reset.count(), 0) << "the list keeps its place";
    EXPECT_EQ(changed.count(), 1);
    // 11:30 is row 11 × 4 + 2 = 46.
    EXPECT_EQ(checked(), QList<int>{46});
    EXPECT_EQ(rows.data(rows.index(46), TimeListModel::LabelRole).toString(), QString::fromUtf8("11:30\u202FAM"));
    EXPECT_TRUE(rows.data(rows.index(46), TimeListModel::CaptionRole).toString().isEmpty());

    // Another day: other slots, a new list.
    rows.setDate(berlin(3, 29, 12));
    EXPECT_EQ(reset.count(), 1);
    // Clocks go forward on 29 March, leaving 23 hours × 4 = 92 rows.
    EXPECT_EQ(rows.rowCount(), 92);
}

TEST(TimeListModel, TheEndTimeVariantCaptionsAndTheKeyboardStaysInTheList) {
    TimeListModel rows(kCalendar);
    rows.setDurationFromValue(berlin(3, 10, 14));
    rows.setDate(berlin(3, 10, 15));
    EXPECT_TRUE(rows.isEndTime());
    // The rows start 15 minutes after 14:00, so row 3 is 15:00, one hour on.
    EXPECT_EQ(rows.data(rows.index(3), TimeListModel::CaptionRole).toString(), QStringLiteral("1h"));
    EXPECT_EQ(rows.scrollTarget(), 3);
    rows.setCurrent(1);
    rows.moveCurrent(-5);
    EXPECT_EQ(rows.current(), 0);
    rows.moveCurrent(500);
    EXPECT_EQ(rows.current(), 95);
    // Row 95 is the 96th quarter hour after the start, exactly 24 hours later.
    EXPECT_EQ(rows.slotAt(95), berlin(3, 11, 14));
    EXPECT_FALSE(rows.slotAt(96).isValid());
}

}  // namespace
}  // namespace quillet
