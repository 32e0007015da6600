#include "calendar/EventReader.h"

#include "calendar/AgendaEventConverter.h"
#include "calendar/MeetingLink.h"
#include "platform/format/TitleCollator.h"
#include "platform/store/HeapTrim.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace quillet {

namespace {

// The days of a range, stepped through once for a whole read: the days of
// each event are then two searches among their starts, where stepping
// through them with the calendar (as EventReader::days does) costs the
// calendar's arithmetic for every day of every event.
class RangeDays {
public:
    RangeDays(const format::DateInterval& range, const format::CalendarContext& calendar) : range_(range) {
        const QDateTime last = calendar.startOfDay(range.end);
        QDateTime day = calendar.startOfDay(range.start);
        while (day <= last) {
            days_.append(day);
            starts_.push_back(day.toMSecsSinceEpoch());
            const std::optional<QDateTime> next = calendar.startOfNextDay(day);
            if (!next || *next <= day) break;
            day = *next;
        }
        end_ = day > last ? day.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }

    qsizetype count() const { return days_.size(); }
    const QDateTime& day(qsizetype index) const { return days_[index]; }

    // The first and the last index of the days EventReader::days gives
    // `event`; first > last for none.
    std::pair<qsizetype, qsizetype> of(const AgendaEvent& event) const {
        const QDateTime lower = std::max(event.start, range_.start);
        QDateTime upper = event.end > event.start ? event.end.addSecs(-1) : event.start;
        upper = std::min(upper, range_.end);
        const qint64 lowerMs = lower.toMSecsSinceEpoch();
        if (days_.isEmpty() || lowerMs >= end_) return {0, -1};
        return {std::max<qsizetype>(0, dayOf(lowerMs)), dayOf(upper.toMSecsSinceEpoch())};
    }

private:
    // The day that holds `ms`, -1 before the first.
    qsizetype dayOf(qint64 ms) const {
        return qsizetype(std::upper_bound(starts_.begin(), starts_.end(), ms) - starts_.begin()) - 1;
    }

    format::DateInterval range_;
    QList<QDateTime> days_;
    std::vector<qint64> starts_;
    qint64 end_ = 0;  // the start of the day after the last
};

}  // namespace

size_t qHash(const AgendaQuery& query, size_t seed) {
    return qHashMulti(seed, query.range, query.calendarIDs, query.calendar);
}

EventReader::EventReader(store::StoreOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), context_(new QObject) {
    options_.watch = false;
    options_.scheduler = nullptr;
    thread_.setObjectName(QStringLiteral("com.fernhollow.Quillet.EventReader"));
    context_->moveToThread(&thread_);
    thread_.start(QThread::HighPriority);
}

EventReader::~EventReader() {
    // Queued jobs see the flag and do nothing; the last job drops the
    // connection on its own thread and ends the thread's loop.
    stopping_.store(true);
    QMetaObject::invokeMethod(
        context_,
        [this] {
            store_.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    thread_.wait();
    delete context_;
}

void EventReader::post(std::function<void(store::EventStore&)> job) {
    QMetaObject::invokeMethod(
        context_,
        [this, job = std::move(job)] {
            if (stopping_.load()) return;
            job(connection());
        },
        Qt::QueuedConnection);
}

void EventReader::deliver(std::function<void()> fn) {
    // `this` outlives every job: the destructor waits for the thread before
    // the object goes, and Qt drops calls still queued for it then.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

store::EventStore& EventReader::connection() {
    if (!store_) {
        store_ = std::make_unique<store::EventStore>(options_);
    }
    return *store_;
}

void EventReader::setOwnEmailAddresses(const QStringList& addresses) {
    post([this, addresses](store::EventStore& store) {
        options_.ownEmailAddresses = addresses;
        store.setOwnEmailAddresses(addresses);
    });
}

void EventReader::setStepHook(StepHook hook) {
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

EventReader::StepHook EventReader::stepHook() const {
    std::lock_guard lock(hookMutex_);
    return hook_;
}

void EventReader::events(const AgendaQuery& query, const CancelFlag& cancel,
                         std::function<void(std::optional<EventsByDay>)> done, EventsByDay previous) {
    post([this, query, cancel, done = std::move(done), previous = std::move(previous)](store::EventStore& store) {
        auto result = std::make_shared<std::optional<EventsByDay>>(readEvents(store, query, cancel, stepHook()));
        // Compared here rather than on the main thread, which then finds
        // the unchanged days by their storage alone.
        if (*result) shareUnchangedDays(**result, previous);
        // The read's own values for unchanged days went just now, with its
        // temporaries; the previous values of changed days go on the main
        // thread later and are handed back after the next read.
        store::trimHeap();
        deliver([done, result] { done(std::move(*result)); });
    });
}

void EventReader::shareUnchangedDays(EventsByDay& fresh, const EventsByDay& previous) {
    if (previous.isEmpty()) return;
    for (auto day = fresh.begin(); day != fresh.end(); ++day) {
        const auto before = previous.constFind(day.key());
        if (before != previous.constEnd() && AgendaEvent::sameLists(*day, *before)) *day = *before;
    }
}

std::optional<EventsByDay> EventReader::readEvents(store::EventStore& store, const AgendaQuery& query,
                                                   const CancelFlag& cancel, const StepHook& hook) {
    const auto step = [&hook](ReadStep s) {
        if (hook) hook(s);
    };
    if (cancel.isCancelled()) return std::nullopt;
    store.reset();
    step(ReadStep::Reset);

    std::vector<store::StoreCalendar> kept;
    QSet<QString> keptIDs;
    for (store::StoreCalendar& calendar : store.calendars(store::EntityType::Event)) {
        if (!query.calendarIDs.contains(calendar.identifier)) continue;
        keptIDs.insert(calendar.identifier);
        kept.push_back(std::move(calendar));
    }
    if (kept.empty()) return EventsByDay{};

    const std::vector<store::StoreEvent> fetched =
        store.events(store::EventQuery{query.range.start, query.range.end, keptIDs});
    step(ReadStep::Fetched);
    if (cancel.isCancelled()) return std::nullopt;

    // The conversion keeps the store's order.
    EventsByDay days = groupByDay(AgendaEventConverter::convertAll(fetched, kept, MeetingLink::sharedLinkPatterns()),
                                  query.range, query.calendar);
    step(ReadStep::Grouped);
    return days;
}

QList<QDateTime> EventReader::days(const AgendaEvent& event, const format::DateInterval& range,
                                   const format::CalendarContext& calendar) {
    const QDateTime lower = std::max(event.start, range.start);
    QDateTime upper = event.end > event.start ? event.end.addSecs(-1) : event.start;
    upper = std::min(upper, range.end);

    QList<QDateTime> result;
    const QDateTime last = calendar.startOfDay(upper);
    QDateTime day = calendar.startOfDay(lower);
    while (day <= last) {
        result.append(day);
        // The first instant of the next day, also where a day's midnight
        // does not exist (its start is later than 00:00).
        const std::optional<QDateTime> next = calendar.startOfNextDay(day);
        if (!next || *next <= day) break;
        day = *next;
    }
    return result;
}

EventsByDay EventReader::groupByDay(QList<AgendaEvent> events, const format::DateInterval& range,
                                    const format::CalendarContext& calendar) {
    const RangeDays rangeDays(range, calendar);
    std::vector<QList<AgendaEvent>> lists(static_cast<std::size_t>(rangeDays.count()));
    for (AgendaEvent& event : events) {
        const auto [first, last] = rangeDays.of(event);
        for (qsizetype i = first; i <= last; ++i) {
            if (i < last) {
                lists[static_cast<std::size_t>(i)].append(event);
            } else {
                lists[static_cast<std::size_t>(i)].append(std::move(event));
            }
        }
    }
    EventsByDay map;
    for (qsizetype i = 0; i < rangeDays.count(); ++i) {
        QList<AgendaEvent>& list = lists[static_cast<std::size_t>(i)];
        // The map takes the list over: the one reference left is the map's.
        if (!list.isEmpty()) map.insert(map.cend(), rangeDays.day(i), std::exchange(list, {}));
    }
    const format::TitleCollator collator;
    for (QList<AgendaEvent>& list : map) {
        // The days are kept for as long as the range stays loaded: the room
        // appending left behind each list (up to half of it) goes now.
        list.squeeze();
        std::stable_sort(list.begin(), list.end(), [&collator](const AgendaEvent& a, const AgendaEvent& b) {
            if (a.isAllDay() != b.isAllDay()) return a.isAllDay();
            if (a.start != b.start) return a.start < b.start;
            return collator.compare(a.title(), b.title()) < 0;
        });
    }
    return map;
}

}  // namespace quillet
