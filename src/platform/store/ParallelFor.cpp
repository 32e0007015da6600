#include "platform/store/ParallelFor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace quillet::store::detail {

namespace {

class WorkerPool {
public:
    WorkerPool() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency()) - 1;
        threads_.reserve(n);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }

    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(ParallelJob& job, int helpers) {
        helpers = std::min(helpers, int(threads_.size()));
        if (helpers > 0) {
            std::lock_guard lock(mutex_);
            job.pending = helpers;
            queue_.push_back(&job);
        }
        if (helpers == 1)
            wake_.notify_one();
        else if (helpers > 1)
            wake_.notify_all();
        job.run(job.context);
        if (helpers <= 0) return;
        // Every index has been handed out: helpers that have not started
        // have nothing left to do, and the job's frame must outlive those
        // that have.
        std::unique_lock lock(mutex_);
        if (job.pending > 0) {
            job.pending = 0;
            std::erase(queue_, &job);
        }
        done_.wait(lock, [&] { return job.active == 0; });
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            ParallelJob* job = queue_.front();
            if (--job->pending == 0) queue_.pop_front();
            ++job->active;
            lock.unlock();
            job->run(job->context);
            lock.lock();
            if (--job->active == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<ParallelJob*> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace

void runOnPool(ParallelJob& job, int helpers) {
    static WorkerPool pool;
    pool.run(job, helpers);
}

}  // namespace quillet::store::detail
