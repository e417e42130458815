#include "crypto/digests/parallel_receiver_feed.h"

#include <algorithm>
#include <cstring>
#include <utility>

ParallelReceiverFeed::ParallelReceiverFeed(std::vector<DataReceiver*> callerGroup,
                                           std::vector<DataReceiver*> helperGroup,
                                           std::size_t blockSize)
    : callerGroup_(std::move(callerGroup)),
      helperGroup_(std::move(helperGroup)),
      blockSize_(blockSize) {
    for (std::unique_ptr<char[]>& block : blocks_) {
        block = std::make_unique_for_overwrite<char[]>(blockSize_);
    }
    helper_ = BeginThread(*this);
}

// Joining our own joinable thread cannot fail; if it ever did, ending the process beats
// letting the thread run on over freed blocks.
ParallelReceiverFeed::~ParallelReceiverFeed() { StopHelper(); }

void ParallelReceiverFeed::Receive(const char* begin, const char* end) {
    for (DataReceiver* receiver : callerGroup_) receiver->Receive(begin, end);
    while (begin < end) {
        const std::size_t count =
            std::min(static_cast<std::size_t>(end - begin), blockSize_ - filled_);
        std::memcpy(blocks_[filling_].get() + filled_, begin, count);
        filled_ += count;
        begin += count;
        if (filled_ == blockSize_) HandOver();
    }
}

void ParallelReceiverFeed::Finish() {
    if (filled_ > 0) HandOver();
    StopHelper();
    helperResult_.RethrowIfFailed();
}

void ParallelReceiverFeed::HandOver() {
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (!failed_) {
            lengths_[filling_] = filled_;
            ++handed_;
            changed_.notify_one();
            // The next block to fill must have been digested.
            changed_.wait(guard,
                          [this] { return handed_ - digested_ < kDigestBlockCount || failed_; });
        }
        if (!failed_) {
            filling_ = (filling_ + 1) % kDigestBlockCount;
            filled_ = 0;
            return;
        }
    }
    // The helper has ended on a failure: join it and throw what it caught.
    StopHelper();
    helperResult_.RethrowIfFailed();
}

void ParallelReceiverFeed::StopHelper() {
    if (!helper_) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        changed_.notify_one();
    }
    JoinThread(helper_);
}

void ParallelReceiverFeed::Invoke() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return digested_ < handed_ || stopping_; });
        if (digested_ == handed_) return;
        const std::size_t index = digested_ % kDigestBlockCount;
        const char* const block = blocks_[index].get();
        const std::size_t length = lengths_[index];
        guard.unlock();
        bool failed = false;
        try {
            for (DataReceiver* receiver : helperGroup_) receiver->Receive(block, block + length);
        } catch (...) {
            helperResult_.CaptureCurrent();
            failed = true;
        }
        guard.lock();
        ++digested_;
        failed_ = failed;
        changed_.notify_one();
        // The caller throws the failure at its next hand-over or at Finish.
        if (failed) return;
    }
}
