#pragma once
// The index of the most significant zero bit of a 32-bit mask (31 down to 0), or 32
// when every bit is set. Pure; any thread.

#include <cstdint>

[[nodiscard]] unsigned FindHighestClearBit(std::uint32_t mask) noexcept;
