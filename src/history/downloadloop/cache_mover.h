#pragma once
// CacheMover: moves the files that the download cache took into it on a helper thread,
// one batch at a time (DownloadCache::MoveIn), so that the download loop goes on
// submitting and taking jobs while the disk flushes the batch. Start waits for the batch
// before; Wait returns once the last batch is in and rethrows its failure; IsMoving tells
// whether a batch is still on its way, so that the owner may gather a larger one. When no
// helper thread can start, Start moves the batch itself. The destructor waits for the
// batch and drops its failure. One owner thread; the cache must outlive the mover.

#include <atomic>

#include "foundation/threads/callable.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/thread_start.h"
#include "history/downloadcache/download_cache.h"

class CacheMover : private Callable {
public:
    explicit CacheMover(DownloadCache& cache) : cache_(cache) {}
    ~CacheMover() override;
    CacheMover(const CacheMover&) = delete;
    CacheMover& operator=(const CacheMover&) = delete;

    void Start(DownloadCache::TakenFiles files);
    void Wait();
    [[nodiscard]] bool IsMoving() const { return moving_.load(); }

private:
    // The helper thread: moves the batch in, keeping its failure for Wait.
    void Invoke() override;

    DownloadCache& cache_;
    DownloadCache::TakenFiles files_;
    CaughtExceptionSlot failure_;
    std::atomic<bool> moving_{false};
    ThreadHandle helper_;
};
