#pragma once

// The read-only screen of one event (EventDetailView.qml) as its model: the
// header's texts and buttons, the sections and whether each shows, the time
// line renewed with the app's current time, and the screen's actions and
// keys. It shows the event as the route carried it and never reloads it.
//
// Sections, top to bottom, each left out when its condition fails: the
// title block (always); the join button while the event has a meeting
// link; the location while the event's displayLocation() is there; the web
// link while the event's URL is not its meeting link's; the guests while
// there are any; the notes while the event has notes, empty ones included.
//
// The web link comes from other people: it opens only when the URL
// allow-list accepts it (allowedLinkTarget); otherwise its title shows as
// plain text.
//
// The app's editor host makes one for the detail route (AppEditorHost);
// tests make their own over a fake host. Main thread only.

#include "calendar/AgendaEvent.h"
#include "editing/AttendeeListModel.h"
#include "editing/MeetingJoin.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillet {

class EditorHost;

class EventDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app's editor host makes the detail's model for its route.")

    // ---- header ----
    // The event's start day named relative to today ("Today", "Thursday").
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY nowChanged)
    Q_PROPERTY(QString backHelpText READ backHelpText CONSTANT)
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(QString editTitle READ editTitle CONSTANT)
    Q_PROPERTY(QString editHelpText READ editHelpText CONSTANT)
    Q_PROPERTY(QString showInCalendarTitle READ showInCalendarTitle CONSTANT)
    Q_PROPERTY(QString showInCalendarHelpText READ showInCalendarHelpText CONSTANT)

    // ---- title block ----
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QString calendarTitle READ calendarTitle CONSTANT)
    Q_PROPERTY(bool isRecurring READ isRecurring CONSTANT)
    Q_PROPERTY(QString repeatHelpText READ repeatHelpText CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // Struck through.
    Q_PROPERTY(bool isCancelled READ isCancelled CONSTANT)
    Q_PROPERTY(QString dateLine READ dateLine CONSTANT)
    // Against the app's current time: renewed whenever it is.
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY nowChanged)

    // ---- sections ----
    // The join button's MeetingJoin, or null without a meeting link.
    Q_PROPERTY(QObject* meeting READ meetingObject CONSTANT)
    Q_PROPERTY(bool hasLocation READ hasLocation CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(bool hasWebLink READ hasWebLink CONSTANT)
    // The URL's host as ASCII (an international name in its encoded form),
    // else the whole address.
    Q_PROPERTY(QString webLinkTitle READ webLinkTitle CONSTANT)
    // The link to open; invalid when the allow-list refuses the event's URL.
    Q_PROPERTY(QUrl webLink READ webLink CONSTANT)
    // The guests' AttendeeListModel, or null without guests.
    Q_PROPERTY(QObject* attendees READ attendeesObject CONSTANT)
    Q_PROPERTY(bool hasNotes READ hasNotes CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString notesHeading READ notesHeading CONSTANT)

public:
    EventDetailModel(EditorHost& host, AgendaEvent event, QObject* parent = nullptr);
    ~EventDetailModel() override;

    const AgendaEvent& event() const { return event_; }

    QString backTitle() const;
    static QString backHelpText();  // "Back (Esc)"
    bool canEdit() const { return event_.canEdit(); }
    static QString editTitle();               // "Edit"
    static QString editHelpText();            // "Edit (Ctrl+E)"
    static QString showInCalendarTitle();     // "Show in Calendar"
    static QString showInCalendarHelpText();  // "Show in Calendar (Ctrl+O)"

    QColor color() const { return event_.color(); }
    const QString& calendarTitle() const { return event_.calendarTitle(); }
    bool isRecurring() const { return event_.isRecurring(); }
    static QString repeatHelpText();  // "Repeating event"
    const QString& title() const { return event_.title(); }
    bool isCancelled() const { return event_.isCancelled(); }
    QString dateLine() const;
    QString timeLine() const;

    MeetingJoin* meeting() const { return meeting_; }
    QObject* meetingObject() const { return meeting_; }
    bool hasLocation() const { return location_.has_value(); }
    QString location() const { return location_.value_or(QString()); }
    bool hasWebLink() const { return webLinkTitle_.has_value(); }
    QString webLinkTitle() const { return webLinkTitle_.value_or(QString()); }
    QUrl webLink() const { return webLink_.value_or(QUrl()); }
    AttendeeListModel* attendees() const { return attendees_; }
    QObject* attendeesObject() const { return attendees_; }
    bool hasNotes() const { return event_.notes().has_value(); }
    QString notes() const { return event_.notes().value_or(QString()); }
    static QString notesHeading();  // "Notes"

    // The web link's title for `url`: its host in the encoded form, or the
    // whole address when it has no host.
    static QString webLinkTitle(const QUrl& url);
    // Whether the event shows a web link: a URL that is not its meeting
    // link's.
    static bool showsWebLink(const AgendaEvent& event);

    // ---- actions ----
    // The back button, Escape and the left arrow: to the agenda.
    Q_INVOKABLE void back();
    // The Edit button: the editor, which returns here when closed.
    Q_INVOKABLE void edit();
    // The Show in Calendar button and Ctrl+O: the panel closes, then the
    // calendar application opens. Without one, only the alert sounds.
    Q_INVOKABLE void showInCalendar();
    // The location: the panel closes and the place shows on a map.
    Q_INVOKABLE void openLocation();
    // The join sequence (MeetingJoin::join).
    Q_INVOKABLE void join();
    // Return on the screen: joins on a key's first press when the event has
    // a meeting link, and reports it taken. Without a link, and on the
    // key's auto-repeats, nothing happens and the key passes on (false).
    Q_INVOKABLE bool returnPressed(bool isAutoRepeat);

signals:
    void nowChanged();
    // The screen is to take the keyboard back (the panel opened on it).
    void focusRequested();

private:
    QPointer<EditorHost> host_;
    AgendaEvent event_;
    std::optional<QString> location_;
    std::optional<QString> webLinkTitle_;
    std::optional<QUrl> webLink_;
    MeetingJoin* meeting_ = nullptr;
    AttendeeListModel* attendees_ = nullptr;
};

}  // namespace quillet
