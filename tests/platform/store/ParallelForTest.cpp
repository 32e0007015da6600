// parallelFor over the shared worker pool: every index exactly once, also
// when several threads (and nested calls) use the pool at the same time.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/store/ParallelFor.h"

using quillet::store::parallelFor;

namespace {

// Runs parallelFor over `count` indices and checks each ran once.
bool eachOnce(size_t count, int threads) {
    std::vector<std::atomic<int>> runs(count);
    parallelFor(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
    for (const auto& r : runs)
        if (r.load() != 1) return false;
    return true;
}

}  // namespace

TEST(ParallelFor, RunsEveryIndexOnceForAnyThreadCount) {
    for (size_t count : {0u, 1u, 2u, 7u, 1000u})
        for (int threads : {0, 1, 2, 3, 64}) EXPECT_TRUE(eachOnce(count, threads)) << count << " on " << threads;
}

TEST(ParallelFor, CallsFromSeveralThreadsAtOnceShareThePool) {
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                if (!eachOnce(50 + size_t(round % 7), 0)) failures.fetch_add(1);
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(ParallelFor, NestedCallsFinish) {
    std::vector<std::atomic<int>> runs(20 * 30);
    parallelFor(20, 0, [&](size_t i) { parallelFor(30, 0, [&](size_t j) { runs[i * 30 + j].fetch_add(1); }); });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

// A named callable (an lvalue) is taken by reference, as an inline lambda is.
TEST(ParallelFor, TakesANamedCallable) {
    std::vector<std::atomic<int>> runs(50);
    const auto count = [&](size_t i) { runs[i].fetch_add(1); };
    parallelFor(runs.size(), 4, count);
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}
