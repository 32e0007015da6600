/*
 * Derives a month page's cell rows, band row and selected index from the latest inputs. update()
 * stores the inputs and rebuilds all three, while hover() only changes flags on the rows already
 * there. Cell indexes coming in pass through dayAt(), so one outside days_ has no effect. The
 * hover is kept as a day rather than an index, and hoveredIndex() looks its place up on demand.
 */
#include "agenda/MonthPage.h"

#include "agenda/DayMenu.h"
#include "agenda/MonthDays.h"
#include "agenda/MonthGrid.h"
#include "platform/format/DateFormatter.h"

#include <QVariantMap>

namespace quillet {

using format::DateFormatter;
using format::DateStyle;
using format::Unit;

// The grid is the QObject parent and the page parents its cell model, so neither outlives the
// grid.
MonthPage::MonthPage(const QDateTime& month, MonthGrid& grid)
    : QObject(&grid), month_(month), grid_(grid), cells_(new DayCellModel(this)) {}

int MonthPage::hoveredIndex() const { return hovered_ ? int(days_.indexOf(*hovered_)) : -1; }

std::optional<QDateTime> MonthPage::dayAt(int index) const {
    if (index < 0 || index >= days_.size()) return std::nullopt;
    return days_[index];
}

void MonthPage::setDisplayed(bool displayed) {
    if (isDisplayed_ == displayed) return;
    isDisplayed_ = displayed;
    emit isDisplayedChanged();
}

void MonthPage::update(const MonthPageInputs& inputs, bool withCells) {
    // The days depend only on the fixed month and the calendar, so a new selection or new events
    // reuse them; the empty test covers the first update.
    if (daysCalendarKey_ != inputs.calendar.cacheKey() || days_.isEmpty()) {
        days_ = MonthDays::days(month_, inputs.calendar);
        daysCalendarKey_ = inputs.calendar.cacheKey();
    }
    inputs_ = inputs;
    withCells_ = withCells;
    rebuildCells();
}

void MonthPage::rebuildCells() {
    if (!inputs_) return;
    const MonthPageInputs& in = *inputs_;
    QList<DayCellRow> rows;
    if (withCells_) {
        const DateFormatter number = DateFormatter::fromSkeleton(QStringLiteral("d"), in.calendar);
        const DateFormatter fullDate = DateFormatter::fromStyles(DateStyle::Full, DateStyle::None, in.calendar);
        rows.reserve(days_.size());
        for (const QDateTime& day : days_) {
            DayCell cell;
            cell.day = day;
            cell.isInMonth = in.calendar.isSame(Unit::Month, day, month_);
            // These tests compare exact instants: a selectedDate that is not exactly one of days_
            // marks no cell.
            cell.isToday = day == in.today;
            cell.isSelected = day == in.selectedDate;
            cell.isHovered = hovered_ && day == *hovered_;
            if (in.events) cell.dots = dayDots(in.events(day));
            rows.append({cell, number.format(day), fullDate.format(day)});
        }
    }
    // Without cells this hands over an empty list, yet the band and selection below are still
    // computed.
    cells_->setRows(std::move(rows));

    const int band = MonthDays::weekBandRow(days_, in.selectedDate, in.highlightsSelectedWeek).value_or(-1);
    if (band != bandRow_) {
        bandRow_ = band;
        emit bandRowChanged();
    }
    const int selected = in.selectedDate.isValid() ? int(days_.indexOf(in.selectedDate)) : -1;
    const bool selectionIsToday = selected >= 0 && days_[selected] == in.today;
    // Both properties share one signal, so either change must emit it: past midnight index 17 can
    // stay selected while it stops being today.
    if (selected != selectedIndex_ || selectionIsToday != isSelectionToday_) {
        selectedIndex_ = selected;
        isSelectionToday_ = selectionIsToday;
        emit selectedIndexChanged();
    }
}

void MonthPage::hover(int index, bool inside) {
    const std::optional<QDateTime> day = dayAt(index);
    if (!day) return;
    if (inside) {
        if (hovered_ == day) return;
        hovered_ = day;
    } else {
        // Entering cell 5, then 6, then leaving 5 finds day 6 stored, so the late leave is
        // ignored.
        if (hovered_ != day) return;
        hovered_.reset();
    }
    // Only the two cells concerned change; the dots are kept as they are.
    QList<DayCellRow> rows = cells_->rows();
    // A page without cells has no rows to flag here, but hovered_ is remembered and the next
    // rebuild applies it.
    for (DayCellRow& row : rows) row.cell.isHovered = hovered_ && row.cell.day == *hovered_;
    cells_->setRows(std::move(rows));
    emit hoveredIndexChanged();
}

void MonthPage::select(int index) {
    if (const std::optional<QDateTime> day = dayAt(index)) grid_.select(*day);
}

QVariantList MonthPage::menuItems(int index) const {
    QVariantList out;
    const std::optional<QDateTime> day = dayAt(index);
    if (!day) return out;
    for (const DayMenuItem& item : grid_.menuItems(*day)) {
        out.append(QVariantMap{{QStringLiteral("title"), item.title}, {QStringLiteral("isReminder"), item.isReminder}});
    }
    return out;
}

void MonthPage::chooseMenuItem(int index, bool isReminder) {
    if (const std::optional<QDateTime> day = dayAt(index)) grid_.newItem(*day, isReminder);
}

}  // namespace quillet
