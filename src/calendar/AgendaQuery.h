#pragma once

#include "platform/format/CalendarContext.h"
#include "platform/format/CalendarValues.h"

#include <QSet>
#include <QString>

namespace quillet {

// One read of the event reader: which calendars, over which dates, and the
// calendar in which its days are counted.
struct AgendaQuery {
    // The dates to read; also the bounds of the days produced.
    format::DateInterval range;
    // Identifiers of the calendars to read.
    QSet<QString> calendarIDs;
    // The calendar system and zone of the days.
    format::CalendarContext calendar;

    friend bool operator==(const AgendaQuery&, const AgendaQuery&) = default;
};

size_t qHash(const AgendaQuery& query, size_t seed = 0);

}  // namespace quillet
