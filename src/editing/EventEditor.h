#pragma once

// The open event editor: the working copy of one event's editable fields,
// started from its session's values and changed by the form, what the form
// derives from it, and what the editor does with it.
//
// Submitting: while a save runs nothing happens; an end before the start
// (or URL text that is no URL) sounds the alert; an unchanged copy writes
// nothing and shows the event; a change to an event that does not repeat
// is saved for it; a changed repetition or calendar of a repeating event
// is saved for the future events without a question; any other change to
// a repeating event asks "This event repeats." first.
//
// Saves run through the host's one EventSaveOperation: the copy and the
// Calendar hand-off flag are taken when the save starts; a save whose
// editor was left (the route changed, which cancels it) changes nothing
// when it ends. A delete cancels a running save first. A failed save or
// delete sounds the alert, keeps the copy and shows one sentence.
//
// The hand-off ("Add in Calendar", "Edit in Calendar"): submits with the
// flag set; after a save (or at once without changes) the saved event's
// detail shows, the panel closes and the calendar application opens. The
// flag ends with a failed save, a dismissed question and after an answer
// (whose save has copied it). Without a calendar application the panel
// stays on the detail and the alert sounds.
//
// Made and kept by the app's editor host for as long as its route stands.
// Main thread only.

#include "editing/EditorHost.h"
#include "editing/EditorModel.h"
#include "editing/EventEditSession.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class AttendeeListModel;
class MeetingJoin;

class EventEditor : public EditorModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Event editors are made by the app's editor host.")
    // ---- the working copy ----
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY fieldsChanged)
    // Written through the all-day, start and end rules.
    Q_PROPERTY(bool isAllDay READ isAllDay WRITE setAllDay NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime end READ end WRITE setEnd NOTIFY fieldsChanged)
    Q_PROPERTY(QString calendarID READ calendarID WRITE setCalendarID NOTIFY fieldsChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)

    // ---- the rows ----
    // The start's day start: the end's day chip offers no earlier day.
    Q_PROPERTY(QDateTime earliestEnd READ earliestEnd NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList calendarRows READ calendarRows CONSTANT)
    // Empty, with no dot, when the copy's calendar is none of the choices.
    Q_PROPERTY(QString calendarTitle READ calendarTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QColor calendarColor READ calendarColor NOTIFY fieldsChanged)
    // One map per alert menu, the adding one last: "index", "title" (the
    // chosen entry's text), "checkedID", "accessibleName" and "rows".
    Q_PROPERTY(QVariantList alertMenus READ alertMenus NOTIFY alertMenusChanged)
    Q_PROPERTY(bool showsAvailability READ showsAvailability CONSTANT)
    Q_PROPERTY(QVariantList availabilityRows READ availabilityRows CONSTANT)
    Q_PROPERTY(QString availabilityTitle READ availabilityTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString availabilityID READ availabilityID NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasGuests READ hasGuests CONSTANT)
    // The guest list's AttendeeListModel, or null without guests.
    Q_PROPERTY(QObject* attendees READ attendeesObject CONSTANT)
    // The join button's MeetingJoin, or null without a meeting link.
    Q_PROPERTY(QObject* meeting READ meetingObject CONSTANT)
    Q_PROPERTY(QString inviteesButtonTitle READ inviteesButtonTitle CONSTANT)
    Q_PROPERTY(QString inviteesHelpText READ inviteesHelpText CONSTANT)
    Q_PROPERTY(bool showsMore READ showsMore NOTIFY showsMoreChanged)
    Q_PROPERTY(QString disclosureTitle READ disclosureTitle CONSTANT)
    Q_PROPERTY(bool showsRepeat READ showsRepeat NOTIFY showsMoreChanged)
    Q_PROPERTY(QVariantList repeatRows READ repeatRows CONSTANT)
    Q_PROPERTY(QString repeatTitle READ repeatTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString repeatID READ repeatID NOTIFY fieldsChanged)
    // URL text that cannot be written as a URL: the field shows it in red.
    Q_PROPERTY(bool isURLInvalid READ isURLInvalid NOTIFY fieldsChanged)
    Q_PROPERTY(bool showsFormattedNotes READ showsFormattedNotes CONSTANT)
    Q_PROPERTY(QString storedNotes READ storedNotes CONSTANT)
    Q_PROPERTY(QString formattedNotesHint READ formattedNotesHint CONSTANT)

    // ---- the map ----
    Q_PROPERTY(bool showsMap READ showsMap NOTIFY fieldsChanged)
    Q_PROPERTY(QString placeTitle READ placeTitle CONSTANT)
    Q_PROPERTY(double placeLatitude READ placeLatitude CONSTANT)
    Q_PROPERTY(double placeLongitude READ placeLongitude CONSTANT)
    Q_PROPERTY(QString placeCoordinates READ placeCoordinates CONSTANT)

    // ---- the screen ----
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool focusesTitle READ focusesTitle CONSTANT)
    Q_PROPERTY(bool opensCalendarAfterSaving READ opensCalendarAfterSaving NOTIFY handOffChanged)

public:
    EventEditor(EditorHost& host, EventEditSession session, QObject* parent = nullptr);
    ~EventEditor() override;

    // What a submit does with the working copy.
    enum class Submit { ignored, refused, unchanged, saveThisEvent, saveFutureEvents, ask };
    static Submit decide(const EventFields& fields, const EventEditSession& session, bool isSaving);
    // The end is not before the start, and the URL text can be written.
    static bool isValid(const EventFields& fields);

    const EventEditSession& session() const { return session_; }
    const EventFields& fields() const { return fields_; }
    // Sets the whole copy, as the controls do field by field.
    void setFields(const EventFields& fields);

    QString title() const { return fields_.title; }
    void setTitle(const QString& title);
    QString location() const { return fields_.location; }
    void setLocation(const QString& location);
    bool isAllDay() const { return fields_.isAllDay; }
    void setAllDay(bool isAllDay);
    QDateTime start() const { return fields_.start; }
    void setStart(const QDateTime& start);
    QDateTime end() const { return fields_.end; }
    void setEnd(const QDateTime& end);
    // The end time chip writes the end as it is, not through the end rule.
    Q_INVOKABLE void setEndTime(const QDateTime& end);
    QString calendarID() const { return fields_.calendarID; }
    void setCalendarID(const QString& id);
    QString url() const { return fields_.url; }
    void setUrl(const QString& url);
    QString notes() const { return fields_.notes; }
    void setNotes(const QString& notes);
    QList<double> alerts() const { return fields_.alerts; }
    // The alert menu `index` chose the row `rowID` (an offset, or "" for None).
    Q_INVOKABLE void chooseAlert(int index, const QString& rowID);
    Q_INVOKABLE void chooseAvailability(const QString& rowID);
    Q_INVOKABLE void chooseRepetition(const QString& rowID);

    QDateTime earliestEnd() const;
    QVariantList calendarRows() const;
    QString calendarTitle() const;
    QColor calendarColor() const;
    QVariantList alertMenus() const;
    bool showsAvailability() const;
    QVariantList availabilityRows() const;
    QString availabilityTitle() const;
    QString availabilityID() const;
    bool hasGuests() const { return session_.hasGuests; }
    AttendeeListModel* attendees() const { return attendees_; }
    QObject* attendeesObject() const;
    MeetingJoin* meeting() const { return meeting_; }
    QObject* meetingObject() const;
    QString inviteesButtonTitle() const;
    QString inviteesHelpText() const;
    bool showsMore() const { return showsMore_; }
    // The disclosure row: the repeat, URL and notes rows stay from then on.
    Q_INVOKABLE void revealMore();
    QString disclosureTitle() const;
    bool showsRepeat() const;
    QVariantList repeatRows() const;
    QString repeatTitle() const;
    QString repeatID() const;
    bool isURLInvalid() const;
    bool showsFormattedNotes() const;
    QString storedNotes() const { return session_.event.notes().value_or(QString()); }
    QString formattedNotesHint() const;

    bool showsMap() const;
    QString placeTitle() const { return session_.place ? session_.place->title : QString(); }
    double placeLatitude() const { return session_.place ? session_.place->latitude : 0; }
    double placeLongitude() const { return session_.place ? session_.place->longitude : 0; }
    QString placeCoordinates() const;
    // The map was clicked.
    Q_INVOKABLE void openMap();

    QDateTime now() const;
    bool focusesTitle() const { return session_.focusesTitle; }
    bool opensCalendarAfterSaving() const { return opensCalendarAfterSaving_; }

    // ---- EditorModel ----
    bool hasChanges() const override { return fields_ != session_.original; }
    bool canSave() const override { return isValid(fields_); }
    bool isSaving() const override;
    // "Details" from the detail view, else the start's day relative to today.
    QString backTitle() const override;
    QString showInAppTitle() const override { return QStringLiteral("Show in Calendar"); }
    QString deleteTitle() const override { return QStringLiteral("Delete Event"); }
    // Names the title as loaded, not as edited.
    EditQuestion deleteQuestion() const override;
    void cancel() override;
    void done() override;
    // Closes the panel and opens the calendar application; nothing is
    // saved. Without the application: the alert, and the editor stays.
    void showInApp() override;

    // The invitees buttons: submit, then hand the event to the calendar
    // application.
    Q_INVOKABLE void editInCalendar();
    void save(store::Span span);
    void deleteEvent(store::Span span);
    void saveFailed(const CalendarError& error);

signals:
    void fieldsChanged();
    // The alerts or the all-day flag changed: the alert menus are new.
    void alertMenusChanged();
    void nowChanged();
    void showsMoreChanged();
    void handOffChanged();

protected:
    void answer(EditAnswer answer) override;

private:
    template <typename T>
    void setField(T EventFields::*field, const T& value) {
        EventFields next = fields_;
        next.*field = value;
        setFields(next);
    }
    void setHandOff(bool opens);
    // Shows `event` after a save or an unchanged submit; with the hand-off
    // the panel closes and the calendar application opens.
    static void showAfterSaving(EditorHost& host, const AgendaEvent& event, bool asDetail, bool handsOff);

    QPointer<EditorHost> host_;
    EventEditSession session_;
    EventFields fields_;
    bool showsMore_ = false;
    bool opensCalendarAfterSaving_ = false;
    AttendeeListModel* attendees_ = nullptr;
    MeetingJoin* meeting_ = nullptr;
};

}  // namespace quillet
