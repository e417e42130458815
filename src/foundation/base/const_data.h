#pragma once
// ConstData<N>: a text of at most N bytes held by value (no heap), followed by two zero
// bytes; the form in which numbers, dates and encoding names are built. A longer text
// throws ConstDataCapacityExceeded.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class ConstDataCapacityExceeded : public DebuggableException {};

template <std::size_t N>
class ConstData {
public:
    static constexpr std::size_t kCapacity = N;

    ConstData() noexcept { bytes_[0] = bytes_[1] = 0; }
    explicit ConstData(std::string_view text) {
        if (text.size() > N) throw ConstDataCapacityExceeded();
        length_ = static_cast<std::uint32_t>(text.size());
        if (length_ != 0) std::memcpy(bytes_, text.data(), length_);
        bytes_[length_] = bytes_[length_ + 1] = 0;
    }
    ConstData(const char* begin, const char* end)
        : ConstData(
              std::string_view(begin, end > begin ? static_cast<std::size_t>(end - begin) : 0)) {}

    std::string_view view() const noexcept { return std::string_view(bytes_, length_); }
    const char* c_str() const noexcept { return bytes_; }
    std::size_t Length() const noexcept { return length_; }

private:
    std::uint32_t length_ = 0;
    char bytes_[N + 2];
};
