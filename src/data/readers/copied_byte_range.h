#pragma once
// CopiedByteRange: a span that owns a copy of its bytes, always followed by a 0x00 byte.
// It is null (no span at all), empty (at the shared static empty text) or holds a heap
// block of its bytes and the 0x00. A value belongs to one thread at a time.

#include <cstddef>
#include <string_view>

class CopiedByteRange {
public:
    CopiedByteRange() noexcept = default;
    // A span with bytes is copied; an empty span, also one with a null begin, gives empty.
    explicit CopiedByteRange(std::string_view span);
    CopiedByteRange(const CopiedByteRange& other);
    CopiedByteRange& operator=(const CopiedByteRange& other);
    // The bytes are copied before the old block is released, so the span may lie inside.
    CopiedByteRange& operator=(std::string_view span);
    ~CopiedByteRange();

    bool IsNull() const noexcept { return begin_ == nullptr; }
    const char* begin() const noexcept { return begin_; }
    const char* end() const noexcept { return end_; }
    std::string_view view() const noexcept;

private:
    void Release() noexcept;

    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};
