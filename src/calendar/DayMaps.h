#pragma once

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"

#include <QDateTime>
#include <QList>
#include <QMap>

namespace quillet {

// Items filed by day. A key is the first instant of a day in the calendar
// that built the map; keys are ordered by time, and two keys are the same day
// only when they are the same instant.
using EventsByDay = QMap<QDateTime, QList<AgendaEvent>>;
using RemindersByDay = QMap<QDateTime, QList<AgendaReminder>>;

}  // namespace quillet
