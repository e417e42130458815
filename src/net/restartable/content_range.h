#pragma once
// The value of a "content-range:" response header: "bytes", any spaces and tabs, then
// first "-" last "/" total, each a run of decimal digits that fits in 64 bits, and
// nothing else. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t total = 0;
};

// Nothing for any other form, also for numbers too large for 64 bits.
[[nodiscard]] std::optional<ContentRange> ParseContentRange(std::string_view value);
