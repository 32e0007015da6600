/*
 * Holds the state the panel's screens share and announces its changes. Most setters return early
 * on an equal value, so signals mean real changes, while focus requests are counters that signal
 * every time. Route changes pass through one setter, which drops the running save and the deletion
 * question before the editor host reacts to the new route. Time advances through a single
 * scheduled callback that updates the current time and arms its successor. Store changes and the
 * model's own day and time changes are joined into one agenda signal.
 */
#include "app/model/AppModel.h"

#include "app/model/AppEditorHost.h"
#include "app/model/MinuteClock.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/ReminderStore.h"
#include "editing/EventSaveOperation.h"
#include "kit/UndoManager.h"
#include "platform/app/Clock.h"
#include "platform/workspace/Clipboard.h"
#include "platform/workspace/Maps.h"
#include "platform/workspace/SystemBeep.h"
#include "platform/workspace/UrlOpener.h"

#include <chrono>

namespace quillet {

using namespace std::chrono_literals;

// The item is one of two types; anything but an event is read as a reminder, and std::get would
// throw if it were neither.
QString AppModel::PendingDeletion::id() const {
    if (const auto* event = std::get_if<AgendaEvent>(&item)) return event->id();
    return std::get<AgendaReminder>(item).id;
}

namespace {

AppModel::WorkspaceOpener desktopOpener() {
    return [](const QUrl& url, std::function<void(bool)> completion) {
        workspace::UrlOpener().open(url, std::move(completion));
    };
}

AppModel::MapsOpener desktopMaps() {
    return [](const QString& place, std::optional<double> latitude, std::optional<double> longitude) {
        workspace::MapsOpener().open(place, latitude, longitude);
    };
}

}  // namespace

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calendar_(services_.calendar) {
    // Gaps in the services are filled once here, so that later calls such as `beep` need no test.
    if (!services_.openInMaps) services_.openInMaps = desktopMaps();
    if (!services_.beep) services_.beep = [] { workspace::systemBeep(); };
    if (!services_.copyToClipboard) services_.copyToClipboard = [](const QString& text) {
        workspace::Clipboard::copy(text);
    };

    eventSave_ = std::make_unique<EventSaveOperation>();
    // Assigned directly instead of through the setter: nothing can be connected to this object
    // yet.
    now_ = currentTime();
    const QMap<QString, double> handled = loadHandledMeetings();
    // Only the identifiers are kept in memory here; the stored numbers are not needed for
    // membership tests.
    handledMeetingIDs_ = QSet<QString>(handled.keyBegin(), handled.keyEnd());
    dismissPanel_ = [] {};
    openInWorkspace_ = services_.openInWorkspace ? services_.openInWorkspace : desktopOpener();

    store_ = std::make_unique<CalendarStore>(
        CalendarStore::Services{services_.eventStore, services_.scheduler, services_.defaults, calendar_});
    // Called without a fallback, so the services must supply it, and the store it receives has to
    // exist first.
    quickEntry_ = services_.makeQuickEntry(*store_);

    // One signal stands for everything the agenda depends on. Nothing merges them: if the selected
    // and the picked day both change, it is emitted twice.
    for (auto signal : {&AppModel::nowChanged, &AppModel::selectedDateChanged, &AppModel::pickedDayChanged,
                        &AppModel::showsOverdueRemindersChanged})
        connect(this, signal, this, &AppModel::agendaChanged);
    connect(store_.get(), &CalendarStore::loadedRangeChanged, this, &AppModel::agendaChanged);
    connect(&store_->feed(), &EventFeed::eventsByDayChanged, this, &AppModel::agendaChanged);
    connect(&store_->reminders(), &ReminderStore::remindersByDayChanged, this, &AppModel::agendaChanged);
    connect(&store_->reminders(), &ReminderStore::completedIDsChanged, this, &AppModel::agendaChanged);

    const format::CalendarContext cal = calendar();
    selectedDate_ = cal.startOfDay(currentTime());
    // On 17 March the selected date is the start of the 17th and the displayed month the start of
    // 1 March. If the calendar yields no interval, the month keeps its initial value.
    if (auto month = cal.interval(format::Unit::Month, selectedDate_)) displayedMonth_ = month->start;
    startClock();
    // Made last, because its constructor reads the route and calls back into this model, and its
    // editors use the store and the save operation.
    editorHost_ = std::make_unique<AppEditorHost>(*this);
}

AppModel::~AppModel() {
    if (clockToken_) services_.scheduler.cancel(clockToken_);
    // The host and its editors refer to this model, so they go while the store and the save
    // operation still exist. Cancelling afterwards finds no editor left to notify.
    editorHost_.reset();
    eventSave_->cancel();
}

QObject* AppModel::editorHostObject() const { return editorHost_.get(); }

QDateTime AppModel::currentTime() const { return services_.scheduler.clock().now(); }

QDateTime AppModel::today() const { return calendar().startOfDay(currentTime()); }

void AppModel::beep() const { services_.beep(); }

// ---- setters --------------------------------------------------------------------------------

void AppModel::setDisplayedMonth(const QDateTime& month) {
    if (displayedMonth_ == month) return;
    displayedMonth_ = month;
    emit displayedMonthChanged();
}

void AppModel::setSelectedDate(const QDateTime& date) {
    if (selectedDate_ == date) return;
    selectedDate_ = date;
    emit selectedDateChanged();
}

void AppModel::setPickedDay(const std::optional<QDateTime>& day) {
    if (pickedDay_ == day) return;
    pickedDay_ = day;
    emit pickedDayChanged();
}

void AppModel::setRoute(const Route& route) {
    // An equal route returns before the side effects, so showing the current screen again neither
    // cancels a save nor withdraws a deletion question.
    if (route_ == route) return;
    eventSave_->cancel();
    setPendingDeletion(std::nullopt);
    route_ = route;
    // The editor host is connected directly on the same thread, so the editors have been exchanged
    // by the time this returns.
    emit routeChanged();
}

void AppModel::setHighlightedEventID(const std::optional<QString>& id) {
    if (highlightedEventID_ != id) {
        highlightedEventID_ = id;
        emit highlightedEventIDChanged();
    }
    // Checked even when the highlight did not change. With a question pending for "a",
    // highlighting "b" or nothing withdraws it, while highlighting "a" keeps it. A caller that
    // asks about a row must therefore highlight it first.
    if (pendingDeletion_ && (!highlightedEventID_ || *highlightedEventID_ != pendingDeletion_->id()))
        setPendingDeletion(std::nullopt);
}

void AppModel::setHasUnsavedEdits(bool value) {
    if (hasUnsavedEdits_ == value) return;
    hasUnsavedEdits_ = value;
    emit hasUnsavedEditsChanged();
}

void AppModel::requestTitleFocus() {
    // A counter, not a flag: a second request goes from 1 to 2 and is noticed, where setting true
    // twice would not be.
    ++titleFocusRequest_;
    emit titleFocusRequestChanged();
}

void AppModel::setNow(const QDateTime& now) {
    if (now_ == now) return;
    now_ = now;
    emit nowChanged();
}

void AppModel::requestFocus() {
    ++focusRequest_;
    emit focusRequestChanged();
}

void AppModel::focusShownScreen() {
    // The agenda and the other screens listen to separate counters, so a request never moves focus
    // on a screen that is not shown.
    if (route_.kind() == Route::Kind::agenda) {
        requestFocus();
        return;
    }
    ++editorFocusRequest_;
    emit editorFocusRequestChanged();
}

void AppModel::setScrollRequest(const std::optional<ScrollRequest>& request) {
    if (scrollRequest_ == request) return;
    scrollRequest_ = request;
    emit scrollRequestChanged();
}

void AppModel::requestScroll(const QDateTime& target, bool animated) {
    // The setter drops a request equal to the last, so a fresh identifier gives a repeated scroll
    // to the same target something to differ by.
    setScrollRequest(ScrollRequest{QUuid::createUuid(), target, animated});
}

void AppModel::setHandledMeetingIDs(const QSet<QString>& ids) {
    if (handledMeetingIDs_ == ids) return;
    handledMeetingIDs_ = ids;
    emit handledMeetingIDsChanged();
}

void AppModel::setPanelOpen(bool open) {
    if (isPanelOpen_ == open) return;
    isPanelOpen_ = open;
    emit isPanelOpenChanged();
}

void AppModel::setDismissPanel(std::function<void()> dismiss) {
    // Closures have no equality: every installation counts as a change.
    dismissPanel_ = dismiss ? std::move(dismiss) : [] {};
    emit dismissPanelChanged();
}

void AppModel::setOpenInWorkspace(WorkspaceOpener opener) {
    // An empty opener brings back the desktop one, even if the services supplied their own at
    // construction.
    openInWorkspace_ = opener ? std::move(opener) : desktopOpener();
    emit openInWorkspaceChanged();
}

void AppModel::setUndoManager(UndoManager* manager) {
    if (undoManager_ != manager) {
        undoManager_ = manager;
        emit undoManagerChanged();
    }
    // Outside the comparison on purpose: quick entry is handed the manager on every call, even
    // when this model already has it.
    quickEntry_->setUndoManager(manager);
}

void AppModel::setClosedAt(const std::optional<QDateTime>& at) {
    if (closedAt_ == at) return;
    closedAt_ = at;
    emit closedAtChanged();
}

void AppModel::setShowsOverdueReminders(bool shows) {
    if (showsOverdueReminders_ == shows) return;
    showsOverdueReminders_ = shows;
    emit showsOverdueRemindersChanged();
}

void AppModel::setPendingDeletion(const std::optional<PendingDeletion>& deletion) {
    if (pendingDeletion_ == deletion) return;
    pendingDeletion_ = deletion;
    emit pendingDeletionChanged();
}

// ---- the minute clock ---------------------------------------------------------------------

void AppModel::startClock() {
    // Timers stop while the machine sleeps, and a set clock moves every
    // minute boundary: aim again at once, with the time as it is now.
    connect(&services_.scheduler, &Scheduler::wallClockChanged, this, [this] {
        // The time is set before arming, so that listeners see the corrected time at once and not
        // only at the next tick.
        setNow(currentTime());
        armClock();
    });
    // New or moved events bring their own countdown moments.
    connect(&store_->feed(), &EventFeed::eventsByDayChanged, this, &AppModel::armClock);
    armClock();
}

void AppModel::armClock() {
    // Arming also happens when events or the system clock change, with a tick still pending.
    // Cancelling that one keeps a single chain of ticks; otherwise each event change would add
    // another.
    if (clockToken_) services_.scheduler.cancel(clockToken_);
    const QDateTime when = nextClockTick(store_->feed().eventsByDay(), currentTime(), calendar());
    QPointer<AppModel> self(this);
    clockToken_ = services_.scheduler.at(when, [self] {
        if (self) self->clockFired();
    });
}

void AppModel::clockFired() {
    // This token is spent. Zero means no pending tick, so arming again does not try to cancel a
    // callback that has already run.
    clockToken_ = 0;
    setNow(currentTime());
    armClock();
}

// ---- screens ------------------------------------------------------------------------------

void AppModel::backToAgenda() {
    // Does nothing if the agenda is already shown, but the focus request below is still sent.
    setRoute(Route::agenda());
    // In a later turn, so that the agenda screen and its field exist first.
    QPointer<AppModel> self(this);
    services_.scheduler.after(0ms, [self] {
        if (self) self->requestFocus();
    });
}

void AppModel::closeEditor() {
    switch (route_.kind()) {
    case Route::Kind::agenda:
        return;
    case Route::Kind::detail:
    case Route::Kind::editReminder:
        backToAgenda();
        return;
    case Route::Kind::editEvent: {
        // A reference into the current route, valid only until the route is replaced; nothing may
        // read it after the calls below.
        const EventEditSession& session = *route_.eventEditor();
        // An editor opened from the detail view returns there, and closing again from the detail
        // leads to the agenda: two steps back instead of one.
        if (session.opensDetails)
            setRoute(Route::detail(session.event));
        else
            backToAgenda();
        return;
    }
    }
}

void AppModel::show(const AgendaEvent& event, bool asDetail) {
    // Highlighted before the route changes, so the row is already marked when the screen appears.
    // Without detail this also requests focus for the agenda.
    setHighlightedEventID(event.id());
    if (asDetail)
        setRoute(Route::detail(event));
    else
        backToAgenda();
}

}  // namespace quillet
