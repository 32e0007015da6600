// The write side of CalendarStore: creating, duplicating, deleting and
// saving events, the calendar of new events, and the hand-off of an event
// to the calendar application. The edit save is in CalendarStoreEditSave.cpp.

#include "calendar/CalendarStore.h"

#include "calendar/MeetingLink.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/ApplicationLauncher.h"

#include <QSet>

namespace quillet {

namespace {

const log::Logger& logger() {
    static const log::Logger log(log::kAppSubsystem, "Calendar");
    return log;
}

const QString kCalendarMimeType = QStringLiteral("text/calendar");
// What may stay unencoded in a URL path besides letters, digits and "-._~".
const QByteArray kPathAllowedPunctuation = QByteArrayLiteral("!$&'()*+,/:=@");
const QString kOccurrenceFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

}  // namespace

// ---- lookups ------------------------------------------------------------------------

std::optional<store::StoreEvent> CalendarStore::ekEvent(const AgendaEvent& event) const {
    if (event.eventIdentifier().isEmpty() || !eventStore_.calendar(event.calendarID())) return std::nullopt;
    // One second of one calendar: no other day or calendar is read.
    const store::EventQuery query{event.start, event.start.addSecs(1), QSet<QString>{event.calendarID()}};
    for (store::StoreEvent& candidate : eventStore_.events(query)) {
        if (candidate.eventIdentifier() == event.eventIdentifier() && candidate.start() == event.start) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

AgendaEvent CalendarStore::agendaEvent(const store::StoreEvent& event) const {
    std::optional<store::StoreCalendar> calendar = eventStore_.calendar(event.calendarIdentifier());
    if (!calendar) {
        calendar = store::StoreCalendar{};
        calendar->identifier = event.calendarIdentifier();
    }
    return AgendaEvent::fromStore(event, *calendar, MeetingLink::linkPatterns());
}

store::StoreEvent CalendarStore::copyEvent(const store::StoreEvent& source) {
    store::StoreEvent copy = store::EventStore::newEvent();
    copy.setTitle(source.title());
    copy.setLocationText(source.locationText());
    copy.setStructuredLocation(source.structuredLocation());
    copy.setNotes(source.notes());
    copy.setUrl(source.url());
    copy.setTimeZone(source.timeZone());
    copy.setAllDay(source.isAllDay());
    copy.setStart(source.start());
    copy.setEnd(source.end());
    copy.setAvailability(source.availability());
    std::vector<store::StoreAlarm> alarms = source.alarms();
    // The copies are new alarms of a new file.
    for (store::StoreAlarm& alarm : alarms) alarm.sourceIndex = -1;
    copy.setAlarms(std::move(alarms));
    return copy;
}

// ---- calendars of new events ----------------------------------------------------------

store::Expected<store::StoreCalendar, DestinationError> CalendarStore::resolveCalendar(
    const std::optional<QString>& id, const QList<store::StoreCalendar>& calendars,
    const std::optional<store::StoreCalendar>& fallback) {
    if (id) {
        for (const store::StoreCalendar& calendar : calendars) {
            if (calendar.identifier == *id) return calendar;
        }
        return store::Unexpected<DestinationError>(DestinationError{});
    }
    if (fallback) return *fallback;
    return store::Unexpected<DestinationError>(DestinationError{});
}

std::optional<store::StoreCalendar> CalendarStore::defaultCalendar() const {
    const QString preferred = defaults_.stringValue(prefs::defaultCalendarID).value_or(QString());
    if (!preferred.isEmpty()) {
        if (std::optional<store::StoreCalendar> calendar = writableCalendar(preferred)) return calendar;
    }
    if (std::optional<store::StoreCalendar> calendar = eventStore_.defaultCalendarForNewEvents()) return calendar;
    if (!writableCalendars_.isEmpty()) return writableCalendars_.first();
    return std::nullopt;
}

// ---- writes ---------------------------------------------------------------------------

CalendarResult<AgendaEvent> CalendarStore::addEvent(const EventDraft& draft) {
    store::StoreEvent event = store::EventStore::newEvent();
    event.setTitle(draft.title);
    event.setStart(draft.start);
    event.setEnd(draft.end);
    // After the times: the store keeps their local days and drops the times.
    event.setAllDay(draft.isAllDay);
    if (draft.location) event.setLocationText(*draft.location);

    const auto calendar = resolveCalendar(draft.calendarID, writableCalendars_, defaultCalendar());
    if (!calendar) return failure(calendar.error());
    event.setCalendarIdentifier(calendar->identifier);
    if (draft.alertMinutesBefore) {
        event.addAlarm(store::StoreAlarm::relative(-double(*draft.alertMinutesBefore) * 60.0));
    }

    auto saved = eventStore_.saveEvent(event, store::Span::ThisEvent);
    if (!saved) return failure(saved.error());
    reload();
    return agendaEvent(*saved);
}

CalendarResult<store::StoreEvent> CalendarStore::duplicate(const AgendaEvent& event) {
    const std::optional<store::StoreEvent> source = ekEvent(event);
    if (!source) return failure(EditError::deletedOrChangedElsewhere());
    store::StoreEvent copy = copyEvent(*source);
    const auto calendar = resolveCalendar(source->calendarIdentifier(), writableCalendars_, std::nullopt);
    if (!calendar) return failure(calendar.error());
    copy.setCalendarIdentifier(calendar->identifier);
    return save(copy);
}

CalendarResult<void> CalendarStore::deleteEvent(const AgendaEvent& event, store::Span span) {
    const std::optional<store::StoreEvent> found = ekEvent(event);
    if (!found) return failure(EditError::deletedOrChangedElsewhere());
    const store::Expected<void> removed = eventStore_.removeEvent(*found, span);
    if (!removed) return failure(removed.error());
    reload();
    return {};
}

CalendarResult<bool> CalendarStore::removeEventIfUnchanged(const QString& identifier, const QString& title,
                                                           const QDateTime& start) {
    // Decide on the file as it is now, not on what this connection read
    // before: another program may have changed the event within the moment
    // before its change notice arrives, and that edit must not be deleted.
    eventStore_.reset();
    const std::optional<store::StoreEvent> event = eventStore_.event(identifier);
    if (!event) return false;
    // The store has no title for a SUMMARY that is absent or empty.
    if (event->title().isEmpty() || event->title() != title) return false;
    if (event->start() != start || event->hasAttendees() || event->hasRecurrenceRules()) return false;
    const store::Expected<void> removed = eventStore_.removeEvent(*event, store::Span::ThisEvent);
    if (!removed) return failure(removed.error());
    reload();
    return true;
}

CalendarResult<store::StoreEvent> CalendarStore::save(const store::StoreEvent& event) {
    auto saved = eventStore_.saveEvent(event, store::Span::ThisEvent);
    if (!saved) return failure(saved.error());
    reload();
    return std::move(*saved);
}

// ---- the calendar application -----------------------------------------------------------

std::optional<QUrl> CalendarStore::calendarURL(const AgendaEvent& event, const QTimeZone& userZone) {
    const QByteArray identifier = QUrl::toPercentEncoding(event.calendarItemIdentifier(), kPathAllowedPunctuation);
    if (identifier.isEmpty()) return std::nullopt;
    QString text = QStringLiteral("ical://ekevent");
    if (event.isRecurring()) {
        const QDateTime occurrence =
            event.isAllDay() ? event.occurrenceDate.toTimeZone(userZone) : event.occurrenceDate.toUTC();
        text += u'/' + occurrence.toString(kOccurrenceFormat);
    }
    text += u'/' + QString::fromLatin1(identifier) + QStringLiteral("?method=show&options=more");
    const QUrl link(text, QUrl::StrictMode);
    if (!link.isValid()) return std::nullopt;
    return link;
}

std::optional<QUrl> CalendarStore::calendarURL(const AgendaEvent& event) {
    return calendarURL(event, format::CalendarContext::current().timeZone());
}

void CalendarStore::openCalendarApp(const workspace::ApplicationLauncher& launcher) {
    launcher.openDefaultApplication(kCalendarMimeType);
}

void CalendarStore::openCalendarApp() { openCalendarApp(workspace::ApplicationLauncher()); }

void CalendarStore::showInCalendar(const AgendaEvent& event, const workspace::ApplicationLauncher& launcher) {
    // The link names the occurrence for an application that does not exist
    // here; showing it means opening the calendar application.
    if (const std::optional<QUrl> link = calendarURL(event)) logger().debug("Showing event %s", link->toString());
    openCalendarApp(launcher);
}

void CalendarStore::showInCalendar(const AgendaEvent& event) {
    showInCalendar(event, workspace::ApplicationLauncher());
}

}  // namespace quillet
