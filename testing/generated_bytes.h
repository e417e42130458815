#pragma once
// The deterministic byte pattern that the loopback content server streams for generated
// bodies, so that a test can check a download of any size without keeping the source.
// The pattern repeats every kGeneratedPeriod bytes; the period is odd, so a lost or
// repeated block of any power-of-two size shows. All functions are thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace testing_support {

inline constexpr std::uint64_t kGeneratedPeriod = 1048573;

// The byte at an offset of the pattern.
[[nodiscard]] char GeneratedByte(std::uint64_t offset);
// Fills output with the pattern from the offset on.
void FillGeneratedBytes(std::uint64_t offset, std::span<char> output);
[[nodiscard]] std::string GeneratedBytes(std::uint64_t offset, std::size_t size);
// The offset of the first byte of bytes that differs from the pattern at offset, or
// nothing when all match.
[[nodiscard]] std::optional<std::uint64_t> FirstGeneratedMismatch(std::uint64_t offset,
                                                                  std::string_view bytes);
// The same for a whole file from its start (its size is the caller's to check).
[[nodiscard]] std::optional<std::uint64_t> FirstGeneratedFileMismatch(const std::string& path);

// A view of at most maxSize pattern bytes from the offset on, without copying (never
// empty for maxSize > 0, but may be shorter than maxSize). Valid for the whole process.
[[nodiscard]] std::string_view GeneratedView(std::uint64_t offset, std::size_t maxSize);

}  // namespace testing_support
