#pragma once

// A copy started by the update engine ("--after-update <pid>") waits for the
// copy that started it to end before its single-instance guard runs, so
// that it takes the lock instead of handing over to the old version.

#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace quillet {

// The process id after "--after-update"; none without the option or with
// anything but a positive number after it.
std::optional<qint64> afterUpdateProcessId(const QStringList& arguments);

// Whether process `pid` still runs (a zombie has ended); false for pid ≤ 0.
bool isProcessAlive(qint64 pid);

// Asks `isAlive` until it says no, sleeping `interval` between asks, for at
// most `timeout`. True when the process ended in time.
bool waitForProcessToEnd(qint64 pid, std::chrono::milliseconds timeout, std::chrono::milliseconds interval,
                         const std::function<bool(qint64)>& isAlive = isProcessAlive,
                         const std::function<void(std::chrono::milliseconds)>& sleep = {});

}  // namespace quillet
