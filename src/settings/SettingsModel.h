#pragma once

// What the settings window shows and changes: the tab it is on (kept under
// "settingsTab"; the About command stores "about" there), the tabs its
// sidebar lists, whether it is drawn dark (the desktop's appearance), and
// what the General tab offers: what the tray item shows, how long the panel
// keeps its state, the on/off preferences and the global shortcuts that its
// recorders change; and, for the Appearance tab, its own settings
// (AppearanceSettings).
//
// The pickers' values are read as the preferences hold them: a value of
// another type than the key's reads as the default, and a whole number that
// is no choice reads as itself (the picker shows no choice) and stays
// stored. Only a user's choice writes.
//
// "Show reminders" belongs to the reminder store, which keeps the switch
// and reads the preference only when it is made: with a store, the model
// reads and changes the switch through it, so the agenda follows at once.
//
// The Calendars, Reminders and New Events tabs have models of their own
// (CalendarsSettings, RemindersSettings, NewEventsSettings), made with this
// one over the same stores, language model and folder opener.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "settings/AppearanceSettings.h"

namespace quillet {

class Appearance;
class CalendarStore;
class CalendarsSettings;
class NewEventsSettings;
class RemindersSettings;
class Clock;
class Defaults;
class GlobalShortcuts;
class ReminderStore;
namespace model {
class LanguageModel;
}

class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its model.")
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList sidebar READ sidebar CONSTANT)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(QString menuBarStyle READ menuBarStyle WRITE setMenuBarStyle NOTIFY menuBarStyleChanged)
    Q_PROPERTY(QVariantList menuBarStyles READ menuBarStyles CONSTANT)
    Q_PROPERTY(QString menuBarFooter READ menuBarFooter NOTIFY menuBarStyleChanged)
    Q_PROPERTY(qint64 keepsStateMinutes READ keepsStateMinutes WRITE setKeepsStateMinutes NOTIFY
                   keepsStateMinutesChanged)
    Q_PROPERTY(QVariantList keepStateChoices READ keepStateChoices CONSTANT)
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY switchesChanged)
    // The program's GlobalShortcuts, for the recorders (null: none).
    Q_PROPERTY(QObject* globalShortcuts READ globalShortcuts CONSTANT)
    // The Appearance tab's theme, mode and miniatures.
    Q_PROPERTY(AppearanceSettings* appearanceSettings READ appearanceSettings CONSTANT)
    // The store tabs' models.
    Q_PROPERTY(quillet::CalendarsSettings* calendarsPane READ calendarsPane CONSTANT)
    Q_PROPERTY(quillet::RemindersSettings* remindersPane READ remindersPane CONSTANT)
    Q_PROPERTY(quillet::NewEventsSettings* newEventsPane READ newEventsPane CONSTANT)
public:
    struct Services {
        Defaults& defaults;
        GlobalShortcuts* shortcuts = nullptr;  // none: the recorders have nothing to record
        ReminderStore* reminders = nullptr;    // none: "showReminders" is a preference like the others
        Appearance* appearance = nullptr;      // none: drawn light
        const Clock* clock = nullptr;          // none: the system's clock
        // What the store panes show and change; none: they show no calendars.
        CalendarStore* calendars = nullptr;
        // Whether the on-device model can read what is typed; none: it cannot.
        model::LanguageModel* languageModel = nullptr;
        // Opens a folder in the desktop's file manager ("Open Privacy
        // Settings"); none: the workspace's folder opener.
        std::function<void(const QString& folder)> openFolder;
    };

    explicit SettingsModel(Services services, QObject* parent = nullptr);
    ~SettingsModel() override;

    // The raw name of the tab shown (a stored name of no tab shows General).
    QString tab() const;
    // Stores a tab the window does not show yet; any other text is left
    // alone, and so is what is stored.
    void setTab(const QString& tab);

    // The groups of the tabs, as the settings split view takes them.
    QVariantList sidebar() const;

    bool darkMode() const;

    // "date" or "nextEvent"; a foreign stored value reads as "date".
    QString menuBarStyle() const;
    // Stores a style (also over a foreign value that reads as that style);
    // any other text is left alone.
    void setMenuBarStyle(const QString& style);
    // The choices of the menu-bar style: {value, title}, "Date" and "Date and
    // next event".
    static QVariantList menuBarStyles();
    // Under the menu-bar style: "Your next event appears two hours before it
    // starts." while it is "nextEvent", else "".
    QString menuBarFooter() const;
    // The day of the month the tray icon shows now (the menu-bar preview's).
    Q_INVOKABLE int statusIconDay() const;

    // The on/off preferences the General tab offers, by key, with their values.
    static const QStringList& switchKeys();
    QVariantMap switches() const;
    // Stores `on` under `key` when it is one of switchKeys() ("showReminders"
    // through the reminder store's switch, which writes it and reloads);
    // otherwise does nothing and answers false.
    Q_INVOKABLE bool setSwitch(const QString& key, bool on);

    QObject* globalShortcuts() const;
    AppearanceSettings* appearanceSettings() const { return appearanceSettings_.get(); }

    // The services the panes reach through the model.
    CalendarStore* calendars() const;
    model::LanguageModel* languageModel() const;
    void openFolder(const QString& folder) const;

    // The models of the Calendars, Reminders and New Events tabs, made with
    // the settings model over the services above.
    CalendarsSettings* calendarsPane() const { return calendarsPane_; }
    RemindersSettings* remindersPane() const { return remindersPane_; }
    NewEventsSettings* newEventsPane() const { return newEventsPane_; }

    // How long the panel keeps its state, "keepsStateMinutes": the stored
    // whole number, else 2.
    qint64 keepsStateMinutes() const;
    // Stores one of keepStateOptions(); anything else is left alone.
    void setKeepsStateMinutes(qint64 minutes);
    // The choices of how long the panel keeps its state, in minutes.
    static const QList<int>& keepStateOptions();
    // {value, title} for each of keepStateOptions(), titled by keepStateLabel.
    static QVariantList keepStateChoices();
    // "Immediately" for 0; otherwise the minutes as a short duration in
    // hours and minutes in the locale `localeId` (the user's when empty):
    // "1 min", "2 min", "15 min", "1 hr".
    Q_INVOKABLE static QString keepStateLabel(int minutes, const QString& localeId = {});

signals:
    void tabChanged();
    void darkModeChanged();
    void menuBarStyleChanged();
    void switchesChanged();
    void keepsStateMinutesChanged();

private:
    void preferenceChanged(const QString& key);

    Defaults& defaults_;
    QPointer<GlobalShortcuts> shortcuts_;
    QPointer<ReminderStore> reminders_;
    QPointer<Appearance> appearance_;
    const Clock& clock_;
    QPointer<CalendarStore> calendars_;
    QPointer<model::LanguageModel> languageModel_;
    std::function<void(const QString& folder)> openFolder_;
    std::unique_ptr<AppearanceSettings> appearanceSettings_;
    CalendarsSettings* calendarsPane_;
    RemindersSettings* remindersPane_;
    NewEventsSettings* newEventsPane_;
};

}  // namespace quillet
