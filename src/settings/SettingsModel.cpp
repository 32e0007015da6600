#include "settings/SettingsModel.h"

#include <QCoreApplication>
#include <QKeySequence>

#include "app/tray/MenuBarStyle.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "kit/Feedback.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/DurationFormatter.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "settings/SettingsTab.h"

namespace quillet {
namespace {

const QString kMenuBarStyleKey = QString(prefs::menuBarStyle);
const QString kShowRemindersKey = QString(prefs::showReminders);
const QString kTabKey = QString::fromLatin1(kSettingsTabKey);

QString tr(const char* text) { return QCoreApplication::translate("SettingsModel", text); }

QString shortcutText(const std::optional<QKeySequence>& keys) {
    if (!keys || keys->isEmpty()) return tr("None");
    return keys->toString(QKeySequence::NativeText);
}

}  // namespace

SettingsModel::SettingsModel(Services services, QObject* parent)
    : QObject(parent),
      defaults_(services.defaults),
      shortcuts_(services.shortcuts),
      reminders_(services.reminders),
      appearance_(services.appearance) {
    connect(&defaults_, &Defaults::changed, this, &SettingsModel::preferenceChanged);
    if (shortcuts_) connect(shortcuts_, &GlobalShortcuts::shortcutChanged, this, &SettingsModel::shortcutsChanged);
    if (reminders_) connect(reminders_, &ReminderStore::isEnabledChanged, this, &SettingsModel::switchesChanged);
    if (appearance_) connect(appearance_, &Appearance::darkModeChanged, this, &SettingsModel::darkModeChanged);
}

QString SettingsModel::tab() const { return rawValue(shownSettingsTab(defaults_.stringValue(kTabKey))); }

void SettingsModel::setTab(const QString& tab) {
    const std::optional<SettingsTab> chosen = settingsTabFromRawValue(tab);
    if (!chosen || !hasPane(*chosen) || tab == this->tab()) return;
    defaults_.setValue(kTabKey, tab);
}

QVariantList SettingsModel::sidebar() const {
    QVariantList groups;
    for (const QList<SettingsTab>& group : listedSettingsTabGroups()) {
        QVariantList entries;
        for (const SettingsTab tab : group) entries << sidebarEntry(tab);
        groups.append(QVariant(entries));
    }
    return groups;
}

bool SettingsModel::darkMode() const { return appearance_ && appearance_->darkMode(); }

QString SettingsModel::menuBarStyle() const {
    return rawValue(menuBarStyleOrDefault(defaults_.stringValue(kMenuBarStyleKey)));
}

void SettingsModel::setMenuBarStyle(const QString& style) {
    if (!menuBarStyleFromRawValue(style) || style == menuBarStyle()) return;
    defaults_.setValue(kMenuBarStyleKey, style);
}

QVariantList SettingsModel::menuBarStyles() {
    return {QVariantMap{{QStringLiteral("value"), rawValue(MenuBarStyle::date)}, {QStringLiteral("title"), tr("Date")}},
            QVariantMap{{QStringLiteral("value"), rawValue(MenuBarStyle::nextEvent)},
                        {QStringLiteral("title"), tr("Date and next event")}}};
}

const QStringList& SettingsModel::switchKeys() {
    static const QStringList keys{QString(prefs::showsMeetingAlerts), QString(prefs::openMeetingsInApps),
                                  QString(prefs::showReminders), QString(prefs::highlightsSelectedWeek),
                                  Feedback::soundsKey()};
    return keys;
}

QVariantMap SettingsModel::switches() const {
    QVariantMap values;
    // Every key offered here is on when nothing is stored.
    for (const QString& key : switchKeys()) values.insert(key, defaults_.boolValue(key).value_or(true));
    if (reminders_) values.insert(kShowRemindersKey, reminders_->isEnabled());
    return values;
}

bool SettingsModel::setSwitch(const QString& key, bool on) {
    if (!switchKeys().contains(key)) return false;
    if (key == kShowRemindersKey && reminders_) reminders_->setEnabled(on);
    else defaults_.setValue(key, on);
    return true;
}

QVariantList SettingsModel::shortcuts() const {
    QVariantList rows;
    const auto row = [this](const QString& title, const ShortcutName& name) {
        const std::optional<QKeySequence> keys =
            shortcuts_ ? shortcuts_->shortcut(name.name) : std::optional<QKeySequence>();
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("keys"), shortcutText(keys)}};
    };
    rows << row(tr("Show or hide the panel"), ShortcutName::togglePanel());
    rows << row(tr("Join the current meeting"), ShortcutName::joinMeeting());
    return rows;
}

const QList<int>& SettingsModel::keepStateOptions() {
    static const QList<int> minutes{0, 1, 2, 5, 15, 60};
    return minutes;
}

QString SettingsModel::keepStateLabel(int minutes, const QString& localeId) {
    if (minutes == 0) return tr("Immediately");
    using format::Unit;
    const format::DurationFormatter formatter(format::DurationUnitsStyle::Short, Unit::Hour | Unit::Minute, 0,
                                              localeId);
    return formatter.format(double(minutes) * 60);
}

void SettingsModel::preferenceChanged(const QString& key) {
    if (key == kTabKey) emit tabChanged();
    else if (key == kMenuBarStyleKey) emit menuBarStyleChanged();
    else if (switchKeys().contains(key)) emit switchesChanged();
}

}  // namespace quillet
