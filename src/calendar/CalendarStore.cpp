/*
 * Keeps the loaded calendar data current and answers questions about it. Changes to the store, the
 * day, the hidden calendars, the range or the access all end in reload(), which refreshes the
 * reminders, the permission and the calendar lists and then hands the feed one query, or none. The
 * feed runs that query through the reader and holds the resulting map of events by day. The agenda
 * methods at the end only read that map, and the reminders' map beside it, so they show what has
 * been delivered so far and start no load themselves.
 */
#include "calendar/CalendarStore.h"

#include "calendar/AgendaDays.h"
#include "calendar/DayChangeSource.h"
#include "calendar/EventFeed.h"
#include "calendar/EventReader.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"

#include <QPointer>
#include <algorithm>

namespace quillet {

namespace {

const log::Logger& logger() {
    static const log::Logger log(log::kAppSubsystem, "Calendar");
    return log;
}

// Options passed in are taken whole; otherwise only the root is set, so that the reader opens the
// same store as eventStore, and the rest keeps its defaults.
store::StoreOptions readerOptionsFor(const CalendarStore::Services& services) {
    if (services.readerOptions) return *services.readerOptions;
    store::StoreOptions options;
    options.root = services.eventStore.root();
    return options;
}

// The start of the day `days` calendar days after the day of `today`.
QDateTime dayStart(const format::CalendarContext& calendar, const QDateTime& today, int days) {
    // Counts civil dates, not hours: over a night that loses an hour, the next day starts 23 hours
    // later, and adding 86400 seconds would land on 01:00.
    if (const std::optional<format::CivilDate> date = calendar.addingDays(calendar.date(today), days)) {
        if (const std::optional<QDateTime> start = calendar.startOfDay(*date)) return *start;
    }
    // Only at the very ends of a calendar's range: count plain days.
    return today.addSecs(qint64(days) * 86400);
}

}  // namespace

format::DateInterval CalendarStore::standardRange(const QDateTime& now, const format::CalendarContext& calendar) {
    // Taken back to the start of the day, so every call within one day gives the same range and
    // setLoadedRange() sees no change.
    const QDateTime today = calendar.startOfDay(now);
    return format::DateInterval{dayStart(calendar, today, -kDaysBefore), dayStart(calendar, today, kDaysAfter)};
}

CalendarStore::CalendarStore(Services services, QObject* parent)
    : QObject(parent),
      eventStore_(services.eventStore),
      scheduler_(services.scheduler),
      defaults_(services.defaults),
      calendar_(std::move(services.calendar)) {
    // The calendar source has already been moved out of services; this call reads only the reader
    // options and the event store.
    reader_ = std::make_unique<EventReader>(readerOptionsFor(services));
    // The load function keeps this plain pointer, so the reader must live as long as the feed can
    // start loads.
    EventReader* reader = reader_.get();
    // A load starts while the feed still holds the map it will replace.
    feed_ = std::make_unique<EventFeed>(
        [this, reader](const AgendaQuery& query, const CancelFlag& cancel, EventFeed::Deliver deliver) {
            reader->events(query, cancel, std::move(deliver), feed_->eventsByDay());
        });
    access_ = accessFromStatus(eventStore_.authorizationStatus(store::EntityType::Event));
    const QStringList hidden = defaults_.stringListValue(prefs::hiddenCalendarIDs).value_or(QStringList());
    hiddenCalendarIDs_ = QSet<QString>(hidden.begin(), hidden.end());
    // Must come before the reminder store is made, which takes the end of this range.
    loadedRange_ = standardRange(scheduler_.clock().now(), calendar_());
    reminders_ = std::make_unique<ReminderStore>(eventStore_, loadedRange_.end, defaults_, scheduler_.clock(), calendar_);
    reminders_->setScheduler(scheduler_);

    connect(&eventStore_, &store::EventStore::changed, this, &CalendarStore::storeChanged);
    dayChanges_ = std::make_unique<DayChangeSource>(scheduler_, calendar_);
    connect(dayChanges_.get(), &DayChangeSource::dayChanged, this, &CalendarStore::dayChanged);
    // The cache is keyed by the starts of days in the old zone: file it anew.
    connect(dayChanges_.get(), &DayChangeSource::dayBoundariesChanged, this, &CalendarStore::dayChanged);

    // Comes last, since it uses the feed, the reminders, the range and the hidden set prepared
    // above.
    reload();
}

CalendarStore::~CalendarStore() = default;

// ---- setters ---------------------------------------------------------------------

void CalendarStore::setAccess(Access access) {
    if (access_ == access) return;
    access_ = access;
    emit accessChanged();
}

void CalendarStore::setCalendarGroups(QList<CalendarGroup> groups) {
    calendarGroups_ = std::move(groups);
    emit calendarGroupsChanged();
}

void CalendarStore::setWritableCalendars(QList<store::StoreCalendar> calendars) {
    // The comparison also counts order, so callers pass the list sorted.
    if (writableCalendars_ == calendars) return;
    writableCalendars_ = std::move(calendars);
    emit writableCalendarsChanged();
}

bool CalendarStore::setLoadedRange(const format::DateInterval& range) {
    if (loadedRange_ == range) return false;
    loadedRange_ = range;
    emit loadedRangeChanged();
    return true;
}

void CalendarStore::setHiddenCalendarIDs(const QSet<QString>& ids) {
    if (hiddenCalendarIDs_ != ids) {
        hiddenCalendarIDs_ = ids;
        emit hiddenCalendarIDsChanged();
    }
    // Saved and reloaded even when the set is unchanged; only the signal depends on a difference.
    QStringList list(ids.begin(), ids.end());
    list.sort();  // any order would do; a sorted one keeps the file steady
    defaults_.setValue(prefs::hiddenCalendarIDs, list);
    reload();
}

// ---- reload -------------------------------------------------------------------------

void CalendarStore::reload() {
    reminders_->reload(loadedRange_.end);
    // Read anew on each reload, before the branch below, so a permission changed outside the
    // program takes effect here.
    setAccess(accessFromStatus(eventStore_.authorizationStatus(store::EntityType::Event)));

    // Stays empty without access and also when every calendar is hidden; the feed is told either
    // way.
    std::optional<AgendaQuery> query;
    if (access_ == Access::granted) {
        const std::vector<store::StoreCalendar> calendars = eventStore_.calendars(store::EntityType::Event);
        setCalendarGroups(groupCalendars(calendars));
        QList<store::StoreCalendar> writable;
        QSet<QString> visible;
        // Hiding works by exclusion: with calendars A, B, C and hidden B, X, the query reads A and
        // C. A new calendar is therefore visible at once, an unknown hidden identifier does no
        // harm, and a hidden calendar can still be writable.
        for (const store::StoreCalendar& calendar : calendars) {
            if (calendar.allowsContentModifications()) writable.append(calendar);
            if (!hiddenCalendarIDs_.contains(calendar.identifier)) visible.insert(calendar.identifier);
        }
        sortByTitle(writable);
        setWritableCalendars(std::move(writable));
        if (!visible.isEmpty()) query = AgendaQuery{loadedRange_, visible, calendar_()};
    } else {
        setCalendarGroups({});
        setWritableCalendars({});
    }
    feed_->load(query);
}

void CalendarStore::storeChanged() {
    // Raised before the reload, so slots called directly by its signals already find the new
    // number.
    ++storeGeneration_;
    reload();
}

void CalendarStore::dayChanged() {
    // Keep today and the months around it covered however long the program
    // runs; the range only ever grows.
    const format::DateInterval around = standardRange(scheduler_.clock().now(), calendar_());
    setLoadedRange(format::DateInterval{std::min(loadedRange_.start, around.start),
                                        std::max(loadedRange_.end, around.end)});
    // Needed even when the range stays the same, because the days may now begin at other moments.
    reload();
}

void CalendarStore::requestAccess(std::function<void()> done) {
    // The answer may arrive after this object is gone: the guarded pointer then skips the update,
    // but the caller's `done` still runs. Otherwise it runs after reload() has returned.
    eventStore_.requestAccess(store::EntityType::Event,
                              [self = QPointer<CalendarStore>(this), done = std::move(done)](store::Expected<bool> answer) {
                                  if (self) {
                                      if (answer) {
                                          self->setAccess(*answer ? Access::granted : Access::denied);
                                      } else {
                                          logger().error("Calendar access request failed: %s", answer.error().message);
                                          // A failed request is not a refusal, so the store's
                                          // present status decides.
                                          self->setAccess(accessFromStatus(
                                              self->eventStore_.authorizationStatus(store::EntityType::Event)));
                                      }
                                      self->reload();
                                  }
                                  if (done) done();
                              });
}

void CalendarStore::ensureLoaded(const format::DateInterval& interval) {
    if (interval.start >= loadedRange_.start && interval.end <= loadedRange_.end) return;
    // Grows to one unbroken range: with days 10 to 20 loaded, asking for 25 to 30 loads 10 to 30,
    // the gap included.
    setLoadedRange(format::DateInterval{std::min(loadedRange_.start, interval.start),
                                        std::max(loadedRange_.end, interval.end)});
    reload();
}

void CalendarStore::setOwnEmailAddresses(const QStringList& addresses) {
    eventStore_.setOwnEmailAddresses(addresses);
    // The reader was built from options of its own, so it is told separately, before the reload
    // starts a new read.
    reader_->setOwnEmailAddresses(addresses);
    reload();
}

// ---- calendars ------------------------------------------------------------------------

bool CalendarStore::isWritable(const QString& calendarID) const { return writableCalendar(calendarID).has_value(); }

std::optional<store::StoreCalendar> CalendarStore::writableCalendar(const QString& calendarID) const {
    for (const store::StoreCalendar& calendar : writableCalendars_) {
        if (calendar.identifier == calendarID) return calendar;
    }
    return std::nullopt;
}

QList<CalendarChoice> CalendarStore::calendarChoices(const QString& currentID, bool sameAccountOnly) const {
    const std::optional<store::StoreCalendar> current = writableCalendar(currentID);
    // Kept optional because an account's identifier may itself be empty. If the current calendar
    // is unknown or not writable there is no account, and sameAccountOnly then leaves the list
    // empty.
    const std::optional<QString> account =
        current ? std::optional<QString>(current->source.identifier) : std::nullopt;
    QList<CalendarChoice> choices;
    for (const store::StoreCalendar& calendar : writableCalendars_) {
        if (sameAccountOnly && (!account || calendar.source.identifier != *account)) continue;
        CalendarChoice choice = CalendarChoice::fromStore(calendar);
        // Replaced before the choice is handed out, so its dot is painted in a real colour.
        if (!choice.color.isValid()) choice.color = QColor::fromRgba(store::kDefaultCollectionColor);
        choices.append(std::move(choice));
    }
    return choices;
}

// ---- the agenda ----------------------------------------------------------------------------

QList<AgendaDay> CalendarStore::days(const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                                     bool includeReminders) const {
    // Days outside the loaded range need ensureLoaded() first. Leaving reminders out passes an
    // empty map.
    return agendaDays(feed_->eventsByDay(), includeReminders ? reminders_->remindersByDay() : RemindersByDay(),
                      interval, extraDays, calendar_());
}

QList<AgendaEvent> CalendarStore::events(const QDateTime& date) const {
    return eventsOn(feed_->eventsByDay(), date, calendar_());
}

QList<AgendaEvent> CalendarStore::currentEvents(const QDateTime& now) const {
    // The namespace is spelled out because the method's own name hides the free function; the two
    // methods below do the same.
    return quillet::currentEvents(feed_->eventsByDay(), now, calendar_());
}

std::optional<AgendaEvent> CalendarStore::nextEvent(const QDateTime& now) const {
    return quillet::nextEvent(feed_->eventsByDay(), now, calendar_());
}

QList<AgendaEvent> CalendarStore::joinableMeetings(const QDateTime& now) const {
    return quillet::joinableMeetings(feed_->eventsByDay(), now, calendar_());
}

}  // namespace quillet
