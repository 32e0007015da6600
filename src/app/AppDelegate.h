#pragma once

// The program's launch: preferences, feedback sounds, the app model, the tray
// item and its panel, in that order, and the answer to a second launch.

#include <QObject>
#include <QStringList>
#include <memory>

#include "updates/Updater.h"

class QQmlEngine;

namespace quillet {

class AboutPaneModel;
class AlertFeedback;
class AppCommands;
class AppMeetingAlertModel;
class AppModel;
class MeetingAlertController;
class OnboardingWindow;
class Appearance;
class Defaults;
class GlobalShortcuts;
class LoginItem;
class MainMenu;
class SettingsModel;
class SettingsWindowController;
class StatusItemController;
class SystemClock;
class SystemScheduler;
class UpdatesSection;
namespace model {
class LanguageModel;
}
namespace store {
class EventStore;
}

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kShowPanelOnLaunch = "-showPanelOnLaunch";
    static constexpr int kShowPanelDelayMs = 500;
    // The panel window is built, and drawn once off screen, as soon as the
    // launch has settled — the tray item has the bus's answer and the
    // agenda holds the store's first read — and this long after the launch
    // at the latest, so that the first opening only shows it.
    static constexpr int kPreparePanelLimitMs = 3000;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The program's update engine, made around the update service's driver
    // at launch: the signed feed of the build (or, in a development build,
    // of the environment).
    std::unique_ptr<updates::UpdateEngine> makeUpdateEngine(updates::UpdateUserDriver& driver);
    // Another engine for the next launch (tests script one).
    void setUpdateEngineFactory(Updater::EngineFactory factory) { updateEngineFactory_ = std::move(factory); }

    // Runs the launch sequence; `arguments` are the process arguments.
    void launch(const QStringList& arguments);

    // A second launch handed over to this one: an ordinary window on screen
    // (the settings, the welcome) comes forward, the topmost; a minimised one
    // is restored; with none, the panel drops down. False before the launch
    // and when the panel was shown or a minimised window restored.
    // `startupId` is the later launch's startup notification, which ends here.
    bool handleReopen(const QByteArray& startupId = {});

    // The settings window, on the page it was last on or on its About page.
    // Nothing happens before the launch.
    void openSettings();
    void openAbout();
    // The main menu's Hide: every window of the program out of sight.
    void hideWindows();

    AppModel* model() const { return model_.get(); }
    StatusItemController* statusItemController() const { return statusItemController_.get(); }
    AppCommands* commands() const { return commands_.get(); }
    // None until the settings window is first asked for.
    SettingsWindowController* settingsWindowController() const { return settingsWindow_.get(); }
    OnboardingWindow* onboardingWindow() const { return onboardingWindow_.get(); }
    // The update service; none before the launch.
    Updater* updater() const { return updater_.get(); }
    // What the launch found, outside the test harness: whether what's new
    // was shown, and whether the welcome is due.
    bool whatsNewShown() const { return whatsNewShown_; }
    bool welcomeDue() const { return welcomeDue_; }

private:
    SettingsWindowController& settingsWindow();
    // The welcome in the onboarding window, without taking the focus.
    void showWelcome();
    void preparePanelOnceSettled();
    void preparePanel();

    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<SystemScheduler> scheduler_;
    std::unique_ptr<store::EventStore> eventStore_;
    std::unique_ptr<model::LanguageModel> languageModel_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<GlobalShortcuts> shortcuts_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<SettingsModel> settingsModel_;
    std::unique_ptr<MainMenu> mainMenu_;
    std::unique_ptr<AboutPaneModel> aboutPane_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<StatusItemController> statusItemController_;
    std::unique_ptr<AppMeetingAlertModel> meetingAlertModel_;
    std::unique_ptr<AlertFeedback> alertFeedback_;
    std::unique_ptr<MeetingAlertController> meetingAlertController_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<OnboardingWindow> onboardingWindow_;
    Updater::EngineFactory updateEngineFactory_ = [this](updates::UpdateUserDriver& driver) {
        return makeUpdateEngine(driver);
    };
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<UpdatesSection> updatesSection_;
    bool whatsNewShown_ = false;
    bool welcomeDue_ = false;
    bool panelPreparationStarted_ = false;
};

}  // namespace quillet
