/*
 * Maps an index to a block and an offset by arithmetic alone. With a first block of S bytes, block
 * k starts at byte (2^k - 1) * S, so growing adds a block and copies nothing. Blocks are allocated
 * in order and freed from the top, so the allocated ones stay contiguous from block 0.
 */
#include "foundation/containers/stable_array.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#include "foundation/log/requirement.h"

namespace {

// floor(log2(value)) for value >= 1.
std::size_t Log2(std::size_t value) { return std::bit_width(value) - 1; }

}  // namespace

StableArray::StableArray(std::size_t elementSize, void* firstBlock, std::size_t firstBlockSize)
    : elementSize_(elementSize), firstBlockSize_(firstBlockSize) {
    FERRIO_REQUIRE(elementSize != 0 && firstBlockSize % elementSize == 0 && firstBlockSize != 0);
    blocks_[0] = static_cast<char*>(firstBlock);
}

// With 4-byte elements and S = 20, index 14 gives 56 / 20 + 1 = 3, hence block 1, and index 15
// gives 60 / 20 + 1 = 4, hence block 2.
std::size_t StableArray::BlockOf(std::size_t index) const noexcept {
    return Log2(elementSize_ * index / firstBlockSize_ + 1);
}

// The index must lie in an allocated block; it is not checked against the count.
void* StableArray::At(std::size_t index) const {
    std::size_t block = BlockOf(index);
    std::size_t blockStart = ((std::size_t{1} << block) - 1) * firstBlockSize_;
    return blocks_[block] + (elementSize_ * index - blockStart);
}

void* StableArray::AddSlot() {
    std::size_t block = BlockOf(count_);
    if (block >= kBlocks) throw std::bad_alloc();
    if (blocks_[block] == nullptr) {
        blocks_[block] = static_cast<char*>(::operator new(firstBlockSize_ << block));
    }
    // The count grows only after the allocation has succeeded, so a throw leaves the array as it
    // was.
    return At(count_++);
}

void StableArray::Shrink(std::size_t n) {
    count_ = n < count_ ? count_ - n : 0;
    if (elementSize_ * count_ > INT32_MAX) return;
    // Keeps the blocks up to the one that twice the remaining bytes would reach: 15 elements of 4
    // bytes with S = 20 give 120 / 20 + 1 = 7, so blocks 0 to 2 stay. Block 0 is never freed here,
    // as the loop starts at 1 or above.
    std::size_t keep = Log2(2 * elementSize_ * count_ / firstBlockSize_ + 1);
    for (std::size_t block = keep + 1; block < kBlocks && blocks_[block] != nullptr; ++block) {
        ::operator delete(blocks_[block]);
        blocks_[block] = nullptr;
    }
}

void StableArray::ShrinkIfLast(const void* address) {
    // The test for zero comes first because count_ - 1 would wrap around.
    if (count_ != 0 && At(count_ - 1) == address) Shrink(1);
}

void StableArray::FreeBlocks() {
    for (std::size_t block = 1; block < kBlocks; ++block) {
        ::operator delete(blocks_[block]);
        blocks_[block] = nullptr;
    }
    // Elements in the freed blocks are forgotten; 35 elements with five in block 0 become 5.
    count_ = std::min(count_, firstBlockSize_ / elementSize_);
}
