#pragma once

#include "calendar/AgendaEvent.h"
#include "platform/store/StoreTypes.h"

#include <QHash>
#include <memory>
#include <vector>

namespace quillet {

// Converts the occurrences of one read of the store into AgendaEvents, as
// AgendaEvent::fromStore does, but faster: the occurrences of a series
// share one body in the store, so everything but the occurrence's own
// times and identity is worked out once per body (the meeting-link search
// above all) and shared by the values, whose texts and lists are
// implicitly shared. A read of months of a daily series costs little more
// than the series once.
//
// One converter serves one batch and one thread; the link table must
// outlive it. A link table may be shared by the converters of several
// threads: matching only reads its compiled expressions.
class AgendaEventConverter {
public:
    explicit AgendaEventConverter(const MeetingLink::LinkTable& patterns) : patterns_(patterns) {}

    // Equal to AgendaEvent::fromStore(event, calendar, patterns). An event
    // without identifier still gets a fresh one at every call.
    AgendaEvent convert(const store::StoreEvent& event, const store::StoreCalendar& calendar);

    // Converts a whole read, keeping its order, on up to `threads` threads
    // (0: one per core; small reads stay on the calling thread), each with a
    // converter of its own and all with the batch's one link table, which
    // is only read. An event whose calendar is not among `calendars` is
    // left out: it has no calendar to show it in.
    static std::vector<AgendaEvent> convertAll(const std::vector<store::StoreEvent>& events,
                                               const std::vector<store::StoreCalendar>& calendars,
                                               const MeetingLink::LinkTable& patterns, int threads = 0);

private:
    struct Body {
        // Holds the body, so that no other body can take its address while
        // it keys this entry.
        std::shared_ptr<const store::StoreEventBody> body;
        store::StoreCalendar calendar;  // the calendar it was converted with
        AgendaEvent shared;             // the occurrence it was made from
    };

    // The entry of the event's body, made on first sight; null for an event
    // without identifier.
    const Body* bodyOf(const store::StoreEvent& event, const store::StoreCalendar& calendar);
    // convert(), written into `out` (a default value or an earlier one)
    // field by field, without a temporary.
    void convertInto(AgendaEvent& out, const store::StoreEvent& event, const store::StoreCalendar& calendar);

    const MeetingLink::LinkTable& patterns_;
    QHash<const store::StoreEventBody*, Body> bodies_;
    // Calendar identifier to this converter's own copies of it and of the
    // calendar's display title.
    QHash<QString, std::pair<QString, QString>> calendarTexts_;
};

}  // namespace quillet
