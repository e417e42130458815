#pragma once
// Compresses one byte stream into one zlib stream (deflate at the default level, 15-bit
// window) on several cores: the input is cut into 128 KiB blocks, each deflated on a
// worker thread primed with the 32 KiB before it and ended with a sync flush, and the
// pieces reach the downstream in order between the zlib header and the Adler-32 of the
// whole input. Any zlib inflate reads the result, and its bytes are the same for every
// worker count and every way the input is cut into Receive calls.
// With one worker all work happens on the calling thread, in one deflate stream that
// gives the same bytes without priming each block. With more, the workers start at the
// second block, and at most two blocks per worker are held (about 300 KiB each).
// One thread calls Start, Receive and Finish; the downstream is called on that thread
// only, and its exceptions and zlib's (ZlibInitError, ZlibError) leave those calls. After
// an exception the compressor must not be used again; destroying it stops and joins its
// workers (each ends the block it is on), also then.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/codecs/internal/block_deflater.h"
#include "foundation/pipeline/byte_pipeline.h"

class ParallelZlibCompressor {
public:
    explicit ParallelZlibCompressor(unsigned workers);
    ~ParallelZlibCompressor();
    ParallelZlibCompressor(const ParallelZlibCompressor&) = delete;
    ParallelZlibCompressor& operator=(const ParallelZlibCompressor&) = delete;

    // Begins a stream into the downstream (not owned, already started): the zlib header.
    void Start(DataReceiver& downstream);
    void Receive(const char* begin, const char* end);
    // Writes the last block and the Adler-32; the downstream is not finished.
    void Finish();

private:
    // One block on its way: the dictionary and the block's bytes, then the deflated
    // piece. Only the caller's thread touches a job that is not queued; a worker owns
    // it from taking it until `done`.
    struct Job {
        std::vector<char> input;
        std::size_t dictionarySize = 0;
        std::size_t blockSize = 0;
        data_internal::DeflateBlockEnd end = data_internal::DeflateBlockEnd::SyncFlush;
        std::vector<char> output;  // the piece is its first outputSize bytes
        std::size_t outputSize = 0;
        unsigned long adler = 0;
        std::exception_ptr failure;
        bool done = false;  // guarded by mutex_
    };

    Job& JobOf(std::uint64_t block) { return jobs_[block % jobs_.size()]; }
    void StartWorkers();
    void WorkerLoop(data_internal::BlockDeflater& deflater);
    // How a block gets the bytes before it: from the job's dictionary, or from the
    // deflater that deflated the blocks before it.
    enum class Priming { Dictionary, PreviousBlocks };
    static void Compress(Job& job, data_internal::BlockDeflater& deflater, Priming priming);
    void Submit(data_internal::DeflateBlockEnd end);
    void PrepareNextJob();
    void WriteBlocks(std::uint64_t mayStayQueued);
    void Emit(const char* begin, const char* end);
    void EmitPending();

    const unsigned workerCount_;
    DataReceiver* downstream_ = nullptr;
    std::vector<Job> jobs_;      // a ring; its size never changes after construction
    std::uint64_t blocks_ = 0;   // blocks handed over; the one being filled has this number
    std::uint64_t written_ = 0;  // blocks written to the downstream
    unsigned long adler_ = 0;    // of the blocks written
    std::vector<char> pending_;  // small pieces gathered into larger writes
    // deflaters_[i] serves worker i, and deflaters_[0] the caller while no worker runs.
    std::vector<std::unique_ptr<data_internal::BlockDeflater>> deflaters_;

    std::mutex mutex_;
    std::condition_variable queuedOne_;    // a worker may take a block, or must stop
    std::condition_variable finishedOne_;  // a worker finished a block
    std::uint64_t queued_ = 0;             // guarded by mutex_
    std::uint64_t taken_ = 0;              // guarded by mutex_
    bool stopping_ = false;                // guarded by mutex_
    std::vector<std::thread> threads_;
};
