#pragma once

// Where the typed item will go, as the draft preview and the calendar picker
// show it: the picked calendar or list, else the one the draft names, else
// the default of the draft's kind (the default calendar without a draft);
// the same order that adding follows.

#include <QList>
#include <QString>
#include <optional>

#include "calendar/CalendarChoice.h"

namespace quillet {

class QuickEntryModel;

namespace QuickEntryTarget {

// The target's identifier; none when the default that is asked for does
// not exist.
std::optional<QString> identifier(const QuickEntryModel& model);

// The writable calendars, then the writable reminder lists, as entries.
QList<CalendarChoice> calendarEntries(const QuickEntryModel& model);
QList<CalendarChoice> listEntries(const QuickEntryModel& model);

// The first calendar, else list, entry with the target's identifier.
std::optional<CalendarChoice> selected(const QuickEntryModel& model);

}  // namespace QuickEntryTarget
}  // namespace quillet
