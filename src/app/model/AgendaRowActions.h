#pragma once

// What the agenda's rows do, by row identifier, for the list view: a click,
// the accessibility default action, the completion circle, the join button,
// the overdue group's header, drags and the context menus with their
// entries. Every action reaches the app model (or the stores and the
// clipboard) as the rows' own actions would; an identifier that no row of
// the agenda carries any more does nothing.
//
//   AgendaListView { actions: AgendaRowActions { appModel: screen.appModel } }
//
// A menu is a list of entries, each a map:
//   { kind: "item", action: "editEvent", title: "Edit Event", enabled, destructive }
//   { kind: "divider" }
//   { kind: "submenu", action: "moveToCalendar", title: "Move to Calendar", enabled,
//     sections: [ { title: <account>, choices: [ { id, title, color, checked } ] } ] }
// `trigger(rowID, action, argument)` runs an entry (the submenu's with the
// chosen calendar's id as argument).

#include "agenda/RowMenu.h"
#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace quillet {

class AppModel;

class AgendaRowActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppModel the actions run on.
    Q_PROPERTY(QObject* appModel READ appModelObject WRITE setAppModelObject NOTIFY appModelChanged)
    // The highlighted row's identifier, empty when none is.
    Q_PROPERTY(QString highlightedID READ highlightedID NOTIFY highlightedIDChanged)
    // The day of the highlighted row (AppModel::highlightedRowDay), invalid
    // when no row is highlighted: of an event over several days only the
    // row on this day is drawn highlighted.
    Q_PROPERTY(QDateTime highlightedDay READ highlightedDay NOTIFY highlightedDayChanged)
    // The reminders drawn completed while they linger (the reminder store's
    // set), sorted.
    Q_PROPERTY(QStringList completedIDs READ completedIDs NOTIFY completedIDsChanged)

public:
    // Writes the clipboard: a text and, for a meeting link, the link itself.
    using Copier = std::function<void(const QString& text, const std::optional<QUrl>& url)>;
    // Opens an item in the calendar or reminders application.
    using EventShower = std::function<void(const AgendaEvent&)>;
    using ReminderShower = std::function<void(const QString& reminderID)>;

    explicit AgendaRowActions(QObject* parent = nullptr);
    ~AgendaRowActions() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QObject* appModelObject() const;
    void setAppModelObject(QObject* model);
    QString highlightedID() const;
    QDateTime highlightedDay() const { return highlightedDay_; }
    QStringList completedIDs() const;

    // Defaults: the desktop clipboard, and the applications that handle
    // calendar data.
    void setCopier(Copier copier) { copier_ = std::move(copier); }
    void setShowers(EventShower event, ReminderShower reminder);

    // A click on a row: an event opens (editor or detail), a reminder opens
    // in its editor without the title focused.
    Q_INVOKABLE void tap(const QString& rowID);
    // The accessibility default action: an event opens; a reminder's
    // completion toggles.
    Q_INVOKABLE void open(const QString& rowID);
    // The editor with its title focused ("Edit Event", "Edit Reminder").
    Q_INVOKABLE void edit(const QString& rowID);
    // Asks whether to delete the row's item.
    Q_INVOKABLE void requestDeletion(const QString& rowID);
    Q_INVOKABLE void duplicate(const QString& rowID);
    Q_INVOKABLE void moveToCalendar(const QString& rowID, const QString& calendarID);
    // Completes the reminder, or un-completes it while it lingers, by the
    // store's state at this moment.
    Q_INVOKABLE void toggleCompletion(const QString& rowID);
    // Marks the reminder completed or not.
    Q_INVOKABLE void setCompleted(const QString& rowID, bool completed);
    Q_INVOKABLE void toggleOverdueReminders();
    // Marks the meeting handled, closes the panel and opens its link.
    Q_INVOKABLE void join(const QString& rowID);
    Q_INVOKABLE void showInApp(const QString& rowID);
    Q_INVOKABLE void copyDetails(const QString& rowID);
    Q_INVOKABLE void copyMeetingLink(const QString& rowID);
    Q_INVOKABLE void highlight(const QString& rowID);
    // The text a drag out of the row carries: the same text as the copy.
    Q_INVOKABLE QString dragText(const QString& rowID) const;

    // The row's context menu, as described above; empty for a row without
    // one (the overdue group, the now line, an unknown identifier).
    Q_INVOKABLE QVariantList menuEntries(const QString& rowID) const;
    Q_INVOKABLE void trigger(const QString& rowID, const QString& action, const QString& argument = QString());

    // The event or reminder that the agenda shows under `rowID`.
    std::optional<AgendaEvent> event(const QString& rowID) const;
    std::optional<AgendaReminder> reminder(const QString& rowID) const;

    // The name of an entry's action in the menu maps ("editEvent").
    static QString actionName(RowMenuAction action);

signals:
    void appModelChanged();
    void highlightedIDChanged();
    void highlightedDayChanged();
    void completedIDsChanged();

private:
    void dismissPanel() const;
    void attach();
    void updateHighlightedDay();

    QPointer<AppModel> model_;
    QList<QMetaObject::Connection> connections_;
    Copier copier_;
    EventShower showEvent_;
    ReminderShower showReminder_;
    QDateTime highlightedDay_;
};

}  // namespace quillet
