#pragma once

// What the editors need of the app around them: the stores they save
// through and the one runner of event saves, the time, the highlight, the ways off the editor screen,
// the panel, the alert sound, the title-focus requests and the other
// applications. The app implements it over its app model (AppEditorHost);
// tests use a fake. Main thread only.

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace quillet {

class CalendarStore;
class EventSaveOperation;
class ReminderStore;
class Scheduler;
struct AgendaEvent;
struct MeetingLink;

class EditorHost : public QObject {
    Q_OBJECT
    // The app model's current time, renewed each minute and when the panel
    // opens: what "today" and "this year" mean on the editors' controls.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // Counts the requests for the shown editor's title field to take the
    // keyboard focus; only its changes matter.
    Q_PROPERTY(int titleFocusRequest READ titleFocusRequest NOTIFY titleFocusRequestChanged)
    // Counts the requests for the shown editor to take the keyboard back
    // (the panel opening on it); only its changes matter.
    Q_PROPERTY(int editorFocusRequest READ editorFocusRequest NOTIFY editorFocusRequestChanged)

public:
    using QObject::QObject;

    virtual ReminderStore& reminderStore() const = 0;
    virtual CalendarStore& calendarStore() const = 0;
    // The app's one runner of event saves; a change of route cancels it.
    virtual EventSaveOperation& eventSave() const = 0;
    // The preference "defaultDurationMinutes" as stored; none when unset.
    virtual std::optional<qint64> defaultDurationMinutes() const = 0;
    virtual QDateTime now() const = 0;
    // The clock's present moment, for texts relative to it.
    virtual QDateTime clockNow() const = 0;
    // The user's calendar.
    virtual format::CalendarContext calendar() const = 0;
    virtual int titleFocusRequest() const = 0;
    virtual int editorFocusRequest() const = 0;

    // The agenda item to highlight (none: no highlight).
    virtual void setHighlightedID(const std::optional<QString>& id) = 0;
    // To the agenda, whose quick-entry field then takes the keyboard.
    virtual void backToAgenda() = 0;
    // Leaves the editor without saving, to where it was opened from.
    virtual void closeEditor() = 0;
    virtual void dismissPanel() = 0;
    virtual void soundAlert() = 0;

    // Whether the desktop has an application for calendar data: the
    // Calendar and Reminders applications of the editors' show buttons.
    virtual bool hasCalendarApplication() const = 0;
    // Opens the reminder in that application.
    virtual void showInReminders(const QString& reminderID) = 0;

    // ---- the event screens ----
    // The program's scheduler, for the copy button's confirmation and the
    // announcements.
    virtual Scheduler& scheduler() const = 0;
    // Opens the event's editor; closing it returns to the detail when
    // `opensDetails`. An event that is gone sounds the alert instead.
    virtual void editEvent(const AgendaEvent& event, bool opensDetails) = 0;
    // Opens the calendar application (at the event where it can).
    virtual void showInCalendar(const AgendaEvent& event) = 0;
    // No meeting alert comes for the event any more.
    virtual void markMeetingHandled(const AgendaEvent& event) = 0;
    // Opens the meeting in its application or the browser.
    virtual void openMeetingLink(const MeetingLink& link) = 0;
    // Closes the panel and shows the place on a map, at the coordinates
    // when both are given.
    virtual void openInMaps(const QString& place, std::optional<double> latitude, std::optional<double> longitude) = 0;
    // Highlights the event, then shows its detail or returns to the agenda.
    virtual void show(const AgendaEvent& event, bool asDetail) = 0;

signals:
    void nowChanged();
    void titleFocusRequestChanged();
    void editorFocusRequestChanged();
};

}  // namespace quillet
