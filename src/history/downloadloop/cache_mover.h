#pragma once
// CacheMover: moves the files that the download cache took into it on a helper thread,
// one batch at a time (DownloadCache::MoveIn), so that the download loop goes on
// submitting and taking jobs while the disk flushes the batch. Start waits for the batch
// before; Wait returns once the last batch is in and rethrows its failure. One
// helper serves every batch of an operation; when it cannot start, Start moves the batch
// itself. The destructor waits for the batch and drops its failure. One owner thread; the
// cache must outlive the mover.

#include <condition_variable>
#include <mutex>

#include "foundation/threads/callable.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/thread_start.h"
#include "history/downloadcache/download_cache.h"

class CacheMover : private Callable {
public:
    explicit CacheMover(DownloadCache& cache);
    ~CacheMover() override;
    CacheMover(const CacheMover&) = delete;
    CacheMover& operator=(const CacheMover&) = delete;

    void Start(DownloadCache::TakenFiles files);
    void Wait();

private:
    // The helper thread: moves each batch handed over until the owner ends.
    void Invoke() override;

    DownloadCache& cache_;
    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_.
    DownloadCache::TakenFiles files_;
    CaughtExceptionSlot failure_;
    bool moving_ = false;
    bool ending_ = false;
    ThreadHandle helper_;
};
