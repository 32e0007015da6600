#include "agenda/NowLine.h"

#include "agenda/AgendaTexts.h"
#include "agenda/DaySectionTexts.h"

#include <algorithm>

namespace quillet {

QString DaySectionRow::id() const { return item ? item->id() : QString(kNowRowID); }

namespace DaySection {

std::optional<qsizetype> nowLineIndex(const QList<AgendaItem>& items, const QDateTime& now) {
    if (items.isEmpty()) return std::nullopt;
    const auto later = std::find_if(items.begin(), items.end(), [&](const AgendaItem& item) { return item.time() > now; });
    return later - items.begin();
}

QList<DaySectionRow> rows(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    const QList<AgendaItem> items = day.timedItems();
    QList<DaySectionRow> result;
    result.reserve(items.size() + 1);
    for (const AgendaItem& item : items) result.append(DaySectionRow::ofItem(item));
    if (isToday(day.date, now, calendar)) {
        if (const std::optional<qsizetype> line = nowLineIndex(items, now)) result.insert(*line, DaySectionRow::now());
    }
    return result;
}

}  // namespace DaySection

QString NowIndicator::accessibilityLabel() { return AgendaTexts::tr("Now"); }

}  // namespace quillet
