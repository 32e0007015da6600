#include "calendar/AgendaEventConverter.h"

#include "platform/store/ParallelFor.h"
#include "platform/store/StoreTypes.h"

#include <algorithm>
#include <thread>

namespace quillet {

namespace {

bool sameCalendar(const store::StoreCalendar* known, const store::StoreCalendar& calendar) {
    return known == &calendar ||
           (known->identifier == calendar.identifier && known->title == calendar.title &&
            known->color == calendar.color && known->writable == calendar.writable);
}

}  // namespace

const AgendaEventConverter::Body* AgendaEventConverter::bodyOf(const store::StoreEvent& event,
                                                                const store::StoreCalendar& calendar) {
    const std::shared_ptr<const store::StoreEventBody>& body = event.sharedBody();
    // An event without identifier gets a new identity every time.
    if (event.isNew() || !body) {
        return nullptr;
    }
    if (const auto found = bodies_.constFind(body.get());
        found != bodies_.constEnd() && sameCalendar(&found->calendar, calendar)) {
        return &*found;
    }
    AgendaEvent agenda = AgendaEvent::fromStore(event, calendar, patterns_);
    // Every event of a calendar carries its identifier and title; each
    // converter keeps copies of its own, so that the threads of convertAll
    // do not all count references on the same two strings (that shared
    // counter costs more than the copies).
    auto texts = calendarTexts_.constFind(agenda.calendarID);
    if (texts == calendarTexts_.constEnd()) {
        texts = calendarTexts_.insert(agenda.calendarID,
                                      {QString(agenda.calendarID.constData(), agenda.calendarID.size()),
                                       QString(agenda.calendarTitle.constData(), agenda.calendarTitle.size())});
    }
    if (texts->second == agenda.calendarTitle) {
        agenda.calendarID = texts->first;
        agenda.calendarTitle = texts->second;
    }
    return &*bodies_.insert(body.get(), Body{body, calendar, std::move(agenda)});
}

void AgendaEventConverter::convertInto(AgendaEvent& out, const store::StoreEvent& event,
                                       const store::StoreCalendar& calendar) {
    const Body* body = bodyOf(event, calendar);
    if (!body) {
        out = AgendaEvent::fromStore(event, calendar, patterns_);
        return;
    }
    // Only the occurrence's times and identity are its own; the rest is
    // shared with the other occurrences of the body.
    const AgendaEvent& s = body->shared;
    const QDateTime occurrence = event.occurrenceDate();
    out.start = event.start();
    out.id = AgendaEvent::occurrenceId(s.eventIdentifier, out.start);
    out.eventIdentifier = s.eventIdentifier;
    out.calendarItemIdentifier = s.calendarItemIdentifier;
    out.title = s.title;
    out.end = event.end();
    out.isAllDay = s.isAllDay;
    out.location = s.location;
    out.url = s.url;
    out.notes = s.notes;
    out.calendarID = s.calendarID;
    out.calendarTitle = s.calendarTitle;
    out.color = s.color;
    out.meetingLink = s.meetingLink;
    out.attendees = s.attendees;
    out.isCancelled = s.isCancelled;
    out.isRecurring = s.isRecurring;
    out.occurrenceDate = occurrence.isValid() ? occurrence : out.start;
    out.isDeclinedByMe = s.isDeclinedByMe;
    out.canEdit = s.canEdit;
}

AgendaEvent AgendaEventConverter::convert(const store::StoreEvent& event, const store::StoreCalendar& calendar) {
    AgendaEvent agenda;
    convertInto(agenda, event, calendar);
    return agenda;
}

std::vector<AgendaEvent> AgendaEventConverter::convertAll(const std::vector<store::StoreEvent>& events,
                                                          const std::vector<store::StoreCalendar>& calendars,
                                                          const MeetingLink::LinkTable& patterns, int threads) {
    QHash<QString, const store::StoreCalendar*> calendarById;
    calendarById.reserve(static_cast<qsizetype>(calendars.size()));
    for (const store::StoreCalendar& calendar : calendars) {
        calendarById.insert(calendar.identifier, &calendar);
    }

    // A slice is worth a thread from a few thousand events on.
    constexpr std::size_t kEventsPerThread = 4096;
    const std::size_t cores = threads > 0 ? static_cast<std::size_t>(threads)
                                          : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t sliceCount =
        std::max<std::size_t>(1, std::min(cores, (events.size() + kEventsPerThread - 1) / kEventsPerThread));
    const auto sliceBegin = [&](std::size_t slice) { return events.size() * slice / sliceCount; };

    // Each event's calendar, and where each slice's values go. Store order
    // keeps the occurrences of a series together, and a series keeps its
    // calendar, so most events need no lookup.
    std::vector<const store::StoreCalendar*> calendarOf(events.size());
    std::vector<std::size_t> firstOutput(sliceCount + 1);
    std::size_t kept = 0;
    const store::StoreEventBody* lastBody = nullptr;
    const store::StoreCalendar* lastCalendar = nullptr;
    for (std::size_t slice = 0, i = 0; slice < sliceCount; ++slice) {
        firstOutput[slice] = kept;
        for (const std::size_t end = sliceBegin(slice + 1); i < end; ++i) {
            const store::StoreEvent& event = events[i];
            if (!lastBody || event.sharedBody().get() != lastBody) {
                lastBody = event.sharedBody().get();
                lastCalendar = calendarById.value(event.calendarIdentifier());
            }
            calendarOf[i] = lastCalendar;
            kept += lastCalendar ? 1 : 0;
        }
    }
    firstOutput[sliceCount] = kept;

    std::vector<AgendaEvent> agenda(kept);
    store::parallelFor(sliceCount, static_cast<int>(sliceCount), [&](std::size_t slice) {
        AgendaEventConverter converter(patterns);
        std::size_t out = firstOutput[slice];
        for (std::size_t i = sliceBegin(slice), end = sliceBegin(slice + 1); i < end; ++i) {
            if (calendarOf[i]) {
                converter.convertInto(agenda[out++], events[i], *calendarOf[i]);
            }
        }
    });
    return agenda;
}

}  // namespace quillet
