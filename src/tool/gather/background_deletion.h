#pragma once
// Deletes files on a helper thread, in the order handed over, each quietly (a file that
// cannot be deleted stays, as with DeleteQuietly). Freeing a large file's space takes
// about as long as writing it on a RAM disk, so the caller goes on with its next file
// meanwhile. At most kQueuedDeletions wait; the caller waits beyond that. The destructor
// returns once every file handed over is dealt with. When the helper cannot start, the
// caller's thread deletes each file as it is handed over. Any thread hands over.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "foundation/files/file_location.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/thread_start.h"

class BackgroundDeletion : private Callable {
public:
    static constexpr std::size_t kQueuedDeletions = 1024;

    BackgroundDeletion();
    ~BackgroundDeletion() override;
    BackgroundDeletion(const BackgroundDeletion&) = delete;
    BackgroundDeletion& operator=(const BackgroundDeletion&) = delete;

    void Delete(const FileLocation& file);

private:
    // The helper thread: deletes what is queued until the owner ends.
    void Invoke() override;

    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_.
    std::deque<FileLocation> queued_;
    bool ending_ = false;
    ThreadHandle helper_;
};
