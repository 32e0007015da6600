#pragma once

// Runs `fn(i)` for every i in [0, count) on up to `threads` threads (0: one
// per core), the calling thread included, and returns when all are done.
// Work is handed out one index at a time, so uneven items balance out.
//
// The other threads come from one process-wide pool of worker threads:
// starting and joining a dozen threads for every call cost milliseconds on a
// busy machine. Workers start when a call needs them and end after
// kDefaultIdleTimeout without work, so that a program at rest keeps none.
// Calls may come from several threads at once; a call never waits for a
// worker to become free, it runs whatever the workers have not taken itself.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <type_traits>

namespace quillet::store {

namespace detail {

struct ParallelJob {
    void (*run)(void* context) = nullptr;  // takes indices until none are left
    void* context = nullptr;
    int pending = 0;  // helpers asked for and not yet started (pool's lock)
    int active = 0;   // helpers running `run` (pool's lock)
};

// Lends up to `helpers` pool threads to `job`, runs it on the calling
// thread too, and returns once no pool thread runs it any more.
void runOnPool(ParallelJob& job, int helpers);

// How long a worker waits for work before it ends: long enough to serve the
// reads of one burst (a panel opening reads more than once).
inline constexpr std::chrono::milliseconds kDefaultIdleTimeout{10000};
// The pool's worker threads that exist now.
int poolThreadCount();
// Changes the idle timeout (tests shorten it); waiting workers take it at
// once.
void setPoolIdleTimeout(std::chrono::milliseconds timeout);

}  // namespace detail

template <typename Fn>
void parallelFor(size_t count, int threads, Fn&& fn) {
    if (count == 0) return;
    size_t workers = threads > 0 ? size_t(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) fn(i);
        return;
    }
    struct Context {
        std::atomic<size_t> next{0};
        size_t count;
        std::remove_reference_t<Fn>* fn;
    } context{{0}, count, &fn};
    detail::ParallelJob job;
    job.context = &context;
    job.run = [](void* p) {
        auto* c = static_cast<Context*>(p);
        for (size_t i = c->next.fetch_add(1); i < c->count; i = c->next.fetch_add(1)) (*c->fn)(i);
    };
    detail::runOnPool(job, int(workers - 1));
}

}  // namespace quillet::store
