// The write side of ReminderStore: adding, undoing an addition, saving,
// deleting, and completing reminders, with the local state that shows the
// result before the store's next fetch arrives.

#include "calendar/ReminderStore.h"

#include "calendar/CalendarStore.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/SystemBeep.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace quillet {

namespace {

const log::Logger& logger() {
    static const log::Logger log(log::kAppSubsystem, "Reminders");
    return log;
}

// Takes its argument by value and returns the reduced copy, so the member stays as it was until a
// setter receives the new value. Serves QSet as well as QMap, since both have `remove(key)`; an
// absent id gives back an equal copy.
template <typename Map>
Map without(Map map, const QString& id) {
    map.remove(id);
    return map;
}

QList<AgendaReminder> withoutReminder(QList<AgendaReminder> reminders, const QString& id) {
    reminders.removeIf([&id](const AgendaReminder& r) { return r.id == id; });
    return reminders;
}

}  // namespace

void ReminderStore::setLingerAnimation(AnimatedChange animate) { lingerAnimation_ = std::move(animate); }

// Kept as a plain pointer and not owned: the scheduler must stay alive for as long as reminders
// may be completed here.
void ReminderStore::setScheduler(Scheduler& scheduler) { scheduler_ = &scheduler; }

format::CalendarContext ReminderStore::gregorian() const { return calendar_().gregorian(); }

// None when the reminder's list is no longer in the store, so `save` then takes the reminder off
// the agenda instead of replacing it.
std::optional<AgendaReminder> ReminderStore::agendaReminder(const store::StoreReminder& reminder) const {
    std::optional<store::StoreCalendar> list = eventStore_.calendar(reminder.calendarIdentifier());
    if (!list) return std::nullopt;
    return AgendaReminder::fromStore(reminder, *list, gregorian());
}

std::optional<store::StoreReminder> ReminderStore::editableReminder(const QString& id) const {
    std::optional<store::StoreItem> item = eventStore_.item(id);
    // The identifier may belong to another kind of item, which is treated like a missing one.
    if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return std::nullopt;
    store::StoreReminder& reminder = std::get<store::StoreReminder>(*item);
    const std::optional<store::StoreCalendar> list = eventStore_.calendar(reminder.calendarIdentifier());
    if (!list || !list->allowsContentModifications() || reminder.isReadOnly()) return std::nullopt;
    // `reminder` refers into the local `item`, so only an explicit move avoids a copy. Changes the
    // caller makes to the result reach the store only through `saveReminder`.
    return std::move(reminder);
}

// ---- delete, save, add ----------------------------------------------------------------

CalendarResult<void> ReminderStore::deleteReminder(const QString& id) {
    const std::optional<store::StoreReminder> reminder = editableReminder(id);
    if (!reminder) return failure(EditError::deletedOrChangedElsewhere());
    const store::Expected<void> removed = eventStore_.removeReminder(*reminder);
    if (!removed) return failure(removed.error());
    // Runs only after the store has removed the reminder, so a failure leaves the agenda as it
    // was. It also drops the completion state, and a wait still running for this id then ends
    // without effect.
    replaceLocally(id, std::nullopt);
    reload();
    return {};
}

CalendarResult<QString> ReminderStore::save(const ReminderFields& fields, const ReminderFields& original,
                                         const QString& id) {
    std::optional<store::StoreReminder> reminder = editableReminder(id);
    if (!reminder) return failure(EditError::deletedOrChangedElsewhere());
    // Changes only the local copy; the store sees nothing until `saveReminder` below.
    const auto applied = fields.apply(*reminder, original, writableLists_, gregorian());
    if (!applied) return failure(applied.error());
    const store::Expected<store::StoreReminder> saved = eventStore_.saveReminder(*reminder);
    if (!saved) return failure(saved.error());
    // Without a due date it leaves the agenda.
    replaceLocally(id, agendaReminder(*saved));
    reload();
    // After a move this differs from `id`: the local state was cleared under the old identifier,
    // and callers must go on with this one.
    return saved->calendarItemIdentifier();
}

CalendarResult<QString> ReminderStore::add(const QString& title, const std::optional<QDateTime>& due, bool hasTime,
                                           const std::optional<QString>& listID) {
    store::StoreReminder reminder = store::EventStore::newReminder();
    reminder.setTitle(title);
    const auto list = CalendarStore::resolveCalendar(listID, writableLists_, defaultList());
    if (!list) return failure(list.error());
    reminder.setCalendarIdentifier(list->identifier);
    if (due) {
        // Borrows the conversion of ReminderFields to build the due components. For a due of
        // 14:30, `hasTime` also adds an alarm at 14:30; without it no alarm is set.
        ReminderFields fields;
        fields.hasDate = true;
        fields.hasTime = hasTime;
        fields.due = *due;
        reminder.setDueDateComponents(fields.dueComponents(gregorian()));
        if (hasTime) reminder.addAlarm(store::StoreAlarm::absolute(*due));
    }
    const store::Expected<store::StoreReminder> saved = eventStore_.createReminder(reminder);
    if (!saved) return failure(saved.error());
    return saved->calendarItemIdentifier();
}

CalendarResult<bool> ReminderStore::removeReminderIfUnchanged(const QString& id, const QString& title,
                                                              const std::optional<QDateTime>& due) {
    const std::optional<store::StoreItem> item = eventStore_.item(id);
    // A reminder that is already gone is an ordinary false here, not the error that
    // `deleteReminder` returns.
    if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return false;
    const store::StoreReminder& reminder = std::get<store::StoreReminder>(*item);
    // The store has no title for a SUMMARY that is absent or empty.
    if (reminder.title().isEmpty() || reminder.title() != title) return false;
    // Both sides are optional, so two undated values match, while a date added or removed since
    // counts as a change.
    if (dueDate(reminder.dueDateComponents(), gregorian()) != due) return false;
    const store::Expected<void> removed = eventStore_.removeReminder(reminder);
    if (!removed) return failure(removed.error());
    return true;
}

// ---- completion -----------------------------------------------------------------------

bool ReminderStore::setCompleted(const AgendaReminder& reminder, bool completed) {
    // Follow the chain of re-created reminders to the newest one. A chain
    // that comes back on itself ends where it would repeat.
    QString resolved = reminder.id;
    // Starts with the reminder's own id. With A→B and B→C the walk ends at C; with A→B and B→A it
    // stops at B, because A has been seen.
    QSet<QString> seen{resolved};
    for (auto next = replacements_.constFind(resolved); next != replacements_.constEnd();
         next = replacements_.constFind(resolved)) {
        if (seen.contains(next.value())) break;
        resolved = next.value();
        seen.insert(resolved);
    }
    // Stays the reminder passed in when the end of the chain is not found as a reminder or has no
    // agenda value; `editableReminder` then decides about that one.
    AgendaReminder target = reminder;
    if (resolved != reminder.id) {
        const std::optional<store::StoreItem> item = eventStore_.item(resolved);
        if (item && std::holds_alternative<store::StoreReminder>(*item)) {
            if (std::optional<AgendaReminder> newest = agendaReminder(std::get<store::StoreReminder>(*item))) {
                target = std::move(*newest);
            }
        }
    }
    // From here on the state is keyed by the resolved reminder, which may not be the one passed
    // in.
    const QString id = target.id;

    std::optional<store::StoreReminder> editable = editableReminder(id);
    if (!editable) {
        workspace::systemBeep();
        // The agenda showed a reminder that can't be changed any more, so the local state is out
        // of date and is read again.
        reload();
        return false;
    }
    editable->setCompleted(completed, clock_.now());
    const store::Expected<store::StoreReminder> saved = eventStore_.saveReminder(*editable);
    if (!saved) {
        logger().error("Saving reminder failed: %s", saved.error().message);
        workspace::systemBeep();
        // The local state is touched only after a successful save, so there is nothing to roll
        // back.
        return false;
    }

    if (!completed) {
        // This is enough to stop a running wait: `lingerEnded` returns when the id is not in
        // `completedIDs_`, even though its token is still stored.
        setCompletedIDs(without(completedIDs_, id));
        Lingering lingering = lingering_;
        // Keeps the reminder visible until a fetch brings it back, since completing it took it out
        // of `fetched_`.
        lingering.insert(id, target);
        setLingering(lingering);
        Generations unticked = untickedGenerations_;
        // Must be read before the `reload` below raises it: un-completed at generation 7, the mark
        // says 7 and the next fetch carries a higher number.
        unticked.insert(id, fetchGeneration_);
        setUntickedGenerations(unticked);
        rebuildDays();
    } else {
        // From now on only the lingering copy shows the reminder. Left in `fetched_`, it would
        // still be filed after the wait has removed that copy.
        setFetched(withoutReminder(fetched_, id));
        setUntickedGenerations(without(untickedGenerations_, id));
        QSet<QString> ids = completedIDs_;
        ids.insert(id);
        setCompletedIDs(ids);
        Lingering lingering = lingering_;
        lingering.insert(id, target);
        setLingering(lingering);
        // A new token for each completion replaces the earlier one, which makes waits of earlier
        // completions void.
        const QUuid token = QUuid::createUuid();
        CompletionTokens tokens = completionTokens_;
        tokens.insert(id, token);
        setCompletionTokens(tokens);
        // The reminder stays where it is, drawn as completed, until the wait
        // of its latest completion ends; the days are not rebuilt now.
        const auto ended = [self = QPointer<ReminderStore>(this), id, token] {
            // The scheduler is given no context object, so the QPointer, null once the store is
            // destroyed, is what keeps a late call from reaching it.
            if (self) self->lingerEnded(id, token);
        };
        if (scheduler_) {
            scheduler_->after(kLingerDuration, ended);
        } else {
            // Passing `this` as context makes Qt drop the call when the store is destroyed first.
            QTimer::singleShot(kLingerDuration, this, ended);
        }
    }
    // Comes last so that the reload starts from the completion state written above.
    reload();
    return true;
}

void ReminderStore::lingerEnded(const QString& id, const QUuid& token) {
    // Un-completed meanwhile, or completed again with a newer token.
    const auto stored = completionTokens_.constFind(id);
    // Completed, un-completed and completed again within 1.5 seconds, two waits are running: the
    // first finds the second's token and returns, and the second removes the reminder.
    if (!completedIDs_.contains(id) || stored == completionTokens_.constEnd() || stored.value() != token) return;
    const auto leave = [this, id] {
        setCompletedIDs(without(completedIDs_, id));
        setCompletionTokens(without(completionTokens_, id));
        setLingering(without(lingering_, id));
        // Needed after the lingering copy is gone, because the days are built from `fetched_` and
        // `lingering_`.
        rebuildDays();
    };
    if (lingerAnimation_) {
        lingerAnimation_(leave);
    } else {
        leave();
    }
}

void ReminderStore::replaceLocally(const QString& id, const std::optional<AgendaReminder>& reminder) {
    QList<AgendaReminder> fetched = withoutReminder(fetched_, id);
    // The position doesn't matter, since `rebuildDays` sorts each day.
    if (reminder) fetched.append(*reminder);
    setFetched(std::move(fetched));
    // The lingering copy and the marks belong to the state before the write; kept, they could show
    // the old values or draw the reminder as completed.
    setLingering(without(lingering_, id));
    setCompletedIDs(without(completedIDs_, id));
    setCompletionTokens(without(completionTokens_, id));
    setUntickedGenerations(without(untickedGenerations_, id));
    rebuildDays();
}

}  // namespace quillet
