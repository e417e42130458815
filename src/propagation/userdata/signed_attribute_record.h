#pragma once
// The content of a row's signed data: a little-endian count, then that many entries of
// attribute number, value length and value bytes (all counts 32-bit). A later entry
// with a number already seen replaces the earlier value. Pure functions; any thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

using SignedAttributes = std::map<std::uint32_t, std::string>;

// Throws NoMoreData when the record ends early (also inside the count or a length) and
// RequiredValueWouldOverflow for a length of 0xFFFFFFFF; bytes after the last entry are
// ignored.
[[nodiscard]] SignedAttributes ParseSignedAttributeRecord(std::string_view record);
