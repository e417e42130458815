#include "tool/gather/background_deletion.h"

#include "data/directories/file_operations.h"

BackgroundDeletion::BackgroundDeletion() {
    try {
        helper_ = BeginThread(*this);
    } catch (...) {
        // Without a helper each file is deleted as it is handed over.
    }
}

BackgroundDeletion::~BackgroundDeletion() {
    {
        const std::lock_guard<std::mutex> lock(lock_);
        ending_ = true;
        changed_.notify_all();
    }
    try {
        JoinThread(helper_);
    } catch (...) {
        // A helper that cannot be waited for leaves its files to the folder's deletion.
    }
}

void BackgroundDeletion::Delete(const FileLocation& file) {
    if (!helper_) {
        DeleteQuietly(file);
        return;
    }
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [this] { return queued_.size() < kQueuedDeletions; });
    queued_.push_back(file);
    changed_.notify_all();
}

void BackgroundDeletion::Invoke() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || ending_; });
        if (queued_.empty()) return;
        const FileLocation file = std::move(queued_.front());
        queued_.pop_front();
        changed_.notify_all();
        lock.unlock();
        DeleteQuietly(file);
        lock.lock();
    }
}
