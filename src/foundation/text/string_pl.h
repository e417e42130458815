#pragma once
// StringPL: an owned NUL-terminated byte string whose length is stored just before its
// characters. All empty strings share one process-wide buffer that is never freed.
// Not thread-safe. Throws StringPLOutOfBoundsException for sizes and positions outside it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class StringPLOutOfBoundsException : public DebuggableException {};

class StringPL {
public:
    StringPL() noexcept;
    // Copies the text; a null pointer gives the empty string.
    explicit StringPL(const char* text);
    StringPL(const StringPL& other);
    StringPL& operator=(const StringPL& other);
    ~StringPL();

    std::int32_t Length() const noexcept;
    const char* c_str() const noexcept { return text_; }
    std::string_view view() const noexcept { return std::string_view(text_, Length()); }
    bool UsesSharedEmptyBuffer() const noexcept;

    // Byte-wise equality with a NUL-terminated text.
    bool operator==(const char* text) const noexcept;
    // `count` bytes from `start` (cut at the end); start must lie within 0 ... Length.
    StringPL Substring(std::int32_t start, std::int32_t count) const;
    // The first position at or after `start` where the text occurs, or -1.
    std::int32_t Find(const char* text, std::int32_t start) const;

private:
    StringPL(std::string_view bytes, int);
    // Room for `size` bytes (the characters and the NUL).
    static char* Allocate(std::size_t size);

    char* text_;
};
