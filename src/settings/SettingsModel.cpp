/*
 * Getters keep no copy of a preference: they read the defaults at each call, with a fallback for a
 * value that is absent or unknown. Setters check the value against the offered choices and write
 * it, but emit nothing themselves. The defaults' changed signal comes back through
 * preferenceChanged, which turns the key into the property's notify signal. The reminder switch
 * and the dark look come from their own services when these are present, and their signals are
 * passed on the same way.
 */
#include "settings/SettingsModel.h"

#include <algorithm>
#include <utility>

#include "app/tray/MenuBarStyle.h"
#include "app/tray/StatusIcon.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "kit/Feedback.h"
#include "platform/app/Clock.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/DurationFormatter.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/log/Log.h"
#include "platform/model/LanguageModel.h"
#include "platform/workspace/FolderOpener.h"
#include "settings/AppearanceSettings.h"
#include "settings/CalendarsSettings.h"
#include "settings/NewEventsSettings.h"
#include "settings/RemindersSettings.h"
#include "settings/SettingsTab.h"

namespace quillet {
namespace {

const QString kMenuBarStyleKey = QString(prefs::menuBarStyle);
const QString kShowRemindersKey = QString(prefs::showReminders);
const QString kKeepsStateKey = QString(prefs::keepsStateMinutes);
// Also one of keepStateOptions(), so the picker has a choice to show when nothing is stored.
constexpr qint64 kKeepsStateDefault = 2;
const QString kTabKey = QString::fromLatin1(kSettingsTabKey);

const log::Logger& settingsModelLog() {
    static const log::Logger logger(log::kAppSubsystem, "Settings");
    return logger;
}

// The model keeps the result as a reference, so a clock passed in must outlive it. The system
// clock is a function static for the same reason: a local one would leave the reference dangling.
const Clock& clockOrSystem(const Clock* clock) {
    static const SystemClock system;
    return clock ? *clock : system;
}

}  // namespace

// Members are built in the order the header declares them. The panes take defaults_, calendars_
// and languageModel_, so these must stay declared above them. The panes are children of the model
// and are deleted by QObject's destructor, after the model's own members are gone, so they must
// not call the openFolder lambda while being destroyed.
SettingsModel::SettingsModel(Services services, QObject* parent)
    : QObject(parent),
      defaults_(services.defaults),
      shortcuts_(services.shortcuts),
      reminders_(services.reminders),
      appearance_(services.appearance),
      clock_(clockOrSystem(services.clock)),
      calendars_(services.calendars),
      languageModel_(services.languageModel),
      openFolder_(std::move(services.openFolder)),
      appearanceSettings_(std::make_unique<AppearanceSettings>(defaults_, appearance_)),
      calendarsPane_(new CalendarsSettings(calendars_, [this](const QString& folder) { openFolder(folder); }, this)),
      remindersPane_(
          new RemindersSettings(calendars_, defaults_, [this](const QString& folder) { openFolder(folder); }, this)),
      newEventsPane_(new NewEventsSettings(calendars_, languageModel_, defaults_, this)) {
    connect(&defaults_, &Defaults::changed, this, &SettingsModel::preferenceChanged);
    // The optional services are held in QPointers, which turn null if a service is deleted first;
    // that is why each use tests them again.
    if (reminders_) connect(reminders_, &ReminderStore::isEnabledChanged, this, &SettingsModel::switchesChanged);
    if (appearance_) connect(appearance_, &Appearance::darkModeChanged, this, &SettingsModel::darkModeChanged);
}

SettingsModel::~SettingsModel() = default;

QString SettingsModel::tab() const { return rawValue(shownSettingsTab(defaults_.stringValue(kTabKey))); }

void SettingsModel::setTab(const QString& tab) {
    const std::optional<SettingsTab> chosen = settingsTabFromRawValue(tab);
    // Compared with the tab shown, not the one stored: with "foo" stored the window shows General,
    // so choosing "general" writes nothing and "foo" stays.
    if (!chosen || tab == this->tab()) return;
    defaults_.setValue(kTabKey, tab);
}

QVariantList SettingsModel::sidebar() const {
    QVariantList groups;
    for (const QList<SettingsTab>& group : settingsTabGroups()) {
        QVariantList entries;
        for (const SettingsTab tab : group) entries << sidebarEntry(tab);
        // The explicit QVariant nests the group. Appending the bare list would pick QList's list
        // overload and join all groups into one flat list.
        groups.append(QVariant(entries));
    }
    return groups;
}

CalendarStore* SettingsModel::calendars() const { return calendars_; }

model::LanguageModel* SettingsModel::languageModel() const { return languageModel_; }

void SettingsModel::openFolder(const QString& folder) const {
    if (openFolder_) {
        openFolder_(folder);
        return;
    }
    // A failure ends in the log; the caller gets no result.
    const workspace::OpenResult result = workspace::FolderOpener().open(folder);
    if (!workspace::succeeded(result)) {
        settingsModelLog().error("Could not open the folder %s: %s", folder, log::pub(workspace::describe(result)));
    }
}

bool SettingsModel::darkMode() const { return appearance_ && appearance_->darkMode(); }

QString SettingsModel::menuBarStyle() const {
    return rawValue(menuBarStyleOrDefault(defaults_.stringValue(kMenuBarStyleKey)));
}

void SettingsModel::setMenuBarStyle(const QString& style) {
    if (!menuBarStyleFromRawValue(style)) return;
    // Not compared with menuBarStyle(), unlike setTab: a stored "foo" reads as "date", and
    // choosing "date" must still replace it.
    defaults_.setValueUnlessStored(kMenuBarStyleKey, style);
}

QString SettingsModel::menuBarFooter() const {
    if (menuBarStyleOrDefault(defaults_.stringValue(kMenuBarStyleKey)) != MenuBarStyle::nextEvent) return {};
    return tr("Your next event appears two hours before it starts.");
}

// The quillet:: prefix is needed: inside the class the plain name finds this method, which hides
// the free function.
int SettingsModel::statusIconDay() const { return quillet::statusIconDay(clock_.now(), format::CalendarContext::current()); }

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
    // Replaces the value just read from the defaults: the store's switch is the one in force.
    if (reminders_) values.insert(kShowRemindersKey, reminders_->isEnabled());
    return values;
}

bool SettingsModel::setSwitch(const QString& key, bool on) {
    // Limits what a view can write to the keys offered. The answer true means that the key was
    // accepted, not that its value changed.
    if (!switchKeys().contains(key)) return false;
    // Writing just the preference would leave a living store on its old setting.
    if (key == kShowRemindersKey && reminders_) reminders_->setEnabled(on);
    else defaults_.setValue(key, on);
    return true;
}

QObject* SettingsModel::globalShortcuts() const { return shortcuts_.data(); }

qint64 SettingsModel::keepsStateMinutes() const {
    return defaults_.intValue(kKeepsStateKey).value_or(kKeepsStateDefault);
}

void SettingsModel::setKeepsStateMinutes(qint64 minutes) {
    // Both calls must return the same list, as they do through the static reference; iterators of
    // two copies could not be compared. 5 passes, 7 is dropped.
    if (std::ranges::find(keepStateOptions(), minutes) == keepStateOptions().end()) return;
    defaults_.setValueUnlessStored(kKeepsStateKey, minutes);
}

const QList<int>& SettingsModel::keepStateOptions() {
    static const QList<int> minutes{0, 1, 2, 5, 15, 60};
    return minutes;
}

QVariantList SettingsModel::keepStateChoices() {
    QVariantList choices;
    for (const int minutes : keepStateOptions()) {
        choices << QVariantMap{{QStringLiteral("value"), minutes}, {QStringLiteral("title"), keepStateLabel(minutes)}};
    }
    return choices;
}

// The formatter takes seconds: 15 minutes go in as 900, 60 as 3600, which gives "1 hr" rather than
// "60 min". 0 is answered before it, as a word instead of an empty duration.
QString SettingsModel::keepStateLabel(int minutes, const QString& localeId) {
    if (minutes == 0) return tr("Immediately");
    using format::Unit;
    const format::DurationFormatter formatter(format::DurationUnitsStyle::Short, Unit::Hour | Unit::Minute, 0,
                                              localeId);
    return formatter.format(double(minutes) * 60);
}

// Runs for every changed key, and keys of other parts fall through silently. One switch can be
// announced twice, here and by the reminder store; views then just read the map again.
void SettingsModel::preferenceChanged(const QString& key) {
    if (key == kTabKey) emit tabChanged();
    else if (key == kMenuBarStyleKey) emit menuBarStyleChanged();
    else if (key == kKeepsStateKey) emit keepsStateMinutesChanged();
    else if (switchKeys().contains(key)) emit switchesChanged();
}

}  // namespace quillet
