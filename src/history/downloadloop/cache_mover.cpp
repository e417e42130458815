#include "history/downloadloop/cache_mover.h"

#include <utility>

CacheMover::~CacheMover() {
    try {
        JoinThread(helper_);
    } catch (...) {
        // A helper that cannot be waited for has the process end before the cache does.
    }
}

void CacheMover::Start(DownloadCache::TakenFiles files) {
    Wait();
    files_ = std::move(files);
    moving_ = true;
    try {
        helper_ = BeginThread(*this);
    } catch (const WindowsPlatform::ThreadError&) {
        moving_ = false;
        cache_.MoveIn(files_);
    }
}

void CacheMover::Wait() {
    JoinThread(helper_);
    CaughtExceptionSlot failure = std::exchange(failure_, CaughtExceptionSlot());
    failure.RethrowIfFailed();
}

void CacheMover::Invoke() {
    try {
        cache_.MoveIn(files_);
    } catch (...) {
        failure_.CaptureCurrent();
    }
    moving_ = false;
}
