/*
 * Builds the program's main objects in dependency order, wires them together and answers requests
 * to open its windows. launch() has to run first: it makes the defaults, clock, scheduler and
 * event store, then the model on top of them, then the onboarding window, updater, tray controller
 * and meeting alerts. The settings window and its parts wait for their first use in
 * settingsWindow(). The objects are joined by callbacks that look up this object's members when
 * they run, and the destructor takes the upper layers down before the model.
 */
#include "app/AppDelegate.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QWindow>

#include "agenda/CopyTexts.h"
#include "app/AppIcon.h"
#include "app/QuilletWelcome.h"
#include "app/alerts/AppMeetingAlertModel.h"
#include "app/alerts/MeetingAlertController.h"
#include "app/alerts/MeetingAlertWindow.h"
#include "app/model/AppCommands.h"
#include "app/model/AppModel.h"
#include "app/model/QuickEntryModelPort.h"
#include "app/tray/StatusItemController.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/Feedback.h"
#include "kit/LoginItem.h"
#include "kit/ReducedMotion.h"
#include "kit/SingleInstance.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/WelcomeLaunch.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "kit/settings/AppActivationPolicy.h"
#include "kit/settings/SettingsWindowController.h"
#include "platform/app/AppInfo.h"
#include "platform/app/Clock.h"
#include "platform/app/SystemScheduler.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/log/Log.h"
#include "platform/model/LanguageModel.h"
#include "platform/store/EventStore.h"
#include "platform/tray/TrayItem.h"
#include "platform/updates/FeedUpdateEngine.h"
#include "platform/updates/UpdateConfig.h"
#include "platform/updates/UpdateNetwork.h"
#include "updates/UpdatesSection.h"
#include "settings/MainMenu.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsTab.h"
#include "settings/SettingsWindow.h"

namespace quillet {
namespace {

const log::Logger& appLog() {
    static const log::Logger logger(log::kAppSubsystem, "App");
    return logger;
}

}  // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

// Dereferences the defaults and the scheduler, so it can run only once launch() has made both.
std::unique_ptr<updates::UpdateEngine> AppDelegate::makeUpdateEngine(updates::UpdateUserDriver& driver) {
    return std::make_unique<updates::FeedUpdateEngine>(
        updates::FeedUpdateEngine::Services{.driver = driver, .defaults = *defaults_, .scheduler = *scheduler_});
}

AppDelegate::~AppDelegate() {
    // The controllers and the model refer to everything below them; the
    // settings window shows the update service, whose prompt is in the
    // onboarding window.
    settingsWindow_.reset();
    updatesSection_.reset();
    onboardingWindow_.reset();
    loginItem_.reset();
    // The alert window's anchor callback asks the tray controller, so the alerts go before it.
    meetingAlertController_.reset();
    meetingAlertModel_.reset();
    statusItemController_.reset();
    updater_.reset();
    settingsModel_.reset();
    aboutPane_.reset();
    commands_.reset();
    // The model goes last here because the controllers above were built on it. The defaults,
    // scheduler and event store that it was given are not reset here and are still there at this
    // point.
    model_.reset();
}

void AppDelegate::launch(const QStringList& arguments) {
    // How taskbars know the program's windows, before the first is made.
    QGuiApplication::setWindowIcon(AppIcon::icon());
    AppActivationPolicy::identifyApplication();
    defaults_ = std::make_unique<Defaults>(Defaults::standardFilePath());
    // What's new and the welcome decide on the preferences as the last
    // launch left them, before anything of this launch is written there.
    std::optional<WhatsNewLaunch::ReleasesToShow> whatsNew;
    // With the harness variable set neither decision is made: whatsNew stays empty, and
    // welcomeDue_ keeps the value it had.
    if (!qEnvironmentVariableIsSet(SingleInstance::kTestHarnessVariable)) {
        const QString domain = AppInfo::bundleIdentifier();
        whatsNew = WhatsNewLaunch::decide(Changelog::load(QStringLiteral(":/CHANGELOG.md")), *defaults_, domain);
        welcomeDue_ = WelcomeLaunch::isPending(*defaults_, domain);
    }
    registerDefaults(*defaults_);
    Feedback::setDefaults(defaults_.get());
    Feedback::prepare();
    appearance_ = std::make_unique<Appearance>(defaults_.get());
    followReducedMotion(*appearance_);

    clock_ = std::make_unique<SystemClock>();
    // Built on the clock, so the clock has to be made first.
    scheduler_ = std::make_unique<SystemScheduler>(*clock_);
    store::StoreOptions options;
    // An unset preference reaches resolveRoot() as an empty path, which leaves the choice of the
    // folder to it.
    options.root = store::EventStore::resolveRoot(
        defaults_->stringValue(QStringLiteral("calendarStorePath")).value_or(QString()));
    eventStore_ = std::make_unique<store::EventStore>(options);
    languageModel_ = std::make_unique<model::LanguageModel>();
    languageModel_->followPreferences(*defaults_);

    // The quick-entry port needs a CalendarStore, and none is at hand before the model exists. The
    // model therefore gets a factory and passes the store in when it calls it.
    AppModel::Services services{*eventStore_, *scheduler_, *defaults_, [this](CalendarStore& store) {
                                    return std::make_unique<QuickEntryModelPort>(QuickEntryModel::Services{
                                        store, *scheduler_, *defaults_, *languageModel_});
                                }};
    // The copy command puts the same texts on the clipboard as the rows' menus and drags.
    services.eventDetailsText = [this](const AgendaEvent& event) {
        // model_ is still null while this callback is being stored. It is read when a text is
        // asked for, so the callback must not run from inside the model's constructor; the same
        // holds for the reminder text below.
        return eventDetailsText(event, model_->calendar());
    };
    services.reminderDetailsText = [this](const AgendaReminder& reminder) {
        return reminderDetailsText(reminder, model_->calendar());
    };
    model_ = std::make_unique<AppModel>(std::move(services));

    // One engine serves the onboarding, tray, alert and settings windows, so it is made before
    // them and its import path is set once.
    engine_ = std::make_unique<QQmlEngine>();
    // The app's and the kit's QML modules are compiled into the program.
    engine_->addImportPath(QStringLiteral("qrc:/"));
    onboardingWindow_ = std::make_unique<OnboardingWindow>(
        OnboardingWindow::Services{*engine_, *scheduler_, appearance_.get()});
    if (whatsNew) {
        // Remembers whether the release notes came up, because the decision about the welcome near
        // the end of launch() depends on it.
        whatsNewShown_ = onboardingWindow_->showWhatsNew(
            AppInfo::name(), HeroIcon::appIcon(), QuilletWelcome::tint(),
            HeroBackdrop::wallpaper(QuilletWelcome::palette(), HeroWallpaperLook::wave), *whatsNew);
    }
    shortcuts_ = std::make_unique<GlobalShortcuts>(defaults_.get());
    commands_ = std::make_unique<AppCommands>();
    // Collected step by step and handed over only after the updater exists, since whether
    // installUpdate is set depends on the updater being available.
    AppCommands::Handlers handlers;
    handlers.openSettings = [this] { openSettings(); };
    handlers.openAbout = [this] { openAbout(); };
    handlers.openCalendarApp = [] { CalendarStore::openCalendarApp(); };
    handlers.dismissPanel = [this] {
        // The model returns a callable that may be empty: the first call tests it, and the second
        // pair of parentheses in the last one runs it.
        if (model_ && model_->dismissPanel()) model_->dismissPanel()();
    };

    // The updater is given the onboarding window, which therefore has to exist by now.
    Updater::Services updaterServices{*onboardingWindow_, *scheduler_, updateEngineFactory_};
    updaterServices.appearance = appearance_.get();
    // The release notes come from beside the feed, over the same TLS setup.
    const updates::UpdateConfig updateConfig = updates::UpdateConfig::current();
    updaterServices.feedUrl = updateConfig.feedUrl;
    // Captures the configuration by value, because the local one ends with launch() while requests
    // are made later.
    updaterServices.makeRequest = [updateConfig](const QUrl& url) {
        return updates::updateNetworkRequest(url, updateConfig, Updater::kChangelogTimeout);
    };
    updater_ = std::make_unique<Updater>(std::move(updaterServices));
    updater_->setTint(QuilletWelcome::tint());
    updater_->setBackdrop(HeroBackdrop::wallpaper(QuilletWelcome::palette(), HeroWallpaperLook::wave));
    // Without an available updater this handler stays empty, and so does the tray's
    // checkForUpdates further down.
    if (updater_->isAvailable()) handlers.installUpdate = [this] { updater_->checkForUpdates(); };
    commands_->setHandlers(std::move(handlers));
    // Set once by hand, since the connection that follows only reports later changes.
    commands_->setPendingUpdateVersion(updater_->waitingVersionText());
    connect(updater_.get(), &Updater::waitingVersionChanged, commands_.get(),
            [this] { commands_->setPendingUpdateVersion(updater_->waitingVersionText()); });

    StatusItemController::Services controllerServices{*model_, *defaults_, *scheduler_, *engine_, shortcuts_.get()};
    // These go through the commands object, so that the tray runs the same handlers that were set
    // above instead of a second set.
    controllerServices.openSettings = [this] { commands_->openSettings(); };
    controllerServices.openCalendar = [this] { commands_->openCalendarApp(); };
    controllerServices.quit = [this] { commands_->quit(); };
    controllerServices.appearance = appearance_.get();
    controllerServices.commands = commands_.get();
    controllerServices.updaterState = [this] {
        // Without an updater the menu gets a default-constructed state instead of a null
        // dereference.
        if (!updater_) return UpdaterMenuState{};
        return UpdaterMenuState{updater_->isAvailable(), updater_->canCheckForUpdates(), updater_->waitingVersion()};
    };
    if (updater_->isAvailable()) {
        controllerServices.checkForUpdates = [this] {
            if (updater_) updater_->checkForUpdates();
        };
    }
    statusItemController_ = std::make_unique<StatusItemController>(std::move(controllerServices));
    // Both signals concern values that updaterState reads, so either one has the menu refreshed.
    for (const auto signal : {&Updater::canCheckForUpdatesChanged, &Updater::waitingVersionChanged}) {
        connect(updater_.get(), signal, statusItemController_.get(), &StatusItemController::refreshMenu);
    }
    // The meeting pill drops down from the tray item as the panel does.
    meetingAlertModel_ = std::make_unique<AppMeetingAlertModel>(*model_);
    alertFeedback_ = std::make_unique<KitAlertFeedback>();
    meetingAlertController_ = std::make_unique<MeetingAlertController>(
        *meetingAlertModel_, *defaults_, *scheduler_, *alertFeedback_,
        MeetingAlertWindow::factory(*engine_, [this]() -> std::optional<PanelAnchor> {
            // The tray controller is looked up at each call, so the answer follows the item's
            // current place, and there is no anchor when the controller is gone.
            if (!statusItemController_) return std::nullopt;
            return statusItemController_->anchor();
        }));
    // The controller takes the alert model in its constructor, so the link in the other direction
    // can only be made afterwards.
    meetingAlertModel_->follow(*meetingAlertController_);
    // The tray reports where its item is only when it is clicked: that is
    // when a shown pill can move to the item's new place.
    connect(&statusItemController_->trayItem(), &TrayItem::activated, meetingAlertController_.get(),
            [this] { meetingAlertController_->anchorMoved(); });

    // The release notes go first: when they were shown, the welcome is skipped here and its
    // finish() is not reached by this path.
    if (welcomeDue_ && !whatsNewShown_) showWelcome();

    // Connected only now that the model and the tray controller exist, as handleReopen() works on
    // both.
    connect(&SingleInstance::shared(), &SingleInstance::reopenRequested, this, [this](const QByteArray& startupId) {
        appLog().notice("Re-opened by a second launch");
        handleReopen(startupId);
    });
    connect(&statusItemController_->trayItem(), &TrayItem::settled, this, &AppDelegate::preparePanelOnceSettled);
    connect(&model_->store().feed(), &EventFeed::revisionChanged, this, &AppDelegate::preparePanelOnceSettled);
    // The fallback for a tray or feed that does not settle in time. preparePanel() acts once, so a
    // signal that arrives after this changes nothing.
    QTimer::singleShot(kPreparePanelLimitMs, this, &AppDelegate::preparePanel);
    // Both conditions may hold already, in which case no further signal might come to start the
    // preparation.
    preparePanelOnceSettled();
    if (arguments.contains(QString::fromLatin1(kShowPanelOnLaunch))) {
        QTimer::singleShot(kShowPanelDelayMs, this, [this] {
            if (statusItemController_) statusItemController_->showPanel();
        });
    }
}

void AppDelegate::showWelcome() {
    // Made on demand and kept in a member, so that it lasts beyond this call for the welcome that
    // is given it.
    if (!loginItem_) loginItem_ = std::make_unique<LoginItem>();
    appLog().notice("Showing the welcome");
    // The window's callbacks can run after the delegate is gone; the guarded pointer is null by
    // then.
    QPointer<AppDelegate> self(this);
    // However its window closes, the welcome is done.
    const auto onClose = [self] {
        if (self && self->defaults_) WelcomeLaunch::finish(*self->defaults_);
    };
    onboardingWindow_->show(false, onClose, [this, self](const OnboardingWindow::Close& close) -> QQuickItem* {
        // Copies the close callback, which arrives as a reference, because finish runs after this
        // factory has returned.
        const auto finish = [close, self] {
            close();
            if (self && self->statusItemController_) self->statusItemController_->showPanel();
        };
        // Made before the view, which needs its model as an initial property. It has no parent
        // yet, so the failure branch deletes it by hand.
        auto* welcome = new QuilletWelcome(
            QuilletWelcome::Services{model_->store(), *defaults_, *scheduler_, *loginItem_, shortcuts_.get(),
                                     appearance_.get()},
            finish);
        QQuickItem* item = onboardingWindow_->createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/WelcomeView.qml")),
                                                         {{QStringLiteral("model"),
                                                           QVariant::fromValue<QObject*>(welcome->model())}});
        if (!item) {
            delete welcome;
            return nullptr;
        }
        // From here the item owns the welcome, which is destroyed together with it.
        welcome->setParent(item);
        return item;
    });
}

// Called for both signals and once by launch(): whichever condition is met last finds the other
// one true and starts the preparation.
void AppDelegate::preparePanelOnceSettled() {
    if (!statusItemController_ || !model_) return;
    if (statusItemController_->trayItem().isSettled() && model_->store().feed().revision() > 0) preparePanel();
}

void AppDelegate::preparePanel() {
    if (panelPreparationStarted_) return;
    // Set before the timer is started, so that further calls made until it fires do not queue a
    // second preparation.
    panelPreparationStarted_ = true;
    // At the next moment nothing else waits for the main thread.
    QTimer::singleShot(0, this, [this] {
        if (statusItemController_) statusItemController_->preparePanel();
    });
}

bool AppDelegate::handleReopen(const QByteArray& startupId) {
    // Handed over before any window can be activated, and closed by finishStartup() on every path,
    // even when there is no model.
    AppActivationPolicy::setPendingStartup(startupId);
    bool answer = false;
    if (model_) {
        // Builds the settings window's controller if settings were never opened, which is why the
        // model is checked first.
        answer = settingsWindow().handleReopen([this] {
            if (statusItemController_) statusItemController_->showPanel();
        });
        // An ordinary window is on screen: the topmost comes forward.
        if (answer) {
            // There may be no ordinary window to raise, even after a true answer.
            if (QWindow* window = AppActivationPolicy::topmostOrdinaryWindow()) AppActivationPolicy::activateApp(*window);
        }
    }
    // Whatever answered the launch, its feedback ends now.
    AppActivationPolicy::finishStartup();
    return answer;
}

// Makes the controller on the first call and returns the same one afterwards. It dereferences the
// model and the updater without checking, so it must not be called before launch() has made them.
// The settings model, about pane, updates section and menu come first because the window's options
// are built from them.
SettingsWindowController& AppDelegate::settingsWindow() {
    if (!settingsWindow_) {
        SettingsModel::Services settingsServices{*defaults_, shortcuts_.get(), &model_->store().reminders(),
                                                 appearance_.get(), clock_.get()};
        settingsServices.calendars = &model_->store();
        settingsServices.languageModel = languageModel_.get();
        settingsModel_ = std::make_unique<SettingsModel>(std::move(settingsServices));
        aboutPane_ = std::make_unique<AboutPaneModel>(
            AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                 AppInfo::buildVersion(), AppInfo::rightsNotice()},
            QList<AboutLink>{}, Acknowledgement::loadAll(), AboutPaneModel::Services{*scheduler_});
        updatesSection_ = std::make_unique<UpdatesSection>(UpdatesSection::Services{*updater_, *clock_});
        mainMenu_ = std::make_unique<MainMenu>(MainMenu::Services{
            [this] { openAbout(); },
            [this] { openSettings(); },
            [this] {
                if (updater_) updater_->checkForUpdates();
            },
            [this] { return updater_ && updater_->canCheckForUpdates(); },
            [this] { hideWindows(); },
            [this] { commands_->quit(); },
        });
        // The menu asks through the callback above whether a check is possible, so it has to be
        // told when that answer may have changed.
        connect(updater_.get(), &Updater::canCheckForUpdatesChanged, mainMenu_.get(),
                &MainMenu::updateCheckAvailabilityChanged);
        SettingsWindowController::Services windowServices{*engine_, defaults_.get(), scheduler_.get(),
                                                          [this] { commands_->quit(); }};
        windowServices.keys = [this](QKeyCombination keys, QWindow* window) {
            return mainMenu_ && mainMenu_->handleKey(keys, window);
        };
        settingsWindow_ = std::make_unique<SettingsWindowController>(
            std::move(windowServices),
            settingsWindowOptions(*settingsModel_, *aboutPane_, updatesSection_.get(), mainMenu_.get()));
    }
    return *settingsWindow_;
}

void AppDelegate::openSettings() {
    if (!model_) return;
    settingsWindow().show();
}

void AppDelegate::hideWindows() {
    // The desktop has no hiding of a whole program: its ordinary windows go
    // to the taskbar, where the user brings them back, and the panel closes.
    if (statusItemController_ && statusItemController_->isPanelShown()) statusItemController_->hidePanel();
    for (QWindow* window : AppActivationPolicy::ordinaryWindows()) {
        // Windows that are not on screen are skipped, because showMinimized() would also make a
        // hidden window visible in the taskbar.
        if (AppActivationPolicy::isOnScreen(*window)) window->showMinimized();
    }
}

void AppDelegate::openAbout() {
    if (!model_) return;
    // The tab is chosen through the stored preference, so it is written before the window is
    // shown.
    defaults_->setValue(QString::fromLatin1(kSettingsTabKey), rawValue(SettingsTab::about));
    openSettings();
}

}  // namespace quillet
