#pragma once

// What /proc tells of a running process at one moment: its resident memory,
// its threads, the processor time it has used, and how often each of its
// threads has been switched in (a thread that sleeps and wakes is switched
// in once a wake-up, so the difference of two samples counts wake-ups).

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace quillet::bench {

struct ThreadSwitches {
    QString name;              // the thread's name (comm)
    std::uint64_t switches = 0;  // voluntary and involuntary context switches
};

struct ProcessSample {
    bool valid = false;
    std::int64_t residentKiB = 0;
    // Of it, the process's own memory (heap, stacks, anonymous mappings):
    // without the pages of the libraries it maps, which a software GL
    // driver makes large (some 65 MB of llvmpipe's code once the panel has
    // drawn).
    std::int64_t anonymousKiB = 0;
    int threads = 0;
    double cpuSeconds = 0;  // user and system time of all threads, ended ones included
    std::map<int, ThreadSwitches> switches;  // by thread id

    static ProcessSample read(qint64 pid);
    // Processor time only (cheaper: one file).
    static double cpuSecondsOf(qint64 pid);
};

// Wake-ups of each thread between `before` and `after` (threads started in
// between count from zero), the busiest first.
struct ThreadWakeUps {
    int tid = 0;
    QString name;
    std::uint64_t wakeUps = 0;
};
std::vector<ThreadWakeUps> wakeUpsBetween(const ProcessSample& before, const ProcessSample& after);

}  // namespace quillet::bench
