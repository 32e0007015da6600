#include "quickentry/QuickEntryTask.h"

#include <utility>

namespace quillet {

void QuickEntryTask::cancel() {
    if (cancelled_ || finished_) return;
    cancelled_ = true;
    // Taken out first: the handler may replace itself or finish the task.
    auto handler = std::exchange(cancelHandler_, nullptr);
    if (handler) handler();
}

void QuickEntryTask::setCancelHandler(std::function<void()> handler) { cancelHandler_ = std::move(handler); }

void QuickEntryTask::finish() {
    if (finished_) return;
    finished_ = true;
    cancelHandler_ = nullptr;
    // A waiter may add another waiter (it then runs at once) or drop the
    // last reference to this task: run from a local copy.
    auto waiters = std::exchange(waiters_, {});
    for (auto& waiter : waiters) waiter();
}

void QuickEntryTask::whenFinished(std::function<void()> waiter) {
    if (!waiter) return;
    if (finished_) {
        waiter();
        return;
    }
    waiters_.push_back(std::move(waiter));
}

}  // namespace quillet
