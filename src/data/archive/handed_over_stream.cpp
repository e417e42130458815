/*
 * Block contents are copied outside the lock; the lock covers only the counts, lengths and flags
 * that say whose turn a block is. A block belongs to the writer until handed_ passes it, then to
 * the reader until read_ does. One condition variable serves both directions, so every change of
 * state wakes whoever waits.
 */
#include "data/archive/handed_over_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/requirement.h"

HandedOverStream::HandedOverStream(std::size_t blockSize, std::size_t blockCount)
    : blockSize_(blockSize), lengths_(blockCount) {
    for (std::size_t i = 0; i < blockCount; ++i) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    }
}

void HandedOverStream::Write(const char* begin, const char* end) {
    while (begin < end && !readerGone_) {
        // Only this thread changes handed_, so it reads it without the lock.
        char* block = blocks_[handed_ % blocks_.size()].get();
        const std::size_t count =
            std::min(static_cast<std::size_t>(end - begin), blockSize_ - filled_);
        std::memcpy(block + filled_, begin, count);
        filled_ += count;
        begin += count;
        if (filled_ == blockSize_) HandOver();
    }
}

void HandedOverStream::HandOver() {
    std::unique_lock<std::mutex> lock(lock_);
    lengths_[handed_ % blocks_.size()] = filled_;
    ++handed_;
    filled_ = 0;
    // Waiting here, after the hand-over, leaves the next block free for Write to fill without the
    // lock. With 2 blocks, handed_ 2 and read_ 0, it waits until read_ is 1; block 2 then reuses
    // slot 0.
    changed_.notify_all();
    // A closed stream has no reader left to wait for: its blocks are free.
    changed_.wait(lock, [this] { return handed_ - read_ < blocks_.size() || closed_; });
    // A copy for the writing thread, so Write can test it without locking.
    readerGone_ = closed_;
}

void HandedOverStream::EndStream() {
    if (filled_ > 0) HandOver();
    const std::lock_guard<std::mutex> lock(lock_);
    ended_ = true;
    changed_.notify_all();
}

void HandedOverStream::Abandon() {
    const std::lock_guard<std::mutex> lock(lock_);
    abandoned_ = true;
    changed_.notify_all();
}

bool HandedOverStream::WaitForBlock() {
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [this] { return read_ < handed_ || ended_ || abandoned_; });
    // Tested first, so abandoning drops even blocks already handed over, whereas after a normal
    // end they are still read out.
    if (abandoned_) throw HandedOverStreamAbandoned();
    return read_ < handed_;
}

bool HandedOverStream::AtEnd() { return !WaitForBlock(); }

void HandedOverStream::ReadSome(ByteRange& output) {
    // An empty output returns at once instead of waiting for the writer.
    if (output.IsEmpty() || !WaitForBlock()) return;
    // The block and its length were handed over before WaitForBlock saw them, and stay
    // until read_ moves on.
    const std::size_t index = read_ % blocks_.size();
    const std::size_t length = lengths_[index];
    const std::size_t count = std::min(output.Size(), length - readOffset_);
    std::memcpy(output.current, blocks_[index].get() + readOffset_, count);
    output.current += count;
    readOffset_ += count;
    // The block stays the reader's until its last byte is taken; only then is the slot given back.
    if (readOffset_ < length) return;
    readOffset_ = 0;
    const std::lock_guard<std::mutex> lock(lock_);
    ++read_;
    changed_.notify_all();
}

void HandedOverStream::Rewind() {
    FailRequirement(__FILE__, __LINE__, "a handed-over stream is read once");
}

void HandedOverStream::Close() {
    const std::lock_guard<std::mutex> lock(lock_);
    closed_ = true;
    changed_.notify_all();
}
