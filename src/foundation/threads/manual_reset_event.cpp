#include "foundation/threads/manual_reset_event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Every event shares one lock and one condition: Set wakes all waiters and each checks
// its own events. Events are set rarely, so the shared wake-up costs little, and a
// wait on two events needs nothing more.
std::mutex& EventMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& EventCondition() {
    static auto* condition = new std::condition_variable;
    return *condition;
}

template <typename Predicate>
bool WaitUntil(std::int64_t limitMicroseconds, Predicate signalled) {
    std::uint32_t milliseconds = WaitMillisecondsFor(limitMicroseconds);
    std::unique_lock<std::mutex> lock(EventMutex());
    // A poll answers at once: a timed wait on the condition enters the kernel and gives
    // up the processor even when its time is already over.
    if (milliseconds == 0) return signalled();
    if (milliseconds == kInfiniteMilliseconds) {
        EventCondition().wait(lock, signalled);
        return true;
    }
    return EventCondition().wait_for(lock, std::chrono::milliseconds(milliseconds), signalled);
}

}  // namespace

std::uint32_t WaitMillisecondsFor(std::int64_t limitMicroseconds) {
    if (limitMicroseconds == kWaitForever) return kInfiniteMilliseconds;
    std::int64_t milliseconds = limitMicroseconds / 1000;
    if (milliseconds < 0) return 0;
    if (milliseconds >= kInfiniteMilliseconds) return kInfiniteMilliseconds - 1;
    return static_cast<std::uint32_t>(milliseconds);
}

void ManualResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        signalled_ = true;
    }
    EventCondition().notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(EventMutex());
    signalled_ = false;
}

bool ManualResetEvent::Wait(std::int64_t limitMicroseconds) const {
    return WaitUntil(limitMicroseconds, [this] { return signalled_; });
}

const ManualResetEvent* WaitForEitherEvent(const ManualResetEvent& first,
                                           const ManualResetEvent& second,
                                           std::int64_t limitMicroseconds) {
    const ManualResetEvent* result = nullptr;
    WaitUntil(limitMicroseconds, [&] {
        if (first.signalled_)
            result = &first;
        else if (second.signalled_)
            result = &second;
        return result != nullptr;
    });
    return result;
}
