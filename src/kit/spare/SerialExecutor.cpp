/*
 * A single worker thread takes jobs from a queue guarded by mutex_ and runs each outside the lock,
 * so that others can be posted meanwhile. The destructor sets stopping_, wakes the worker and
 * waits until the queue has run empty.
 */
#include "kit/spare/SerialExecutor.h"

namespace quillet {

// thread_ is declared last, so the mutex, the queue and the flag exist before work() starts using
// them; keep that order.
SerialExecutor::SerialExecutor() : thread_([this] { work(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialExecutor::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialExecutor::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Jobs given before the end still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace quillet
