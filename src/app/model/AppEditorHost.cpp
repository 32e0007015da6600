#include "app/model/AppEditorHost.h"

#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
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
    followRoute();
}

AppEditorHost::~AppEditorHost() = default;

void AppEditorHost::followRoute() {
    followDetailRoute();
    const ReminderEditSession* session = model_.route().reminderEditor();
    if (reminder_ && (!session || !(reminder_->session() == *session))) {
        // Its screen still shows it while it slides out: it stays, deaf to
        // the host, until the next one ends.
        ReminderEditor* ended = reminder_;
        reminder_ = nullptr;
        ended->disconnect(this);
        disconnect(this, nullptr, ended, nullptr);
        if (retired_) retired_->deleteLater();
        retired_ = ended;
        emit reminderEditorChanged();
    }
    if (session && !reminder_) {
        editorLog().notice("Opening reminder editor");
        reminder_ = new ReminderEditor(*this, *session, this);
        connect(reminder_, &EditorModel::stateChanged, this, &AppEditorHost::syncUnsavedEdits);
        emit reminderEditorChanged();
    }
    syncUnsavedEdits();
}

void AppEditorHost::followDetailRoute() {
    const AgendaEvent* event = model_.route().detailEvent();
    if (detail_ && (!event || !(detail_->event() == *event))) {
        // Its screen fades out showing it; the next one ends it.
        EventDetailModel* ended = detail_;
        detail_ = nullptr;
        disconnect(this, nullptr, ended, nullptr);
        if (retiredDetail_) retiredDetail_->deleteLater();
        retiredDetail_ = ended;
        emit eventDetailChanged();
    }
    if (event && !detail_) {
        editorLog().notice("Opening event detail");
        detail_ = new EventDetailModel(*this, *event, this);
        emit eventDetailChanged();
    }
}

void AppEditorHost::syncUnsavedEdits() {
    // Only the editor of the route in force speaks for it; the event editor
    // has no model here yet, so its route counts as unchanged.
    const bool changed = model_.route().isEditor() && reminder_ && reminder_->hasChanges();
    model_.setHasUnsavedEdits(changed);
}

ReminderStore& AppEditorHost::reminderStore() const { return model_.store().reminders(); }

QDateTime AppEditorHost::now() const { return model_.now(); }

QDateTime AppEditorHost::clockNow() const { return model_.scheduler().clock().now(); }

format::CalendarContext AppEditorHost::calendar() const { return model_.calendar(); }

int AppEditorHost::titleFocusRequest() const { return model_.titleFocusRequest(); }

int AppEditorHost::editorFocusRequest() const { return model_.editorFocusRequest(); }

void AppEditorHost::setHighlightedID(const std::optional<QString>& id) { model_.setHighlightedEventID(id); }

void AppEditorHost::backToAgenda() { model_.backToAgenda(); }

void AppEditorHost::closeEditor() { model_.closeEditor(); }

void AppEditorHost::dismissPanel() {
    if (model_.dismissPanel()) model_.dismissPanel()();
}

void AppEditorHost::soundAlert() { model_.soundAlert(); }

bool AppEditorHost::hasCalendarApplication() const { return ReminderStore::hasRemindersApp(); }

void AppEditorHost::showInReminders(const QString& reminderID) { ReminderStore::showInReminders(reminderID); }

Scheduler& AppEditorHost::scheduler() const { return model_.scheduler(); }

void AppEditorHost::editEvent(const AgendaEvent& event, bool opensDetails) { model_.edit(event, opensDetails); }

void AppEditorHost::showInCalendar(const AgendaEvent& event) { CalendarStore::showInCalendar(event); }

void AppEditorHost::markMeetingHandled(const AgendaEvent& event) { model_.markMeetingHandled(event); }

void AppEditorHost::openMeetingLink(const MeetingLink& link) { model_.openMeetingLink(link); }

void AppEditorHost::openInMaps(const QString& place) { model_.openInMaps(place, std::nullopt, std::nullopt); }

}  // namespace quillet
