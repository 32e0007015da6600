#pragma once

// Turns what was understood of one typed line into the event or reminder to
// preview and add: the rule-based parser's result alone, or merged with the
// language model's answer.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "calendar/EventDraft.h"
#include "platform/format/CalendarContext.h"
#include "quickentry/DateTextParser.h"
#include "quickentry/ParsedEvent.h"

namespace quillet {

// A value built for one resolution; all day and time arithmetic is done in
// `calendar`.
struct EventResolver {
    // A calendar or reminder list that an item may go to.
    struct CalendarOption {
        QString id;
        QString title;

        friend bool operator==(const CalendarOption&, const CalendarOption&) = default;
    };

    struct HourMinute {
        int hour = 0;
        int minute = 0;

        friend bool operator==(const HourMinute&, const HourMinute&) = default;
    };

    // The user's calendar, with its time zone.
    format::CalendarContext calendar;
    // The length of a new event when the text gives none.
    int defaultDurationMinutes = 60;
    // The calendars an event may be added to, in the order offered.
    std::vector<CalendarOption> calendars;
    // The reminder lists a reminder may be added to.
    std::vector<CalendarOption> reminderLists;
    // The day that the user picked for the entry, if any.
    std::optional<QDateTime> defaultDay;

    // The draft for `text` (the same text the parser read) from the
    // parser's result and, when given, the model's answer; none when there
    // is no title.
    std::optional<EventDraft> resolve(const QString& text, const DateTextParser::Result& parsed,
                                      const std::optional<ParsedEvent>& model, const QDateTime& now) const;

    // The first instant of the day a "yyyy-MM-dd" text names, or none: the
    // pieces between "-" that are whole numbers must be exactly three (year,
    // month, day), and the day must exist in `calendar`.
    static std::optional<QDateTime> parseDay(const QString& text, const format::CalendarContext& calendar);

    // The hour (0–23) and minute (0–59) of an "HH:mm" text, or none.
    static std::optional<HourMinute> parseTime(const QString& text);

    // The identifier of the option that `name` designates among those whose
    // title the typed text mentions: an equal title first, else the first
    // title that contains the name or is contained in it (case-insensitive,
    // by the calendar's locale); none for an empty name.
    std::optional<QString> matchOption(const std::optional<QString>& name, const QString& text,
                                       const std::vector<CalendarOption>& options) const;
};

}  // namespace quillet
