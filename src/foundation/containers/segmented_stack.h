#pragma once
// A stack whose first block of N elements lies inside its owner, so that shallow use
// allocates nothing; each further block holds twice as many as the one before. A block
// left empty by shrinking is kept as the one spare (a newer spare replaces it). Elements
// never move. Used by one thread at a time.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/log/requirement.h"

template <typename T, std::size_t N>
class SegmentedStack {
public:
    SegmentedStack() = default;
    SegmentedStack(const SegmentedStack&) = delete;
    SegmentedStack& operator=(const SegmentedStack&) = delete;

    void Push(const T& value) {
        if (used_ == capacity_) Grow();
        current_[used_++] = value;
        ++size_;
    }
    void Pop(std::size_t count = 1) {
        FERRIO_REQUIRE(count <= size_);
        for (; count > 0; --count) {
            if (used_ == 0) Shrink();
            --used_;
            --size_;
        }
        if (used_ == 0 && !extra_.empty()) Shrink();
    }
    T& Top() {
        FERRIO_REQUIRE(size_ > 0);
        return current_[used_ - 1];
    }
    void Clear() { Pop(size_); }
    bool IsEmpty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }

private:
    struct Block {
        std::unique_ptr<T[]> data;
        std::size_t capacity = 0;
    };

    void Grow() {
        std::size_t capacity = capacity_ * 2;
        Block block;
        if (spare_.capacity == capacity) {
            block = std::move(spare_);
        } else {
            block.data = std::make_unique<T[]>(capacity);
            block.capacity = capacity;
        }
        current_ = block.data.get();
        capacity_ = capacity;
        used_ = 0;
        extra_.push_back(std::move(block));
    }
    // Leaves the empty current block for the one below it, which is full.
    void Shrink() {
        spare_ = std::move(extra_.back());
        extra_.pop_back();
        if (extra_.empty()) {
            current_ = first_;
            capacity_ = N;
        } else {
            current_ = extra_.back().data.get();
            capacity_ = extra_.back().capacity;
        }
        used_ = capacity_;
    }

    T first_[N];
    T* current_ = first_;
    std::size_t capacity_ = N;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
    std::vector<Block> extra_;
    Block spare_;
};
