#pragma once

// The timed part of a day section, with the red now line between the past
// and the coming items of today.

#include "calendar/AgendaDay.h"
#include "calendar/AgendaItem.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <optional>

namespace quillet {

// The row identifier of the now line inside its day section.
inline constexpr QLatin1String kNowRowID{"now"};

// One entry of a section's timed part: an item, or the now marker.
struct DaySectionRow {
    std::optional<AgendaItem> item;  // none: the now marker

    static DaySectionRow ofItem(AgendaItem item) { return DaySectionRow{std::move(item)}; }
    static DaySectionRow now() { return DaySectionRow{}; }

    bool isNow() const { return !item.has_value(); }
    // The item's identifier, or "now".
    QString id() const;

    bool operator==(const DaySectionRow&) const = default;
};

namespace DaySection {

// Where the now line stands among `items` (sorted by time): before the first
// item whose time is strictly later than `now`, or after the last one when
// none is. Items at exactly `now` (and events that have started) stay above
// it. None for no items: a day without timed items has no line.
std::optional<qsizetype> nowLineIndex(const QList<AgendaItem>& items, const QDateTime& now);
// The same rule for the timed items of `day` given by place (`order` is
// day.timedOrder()).
std::optional<qsizetype> nowLineIndex(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order,
                                      const QDateTime& now);
// Where the line stands in `day`'s timed part: nowLineIndex on the day of
// `now`, none on every other day.
std::optional<qsizetype> nowLinePosition(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order,
                                         const QDateTime& now, const format::CalendarContext& calendar);

// The timed items of `day` as rows; for the day of `now` with the now marker
// at `nowLineIndex`, for every other day without it.
QList<DaySectionRow> rows(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar);

}  // namespace DaySection

namespace NowIndicator {
// "Now", looked up for translation.
QString accessibilityLabel();
}  // namespace NowIndicator

}  // namespace quillet
