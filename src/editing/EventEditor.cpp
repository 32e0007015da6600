/*
 * Keeps a working copy of an event's fields beside the session it was loaded from, and turns it
 * into menus, texts and finally a save. The set and choose methods change only the copy. `done`
 * lets `decide` compare it with the session, then leaves, saves, or raises a question whose reply
 * comes back through `answer`. A save runs on the host's shared operation and may outlive the
 * editor, so it works on copies. The hand-off flag must be up before submitting, because `done`
 * and `save` read it then.
 */
#include "editing/EventEditor.h"

#include "calendar/CalendarStore.h"
#include "editing/AlertPicker.h"
#include "editing/AttendeeListModel.h"
#include "editing/CalendarChoiceSections.h"
#include "editing/EventDateTexts.h"
#include "editing/EventEditorRows.h"
#include "editing/EventFieldRules.h"
#include "editing/EventSaveOperation.h"
#include "editing/MeetingJoin.h"
#include "platform/format/TitleCollator.h"

#include <QVariantMap>

namespace quillet {

namespace {

// The id is what a choose method later receives, so rows and choose methods must form their ids in
// the same way.
QVariantMap entryRow(const QString& id, const QString& title) {
    return {{QStringLiteral("kind"), QStringLiteral("entry")}, {QStringLiteral("id"), id},
            {QStringLiteral("title"), title}};
}

QVariantMap separatorRow() { return {{QStringLiteral("kind"), QStringLiteral("separator")}}; }

// Seventeen significant digits bring any double back unchanged, so chooseAlert parses exactly the
// offset that the row was made from; -900 becomes "-900".
QString offsetID(double offset) { return QString::number(offset, 'g', 17); }
QString availabilityKey(store::Availability availability) { return QString::number(int(availability)); }
QString repetitionKey(Repetition repetition) { return QString::number(int(repetition)); }

}  // namespace

// fields_ starts equal to session_.original, which is how an untouched editor is recognised later.
// It and showsMore_ read session_, so session_ has to be declared before them.
EventEditor::EventEditor(EditorHost& host, EventEditSession session, QObject* parent)
    : EditorModel(parent),
      host_(&host),
      session_(std::move(session)),
      fields_(session_.original),
      showsMore_(EventEditorRows::initiallyShowsMore(session_)) {
    connect(&host, &EditorHost::nowChanged, this, &EventEditor::nowChanged);
    connect(&host, &EditorHost::titleFocusRequestChanged, this, &EditorModel::titleFocusRequested);
    connect(&host, &EditorHost::editorFocusRequestChanged, this, &EditorModel::focusRequested);
    connect(&host.eventSave(), &EventSaveOperation::isSavingChanged, this, &EditorModel::stateChanged);
    // Whether the editor can submit depends on the fields as well as on a running save, so both
    // report through stateChanged.
    connect(this, &EventEditor::fieldsChanged, this, &EditorModel::stateChanged);
    // A dismissed question ends the hand-off; an answer ends it in `answer`,
    // once the save it starts has taken its copy.
    connect(&question(), &QuestionBar::dismissed, this, [this] { setHandOff(false); });
    // The stored event decides whether there is a guest list; its entries come from the opened
    // occurrence.
    if (session_.hasGuests)
        attendees_ = new AttendeeListModel(session_.event.attendees(), format::TitleCollator(), this);
    if (session_.event.meetingLink()) meeting_ = new MeetingJoin(host, session_.event, this);
}

EventEditor::~EventEditor() = default;

// ---- decisions -----------------------------------------------------------------

bool EventEditor::isValid(const EventFields& fields) {
    // An end equal to the start is allowed, so an event may have no length.
    return fields.end >= fields.start && !EventEditorRows::isInvalidURLText(fields.url);
}

// The first matching test wins. For a repeating event, a new title alone leads to `ask`, while a
// new title together with a new calendar leads to `saveFutureEvents`. For a single event both lead
// to `saveThisEvent`.
EventEditor::Submit EventEditor::decide(const EventFields& fields, const EventEditSession& session, bool isSaving) {
    // One save at a time: submitting again while it runs has no effect and sounds no alert.
    if (isSaving) return Submit::ignored;
    if (!isValid(fields)) return Submit::refused;
    if (fields == session.original) return Submit::unchanged;
    if (!session.isRepeating) return Submit::saveThisEvent;
    // A new repetition or calendar concerns the series and not one occurrence, so the question is
    // skipped.
    if (fields.repetition != session.original.repetition || fields.calendarID != session.original.calendarID)
        return Submit::saveFutureEvents;
    return Submit::ask;
}

// ---- the working copy ------------------------------------------------------------

void EventEditor::setFields(const EventFields& fields) {
    // Writing equal fields emits nothing, so a control that writes back the value it was just
    // given starts no further round of updates.
    if (fields_ == fields) return;
    // This has to be worked out before the assignment, while the old values are still there to
    // compare. The alert menus depend on these two fields only.
    const bool menusChange = fields.alerts != fields_.alerts || fields.isAllDay != fields_.isAllDay;
    fields_ = fields;
    emit fieldsChanged();
    if (menusChange) emit alertMenusChanged();
}

void EventEditor::setTitle(const QString& title) { setField(&EventFields::title, title); }

void EventEditor::setLocation(const QString& location) { setField(&EventFields::location, location); }

void EventEditor::setAllDay(bool isAllDay) {
    // The conversion runs only on a real switch, so setting the same value again leaves the times
    // alone.
    if (!host_ || isAllDay == fields_.isAllDay) return;
    setFields(EventFieldRules::withAllDay(fields_, isAllDay, host_->calendar(), host_->defaultDurationMinutes()));
}

void EventEditor::setStart(const QDateTime& start) {
    if (!host_) return;
    setFields(EventFieldRules::withStart(fields_, start, host_->calendar()));
}

void EventEditor::setEnd(const QDateTime& end) { setFields(EventFieldRules::withEnd(fields_, end)); }

// Unlike setEnd, this stores the end as given, without going through EventFieldRules. An end
// before the start can therefore stand in the working copy until `done` refuses it.
void EventEditor::setEndTime(const QDateTime& end) {
    if (!end.isValid()) return;
    setField(&EventFields::end, end);
}

void EventEditor::setCalendarID(const QString& id) { setField(&EventFields::calendarID, id); }

void EventEditor::setUrl(const QString& url) { setField(&EventFields::url, url); }

void EventEditor::setNotes(const QString& notes) {
    // Formatted notes are not edited here: saving other changes keeps them.
    if (showsFormattedNotes()) return;
    setField(&EventFields::notes, notes);
}

// `index` names one of the menus from alertMenus and may be one past the last alert. An empty id
// is the None row and passes on no choice; an id that is not a number changes nothing.
void EventEditor::chooseAlert(int index, const QString& rowID) {
    std::optional<double> choice;
    if (!rowID.isEmpty()) {
        bool ok = false;
        const double offset = rowID.toDouble(&ok);
        if (!ok) return;
        choice = offset;
    }
    setField(&EventFields::alerts, AlertPicker::written(fields_.alerts, index, choice));
}

// The id is looked up among the offered values instead of being converted back, so an unknown id
// is ignored.
void EventEditor::chooseAvailability(const QString& rowID) {
    for (store::Availability availability : session_.availabilities) {
        if (availabilityKey(availability) != rowID) continue;
        setField(&EventFields::availability, availability);
        return;
    }
}

void EventEditor::chooseRepetition(const QString& rowID) {
    // The same list as in repeatRows, so every id shown there is found here. Its empty entries
    // stand for separators and are skipped.
    for (const std::optional<Repetition>& entry : EventEditorRows::repeatEntries(session_.original.repetition)) {
        if (!entry || repetitionKey(*entry) != rowID) continue;
        setField(&EventFields::repetition, *entry);
        return;
    }
}

// ---- the rows ---------------------------------------------------------------------

QDateTime EventEditor::earliestEnd() const {
    // The start's midnight, not the start itself: with a start at 14:00 on March 5, the limit is
    // 00:00 that day. An end picked before 14:00 is left to isValid.
    return host_ ? host_->calendar().startOfDay(fields_.start) : fields_.start;
}

QVariantList EventEditor::calendarRows() const { return menuRows(groupedByAccount(session_.calendars)); }

QString EventEditor::calendarTitle() const {
    for (const CalendarChoice& choice : session_.calendars)
        if (choice.id == fields_.calendarID) return choice.title;
    // The title stays empty, and the color below transparent, when the chosen id is not among the
    // session's calendars.
    return {};
}

QColor EventEditor::calendarColor() const {
    for (const CalendarChoice& choice : session_.calendars)
        if (choice.id == fields_.calendarID) return choice.color;
    return Qt::transparent;
}

QVariantList EventEditor::alertMenus() const {
    QVariantList menus;
    // The loop runs one past the last alert, which gives a menu for adding another: two alerts
    // make menus 0, 1 and 2, and no alerts still make one.
    for (int index = 0; index <= fields_.alerts.size(); ++index) {
        QVariantList rows{entryRow(QString(), QStringLiteral("None")), separatorRow()};
        for (double offset : AlertPicker::choices(fields_.alerts, index, fields_.isAllDay))
            rows << entryRow(offsetID(offset), alertLabel(offset, fields_.isAllDay));
        // Without a selection checkedID is empty, which is also the None row's id, so that row is
        // the one checked. A chosen offset goes through offsetID just as its row did, so the two
        // strings match.
        const std::optional<double> chosen = AlertPicker::selection(fields_.alerts, index);
        menus << QVariantMap{
            {QStringLiteral("index"), index},
            {QStringLiteral("title"), chosen ? alertLabel(*chosen, fields_.isAllDay) : QStringLiteral("None")},
            {QStringLiteral("checkedID"), chosen ? offsetID(*chosen) : QString()},
            {QStringLiteral("accessibleName"), AlertPicker::accessibleName(index)},
            {QStringLiteral("rows"), rows}};
    }
    return menus;
}

bool EventEditor::showsAvailability() const { return EventEditorRows::showsAvailability(session_); }

QVariantList EventEditor::availabilityRows() const {
    QVariantList rows;
    for (store::Availability availability : session_.availabilities)
        rows << entryRow(availabilityKey(availability), EventEditorRows::availabilityText(availability));
    return rows;
}

QString EventEditor::availabilityTitle() const { return EventEditorRows::availabilityText(fields_.availability); }

QString EventEditor::availabilityID() const { return availabilityKey(fields_.availability); }

QObject* EventEditor::attendeesObject() const { return attendees_; }

QObject* EventEditor::meetingObject() const { return meeting_; }

QString EventEditor::inviteesButtonTitle() const { return EventEditorRows::inviteesButtonTitle(session_.hasGuests); }

QString EventEditor::inviteesHelpText() const { return EventEditorRows::inviteesHelpText(); }

// Revealing goes one way: once the further rows show, later calls do nothing and emit nothing.
void EventEditor::revealMore() {
    if (showsMore_) return;
    showsMore_ = true;
    emit showsMoreChanged();
}

QString EventEditor::disclosureTitle() const { return EventEditorRows::disclosureTitle(session_.isDetached); }

bool EventEditor::showsRepeat() const { return EventEditorRows::showsRepeat(session_, showsMore_); }

QVariantList EventEditor::repeatRows() const {
    QVariantList rows;
    // Built from the loaded repetition and not the current one, so the entries stay the same while
    // the user picks among them.
    for (const std::optional<Repetition>& entry : EventEditorRows::repeatEntries(session_.original.repetition))
        rows << (entry ? QVariant(entryRow(repetitionKey(*entry), EventEditorRows::repetitionText(*entry)))
                       : QVariant(separatorRow()));
    return rows;
}

QString EventEditor::repeatTitle() const { return EventEditorRows::repetitionText(fields_.repetition); }

QString EventEditor::repeatID() const { return repetitionKey(fields_.repetition); }

bool EventEditor::isURLInvalid() const { return EventEditorRows::isInvalidURLText(fields_.url); }

bool EventEditor::showsFormattedNotes() const { return EventEditorRows::showsFormattedNotes(session_); }

QString EventEditor::formattedNotesHint() const { return EventEditorRows::formattedNotesHint(); }

bool EventEditor::showsMap() const { return EventEditorRows::showsMap(session_, fields_.location); }

QString EventEditor::placeCoordinates() const {
    // The coordinates are those loaded with the event; typing another location does not change
    // them. Whether the map still shows is decided in showsMap, which does look at the current
    // text.
    return session_.place ? EventEditorRows::coordinatesText(session_.place->latitude, session_.place->longitude)
                          : QString();
}

void EventEditor::openMap() {
    // Without a loaded place there are no coordinates to open.
    if (!host_ || !session_.place) return;
    host_->openInMaps(session_.place->title, session_.place->latitude, session_.place->longitude);
}

QDateTime EventEditor::now() const { return host_ ? host_->now() : QDateTime(); }

// ---- the frame ----------------------------------------------------------------------

bool EventEditor::isSaving() const { return host_ && host_->eventSave().isSaving(); }

QString EventEditor::backTitle() const {
    if (session_.opensDetails) return QStringLiteral("Details");
    if (!host_) return {};
    // Taken from the opened occurrence, so the title does not follow a start that is being edited.
    return relativeDayLabel(session_.event.start, host_->clockNow(), host_->calendar());
}

EditQuestion EventEditor::deleteQuestion() const {
    if (session_.isRepeating) return EditQuestion::deleteRepeating();
    // Names the event by its loaded title, not by one the user may be typing.
    return EditQuestion::deleteItem(session_.original.title);
}

void EventEditor::cancel() {
    if (host_) host_->closeEditor();
}

void EventEditor::done() {
    if (!host_) return;
    switch (decide(fields_, session_, isSaving())) {
    case Submit::ignored:
        return;
    case Submit::refused:
        host_->soundAlert();
        return;
    case Submit::unchanged:
        // Nothing is written, yet the editor leaves by the same path as after a save. A hand-off
        // shows the detail first even if the editor was not opened from there.
        showAfterSaving(*host_, session_.event, session_.opensDetails || opensCalendarAfterSaving_,
                        opensCalendarAfterSaving_);
        return;
    case Submit::saveThisEvent:
        save(store::Span::ThisEvent);
        return;
    case Submit::saveFutureEvents:
        save(store::Span::FutureEvents);
        return;
    case Submit::ask:
        // Nothing is saved yet: `answer` starts the save with the chosen span, and the hand-off
        // flag stays up until then.
        question().setQuestion(EditQuestion::saveRepeating());
        return;
    }
}

void EventEditor::showInApp() {
    if (!host_) return;
    // Tested before the panel closes, so that without a calendar application the user stays in the
    // editor and hears the alert.
    if (!host_->hasCalendarApplication()) {
        host_->soundAlert();
        return;
    }
    QPointer<EditorHost> host = host_;
    // The occurrence as it was opened; changes in the working copy are not saved on this path. The
    // copy outlasts the editor, which dismissing the panel may end.
    const AgendaEvent event = session_.event;
    host->dismissPanel();
    if (host) host->showInCalendar(event);
}

void EventEditor::editInCalendar() {
    // The flag goes up first because it is read while the submission is being handled.
    setHandOff(true);
    submit();
}

void EventEditor::showAfterSaving(EditorHost& host, const AgendaEvent& event, bool asDetail, bool handsOff) {
    // The host may end this editor on the way: only values are used here.
    QPointer<EditorHost> guard(&host);
    // The event shows in the panel before the hand-off is tried, so without a calendar application
    // the user is left looking at it.
    host.show(event, asDetail);
    if (!handsOff || !guard) return;
    if (!host.hasCalendarApplication()) {
        host.soundAlert();
        return;
    }
    host.dismissPanel();
    // Closing the panel can end the host too, hence the second check.
    if (guard) host.showInCalendar(event);
}

void EventEditor::save(store::Span span) {
    if (!host_ || isSaving()) return;
    // From here on the save uses only these values. The editor may be changed or gone when the
    // callbacks run, so they hold it and the host weakly.
    QPointer<EditorHost> host = host_;
    QPointer<EventEditor> self(this);
    const EventFields fields = fields_;
    const EventFields original = session_.original;
    const AgendaEvent event = session_.event;
    // A hand-off also counts as asking for the detail view, just as for unchanged fields in
    // `done`.
    const bool asDetail = session_.opensDetails || opensCalendarAfterSaving_;
    const bool handsOff = opensCalendarAfterSaving_;
    host_->eventSave().start(
        [host, fields, original, event, span, asDetail, handsOff](const CancelFlag& cancel,
                                                                   EventSaveOperation::Finish finish) {
            // Cancelled before the store was asked: nothing has been written, and the operation
            // ends without touching it.
            if (!host || cancel.isCancelled()) {
                finish(failure(CancellationError{}));
                return;
            }
            host->calendarStore().saveEdit(
                fields, original, event, span,
                [host, cancel, finish, asDetail, handsOff](CalendarResult<AgendaEvent> saved) {
                    // A failure is reported as itself even if the save was also cancelled, since
                    // this test comes first.
                    if (!saved) {
                        finish(failure(saved.error()));
                        return;
                    }
                    // The user left the editor meanwhile: the panel stays where
                    // they went.
                    if (!host || cancel.isCancelled()) {
                        // The store has already saved the change by now. Reporting a cancellation
                        // only keeps the panel from moving; it undoes nothing.
                        finish(failure(CancellationError{}));
                        return;
                    }
                    const AgendaEvent shown = *saved;
                    // Success is reported before the panel moves, because showing the event may
                    // end the editor.
                    finish({});
                    showAfterSaving(*host, shown, asDetail, handsOff);
                },
                cancel);
        },
        [self](const CalendarError& error) {
            // If the editor has gone, there is nowhere left to show the message and it is dropped.
            if (self) self->saveFailed(error);
        });
}

// The editor stays open with its working copy untouched, so the user can try again. Lowering the
// flag keeps a later plain save from opening the calendar application.
void EventEditor::saveFailed(const CalendarError& error) {
    if (host_) host_->soundAlert();
    setErrorMessage(QStringLiteral("Couldn\u2019t save the event. ") + errorDescription(error));
    setHandOff(false);
}

void EventEditor::deleteEvent(store::Span span) {
    if (!host_) return;
    QPointer<EditorHost> host = host_;
    // A save still running is cancelled first, so that its completion does not bring the deleted
    // event back onto the panel.
    host->eventSave().cancel();
    // Deletes the occurrence as it was opened; the working copy plays no part. The result is there
    // at once, and on failure the editor stays open with the message.
    const CalendarResult<void> deleted = host->calendarStore().deleteEvent(session_.event, span);
    if (!deleted) {
        host->soundAlert();
        setErrorMessage(QStringLiteral("Couldn\u2019t delete the event. ") + errorDescription(deleted.error()));
        return;
    }
    // The highlight is cleared before returning to the agenda, where it could otherwise still name
    // the deleted event. The host is checked again in case clearing it has ended the host.
    host->setHighlightedID(std::nullopt);
    if (host) host->backToAgenda();
}

void EventEditor::answer(EditAnswer answer) {
    // A successful deletion leads back to the agenda, which may end this editor before the switch
    // is done.
    QPointer<EventEditor> self(this);
    switch (answer) {
    case EditAnswer::thisEvent: save(store::Span::ThisEvent); break;
    case EditAnswer::futureEvents: save(store::Span::FutureEvents); break;
    case EditAnswer::deleteThisEvent:
    // A single event has no series, so deleting it uses the same span as deleting one occurrence.
    case EditAnswer::deleteItem: deleteEvent(store::Span::ThisEvent); break;
    case EditAnswer::deleteFutureEvents: deleteEvent(store::Span::FutureEvents); break;
    }
    // The save has taken its copy of the hand-off.
    if (self) self->setHandOff(false);
}

void EventEditor::setHandOff(bool opens) {
    // Lowering a flag that is already down is common, as after a plain save, and emits nothing.
    if (opensCalendarAfterSaving_ == opens) return;
    opensCalendarAfterSaving_ = opens;
    emit handOffChanged();
}

}  // namespace quillet
