/*
 * Passes batches from the owner to the helper through one slot, files_. moving_ is true from the
 * hand-over until the batch is in, so it tells the helper that there is work and the owner that
 * the slot is taken; both sides sleep on changed_.
 */
#include "history/downloadloop/cache_mover.h"

#include <utility>

CacheMover::CacheMover(DownloadCache& cache) : cache_(cache) {
    try {
        helper_ = BeginThread(*this);
    } catch (const WindowsPlatform::ThreadError&) {
        // Without a helper each batch is moved as it is handed over.
    }
}

CacheMover::~CacheMover() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        ending_ = true;
        changed_.notify_all();
    }
    try {
        JoinThread(helper_);
    } catch (...) {
        // A helper that cannot be waited for has the process end before the cache does.
    }
}

void CacheMover::Start(DownloadCache::TakenFiles files) {
    // Throws if the batch before failed, and then these files are not handed over.
    Wait();
    if (!helper_) {
        cache_.MoveIn(files);
        return;
    }
    const std::lock_guard<std::mutex> held(lock_);
    files_ = std::move(files);
    moving_ = true;
    changed_.notify_all();
}

void CacheMover::Wait() {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [this] { return !moving_; });
    CaughtExceptionSlot failure = std::exchange(failure_, CaughtExceptionSlot());
    held.unlock();
    failure.RethrowIfFailed();
}

void CacheMover::Invoke() {
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        changed_.wait(held, [this] { return moving_ || ending_; });
        // ending_ alone does not stop the helper: a batch still waiting is moved first.
        if (!moving_) return;
        const DownloadCache::TakenFiles files = std::move(files_);
        held.unlock();
        try {
            cache_.MoveIn(files);
        } catch (...) {
            // Written without the lock, as Wait does not read it before moving_ is cleared below.
            failure_.CaptureCurrent();
        }
        held.lock();
        moving_ = false;
        changed_.notify_all();
    }
}
