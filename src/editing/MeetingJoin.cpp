#include "editing/MeetingJoin.h"

#include "editing/EditorHost.h"

#include <QCoreApplication>

namespace quillet {

MeetingJoin::MeetingJoin(EditorHost& host, AgendaEvent event, QObject* parent)
    : QObject(parent),
      host_(&host),
      event_(std::move(event)),
      link_(event_.meetingLink().value_or(MeetingLink{})),
      announcer_(host.scheduler()),
      copy_(host.scheduler(), announcer_) {}

QString MeetingJoin::title(const MeetingLink& link) {
    return QCoreApplication::translate("MeetingJoin", "Join %1").arg(MeetingLink::displayName(link.service));
}

void MeetingJoin::join() {
    if (host_) join(*host_, event_);
}

void MeetingJoin::join(EditorHost& host, const AgendaEvent& event) {
    const std::optional<MeetingLink> link = event.meetingLink();
    if (!link) return;
    // Closing the panel may end the screen that asked (and this object with
    // it): everything the last step needs is held here.
    QPointer<EditorHost> guard(&host);
    host.markMeetingHandled(event);
    if (guard) host.dismissPanel();
    if (guard) host.openMeetingLink(*link);
}

}  // namespace quillet
