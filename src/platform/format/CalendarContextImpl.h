#pragma once

// The shared, immutable state behind a CalendarContext (internal to the
// format layer).

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <memory>

#include "platform/format/CalendarContext.h"

namespace quillet::format {

struct CalendarContext::Impl {
    QString zoneId;
    QString localeId;
    CalendarSystem system = CalendarSystem::Gregorian;
    int requestedFirstWeekday = 0;  // 0: the locale's

    QString calendarType;
    int firstWeekday = kSunday;
    int minimumDaysInFirstWeek = 1;
    QString key;
    // The locale with its calendar keyword set to `calendarType`, for formats
    // and names that must match the calendar.
    icu::Locale formatLocale;

    // Set up once and never changed; every operation works on a clone, so
    // that any thread may use the context at the same time.
    std::unique_ptr<const icu::Calendar> prototype;

    std::unique_ptr<icu::Calendar> calendar() const { return std::unique_ptr<icu::Calendar>(prototype->clone()); }
};

}  // namespace quillet::format
