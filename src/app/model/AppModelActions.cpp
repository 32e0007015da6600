// Opening, editing, deleting, duplicating, moving, completing and copying
// agenda items, and the undo steps they register. Every failure sounds the
// system alert and shows no text.

#include "app/model/AppModel.h"

#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "editing/EventSaveOperation.h"
#include "kit/UndoManager.h"
#include "platform/store/EventStore.h"
#include "platform/store/StoreEvent.h"

namespace quillet {

namespace {

// Builds the id an agenda row carries from a stored event's identifier and start, so a freshly
// saved event can be highlighted without waiting for the agenda to be built again. The start is
// part of the id, so two occurrences sharing one identifier still differ.
QString agendaID(const store::StoreEvent& event) {
    return AgendaEvent::occurrenceId(event.eventIdentifier(), event.start());
}

}  // namespace

// Tries the editor first and falls back to the detail. The undo history is cleared only once a
// session exists, so opening the detail leaves earlier undo steps in place.
void AppModel::open(const AgendaEvent& event) {
    setHighlightedEventID(event.id());
    if (event.canEdit()) {
        if (std::optional<EventEditSession> session = EventEditSession::make(event, *store_, false, false)) {
            clearQuickEntryUndoHistory();
            setRoute(Route::editEvent(std::move(*session)));
            return;
        }
    }
    // Read-only events (and ones the store no longer finds) open in the detail.
    setRoute(Route::detail(event));
}

// Unlike open, this refuses with the alert sound instead of showing the detail. Highlight, history
// and route change only after the session has been made, so a refused edit leaves the screen as it
// was.
void AppModel::edit(const AgendaEvent& event, bool opensDetails) {
    if (!event.canEdit()) {
        beep();
        return;
    }
    std::optional<EventEditSession> session = EventEditSession::make(event, *store_, opensDetails, true);
    if (!session) {
        beep();
        return;
    }
    setHighlightedEventID(event.id());
    clearQuickEntryUndoHistory();
    setRoute(Route::editEvent(std::move(*session)));
}

// The same order as for events: the session comes first, and nothing in the model changes when it
// can't be made.
void AppModel::edit(const AgendaReminder& reminder, bool focusesTitle) {
    std::optional<ReminderEditSession> session =
        ReminderEditSession::make(reminder, store_->reminders(), focusesTitle, currentTime());
    if (!session) {
        beep();
        return;
    }
    setHighlightedEventID(reminder.id);
    clearQuickEntryUndoHistory();
    setRoute(Route::editReminder(std::move(*session)));
}

void AppModel::editCurrent() {
    switch (route_.kind()) {
    case Route::Kind::editEvent:
    case Route::Kind::editReminder:
        // The editor is already open, so asking again only raises the focus counter, which
        // notifies on each request.
        requestTitleFocus();
        return;
    case Route::Kind::detail:
        // The copy keeps the event alive while edit replaces route_, which holds the original.
        edit(AgendaEvent(*route_.detailEvent()), true);
        return;
    case Route::Kind::agenda:
        // An event is looked for before a reminder. When the highlight yields neither, nothing
        // happens and no alert sounds.
        if (std::optional<AgendaEvent> event = highlightedEvent())
            edit(*event, false);
        else if (std::optional<AgendaReminder> reminder = highlightedReminder())
            edit(*reminder, true);
        return;
    }
}

void AppModel::requestDeletion(const PendingDeletion& item) {
    // The highlight goes first: writing it drops a question about another item, so the new
    // question matches the highlighted item from the moment it is set.
    setHighlightedEventID(item.id());
    setPendingDeletion(item);
}

void AppModel::confirmDeletion(EditAnswer answer) {
    if (!pendingDeletion_) return;
    // The copy outlives the reset on the next line. Closing the question before touching the store
    // also makes a repeated confirmation return at the check above.
    const PendingDeletion item = *pendingDeletion_;
    setPendingDeletion(std::nullopt);
    bool failed = false;
    if (const auto* reminder = std::get_if<AgendaReminder>(&item.item)) {
        failed = !store_->reminders().deleteReminder(reminder->id);
    } else {
        // Only deleteFutureEvents widens the span; every other answer deletes this one occurrence.
        // For reminders the answer is not looked at.
        const store::Span span =
            answer == EditAnswer::deleteFutureEvents ? store::Span::FutureEvents : store::Span::ThisEvent;
        failed = !store_->deleteEvent(std::get<AgendaEvent>(item.item), span);
    }
    // A failed delete keeps the undo history, but the question is already closed and has to be
    // asked again.
    if (failed) {
        beep();
        return;
    }
    // A delete registers no undo, so an undo after it would reach an older
    // action the user no longer sees; the history starts afresh instead.
    clearQuickEntryUndoHistory();
}

void AppModel::toggleOverdueReminders() {
    if (showsOverdueReminders_) {
        const QDateTime today = calendar().startOfDay(now_);
        const std::optional<AgendaReminder> reminder = highlightedReminder();
        // Closing the group takes away the rows of its reminders, so the highlight moves to the
        // group's own row. With now_ at 14:00 on 10 May, a reminder due 9 May at 23:00 hands over
        // its highlight, while one due 10 May at 09:00 keeps it.
        if (reminder && reminder->due < today) setHighlightedEventID(kOverdueRowID);
    }
    showsOverdueReminders_ = !showsOverdueReminders_;
    emit showsOverdueRemindersChanged();
}

void AppModel::duplicate(const AgendaEvent& event) {
    const CalendarResult<store::StoreEvent> copy = store_->duplicate(event);
    if (!copy) {
        beep();
        return;
    }
    setHighlightedEventID(agendaID(*copy));
    registerUndoOfAddedEvent(*copy);
    if (undoManager_) undoManager_->setActionName(tr("Duplicate"));
}

// Registers the removal of an event just added. The step keeps the identifier, title and start
// rather than the event itself, and compares them with the store when it runs, so an event changed
// since then is not removed.
void AppModel::registerUndoOfAddedEvent(const store::StoreEvent& event) {
    if (!undoManager_) return;
    const QString identifier = event.eventIdentifier();
    const QString title = event.title();
    const QDateTime start = event.start();
    QPointer<AppModel> self(this);
    undoManager_->registerUndo(this, [self, identifier, title, start]() -> bool {
        if (!self) return false;
        AppModel& model = *self;
        // The event is read before its removal because the redo step needs its contents.
        const std::optional<store::StoreEvent> added = model.store_->eventStore().event(identifier);
        if (!added) {
            model.beep();
            return false;
        }
        store::StoreEvent copy = CalendarStore::copyEvent(*added);
        // Set explicitly so that a redo saves into the calendar the event was in when it was
        // undone.
        copy.setCalendarIdentifier(added->calendarIdentifier());
        const CalendarResult<bool> removed = model.store_->removeEventIfUnchanged(identifier, title, start);
        // An error and a plain false both mean the event is still there, so no redo is registered.
        if (!removed || !*removed) {
            model.beep();
            return false;
        }
        if (model.undoManager_) {
            model.undoManager_->registerUndo(&model, [self, copy]() -> bool {
                if (!self) return false;
                const CalendarResult<store::StoreEvent> saved = self->store_->save(copy);
                if (!saved) {
                    self->beep();
                    return false;
                }
                self->setHighlightedEventID(agendaID(*saved));
                // Works from the saved event, not the captured identifier, since saving the copy
                // may give it a new one. The next undo then removes the right event.
                self->registerUndoOfAddedEvent(*saved);
                return true;
            });
        }
        return true;
    });
}

void AppModel::move(const AgendaEvent& event, const QString& calendarID) {
    if (event.calendarID() == calendarID) return;
    // One save at a time: a move asked for during a running save is dropped silently.
    if (eventSave_->isSaving()) return;
    const std::optional<store::StoreEvent> stored = store_->ekEvent(event);
    if (!stored) {
        beep();
        return;
    }
    const EventFields before = EventFields::fromStore(*stored, calendar());
    // The two field sets differ only in the calendar, so the save sees no other edit.
    EventFields fields = before;
    fields.calendarID = calendarID;
    // A recurring event moves together with its later occurrences.
    const store::Span span = event.isRecurring() ? store::Span::FutureEvents : store::Span::ThisEvent;

    QPointer<AppModel> self(this);
    eventSave_->start(
        [self, fields, before, event, span](const CancelFlag& cancel, EventSaveOperation::Finish finish) {
            if (!self) {
                finish(failure(CancellationError{}));
                return;
            }
            self->store_->saveEdit(
                fields, before, event, span,
                [self, cancel, finish](CalendarResult<AgendaEvent> saved) {
                    if (!saved) {
                        finish(failure(saved.error()));
                        return;
                    }
                    // Reached when the store has saved but the operation was cancelled or the
                    // model is gone; highlight and history then stay untouched.
                    if (!self || cancel.isCancelled()) {
                        finish(failure(CancellationError{}));
                        return;
                    }
                    self->setHighlightedEventID(saved->id());
                    // Like a delete, a move registers no undo and ends the
                    // history before it.
                    self->clearQuickEntryUndoHistory();
                    finish({});
                },
                cancel);
        },
        [self](const CalendarError&) {
            if (self) self->beep();
        });
}

void AppModel::setCompleted(const AgendaReminder& reminder, bool completed) {
    applyCompletion(reminder, completed);
}

// Registers an undo only after the store accepted the change. The step holds its own copy of the
// reminder, so it doesn't depend on the caller's.
bool AppModel::applyCompletion(const AgendaReminder& reminder, bool completed) {
    if (!store_->reminders().setCompleted(reminder, completed)) return false;
    if (!undoManager_) return true;
    QPointer<AppModel> self(this);
    // The undo registers the opposite again, so undo and redo alternate.
    undoManager_->registerUndo(this, [self, reminder, completed]() -> bool {
        return self && self->applyCompletion(reminder, !completed);
    });
    undoManager_->setActionName(completed ? tr("Mark as Completed") : tr("Mark as Not Completed"));
    return true;
}

bool AppModel::copyCurrentItem() {
    std::optional<QString> text;
    const auto eventText = [&](const AgendaEvent& event) {
        if (services_.eventDetailsText) text = services_.eventDetailsText(event);
    };
    const auto reminderText = [&](const AgendaReminder& reminder) {
        if (services_.reminderDetailsText) text = services_.reminderDetailsText(reminder);
    };
    switch (route_.kind()) {
    case Route::Kind::detail:
        eventText(*route_.detailEvent());
        break;
    case Route::Kind::editEvent:
        eventText(route_.eventEditor()->event);
        break;
    case Route::Kind::editReminder:
        reminderText(route_.reminderEditor()->reminder);
        break;
    case Route::Kind::agenda:
        if (std::optional<AgendaEvent> event = highlightedEvent())
            eventText(*event);
        else if (std::optional<AgendaReminder> reminder = highlightedReminder())
            reminderText(*reminder);
        break;
    }
    // Empty when nothing is highlighted or no text function was supplied; the clipboard then keeps
    // its contents.
    if (!text) return false;
    services_.copyToClipboard(*text);
    return true;
}

}  // namespace quillet
