#pragma once
// Slices and searches of byte ranges that answer out-of-range requests with an empty
// range or -1 rather than an exception, for callers that pass offsets through unchecked.
// Pure functions; any thread.

#include <cstdint>
#include <limits>
#include <string_view>

inline constexpr std::uint32_t kWholeRange = std::numeric_limits<std::uint32_t>::max();

// The bytes [start, end) of the range when start <= end <= its length, else the null
// range.
[[nodiscard]] std::string_view SliceRange(std::string_view range, std::size_t start,
                                          std::size_t end) noexcept;

// The offset of the last byte at or before start (the last byte of the text when start
// lies beyond it) that is one of the first maxSetLength bytes of set; -1 when there is
// none.
[[nodiscard]] std::int32_t FindLastOf(std::string_view text, std::string_view set,
                                      std::uint32_t start = kWholeRange,
                                      std::uint32_t maxSetLength = kWholeRange) noexcept;
