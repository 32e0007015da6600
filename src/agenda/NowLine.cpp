/*
 * Lists a day's timed events and reminders as rows and inserts a marker row where the present
 * moment falls. rows() fetches the order once and passes it to nowLinePosition(), which checks the
 * day before searching. Both nowLineIndex() overloads share one search and differ only in how an
 * element yields its time.
 */
#include "agenda/NowLine.h"

#include "agenda/AgendaTexts.h"
#include "agenda/DaySectionTexts.h"

#include <algorithm>

namespace quillet {

QString DaySectionRow::id() const { return item ? item->id() : QString(kNowRowID); }

namespace DaySection {

namespace {

// Before the first of the items, in time order, that is strictly later than
// `now`; none for no items.
template <typename Items, typename Time>
std::optional<qsizetype> firstLaterThan(const Items& items, const QDateTime& now, Time time) {
    // Without this test an empty list would give 0, and a day with no timed items would show a
    // lone marker.
    if (items.isEmpty()) return std::nullopt;
    // With items at 9:00, 10:00 and 12:00 and now at 10:00, this stops at 12:00 and gives 2.
    const auto later = std::find_if(items.begin(), items.end(), [&](const auto& item) { return time(item) > now; });
    return later - items.begin();
}

}  // namespace

std::optional<qsizetype> nowLineIndex(const QList<AgendaItem>& items, const QDateTime& now) {
    return firstLaterThan(items, now, [](const AgendaItem& item) -> const QDateTime& { return item.time(); });
}

std::optional<qsizetype> nowLineIndex(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order,
                                      const QDateTime& now) {
    return firstLaterThan(order, now,
                          [&day](const AgendaDay::TimedPlace& place) -> const QDateTime& { return day.timeAt(place); });
}

std::optional<qsizetype> nowLinePosition(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order,
                                         const QDateTime& now, const format::CalendarContext& calendar) {
    if (!isToday(day.date, now, calendar)) return std::nullopt;
    return nowLineIndex(day, order, now);
}

QList<DaySectionRow> rows(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    const QList<AgendaDay::TimedPlace> order = day.timedOrder();
    QList<DaySectionRow> result;
    result.reserve(order.size() + 1);
    for (const AgendaDay::TimedPlace& place : order) {
        // The index counts within reminders or within timed events, so isReminder must pick the
        // list first.
        result.append(DaySectionRow::ofItem(place.isReminder ? AgendaItem::ofReminder(day.reminders[place.index])
                                                             : AgendaItem::ofEvent(day.timed()[place.index])));
    }
    if (const std::optional<qsizetype> line = nowLinePosition(day, order, now, calendar)) {
        // Rows match the order one to one until this insert, so the index fits; an index equal to
        // the size appends the marker.
        result.insert(*line, DaySectionRow::now());
    }
    return result;
}

}  // namespace DaySection

QString NowIndicator::accessibilityLabel() { return AgendaTexts::tr("Now"); }

}  // namespace quillet
