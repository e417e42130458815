#pragma once
// A stack of fixed capacity over a buffer that its owner supplies and keeps alive. It
// grows downwards from the end of the buffer; Push throws StackFull when the buffer is
// full. Used by one thread at a time.

#include <cstddef>

#include "foundation/base/debuggable_exception.h"
#include "foundation/log/requirement.h"

class StackFull : public DebuggableException {};

template <typename T>
class FixedStack {
public:
    FixedStack(T* buffer, std::size_t count) : begin_(buffer), end_(buffer + count), top_(end_) {}
    FixedStack(const FixedStack&) = delete;
    FixedStack& operator=(const FixedStack&) = delete;

    // The slot of the new top element.
    T& Push() {
        if (top_ == begin_) throw StackFull();
        return *--top_;
    }
    void Push(const T& value) { Push() = value; }
    void Pop(std::size_t count = 1) {
        FERRIO_REQUIRE(count <= Size());
        top_ += count;
    }
    // Pops only when slot is the current top; tells whether it did.
    bool PopIfTop(const T* slot) {
        if (IsEmpty() || slot != top_) return false;
        ++top_;
        return true;
    }
    T& Top() {
        FERRIO_REQUIRE(!IsEmpty());
        return *top_;
    }
    T PopValue() {
        T value = Top();
        ++top_;
        return value;
    }
    void Clear() { top_ = end_; }
    bool IsEmpty() const { return top_ == end_; }
    std::size_t Size() const { return static_cast<std::size_t>(end_ - top_); }

private:
    T* begin_;
    T* end_;
    T* top_;
};
