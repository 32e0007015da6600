/*
 * Carries a changed event or reminder into its iCalendar component by editing single lines, so
 * that much of what the model does not cover stays as the file has it. writeEventProperties and
 * writeReminderProperties look at the given property set and call a small writer for each thing it
 * names. Times go through the resolver in WriteContext, which may add a VTIMEZONE to ctx.calendar
 * on the way. Order matters: an event's time form is taken from the old DTSTART before that line
 * is replaced, a reminder's DTSTART is aligned after DUE is written, and alarms are matched with
 * the file's own before anything is removed or added.
 */
#include "platform/store/IcsWrite.h"

#include <libical/ical.h>

#include <QUrl>
#include <cstdlib>

namespace quillet::store {
namespace {

// Converts before formatting, because the Z in the pattern is literal text: 11:00 on 5 March 2024
// in Berlin gives "20240305T100000Z". Fractions of a second are dropped.
QByteArray utcText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// Sets a single-valued property to `value` (raw), keeping the parameters of
// the line it replaces; removes it when `value` is empty.
void setRaw(IcsComponent& c, const QByteArray& name, const QByteArray& value) {
    if (value.isEmpty()) {
        c.remove(name);
        return;
    }
    ContentLine line = c.line(name).value_or(ContentLine{name, {}, {}});
    // A line that already holds this value is left alone.
    if (line.value == value && c.has(name)) return;
    line.value = value;
    c.setLine(line);
}

void setText(IcsComponent& c, const QByteArray& name, const QString& text) {
    // setRaw writes its value as it is, so text has to be escaped here. Empty text becomes an
    // empty value, which removes the property.
    setRaw(c, name, text.isEmpty() ? QByteArray() : escapeText(text));
}

void setUrl(IcsComponent& c, const QUrl& url) {
    setRaw(c, "URL", url.isEmpty() ? QByteArray() : url.toEncoded());
}

// A parameter value may not hold double quotes or line breaks.
QByteArray paramText(const QString& text) {
    QString s = text;
    // Double quotes turn into apostrophes, so Room "A" becomes Room 'A'. Line breaks turn into
    // spaces, so CR LF leaves two.
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.toUtf8();
}

// Twelve significant digits, with a dot whatever the locale and no trailing zeros: 52.5 gives
// "52.5" and 50.0 gives "50".
QByteArray number(double v) { return QByteArray::number(v, 'g', 12); }

void writeStructuredLocation(IcsComponent& c, const std::optional<StructuredLocation>& loc) {
    if (!loc) {
        c.remove("GEO");
        c.remove("X-APPLE-STRUCTURED-LOCATION");
        return;
    }
    if (!loc->geo) {
        // Without coordinates there is no GEO; a structured location that
        // is there keeps its place and takes the new title.
        c.remove("GEO");
        if (auto apple = c.line("X-APPLE-STRUCTURED-LOCATION")) {
            apple->removeParam("X-TITLE");
            if (!loc->title.isEmpty()) apple->setParam("X-TITLE", paramText(loc->title));
            c.setLine(*apple);
        }
        return;
    }
    // GEO separates its numbers with a semicolon, the geo: URI below with a comma. Latitude 52.5
    // and longitude 13.4 give "52.5;13.4" and "geo:52.5,13.4".
    setRaw(c, "GEO", number(loc->geo->latitude) + ';' + number(loc->geo->longitude));
    ContentLine apple = c.line("X-APPLE-STRUCTURED-LOCATION")
                            .value_or(ContentLine{"X-APPLE-STRUCTURED-LOCATION", {{"VALUE", "URI"}}, {}});
    // Title and radius are removed before they are set, so an empty title or a radius of 0 leaves
    // no old value behind. Other parameters of an existing line stay.
    apple.removeParam("X-TITLE");
    apple.removeParam("X-APPLE-RADIUS");
    if (!loc->title.isEmpty()) apple.setParam("X-TITLE", paramText(loc->title));
    if (loc->radius > 0) apple.setParam("X-APPLE-RADIUS", number(loc->radius));
    apple.value = "geo:" + number(loc->geo->latitude) + ',' + number(loc->geo->longitude);
    c.setLine(apple);
}

QByteArray statusText(EventStatus s) {
    switch (s) {
        case EventStatus::Confirmed: return "CONFIRMED";
        case EventStatus::Tentative: return "TENTATIVE";
        case EventStatus::Cancelled: return "CANCELLED";
        case EventStatus::None: break;
    }
    // The empty value for None makes setRaw remove STATUS.
    return {};
}

void writeAvailability(IcsComponent& c, Availability a) {
    if (a == Availability::NotSupported) return;
    // TRANSP knows two values, so Tentative and Unavailable both become OPAQUE. The finer
    // distinction is written below, and just where the file already has a busy status line.
    setRaw(c, "TRANSP", a == Availability::Free ? "TRANSPARENT" : "OPAQUE");
    // Outlook's own busy status is kept; where it is there, it must not
    // contradict what was chosen.
    if (auto busy = c.line("X-MICROSOFT-CDO-BUSYSTATUS")) {
        QByteArray value;
        switch (a) {
            case Availability::Free: value = "FREE"; break;
            case Availability::Busy: value = "BUSY"; break;
            case Availability::Tentative: value = "TENTATIVE"; break;
            case Availability::Unavailable: value = "OOF"; break;
            case Availability::NotSupported: break;
        }
        // Compared without regard to case, so a line that already says the same in lower case is
        // not rewritten.
        if (busy->value.trimmed().toUpper() != value) {
            busy->value = value;
            c.setLine(*busy);
        }
    }
}

QByteArray partstatText(StoreParticipant::Status s) {
    switch (s) {
        case StoreParticipant::Status::Pending: return "NEEDS-ACTION";
        case StoreParticipant::Status::Accepted: return "ACCEPTED";
        case StoreParticipant::Status::Declined: return "DECLINED";
        case StoreParticipant::Status::Tentative: return "TENTATIVE";
        case StoreParticipant::Status::Delegated: return "DELEGATED";
        case StoreParticipant::Status::Completed: return "COMPLETED";
        case StoreParticipant::Status::InProcess: return "IN-PROCESS";
        case StoreParticipant::Status::Unknown: break;
    }
    return {};
}

QByteArray roleText(StoreParticipant::Role r) {
    switch (r) {
        case StoreParticipant::Role::Required: return "REQ-PARTICIPANT";
        case StoreParticipant::Role::Optional: return "OPT-PARTICIPANT";
        case StoreParticipant::Role::Chair: return "CHAIR";
        case StoreParticipant::Role::NonParticipant: return "NON-PARTICIPANT";
        case StoreParticipant::Role::Unknown: break;
    }
    return {};
}

QByteArray cutypeText(StoreParticipant::Type t) {
    switch (t) {
        case StoreParticipant::Type::Person: return "INDIVIDUAL";
        case StoreParticipant::Type::Room: return "ROOM";
        case StoreParticipant::Type::Resource: return "RESOURCE";
        case StoreParticipant::Type::Group: return "GROUP";
        case StoreParticipant::Type::Unknown: break;
    }
    return {};
}

void describeParticipant(ContentLine& line, const StoreParticipant& p, bool organizer) {
    // An empty name, like an Unknown status, role or type below, sets nothing, so the line keeps
    // what it had. A new line simply goes without that parameter.
    if (!p.name.isEmpty()) line.setParam("CN", paramText(p.name));
    // PARTSTAT, ROLE and CUTYPE describe attendees; an ORGANIZER line takes just the name.
    if (organizer) return;
    if (const QByteArray s = partstatText(p.status); !s.isEmpty()) line.setParam("PARTSTAT", s);
    if (const QByteArray r = roleText(p.role); !r.isEmpty()) line.setParam("ROLE", r);
    if (const QByteArray t = cutypeText(p.type); !t.isEmpty()) line.setParam("CUTYPE", t);
}

// Ignoring case lets "MAILTO:" and "mailto:" forms of one address match.
QByteArray addressKey(const QByteArray& value) { return value.trimmed().toLower(); }

void writeAttendees(IcsComponent& c, const std::vector<StoreParticipant>& attendees) {
    // Marks the attendees that already have a line. Each line of the file takes the first unmarked
    // attendee with its address, so one attendee cannot claim two lines: a second line with the
    // same address finds no partner and yields nullopt.
    std::vector<bool> placed(attendees.size(), false);
    c.rewrite("ATTENDEE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        for (size_t i = 0; i < attendees.size(); ++i) {
            if (placed[i] || addressKey(attendees[i].url.toEncoded()) != addressKey(line.value)) continue;
            placed[i] = true;
            ContentLine updated = line;
            describeParticipant(updated, attendees[i], false);
            changed = !(updated == line);
            return updated;
        }
        return std::nullopt;
    });
    for (size_t i = 0; i < attendees.size(); ++i) {
        // Attendees without a line in the file are appended in their given order. One without a
        // URL has no value to write and is passed over.
        if (placed[i] || attendees[i].url.isEmpty()) continue;
        ContentLine line{"ATTENDEE", {}, attendees[i].url.toEncoded()};
        describeParticipant(line, attendees[i], false);
        c.addLine(line);
    }
}

void writeOrganizer(IcsComponent& c, const std::optional<StoreParticipant>& organizer) {
    if (!organizer || organizer->url.isEmpty()) {
        c.remove("ORGANIZER");
        return;
    }
    auto line = c.line("ORGANIZER");
    // For the same address the line is updated in place and keeps its other parameters. For a
    // different address those would describe somebody else, so a fresh line is built further down.
    if (line && addressKey(line->value) == addressKey(organizer->url.toEncoded())) {
        ContentLine updated = *line;
        describeParticipant(updated, *organizer, true);
        if (!(updated == *line)) c.setLine(updated);
        return;
    }
    ContentLine fresh{"ORGANIZER", {}, organizer->url.toEncoded()};
    describeParticipant(fresh, *organizer, true);
    c.setLine(fresh);
}

// ---- alarms ---------------------------------------------------------------------

struct FileAlarm {
    // Points into the component being edited, so it holds just as long as that child exists.
    IcsComponent* component = nullptr;
    // True when the trigger was understood. writeAlarms neither matches nor removes an alarm where
    // this is false.
    bool readable = false;
    bool location = false;
    std::optional<qint64> offset;  // relative trigger
    bool relatedToEnd = false;
    QDateTime absolute;
};

FileAlarm describe(IcsComponent* valarm, ZoneResolver& zones) {
    FileAlarm a;
    a.component = valarm;
    a.location = valarm->has("X-APPLE-STRUCTURED-LOCATION") || valarm->has("X-APPLE-PROXIMITY");
    const auto trigger = valarm->line("TRIGGER");
    // The alarm stays unreadable, and writeAlarms therefore leaves it in the file.
    if (!trigger) return a;
    const auto valueType = trigger->param("VALUE");
    // A trigger is a duration unless VALUE says DATE-TIME, so an absolute one is recognized by the
    // parameter and not by the look of its text.
    if (valueType && valueType->toUpper() == "DATE-TIME") {
        if (const auto v = zones.read(*trigger)) {
            a.absolute = v->instant;
            a.readable = true;
        }
        return a;
    }
    a.offset = parseDuration(trigger->value);
    const auto related = trigger->param("RELATED");
    a.relatedToEnd = related && related->toUpper() == "END";
    a.readable = a.offset.has_value();
    return a;
}

bool sameTrigger(const FileAlarm& f, const StoreAlarm& a) {
    if (!f.readable) return false;
    // Places are not compared: a location alarm matches any readable location alarm of the file.
    // The check below keeps time alarms from matching one.
    if (a.structuredLocation) return f.location;
    if (f.location) return false;
    // Compared in whole seconds, because the text in the file has no fractions. A valid absolute
    // date takes precedence over the offset, here and in triggerLine.
    if (a.absoluteDate.isValid()) return f.absolute.isValid() && f.absolute.toSecsSinceEpoch() == a.absoluteDate.toSecsSinceEpoch();
    // The anchor counts as well as the offset: -900 seconds from the start is not the same trigger
    // as -900 seconds from the end.
    return f.offset && *f.offset == qint64(a.relativeOffset) && f.relatedToEnd == a.relativeToEnd;
}

ContentLine triggerLine(const StoreAlarm& a) {
    if (a.absoluteDate.isValid()) return ContentLine{"TRIGGER", {{"VALUE", "DATE-TIME"}}, utcText(a.absoluteDate)};
    ContentLine line{"TRIGGER", {}, formatDuration(qint64(a.relativeOffset))};
    // A relative trigger counts from the start by default, so RELATED is written just for the end.
    if (a.relativeToEnd) line.setParam("RELATED", "END");
    return line;
}

IcsComponent newAlarm(const StoreAlarm& a, const QString& description) {
    IcsComponent valarm("VALARM");
    const bool audio = a.action == StoreAlarm::Action::Audio;
    valarm.addLine(ContentLine{"ACTION", {}, audio ? "AUDIO" : "DISPLAY"});
    // A DISPLAY alarm must have a DESCRIPTION, hence the fallback text for an item without a
    // title. Actions other than Audio are written as DISPLAY.
    if (!audio) valarm.addLine(ContentLine{"DESCRIPTION", {}, escapeText(description.isEmpty() ? QStringLiteral("Reminder") : description)});
    valarm.addLine(triggerLine(a));
    return valarm;
}

}  // namespace

std::optional<qint64> parseDuration(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const icaldurationtype d = icaldurationtype_from_string(t.constData());
    if (icaldurationtype_is_bad_duration(d)) {
        // A failed parse leaves libical's global error number set. It is cleared so that a later
        // check does not take it for its own error.
        icalerror_clear_errno();
        return std::nullopt;
    }
    return qint64(icaldurationtype_as_int(d));
}

QByteArray formatDuration(qint64 seconds) {
    // The value has to fit an int. -900 gives "-PT15M", which parseDuration turns back into -900.
    // The returned text belongs to us and is freed below.
    char* text = icaldurationtype_as_ical_string_r(icaldurationtype_from_int(int(seconds)));
    QByteArray out(text);
    std::free(text);
    return out;
}

void stampModified(IcsComponent& component, const QDateTime& now) {
    // One text serves both lines, so they carry the same moment. The property writers here do not
    // call this; stamping is up to whoever saves the component.
    const QByteArray stamp = utcText(now);
    component.setLine(ContentLine{"DTSTAMP", {}, stamp});
    component.setLine(ContentLine{"LAST-MODIFIED", {}, stamp});
}

EventPropertySet allEventProperties() {
    EventPropertySet all;
    // The list is kept by hand: a new EventProperty has to be added here, or a full write will
    // leave it out. The same goes for the reminder list below.
    for (EventProperty p : {EventProperty::Title, EventProperty::Location, EventProperty::StructuredLocation,
                            EventProperty::Start, EventProperty::End, EventProperty::AllDay, EventProperty::TimeZone,
                            EventProperty::Alarms, EventProperty::Availability, EventProperty::RecurrenceRules,
                            EventProperty::Url, EventProperty::Notes, EventProperty::Status, EventProperty::Attendees,
                            EventProperty::Organizer}) {
        all.insert(p);
    }
    return all;
}

ReminderPropertySet allReminderProperties() {
    ReminderPropertySet all;
    for (ReminderProperty p : {ReminderProperty::Title, ReminderProperty::Notes, ReminderProperty::Priority,
                               ReminderProperty::DueDate, ReminderProperty::StartDate, ReminderProperty::Completed,
                               ReminderProperty::CompletionDate, ReminderProperty::Alarms, ReminderProperty::Url,
                               ReminderProperty::RecurrenceRules}) {
        all.insert(p);
    }
    return all;
}

TimeForm eventTimeForm(const IcsComponent& vevent, const StoreEvent& event, const EventPropertySet& properties,
                       WriteContext& ctx) {
    if (event.isAllDay()) return TimeForm::date();
    // When neither the zone nor the all-day state changes, the form of the file's DTSTART is kept:
    // an event moved from 10:00 to 11:00 in Europe/Berlin keeps that TZID. A DATE form does not
    // fit a timed event, so it falls through to the event's own zone.
    if (!properties.contains(EventProperty::AllDay) && !properties.contains(EventProperty::TimeZone)) {
        if (const auto dtstart = vevent.line("DTSTART")) {
            if (const auto v = ctx.zones.read(*dtstart); v && !v->form.isDate()) return v->form;
        }
    }
    return ctx.zones.formFor(event.timeZone(), ctx.calendar);
}

void writeEventTimes(IcsComponent& vevent, const StoreEvent& event, const TimeForm& form, WriteContext& ctx) {
    ContentLine start = vevent.line("DTSTART").value_or(ContentLine{"DTSTART", {}, {}});
    ContentLine end = vevent.line("DTEND").value_or(ContentLine{"DTEND", {}, {}});
    if (event.isAllDay()) {
        const QDate first = event.start().toTimeZone(ctx.zones.localZone()).date();
        QDate last = event.end().toTimeZone(ctx.zones.localZone()).date();
        // An end that is missing or before the start gives a one-day event.
        if (!last.isValid() || last < first) last = first;
        ctx.zones.assignDate(start, first);
        // The date of end() is the last day covered, while DTEND names the day after it. An event
        // on 5 March 2024 alone gets DTSTART 20240305 and DTEND 20240306.
        ctx.zones.assignDate(end, last.addDays(1));
    } else {
        ctx.zones.assign(start, event.start(), form);
        // An end before the start is raised to the start, which gives a length of zero rather than
        // a negative one.
        ctx.zones.assign(end, std::max(event.end(), event.start()), form);
    }
    // DURATION and DTEND may not stand in the same event, and DTEND is written here.
    vevent.remove("DURATION");
    vevent.setLine(start);
    vevent.setLine(end);
}

void writeAlarms(IcsComponent& component, const std::vector<StoreAlarm>& alarms, const QString& description,
                 WriteContext& ctx) {
    std::vector<FileAlarm> file;
    // A StoreAlarm's sourceIndex counts in this list, so the list must be built in file order and
    // before any alarm is changed.
    for (IcsComponent* valarm : component.components("VALARM")) file.push_back(describe(valarm, ctx.zones));
    std::vector<bool> kept(file.size(), false);
    std::vector<const StoreAlarm*> added;

    // Claims a file alarm so that no other wanted alarm can use it. It returns true so that it can
    // stand at the end of a condition.
    auto take = [&](size_t i) {
        kept[i] = true;
        return true;
    };
    for (const StoreAlarm& a : alarms) {
        // Each wanted alarm gets three tries: the alarm at its own index if the trigger is the
        // same, then any unclaimed one with the same trigger, then its own again with a new
        // trigger. The exact matches come first, so a stale index does not rewrite an alarm while
        // an equal one is there.
        const bool own = a.sourceIndex >= 0 && size_t(a.sourceIndex) < file.size() && !kept[size_t(a.sourceIndex)];
        if (own && sameTrigger(file[size_t(a.sourceIndex)], a) && take(size_t(a.sourceIndex))) continue;
        bool matched = false;
        for (size_t i = 0; i < file.size() && !matched; ++i) {
            if (!kept[i] && sameTrigger(file[i], a)) matched = take(i);
        }
        if (matched) continue;
        if (own && !a.structuredLocation && file[size_t(a.sourceIndex)].readable && !file[size_t(a.sourceIndex)].location) {
            // The caller moved this alarm: only its trigger changes.
            file[size_t(a.sourceIndex)].component->setLine(triggerLine(a));
            take(size_t(a.sourceIndex));
            continue;
        }
        // A location alarm cannot be made here; one that is gone stays gone.
        if (!a.structuredLocation) added.push_back(&a);
    }
    component.removeComponents([&](const IcsComponent& c) {
        for (size_t i = 0; i < file.size(); ++i) {
            // Alarms are recognized by address, so none may be added or removed between describe()
            // and here. An unclaimed alarm goes only if its trigger was readable: with no wanted
            // alarms, a 15-minute alarm is removed and one with a garbled trigger stays.
            if (file[i].component == &c) return !kept[i] && file[i].readable;
        }
        return false;
    });
    // Fetched again, because pointers in `file` may belong to alarms just removed. New alarms go
    // after the last one left, each behind the previous, which keeps them in the caller's order.
    const auto remaining = component.components("VALARM");
    const IcsComponent* after = remaining.empty() ? nullptr : remaining.back();
    for (const StoreAlarm* a : added) {
        if (after) {
            after = &component.addComponentAfter(after, newAlarm(*a, description));
        } else {
            after = &component.addComponent(newAlarm(*a, description));
        }
    }
}

void writeEventProperties(IcsComponent& vevent, const StoreEvent& event, const EventPropertySet& properties,
                          WriteContext& ctx) {
    using P = EventProperty;
    if (properties.contains(P::Title)) setText(vevent, "SUMMARY", event.title());
    if (properties.contains(P::Location)) setText(vevent, "LOCATION", event.locationText());
    if (properties.contains(P::StructuredLocation)) writeStructuredLocation(vevent, event.structuredLocation());
    // Any one of these rewrites both DTSTART and DTEND, since the two share one form.
    if (properties.contains(P::Start) || properties.contains(P::End) || properties.contains(P::AllDay) ||
        properties.contains(P::TimeZone)) {
        // The form is worked out as an argument, before writeEventTimes replaces the DTSTART it is
        // read from.
        writeEventTimes(vevent, event, eventTimeForm(vevent, event, properties, ctx), ctx);
    }
    if (properties.contains(P::Url)) setUrl(vevent, event.url());
    if (properties.contains(P::Notes)) setText(vevent, "DESCRIPTION", event.notes());
    if (properties.contains(P::Status)) setRaw(vevent, "STATUS", statusText(event.status()));
    if (properties.contains(P::Availability)) writeAvailability(vevent, event.availability());
    if (properties.contains(P::Organizer)) writeOrganizer(vevent, event.organizer());
    if (properties.contains(P::Attendees)) writeAttendees(vevent, event.attendees());
    if (properties.contains(P::RecurrenceRules)) {
        vevent.remove("RRULE");
        // Each rule is a copy, because its end may be adjusted below without touching the event.
        for (RecurrenceRule rule : event.recurrenceRules()) {
            // UNTIL takes the value type of DTSTART.
            if (rule.recurrenceEnd && !rule.recurrenceEnd->isCounted() && rule.recurrenceEnd->endDate.isValid()) {
                RecurrenceEnd& end = *rule.recurrenceEnd;
                if (event.isAllDay() && !end.endDateIsDate) {
                    end.endDate = QDateTime(end.endDate.toTimeZone(ctx.zones.localZone()).date(), QTime(0, 0),
                                            ctx.zones.localZone());
                    end.endDateIsDate = true;
                } else if (!event.isAllDay() && end.endDateIsDate) {
                    // A date includes its whole day, so the last second of it in the user's zone
                    // is used. With an end date of 5 March, an occurrence at 10:00 that day still
                    // counts; midnight would cut it off.
                    end.endDate = QDateTime(end.endDate.toTimeZone(ctx.zones.localZone()).date(), QTime(23, 59, 59),
                                            ctx.zones.localZone());
                    end.endDateIsDate = false;
                }
            }
            vevent.addLine(ContentLine{"RRULE", {}, rule.toICalendar().toUtf8()});
        }
    }
    if (properties.contains(P::Alarms)) writeAlarms(vevent, event.alarms(), event.title(), ctx);
}

// ---- reminders -------------------------------------------------------------------

void assignComponents(ContentLine& line, const DateComponents& c, WriteContext& ctx) {
    line.removeParam("VALUE");
    line.removeParam("TZID");
    if (!c.hasTime()) {
        line.setParam("VALUE", "DATE");
        line.value = ctx.zones.formatDate(c.date());
        return;
    }
    // An hour without minutes or seconds is taken as the full hour.
    const QTime time(*c.hour, c.minute.value_or(0), c.second.value_or(0));
    const TimeForm form = c.timeZone ? ctx.zones.formFor(c.timeZone, ctx.calendar) : TimeForm::floating();
    // UTC serves here just as a zone without clock changes: the digits pass through unaltered,
    // even for an hour that the real zone skips in spring.
    QDateTime wall(c.date(), time, QTimeZone::utc());
    // formFor answers UTC for a real UTC zone, where the digits already fit, and for a zone it
    // cannot write, where they have to be converted.
    if (form.kind == TimeForm::Kind::Utc && c.timeZone && plainZoneName(*c.timeZone) != "UTC") {
        // A zone libical does not know: the same moment in UTC.
        wall = c.toDateTime(ctx.zones.localZone()).toUTC();
    }
    if (form.kind == TimeForm::Kind::Zoned) line.setParam("TZID", form.tzid);
    line.value = wall.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    if (form.kind == TimeForm::Kind::Utc) line.value += 'Z';
}

namespace {

void writeDateComponents(IcsComponent& c, const QByteArray& name, const std::optional<DateComponents>& value,
                         WriteContext& ctx) {
    // An invalid date counts as no date and removes the line.
    if (!value || !value->date().isValid()) {
        c.remove(name);
        return;
    }
    ContentLine line = c.line(name).value_or(ContentLine{name, {}, {}});
    assignComponents(line, *value, ctx);
    c.setLine(line);
}

// RFC 5545 wants DTSTART of a VTODO in the value type of its DUE.
void alignStartWithDue(IcsComponent& vtodo, WriteContext& ctx) {
    const auto dueLine = vtodo.line("DUE");
    auto startLine = vtodo.line("DTSTART");
    if (!dueLine || !startLine) return;
    const auto due = ctx.zones.read(*dueLine);
    const auto start = ctx.zones.read(*startLine);
    // Forms compare with their TZID, so a DTSTART in UTC next to a DUE in Europe/Berlin is
    // rewritten too, at the same moment.
    if (!due || !start || due->form == start->form) return;
    if (due->form.isDate()) {
        // Keeps the calendar date as DTSTART writes it, in its own zone, and drops the time.
        ctx.zones.assignDate(*startLine, start->date);
    } else {
        QDateTime instant = start->instant;
        if (start->form.isDate()) {
            icaltimetype midnight = icaltime_null_time();
            midnight.year = start->date.year();
            midnight.month = start->date.month();
            midnight.day = start->date.day();
            // Midnight is taken in DUE's zone, not the user's. With DTSTART 20240305 and a DUE in
            // America/New_York this writes 20240305T000000; midnight in Berlin would have come out
            // as 18:00 on 4 March.
            instant = ctx.zones.fromIcal(midnight, due->form);
        }
        ctx.zones.assign(*startLine, instant, due->form);
    }
    vtodo.setLine(*startLine);
}

}  // namespace

void writeReminderProperties(IcsComponent& vtodo, const StoreReminder& r, const ReminderPropertySet& properties,
                             WriteContext& ctx) {
    using P = ReminderProperty;
    if (properties.contains(P::Title)) setText(vtodo, "SUMMARY", r.title());
    if (properties.contains(P::Notes)) setText(vtodo, "DESCRIPTION", r.notes());
    if (properties.contains(P::Url)) setUrl(vtodo, r.url());
    if (properties.contains(P::Priority)) {
        const int p = std::clamp(r.priority(), 0, 9);
        // 0 means no priority, so the line is removed. Values outside the range are clamped first:
        // 12 is written as 9.
        setRaw(vtodo, "PRIORITY", p == 0 ? QByteArray() : QByteArray::number(p));
    }
    if (properties.contains(P::DueDate)) writeDateComponents(vtodo, "DUE", r.dueDateComponents(), ctx);
    if (properties.contains(P::StartDate)) writeDateComponents(vtodo, "DTSTART", r.startDateComponents(), ctx);
    // Runs after both lines are in place, and also when just one changed, because either can upset
    // the match.
    if (properties.contains(P::DueDate) || properties.contains(P::StartDate)) alignStartWithDue(vtodo, ctx);
    if (properties.contains(P::Completed) || properties.contains(P::CompletionDate)) {
        if (r.isCompleted()) {
            setRaw(vtodo, "STATUS", "COMPLETED");
            // A completed reminder without a valid completion date takes the time of this write.
            const QDateTime when = r.completionDate().isValid() ? r.completionDate() : ctx.now;
            vtodo.setLine(ContentLine{"COMPLETED", {}, utcText(when)});
            // STATUS, COMPLETED and PERCENT-COMPLETE are set together here and reset together
            // below, so they do not contradict each other.
            vtodo.setLine(ContentLine{"PERCENT-COMPLETE", {}, "100"});
        } else if (properties.contains(P::Completed)) {
            setRaw(vtodo, "STATUS", "NEEDS-ACTION");
            vtodo.remove("COMPLETED");
            vtodo.remove("PERCENT-COMPLETE");
        }
    }
    if (properties.contains(P::RecurrenceRules)) {
        vtodo.remove("RRULE");
        for (const RecurrenceRule& rule : r.recurrenceRules()) {
            vtodo.addLine(ContentLine{"RRULE", {}, rule.toICalendar().toUtf8()});
        }
    }
    // The title becomes the DESCRIPTION of newly made display alarms; alarms already in the file
    // keep theirs.
    if (properties.contains(P::Alarms)) writeAlarms(vtodo, r.alarms(), r.title(), ctx);
}

}  // namespace quillet::store
