/*
 * Cuts each source into segments at the output's window boundaries and lets helper threads read
 * them straight into mappings of the output. The owner gathers neighbouring segments in gathering_
 * without a lock and moves the window to waiting_, from which a helper takes it, maps it once and
 * copies its segments. The helper that finishes a source's last segment closes the source and runs
 * its action. All waits share changed_, so its waiters are woken together and test their own
 * conditions again. The first failure is kept and drops what still waits.
 */
#include "data/files/mapped_file_copies.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/platform/file_system_calls.h"

// Shared by a source's segments, which may be on several helpers at once; hence the atomic count.
struct MappedFileCopies::Source {
    std::unique_ptr<WindowsPlatform::FileReadingPath> file;
    std::function<void()> copied;
    std::atomic<std::uint64_t> segmentsLeft{0};
};

namespace {

std::uint64_t WindowOf(std::uint64_t offset) { return offset / MappedFileCopies::kWindowSize; }

// A range of the output, mapped from the page it starts in.
class MappedRange {
public:
    MappedRange(const WindowsPlatform::FileWritingPath& output, std::uint64_t begin,
                std::uint64_t end) {
        static const auto kPageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        // mmap takes only offsets that are multiples of the page size. With pages of 4096, a range
        // from 10000 is mapped from 8192, and At(10000) is base_ + 1808.
        start_ = begin / kPageSize * kPageSize;
        length_ = static_cast<std::size_t>(end - start_);
        base_ = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_SHARED, output.GetDescriptor(),
                     static_cast<off_t>(start_));
        if (base_ == MAP_FAILED) {
            const std::string& path = output.GetLocation().GetText();
            ThrowFileIOError(path, file_errors::LastCode(FileOperation::Write, path),
                             FailedFileCall::Write);
        }
    }
    ~MappedRange() { munmap(base_, length_); }
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;

    // Where the output's byte at the offset is.
    char* At(std::uint64_t offset) const {
        return static_cast<char*>(base_) + static_cast<std::size_t>(offset - start_);
    }

private:
    void* base_ = nullptr;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

}  // namespace

MappedFileCopies::MappedFileCopies(WindowsPlatform::FileWritingPath& output, unsigned helpers)
    : output_(output) {
    try {
        for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back([this] { HelperLoop(); });
    } catch (const std::system_error&) {
        // Fewer helpers copy all the same.
        if (helpers_.empty()) throw;
    }
}

MappedFileCopies::~MappedFileCopies() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under mutex_, so a helper cannot miss it between testing its condition and going to
        // sleep.
        ending_ = true;
        waiting_.clear();
        changed_.notify_all();
    }
    for (std::thread& helper : helpers_) helper.join();
}

void MappedFileCopies::Copy(std::unique_ptr<WindowsPlatform::FileReadingPath> source,
                            std::uint64_t size, std::uint64_t offset,
                            std::function<void()> copied) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        RaiseFailure();
        if (size == 0) {
            lock.unlock();
            source.reset();
            if (copied) copied();
            return;
        }
        if (open_ >= kOpenSources) {
            // What is gathered must reach the helpers for sources to close.
            lock.unlock();
            // The gathered window may hold all the open sources: 256 files of 100 bytes fill
            // 25,600 bytes of one window, and without this the wait below would never end.
            QueueGathered();
            lock.lock();
            changed_.wait(lock, [this] { return open_ < kOpenSources || failure_; });
            RaiseFailure();
        }
        ++open_;
    }
    const std::uint64_t end = offset + size;
    auto shared = std::make_shared<Source>();
    shared->file = std::move(source);
    shared->copied = std::move(copied);
    // Counted to the last byte, end - 1, so a source ending on a boundary gets no extra segment.
    // 1000 bytes at 2,097,000 cross 2,097,152 and give 2 segments, of 152 and 848 bytes. Set
    // before the first segment is queued, since helpers count it down.
    shared->segmentsLeft = WindowOf(end - 1) - WindowOf(offset) + 1;
    for (std::uint64_t at = offset; at < end;) {
        // A place in another window ends the gathered one, since a window is mapped as one range
        // from its first segment to its last.
        if (!gathering_.empty() && WindowOf(gathering_.back().to) != WindowOf(at)) {
            QueueGathered();
        }
        const std::uint64_t windowEnd = (WindowOf(at) + 1) * kWindowSize;
        const std::uint64_t segmentEnd = std::min(end, windowEnd);
        gathering_.push_back({shared, at - offset, at, segmentEnd - at});
        if (segmentEnd == windowEnd) QueueGathered();
        at = segmentEnd;
    }
}

void MappedFileCopies::Wait() {
    QueueGathered();
    std::unique_lock<std::mutex> lock(mutex_);
    // A failure empties waiting_, so this ends then too, once the other helpers finish their
    // windows.
    changed_.wait(lock, [this] { return waiting_.empty() && busy_ == 0; });
    RaiseFailure();
}

void MappedFileCopies::QueueGathered() {
    if (gathering_.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) waiting_.push_back(std::move(gathering_));
    gathering_.clear();
    changed_.notify_all();
}

void MappedFileCopies::RaiseFailure() const {
    // failure_ is never reset, so each later Copy or Wait raises it again.
    if (failure_) std::rethrow_exception(failure_);
}

void MappedFileCopies::HelperLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (ending_) return;
        Window window = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted in the same hold of the lock as the removal, or Wait could see an empty queue
        // and no busy helper while this window is still uncopied.
        ++busy_;
        lock.unlock();
        std::exception_ptr failed;
        try {
            CopyWindow(window);
        } catch (...) {
            failed = std::current_exception();
        }
        // Drops the segments' hold on their sources before busy_ falls, and outside the lock.
        window.clear();
        lock.lock();
        --busy_;
        if (failed && !failure_) {
            failure_ = failed;
            waiting_.clear();
        }
        changed_.notify_all();
    }
}

void MappedFileCopies::CopyWindow(const Window& window) {
    const MappedRange range(output_, window.front().to, window.back().to + window.back().size);
    for (const Segment& segment : window) {
        CopySegment(segment, range.At(segment.to));
        if (--segment.source->segmentsLeft == 0) Release(*segment.source);
    }
}

void MappedFileCopies::CopySegment(const Segment& segment, char* place) const {
    const WindowsPlatform::FileReadingPath& source = *segment.source->file;
    char* const end = place + segment.size;
    std::uint64_t from = segment.from;
    while (place < end) {
        const ssize_t count = WindowsPlatform::FileCalls().PRead(
            source.GetDescriptor(), place, static_cast<std::size_t>(end - place),
            static_cast<off_t>(from));
        if (count > 0) {
            place += count;
            from += static_cast<std::uint64_t>(count);
        } else if (count == 0) {
            // The source shrank: as when its bytes pass through a reader.
            throw NoMoreData();
        } else if (errno == EFAULT) {
            // The mapped page could not be had: the RAM disk is full.
            const std::string& path = output_.GetLocation().GetText();
            // Set after the path is fetched and right before LastCode reads it, so the failure is
            // recorded as a full disk.
            errno = ENOSPC;
            ThrowFileIOError(path, file_errors::LastCode(FileOperation::Write, path),
                             FailedFileCall::Write);
        } else {
            const std::string& path = source.GetLocation().GetText();
            ThrowFileIOError(path, file_errors::LastCode(FileOperation::Read, path),
                             FailedFileCall::Read);
        }
    }
}

void MappedFileCopies::Release(Source& source) {
    source.file.reset();
    // Runs without mutex_. If it throws, open_ stays counted, but failure_ then ends the wait in
    // Copy.
    if (source.copied) source.copied();
    const std::lock_guard<std::mutex> lock(mutex_);
    --open_;
    changed_.notify_all();
}
