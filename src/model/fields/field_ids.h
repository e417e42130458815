#pragma once
// Content-object fields are named by text; the names the content model knows have a small
// numeric identifier, every other name has kUnknownFieldId. Names match whole and
// exactly, except the three "MIME_" header fields, which ignore ASCII case. The lookup
// reads each byte of the name once. Stateless; any thread; never throws.

#include <cstdint>
#include <string_view>

using FieldId = std::uint32_t;

inline constexpr FieldId kUnknownFieldId = 0;

[[nodiscard]] FieldId LookupFieldId(std::string_view name) noexcept;
