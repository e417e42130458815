#pragma once
// An interruptor whose stop flag an owner sets once (RequestStop), from any thread and
// also from a signal handler: the flag is a lock-free atomic. CheckInterrupt, on the
// worker, throws StopRequest once the flag is set. The flag never goes back.

#include <atomic>

#include "foundation/progress/interruptor.h"

class ThreadInterruptor : public Interruptor {
public:
    void CheckInterrupt() override;
    void RequestStop() noexcept { stop_.store(true); }
    bool IsStopRequested() const noexcept { return stop_.load(); }

private:
    std::atomic<bool> stop_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};
