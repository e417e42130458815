#include "crypto/digests/parallel_receiver_feed.h"

#include <algorithm>
#include <cstring>
#include <utility>

ParallelReceiverFeed::ParallelReceiverFeed(std::vector<DataReceiver*> callerGroup,
                                           std::vector<DataReceiver*> helperGroup,
                                           std::size_t blockSize)
    : callerGroup_(std::move(callerGroup)),
      helperGroup_(std::move(helperGroup)),
      blockSize_(blockSize),
      blocks_{std::make_unique_for_overwrite<char[]>(blockSize),
              std::make_unique_for_overwrite<char[]>(blockSize)} {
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
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return handedBlock_ == nullptr; });
    if (helperResult_.IsFailed()) {
        guard.unlock();
        StopHelper();
        helperResult_.RethrowIfFailed();
    }
    handedBlock_ = blocks_[filling_].get();
    handedLength_ = filled_;
    changed_.notify_one();
    guard.unlock();
    // The helper is done with the other block: it gave it back before this one went.
    filling_ = 1 - filling_;
    filled_ = 0;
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
        changed_.wait(guard, [this] { return handedBlock_ != nullptr || stopping_; });
        if (!handedBlock_) return;
        const char* const block = handedBlock_;
        const std::size_t length = handedLength_;
        guard.unlock();
        try {
            for (DataReceiver* receiver : helperGroup_) receiver->Receive(block, block + length);
        } catch (...) {
            helperResult_.CaptureCurrent();
        }
        guard.lock();
        handedBlock_ = nullptr;
        changed_.notify_one();
        // The caller throws the failure at its next hand-over or at Finish.
        if (helperResult_.IsFailed()) return;
    }
}
