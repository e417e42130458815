#pragma once
// FinishSignal: counts the worker threads that have finished, so that an owner can sleep
// until one more finishes or a time limit passes, instead of polling at a fixed pace.
// Any thread may notify; any thread may wait. A worker publishes its finished flag
// through Notify, so an owner that has seen the flags of all its workers set may destroy
// the signal at once: the destructor waits for a worker still inside Notify. A worker
// that has not yet set its flag must not outlive the signal.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class FinishSignal {
public:
    FinishSignal() = default;
    FinishSignal(const FinishSignal&) = delete;
    FinishSignal& operator=(const FinishSignal&) = delete;
    ~FinishSignal();

    // Sets finished, counts the notification and wakes the waiters, all under the lock:
    // a waiter that wakes finds the flag set, and the notifier has let go of the signal
    // by the time the destructor can take the lock.
    void Notify(std::atomic<bool>& finished);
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
