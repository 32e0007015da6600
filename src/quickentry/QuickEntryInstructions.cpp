/*
 * Builds the instruction text for a language-model request from the time, the coming days and the
 * calendar names, and warms the model up. The caller's calendar decides where days begin, while a
 * second, fixed one does the formatting.
 */
#include "quickentry/QuickEntryInstructions.h"

#include "platform/format/DateFormatter.h"
#include "platform/model/LanguageModel.h"

namespace quillet {

QString quickEntryInstructions(const QDateTime& now, const QStringList& calendars,
                               const format::CalendarContext& calendar) {
    // Takes over the caller's time zone but not its locale or calendar system, so the model reads
    // the same date format whatever the user's region.
    const format::CalendarContext posix(calendar.timeZoneId(), QStringLiteral("en_US_POSIX"),
                                        format::CalendarSystem::Gregorian);
    const auto dayFormat = format::DateFormatter::fromPattern(QStringLiteral("EEEE yyyy-MM-dd"), posix);
    const auto timeFormat = format::DateFormatter::fromPattern(QStringLiteral("HH:mm"), posix);

    const QDateTime today = calendar.startOfDay(now);
    QStringList days;
    for (int offset = 0; offset < 7; ++offset) {
        if (const auto day = calendar.adding(format::Unit::Day, offset, today)) days.append(dayFormat.format(*day));
    }
    // Taking the first day out leaves six for "Next days": if now is a Tuesday, the list runs from
    // Wednesday to Monday. takeFirst must not be called on an empty list, hence the test.
    const QString first = days.isEmpty() ? QString() : days.takeFirst();
    const QString calendarList = calendars.isEmpty() ? QStringLiteral("none") : calendars.join(QStringLiteral(", "));

    return QStringLiteral("Turn the user's note into one calendar event.\nNow: ") + first + u' ' +
           timeFormat.format(now) + QStringLiteral(". Next days: ") + days.join(QStringLiteral(", ")) +
           QStringLiteral(".\nA bare hour from 1 to 7, as in \"lunch at 1\", is in the afternoon.\nCalendars: ") +
           calendarList +
           QStringLiteral(".\nExample: \"Coffee with Ilvane at Blue Bottle tomorrow 9:30\" \u2192 title \"Coffee with "
                          "Ilvane\", location \"Blue Bottle\", startTime \"09:30\".");
}

void prewarmLanguageModel(const model::LanguageModel& model) {
    if (!model.isAvailable()) return;
    model.makeSession(QStringLiteral("Calendar assistant")).prewarm();
}

}  // namespace quillet
