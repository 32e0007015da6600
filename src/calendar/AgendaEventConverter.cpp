#include "calendar/AgendaEventConverter.h"

#include "calendar/DecimalText.h"
#include "calendar/DisplayTitle.h"
#include "calendar/OccurrenceSeconds.h"
#include "platform/store/ParallelFor.h"
#include "platform/store/StoreTypes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace quillet {

namespace {

bool sameCalendar(const store::StoreCalendar* known, const store::StoreCalendar& calendar) {
    return known == &calendar ||
           (known->identifier == calendar.identifier && known->title == calendar.title &&
            known->color == calendar.color && known->writable == calendar.writable);
}

// Where the series placed the occurrence.
const QDateTime& occurrenceDateOf(const store::StoreEvent::Occurrence& times) {
    return times.occurrenceDate.isValid() ? times.occurrenceDate : times.start;
}

// An event without identifier gets a new identity every time it is
// converted, so no other value may share its details.
bool sharesDetails(const store::StoreEvent& event) {
    return !event.isNew() && event.sharedBody();
}

// From this many values on, freeing them is worth several threads.
constexpr qsizetype kValuesFreedInParallel = 8192;

// Asked of the system once: each call reads it anew.
unsigned processorCount() {
    static const unsigned count = std::thread::hardware_concurrency();
    return count;
}

}  // namespace

const AgendaEventConverter::Body* AgendaEventConverter::bodyOf(const store::StoreEvent& event,
                                                                const store::StoreCalendar& calendar) {
    if (!sharesDetails(event)) {
        return nullptr;
    }
    const std::shared_ptr<const store::StoreEventBody>& body = event.sharedBody();
    if (const auto found = bodies_.constFind(body.get());
        found != bodies_.constEnd() && sameCalendar(found->calendar, calendar)) {
        return &*found;
    }
    return &*bodies_.insert(body.get(), Body{body, &calendar, sharedValue(event, calendar)});
}

AgendaEvent AgendaEventConverter::sharedValue(const store::StoreEvent& event, const store::StoreCalendar& calendar) {
    const CalendarTexts& texts = textsOf(calendar);
    return AgendaEvent(AgendaEvent::detailsFromStore(event, calendar, texts.identifier, texts.title, patterns_));
}

const AgendaEventConverter::CalendarTexts& AgendaEventConverter::textsOf(const store::StoreCalendar& calendar) {
    auto texts = calendarTexts_.constFind(&calendar);
    if (texts == calendarTexts_.constEnd()) {
        const QString title = displayTitle(calendar);
        texts = calendarTexts_.insert(&calendar, CalendarTexts{QString(calendar.identifier.constData(),
                                                                       calendar.identifier.size()),
                                                               QString(title.constData(), title.size())});
    }
    return *texts;
}

AgendaEvent AgendaEventConverter::convert(const store::StoreEvent& event, const store::StoreCalendar& calendar) {
    const Body* body = bodyOf(event, calendar);
    if (!body) {
        return AgendaEvent::fromStore(event, calendar, patterns_);
    }
    // Only the occurrence's times are its own; the details are shared with
    // the other occurrences of the body.
    const store::StoreEvent::Occurrence& times = event.occurrence();
    return body->shared.withOccurrence(times.start, times.end, occurrenceDateOf(times));
}

void AgendaEventConverter::constructRun(std::span<const store::StoreEvent> events,
                                        const store::StoreCalendar& calendar, AgendaEvent* out) {
    const store::StoreEvent& front = events.front();
    if (!sharesDetails(front)) {
        for (const store::StoreEvent& event : events) {
            new (out++) AgendaEvent(AgendaEvent::fromStore(event, calendar, patterns_));
        }
        return;
    }
    // The store's order keeps a body's occurrences together, so a run
    // mostly holds all of them and its details are not kept for others.
    // Only the times are each value's own: its identity is made from them
    // and the details when asked for.
    const AgendaEvent shared = sharedValue(front, calendar);
    const auto count = static_cast<qsizetype>(events.size());
    AgendaEvent::Occurrences occurrences(shared, count);
    for (qsizetype i = 0; i < count; ++i) {
        const store::StoreEvent::Occurrence& times = events[static_cast<std::size_t>(i)].occurrence();
        new (out + i) AgendaEvent(occurrences.make(times.start, times.end, occurrenceDateOf(times)));
    }
}

QList<AgendaEvent> AgendaEventConverter::convertAll(const std::vector<store::StoreEvent>& events,
                                                    const std::vector<store::StoreCalendar>& calendars,
                                                    const MeetingLink::LinkTable& patterns, int threads) {
    if (events.empty()) {
        return {};
    }
    // Only read from here on, by every thread.
    QHash<QString, const store::StoreCalendar*> calendarById;
    calendarById.reserve(static_cast<qsizetype>(calendars.size()));
    for (const store::StoreCalendar& calendar : calendars) {
        calendarById.insert(calendar.identifier, &calendar);
    }

    // The read is cut into tasks of a few hundred events, which the threads
    // take as they become free: series cost little per occurrence and single
    // events much more, so equal shares of events are not equal work, and
    // small tasks even that out. A task converts the runs (the occurrences of
    // one body, which store order keeps together) that begin in its share,
    // the last one to its end even past the share.
    constexpr std::size_t kEventsPerTask = 512;
    constexpr std::size_t kEventsPerThread = 4096;
    const std::size_t count = events.size();
    const std::size_t taskCount = (count + kEventsPerTask - 1) / kEventsPerTask;
    const std::size_t cores = threads > 0 ? static_cast<std::size_t>(threads)
                                          : std::max(1u, processorCount());
    const std::size_t threadCount =
        std::max<std::size_t>(1, std::min({cores, taskCount, (count + kEventsPerThread - 1) / kEventsPerThread}));
    const auto sameBody = [&events](std::size_t i) {
        return events[i].sharedBody().get() == events[i - 1].sharedBody().get();
    };
    const auto runStartAtOrAfter = [&](std::size_t i) {
        while (i > 0 && i < count && sameBody(i)) {
            ++i;
        }
        return std::min(i, count);
    };

    // Every value is constructed once, in place, at its event's index, by
    // the thread that converts it. An event of an unknown calendar leaves
    // an empty value there, taken out at the end.
    const auto [header, values] = QTypedArrayData<AgendaEvent>::allocate(static_cast<qsizetype>(count));
    Q_CHECK_PTR(values);
    std::atomic<bool> leftOut{false};
    store::parallelFor(taskCount, static_cast<int>(threadCount), [&](std::size_t task) {
        const std::size_t end = runStartAtOrAfter((task + 1) * kEventsPerTask);
        AgendaEventConverter converter(patterns);
        // The bodies of one file, mostly of one calendar, share the text of
        // its identifier: then the previous run's calendar serves without
        // hashing the text (or even reading it) again.
        const QString* lastIdentifier = nullptr;
        const store::StoreCalendar* lastCalendar = nullptr;
        for (std::size_t i = runStartAtOrAfter(task * kEventsPerTask); i < end;) {
            const std::size_t runEnd = runStartAtOrAfter(i + 1);
            const QString& identifier = events[i].body().calendarId;
            if (!lastIdentifier || identifier.constData() != lastIdentifier->constData() ||
                identifier.size() != lastIdentifier->size()) {
                lastIdentifier = &identifier;
                lastCalendar = calendarById.value(identifier);
            }
            if (lastCalendar) {
                converter.constructRun(std::span(events).subspan(i, runEnd - i), *lastCalendar, values + i);
            } else {
                std::uninitialized_default_construct(values + i, values + runEnd);
                leftOut.store(true, std::memory_order_relaxed);
            }
            i = runEnd;
        }
    });
    QList<AgendaEvent> list(QArrayDataPointer<AgendaEvent>(header, values, static_cast<qsizetype>(count)));
    if (leftOut.load(std::memory_order_relaxed)) {
        // Every converted value has details, with an identifier.
        list.removeIf([](const AgendaEvent& value) { return value.eventIdentifier().isNull(); });
    }
    return list;
}

void AgendaEventConverter::release(QList<AgendaEvent>&& values, int threads) {
    // The list's storage is taken over whole, so that its values can be
    // destroyed on several threads and only the storage freed afterwards:
    // a QList is nothing but its data pointer (standard layout, one
    // member), and that is how the list's own destructor frees it too.
    static_assert(std::is_standard_layout_v<QList<AgendaEvent>> &&
                  sizeof(QList<AgendaEvent>) == sizeof(QArrayDataPointer<AgendaEvent>));
    QArrayDataPointer<AgendaEvent> data;
    data.swap(reinterpret_cast<QArrayDataPointer<AgendaEvent>&>(values));
    // Small tasks, for the values of one series cost less than others.
    constexpr qsizetype kValuesPerTask = 1024;
    if (data.isShared() || data.size < kValuesFreedInParallel) {
        return;  // another list still holds them, or one thread serves
    }
    AgendaEvent* const first = data.data();
    const qsizetype count = data.size;
    const auto tasks = static_cast<std::size_t>((count + kValuesPerTask - 1) / kValuesPerTask);
    store::parallelFor(tasks, threads, [&](std::size_t task) {
        const qsizetype begin = static_cast<qsizetype>(task) * kValuesPerTask;
        std::destroy(first + begin, first + std::min(count, begin + kValuesPerTask));
    });
    data.size = 0;  // destroyed: only the storage is left to free
}

void AgendaEventConverter::release(EventsByDay&& days, int threads) {
    EventsByDay map = std::move(days);
    if (!map.isDetached()) {
        return;
    }
    std::vector<QList<AgendaEvent>*> lists;
    lists.reserve(static_cast<std::size_t>(map.size()));
    qsizetype values = 0;
    for (QList<AgendaEvent>& list : map) {
        lists.push_back(&list);
        values += list.size();
    }
    if (values < kValuesFreedInParallel) {
        return;
    }
    // A day's list is dropped on whichever thread takes it; a list that
    // another holder shares only loses a reference.
    store::parallelFor(lists.size(), threads, [&](std::size_t i) { QList<AgendaEvent>().swap(*lists[i]); });
}

}  // namespace quillet
