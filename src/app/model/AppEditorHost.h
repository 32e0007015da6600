#pragma once

// The app model as the editors' host, and the keeper of the open editor
// and of the detail view's model.
// When the route becomes an editor route with a new session it makes that
// editor's model, and keeps it while the route stands: across the panel's
// closing and opening and the store's reloads, so the working copy lives
// here, not in a view. A route that leaves the editors ends it.
//
// It also keeps the app model's `hasUnsavedEdits`: the editor's
// `hasChanges` while the route is an editor route, false once the route
// leaves the editors.
//
// The detail route's EventDetailModel is made the same way, for the event
// the route carries, and kept while that route stands.
//
//   ReminderEditView { editor: appModel.editorHost.reminderEditor }
//   EventEditView { editor: appModel.editorHost.eventEditor }
//   EventDetailView { detail: appModel.editorHost.eventDetail }
//
// The app model owns the one host. Main thread only.

#include "editing/EditorHost.h"
#include "editing/EventEditor.h"
#include "editing/EventDetailModel.h"
#include "editing/ReminderEditor.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class AppModel;

class AppEditorHost : public EditorHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model makes its one editor host.")
    // The ReminderEditor of the reminder route, or null.
    Q_PROPERTY(QObject* reminderEditor READ reminderEditorObject NOTIFY reminderEditorChanged)
    // The EventEditor of the event editor route, or null.
    Q_PROPERTY(QObject* eventEditor READ eventEditorObject NOTIFY eventEditorChanged)
    // The EventDetailModel of the detail route, or null.
    Q_PROPERTY(QObject* eventDetail READ eventDetailObject NOTIFY eventDetailChanged)

public:
    explicit AppEditorHost(AppModel& model, QObject* parent = nullptr);
    ~AppEditorHost() override;

    ReminderEditor* reminderEditor() const { return reminder_; }
    QObject* reminderEditorObject() const { return reminder_; }
    EventEditor* eventEditor() const { return event_; }
    QObject* eventEditorObject() const { return event_; }
    EventDetailModel* eventDetail() const { return detail_; }
    QObject* eventDetailObject() const { return detail_; }

    // ---- EditorHost ----
    ReminderStore& reminderStore() const override;
    CalendarStore& calendarStore() const override;
    EventSaveOperation& eventSave() const override;
    std::optional<qint64> defaultDurationMinutes() const override;
    QDateTime now() const override;
    QDateTime clockNow() const override;
    format::CalendarContext calendar() const override;
    int titleFocusRequest() const override;
    int editorFocusRequest() const override;
    void setHighlightedID(const std::optional<QString>& id) override;
    void backToAgenda() override;
    void closeEditor() override;
    void dismissPanel() override;
    void soundAlert() override;
    bool hasCalendarApplication() const override;
    void showInReminders(const QString& reminderID) override;
    void showInCalendar(const AgendaEvent& event) override;
    void show(const AgendaEvent& event, bool asDetail) override;
    void openInMaps(const QString& place, std::optional<double> latitude, std::optional<double> longitude) override;
    Scheduler& scheduler() const override;
    void editEvent(const AgendaEvent& event, bool opensDetails) override;
    void markMeetingHandled(const AgendaEvent& event) override;
    void openMeetingLink(const MeetingLink& link) override;

signals:
    void reminderEditorChanged();
    void eventEditorChanged();
    void eventDetailChanged();

private:
    void followRoute();
    void followDetailRoute();
    void syncUnsavedEdits();
    // Sets the editor aside for its screen's way out.
    void retire(EditorModel* ended);

    AppModel& model_;
    QPointer<ReminderEditor> reminder_;
    QPointer<EventEditor> event_;
    // The editor whose route just ended, kept (without its host's
    // requests) while its screen slides out; ended by the next.
    QPointer<EditorModel> retired_;
    // The same for the detail view's model.
    QPointer<EventDetailModel> detail_;
    QPointer<EventDetailModel> retiredDetail_;
};

}  // namespace quillet
