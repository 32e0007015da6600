#pragma once

#include "calendar/AgendaEvent.h"
#include "calendar/DayMaps.h"
#include "platform/store/StoreTypes.h"

#include <QHash>
#include <QList>
#include <memory>
#include <span>
#include <vector>

namespace quillet {

// Converts the occurrences of one read of the store into AgendaEvents, as
// AgendaEvent::fromStore does, but faster: the occurrences of a series
// share one body in the store, so everything but the occurrence's own
// times and identity is worked out once per body (the meeting-link search
// above all), and all its values share the one AgendaEvent::Details built
// then. A read of months of a daily series costs little more than the
// series once.
//
// One converter serves one batch and one thread; the link table and the
// calendars it is given must outlive it. A link table may be shared by the
// converters of several threads: matching only reads its compiled
// expressions.
class AgendaEventConverter {
public:
    explicit AgendaEventConverter(const MeetingLink::LinkTable& patterns) : patterns_(patterns) {}

    // Equal to AgendaEvent::fromStore(event, calendar, patterns). An event
    // without identifier still gets a fresh one at every call.
    AgendaEvent convert(const store::StoreEvent& event, const store::StoreCalendar& calendar);

    // Converts a whole read, keeping its order, on up to `threads` threads
    // (0: one per core; small reads stay on the calling thread), each with
    // converters of its own and all with the batch's one link table, which
    // is only read. Every value is built in place by the thread that
    // converts it. An event whose calendar is not among `calendars` is left
    // out: it has no calendar to show it in.
    static QList<AgendaEvent> convertAll(const std::vector<store::StoreEvent>& events,
                                         const std::vector<store::StoreCalendar>& calendars,
                                         const MeetingLink::LinkTable& patterns, int threads = 0);

    // Frees `values` on up to `threads` threads (0: one per core) when
    // this is their last list; a shared or small list is let go as usual.
    // Freeing a read costs an atomic step or two per value on memory that
    // the converting threads wrote: on one thread it takes about as long as
    // converting on all of them.
    static void release(QList<AgendaEvent>&& values, int threads = 0);
    // The same for a day map: its days' lists on several threads.
    static void release(EventsByDay&& days, int threads = 0);

private:
    struct Body {
        // Holds the body, so that no other body can take its address while
        // it keys this entry.
        std::shared_ptr<const store::StoreEventBody> body;
        const store::StoreCalendar* calendar;  // the calendar it was converted with
        // The value whose details its occurrences share; its own `id` is
        // left empty.
        AgendaEvent shared;
    };
    // This converter's own copies of a calendar's identifier and display
    // title, which every event of the calendar carries: the threads of
    // convertAll would otherwise all count references on the same strings,
    // and that shared counter costs more than the copies.
    struct CalendarTexts {
        QString identifier;
        QString title;
    };

    // The entry of the event's body, made on first sight; null for an event
    // without identifier.
    const Body* bodyOf(const store::StoreEvent& event, const store::StoreCalendar& calendar);
    const CalendarTexts& textsOf(const store::StoreCalendar& calendar);
    // A value with the details that the event's occurrences share, built
    // with this converter's calendar texts; its own `id` is left empty.
    AgendaEvent sharedValue(const store::StoreEvent& event, const store::StoreCalendar& calendar);
    // Builds the values of `events`, occurrences of one body in one
    // calendar, into the raw storage at `out`.
    void constructRun(std::span<const store::StoreEvent> events, const store::StoreCalendar& calendar,
                      AgendaEvent* out);

    const MeetingLink::LinkTable& patterns_;
    QHash<const store::StoreEventBody*, Body> bodies_;
    QHash<const store::StoreCalendar*, CalendarTexts> calendarTexts_;
};

}  // namespace quillet
