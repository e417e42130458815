#include "foundation/threads/finish_signal.h"

void FinishSignal::Notify() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++count_;
    }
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
