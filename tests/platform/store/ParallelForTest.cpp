// parallelFor over the shared worker pool: every index exactly once, also
// when several threads (and nested calls) use the pool at the same time, and
// workers that end once idle and come back when work does.

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/store/ParallelFor.h"

using quillet::store::parallelFor;
using namespace std::chrono_literals;
namespace detail = quillet::store::detail;

namespace {

// Runs parallelFor over `count` indices and checks each ran once.
bool eachOnce(size_t count, int threads) {
    std::vector<std::atomic<int>> runs(count);
    parallelFor(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
    for (const auto& r : runs)
        if (r.load() != 1) return false;
    return true;
}

// The threads of this process, as the kernel lists them.
int processThreads() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Polls `condition` for up to ten seconds.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// The distinct threads that ran some of `count` indices, each a short wait
// so that the helpers asked for join in.
size_t threadsThatRan(size_t count) {
    std::mutex mutex;
    std::set<std::thread::id> ids;
    std::vector<std::atomic<int>> runs(count);
    parallelFor(count, 0, [&](size_t i) {
        std::this_thread::sleep_for(1ms);
        runs[i].fetch_add(1);
        std::lock_guard lock(mutex);
        ids.insert(std::this_thread::get_id());
    });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    return ids.size();
}

class ParallelForIdle : public testing::Test {
protected:
    void SetUp() override {
        if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: the pool has no workers";
    }
    void TearDown() override { detail::setPoolIdleTimeout(detail::kDefaultIdleTimeout); }
};

}  // namespace

TEST_F(ParallelForIdle, WorkersEndOnceIdleAndComeBackForTheNextCall) {
    detail::setPoolIdleTimeout(1h);
    EXPECT_GT(threadsThatRan(200), 1u);
    const int workers = detail::poolThreadCount();
    EXPECT_GT(workers, 0);
    const int withWorkers = processThreads();

    // Idle past the timeout: every worker ends, in the kernel's list too.
    detail::setPoolIdleTimeout(20ms);
    ASSERT_TRUE(eventually([] { return detail::poolThreadCount() == 0; }));
    EXPECT_TRUE(eventually([&] { return processThreads() <= withWorkers - workers; }))
        << processThreads() << " threads, " << withWorkers << " with " << workers << " workers";

    // The next call brings them back.
    detail::setPoolIdleTimeout(1h);
    EXPECT_GT(threadsThatRan(200), 1u);
    EXPECT_GT(detail::poolThreadCount(), 0);
}

// Workers that end while others start, under calls from several threads.
TEST_F(ParallelForIdle, CallsFinishWhileWorkersEndAndStart) {
    detail::setPoolIdleTimeout(1ms);
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                if (!eachOnce(20 + size_t(round % 5), 0)) failures.fetch_add(1);
                if ((round + t) % 10 == 0) std::this_thread::sleep_for(3ms);  // let idle workers end
            }
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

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
