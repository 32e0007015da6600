#pragma once

#include "platform/format/CalendarContext.h"

#include <functional>

namespace quillet {

// Where a store takes the calendar that decides its day boundaries from. The
// program passes `currentCalendar`, which follows the user's settings (see
// CalendarContext::current and refreshCurrent); tests may pin a calendar.
using CalendarSource = std::function<format::CalendarContext()>;

inline format::CalendarContext currentCalendar() { return format::CalendarContext::current(); }

// A source that always gives `calendar`.
inline CalendarSource fixedCalendar(format::CalendarContext calendar) {
    return [calendar = std::move(calendar)] { return calendar; };
}

}  // namespace quillet
