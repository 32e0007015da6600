/*
 * Holds the state behind a month grid and turns it into cells through DateTimeChips. The setters
 * compare first, then store, then signal, so setting an equal value again is silent. A valid
 * selection that follows none sets both the month on show and the keyboard's day. After that,
 * cursor moves turn the month when they leave it, while stepMonth() turns it without touching the
 * cursor. Cells are not cached: they are computed from the present state at each read, and
 * cellsChanged tells the view to read them again.
 */
#include "editing/MiniMonthModel.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace quillet {

MiniMonthModel::MiniMonthModel(QObject* parent) : QObject(parent) {}

MiniMonthModel::MiniMonthModel(const format::CalendarContext& calendar, QObject* parent)
    : QObject(parent), calendar_(calendar) {}

// With no calendar given, the current one is asked for at each call, so setCursor() and the cursor
// moves keep one copy for all their steps.
format::CalendarContext MiniMonthModel::calendar() const {
    return calendar_ ? *calendar_ : format::CalendarContext::current();
}

void MiniMonthModel::setSelection(const QDateTime& selection) {
    if (selection_ == selection) return;
    // Must be read before selection_ is overwritten. After the selection is cleared, the next
    // valid one counts as first again.
    const bool first = !selection_.isValid();
    selection_ = selection;
    emit selectionChanged();
    // The month on show and the keyboard's day start from the first
    // selection; later ones (the chip's date after a pick) leave them.
    if (first && selection.isValid()) {
        setMonth(DateTimeChips::monthStart(selection, calendar()));
        cursor_ = calendar().startOfDay(selection);
    }
    // Needed even after setMonth(), which signals before cursor_ is set and stays silent when the
    // month is unchanged.
    emit cellsChanged();
}

void MiniMonthModel::setEarliestValue(const QDateTime& earliest) {
    // Every invalid date becomes nullopt, so "no limit" has one form to compare and to pass on.
    const std::optional<QDateTime> next = earliest.isValid() ? std::optional<QDateTime>(earliest) : std::nullopt;
    if (earliest_ == next) return;
    earliest_ = next;
    emit earliestChanged();
    emit cellsChanged();
}

void MiniMonthModel::setNow(const QDateTime& now) {
    if (now_ == now) return;
    now_ = now;
    emit nowChanged();
    emit cellsChanged();
}

void MiniMonthModel::setMonth(const QDateTime& month) {
    if (month_ == month) return;
    month_ = month;
    emit monthChanged();
    emit cellsChanged();
}

void MiniMonthModel::setCursor(const QDateTime& cursor) {
    if (cursor_ == cursor) return;
    cursor_ = cursor;
    const format::CalendarContext cal = calendar();
    // cursor_ is already stored, so cells read on setMonth()'s signals show the new day. If
    // stepMonth() had turned the month away, this brings the cursor's month back.
    if (!cal.isSame(format::Unit::Month, cursor_, month_)) setMonth(DateTimeChips::monthStart(cursor_, cal));
    emit cellsChanged();
}

QString MiniMonthModel::title() const {
    return month_.isValid() ? DateTimeChips::monthTitle(month_, calendar()) : QString();
}

QStringList MiniMonthModel::weekdays() const { return DateTimeChips::weekdayHeader(calendar()); }

QList<DateTimeChips::DayCell> MiniMonthModel::dayCells() const {
    if (!month_.isValid()) return {};
    // Until now_ is set, the selection stands in for it.
    return DateTimeChips::dayCells(month_, selection_, earliest_, hovered_, now_.isValid() ? now_ : selection_,
                                   calendar());
}

QVariantList MiniMonthModel::cells() const {
    QVariantList list;
    for (const DateTimeChips::DayCell& cell : dayCells()) {
        // "cursor" is an exact comparison, which is why each write to cursor_ goes through
        // startOfDay().
        list << QVariantMap{{QStringLiteral("date"), cell.date},
                            {QStringLiteral("number"), cell.number},
                            {QStringLiteral("accessibleName"), cell.accessibleName},
                            {QStringLiteral("selected"), cell.isSelected},
                            {QStringLiteral("today"), cell.isToday},
                            {QStringLiteral("inMonth"), cell.isInMonth},
                            {QStringLiteral("enabled"), cell.isEnabled},
                            {QStringLiteral("hovered"), cell.isHovered},
                            {QStringLiteral("cursor"), cell.date == cursor_}};
    }
    return list;
}

QString MiniMonthModel::previousMonthHelpText() {
    return QCoreApplication::translate("MiniMonth", "Previous month");
}

QString MiniMonthModel::nextMonthHelpText() { return QCoreApplication::translate("MiniMonth", "Next month"); }

void MiniMonthModel::stepMonth(int months) {
    if (month_.isValid()) setMonth(DateTimeChips::steppedMonth(month_, months, calendar()));
}

void MiniMonthModel::moveCursor(int days) {
    if (!cursor_.isValid()) return;
    const format::CalendarContext cal = calendar();
    // From 28 January, 7 days give 4 February, and setCursor() turns the month to February. With
    // no result the cursor stays.
    if (std::optional<QDateTime> next = cal.adding(format::Unit::Day, days, cursor_)) setCursor(cal.startOfDay(*next));
}

void MiniMonthModel::moveCursorByMonths(int months) {
    if (!cursor_.isValid()) return;
    const format::CalendarContext cal = calendar();
    if (std::optional<QDateTime> next = cal.adding(format::Unit::Month, months, cursor_))
        setCursor(cal.startOfDay(*next));
}

QDateTime MiniMonthModel::cursorPick() const { return canPick(cursor_) ? cursor_ : QDateTime(); }

bool MiniMonthModel::canPick(const QDateTime& day) const {
    return day.isValid() && DateTimeChips::isPickable(day, earliest_, calendar());
}

void MiniMonthModel::enter(const QDateTime& day) {
    if (hovered_ == day) return;
    hovered_ = day;
    emit cellsChanged();
}

void MiniMonthModel::leave(const QDateTime& day) {
    // Entering the 15th before leaving the 14th makes hovered_ the 15th, so the late leave changes
    // nothing.
    if (hovered_ != day) return;
    hovered_.reset();
    emit cellsChanged();
}

}  // namespace quillet
