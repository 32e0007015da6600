#pragma once

#include <atomic>
#include <memory>

namespace quillet {

// A request to stop work that runs on another thread. The owner cancels it;
// the work looks at it where stopping is cheap and safe, and nowhere else
// (cancellation is cooperative). Copies share one flag, so the flag can be
// handed to the worker by value.
class CancelFlag {
public:
    CancelFlag() : cancelled_(std::make_shared<std::atomic_bool>(false)) {}

    void cancel() const { cancelled_->store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_->load(std::memory_order_acquire); }

    // Copies of one flag are equal.
    bool operator==(const CancelFlag& other) const { return cancelled_ == other.cancelled_; }

private:
    std::shared_ptr<std::atomic_bool> cancelled_;
};

}  // namespace quillet
