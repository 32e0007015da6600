#pragma once

// What the settings window shows and changes: the tab it is on (kept under
// "settingsTab", which the About command sets to "about"), the menu-bar
// style, a few on/off preferences, the global shortcuts in effect and the
// program's name, version and rights notice.
//
// "Show reminders" belongs to the reminder store, which keeps the switch
// and reads the preference only when it is made: with a store, the page
// reads and changes the switch through it, so the agenda follows at once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class Defaults;
class GlobalShortcuts;
class ReminderStore;

class SettingsPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its page.")
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString menuBarStyle READ menuBarStyle WRITE setMenuBarStyle NOTIFY menuBarStyleChanged)
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY switchesChanged)
    Q_PROPERTY(QVariantList shortcuts READ shortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString rightsNotice READ rightsNotice CONSTANT)
public:
    static constexpr const char* kTabKey = "settingsTab";
    static constexpr const char* kGeneralTab = "general";
    static constexpr const char* kAboutTab = "about";

    // `shortcuts` may be null (no global hot keys): the list says "None".
    // `reminders` may be null (a page without a calendar store): then
    // "showReminders" is a preference like the others.
    SettingsPage(Defaults& defaults, GlobalShortcuts* shortcuts, ReminderStore* reminders = nullptr,
                 QObject* parent = nullptr);

    // "general" or "about"; anything else stored reads as "general".
    QString tab() const;
    void setTab(const QString& tab);

    // "date" or "nextEvent"; a foreign stored value reads as "date".
    QString menuBarStyle() const;
    void setMenuBarStyle(const QString& style);

    // The on/off preferences the page offers, by key, with their values.
    static const QStringList& switchKeys();
    QVariantMap switches() const;
    // Stores `on` under `key` when it is one of switchKeys() ("showReminders"
    // through the reminder store's switch, which writes it and reloads);
    // otherwise does nothing and answers false.
    Q_INVOKABLE bool setSwitch(const QString& key, bool on);

    // {title, keys} for each global shortcut; keys "None" when it has none.
    QVariantList shortcuts() const;

    QString appName() const;
    QString versionText() const;  // "Version 0.1.0 (1)"
    QString rightsNotice() const;

signals:
    void tabChanged();
    void menuBarStyleChanged();
    void switchesChanged();
    void shortcutsChanged();

private:
    void preferenceChanged(const QString& key);

    Defaults& defaults_;
    GlobalShortcuts* shortcuts_;
    QPointer<ReminderStore> reminders_;
};

}  // namespace quillet
