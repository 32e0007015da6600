#include "calendar/AgendaEventConverter.h"

#include "calendar/DecimalText.h"
#include "calendar/DisplayTitle.h"
#include "calendar/OccurrenceSeconds.h"
#include "platform/store/ParallelFor.h"
#include "platform/store/StoreTypes.h"

#include <algorithm>
#include <cstring>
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

// Asked of the system once: each call reads it anew.
unsigned processorCount() {
    static const unsigned count = std::thread::hardware_concurrency();
    return count;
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
        found != bodies_.constEnd() && sameCalendar(found->calendar, calendar)) {
        return &*found;
    }
    const CalendarTexts& texts = textsOf(calendar);
    AgendaEvent shared(AgendaEvent::detailsFromStore(event, calendar, texts.identifier, texts.title, patterns_));
    return &*bodies_.insert(body.get(), Body{body, &calendar, std::move(shared)});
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
    // Only the occurrence's times and identity are its own; the details
    // are shared with the other occurrences of the body.
    const store::StoreEvent::Occurrence& times = event.occurrence();
    return body->shared.withOccurrence(AgendaEvent::occurrenceId(body->shared.eventIdentifier(), times.start),
                                       times.start, times.end, occurrenceDateOf(times));
}

void AgendaEventConverter::constructRun(std::span<const store::StoreEvent> events,
                                        const store::StoreCalendar& calendar, AgendaEvent* out) {
    const Body* body = bodyOf(events.front(), calendar);
    if (!body) {
        for (const store::StoreEvent& event : events) {
            new (out++) AgendaEvent(AgendaEvent::fromStore(event, calendar, patterns_));
        }
        return;
    }
    const AgendaEvent& shared = body->shared;

    // The ids of a run differ only in their seconds. They are written one
    // after the other, each with its terminating null, into one block that
    // all of them share, so that a run costs one allocation and its values,
    // when they go, one free. A string that is the block's last owner may
    // grow over the dead texts behind it; one that shares it copies first.
    seconds_.clear();
    secondsLengths_.clear();
    for (const store::StoreEvent& event : events) {
        char text[kShortestPositionalCapacity];
        const std::size_t length = writeOccurrenceSeconds(event.occurrence().start, text);
        seconds_.insert(seconds_.end(), text, text + length);
        secondsLengths_.push_back(static_cast<qsizetype>(length));
    }
    const QString& eventIdentifier = shared.eventIdentifier();
    const qsizetype prefix = eventIdentifier.size();
    const auto count = static_cast<qsizetype>(events.size());
    const qsizetype total = count * (prefix + 2) + static_cast<qsizetype>(seconds_.size());
    const auto [header, block] = QTypedArrayData<char16_t>::allocate(total);
    Q_CHECK_PTR(block);
    // One reference for each id, each taken over by its string below.
    header->ref_.storeRelaxed(static_cast<int>(count));
    AgendaEvent::Occurrences occurrences(shared, count);

    char16_t* write = block;
    const char* digits = seconds_.data();
    for (qsizetype i = 0; i < count; ++i) {
        char16_t* const text = write;
        std::memcpy(write, eventIdentifier.constData(), static_cast<std::size_t>(prefix) * sizeof(char16_t));
        write += prefix;
        *write++ = u'|';
        write = std::copy_n(digits, secondsLengths_[i], write);
        digits += secondsLengths_[i];
        *write++ = u'\0';

        QString id(QString::DataPointer(header, text, prefix + 1 + secondsLengths_[i]));
        const store::StoreEvent::Occurrence& times = events[static_cast<std::size_t>(i)].occurrence();
        new (out + i) AgendaEvent(occurrences.make(std::move(id), times.start, times.end, occurrenceDateOf(times)));
    }
}

QList<AgendaEvent> AgendaEventConverter::convertAll(const std::vector<store::StoreEvent>& events,
                                                    const std::vector<store::StoreCalendar>& calendars,
                                                    const MeetingLink::LinkTable& patterns, int threads) {
    QHash<QString, const store::StoreCalendar*> calendarById;
    calendarById.reserve(static_cast<qsizetype>(calendars.size()));
    for (const store::StoreCalendar& calendar : calendars) {
        calendarById.insert(calendar.identifier, &calendar);
    }

    // The read as runs: store order keeps the occurrences of a series
    // together, and a series keeps its calendar, so each run needs one
    // calendar lookup and one body lookup.
    struct Run {
        std::size_t begin;
        std::size_t end;
        const store::StoreCalendar* calendar;
        std::size_t out;  // where its first value goes
    };
    std::vector<Run> runs;
    std::size_t kept = 0;
    // The bodies of one file, mostly of one calendar, share the text of its
    // identifier: then the previous run's calendar serves without hashing
    // the text (or even reading it) again.
    const QString* lastIdentifier = nullptr;
    const store::StoreCalendar* lastCalendar = nullptr;
    for (std::size_t i = 0; i < events.size();) {
        const store::StoreEventBody* body = events[i].sharedBody().get();
        std::size_t end = i + 1;
        while (end < events.size() && events[end].sharedBody().get() == body) {
            ++end;
        }
        const QString& identifier = events[i].body().calendarId;
        if (!lastIdentifier || identifier.constData() != lastIdentifier->constData() ||
            identifier.size() != lastIdentifier->size()) {
            lastIdentifier = &identifier;
            lastCalendar = calendarById.value(identifier);
        }
        if (const store::StoreCalendar* calendar = lastCalendar) {
            runs.push_back(Run{i, end, calendar, kept});
            kept += end - i;
        }
        i = end;
    }
    if (kept == 0) {
        return {};
    }

    // Whole runs are handed out in tasks of some thousand values; a thread
    // is worth it from a few thousand values on.
    constexpr std::size_t kValuesPerTask = 2048;
    constexpr std::size_t kValuesPerThread = 4096;
    std::vector<std::size_t> firstRun;  // of each task, and the end
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (firstRun.empty() || runs[r].out >= runs[firstRun.back()].out + kValuesPerTask) {
            firstRun.push_back(r);
        }
    }
    firstRun.push_back(runs.size());
    const std::size_t taskCount = firstRun.size() - 1;
    const std::size_t cores = threads > 0 ? static_cast<std::size_t>(threads)
                                          : std::max(1u, processorCount());
    const std::size_t threadCount =
        std::max<std::size_t>(1, std::min({cores, taskCount, (kept + kValuesPerThread - 1) / kValuesPerThread}));

    // The list's storage is filled in place: every value is constructed
    // once, by the thread that converts it, and the list owns them all
    // once every task is done.
    const auto [header, values] = QTypedArrayData<AgendaEvent>::allocate(static_cast<qsizetype>(kept));
    Q_CHECK_PTR(values);
    store::parallelFor(taskCount, static_cast<int>(threadCount), [&](std::size_t task) {
        AgendaEventConverter converter(patterns);
        for (std::size_t r = firstRun[task]; r < firstRun[task + 1]; ++r) {
            const Run& run = runs[r];
            converter.constructRun(std::span(events).subspan(run.begin, run.end - run.begin), *run.calendar,
                                   values + run.out);
        }
    });
    return QList<AgendaEvent>(QArrayDataPointer<AgendaEvent>(header, values, static_cast<qsizetype>(kept)));
}

}  // namespace quillet
