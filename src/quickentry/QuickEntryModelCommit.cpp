// The adding side of the quick-entry model: commit, confirmation, undo and
// redo.

#include "calendar/CalendarStore.h"
#include "calendar/DisplayTitle.h"
#include "calendar/ReminderStore.h"
#include "quickentry/QuickEntryLog.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet {

namespace {

// Travels as an EntryError, so finishCommit shows it without a prefix, while redoAdd still puts
// its own "Couldn’t redo." in front of it.
const QString kRemindersNotAllowed =
    QStringLiteral("Allow Quillet to use Reminders in Privacy & Security to add reminders.");

}  // namespace

QString QuickEntryModel::kindName(EventDraft::Kind kind) {
    return kind == EventDraft::Kind::reminder ? QStringLiteral("reminder") : QStringLiteral("event");
}

QString QuickEntryModel::addErrorDescription(const AddError& error) {
    if (const EntryError* entry = std::get_if<EntryError>(&error)) return entry->message;
    return errorDescription(std::get<CalendarError>(error));
}

// ---- commit ---------------------------------------------------------------------------------

void QuickEntryModel::commit(CommitHandler done) {
    const QString trimmed = text_.trimmed();
    // A second call while a commit runs, or a blank line, reports none directly. Going through
    // endCommit here would clear the flag that belongs to the commit still running.
    if (isCommitting_ || trimmed.isEmpty()) {
        if (done) done(std::nullopt);
        emit committed(QVariant());
        return;
    }
    // Set before finalDraft, which may wait for the model or a new parse. Each later path has to
    // reach endCommit, or further commits would be refused.
    setIsCommitting(true);
    // What the user picked when pressing Return holds for the whole commit.
    const std::optional<QString> override = calendarOverrideID_;
    const std::optional<QDateTime> day = dayHint_;
    finalDraft(trimmed, day,
               [self = QPointer<QuickEntryModel>(this), trimmed, override, day, done](std::optional<EventDraft> found) {
                   if (!self) return;
                   // Ends quietly: the line, the day hint and the error message keep their values.
                   if (!found) {
                       self->endCommit(std::nullopt, done);
                       return;
                   }
                   EventDraft draft = std::move(*found);
                   // The parsed kind matters only for the default target. With an override the
                   // lookup returns before it reads the kind, so changing the kind below cannot
                   // contradict the calendar chosen here.
                   draft.calendarID = self->targetCalendarID(draft, override);
                   // The picked target decides the kind: a line parsed as an event becomes a
                   // reminder when the override is a writable reminder list. An identifier found
                   // in neither place keeps the parsed kind and is still passed on as the
                   // calendar.
                   if (override) {
                       if (self->store_.writableCalendar(*override)) {
                           draft.kind = EventDraft::Kind::event;
                       } else if (self->store_.reminders().writableList(*override)) {
                           draft.kind = EventDraft::Kind::reminder;
                       }
                   }
                   self->addDraft(std::move(draft), trimmed, day, done);
               });
}

std::optional<QString> QuickEntryModel::targetCalendarID(const EventDraft& draft,
                                                         const std::optional<QString>& override) const {
    if (override) return override;
    if (draft.calendarID) return draft.calendarID;
    const std::optional<store::StoreCalendar> fallback = draft.kind == EventDraft::Kind::reminder
                                                             ? store_.reminders().defaultList()
                                                             : store_.defaultCalendar();
    // None is a valid answer and leaves the draft without a calendar when it goes to the store.
    if (fallback) return fallback->identifier;
    return std::nullopt;
}

void QuickEntryModel::addDraft(EventDraft draft, const QString& trimmed, const std::optional<QDateTime>& capturedDay,
                               CommitHandler done) {
    // Events finish within this call. A reminder may have to wait for the permission prompt, and
    // isCommitting_ stays true during that wait.
    if (draft.kind == EventDraft::Kind::event) {
        finishCommit(addEvent(draft), draft, trimmed, capturedDay, done);
        return;
    }
    ReminderStore& reminders = store_.reminders();
    // Access already refused takes this path too: addReminder then fails at once with its message
    // and no prompt appears.
    if (reminders.access() != CalendarAccess::notDetermined) {
        finishCommit(addReminder(draft), draft, trimmed, capturedDay, done);
        return;
    }
    // The permission prompt comes first, whatever it answers.
    reminders.requestAccess([self = QPointer<QuickEntryModel>(this), draft, trimmed, capturedDay, done] {
        if (!self) return;
        // addReminder reads the access again, so a refusal in the prompt ends as an ordinary
        // failed addition.
        self->finishCommit(self->addReminder(draft), draft, trimmed, capturedDay, done);
    });
}

void QuickEntryModel::finishCommit(const AddResult& result, const EventDraft& draft, const QString& trimmed,
                                   const std::optional<QDateTime>& capturedDay, const CommitHandler& done) {
    if (!result) {
        const AddError& error = result.error();
        // An EntryError is shown as it stands and is not logged. A store error is logged and gets
        // a prefix that follows the draft's final kind.
        if (const EntryError* entry = std::get_if<EntryError>(&error)) {
            setErrorMessage(entry->message);
        } else {
            const QString description = addErrorDescription(error);
            quickEntryLog().error("Saving failed: %s", description);
            setErrorMessage((draft.kind == EventDraft::Kind::reminder ? QStringLiteral("Couldn\u2019t add the reminder. ")
                                                                      : QStringLiteral("Couldn\u2019t add the event. ")) +
                            description);
        }
        endCommit(std::nullopt, done);
        return;
    }
    const Confirmation& confirmation = *result;
    quickEntryLog().debug("Added %s %s", log::pub(kindName(confirmation.kind)),
                          log::pub(confirmation.eventIdentifier));
    showConfirmation(confirmation);
    // This draft carries the kind and calendar settled in commit, so a redo uses the same target
    // even when the picker has moved since.
    registerUndo(confirmation, draft);
    // What the user picked or typed while the commit ran stays.
    if (dayHint_ == capturedDay) setDayHint(std::nullopt);
    // Compares trimmed texts: "Lunch" committed and "Lunch " now in the field count as the same
    // line and are cleared, while "Lunch at 1" stays.
    if (text_.trimmed() == trimmed) setText(QString());
    endCommit(confirmation, done);
}

void QuickEntryModel::endCommit(const std::optional<Confirmation>& confirmation, const CommitHandler& done) {
    // Cleared before the callback and the signal, so a receiver of either can start the next
    // commit.
    setIsCommitting(false);
    if (done) done(confirmation);
    emit committed(confirmation ? QVariant::fromValue(*confirmation) : QVariant());
}

QuickEntryModel::AddResult QuickEntryModel::addEvent(const EventDraft& draft) {
    const CalendarResult<AgendaEvent> added = store_.addEvent(draft);
    if (!added) return store::Unexpected<AddError>(AddError(added.error()));
    Confirmation confirmation;
    confirmation.id = QUuid::createUuid();
    confirmation.kind = EventDraft::Kind::event;
    confirmation.eventIdentifier = added->eventIdentifier();
    // Title and start come from the draft, not from the store's answer. undoAdd later hands them
    // to the store to tell whether the event has changed.
    confirmation.title = draft.title;
    confirmation.start = draft.start;
    confirmation.isAllDay = draft.isAllDay;
    confirmation.agendaEventID = added->id();
    return confirmation;
}

QuickEntryModel::AddResult QuickEntryModel::addReminder(const EventDraft& draft) {
    ReminderStore& reminders = store_.reminders();
    // Checked for every addition, redo included, so access withdrawn in the meantime is noticed.
    if (reminders.access() != CalendarAccess::granted) {
        return store::Unexpected<AddError>(AddError(EntryError{kRemindersNotAllowed}));
    }
    // An undated draft still has a start, but it must not become a due date. It is kept in the
    // confirmation only, with hasDueDate false.
    const std::optional<QDateTime> due = draft.isUndated ? std::nullopt : std::optional<QDateTime>(draft.start);
    const CalendarResult<QString> added = reminders.add(draft.title, due, !draft.isAllDay, draft.calendarID);
    if (!added) return store::Unexpected<AddError>(AddError(added.error()));

    Confirmation confirmation;
    confirmation.id = QUuid::createUuid();
    confirmation.kind = EventDraft::Kind::reminder;
    confirmation.eventIdentifier = *added;
    confirmation.title = draft.title;
    confirmation.start = draft.start;
    confirmation.isAllDay = draft.isAllDay;
    confirmation.hasDueDate = due.has_value();
    // The store returns just the new identifier, so the list is looked up again: the draft's own
    // list if it is writable, else the default one.
    if (!due) {
        std::optional<store::StoreCalendar> list;
        if (draft.calendarID) list = reminders.writableList(*draft.calendarID);
        if (!list) list = reminders.defaultList();
        if (list) confirmation.listTitle = displayTitle(*list);
    }
    return confirmation;
}

// ---- confirmation ---------------------------------------------------------------------------

void QuickEntryModel::showConfirmation(const Confirmation& confirmation) {
    // Without this, an addition 4 s after another would lose its confirmation after 2 s, when the
    // first timer fires. With it, the second one gets its full 6 s.
    if (confirmationTask_) scheduler_.cancel(confirmationTask_);
    setConfirmation(confirmation);
    announcer_->announce(QStringLiteral("Added ") + confirmation.title);
    confirmationTask_ = scheduler_.after(kConfirmationDuration, [this] {
        // Zero means that no timer is pending, so later code does not cancel one that has already
        // fired.
        confirmationTask_ = 0;
        setConfirmation(std::nullopt);
    });
}

// ---- undo and redo --------------------------------------------------------------------------

void QuickEntryModel::registerUndo(const Confirmation& confirmation, const EventDraft& draft) {
    // Held by the table and by the actions: the undo manager only compares
    // targets, and drops an action whose target is destroyed.
    const std::shared_ptr<UndoToken> token(new UndoToken, [](UndoToken* t) { t->deleteLater(); });
    UndoTokens tokens = undoTokens_;
    tokens.insert(confirmation.id, token);
    setUndoTokens(tokens);
    // The token is in the table even without an undo manager; undoConfirmation works in that case
    // too, as it calls undoAdd itself.
    if (!undoManager_) return;

    const QString name =
        confirmation.kind == EventDraft::Kind::reminder ? QStringLiteral("Add Reminder") : QStringLiteral("Add Event");
    // The undo action registers its own reverse, and only after undoAdd succeeded, so a failed
    // undo registers no redo. Both actions share one token, which lets undoConfirmation take them
    // off together.
    undoManager_->registerUndo(
        token.get(), name, [self = QPointer<QuickEntryModel>(this), token, confirmation, draft]() -> bool {
            if (!self) return false;
            if (!self->undoAdd(confirmation)) return false;
            if (self->undoManager_) {
                self->undoManager_->registerUndo(token.get(), [self, token, confirmation, draft]() -> bool {
                    if (!self) return false;
                    return self->redoAdd(draft, confirmation);
                });
            }
            return true;
        });
}

bool QuickEntryModel::undoAdd(const Confirmation& confirmation) {
    if (confirmationTask_) {
        scheduler_.cancel(confirmationTask_);
        confirmationTask_ = 0;
    }
    // Happens before the removal is tried, so the confirmation disappears even when the undo
    // fails.
    setConfirmation(std::nullopt);

    const CalendarResult<bool> removed =
        confirmation.kind == EventDraft::Kind::reminder
            ? store_.reminders().removeReminderIfUnchanged(
                  confirmation.eventIdentifier, confirmation.title,
                  confirmation.hasDueDate ? std::optional<QDateTime>(confirmation.start) : std::nullopt)
            : store_.removeEventIfUnchanged(confirmation.eventIdentifier, confirmation.title, confirmation.start);
    // The result has two layers: an error means the store could not do it, while a false value
    // means the item no longer matches. Both return false with their own message.
    if (!removed) {
        const QString description = errorDescription(removed.error());
        quickEntryLog().error("Undo failed: %s", description);
        setErrorMessage(QStringLiteral("Couldn\u2019t undo. ") + description);
        return false;
    }
    if (!*removed) {
        setErrorMessage(QStringLiteral("Couldn\u2019t undo. \u201C") + confirmation.title +
                        QStringLiteral("\u201D has changed since it was added."));
        return false;
    }
    quickEntryLog().debug("Undid %s %s", log::pub(kindName(confirmation.kind)),
                          log::pub(confirmation.eventIdentifier));
    return true;
}

bool QuickEntryModel::redoAdd(const EventDraft& draft, const Confirmation& confirmation) {
    const bool isReminder = draft.kind == EventDraft::Kind::reminder;
    // Skips finishCommit, so a redo shows no confirmation, announces nothing and leaves the typed
    // line alone.
    const AddResult added = isReminder ? addReminder(draft) : addEvent(draft);
    if (!added) {
        const QString description = addErrorDescription(added.error());
        quickEntryLog().error("Redo failed: %s", description);
        setErrorMessage(QStringLiteral("Couldn\u2019t redo. ") + description);
        return false;
    }
    if (isReminder) {
        ReminderStore& reminders = store_.reminders();
        ReminderStore::Replacements replacements = reminders.replacements();
        // Links the removed reminder to its successor. If A is undone and redone as B, this adds A
        // to B; another round giving C adds B to C, because each redo passes on the newest
        // confirmation.
        replacements.insert(confirmation.eventIdentifier, added->eventIdentifier);
        reminders.setReplacements(replacements);
    }
    // Uses the new confirmation, since the next undo must look for the new identifier. The old one
    // names an item that is already removed.
    registerUndo(*added, draft);
    return true;
}

void QuickEntryModel::undoConfirmation(const Confirmation& confirmation) {
    UndoTokens tokens = undoTokens_;
    // Taking the token also drops it from the table, and an unknown id gives null. The local copy
    // keeps the target alive while the actions holding the other references are removed.
    const std::shared_ptr<UndoToken> token = tokens.take(confirmation.id);
    setUndoTokens(tokens);
    // Must come before undoAdd: a remaining action would let the undo manager undo the same
    // addition a second time. This route registers no redo.
    if (token && undoManager_) undoManager_->removeAllActionsWithTarget(token.get());
    undoAdd(confirmation);
}

}  // namespace quillet
