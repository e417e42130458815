#pragma once
// Reading a byte count written with an optional unit, as settings give them.

#include <cstdint>
#include <string_view>

// The leading decimal digits, times 1024, 1024^2, 1024^3 or 1024^4 when the text is
// longer than 2 characters and ends in "KB", "MB", "GB" or "TB" (upper case only);
// anything between is ignored. No digits give 0; a count beyond 64 bits gives the
// largest 64-bit value. Never fails.
std::uint64_t ParseByteSize(std::string_view text);
