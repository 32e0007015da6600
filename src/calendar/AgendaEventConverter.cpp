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

AgendaEvent AgendaEventConverter::convert(const store::StoreEvent& event, const store::StoreCalendar& calendar) {
    const std::shared_ptr<const store::StoreEventBody>& body = event.sharedBody();
    // An event without identifier gets a new identity every time.
    if (event.isNew() || !body) {
        return AgendaEvent::fromStore(event, calendar, patterns_);
    }
    const auto found = bodies_.constFind(body.get());
    if (found == bodies_.constEnd() || !sameCalendar(&found->calendar, calendar)) {
        AgendaEvent agenda = AgendaEvent::fromStore(event, calendar, patterns_);
        // Every event of a calendar carries its identifier and title; each
        // converter keeps copies of its own, so that the threads of
        // convertAll do not all count references on the same two strings
        // (that shared counter costs more than the copies).
        auto texts = calendarTexts_.constFind(agenda.calendarID);
        if (texts == calendarTexts_.constEnd()) {
            texts = calendarTexts_.insert(agenda.calendarID, {QString(agenda.calendarID.constData(), agenda.calendarID.size()),
                                                              QString(agenda.calendarTitle.constData(), agenda.calendarTitle.size())});
        }
        if (texts->second == agenda.calendarTitle) {
            agenda.calendarID = texts->first;
            agenda.calendarTitle = texts->second;
        }
        bodies_.insert(body.get(), Body{body, calendar, agenda});
        return agenda;
    }
    // Only the occurrence's times and identity are its own; each field is
    // made once.
    const AgendaEvent& s = found->shared;
    const QDateTime start = event.start();
    const QDateTime occurrence = event.occurrenceDate();
    return AgendaEvent{
        .id = AgendaEvent::occurrenceId(s.eventIdentifier, start),
        .eventIdentifier = s.eventIdentifier,
        .calendarItemIdentifier = s.calendarItemIdentifier,
        .title = s.title,
        .start = start,
        .end = event.end(),
        .isAllDay = s.isAllDay,
        .location = s.location,
        .url = s.url,
        .notes = s.notes,
        .calendarID = s.calendarID,
        .calendarTitle = s.calendarTitle,
        .color = s.color,
        .meetingLink = s.meetingLink,
        .attendees = s.attendees,
        .isCancelled = s.isCancelled,
        .isRecurring = s.isRecurring,
        .occurrenceDate = occurrence.isValid() ? occurrence : start,
        .isDeclinedByMe = s.isDeclinedByMe,
        .canEdit = s.canEdit,
    };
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
                agenda[out++] = converter.convert(events[i], *calendarOf[i]);
            }
        }
    });
    return agenda;
}

}  // namespace quillet
