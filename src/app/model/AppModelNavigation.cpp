// The highlight, the month grid's month and the agenda's scrolling.

#include "app/model/AppModel.h"

#include "calendar/CalendarStore.h"

#include <algorithm>

namespace quillet {

void AppModel::agendaDidScroll(const QDateTime& date) {
    // A scroll that the model asked for passes through days the user did not
    // choose; its reports must not move the selection.
    if (scrollRequest_) return;
    if (calendar().isSame(format::Unit::Day, date, selectedDate_)) return;
    setSelectedDate(date);
    showMonth(date);
}

void AppModel::finishScroll(const ScrollRequest& request) {
    if (scrollRequest_ == request) setScrollRequest(std::nullopt);
}

void AppModel::goToToday(bool animated) {
    const QDateTime day = today();
    setSelectedDate(day);
    setPickedDay(std::nullopt);
    showMonth(day);
    requestScroll(day, animated);
}

void AppModel::showMonth(const QDateTime& containing) {
    const std::optional<format::DateInterval> month = calendar().interval(format::Unit::Month, containing);
    if (!month || displayedMonth_ == month->start) return;
    setDisplayedMonth(month->start);
    ensureDisplayedMonthLoaded();
}

void AppModel::stepMonth(int months) {
    const std::optional<QDateTime> month = calendar().adding(format::Unit::Month, months, displayedMonth_);
    if (!month) return;
    setDisplayedMonth(*month);
    ensureDisplayedMonthLoaded();
}

void AppModel::ensureDisplayedMonthLoaded() {
    const format::CalendarContext cal = calendar();
    const std::optional<format::DateInterval> month = cal.interval(format::Unit::Month, displayedMonth_);
    if (!month) return;
    const QDateTime start = cal.adding(format::Unit::Day, -kMonthMarginBefore, month->start).value_or(month->start);
    const QDateTime end = cal.adding(format::Unit::Day, kMonthMarginAfter, month->end).value_or(month->end);
    store_->ensureLoaded({start, end});
}

void AppModel::moveHighlight(int step) {
    const QList<AgendaDay> days = agendaDays();
    // Each row with its day: an event over several days has a row with the
    // same id in each of them, told apart by the selected day, which follows
    // the highlight.
    struct Row {
        QDateTime day;
        QString id;
    };
    QList<Row> rows;
    for (const AgendaDay& day : days)
        for (const QString& id : rowIDs(day)) rows.append({day.date, id});
    if (rows.isEmpty()) return;
    const auto positionOf = [&](const QString& id, const std::optional<QDateTime>& day) -> qsizetype {
        qsizetype first = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].id != id) continue;
            if (!day || rows[i].day == *day) return i;
            if (first < 0) first = i;
        }
        return first;
    };

    qsizetype target = 0;
    const QDateTime first = calendar().startOfDay(selectedDate_);
    const qsizetype current = highlightedEventID_ ? positionOf(*highlightedEventID_, first) : -1;
    if (current >= 0) {
        target = std::clamp<qsizetype>(current + step, 0, rows.size() - 1);
    } else {
        // No highlight yet (or its row is gone): start at the first item from
        // the selected day on that is not over; the step is not applied.
        for (const AgendaDay& day : days) {
            const QList<AgendaItem> items = day.items();
            const auto found = std::find_if(items.begin(), items.end(), [&](const AgendaItem& item) {
                return item.event() ? (item.event()->end > now_ && item.event()->start >= first) : day.date >= first;
            });
            if (found == items.end()) continue;
            target = std::max<qsizetype>(positionOf(found->id(), day.date), 0);
            break;
        }
    }
    // The grid shows the day of the highlighted row.
    const Row& row = rows.at(target);
    if (!calendar().isSame(format::Unit::Day, row.day, selectedDate_)) setSelectedDate(row.day);
    showMonth(row.day);
    setHighlightedEventID(row.id);
}

bool AppModel::isOverdueRowHighlighted() const {
    if (highlightedEventID_ != kOverdueRowID) return false;
    for (const AgendaDay& day : agendaDays())
        if (day.overdueCount > 0) return true;
    return false;
}

namespace {

std::optional<AgendaItem> findItem(const QList<AgendaDay>& days, const QString& id) {
    for (const AgendaDay& day : days)
        for (const AgendaItem& item : day.items())
            if (item.hasId(id)) return item;
    return std::nullopt;
}

}  // namespace

std::optional<AgendaEvent> AppModel::highlightedEvent() const {
    if (!highlightedEventID_) return std::nullopt;
    const std::optional<AgendaItem> item = findItem(agendaDays(), *highlightedEventID_);
    if (!item || !item->event()) return std::nullopt;
    return *item->event();
}

std::optional<AgendaReminder> AppModel::highlightedReminder() const {
    if (!highlightedEventID_) return std::nullopt;
    const std::optional<AgendaItem> item = findItem(agendaDays(), *highlightedEventID_);
    if (!item || !item->reminder()) return std::nullopt;
    return *item->reminder();
}

void AppModel::newItem(const QDateTime& day, bool isReminder) {
    const QDateTime d = calendar().startOfDay(day);
    setSelectedDate(d);
    setPickedDay(d);
    showMonth(d);
    setHighlightedEventID(std::nullopt);
    requestScroll(d, true);
    quickEntry_->prepare(day, isReminder);
    requestFocus();
}

void AppModel::reveal(const QuickEntryConfirmation& confirmation) {
    // Added reminders are not revealed, dated or not: tell them by their kind
    // (only an undated reminder names its list).
    if (confirmation.kind == QuickEntryConfirmation::Kind::reminder) return;
    const QDateTime d = calendar().startOfDay(confirmation.start);
    setSelectedDate(d);
    setPickedDay(d);
    showMonth(d);
    setHighlightedEventID(std::nullopt);
    requestScroll(d, true);
    setHighlightedEventID(confirmation.agendaEventID);
}

}  // namespace quillet
