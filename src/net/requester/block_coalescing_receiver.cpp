/*
 * Regroups a byte stream into equal blocks for the next receiver, gathering small pieces in an
 * owned buffer. filled_ counts the bytes waiting there, and only Finish sends on a short rest.
 */
#include "net/requester/block_coalescing_receiver.h"

#include <algorithm>
#include <cstring>
#include <utility>

// blockSize must be above zero, since the loops in Receive advance by it.
BlockCoalescingReceiver::BlockCoalescingReceiver(DataReceiver& downstream, std::size_t blockSize)
    : downstream_(downstream),
      blockSize_(blockSize),
      block_(std::make_unique_for_overwrite<char[]>(blockSize)) {}

void BlockCoalescingReceiver::Start() {
    filled_ = 0;
    downstream_.Start();
}

void BlockCoalescingReceiver::Receive(const char* begin, const char* end) {
    // Whole blocks that arrive whole pass on as they are.
    while (filled_ == 0 && static_cast<std::size_t>(end - begin) >= blockSize_) {
        downstream_.Receive(begin, begin + blockSize_);
        begin += blockSize_;
    }
    // With blocks of 10 and 7 bytes waiting, 5 new bytes split into 3 that complete the block and
    // 2 that begin the next.
    while (begin < end) {
        std::size_t count = std::min(static_cast<std::size_t>(end - begin), blockSize_ - filled_);
        std::memcpy(block_.get() + filled_, begin, count);
        filled_ += count;
        begin += count;
        if (filled_ == blockSize_) Flush();
    }
}

void BlockCoalescingReceiver::Finish() {
    Flush();
    downstream_.Finish();
}

void BlockCoalescingReceiver::Flush() {
    if (filled_ == 0) return;
    // Reset before the call, so bytes are not sent twice if the downstream throws.
    std::size_t count = std::exchange(filled_, 0);
    downstream_.Receive(block_.get(), block_.get() + count);
}
