#include "data/codecs/parallel_zlib_compressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/log/requirement.h"

using data_internal::BlockDeflater;
using data_internal::DeflateBlockEnd;

namespace {

// Large enough that priming each block with its dictionary costs little, small enough
// that every core gets work early in a file of a few megabytes.
constexpr std::size_t kBlockSize = 128 * 1024;
// Deflate's window: no match reaches further back.
constexpr std::size_t kDictionarySize = 32 * 1024;
// Pieces of well-compressible blocks are small; gathered, they reach a file in writes of
// up to this size rather than one write each.
constexpr std::size_t kWriteSize = 64 * 1024;
// Deflate with a 32 KiB window at the default level and no preset dictionary; the check
// bits make 0x789C a multiple of 31.
constexpr char kZlibHeader[] = {0x78, static_cast<char>(0x9C)};

}  // namespace

ParallelZlibCompressor::ParallelZlibCompressor(unsigned workers)
    : workerCount_(std::max(1u, workers)), jobs_(workerCount_ == 1 ? 1 : 2 * workerCount_) {}

ParallelZlibCompressor::~ParallelZlibCompressor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queuedOne_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ParallelZlibCompressor::Start(DataReceiver& downstream) {
    downstream_ = &downstream;
    blocks_ = 0;
    written_ = 0;
    adler_ = adler32(0, nullptr, 0);
    pending_.clear();
    {
        // The workers of an earlier stream took and finished all its blocks.
        std::lock_guard<std::mutex> lock(mutex_);
        queued_ = 0;
        taken_ = 0;
    }
    Job& first = JobOf(0);
    first.input.resize(kDictionarySize + kBlockSize);
    first.dictionarySize = 0;
    first.blockSize = 0;
    Emit(std::begin(kZlibHeader), std::end(kZlibHeader));
}

void ParallelZlibCompressor::Receive(const char* begin, const char* end) {
    FERRIO_REQUIRE(downstream_ != nullptr);
    while (begin != end) {
        Job& job = JobOf(blocks_);
        // A full block goes out only when more bytes follow, so that the last block
        // of the stream is always the one Finish ends.
        if (job.blockSize == kBlockSize) {
            Submit(DeflateBlockEnd::SyncFlush);
            continue;
        }
        const std::size_t count =
            std::min(kBlockSize - job.blockSize, static_cast<std::size_t>(end - begin));
        std::memcpy(job.input.data() + job.dictionarySize + job.blockSize, begin, count);
        job.blockSize += count;
        begin += count;
    }
}

void ParallelZlibCompressor::Finish() {
    FERRIO_REQUIRE(downstream_ != nullptr);
    Submit(DeflateBlockEnd::FinalBlock);
    WriteBlocks(0);
    const char trailer[4] = {static_cast<char>(adler_ >> 24), static_cast<char>(adler_ >> 16),
                             static_cast<char>(adler_ >> 8), static_cast<char>(adler_)};
    Emit(trailer, trailer + 4);
    EmitPending();
}

void ParallelZlibCompressor::StartWorkers() {
    while (deflaters_.size() < workerCount_)
        deflaters_.push_back(std::make_unique<BlockDeflater>());
    for (unsigned i = 0; i < workerCount_; ++i)
        threads_.emplace_back([this, &deflater = *deflaters_[i]] { WorkerLoop(deflater); });
}

void ParallelZlibCompressor::WorkerLoop(BlockDeflater& deflater) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queuedOne_.wait(lock, [this] { return stopping_ || taken_ < queued_; });
        if (stopping_) return;
        Job& job = JobOf(taken_++);
        lock.unlock();
        Compress(job, deflater, Priming::Dictionary);
        lock.lock();
        job.done = true;
        finishedOne_.notify_one();
    }
}

void ParallelZlibCompressor::Compress(Job& job, BlockDeflater& deflater, Priming priming) {
    try {
        const char* dictionary = job.input.data();
        const char* block = dictionary + job.dictionarySize;
        if (priming == Priming::Dictionary) {
            job.outputSize = deflater.Deflate({dictionary, job.dictionarySize},
                                              {block, job.blockSize}, job.end, job.output);
        } else {
            job.outputSize = deflater.Continue({block, job.blockSize}, job.end, job.output);
        }
        job.adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(block),
                            static_cast<uInt>(job.blockSize));
    } catch (...) {
        job.failure = std::current_exception();
    }
}

void ParallelZlibCompressor::Submit(DeflateBlockEnd end) {
    Job& job = JobOf(blocks_);
    job.end = end;
    job.failure = nullptr;
    if (threads_.empty() && workerCount_ > 1 && end == DeflateBlockEnd::SyncFlush) {
        StartWorkers();
    }
    if (threads_.empty()) {
        // The caller deflates every block of the stream in order, so its deflater still
        // holds the bytes before this one.
        if (deflaters_.empty()) deflaters_.push_back(std::make_unique<BlockDeflater>());
        Compress(job, *deflaters_[0], Priming::PreviousBlocks);
        std::lock_guard<std::mutex> lock(mutex_);
        job.done = true;
    } else {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++queued_;
        }
        queuedOne_.notify_one();
    }
    ++blocks_;
    WriteBlocks(jobs_.size() - 1);
    if (end == DeflateBlockEnd::SyncFlush) PrepareNextJob();
}

// Gives the job of the next block the last 32 KiB of the previous one as its dictionary.
// Its own earlier block was written by now, and the previous one is kept until written.
void ParallelZlibCompressor::PrepareNextJob() {
    const Job& previous = JobOf(blocks_ - 1);
    Job& next = JobOf(blocks_);
    next.input.resize(kDictionarySize + kBlockSize);
    const std::size_t used = previous.dictionarySize + previous.blockSize;
    const std::size_t kept = std::min(kDictionarySize, used);
    // With one job the two are the same buffer, and the ranges may overlap.
    std::memmove(next.input.data(), previous.input.data() + used - kept, kept);
    next.dictionarySize = kept;
    next.blockSize = 0;
}

// Writes the finished blocks in order, waiting for unfinished ones while more than
// `mayStayQueued` blocks are handed over and not written.
void ParallelZlibCompressor::WriteBlocks(std::uint64_t mayStayQueued) {
    while (written_ < blocks_) {
        Job& job = JobOf(written_);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!job.done && blocks_ - written_ <= mayStayQueued) return;
            finishedOne_.wait(lock, [&job] { return job.done; });
            job.done = false;
        }
        ++written_;
        if (job.failure) std::rethrow_exception(job.failure);
        adler_ = adler32_combine(adler_, job.adler, static_cast<z_off_t>(job.blockSize));
        Emit(job.output.data(), job.output.data() + job.outputSize);
    }
}

void ParallelZlibCompressor::Emit(const char* begin, const char* end) {
    const std::size_t size = static_cast<std::size_t>(end - begin);
    if (pending_.size() + size > kWriteSize) EmitPending();
    if (size >= kWriteSize) {
        downstream_->Receive(begin, end);
    } else {
        pending_.insert(pending_.end(), begin, end);
    }
}

void ParallelZlibCompressor::EmitPending() {
    if (!pending_.empty()) downstream_->Receive(pending_.data(), pending_.data() + pending_.size());
    pending_.clear();
}
