#include "platform/store/ParallelFor.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <vector>

namespace quillet::store::detail {

namespace {

class WorkerPool {
public:
    WorkerPool() : maxThreads_(int(std::max(1u, std::thread::hardware_concurrency())) - 1) {}

    ~WorkerPool() {
        std::list<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            threads.splice(threads.end(), threads_);
            threads.splice(threads.end(), ended_);
        }
        wake_.notify_all();
        for (std::thread& t : threads) t.join();
    }

    void run(ParallelJob& job, int helpers) {
        helpers = std::min(helpers, maxThreads_);
        std::list<std::thread> ended;
        if (helpers > 0) {
            std::lock_guard lock(mutex_);
            job.pending = helpers;
            queue_.push_back(&job);
            pending_ += helpers;
            // Threads that ended while idle come back for the work asked
            // for now, up to one per core.
            while (free_ < pending_ && live_ < maxThreads_) {
                ++live_;
                ++free_;
                threads_.emplace_back([this] { work(); });
            }
            ended.swap(ended_);
        }
        if (helpers == 1)
            wake_.notify_one();
        else if (helpers > 1)
            wake_.notify_all();
        // Threads that ended have returned from work(); joining them only
        // releases what is left of them.
        for (std::thread& t : ended) t.join();
        job.run(job.context);
        if (helpers <= 0) return;
        // Every index has been handed out: helpers that have not started
        // have nothing left to do, and the job's frame must outlive those
        // that have.
        std::unique_lock lock(mutex_);
        if (job.pending > 0) {
            pending_ -= job.pending;
            job.pending = 0;
            std::erase(queue_, &job);
        }
        done_.wait(lock, [&] { return job.active == 0; });
    }

    int threadCount() {
        std::lock_guard lock(mutex_);
        return live_;
    }

    void setIdleTimeout(std::chrono::milliseconds timeout) {
        {
            std::lock_guard lock(mutex_);
            idleTimeout_ = timeout;
        }
        // Waiting threads measure their wait again.
        wake_.notify_all();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::chrono::milliseconds timeout = idleTimeout_;
            const bool woken = wake_.wait_for(
                lock, timeout, [&] { return stop_ || !queue_.empty() || idleTimeout_ != timeout; });
            if (stop_) return;
            if (!woken) {
                // Idle for the whole timeout: end, and leave the thread's
                // handle to be joined by the next call or the pool's end.
                --free_;
                --live_;
                const std::thread::id self = std::this_thread::get_id();
                for (auto it = threads_.begin(); it != threads_.end(); ++it) {
                    if (it->get_id() == self) {
                        ended_.splice(ended_.end(), threads_, it);
                        break;
                    }
                }
                return;
            }
            if (queue_.empty()) continue;  // a new timeout
            ParallelJob* job = queue_.front();
            if (--job->pending == 0) queue_.pop_front();
            --pending_;
            --free_;
            ++job->active;
            lock.unlock();
            job->run(job->context);
            lock.lock();
            ++free_;
            if (--job->active == 0) done_.notify_all();
        }
    }

    const int maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<ParallelJob*> queue_;
    std::list<std::thread> threads_;  // running work()
    std::list<std::thread> ended_;    // returned from work(), not joined yet
    int live_ = 0;     // threads in work()
    int free_ = 0;     // of those, the ones not running a job
    int pending_ = 0;  // helpers asked for by queued jobs and not started
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    bool stop_ = false;
};

WorkerPool& pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

void runOnPool(ParallelJob& job, int helpers) { pool().run(job, helpers); }

int poolThreadCount() { return pool().threadCount(); }

void setPoolIdleTimeout(std::chrono::milliseconds timeout) { pool().setIdleTimeout(timeout); }

}  // namespace quillet::store::detail
