/*
 * Backs the settings view by reading and writing values held elsewhere, mostly in Defaults.
 * Getters look the value up on each call and replace an unknown or missing one with a default,
 * while setters check their input and write it on. The setters emit nothing themselves: change
 * signals come back from Defaults, the shortcut registry or the reminder store and are turned into
 * the page's own signals, so a change made outside the page takes the same path.
 */
#include "app/SettingsPage.h"

#include <QKeySequence>

#include "app/tray/MenuBarStyle.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "kit/Feedback.h"
#include "platform/app/AppInfo.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"

namespace quillet {
namespace {

const QString kMenuBarStyleKey = QString(prefs::menuBarStyle);
const QString kShowRemindersKey = QString(prefs::showReminders);

QString shortcutText(const std::optional<QKeySequence>& keys) {
    // A missing shortcut and an empty key sequence both give "None", so a row never has blank
    // text.
    if (!keys || keys->isEmpty()) return QStringLiteral("None");
    return keys->toString(QKeySequence::NativeText);
}

}  // namespace

SettingsPage::SettingsPage(Defaults& defaults, GlobalShortcuts* shortcuts, ReminderStore* reminders,
                           QObject* parent)
    : QObject(parent), defaults_(defaults), shortcuts_(shortcuts), reminders_(reminders) {
    // Defaults must outlive the page, as must a non-null shortcuts object, since both are held
    // without tracking. The reminder store is held by a QPointer, which turns null when the store
    // is destroyed.
    connect(&defaults_, &Defaults::changed, this, &SettingsPage::preferenceChanged);
    if (shortcuts_) connect(shortcuts_, &GlobalShortcuts::shortcutChanged, this, &SettingsPage::shortcutsChanged);
    if (reminders_) connect(reminders_, &ReminderStore::isEnabledChanged, this, &SettingsPage::switchesChanged);
}

QString SettingsPage::tab() const {
    const QString stored = defaults_.stringValue(QString::fromLatin1(kTabKey)).value_or(QString());
    return stored == QLatin1String(kAboutTab) ? stored : QString::fromLatin1(kGeneralTab);
}

void SettingsPage::setTab(const QString& tab) {
    if (tab != QLatin1String(kGeneralTab) && tab != QLatin1String(kAboutTab)) return;
    // With nothing stored, tab() already answers "general", so comparing values alone would skip
    // writing an explicit "general". The second test lets that first choice be stored.
    if (tab == this->tab() && defaults_.hasStoredValue(QString::fromLatin1(kTabKey))) return;
    defaults_.setValue(QString::fromLatin1(kTabKey), tab);
}

QString SettingsPage::menuBarStyle() const {
    return rawValue(menuBarStyleOrDefault(defaults_.stringValue(kMenuBarStyleKey)));
}

void SettingsPage::setMenuBarStyle(const QString& style) {
    // Picking the style already in effect writes nothing, even when it is in effect only as the
    // default.
    if (!menuBarStyleFromRawValue(style) || style == menuBarStyle()) return;
    defaults_.setValue(kMenuBarStyleKey, style);
}

const QStringList& SettingsPage::switchKeys() {
    static const QStringList keys{QString(prefs::showsMeetingAlerts), QString(prefs::openMeetingsInApps),
                                  QString(prefs::showReminders), QString(prefs::highlightsSelectedWeek),
                                  Feedback::soundsKey()};
    return keys;
}

QVariantMap SettingsPage::switches() const {
    QVariantMap values;
    // Every key offered here is on when nothing is stored.
    for (const QString& key : switchKeys()) values.insert(key, defaults_.boolValue(key).value_or(true));
    // Replaces the value the loop has just read from the preferences, so this must come after the
    // loop.
    if (reminders_) values.insert(kShowRemindersKey, reminders_->isEnabled());
    return values;
}

bool SettingsPage::setSwitch(const QString& key, bool on) {
    if (!switchKeys().contains(key)) return false;
    // If the store has been destroyed, this falls through to the plain preference, as switches()
    // does.
    if (key == kShowRemindersKey && reminders_) reminders_->setEnabled(on);
    else defaults_.setValue(key, on);
    return true;
}

QVariantList SettingsPage::shortcuts() const {
    QVariantList rows;
    const auto row = [this](const QString& title, const ShortcutName& name) {
        const std::optional<QKeySequence> keys =
            shortcuts_ ? shortcuts_->shortcut(name.name) : std::optional<QKeySequence>();
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("keys"), shortcutText(keys)}};
    };
    rows << row(QStringLiteral("Show or hide the panel"), ShortcutName::togglePanel());
    rows << row(QStringLiteral("Join the current meeting"), ShortcutName::joinMeeting());
    return rows;
}

QString SettingsPage::appName() const { return AppInfo::displayName(); }

QString SettingsPage::versionText() const {
    return QStringLiteral("Version %1 (%2)").arg(AppInfo::shortVersion(), AppInfo::buildVersion());
}

QString SettingsPage::rightsNotice() const { return AppInfo::rightsNotice(); }

void SettingsPage::preferenceChanged(const QString& key) {
    // Keys the page doesn't show are ignored. A switch key announces the whole map, as switches
    // has one signal for all its entries.
    if (key == QLatin1String(kTabKey)) emit tabChanged();
    else if (key == kMenuBarStyleKey) emit menuBarStyleChanged();
    else if (switchKeys().contains(key)) emit switchesChanged();
}

}  // namespace quillet
