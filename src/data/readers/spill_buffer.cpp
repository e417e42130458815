/*
 * Tracks written bytes from start_ to the current pointer of write_, in caller storage or in a
 * heap block. Reserve moves them and resets every pointer into the storage, so pointers taken
 * earlier from Data no longer refer to the buffer.
 */
#include "data/readers/spill_buffer.h"

#include <algorithm>
#include <cstring>

SpillBuffer::SpillBuffer(char* begin, char* end)
    : write_(begin, end), start_(begin), storageBegin_(begin), storageEnd_(end) {}

SpillBuffer::SpillBuffer(char* begin, char* end, std::size_t minimum) : SpillBuffer(begin, end) {
    if (Capacity() < minimum) Reserve(minimum);
}

void SpillBuffer::Reserve(std::size_t total) {
    if (Capacity() >= total) return;
    auto block = std::make_unique<char[]>(total);
    std::size_t kept = std::min(Size(), total);
    if (kept != 0) std::memcpy(block.get(), start_, kept);
    // This frees any earlier heap block, so the copy out of start_ has to come first.
    heap_ = std::move(block);
    storageBegin_ = heap_.get();
    storageEnd_ = storageBegin_ + total;
    start_ = storageBegin_;
    write_ = ByteRange(start_ + kept, storageEnd_);
}
