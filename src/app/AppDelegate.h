#pragma once

// The program's launch: preferences, feedback sounds, the app model, the tray
// item and its panel, in that order, and the answer to a second launch.

#include <QObject>
#include <QStringList>
#include <memory>

class QQmlEngine;

namespace quillet {

class AlertFeedback;
class AppMeetingAlertModel;
class AppModel;
class MeetingAlertController;
class Appearance;
class Defaults;
class GlobalShortcuts;
class StatusItemController;
class SystemClock;
class SystemScheduler;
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

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Runs the launch sequence; `arguments` are the process arguments.
    void launch(const QStringList& arguments);

    // A second launch handed over to this one: show the panel.
    void handleReopen();

    AppModel* model() const { return model_.get(); }
    StatusItemController* statusItemController() const { return statusItemController_.get(); }

private:
    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<SystemScheduler> scheduler_;
    std::unique_ptr<store::EventStore> eventStore_;
    std::unique_ptr<model::LanguageModel> languageModel_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<GlobalShortcuts> shortcuts_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<StatusItemController> statusItemController_;
    std::unique_ptr<AppMeetingAlertModel> meetingAlertModel_;
    std::unique_ptr<AlertFeedback> alertFeedback_;
    std::unique_ptr<MeetingAlertController> meetingAlertController_;
};

}  // namespace quillet
