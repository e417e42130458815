#pragma once
// Copies files into places of one output file on helper threads, through shared
// mappings of the output. On a file system that keeps its files in memory, a write (and
// the kernel's own copy) runs under the output's lock, one thread at a time; stores into
// a mapping do not, so the copying spreads over the cores. A place must lie within the
// output's size already (FileWriter::SkipAhead grows the output over it).
// The output is copied in windows of kWindowSize on kWindowSize boundaries, one window
// to a helper at a time: a large file spreads over the helpers, and the places of small
// files next to each other share one mapping.
// One owner thread calls Copy and Wait. A failure (a source's read error, or NoMoreData
// when it ends early; the output's write error when the system refuses a mapping, and
// DiskFullError when a mapped page cannot be had; an exception of a `copied` action) is
// raised by the next Copy or Wait, and the copies still waiting are dropped. Reads go
// through the installed FileSystemCalls. Destroying the copies drops the waiting ones
// and waits for the windows being copied.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/files/file_paths.h"

class MappedFileCopies {
public:
    static constexpr std::uint64_t kWindowSize = 2 << 20;
    // Sources open at a time; Copy waits beyond that.
    static constexpr std::size_t kOpenSources = 256;

    // output: open for reading and writing, outliving the copies. Raises
    // std::system_error when no helper starts.
    MappedFileCopies(WindowsPlatform::FileWritingPath& output, unsigned helpers);
    ~MappedFileCopies();
    MappedFileCopies(const MappedFileCopies&) = delete;
    MappedFileCopies& operator=(const MappedFileCopies&) = delete;

    // Copies the first `size` bytes of the source to `offset` of the output; `copied`
    // (may be empty) runs once they are there, the source closed: on a helper thread, or
    // before Copy returns when there is nothing to copy.
    void Copy(std::unique_ptr<WindowsPlatform::FileReadingPath> source, std::uint64_t size,
              std::uint64_t offset, std::function<void()> copied);
    // Waits until every copy is done; raises the first failure.
    void Wait();

private:
    struct Source;
    // A run of a source's bytes that lies within one window of the output.
    struct Segment {
        std::shared_ptr<Source> source;
        std::uint64_t from = 0;  // in the source
        std::uint64_t to = 0;    // in the output
        std::uint64_t size = 0;
    };
    // Segments of one window, in output order.
    using Window = std::vector<Segment>;

    // Hands the window being gathered to the helpers.
    void QueueGathered();
    void HelperLoop();
    void CopyWindow(const Window& window);
    void CopySegment(const Segment& segment, char* place) const;
    // The segment's source is done: closes it and runs its action.
    void Release(Source& source);
    // Under mutex_.
    void RaiseFailure() const;

    WindowsPlatform::FileWritingPath& output_;
    // The owner's.
    Window gathering_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    std::deque<Window> waiting_;
    std::size_t busy_ = 0;
    std::size_t open_ = 0;
    std::exception_ptr failure_;
    bool ending_ = false;
    std::vector<std::thread> helpers_;
};
