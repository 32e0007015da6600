#pragma once

// The agenda's events by day, kept on the main thread.
//
// Every `load` starts a fetch and supersedes the one before it: the earlier
// fetch is told to stop (it may notice only at its own checks), and its
// result, should it still arrive, is dropped because a newer load was asked
// for since (`generation`). Until the new result arrives the previous map
// stays, so a reload never blanks the agenda. `revision` counts completed
// loads and clears and goes up by one each time, whether the map changed or
// not; `eventsByDayChanged` is emitted only when it did.

#include "calendar/AgendaQuery.h"
#include "calendar/CancelFlag.h"
#include "calendar/DayMaps.h"

#include <QObject>
#include <functional>
#include <optional>

namespace quillet {

class EventFeed : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillet::EventsByDay eventsByDay READ eventsByDay NOTIFY eventsByDayChanged)
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
public:
    // Hands a result back; must be called on the feed's thread, after the
    // fetch call has returned. None means the read saw its cancellation.
    using Deliver = std::function<void(std::optional<EventsByDay>)>;
    // Reads a query somewhere else and delivers its result once.
    using Fetch = std::function<void(const AgendaQuery& query, const CancelFlag& cancel, Deliver deliver)>;

    explicit EventFeed(Fetch fetch, QObject* parent = nullptr);
    ~EventFeed() override;

    const EventsByDay& eventsByDay() const { return eventsByDay_; }
    qint64 revision() const { return revision_; }
    // Load requests so far.
    qint64 generation() const { return generation_; }
    // Whether the last load started a fetch (it may have finished since).
    bool hasTask() const { return task_.has_value(); }

    // With a query: starts a fetch whose result replaces the map when it
    // arrives and no later load was asked for. Without one: cancels a running
    // fetch and empties the map at once. Returns at once either way.
    void load(const std::optional<AgendaQuery>& query);

signals:
    void eventsByDayChanged();
    void revisionChanged();

private:
    void setEventsByDay(EventsByDay days);
    void completeLoad();

    Fetch fetch_;
    EventsByDay eventsByDay_;
    qint64 revision_ = 0;
    std::optional<CancelFlag> task_;
    qint64 generation_ = 0;
};

}  // namespace quillet
