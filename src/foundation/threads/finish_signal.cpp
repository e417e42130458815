#include "foundation/threads/finish_signal.h"

FinishSignal::~FinishSignal() {
    // A worker whose flag the owner saw set may still be inside Notify; taking the lock
    // waits for it to leave before the lock and the condition are destroyed.
    std::lock_guard<std::mutex> guard(lock_);
}

void FinishSignal::Notify(std::atomic<bool>& finished) {
    std::lock_guard<std::mutex> guard(lock_);
    finished = true;
    ++count_;
    changed_.notify_all();
}

std::uint64_t FinishSignal::GetCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

bool FinishSignal::WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return count_ != seen; });
}
