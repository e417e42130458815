#pragma once
// StableArray: a growable array of fixed-size elements that never move once placed.
// Block 0 is storage that the owner provides; block k (1 to 23) holds 2^k times as many
// bytes and is allocated on first use. The array constructs and destroys no elements:
// owners of elements with destructors destroy them first. No lock; the owner locks.

#include <array>
#include <cstddef>

class StableArray {
public:
    // firstBlockSize is a whole multiple of elementSize.
    StableArray(std::size_t elementSize, void* firstBlock, std::size_t firstBlockSize);
    StableArray(const StableArray&) = delete;
    StableArray& operator=(const StableArray&) = delete;
    ~StableArray() { FreeBlocks(); }

    // The address of the next element slot; the count grows by one.
    void* AddSlot();
    void* At(std::size_t index) const;
    std::size_t Count() const noexcept { return count_; }
    // The block that holds an element index.
    std::size_t BlockOf(std::size_t index) const noexcept;
    bool IsBlockAllocated(std::size_t block) const noexcept { return blocks_[block] != nullptr; }

    // Forgets the last n elements and frees the blocks beyond one block of spare room.
    void Shrink(std::size_t n);
    // Shrinks by one when the address is the last element's slot.
    void ShrinkIfLast(const void* address);
    // Frees blocks 1 to 23; only the elements in block 0 remain.
    void FreeBlocks();

private:
    static constexpr std::size_t kBlocks = 24;

    std::size_t elementSize_;
    std::size_t firstBlockSize_;
    std::size_t count_ = 0;
    std::array<char*, kBlocks> blocks_{};
};
