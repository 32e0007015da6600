#pragma once

// What the Reminders tab shows and changes, over the reminder store.
//
// Before the first request: "Show reminders" with what it is for and "Allow
// Access", which asks for access (creating the store when there is none)
// and reloads. Once refused: "Reminders access is off" with where to turn it
// back on and "Open Privacy Settings". With access: the "Show reminders"
// switch, the picker of the list new reminders go to ("defaultReminderListID",
// CalendarPicker), then one section per account with a switch per list,
// disabled while reminders are off (the switch and the picker never are).
//
// "Show reminders" is the reminder store's own switch (ReminderStore::
// setEnabled writes "showReminders" and reloads, so the agenda follows at
// once). A list's switch changes the store's hidden lists, which it writes
// under "hiddenReminderListIDs" and reloads. Everything follows the store's
// signals, as the Calendars tab does.

#include "app/panel/AccessPrompt.h"
#include "calendar/CalendarAccess.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace quillet {

class CalendarGroupModel;
class CalendarPicker;
class CalendarStore;
class Defaults;
class ReminderStore;

class RemindersSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings model makes the panes' models.")
    Q_PROPERTY(QString access READ access NOTIFY accessChanged)
    Q_PROPERTY(QString accessTitle READ accessTitle NOTIFY accessChanged)
    Q_PROPERTY(QString accessDetail READ accessDetail NOTIFY accessChanged)
    Q_PROPERTY(QString accessButton READ accessButton NOTIFY accessChanged)
    Q_PROPERTY(bool showsReminders READ showsReminders WRITE setShowsReminders NOTIFY showsRemindersChanged)
    Q_PROPERTY(quillet::CalendarPicker* defaultList READ defaultList CONSTANT)
    Q_PROPERTY(quillet::CalendarGroupModel* groups READ groups CONSTANT)
public:
    using OpenFolder = std::function<void(const QString& folder)>;

    // `store` is the calendar store that owns the reminder store (none: the
    // pane shows the first access state and no lists).
    RemindersSettings(CalendarStore* store, Defaults& defaults, OpenFolder openFolder, QObject* parent = nullptr);

    QString access() const;
    // The row shown without access: its title, its secondary line and its
    // button; empty with access.
    QString accessTitle() const;
    QString accessDetail() const;
    QString accessButton() const;
    // Those texts and the button's action for an access state: "Show
    // reminders", "See reminders that are due alongside your events, and add
    // them by typing.", "Allow Access" before the first request; "Reminders
    // access is off", "Turn on Quillet in Privacy & Security > Reminders.",
    // "Open Privacy Settings" once refused; nothing with access.
    static AccessPromptContent accessContent(CalendarAccess access);

    bool showsReminders() const;
    void setShowsReminders(bool shown);
    CalendarPicker* defaultList() const { return defaultList_; }
    CalendarGroupModel* groups() const { return groups_; }

    // The access row's button: asks for access before the first request;
    // once refused, opens the folder that stands for the privacy settings.
    Q_INVOKABLE void accessAction();
    // Shows or hides the list's reminders; the store writes the hidden lists
    // and reloads on every call.
    Q_INVOKABLE void setListShown(const QString& listID, bool shown);

signals:
    void accessChanged();
    void showsRemindersChanged();

private:
    ReminderStore* reminders() const;
    CalendarAccess currentAccess() const;
    void refreshLists();
    void refreshGroups();

    QPointer<CalendarStore> store_;
    OpenFolder openFolder_;
    CalendarPicker* defaultList_;
    CalendarGroupModel* groups_;
};

}  // namespace quillet
