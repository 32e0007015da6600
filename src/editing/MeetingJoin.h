#pragma once

// An event's online meeting as the join button shows it: "Join " and the
// service's name, the meeting's address, the calendar's colour to tint the
// button with, and the copy button's confirmation. `join()` is the one join
// sequence of the button and of the detail view's Return key: the meeting
// is marked handled (no meeting alert comes for it any more), then the
// panel closes, then the link opens, in that order. An event without a
// meeting link has no MeetingJoin; its screens show no join button.
//
//   JoinMeetingButton { meeting: someModel.meeting }
//
// Main thread only.

#include "calendar/AgendaEvent.h"
#include "calendar/MeetingLink.h"
#include "editing/CopyConfirmation.h"
#include "kit/Announcer.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class EditorHost;

class MeetingJoin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's model makes the join button's model for its event.")
    // "Join Zoom", "Join Video Call".
    Q_PROPERTY(QString title READ title CONSTANT)
    // The link's whole address, as the link holds it.
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QUrl url READ url CONSTANT)
    // The event's calendar colour.
    Q_PROPERTY(QColor tint READ tint CONSTANT)
    // The copy button's CopyConfirmation and the Announcer it speaks
    // through.
    Q_PROPERTY(QObject* copy READ copyObject CONSTANT)
    Q_PROPERTY(QObject* announcer READ announcerObject CONSTANT)

public:
    // `event` must have a meeting link.
    MeetingJoin(EditorHost& host, AgendaEvent event, QObject* parent = nullptr);

    // "Join " followed by the service's display name.
    static QString title(const MeetingLink& link);

    QString title() const { return title(link_); }
    QString address() const { return link_.url.toString(QUrl::FullyEncoded); }
    const QUrl& url() const { return link_.url; }
    QColor tint() const { return event_.color(); }
    CopyConfirmation& copy() { return copy_; }
    QObject* copyObject() { return &copy_; }
    Announcer& announcer() { return announcer_; }
    QObject* announcerObject() { return &announcer_; }

    // Marks the meeting handled, closes the panel, opens the link.
    Q_INVOKABLE void join();

    // The join sequence for any event; nothing for one without a link.
    static void join(EditorHost& host, const AgendaEvent& event);

private:
    QPointer<EditorHost> host_;
    AgendaEvent event_;
    MeetingLink link_;
    Announcer announcer_;
    CopyConfirmation copy_;
};

}  // namespace quillet
