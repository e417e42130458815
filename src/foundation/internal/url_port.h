#pragma once
// The port number of a URL authority.

#include <cstdint>
#include <string_view>

namespace url_port {

// Decimal digits as an unsigned 32-bit number: false for an empty text, a non-digit or
// a value above 4294967295.
bool Parse(std::string_view digits, std::uint32_t& value);

}  // namespace url_port
