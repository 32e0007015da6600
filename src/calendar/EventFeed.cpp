#include "calendar/EventFeed.h"

#include <QPointer>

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
        if (!result) return;
        feed->setEventsByDay(std::move(*result));
        feed->completeLoad();
    });
}

void EventFeed::setEventsByDay(EventsByDay days) {
    if (days == eventsByDay_) return;
    eventsByDay_ = std::move(days);
    emit eventsByDayChanged();
}

void EventFeed::completeLoad() {
    ++revision_;
    emit revisionChanged();
}

}  // namespace quillet
