/*
 * Carries an event's values to an editor and back. fromStore takes a snapshot, the editor changes
 * a copy, and apply compares the copy with the snapshot and writes the differences onto the event.
 * Times are compared as moments, but a repeat's end is worked out in days, months or years, so
 * apply first builds one calendar for the old state and one for the new. Alarms and recurrence
 * have their own helpers, because they must keep parts of the event that the editor does not show.
 * The remaining functions turn typed text, availability masks and alert offsets into values or
 * labels.
 */
#include "calendar/EditableFields.h"

#include "calendar/ValueHash.h"
#include "platform/format/DurationFormatter.h"
#include "platform/store/StoreEvent.h"

#include <QHashFunctions>
#include <cmath>

namespace quillet {

namespace {

using store::RecurrenceEnd;
using store::RecurrenceRule;
using store::StoreAlarm;
using store::StoreEvent;

// A Gregorian calendar for the days of an event: the user's zone for an
// all-day event, else the event's own zone when it has one.
format::CalendarContext dayCalendar(const format::CalendarContext& calendar, bool allDay, const StoreEvent& event) {
    // An evening event in New York can fall on the next date in Berlin: 20:00 on 3 May is 02:00 on
    // 4 May. Judging its day in the event's own zone avoids that shift. Without a valid zone the
    // user's zone stands.
    const format::CalendarContext gregorian = calendar.gregorian();
    if (!allDay) {
        if (const std::optional<QTimeZone> zone = event.timeZone(); zone && zone->isValid()) {
            return gregorian.withTimeZone(QString::fromUtf8(zone->id()));
        }
    }
    return gregorian;
}

// Alarms the editor lists: relative to the start, not at a date or a place.
bool isListedAlarm(const StoreAlarm& alarm) { return alarm.isRelative() && !alarm.relativeToEnd; }

// Turns the event's listed alarms into `alerts` with the fewest changes, so a matching alarm
// object stays as it is. With alarms at -300 and -900 and alerts of -300 and 0, the -900 alarm is
// removed and one at 0 is added. A mere change of order alters nothing.
void reconcileAlarms(StoreEvent& event, const QList<double>& alerts) {
    QList<double> left = alerts;
    // Unmatched relative alarms go, from the back so that indices hold.
    std::vector<int> unmatched;
    const std::vector<StoreAlarm>& alarms = event.alarms();
    for (int i = 0; i < int(alarms.size()); ++i) {
        if (!isListedAlarm(alarms[i])) continue;
        const qsizetype match = left.indexOf(alarms[i].relativeOffset);
        if (match >= 0) {
            // A match is used up, so of two equal alarms one goes when `alerts` holds that offset
            // once.
            left.removeAt(match);
        } else {
            unmatched.push_back(i);
        }
    }
    for (auto it = unmatched.rbegin(); it != unmatched.rend(); ++it) event.removeAlarm(*it);
    for (double offset : left) event.addAlarm(StoreAlarm::relative(offset));
}

// `never` and `custom` would also land in the default branch; applyRecurrence returns before it
// calls this for either.
RecurrenceRule::Frequency frequencyOf(Repetition repetition) {
    switch (repetition) {
    case Repetition::daily:
        return RecurrenceRule::Frequency::Daily;
    case Repetition::weekly:
        return RecurrenceRule::Frequency::Weekly;
    case Repetition::monthly:
        return RecurrenceRule::Frequency::Monthly;
    default:
        return RecurrenceRule::Frequency::Yearly;
    }
}

std::optional<int> unitsBetween(const format::CalendarContext& calendar, format::Unit unit, const QDateTime& from,
                                const QDateTime& to) {
    switch (unit) {
    case format::Unit::Year:
        return calendar.yearsBetween(from, to);
    case format::Unit::Month:
        return calendar.monthsBetween(from, to);
    default:
        return calendar.daysBetween(from, to);
    }
}

// The end of future events that moved to another day: as many days (months,
// years) after the new start's day as the old last occurrence lay after the
// edited one, at 23:59:59.
RecurrenceEnd movedEnd(const EventFields& fields, const EventFields& original, const EventFields::SeriesEnd& seriesEnd,
                       const format::CalendarContext& oldDay, const format::CalendarContext& newDay) {
    // Days serve daily and weekly series, and also a series whose repetition changed. Months and
    // years differ in length, so those series count in their own unit. A monthly series edited at
    // 10 March with its last occurrence on 10 June spans 3 months; moved to 10 April it ends on 10
    // July, where the same 92 days would give 11 July.
    format::Unit unit = format::Unit::Day;
    if (fields.repetition == Repetition::yearly && original.repetition == Repetition::yearly) {
        unit = format::Unit::Year;
    } else if (fields.repetition == Repetition::monthly && original.repetition == Repetition::monthly) {
        unit = format::Unit::Month;
    }
    // The distance is measured in the old calendar and laid out in the new one. If it cannot be
    // computed it counts as zero, and the series ends on the new start's day.
    const int offset = unitsBetween(oldDay, unit, oldDay.startOfDay(seriesEnd.slot), oldDay.startOfDay(seriesEnd.last))
                           .value_or(0);
    const QDateTime newStartDay = newDay.startOfDay(fields.start);
    const QDateTime endDay = newDay.adding(unit, offset, newStartDay).value_or(newStartDay);
    RecurrenceEnd end;
    // The last second of the day keeps an occurrence at a later hour of that day inside the
    // series.
    end.endDate = newDay.makeDate(newDay.date(endDay), 23, 59, 59).value_or(endDay);
    return end;
}

void applyRecurrence(StoreEvent& event, const EventFields& fields, const EventFields& original, store::Span span,
                     const std::optional<EventFields::SeriesEnd>& seriesEnd, const format::CalendarContext& oldDay,
                     const format::CalendarContext& newDay) {
    if (event.isDetached()) return;
    const bool sameDay = newDay.isSame(format::Unit::Day, fields.start, original.start);
    if (fields.repetition == original.repetition) {
        // An unchanged repetition still needs a new rule when future events move to another day,
        // since the old rule may name the old weekday or day of the month. Custom rules are left
        // alone, as one frequency could not express them.
        const bool simple = fields.repetition != Repetition::never && fields.repetition != Repetition::custom;
        if (span != store::Span::FutureEvents || sameDay || !simple) return;
    }
    std::optional<RecurrenceEnd> end;
    // Read before the rules are replaced, so that the new rule can carry the old end. The first
    // rule supplies it.
    if (event.hasRecurrenceRules()) end = event.recurrenceRules().front().recurrenceEnd;
    // An end on a date is carried over unchanged, and so is a count when no `seriesEnd` was
    // supplied.
    if (seriesEnd && end && end->isCounted()) end = movedEnd(fields, original, *seriesEnd, oldDay, newDay);

    if (fields.repetition == Repetition::never) {
        event.setRecurrenceRules({});
        return;
    }
    // The editor offers custom only for an event that already has custom
    // rules, and an unchanged custom choice never gets here.
    if (fields.repetition == Repetition::custom) return;
    // The rule names no weekday or day of the month, so the repeat takes its day from the event's
    // start.
    RecurrenceRule rule;
    rule.frequency = frequencyOf(fields.repetition);
    rule.interval = 1;
    rule.recurrenceEnd = end;
    event.setRecurrenceRules({rule});
}

// Covers the Unicode space separators, such as the no-break space, but not line breaks, unlike
// QString::trimmed.
bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedOfSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin])) ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

std::optional<QUrl> parsedUrl(const QString& text) {
    // Strict mode rejects malformed text instead of repairing it. QUrl also accepts relative
    // references, which have no scheme, hence the second test.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace

// ---- errors ---------------------------------------------------------------------

EditError EditError::deletedOrChangedElsewhere() {
    return EditError{QStringLiteral("It has been deleted or changed elsewhere.")};
}

EditError EditError::otherChangesArrived() {
    return EditError{QStringLiteral("Other changes arrived while saving. Try again.")};
}

EditError EditError::lastOccurrenceNotFound() {
    return EditError{QStringLiteral("Its last occurrence couldn’t be found. Change the repeat in Calendar.")};
}

QString DestinationError::errorDescription() const {
    return QStringLiteral("The chosen calendar or list is no longer available.");
}

QString errorDescription(const CalendarError& error) {
    struct Describe {
        QString operator()(const EditError& e) const { return e.errorDescription.value_or(QString()); }
        QString operator()(const DestinationError& e) const { return e.errorDescription(); }
        QString operator()(const store::StoreError& e) const { return e.message; }
        QString operator()(const CancellationError&) const { return {}; }
    };
    // Describe needs an overload for each alternative of CalendarError, so a new kind of error
    // will not compile until it has a text here.
    return std::visit(Describe{}, error);
}

// ---- fields -------------------------------------------------------------------------

EventFields EventFields::fromStore(const StoreEvent& event, const format::CalendarContext& calendar) {
    EventFields fields;
    fields.title = event.title();
    fields.location = event.locationText();
    fields.start = event.start();
    fields.isAllDay = event.isAllDay();
    fields.end = event.end();
    if (fields.isAllDay) {
        // Stepping back one second turns an exclusive end into a moment on the last covered day:
        // an end at 00:00 on 5 May gives 4 May. An end already at 23:59:59 on 4 May gives the same
        // day. An event of no length keeps its end, as a step back would land on the day before
        // its start.
        const QDateTime last = event.end() > event.start() ? event.end().addSecs(-1) : event.end();
        fields.end = calendar.startOfDay(last);
    }
    fields.calendarID = event.calendarIdentifier();
    for (const StoreAlarm& alarm : event.alarms()) {
        if (isListedAlarm(alarm)) fields.alerts.append(alarm.relativeOffset);
    }
    fields.availability = event.availability();
    fields.repetition = repetitionFromRules(event.recurrenceRules(), event.start(), calendar);
    fields.url = event.url().isEmpty() ? QString() : event.url().toString(QUrl::FullyEncoded);
    fields.notes = event.notes();
    return fields;
}

store::Expected<void, DestinationError> EventFields::apply(StoreEvent& event, const EventFields& original,
                                                           const QList<store::StoreCalendar>& calendars,
                                                           store::Span span, const std::optional<SeriesEnd>& seriesEnd,
                                                           const format::CalendarContext& calendar) const {
    // Built before the first write, so both calendars see the event's zone as it was before the
    // edit.
    const format::CalendarContext oldDay = dayCalendar(calendar, original.isAllDay, event);
    const format::CalendarContext newDay = dayCalendar(calendar, isAllDay, event);

    // The comparison is with `original`, not with `event`: a title the user left alone keeps
    // whatever the event holds now, even if it changed after the fields were read.
    if (title != original.title) event.setTitle(title);
    if (location != original.location) {
        event.setLocationText(nilIfBlank(location).value_or(QString()));
        // The old place's coordinates would map it under the new text.
        if (event.structuredLocation()) event.setStructuredLocation(std::nullopt);
    }
    // The three values depend on one another, so a change to one writes them together.
    if (isAllDay != original.isAllDay || start != original.start || end != original.end) {
        event.setAllDay(isAllDay);
        event.setStart(isAllDay ? calendar.startOfDay(start) : start);
        event.setEnd(isAllDay ? calendar.startOfDay(end) : end);
    }
    if (calendarID != original.calendarID) {
        // Looked up only when the choice changed, so an event can keep a calendar that is not in
        // the list.
        const auto found = std::find_if(calendars.begin(), calendars.end(), [this](const store::StoreCalendar& c) {
            return c.identifier == calendarID;
        });
        if (found == calendars.end()) return store::Unexpected<DestinationError>(DestinationError{});
        event.setCalendarIdentifier(found->identifier);
    }
    if (alerts != original.alerts) reconcileAlarms(event, alerts);
    if (availability != original.availability) event.setAvailability(availability);
    applyRecurrence(event, *this, original, span, seriesEnd, oldDay, newDay);
    // Text that eventURL cannot turn into a URL clears the event's URL, as blank text does.
    if (url != original.url) event.setUrl(eventURL(url).value_or(QUrl()));
    if (notes != original.notes) event.setNotes(nilIfBlank(notes).value_or(QString()));
    return {};
}

size_t qHash(const EventFields& f, size_t seed) {
    // Takes in the same fields as operator==, so equal values hash alike. A field added to the
    // struct belongs here too. The order of the alerts counts, as it does for equality.
    seed = qHashMulti(seed, f.title, f.location, f.isAllDay, f.start, f.end, f.calendarID);
    for (double alert : f.alerts) seed = qHashMulti(seed, alert);
    return qHashMulti(seed, static_cast<int>(f.availability), f.repetition, f.url, f.notes);
}

size_t qHash(const EventFields::SeriesEnd& end, size_t seed) { return qHashMulti(seed, end.last, end.slot); }

// ---- shared helpers ----------------------------------------------------------------

std::optional<QString> nilIfBlank(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

std::optional<QUrl> eventURL(const QString& text) {
    if (!nilIfBlank(text)) return std::nullopt;
    const QString t = trimmedOfSpaces(text);
    if (t.contains(QStringLiteral("://"))) return parsedUrl(t);
    const QString lower = t.toLower();
    for (const char* scheme : {"mailto:", "tel:", "facetime:"}) {
        if (lower.startsWith(QLatin1String(scheme))) return parsedUrl(t);
    }
    return parsedUrl(QStringLiteral("https://") + t);
}

QList<store::Availability> availabilities(const store::StoreCalendar& calendar) {
    QList<store::Availability> out;
    // The mask is a set of bits, so a calendar that supports none of them gives an empty list.
    const int mask = calendar.supportedAvailabilities;
    if (mask & store::AvailabilityMaskBusy) out.append(store::Availability::Busy);
    if (mask & store::AvailabilityMaskFree) out.append(store::Availability::Free);
    if (mask & store::AvailabilityMaskTentative) out.append(store::Availability::Tentative);
    if (mask & store::AvailabilityMaskUnavailable) out.append(store::Availability::Unavailable);
    return out;
}

QList<double> alertPresets(bool isAllDay) {
    // Minutes from the event's start, which for an all-day event is midnight: 540 is 09:00 that
    // day, and -900 is 15 hours earlier, 09:00 the day before. Likewise -9540 is 159 hours
    // earlier, 09:00 seven days before.
    const QList<int> minutes = isAllDay ? QList<int>{540, -900, -2340, -9540}
                                        : QList<int>{0, -5, -10, -15, -30, -60, -120, -1440, -2880};
    QList<double> seconds;
    for (int m : minutes) seconds.append(m * 60.0);
    return seconds;
}

QString alertLabel(double offset, bool isAllDay, const QString& localeId) {
    if (isAllDay) {
        // These are the all-day presets in seconds (540 * 60 = 32400), so they must change
        // together with alertPresets. Other all-day offsets fall through to the general wording.
        if (offset == 32400) return QStringLiteral("On the day (09:00)");
        if (offset == -54000) return QStringLiteral("1 day before (09:00)");
        if (offset == -140400) return QStringLiteral("2 days before (09:00)");
        if (offset == -572400) return QStringLiteral("1 week before (09:00)");
    }
    if (offset == 0) return QStringLiteral("At time of event");
    const format::DurationFormatter formatter(format::DurationUnitsStyle::Full,
                                              format::Unit::Day | format::Unit::Hour | format::Unit::Minute, 2,
                                              localeId);
    // The formatter gets a length without a sign, and the sign picks the word: -5400 is one hour
    // and 30 minutes, followed by " before". Zero was handled above.
    return formatter.format(std::abs(offset)) + (offset < 0 ? QStringLiteral(" before") : QStringLiteral(" after"));
}

}  // namespace quillet
