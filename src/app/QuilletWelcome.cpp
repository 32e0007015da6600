/*
 * Builds the welcome checklist from live system state and keeps it current. Each step is a plain
 * value computed afresh from the event store, the preferences and the login item, with its
 * button's action bound to the state just read. A repeating timer calls refresh, which rereads the
 * login item and hands the new hint and steps to the model. The only state kept here between
 * refreshes is whether the login step was skipped.
 */
#include "app/QuilletWelcome.h"

#include <QKeySequence>

#include "calendar/CalendarAccess.h"
#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "kit/LoginItem.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/ShortcutLabel.h"
#include "platform/hotkeys/ShortcutName.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/FolderOpener.h"

namespace quillet {

const QColor& QuilletWelcome::tint() {
    static const QColor accent(0xe8, 0x59, 0x4f);
    return accent;
}

const HeroPalette& QuilletWelcome::palette() {
    static const HeroPalette colours{
        {QColor(255, 150, 135), QColor(255, 190, 140), QColor(250, 135, 150), QColor(255, 205, 165),
         QColor(245, 160, 160), QColor(255, 175, 125)},
        {QColor(160, 45, 45), QColor(170, 85, 35), QColor(140, 35, 70), QColor(120, 50, 30), QColor(165, 60, 55),
         QColor(150, 75, 30)}};
    return colours;
}

QuilletWelcome::QuilletWelcome(Services services, std::function<void()> onFinish, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Must come before the inputs are built: steps() reads the login item's state for the first
    // list the model gets.
    services_.loginItem.refresh();
    WelcomeModel::Inputs inputs{
        QStringLiteral("Quillet"),
        HeroIcon::appIcon(),
        tint(),
        HeroBackdrop::wallpaper(palette(), HeroWallpaperLook::wave),
        QStringLiteral("A few quick steps and your day is one click away."),
        steps(),
        hint(),
        QStringLiteral("Show My Calendar"),
        std::move(onFinish),
        {},
        [this](const WelcomeStep& step) -> std::optional<WelcomeModel::Accessory> {
            // Only the login step gets a second button; the access steps have no way to be
            // skipped.
            if (step.id != QLatin1String("login")) return std::nullopt;
            return WelcomeModel::Accessory{QStringLiteral("Not Now"), [this] { skipLogin(); }};
        }};
    model_ = new WelcomeModel(std::move(inputs),
                              WelcomeModel::Services{services_.scheduler, services_.appearance, services_.feedback},
                              this);
    // The callback holds a bare this, so the destructor has to cancel the timer.
    tick_ = services_.scheduler.every(kTick, [this] { refresh(); });
}

QuilletWelcome::~QuilletWelcome() { services_.scheduler.cancel(tick_); }

// A preference that was never set counts as true, so the reminders step appears by default.
bool QuilletWelcome::showsReminders() const {
    return services_.defaults.boolValue(QString(prefs::showReminders)).value_or(true);
}

QList<WelcomeStep> QuilletWelcome::steps() const {
    QList<WelcomeStep> list{calendarStep()};
    if (showsReminders()) list << remindersStep();
    list << loginStep();
    return list;
}

WelcomeStep QuilletWelcome::calendarStep() const { return accessStep(false); }
WelcomeStep QuilletWelcome::remindersStep() const { return accessStep(true); }

// Serves both kinds of access. Undetermined gives the purpose text with "Allow"; denied gives the
// privacy settings text with "Open Settings"; granted gives the purpose text with "Open Settings"
// and is marked done.
WelcomeStep QuilletWelcome::accessStep(bool reminders) const {
    const store::EventStore& events = services_.store.eventStore();
    const store::AccessStatus status =
        events.authorizationStatus(reminders ? store::EntityType::Reminder : store::EntityType::Event);
    const bool denied = status == store::AccessStatus::Denied;
    const bool undetermined = status == store::AccessStatus::NotDetermined;
    WelcomeStep step;
    step.id = reminders ? QStringLiteral("reminders") : QStringLiteral("calendar");
    step.title = reminders ? QStringLiteral("Allow Reminders access") : QStringLiteral("Allow Calendar access");
    if (denied) {
        step.detail = reminders ? QStringLiteral("Turn on Quillet in Privacy & Security > Reminders.")
                                : QStringLiteral("Turn on Quillet in Privacy & Security > Calendars.");
    } else {
        step.detail = reminders ? QStringLiteral("So reminders that are due appear next to your events.")
                                : QStringLiteral("So your events appear in Quillet.");
    }
    step.actionTitle = undetermined ? QStringLiteral("Allow") : QStringLiteral("Open Settings");
    step.systemImage = reminders ? QStringLiteral("checklist") : QStringLiteral("calendar");
    step.tint = reminders ? QColor(255, 149, 0) : QColor(255, 59, 48);
    step.isDone = status == store::AccessStatus::Granted;
    // What the action does follows the status as it was read here.
    CalendarStore* store = &services_.store;
    if (undetermined) {
        // The store is held by plain pointer and must outlive the step. Completion is passed on to
        // the request rather than reported here.
        step.action = [store, reminders](WelcomeStep::Finished finished) {
            if (reminders) {
                store->reminders().requestAccess(std::move(finished));
            } else {
                store->requestAccess(std::move(finished));
            }
        };
    } else {
        const QString folder = privacySettingsFolder(events.root(), accessFromStatus(status));
        // The step is a value that can outlive this object, so the action checks the guarded
        // pointer first. It reports finished either way, so the caller is not left waiting.
        QPointer<const QuilletWelcome> self(this);
        step.action = [self, folder](WelcomeStep::Finished finished) {
            if (self) self->openFolder(folder);
            finished();
        };
    }
    return step;
}

// The first matching state picks the detail: skipped, then error, approval, message, and last the
// purpose text. The button title is chosen separately, so an item with an error that also requires
// approval shows the error's description above "Open Settings".
WelcomeStep QuilletWelcome::loginStep() const {
    const LoginItem& item = services_.loginItem;
    WelcomeStep step;
    step.id = QStringLiteral("login");
    step.title = QStringLiteral("Open at login");
    if (skipsLogin_) {
        step.detail = QStringLiteral("You can turn this on later in Settings.");
    } else if (item.lastError()) {
        step.detail = item.lastError()->description;
    } else if (item.requiresApproval()) {
        step.detail = QStringLiteral("Allow Quillet in System Settings > General > Login Items.");
    } else if (!item.message().isEmpty()) {
        step.detail = item.message();
    } else {
        step.detail = QStringLiteral("So your calendar is in the menu bar whenever you start your Mac.");
    }
    if (item.requiresApproval()) {
        step.actionTitle = QStringLiteral("Open Settings");
    } else if (!item.message().isEmpty()) {
        step.actionTitle = QStringLiteral("Try Again");
    } else {
        step.actionTitle = QStringLiteral("Turn On");
    }
    step.systemImage = QStringLiteral("power");
    step.tint = QColor(0, 122, 255);
    // Skipping counts as done, so declining this step does not hold up the checklist.
    step.isDone = skipsLogin_ || item.isEnabled();
    QPointer<LoginItem> loginItem(&services_.loginItem);
    // The action is the same under every title: it asks for the item to be enabled and reports
    // finished straight after. The outcome shows when the steps are next read.
    step.action = [loginItem](WelcomeStep::Finished finished) {
        if (loginItem) loginItem->setEnabled(true);
        finished();
    };
    return step;
}

// With a hot key set the ending reads "Click the date there, or press" and the key's label, then
// ", to see your calendar."; with no shortcuts service, or an unset or empty key, the middle part
// is left out.
QString QuilletWelcome::hint() const {
    QString text = QStringLiteral("Quillet lives in the menu bar at the top of your screen. Click the date there");
    if (services_.shortcuts) {
        const std::optional<QKeySequence> keys = services_.shortcuts->shortcut(ShortcutName::togglePanel().name);
        if (keys && !keys->isEmpty()) text += QStringLiteral(", or press ") + shortcutLabel(*keys);
    }
    return text + QStringLiteral(", to see your calendar.");
}

// The choice lives only in this object and is not written to the preferences. Refreshing here
// updates the list at once instead of at the next tick; a repeated call does nothing.
void QuilletWelcome::skipLogin() {
    if (skipsLogin_) return;
    skipsLogin_ = true;
    refresh();
}

// The login item is reread first because steps() takes its state from there. The message is set
// ahead of the steps, so a list that has just become complete already has the current hint.
void QuilletWelcome::refresh() {
    services_.loginItem.refresh();
    if (!model_) return;
    model_->setFinishedMessage(hint());
    model_->setSteps(steps());
}

void QuilletWelcome::openFolder(const QString& folder) const {
    // Calling an empty std::function throws, hence the test before use.
    if (services_.openFolder) {
        services_.openFolder(folder);
    } else {
        workspace::FolderOpener().open(folder);
    }
}

}  // namespace quillet
