#pragma once

// Reads the agenda's events away from the main thread.
//
// An EventReader owns one thread and one store connection of its own, used
// for reading only and only on that thread. Its work runs there one job at a
// time, in the order it was asked for: a read waits behind a running read
// (and behind any other job given to `perform`). The connection is made by
// the first job and kept for the reader's life; it does not watch the tree
// (a read resets it first, which is what makes every read see the files as
// they are now), and it never asks for access: it works under whatever the
// main connection obtained.
//
// Results come back to the thread that owns the EventReader object (the main
// thread) by queued call, as immutable values. A reader that is destroyed
// waits for the job that is running, skips the queued ones and delivers
// nothing more.

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaQuery.h"
#include "calendar/CancelFlag.h"
#include "calendar/DayMaps.h"
#include "calendar/SeriesEndSearch.h"
#include "platform/format/CalendarContext.h"
#include "platform/format/CalendarValues.h"
#include "platform/store/EventStore.h"

#include <QList>
#include <QStringList>
#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace quillet {

class EventReader : public QObject {
    Q_OBJECT
public:
    // The places inside a read where `setStepHook` is called.
    enum class ReadStep {
        Reset,    // after the first cancellation check and the reset of the connection
        Fetched,  // after the store was queried, before the second cancellation check
        Grouped,  // after the day map was built, before it is handed back
    };
    using StepHook = std::function<void(ReadStep)>;

    // `options` describe the reader's own connection (root, own addresses,
    // parsing threads); watching and any scheduler are turned off.
    explicit EventReader(store::StoreOptions options, QObject* parent = nullptr);
    ~EventReader() override;
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // Reads the query's events on the reader's thread and calls `done` on
    // this object's thread with the day map, or with none when `cancel` was
    // set at one of the read's two checks (before it starts, and after the
    // store was queried). Returns at once. `previous` is the map the result
    // will replace: its days that did not change come back as the very
    // lists of `previous` (see shareUnchangedDays), so that the main thread
    // compares them at once.
    void events(const AgendaQuery& query, const CancelFlag& cancel,
                std::function<void(std::optional<EventsByDay>)> done, EventsByDay previous = {});

    // Searches the last occurrence of a counted series (see SeriesEndSearch.h)
    // on the reader's thread with its connection, after every job asked for
    // before it, and calls `done` on this object's thread with the result.
    // Defined in EventReaderSeriesEnd.cpp.
    void findSeriesEnd(const SeriesEndSearch& search, const CancelFlag& cancel,
                       std::function<void(CalendarResult<EventFields::SeriesEnd>)> done);

    // Runs `work` on the reader's thread with its connection, after every job
    // asked for before it, and calls `done` with its result on this object's
    // thread.
    template <typename T>
    void perform(std::function<T(store::EventStore&)> work, std::function<void(T)> done) {
        post([this, work = std::move(work), done = std::move(done)](store::EventStore& store) mutable {
            auto result = std::make_shared<T>(work(store));
            deliver([done = std::move(done), result] { done(std::move(*result)); });
        });
    }

    // The read itself, run on the calling thread with `store` (the reader's
    // own connection when called through `events`).
    static std::optional<EventsByDay> readEvents(store::EventStore& store, const AgendaQuery& query,
                                                 const CancelFlag& cancel, const StepHook& hook = {});

    // The ascending day starts on which an event is shown within `range`:
    // from the day of its start (or of the range's start, when later) to the
    // day of the last second before its end (its start, for an event without
    // length), but no further than the day that holds the range's end. An
    // event that ends at midnight is not shown on the day that begins there.
    static QList<QDateTime> days(const AgendaEvent& event, const format::DateInterval& range,
                                 const format::CalendarContext& calendar);

    // Files every event under each of its days and sorts each day: all-day
    // events first, then by start, then by title as a file browser orders
    // names (digits by value); events equal in all three keep their order.
    // A list handed over (moved in) gives its values up to their last day
    // instead of being copied.
    static EventsByDay groupByDay(QList<AgendaEvent> events, const format::DateInterval& range,
                                  const format::CalendarContext& calendar);

    // Every day of `fresh` whose events equal those `previous` lists for it
    // (AgendaEvent::sameLists) takes previous's list instead, and its own
    // values are let go where this runs.
    static void shareUnchangedDays(EventsByDay& fresh, const EventsByDay& previous);

    // The user's own calendar addresses for the reader's connection (see
    // StoreOptions); applies to the reads asked for after this call.
    void setOwnEmailAddresses(const QStringList& addresses);

    // For tests: called on the reader's thread at each step of every read
    // made through `events` (a hook may block to hold a read at that step).
    void setStepHook(StepHook hook);

    // The thread the reader's work runs on.
    const QThread* readerThread() const { return &thread_; }

private:
    void post(std::function<void(store::EventStore&)> job);
    void deliver(std::function<void()> fn);
    store::EventStore& connection();  // reader's thread only
    StepHook stepHook() const;

    store::StoreOptions options_;
    QThread thread_;
    QObject* context_;  // lives on thread_; jobs are queued calls on it
    std::unique_ptr<store::EventStore> store_;  // reader's thread only
    std::atomic_bool stopping_{false};
    mutable std::mutex hookMutex_;
    StepHook hook_;
};

}  // namespace quillet
