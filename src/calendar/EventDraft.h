#pragma once

// A new event or reminder as the quick entry understood it from one typed
// line, before it is created. The quick entry builds it, keeps the current
// one, previews it; the calendar store's create operations read it.

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

#include "calendar/ValueHash.h"

namespace quillet {

struct EventDraft {
    // Who understood the typed text: the rules alone, or the language model
    // whose answer was merged with them.
    enum class Source { detector, appleIntelligence };
    enum class Kind { event, reminder };

    // What the item is called; never empty.
    QString title;
    // The event's start; a reminder's due date and time.
    QDateTime start;
    // The event's end. For an all-day item: the start of its last day (a
    // one-day item has end == start).
    QDateTime end;
    bool isAllDay = false;
    // The place; only the language model supplies one.
    std::optional<QString> location;
    // The calendar (event) or reminder list (reminder) that the text named;
    // none means the default one.
    std::optional<QString> calendarID;
    // Minutes before `start` for one alert; events only. Always > 0 when set.
    std::optional<int> alertMinutesBefore;
    Source source = Source::detector;
    Kind kind = Kind::event;
    // The text named no day and no time: `start` is only the next whole hour.
    bool isUndated = false;

    friend bool operator==(const EventDraft&, const EventDraft&) = default;
};

inline size_t qHash(EventDraft::Source source, size_t seed = 0) {
    return ::qHash(static_cast<int>(source), seed);
}

inline size_t qHash(EventDraft::Kind kind, size_t seed = 0) {
    return ::qHash(static_cast<int>(kind), seed);
}

inline size_t qHash(const EventDraft& d, size_t seed = 0) {
    seed = qHashMulti(seed, d.title, d.start, d.end, d.isAllDay);
    seed = hashOptional(d.location, seed);
    seed = hashOptional(d.calendarID, seed);
    seed = hashOptional(d.alertMinutesBefore, seed);
    return qHashMulti(seed, d.source, d.kind, d.isUndated);
}

}  // namespace quillet
