#pragma once

// The meeting alert's view of the app model: what it reads (the model's
// minute clock, whether the panel is open, the store's joinable meetings,
// the handled meetings) and the actions the pill calls.
//
//   AppMeetingAlertModel alertModel(appModel);
//   MeetingAlertController alerts(alertModel, defaults, scheduler, feedback, ...);
//   alertModel.follow(alerts);   // refresh on every change it reads

#include <QObject>

#include "app/alerts/MeetingAlertController.h"

namespace quillet {

class AppModel;

class AppMeetingAlertModel final : public QObject, public MeetingAlertModel {
    Q_OBJECT
public:
    explicit AppMeetingAlertModel(AppModel& model, QObject* parent = nullptr);

    // Has `controller` refresh whenever the model's now, its panel's open
    // state, the handled meetings or the store's events change.
    void follow(MeetingAlertController& controller);

    QDateTime now() const override;
    bool isPanelOpen() const override;
    QList<AgendaEvent> joinableMeetings(const QDateTime& now) const override;
    QSet<QString> handledMeetingIDs() const override;
    void markMeetingHandled(const AgendaEvent& event) override;
    void dismissPanel() override;
    void openMeetingLink(const MeetingLink& link) override;

private:
    AppModel& model_;
};

}  // namespace quillet
