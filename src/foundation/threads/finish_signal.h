#pragma once
// FinishSignal: counts the worker threads that have finished, so that an owner can sleep
// until one more finishes or a time limit passes, instead of polling at a fixed pace.
// Any thread may notify; any thread may wait. The signal must outlive the threads that
// notify it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class FinishSignal {
public:
    FinishSignal() = default;
    FinishSignal(const FinishSignal&) = delete;
    FinishSignal& operator=(const FinishSignal&) = delete;

    void Notify();
    // The number of notifications so far; a waiter reads it before looking for work.
    [[nodiscard]] std::uint64_t GetCount() const;
    // Returns true as soon as the count differs from seen, false when the limit passed
    // first. A notification between reading seen and this call is not missed.
    bool WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::uint64_t count_ = 0;
};
