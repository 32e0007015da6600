/*
 * Defers each save to the event loop and lets its outcome count just while its generation is
 * current. The task is shared by the operation and the callbacks, so a late finish still finds its
 * state after the operation has let go of it.
 */
#include "editing/EventSaveOperation.h"

#include <QPointer>
#include <QTimer>

namespace quillet {

struct EventSaveOperation::Task {
    qint64 generation = 0;
    CancelFlag cancel;
    ErrorAction onError;
    bool done = false;
};

EventSaveOperation::EventSaveOperation(QObject* parent) : QObject(parent) {}

EventSaveOperation::~EventSaveOperation() {
    if (task_) task_->cancel.cancel();
}

void EventSaveOperation::start(Work work, ErrorAction onError) {
    if (isSaving_ || !work) return;
    auto task = std::make_shared<Task>();
    task->generation = ++generation_;
    task->onError = std::move(onError);
    setSaving(true);
    task_ = task;  // an earlier, finished handle is simply released

    QPointer<EventSaveOperation> self(this);
    // With this object as context, the work never runs if the operation is destroyed first. A
    // cancel before that turn does not stop the call; the work then starts with its flag set.
    QTimer::singleShot(0, this, [self, task, work = std::move(work)] {
        work(task->cancel, [self, task](CalendarResult<void> result) {
            // A second finish call from the same work is ignored.
            if (task->done) return;
            task->done = true;
            if (self) self->finished(task, result);
        });
    });
}

void EventSaveOperation::finished(const std::shared_ptr<Task>& task, const CalendarResult<void>& result) {
    // A start makes the generation 1 and a cancel 2, so the finish still carrying 1 stops here.
    if (task->generation != generation_) return;
    if (!result) {
        const bool cancelled = std::holds_alternative<CancellationError>(result.error());
        // Saving is still on during this call, so a new start from the error action is ignored
        // unless it cancels first.
        if (!cancelled && !task->cancel.isCancelled() && task->onError) task->onError(result.error());
        // The error action may have started or cancelled another save.
        if (task->generation != generation_) return;
    }
    task_.reset();
    setSaving(false);
}

void EventSaveOperation::cancel() {
    ++generation_;
    if (task_) task_->cancel.cancel();
    // Released before the signal, so a save started by a listener is not dropped here.
    task_.reset();
    setSaving(false);
}

void EventSaveOperation::setSaving(bool saving) {
    if (isSaving_ == saving) return;
    isSaving_ = saving;
    emit isSavingChanged();
}

}  // namespace quillet
