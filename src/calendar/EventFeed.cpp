/*
 * Swaps in a fetched day map only when it differs from the held one. Each load raises the
 * generation first, so callbacks of earlier loads fail their check. The map is settled before
 * completeLoad runs, so revision listeners already see it.
 */
#include "calendar/EventFeed.h"

#include "calendar/AgendaEventConverter.h"

#include <QPointer>
#include <utility>

namespace quillet {

EventFeed::EventFeed(Fetch fetch, QObject* parent) : QObject(parent), fetch_(std::move(fetch)) {}

EventFeed::~EventFeed() {
    if (task_) task_->cancel();
}

void EventFeed::load(const std::optional<AgendaQuery>& query) {
    ++generation_;
    if (task_) task_->cancel();

    if (!query) {
        task_.reset();
        setEventsByDay({});
        completeLoad();
        return;
    }

    const qint64 noted = generation_;
    const CancelFlag cancel;
    task_ = cancel;
    fetch_(*query, cancel, [feed = QPointer<EventFeed>(this), cancel, noted](std::optional<EventsByDay> result) {
        if (!feed || cancel.isCancelled() || feed->generation_ != noted) return;
        // A none result leaves both the map and the revision as they were.
        if (!result) return;
        feed->setEventsByDay(std::move(*result));
        feed->completeLoad();
    });
}

namespace {

bool sameDays(const EventsByDay& a, const EventsByDay& b) {
    if (a.size() != b.size()) return false;
    // Equal sizes let one end test serve both iterators; key order pairs the days.
    for (auto x = a.cbegin(), y = b.cbegin(); x != a.cend(); ++x, ++y) {
        if (x.key() != y.key() || !AgendaEvent::sameLists(x.value(), y.value())) return false;
    }
    return true;
}

}  // namespace

void EventFeed::setEventsByDay(EventsByDay days) {
    if (sameDays(days, eventsByDay_)) {
        AgendaEventConverter::release(std::move(days));
        return;
    }
    // The new map is in place before the signal, so slots read it.
    EventsByDay replaced = std::exchange(eventsByDay_, std::move(days));
    emit eventsByDayChanged();
    // Months of values take milliseconds to free on this thread alone.
    AgendaEventConverter::release(std::move(replaced));
}

void EventFeed::completeLoad() {
    ++revision_;
    emit revisionChanged();
}

}  // namespace quillet
