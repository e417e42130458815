#pragma once
// Four-character codes that identify a domain: four bytes below 0x80 held in an
// unsigned 32-bit value, the first byte most significant; 0 means no domain. A text of
// another length or with a byte of 0x80 or more has no code. Pure; any thread.

#include <cstdint>
#include <string_view>

#include "foundation/base/const_data.h"

// At most four bytes, followed by two NUL bytes; a longer range throws
// ConstDataCapacityExceeded.
using FourCharCodeText = ConstData<4>;

[[nodiscard]] std::uint32_t MakeFourCharCode(std::string_view text);
// Empty for 0 and for a code with any byte of 0x80 or more.
[[nodiscard]] FourCharCodeText MakeFourCharCodeText(std::uint32_t code);
