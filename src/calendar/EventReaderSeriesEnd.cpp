/*
 * Queues the free findSeriesEnd through perform, capturing search and cancel by value because the
 * caller's references may be gone when it runs.
 */
#include "calendar/EventReader.h"

namespace quillet {

void EventReader::findSeriesEnd(const SeriesEndSearch& search, const CancelFlag& cancel,
                                std::function<void(CalendarResult<EventFields::SeriesEnd>)> done) {
    perform<CalendarResult<EventFields::SeriesEnd>>(
        [search, cancel](store::EventStore& store) { return quillet::findSeriesEnd(store, search, cancel); },
        std::move(done));
}

}  // namespace quillet
