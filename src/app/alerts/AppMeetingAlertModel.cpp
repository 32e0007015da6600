/*
 * Adapts the app model to the interface the meeting alert controller reads and calls. Queries and
 * actions are forwarded without keeping a copy, so each answer reflects the model at that moment.
 * follow() supplies the other direction, turning model and event feed signals into invalidate()
 * calls.
 */
#include "app/alerts/AppMeetingAlertModel.h"

#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"

namespace quillet {

AppMeetingAlertModel::AppMeetingAlertModel(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

void AppMeetingAlertModel::follow(MeetingAlertController& controller) {
    // Captures the controller by reference; making it the context object of each connection ends
    // them when it is destroyed.
    const auto refresh = [&controller] { controller.invalidate(); };
    connect(&model_, &AppModel::nowChanged, &controller, refresh);
    connect(&model_, &AppModel::isPanelOpenChanged, &controller, refresh);
    connect(&model_, &AppModel::handledMeetingIDsChanged, &controller, refresh);
    connect(&model_.store().feed(), &EventFeed::revisionChanged, &controller, refresh);
}

QDateTime AppMeetingAlertModel::now() const { return model_.now(); }

bool AppMeetingAlertModel::isPanelOpen() const { return model_.isPanelOpen(); }

QList<AgendaEvent> AppMeetingAlertModel::joinableMeetings(const QDateTime& now) const {
    return model_.store().joinableMeetings(now);
}

QSet<QString> AppMeetingAlertModel::handledMeetingIDs() const { return model_.handledMeetingIDs(); }

void AppMeetingAlertModel::markMeetingHandled(const AgendaEvent& event) { model_.markMeetingHandled(event); }

void AppMeetingAlertModel::dismissPanel() {
    // The model holds a callback for closing the panel, which may be unset.
    if (const auto& dismiss = model_.dismissPanel()) dismiss();
}

void AppMeetingAlertModel::openMeetingLink(const MeetingLink& link) { model_.openMeetingLink(link); }

}  // namespace quillet
