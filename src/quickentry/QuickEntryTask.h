#pragma once

// A piece of waiting work of the quick entry (the debounced model request):
// it can be cancelled, and others can wait for its end. Main thread only.
//
// The work itself keeps the task and tells it what cancelling means at each
// stage (stop a timer, stop a model request) with `setCancelHandler`; it
// calls `finish` when it is over, whether it ran to the end or saw that it
// was cancelled. Cancelling does not finish the task by itself: the work
// ends on a later turn, as a cancelled sleep or request reports back.

#include <functional>
#include <vector>

namespace quillet {

class QuickEntryTask {
public:
    QuickEntryTask() = default;
    QuickEntryTask(const QuickEntryTask&) = delete;
    QuickEntryTask& operator=(const QuickEntryTask&) = delete;

    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

    // Marks the task cancelled and runs the current cancel handler once.
    // Nothing happens for a task that is cancelled or finished already.
    void cancel();

    // What `cancel` does from now on (replaces the previous handler).
    void setCancelHandler(std::function<void()> handler);

    // Ends the task and runs every waiter, in the order they came. Only the
    // first call counts.
    void finish();

    // Runs `waiter` when the task ends; at once when it has ended already.
    void whenFinished(std::function<void()> waiter);

private:
    bool cancelled_ = false;
    bool finished_ = false;
    std::function<void()> cancelHandler_;
    std::vector<std::function<void()>> waiters_;
};

}  // namespace quillet
