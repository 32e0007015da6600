#pragma once

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"

#include <variant>

namespace quillet {

// One entry of a day's list: an event or a reminder.
struct AgendaItem {
    std::variant<AgendaEvent, AgendaReminder> value;

    static AgendaItem ofEvent(AgendaEvent event) { return AgendaItem{std::move(event)}; }
    static AgendaItem ofReminder(AgendaReminder reminder) { return AgendaItem{std::move(reminder)}; }

    // The payload's `id`, unchanged: events and reminders share one space of
    // identities, without a prefix.
    QString id() const;
    // id() == `id`, without making an event's text.
    bool hasId(QStringView id) const;
    // Where the item stands in time: an event's start, a reminder's due.
    const QDateTime& time() const;
    // The payload, or null for the other case.
    const AgendaEvent* event() const { return std::get_if<AgendaEvent>(&value); }
    const AgendaReminder* reminder() const { return std::get_if<AgendaReminder>(&value); }

    bool operator==(const AgendaItem&) const = default;
};

size_t qHash(const AgendaItem& item, size_t seed = 0);

}  // namespace quillet
