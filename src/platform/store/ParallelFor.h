#pragma once

// Runs `fn(i)` for every i in [0, count) on up to `threads` threads (0: one
// per core), the calling thread included, and returns when all are done.
// Work is handed out one index at a time, so uneven items balance out.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace quillet::store {

template <typename Fn>
void parallelFor(size_t count, int threads, Fn&& fn) {
    if (count == 0) return;
    size_t workers = threads > 0 ? size_t(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) fn(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) fn(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

}  // namespace quillet::store
