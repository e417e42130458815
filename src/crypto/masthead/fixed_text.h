#pragma once
// FixedText<N>: a text of at most N bytes held inside the object, as a masthead keeps
// its header values; bytes past the capacity are dropped. FixedTextSlot is the same
// storage seen without its capacity in the type, so that one receiver fills any size;
// a slot points into its FixedText, which must outlive it. Copies copy the bytes.

#include <array>
#include <cstddef>
#include <string_view>

struct FixedTextSlot {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t* length = nullptr;
};

template <std::size_t Capacity>
class FixedText {
public:
    static constexpr std::size_t kCapacity = Capacity;

    std::string_view View() const { return std::string_view(bytes_.data(), length_); }
    const char* begin() const { return bytes_.data(); }
    const char* end() const { return bytes_.data() + length_; }
    bool IsEmpty() const { return length_ == 0; }
    void Clear() { length_ = 0; }
    FixedTextSlot Slot() { return FixedTextSlot{bytes_.data(), Capacity, &length_}; }

private:
    std::array<char, Capacity> bytes_{};
    std::size_t length_ = 0;
};
