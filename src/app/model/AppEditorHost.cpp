/*
 * Turns route changes of the app model into editor and detail models, and passes the editors'
 * requests back to the app model. On a route change it first ends the models whose session or
 * event no longer matches, then makes those the new route needs, then reports whether unsaved
 * edits exist. An ended model is not deleted at once but parked in a single slot, and the next one
 * to end pushes it out. The remaining overrides forward to the app model, its stores or its
 * scheduler.
 */
#include "app/model/AppEditorHost.h"

#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "editing/EventSaveOperation.h"
#include "platform/defaults/Defaults.h"
#include "calendar/ReminderStore.h"
#include "calendar/MeetingLink.h"
#include "platform/app/Clock.h"
#include "platform/log/Log.h"

namespace quillet {

namespace {

const log::Logger& editorLog() {
    static const log::Logger logger(log::kAppSubsystem, "Editing");
    return logger;
}

}  // namespace

AppEditorHost::AppEditorHost(AppModel& model, QObject* parent) : EditorHost(parent), model_(model) {
    connect(&model_, &AppModel::routeChanged, this, &AppEditorHost::followRoute);
    connect(&model_, &AppModel::nowChanged, this, &EditorHost::nowChanged);
    connect(&model_, &AppModel::titleFocusRequestChanged, this, &EditorHost::titleFocusRequestChanged);
    connect(&model_, &AppModel::editorFocusRequestChanged, this, &EditorHost::editorFocusRequestChanged);
    // Adopts the route already in force, for which no change signal will come. It calls back into
    // the model, so the model must have its save operation and store by now.
    followRoute();
}

AppEditorHost::~AppEditorHost() = default;

void AppEditorHost::followRoute() {
    followDetailRoute();
    const ReminderEditSession* reminderSession = model_.route().reminderEditor();
    // Compared by session, not by route: a change that carries an equal session keeps the editor
    // and its working copy. Going from session A to a different session B ends A here and makes B
    // below in the same pass, so listeners see null in between.
    if (reminder_ && (!reminderSession || !(reminder_->session() == *reminderSession))) {
        ReminderEditor* ended = reminder_;
        reminder_ = nullptr;
        retire(ended);
        emit reminderEditorChanged();
    }
    const EventEditSession* eventSession = model_.route().eventEditor();
    if (event_ && (!eventSession || !(event_->session() == *eventSession))) {
        // Cleared before the signal, so that a listener reading the property gets null and not the
        // ended editor.
        EventEditor* ended = event_;
        event_ = nullptr;
        retire(ended);
        emit eventEditorChanged();
    }
    if (reminderSession && !reminder_) {
        editorLog().notice("Opening reminder editor");
        reminder_ = new ReminderEditor(*this, *reminderSession, this);
        connect(reminder_, &EditorModel::stateChanged, this, &AppEditorHost::syncUnsavedEdits);
        emit reminderEditorChanged();
    }
    if (eventSession && !event_) {
        editorLog().notice("Opening event editor");
        event_ = new EventEditor(*this, *eventSession, this);
        connect(event_, &EditorModel::stateChanged, this, &AppEditorHost::syncUnsavedEdits);
        emit eventEditorChanged();
    }
    // Needed even when nothing was made: an ended editor is already disconnected and can no longer
    // withdraw its unsaved edits itself.
    syncUnsavedEdits();
}

void AppEditorHost::retire(EditorModel* ended) {
    // Its screen still shows it while it slides out: it stays, deaf to the
    // host, until the next one ends.
    ended->disconnect(this);
    // Cuts the other direction too: the host's signals, such as a new minute or a focus request,
    // no longer reach the ended editor. The save operation is a separate sender and is cut off
    // below.
    disconnect(this, nullptr, ended, nullptr);
    disconnect(&model_.eventSave(), nullptr, ended, nullptr);
    // With A parked, ending B schedules A for deletion and parks B. Deletion waits for the event
    // loop, so a call still running inside A can finish.
    if (retired_) retired_->deleteLater();
    retired_ = ended;
}

void AppEditorHost::followDetailRoute() {
    const AgendaEvent* event = model_.route().detailEvent();
    if (detail_ && (!event || !(detail_->event() == *event))) {
        // Its screen fades out showing it; the next one ends it.
        EventDetailModel* ended = detail_;
        detail_ = nullptr;
        // Stops the host's signals only; the host itself connects to nothing on a detail model, so
        // nothing has to be undone the other way.
        disconnect(this, nullptr, ended, nullptr);
        if (retiredDetail_) retiredDetail_->deleteLater();
        retiredDetail_ = ended;
        emit eventDetailChanged();
    }
    // Reached with an empty pointer both on first opening and after a different event has just
    // ended the previous detail model.
    if (event && !detail_) {
        editorLog().notice("Opening event detail");
        detail_ = new EventDetailModel(*this, *event, this);
        emit eventDetailChanged();
    }
}

void AppEditorHost::syncUnsavedEdits() {
    // Only the editor of the route in force speaks for it.
    const bool changed = model_.route().isEditor() &&
                         ((reminder_ && reminder_->hasChanges()) || (event_ && event_->hasChanges()));
    // Runs on every state change of an editor; the model's setter ignores an equal value, so only
    // real transitions are announced.
    model_.setHasUnsavedEdits(changed);
}

ReminderStore& AppEditorHost::reminderStore() const { return model_.store().reminders(); }

CalendarStore& AppEditorHost::calendarStore() const { return model_.store(); }

EventSaveOperation& AppEditorHost::eventSave() const { return model_.eventSave(); }

std::optional<qint64> AppEditorHost::defaultDurationMinutes() const {
    return model_.defaults().intValue(prefs::defaultDurationMinutes);
}

QDateTime AppEditorHost::now() const { return model_.now(); }

// Reads the clock at this moment, while `now` gives the time of the model's last update. With that
// update at 10:00:00 and a call at 10:00:40, the two can differ by 40 seconds.
QDateTime AppEditorHost::clockNow() const { return model_.scheduler().clock().now(); }

format::CalendarContext AppEditorHost::calendar() const { return model_.calendar(); }

int AppEditorHost::titleFocusRequest() const { return model_.titleFocusRequest(); }

int AppEditorHost::editorFocusRequest() const { return model_.editorFocusRequest(); }

void AppEditorHost::setHighlightedID(const std::optional<QString>& id) { model_.setHighlightedEventID(id); }

void AppEditorHost::backToAgenda() { model_.backToAgenda(); }

void AppEditorHost::closeEditor() { model_.closeEditor(); }

void AppEditorHost::dismissPanel() {
    // The first call fetches the closure and the second pair of parentheses runs it. Calling an
    // empty std::function would throw, hence the test.
    if (model_.dismissPanel()) model_.dismissPanel()();
}

void AppEditorHost::soundAlert() { model_.soundAlert(); }

bool AppEditorHost::hasCalendarApplication() const { return ReminderStore::hasRemindersApp(); }

void AppEditorHost::showInReminders(const QString& reminderID) { ReminderStore::showInReminders(reminderID); }

void AppEditorHost::showInCalendar(const AgendaEvent& event) { CalendarStore::showInCalendar(event); }

void AppEditorHost::show(const AgendaEvent& event, bool asDetail) { model_.show(event, asDetail); }

void AppEditorHost::openInMaps(const QString& place, std::optional<double> latitude,
                               std::optional<double> longitude) {
    model_.openInMaps(place, latitude, longitude);
}

Scheduler& AppEditorHost::scheduler() const { return model_.scheduler(); }

void AppEditorHost::editEvent(const AgendaEvent& event, bool opensDetails) { model_.edit(event, opensDetails); }

void AppEditorHost::markMeetingHandled(const AgendaEvent& event) { model_.markMeetingHandled(event); }

void AppEditorHost::openMeetingLink(const MeetingLink& link) { model_.openMeetingLink(link); }

}  // namespace quillet
