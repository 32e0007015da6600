// Saving an editor's fields onto an event: at once, or after the last
// occurrence of a counted series was searched on the reader's thread, with
// the checks that keep a save from writing over changes that arrived while
// the search ran.

#include "calendar/CalendarStore.h"

#include "calendar/EventReader.h"
#include "platform/store/EventStore.h"

#include <QPointer>

namespace quillet {

// The result has three outcomes: an error, an empty value (save at once) or a search to run first.
// It reads the store but writes nothing, so finishEdit can call it again and compare the two
// snapshots.
CalendarResult<std::optional<SeriesEndSearch>> CalendarStore::seriesEndSearch(const EventFields& fields,
                                                                              const EventFields& original,
                                                                              const store::StoreEvent& event,
                                                                              store::Span span) const {
    using None = std::optional<SeriesEndSearch>;
    // A timed event's days are counted in its own zone, an all-day one's in the user's. For
    // example, moving a start from 22:30 to 23:30 UTC stays on one day in UTC but crosses midnight
    // at UTC+1, and then `sameDay` is false.
    format::CalendarContext days = calendar_().gregorian();
    if (!fields.isAllDay) {
        if (const std::optional<QTimeZone> zone = event.timeZone(); zone && zone->isValid()) {
            days = days.withTimeZone(QString::fromUtf8(zone->id()));
        }
    }
    if (event.isDetached()) return None();
    // The same conditions under which EventFields::apply rewrites the rule.
    const bool sameDay = days.isSame(format::Unit::Day, fields.start, original.start);
    const bool futureEvents = span == store::Span::FutureEvents;
    // With the repetition unchanged, only a move to another day for future events goes on, such as
    // a weekly series shifted from Tuesday to Wednesday. With it changed, future events go on even
    // on the same day, unless the new value is `never`.
    if (fields.repetition == original.repetition) {
        if (sameDay || !futureEvents || fields.repetition == Repetition::never ||
            fields.repetition == Repetition::custom) {
            return None();
        }
    } else if (!futureEvents || fields.repetition == Repetition::never) {
        return None();
    }
    const std::vector<store::RecurrenceRule>& rules = event.recurrenceRules();
    // Only the first rule is looked at, and only an end given as a count needs its last occurrence
    // searched.
    if (rules.empty() || !rules.front().recurrenceEnd || !rules.front().recurrenceEnd->isCounted()) return None();

    // `event` is one occurrence; the lookup by item identifier supplies the stored item of its
    // series, and the snapshot is made from both. The item can be of another kind, so the type is
    // checked before `std::get`, which would throw.
    const std::optional<store::StoreItem> first = eventStore_.item(event.calendarItemIdentifier());
    if (!first || !std::holds_alternative<store::StoreEvent>(*first)) {
        return failure(EditError::deletedOrChangedElsewhere());
    }
    return SeriesEndSearch::make(event, std::get<store::StoreEvent>(*first), calendar_());
}

void CalendarStore::saveEdit(const EventFields& fields, const EventFields& original, const AgendaEvent& event,
                             store::Span span, SaveEditDone done, const CancelFlag& cancel) {
    if (cancel.isCancelled()) return done(failure(CancellationError{}));
    std::optional<store::StoreEvent> found = ekEvent(event);
    if (!found) return done(failure(EditError::deletedOrChangedElsewhere()));
    CalendarResult<std::optional<SeriesEndSearch>> search = seriesEndSearch(fields, original, *found, span);
    if (!search) return done(failure(search.error()));
    // Two levels are tested: `!search` above is a failure, `!*search` means that no search is
    // needed.
    if (!*search) return done(applyAndSave(fields, original, std::move(*found), span, std::nullopt));

    // Taken before the search starts, so that a change reported while it runs makes the numbers
    // differ, say 7 here and 8 in finishEdit.
    const qint64 generation = storeGeneration_;
    const SeriesEndSearch snapshot = **search;
    // The callback can run after this call has returned, so it holds copies of the arguments
    // instead of references, and a QPointer that turns null if the store is destroyed.
    reader_->findSeriesEnd(snapshot, cancel,
                           [self = QPointer<CalendarStore>(this), fields, original, event, span, snapshot, generation,
                            done = std::move(done), cancel](CalendarResult<EventFields::SeriesEnd> end) {
                               if (!self) return;
                               self->finishEdit(fields, original, event, span, snapshot, generation, std::move(end),
                                                done, cancel);
                           });
}

void CalendarStore::finishEdit(const EventFields& fields, const EventFields& original, const AgendaEvent& event,
                               store::Span span, const SeriesEndSearch& search, qint64 generation,
                               CalendarResult<EventFields::SeriesEnd> found, const SaveEditDone& done,
                               const CancelFlag& cancel) {
    if (!found) return done(failure(found.error()));
    if (cancel.isCancelled()) return done(failure(CancellationError{}));
    if (storeGeneration_ != generation) return done(failure(EditError::otherChangesArrived()));
    // A fresh event and a fresh snapshot: the series must be as it was searched.
    std::optional<store::StoreEvent> fresh = ekEvent(event);
    if (!fresh) return done(failure(EditError::deletedOrChangedElsewhere()));
    const CalendarResult<std::optional<SeriesEndSearch>> again = seriesEndSearch(fields, original, *fresh, span);
    if (!again) return done(failure(again.error()));
    // An equal counter is not enough: the snapshot built from the current event must also match
    // the searched one, because the found end belongs to that series. Needing no search any more
    // counts as a change too.
    if (!*again || !(**again == search)) return done(failure(EditError::deletedOrChangedElsewhere()));
    done(applyAndSave(fields, original, std::move(*fresh), span, *found));
}

// `event` is a private copy that `apply` edits, so a failure there leaves the store untouched.
// `seriesEnd` is empty when saveEdit comes here directly.
CalendarResult<AgendaEvent> CalendarStore::applyAndSave(const EventFields& fields, const EventFields& original,
                                                        store::StoreEvent event, store::Span span,
                                                        const std::optional<EventFields::SeriesEnd>& seriesEnd) {
    const auto applied = fields.apply(event, original, writableCalendars_, span, seriesEnd, calendar_());
    if (!applied) return failure(applied.error());
    auto saved = eventStore_.saveEvent(event, span);
    if (!saved) return failure(saved.error());
    reload();
    return agendaEvent(*saved);
}

}  // namespace quillet
